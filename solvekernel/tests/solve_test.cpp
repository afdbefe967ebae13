// Solving: the quadratic through the discriminant (107), the number-axis
// interval (1035) and the solver's whole solution set (2001).
#include <cmath>
#include <string>
#include <vector>

#include "kernel_fixture.h"

namespace kerneltest {
namespace {

// Fixture for the "stepwell.clew" kernel: SetUp calls start with that file before each test in
// this fixture.
class Solving : public KernelTest {
protected:
    void SetUp() override { start("stepwell.clew"); }
};

TEST_F(Solving, QuadraticThroughTheDiscriminant)
{
    // Worked: for x^2-5x+6 the discriminant is 25-24=1, so the roots are (5-1)/2=2 and (5+1)/2=3.
    // In these rows the roots come in increasing order inside a union.
    EXPECT_EQ(ask(107, "(x^!2+!(-5)*!x+!6=!0)"), "union(x=2,x=3)");
    // The discriminant is 16-16=0, so the double root is given once as x=2, not as a union.
    EXPECT_EQ(ask(107, "(x^!2+!(-4)*!x+!4=!0)"), "x=2");
    // The discriminant is 0-4<0, so there is no real root and the reply is the empty-set form.
    EXPECT_EQ(ask(107, "(x^!2+!1=!0)"), "spec_equ(blng,x,EmptySet)");
    // The discriminant is 9+16=25, giving (-3-5)/4=-2 and (-3+5)/4=1/2. A fractional root comes
    // out as hor_frac.
    EXPECT_EQ(ask(107, "(2*!x^!2+!3*!x+!(-2)=!0)"), "union(x=-2,x=hor_frac(1,2))");
    // Terms on both sides are gathered into one trinomial, so this reply matches the first row.
    EXPECT_EQ(ask(107, "(x^!2=!5*!x+!(-6))"), "union(x=2,x=3)");
    // The reply names the request's own letter; with no constant term the roots are -2 and 0.
    EXPECT_EQ(ask(107, "(y^!2+!2*!y=!0)"), "union(y=-2,y=0)");
    // The discriminant 25-12=13 is not a square, so the roots keep sqrroot(13) over 2.
    EXPECT_EQ(ask(107, "(x^!2+!(-5)*!x+!3=!0)"),
              "union(x=hor_frac(5-sqrroot(13),2),x=hor_frac(5+sqrroot(13),2))");
    // The discriminant is 4+4=8, giving (-2±2·sqrroot(2))/2, which reduces to -1±sqrroot(2) with
    // no fraction left.
    EXPECT_EQ(ask(107, "(x^!2+!2*!x+!(-1)=!0)"), "union(x=-1-sqrroot(2),x=-1+sqrroot(2))");
    // With no linear term, x^2=8, and sqrroot(8) is simplified to 2*sqrroot(2).
    EXPECT_EQ(ask(107, "(x^!2+!(-8)=!0)"), "union(x=-2*sqrroot(2),x=2*sqrroot(2))");
    // x^2=3/4 gives ±sqrroot(3)/2, with the root of the numerator kept inside hor_frac.
    EXPECT_EQ(ask(107, "(4*!x^!2+!(-3)=!0)"), "union(x=-hor_frac(sqrroot(3),2),x=hor_frac(sqrroot(3),2))");
    EXPECT_EQ(ask(107, "(2*!x+!1=!0)"), kNoResult);  // not quadratic
    // Refused: the equation has a second letter.
    EXPECT_EQ(ask(107, "(x^!2+!y=!0)"), kNoResult);
    // Refused: there is no equals sign, so it is an expression rather than an equation.
    EXPECT_EQ(ask(107, "(x^!2+!(-1)*!x)"), kNoResult);
    // The roots are roots: each reply value makes the trinomial zero.
    const std::string reply = ask(107, "(3*!x^!2+!(-7)*!x+!1=!0)");
    // ASSERT ends the test here if the exact form differs, before the numeric check reads the
    // roots.
    ASSERT_EQ(reply, "union(x=hor_frac(7-sqrroot(37),6),x=hor_frac(7+sqrroot(37),6))");
    // The discriminant is 49-12=37, so the roots are about 0.153 and 2.180.
    for (const std::string root : {"hor_frac(7-sqrroot(37),6)", "hor_frac(7+sqrroot(37),6)"}) {
        // An empty map of letter values is passed: the root has no letters and reads back as a
        // plain double.
        const double x = replyValue(root, {});
        EXPECT_NEAR(3 * x * x - 7 * x + 1, 0.0, 1e-12);
    }
}

// "left ={l} right ={r} xr ={a} yr ={b}" for a set that is one interval.
TEST_F(Solving, IntervalForTheNumberAxis)
{
    // In these replies left and right are 1 for an end that belongs to the set and 0 otherwise,
    // for example x>=-2.5 gives left 1. An infinite end is written MinusInfSet or PlusInfSet, and
    // finite ends are printed to six decimals.
    const std::pair<const char*, const char*> rows[] = {
        {"(2*!x<!4)", "left ={0} right ={0} xr ={MinusInfSet} yr ={2}"},
        {"(x>=!(-5//2))", "left ={1} right ={0} xr ={-2.5} yr ={PlusInfSet}"},
        {"(x^!2<!4)", "left ={0} right ={0} xr ={-2} yr ={2}"},
        {"(x^!2<=!2)", "left ={1} right ={1} xr ={-1.414214} yr ={1.414214}"},
        {"(System((x>!1) &! (x<=!RealNum(\"3\",\"5\"))))", "left ={0} right ={1} xr ={1} yr ={3.5}"},
        {"(x || Interval(1,0,(-1),3))", "left ={1} right ={0} xr ={-1} yr ={3}"},
        {"(x^!2+!1>!0)", "left ={0} right ={0} xr ={MinusInfSet} yr ={PlusInfSet}"},
        {"(3*!x=!1)", "left ={1} right ={1} xr ={0.333333} yr ={0.333333}"},
    };
    // Streaming the request names the failing row in the test output.
    for (const auto& [request, reply] : rows)
        EXPECT_EQ(ask(1035, request), reply) << request;
    // Refused: x^2>4 and x<>1 give two-part sets, x^2<0 is empty, x+y<1 has two letters, and 2x+1
    // has no relation.
    for (const char* request : {"(x^!2>!4)", "(x^!2<!0)", "(x+!y<!1)", "(x<>!1)", "(2*!x+!1)"})
        EXPECT_EQ(ask(1035, request), kNoResult) << request;
}

// With a radical in a denominator the set is still the right one: one
// interval, or none when the set has two parts.
TEST_F(Solving, IntervalWithARadicalInADenominator)
{
    // The numerator is zero at -sqrroot(2) and the denominator at sqrroot(2). The quotient is
    // negative only between them, both ends open.
    EXPECT_EQ(ask(1035, "(((x+!_sqrt(2))/!(x+!(-1)*!_sqrt(2)))<!0)"),
              "left ={0} right ={0} xr ={-1.414214} yr ={1.414214}");
    EXPECT_EQ(ask(1035, "(((x+!_sqrt(3))/!(x+!(-1)*!_sqrt(2)))<!0)"),
              "left ={0} right ={0} xr ={-1.732051} yr ={1.414214}");
    // The quotient is positive for x<-1 and for x>sqrroot(2). That is two parts, so no single
    // interval can be given.
    EXPECT_EQ(ask(1035, "(((x+!1)/!(x+!(-1)*!_sqrt(2)))>!0)"), kNoResult);
    EXPECT_EQ(ask(1035, "(((x+!2*!_sqrt(5))/!(x+!(-1)*!_sqrt(2)))>=!0)"), kNoResult);
}

// Fixture for the "reckonry.clew" kernel, whose request 2001 gives the whole solution set.
class Solver : public KernelTest {
protected:
    void SetUp() override { start("reckonry.clew"); }
};

TEST_F(Solver, WholeSolutionSets)
{
    // The reply forms can be read from the rows. spec_equ(blng,x,S) means x lies in S. eqls and
    // eqmr stand for <= and >=, as x^2>=4 shows. nequ means x differs from the value. Interval
    // takes the two end flags before the two ends. A decimal such as 0.75 is written 0mrk_comma75.
    const std::pair<const char*, const char*> rows[] = {
        {"2*!x+!3=!7", "x=2"},
        {"x^!2+!(-5)*!x+!6=!0", "union(x=2,x=3)"},
        {"x^!3+!(-1)*!x=!0", "union(x=-1,x=0,x=1)"},
        {"x^!2=!2", "union(x=-sqrroot(2),x=sqrroot(2))"},
        {"x^!2>!4", "union(x<-2,x>2)"},
        {"x^!2>=!4", "union(spec_equ(eqls,x,-2),spec_equ(eqmr,x,2))"},
        {"x^!2<!0", "spec_equ(blng,x,EmptySet)"},
        {"x^!2>=!0", "spec_equ(blng,x,spec_atom(real))"},
        {"(x/!x)=!1", "spec_equ(nequ,x,0)"},
        {"((x^!2+!(-1))/!(x+!(-1)))=!2", "spec_equ(blng,x,EmptySet)"},
        {"((x+!1)/!(x+!(-2)))>=!0", "union(spec_equ(eqls,x,-1),x>2)"},
        {"System((x>!1) &! (x<=!5))", "spec_equ(blng,x,Interval(0,1,1,5))"},
        {"Union((x<!1) |! (x>!1))", "spec_equ(nequ,x,1)"},
        {"x || Interval(1,1,(-1),3)", "spec_equ(blng,x,Interval(1,1,-1,3))"},
        {"System((x+!y=!5) &! (x+!(-1)*!y=!1))", "system(x=3,y=2)"},
        {"System((x+!y=!5) &! (x+!y=!6))", "spec_equ(blng,x,EmptySet)"},
        {"System((x+!y=!5) &! (x*!y=!6))", "union(system(x=2,y=3),system(x=3,y=2))"},
        {"System((x+!y+!z=!6) &! (x+!(-1)*!y=!0) &! (z=!3))", "system(x=hor_frac(3,2),y=hor_frac(3,2),z=3)"},
        {"2*!x=!RealNum(\"1\",\"5\")", "x=0mrk_comma75"},
        {"System((x+!y=!3) &! (x+!y=!5))", "spec_equ(blng,x,EmptySet)"},
        // Infinitely many solutions: the last letters through the first.
        {"System((x+!y=!3) &! (2*!x+!2*!y=!6))", "y=-x+3"},
        {"System((x+!y=!5) &! (2*!x+!2*!y=!10))", "y=-x+5"},
        {"System((x+!y+!z=!6) &! (2*!x+!2*!y+!2*!z=!12))", "z=-x-y+6"},
        {"System((x+!y+!z=!6) &! (x+!(-1)*!y=!0))", "system(y=x,z=-2*x+6)"},
        {"System((2*!a+!b=!1) &! (4*!a+!2*!b=!2) &! (6*!a+!3*!b=!3))", "b=-2*a+1"},
        // Fractions inside fractions.
        {"((1+!(2/!x))/!(1+!(-1)*!(2/!x)))=!3", "x=4"},
        {"(1/!(1/!x))=!6", "x=6"},
        {"(1/!(1/!x))=!0", "spec_equ(blng,x,EmptySet)"},
        {"(1/!(1+!(1/!x)))=!2", "x=-2"},
        {"(1/!(1/!x))>!0", "x>0"},
        {"(x/!((x+!(-1))/!(x+!1)))=!0", "x=0"},
        {"((x+!1)/!((x+!1)/!x))=!(-1)", "spec_equ(blng,x,EmptySet)"},
    };
    for (const auto& [request, reply] : rows) {
        EXPECT_EQ(ask(2001, request), reply) << request;
        // The expected string itself must also pass wellFormedReply, so a malformed row fails even
        // when the kernel's reply equals it.
        EXPECT_TRUE(wellFormedReply(reply));
    }
    // Refused: no relation, an identity system, a quintic, a sine, an absolute value, and an
    // equation with no letter.
    for (const char* request : {"x+!1", "System((x+!y=!x+!y) &! (x=!x))", "x^!5+!x+!1=!0",
                                "Sin(x)=!0", "_abs(x^!2+!(-1))=!3", "1=!1"})
        EXPECT_EQ(ask(2001, request), kNoResult) << request;
}

// The values "x=v" of a reply (one, or the lines of a union).
std::vector<std::string> rootsOf(const std::string& reply)
{
    std::string body = reply;
    // rfind at position 0 tests for a prefix. Only a reply starting with "union(" loses those six
    // characters and its final parenthesis.
    if (body.rfind("union(", 0) == 0)
        body = body.substr(6, body.size() - 7);
    std::vector<std::string> roots;
    int depth = 0;
    std::string current;
    // The trailing comma flushes the last piece into the loop's comma branch.
    for (char c : body + ",") {
        // Depth counts open parentheses, so the comma inside hor_frac(7-sqrroot(37),6) does not
        // split a root.
        depth += c == '(' ? 1 : c == ')' ? -1 : 0;
        if (c == ',' && depth == 0) {
            // Only pieces starting with "x=" are kept. "spec_equ(blng,x,EmptySet)" therefore
            // yields no root, which is how the x^2+x+1 row expects zero.
            if (current.rfind("x=", 0) == 0)
                roots.push_back(current.substr(2));
            current.clear();
        } else {
            current += c;
        }
    }
    return roots;
}

// Each root of the reply, read back numerically, makes the equation's
// difference of sides zero, and no root is missing.
TEST_F(Solver, RootsSatisfyTheEquation)
{
    // difference is left side minus right side in plainValue's notation, and roots is the expected
    // count of x= values.
    struct Row {
        const char* request;
        const char* difference;
        std::size_t roots;
    };
    const Row rows[] = {
        {"x^!2+!(-5)*!x+!3=!0", "x^2-5*x+3", 2},
        {"3*!x^!2=!7*!x+!(-1)", "3*x^2-7*x+1", 2},
        {"x^!3+!(-2)*!x=!0", "x^3-2*x", 3},
        {"2*!x^!4+!(-7)*!x^!2+!3=!0", "2*x^4-7*x^2+3", 4},
        {"((x+!1)/!(x+!(-3)))=!x", "(x+1)/(x-3)-x", 2},
        {"x^!2+!x+!1=!0", "x^2+x+1", 0},
    };
    for (const Row& row : rows) {
        const std::string reply = ask(2001, row.request);
        const auto roots = rootsOf(reply);
        // The count guards against a missing root. For example, 2x^4-7x^2+3=(2x^2-1)(x^2-3) has
        // four roots, and (x+1)/(x-3)=x reduces to x^2-4x-1=0 with two.
        EXPECT_EQ(roots.size(), row.roots) << reply;
        for (const std::string& root : roots) {
            const double x = replyValue(root, {});
            // The tolerance is looser here than in the quadratic test, since quartics and
            // quotients are checked as well.
            EXPECT_NEAR(plainValue(row.difference, {{"x", x}}), 0.0, 1e-9) << reply;
        }
    }
}

// A radical in a denominator: the sign chart reads numerator and denominator
// of one and the same normal form, so no region comes out with its sign
// turned over.
TEST_F(Solver, RadicalInADenominator)
{
    // Worked: in the first row the numerator's zero is -sqrroot(2) and the denominator's is
    // sqrroot(2), so the quotient is positive outside them. In the last row the two equal terms
    // sum to 2/(x-sqrroot(2)), which is never zero and is negative for x<sqrroot(2).
    const std::pair<const char*, const char*> rows[] = {
        {"((x+!_sqrt(2))/!(x+!(-1)*!_sqrt(2)))>!0", "union(x<-sqrroot(2),x>sqrroot(2))"},
        {"((x+!_sqrt(2))/!(x+!(-1)*!_sqrt(2)))<=!0", "spec_equ(blng,x,Interval(1,0,-sqrroot(2),sqrroot(2)))"},
        {"((x+!1)/!(x+!(-1)*!_sqrt(2)))<!0", "spec_equ(blng,x,Interval(0,0,-1,sqrroot(2)))"},
        {"((x+!(-3))/!(x+!(-1)*!_sqrt(2)))>!0", "union(x<sqrroot(2),x>3)"},
        {"((x+!2*!_sqrt(5))/!(x+!(-1)*!_sqrt(2)))>=!0", "union(spec_equ(eqls,x,-2*sqrroot(5)),x>sqrroot(2))"},
        {"(1/!(x+!_sqrt(2))+!1/!(x+!(-1)*!_sqrt(2)))>!0",
         "union(spec_equ(blng,x,Interval(0,0,-sqrroot(2),0)),x>sqrroot(2))"},
        {"(1/!(x+!(-1)*!_sqrt(2))+!1/!(x+!_sqrt(2)))>!1",
         "union(spec_equ(blng,x,Interval(0,0,-sqrroot(2),1-sqrroot(3))),"
         "spec_equ(blng,x,Interval(0,0,sqrroot(2),1+sqrroot(3))))"},
        {"(1/!(x+!(-1)*!_sqrt(2))+!1/!(x+!(-1)*!_sqrt(2)))<=!0", "x<sqrroot(2)"},
    };
    for (const auto& [request, reply] : rows)
        EXPECT_EQ(ask(2001, request), reply) << request;
}

TEST_F(Solver, ApproximateRoots)
{
    // Requests 9 and 11 must answer with their own arguments. After them, solver replies that are
    // radicals or fractions elsewhere come back as three-decimal numbers, while an integer root
    // stays exact.
    ASSERT_EQ(ask(9, "1"), "1");
    ASSERT_EQ(ask(11, "3"), "3");
    EXPECT_EQ(ask(2001, "x^!2=!2"), "union(x=-1mrk_comma414,x=1mrk_comma414)");
    EXPECT_EQ(ask(2001, "3*!x=!1"), "x=0mrk_comma333");
    EXPECT_EQ(ask(2001, "2*!x=!4"), "x=2");
}

}  // namespace
}  // namespace kerneltest
