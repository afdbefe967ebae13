// The constructions' table, the panel's texts and the axis marks.
#include <gtest/gtest.h>

#include <set>

#include "curvance/model/axis_mark.h"
#include "curvance/model/construction_kinds.h"

namespace curvance {
namespace {

// Every table entry must be found again by both lookups, and the nine element names and nine name
// keys must all be distinct.
TEST(ConstructionKinds, NineKindsEachWithItsElementAndClass)
{
    std::set<std::string> elements;
    std::set<std::string> keys;
    for (const ConstructionSpec& spec : ConstructionSpecs()) {
        elements.insert(spec.element);
        keys.insert(spec.nameKey);
        EXPECT_EQ(&SpecOf(spec.kind), &spec);
        // Lookup by text takes the gr:-prefixed element name at the text's start, whatever
        // attributes follow.
        EXPECT_EQ(SpecOfElement("<gr:" + std::string(spec.element) + " color=\"1\"/>"), &spec);
        // Only the Expression kind has no numeric parameters; it carries its text instead.
        EXPECT_EQ(spec.parameters.empty(), spec.kind == ConstructionKind::Expression) << spec.element;
    }
    EXPECT_EQ(elements.size(), 9u);
    EXPECT_EQ(keys.size(), 9u);
    // Rejected are an empty text, a name without prefix, a table-less gr: element, a longer name
    // sharing a prefix, and text without "<".
    for (const char* text : {"", "<pointConstr/>", "<gr:task>", "<gr:pointConstrX/>", "gr:pointConstr"})
        EXPECT_EQ(SpecOfElement(text), nullptr) << text;
    // An opening tag without self-closing still matches.
    EXPECT_EQ(SpecOfElement("<gr:circleConstr>"), &SpecOf(ConstructionKind::Circle));
}

TEST(ConstructionKinds, ExpressionsThatMayGoIntoTheText)
{
    for (const char* good : {"x^2-4*x+3", "ABS(x-2)", "sin(x) / 2.5", ""})
        EXPECT_TRUE(IsExpressionText(good)) << good;
    // Markup characters, a non-ASCII superscript and a decimal comma all make the text unusable.
    for (const char* bad : {"x<3", "a&b", "x\"", "x²", "1,5"})
        EXPECT_FALSE(IsExpressionText(bad)) << bad;
}

TEST(ConstructionKinds, ListLinesAndNumbers)
{
    struct Case {
        double value;
        const char* text;
    };
    // Numbers use the true minus sign and a decimal comma, with at most four decimals, so 1/3
    // gives "0,3333". A value that rounds to zero, such as -0.00001 or -0.0, prints "0" without a
    // sign.
    for (const Case& c : {Case{0, "0"}, Case{-0.0, "0"}, Case{3, "3"}, Case{-4, "−4"}, Case{2.5, "2,5"},
                          Case{-0.125, "−0,125"}, Case{1.0 / 3, "0,3333"}, Case{-0.00001, "0"}})
        EXPECT_EQ(FormatNumber(c.value), c.text) << c.value;
    const double quadratic[] = {1, -4, 3};
    // Parameters are named a, b, c in order and joined by "; ". The expression kind prints "y = "
    // followed by its text.
    EXPECT_EQ(DescribeConstruction("Квадратична функція", SpecOf(ConstructionKind::Quadratic), quadratic, ""),
              "Квадратична функція: a = 1; b = −4; c = 3");
    EXPECT_EQ(DescribeConstruction("Довільна функція", SpecOf(ConstructionKind::Expression), {}, "x^2"),
              "Довільна функція: y = x^2");
}

TEST(AxisMarks, ChecksAndWriting)
{
    struct Case {
        AxisMark mark;
        MarkProblem problem;
        const char* text;
    };
    // Each end is given as {number, infinite, included}; an infinite left end prints −∞ and an
    // infinite right end +∞. Equal ends with one of them excluded give EmptyPoint, and a left end
    // above the right gives Reversed, yet both are still described.
    const Case cases[] = {
        {{{2, false, true}, {0, true, false}}, MarkProblem::None, "[2; +∞)"},
        {{{0, true, true}, {1, false, false}}, MarkProblem::None, "(−∞; 1)"},
        {{{-1, false, false}, {1, false, true}}, MarkProblem::None, "(−1; 1]"},
        {{{0, true, false}, {0, true, false}}, MarkProblem::None, "(−∞; +∞)"},
        {{{3, false, true}, {3, false, true}}, MarkProblem::None, "{3}"},
        {{{3, false, true}, {3, false, false}}, MarkProblem::EmptyPoint, "{3}"},
        {{{4, false, true}, {3, false, true}}, MarkProblem::Reversed, "[4; 3]"},
        // An infinite end ignores its number.
        {{{9, true, false}, {-9, false, false}}, MarkProblem::None, "(−∞; −9)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(CheckMark(c.mark), c.problem);
        EXPECT_EQ(DescribeMark(c.mark), c.text);
    }
}

}  // namespace
}  // namespace curvance
