// Absolute values and square roots of the letter: the solver's sets (2001),
// the pupil's step (5351) and answer (1372), and expression steps with
// roots and absolute values; beside each right step a typical wrong one.
#include "kernel_fixture.h"

namespace kerneltest {
namespace {

// Solution sets come from code 2001, which only the calculator's rule file defines here. The same
// code number may mean something else under another file.
class RadicalSolver : public KernelTest {
protected:
    // SetUp runs before each test, so every test gets a fresh kernel already loaded with
    // reckonry.clew and needs no start call of its own.
    void SetUp() override { start("reckonry.clew"); }
};

TEST_F(RadicalSolver, SolutionSets)
{
    // Each row pairs a request with its exact reply text. For example, |x-1|=3 splits into x-1=3
    // and x-1=-3, giving x=4 and x=-2, and the reply lists the smaller root first:
    // union(x=-2,x=4). In the same way, sqrt(x+2)=x squares to x^2-x-2=0 with roots 2 and -1. Only
    // 2 keeps the right side non-negative, so the reply is x=2.
    const std::pair<const char*, const char*> rows[] = {
        // |L| against a number.
        {"_abs(x+!(-1))=!3", "union(x=-2,x=4)"},
        {"_abs(x+!(-1))<!2", "spec_equ(blng,x,Interval(0,0,-1,3))"},
        {"_abs(x+!(-1))<=!2", "spec_equ(blng,x,Interval(1,1,-1,3))"},
        {"_abs(2*!x+!1)>=!3", "union(spec_equ(eqls,x,-2),spec_equ(eqmr,x,1))"},
        {"_abs(x)>!2", "union(x<-2,x>2)"},
        {"_abs(x)=!(-1)", "spec_equ(blng,x,EmptySet)"},
        {"_abs(x)<!(-1)", "spec_equ(blng,x,EmptySet)"},
        {"_abs(x)>=!(-1)", "spec_equ(blng,x,spec_atom(real))"},
        {"_abs(x+!2)<=!0", "x=-2"},
        {"_abs(x+!2)>!0", "spec_equ(nequ,x,-2)"},
        {"3=!_abs(2*!x+!(-1))", "union(x=-1,x=2)"},
        {"2*!_abs(x)+!1=!7", "union(x=-3,x=3)"},
        // |L| = |M| and |L| = M.
        {"_abs(x+!(-1))=!_abs(x+!3)", "x=-1"},
        {"_abs(x+!(-1))=!_abs(1+!(-1)*!x)", "spec_equ(blng,x,spec_atom(real))"},
        {"_abs(x+!(-1))=!2*!x", "x=hor_frac(1,3)"},
        {"_abs(x)=!x", "spec_equ(eqmr,x,0)"},
        {"_abs(x+!(-1))=!(-1)*!x+!(-2)", "spec_equ(blng,x,EmptySet)"},
        {"_abs(_abs(x)+!(-2))=!1", "union(x=-3,x=-1,x=1,x=3)"},
        // sqrt(L) = c and sqrt(L) = M: squared under L >= 0 and M >= 0.
        {"_sqrt(x)=!4", "x=16"},
        {"_sqrt(x)=!(-4)", "spec_equ(blng,x,EmptySet)"},
        {"_sqrt(x)=!0", "x=0"},
        {"_sqrt(x+!2)=!x", "x=2"},
        {"x=!_sqrt(x+!2)", "x=2"},
        {"_sqrt(2*!x+!(-1))=!x+!(-2)", "x=5"},
        {"_sqrt(x^!2+!(-5))=!2", "union(x=-3,x=3)"},
        {"_sqrt(x^!2+!1)=!x+!1", "x=0"},
        {"_sqrt(x)+!2=!x", "x=4"},
        {"_sqrt(x)=!_sqrt(2*!x+!(-3))", "x=3"},
        // sqrt(L) against a number, under L >= 0.
        {"_sqrt(x+!(-1))>=!2", "spec_equ(eqmr,x,5)"},
        {"_sqrt(x+!(-1))>!2", "x>5"},
        {"_sqrt(x)<!3", "spec_equ(blng,x,Interval(1,0,0,9))"},
        {"_sqrt(x)<=!3", "spec_equ(blng,x,Interval(1,1,0,9))"},
        {"_sqrt(x+!(-1))>=!(-1)", "spec_equ(eqmr,x,1)"},
        {"_sqrt(x+!(-1))>=!0", "spec_equ(eqmr,x,1)"},
        {"_sqrt(x)<!0", "spec_equ(blng,x,EmptySet)"},
        {"_sqrt(x)<=!0", "x=0"},
        {"_sqrt(4+!(-1)*!x)>!1", "x<3"},
    };
    for (const auto& [request, reply] : rows) {
        // Streaming the request names the failing row in the test log, since a single test runs
        // every row.
        EXPECT_EQ(ask(2001, request), reply) << request;
        // This check reads the expected text from the table, not the kernel's answer. When the
        // comparison above passes, the two are the same text.
        EXPECT_TRUE(wellFormedReply(reply));
    }
    // Beyond: |…| of a quadratic, a root in a fraction or times the letter,
    // two roots and a number, a root of a cubic.
    for (const char* request : {"_abs(x^!2+!(-1))=!3", "1/!_sqrt(x)=!2", "x*!_sqrt(x)=!8",
                                "_sqrt(x)+!_sqrt(x+!1)=!3", "_sqrt(x^!3)=!1", "_abs(_sqrt(x)+!(-2))=!1",
                                "_abs(x+!y)=!1"})
        EXPECT_EQ(ask(2001, request), kNoResult) << request;
}

// Every test in this fixture uses stepwell.clew. In that file, 5351 checks a step, 1372 gives a
// verdict on an answer, and 10 simplifies a picked part.
class RadicalChecks : public KernelTest {
protected:
    // The kernel is started anew before each test, so no state carries over between the steps,
    // verdicts and simplifications below.
    void SetUp() override { start("stepwell.clew"); }
};

// For each form a right step (accepted, reprinted) and a typical wrong one.
TEST_F(RadicalChecks, OwnSteps)
{
    // A 5351 request is "(task),(step)". An accepted step comes back reprinted as the pupil wrote
    // it, not carried further. For example, x-1=3 and x-1=-3 stay as union(x-1=3,x-1=-3) and are
    // not solved to x values.
    const std::pair<const char*, const char*> accepted[] = {
        {"(_abs(x+!(-1))=!3),(Union((x=!(-2)) |! (x=!4)))", "union(x=-2,x=4)"},
        {"(_abs(x+!(-1))=!3),(Union((x+!(-1)=!3) |! (x+!(-1)=!(-3))))", "union(x-1=3,x-1=-3)"},
        {"(_abs(x+!(-1))<!2),(x || Interval(0,0,(-1),3))", "spec_equ(blng,x,Interval(0,0,-1,3))"},
        {"(_abs(x+!(-1))<=!2),(System((x+!(-1)>=!(-2)) &! (x+!(-1)<=!2)))",
         "system(spec_equ(eqmr,x-1,-2),spec_equ(eqls,x-1,2))"},
        {"(_abs(2*!x+!1)>=!3),(Union((x<=!(-2)) |! (x>=!1)))", "union(spec_equ(eqls,x,-2),spec_equ(eqmr,x,1))"},
        {"(_abs(x)>!2),(Union((x<!(-2)) |! (x>!2)))", "union(x<-2,x>2)"},
        {"(_abs(x)=!(-1)),(x || Sets(EmptySet) )", "spec_equ(blng,x,EmptySet)"},
        {"(_abs(x)>!(-1)),(x || Sets(NumLine) )", "spec_equ(blng,x,spec_atom(real))"},
        {"(_abs(x+!(-1))=!_abs(x+!3)),(x=!(-1))", "x=-1"},
        {"(_abs(x+!(-1))=!2*!x),(x=!1//3)", "x=hor_frac(1,3)"},
        {"(_sqrt(x)=!4),(x=!16)", "x=16"},
        {"(_sqrt(x)=!(-4)),(x || Sets(EmptySet) )", "spec_equ(blng,x,EmptySet)"},
        {"(_sqrt(x+!2)=!x),(x=!2)", "x=2"},
        {"(_sqrt(x^!2+!(-5))=!2),(x^!2+!(-5)=!4)", "index_up(x,2)-5=4"},
        {"(_sqrt(x+!(-1))>=!2),(x+!(-1)>=!4)", "spec_equ(eqmr,x-1,4)"},
        {"(_sqrt(x)<!3),(x || Interval(1,0,0,9))", "spec_equ(blng,x,Interval(1,0,0,9))"},
        {"(_sqrt(x)>=!(-1)),(x>=!0)", "spec_equ(eqmr,x,0)"},
        {"(_sqrt(x)<!0),(x || Sets(EmptySet) )", "spec_equ(blng,x,EmptySet)"},
        // Expressions.
        {"(_sqrt(x^!2)),(_abs(x))", "br_row_abs(x)"},
        {"(_abs((-3))),(3)", "3"},
        {"(_sqrt(8)),(2*!_sqrt(2))", "2*sqrroot(2)"},
        {"(_sqrt(a^!2*!b)),(_abs(a)*!_sqrt(b))", "br_row_abs(a)*sqrroot(b)"},
        {"(_sqrt(4*!x^!2)),(2*!_abs(x))", "2*br_row_abs(x)"},
        {"(_sqrt(x^!2+!2*!x+!1)),(_abs(x+!1))", "br_row_abs(x+1)"},
        {"(_sqrt(x^!4)),(x^!2)", "index_up(x,2)"},
        {"(_abs(1+!(-1)*!x)),(_abs(x+!(-1)))", "br_row_abs(x-1)"},
        {"(_abs((-2)*!x)),(2*!_abs(x))", "2*br_row_abs(x)"},
    };
    for (const auto& [request, reply] : accepted) {
        // The reply must match the reprinted form byte for byte, including the order of union
        // members and the letter-first form of each inequality.
        EXPECT_EQ(ask(5351, request), reply) << request;
        EXPECT_TRUE(wellFormedReply(reply));
    }
    // Each wrong step must give no result at all rather than some other reply. Take squaring
    // sqrt(x+2)=x without the condition x>=0: it admits x=-1, because -1+2=1=(-1)^2, yet sqrt(1)=1
    // is not -1. This is why that step is refused.
    for (const char* request : {
             "(_abs(x+!(-1))=!3),(x=!4)",                        // a root lost
             "(_abs(x+!(-1))<!2),(x || Interval(0,0,(-3),1))",   // shifted the wrong way
             "(_abs(x+!(-1))<=!2),(x+!(-1)<=!2)",                 // one side only
             "(_abs(2*!x+!1)>=!3),(x || Interval(1,1,(-2),1))",  // inside for outside
             "(_abs(x)>!2),(x>!2)",
             "(_abs(x)=!(-1)),(x=!1)",
             "(_abs(x)>!(-1)),(x || Sets(EmptySet) )",
             "(_abs(x+!(-1))=!_abs(x+!3)),(x=!1)",
             "(_abs(x+!(-1))=!2*!x),(Union((x=!(-1)) |! (x=!1//3)))",  // the root of the wrong case kept
             "(_sqrt(x)=!4),(x=!2)",
             "(_sqrt(x)=!(-4)),(x=!16)",
             "(_sqrt(x+!2)=!x),(x=!(-1))",
             "(_sqrt(x+!2)=!x),(x+!2=!x^!2)",                    // squared without the condition
             "(_sqrt(x^!2+!(-5))=!2),(x=!3)",
             "(_sqrt(x+!(-1))>=!2),(x>=!1)",
             "(_sqrt(x)<!3),(x<!9)",                             // the domain lost
             "(_sqrt(x)>=!(-1)),(x || Sets(NumLine) )",
             "(_sqrt(x)<!0),(x<!0)",
             "(_sqrt(x^!2)),(x)",
             "(_abs((-3))),((-3))",
             "(_sqrt(8)),(4*!_sqrt(2))",
             "(_sqrt(a^!2*!b)),(a*!_sqrt(b))",
             "(_abs(x+!(-1))),(x+!(-1))",
         }) {
        // No result is the only sign of a refused step, so every row here is compared against
        // kNoResult.
        EXPECT_EQ(ask(5351, request), kNoResult) << request;
    }
}

// Final when the letter stands alone against numbers or a set.
TEST_F(RadicalChecks, AnswerVerdicts)
{
    // A 1372 request is "(answer),(task)", the reverse order of 5351. In these rows, 2 marks a
    // final right answer and 1 a right one not yet final, such as x=4^2 or x-1=3 with x-1=-3. The
    // value 0 marks a wrong answer, such as a lost root.
    const std::pair<const char*, const char*> rows[] = {
        {"(Union((x=!(-2)) |! (x=!4))),(_abs(x+!(-1))=!3)", "2"},
        {"(Union((x+!(-1)=!3) |! (x+!(-1)=!(-3)))),(_abs(x+!(-1))=!3)", "1"},
        {"(x=!4),(_abs(x+!(-1))=!3)", "0"},
        {"(x || Interval(0,0,(-1),3)),(_abs(x+!(-1))<!2)", "2"},
        {"(x || Interval(0,0,(-3),1)),(_abs(x+!(-1))<!2)", "0"},
        {"(x || Sets(EmptySet) ),(_abs(x)=!(-1))", "2"},
        {"(x=!2),(_sqrt(x+!2)=!x)", "2"},
        {"(Union((x=!(-1)) |! (x=!2))),(_sqrt(x+!2)=!x)", "0"},
        {"(x=!16),(_sqrt(x)=!4)", "2"},
        {"(x=!4^!2),(_sqrt(x)=!4)", "1"},
        {"(x>=!5),(_sqrt(x+!(-1))>=!2)", "2"},
        {"(_abs(x)),(_sqrt(x^!2))", "2"},
        {"(x),(_sqrt(x^!2))", "0"},
        {"(_abs(a)*!_sqrt(b)),(_sqrt(a^!2*!b))", "2"},
        {"(_sqrt(4*!b)),(2*!_sqrt(b))", "1"},
        {"(_sqrt(x^!2*!b)),(_abs(x)*!_sqrt(b))", "1"},
        {"(_sqrt(2*!b)),(_sqrt(b)*!_sqrt(2))", "2"},
        {"(3),(_abs((-3)))", "2"},
        {"(_abs((-3))),(_abs((-3)))", "1"},
    };
    // Every row is asked of the same kernel in turn, so each verdict must not depend on the rows
    // before it.
    for (const auto& [request, verdict] : rows)
        EXPECT_EQ(ask(1372, request), verdict) << request;
    // A quadratic under the absolute value is beyond the equations handled here, and 2001 refuses
    // the same task. The answer gets no verdict rather than 0.
    EXPECT_EQ(ask(1372, "(x=!1),(_abs(x^!2+!(-1))=!3)"), kNoResult);
}

// A picked part with a root of a square: the square comes out.
TEST_F(RadicalChecks, SimplifyRootsOfSquares)
{
    // Under code 10, a root of a square comes out as an absolute value, and a square factor leaves
    // the root. For example, sqrt(8x^2) = sqrt(4*2*x^2) = 2|x|sqrt(2), printed as
    // 2*br_row_abs(x)*sqrroot(2).
    const std::pair<const char*, const char*> rows[] = {
        {"_sqrt(x^!2)", "br_row_abs(x)"},
        {"_sqrt(9*!x^!2)", "3*br_row_abs(x)"},
        {"_sqrt(a^!2*!b)", "br_row_abs(a)*sqrroot(b)"},
        {"_sqrt(8*!x^!2)", "2*br_row_abs(x)*sqrroot(2)"},
        {"_sqrt(x^!2+!(-2)*!x+!1)", "br_row_abs(x-1)"},
        {"_abs((-2)*!x)", "2*br_row_abs(x)"},
        {"_sqrt(x^!2)+!_abs(x)", "2*br_row_abs(x)"},
    };
    // The last row shows that the absolute value taken out of a root collects with a written one
    // as like terms: sqrt(x^2)+|x| gives 2*br_row_abs(x).
    for (const auto& [request, reply] : rows)
        EXPECT_EQ(ask(10, request), reply) << request;
}

}  // namespace
}  // namespace kerneltest
