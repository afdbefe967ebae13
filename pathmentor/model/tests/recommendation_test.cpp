// Which item copies the recommended chapter offers for a sign.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pathmentor/model/recommendation.h"
#include "pathmentor/model/tests/chapter_builder.h"
#include "platform/message_box.h"

namespace pathmentor {
namespace {

using namespace pathmentor::testing;

// Checks which item copies selectRecommendedItems offers for a sign, and which signs offersOwnStep
// accepts. The chapters are built with the test builders and handed over as borrowed pointers.
// Each list of copies is compared as "guid: formula texts" strings. The fixture installs a message
// recorder before each test and removes it after, so a test can check whether the user was told
// that no own-step item was found; kNoOwnStep is the text that report must carry.
const std::string kNoOwnStep = "Не вдалося скласти розділ рекомендованих перетворень.";

// One copy as "guid: formula texts".
std::vector<std::string> describe(const std::vector<std::unique_ptr<TransformationItem>>& copies)
{
    // An empty list of copies gives an empty vector, so an expected {} means nothing is offered
    // for that sign.
    std::vector<std::string> lines;
    for (const auto& copy : copies) {
        std::string line = copy->guid + ":";
        for (const GuideFormula& formula : copy->formulas)
            line += " " + formula.text;
        lines.push_back(line);
    }
    return lines;
}

// Two shown chapters. The own-step item (5351) of chapter 1 comes first; the
// one of chapter 2 is never copied.
ChapterList shownChapters()
{
    ChapterList chapters;
    chapters.push_back(chapter(
        1, list(group("g1", list(item("sum", 101, 1, ItemView::Formula,
                                      {{"s3a", 3, 0}, {"s4", 4, 5}, {"s3b", 1, 3}, {"s33", 3, 3}}),
                                 item("plain", 102, 1, ItemView::Plain), item("graph", 103, 1, ItemView::Graph))),
                group("g2", list(item("own", 5351, 1, ItemView::Formula, {{"own-first", 9, 8}, {"own-second", 3, 17}}),
                                 item("type2", 104, 2, ItemView::Formula, {{"t2-3", 3, 0}, {"t2-17", 17, 0}}),
                                 item("big", 5000, 1, ItemView::Formula, {{"big-3", 3, 0}, {"big-17", 0, 17}}),
                                 item("nothing", 105, 1, ItemView::Formula, {{"n", 1, 2}}))))));
    chapters.push_back(chapter(
        2, list(group("g3", list(item("own-2", 5351, 1, ItemView::Formula, {{"own2", 3, 3}}),
                                 item("eight", 106, 1, ItemView::Formula, {{"e8", 8, 0}, {"e3", 0, 3}}))))));
    return chapters;
}

// The pointers are borrowed from the ChapterList, so the list must outlive every call that
// receives them.
std::vector<GuideChapter*> pointers(const ChapterList& chapters)
{
    std::vector<GuideChapter*> result;
    for (const auto& c : chapters)
        result.push_back(c.get());
    return result;
}

// The recorder is registered in SetUp and cleared in TearDown, so no later code writes into this
// member after the fixture is destroyed.
class RecommendationTest : public ::testing::Test {
protected:
    void SetUp() override { platform::setMessageRecorder(&m_recorder); }
    void TearDown() override { platform::setMessageRecorder(nullptr); }
    platform::MessageRecorder m_recorder;
};

TEST_F(RecommendationTest, CopiesCarryTheFormulasOfTheSign)
{
    const ChapterList chapters = shownChapters();
    struct Case {
        int sign;
        std::vector<std::string> copies;
    };
    // Worked cases: sign 5 reaches s4 through its second sign (4,5); s33 (3,3) appears once at 3;
    // the plain and graph items are never copied; at 42 no formula matches, but the own step is
    // still offered with its first formula; at 17 the own step comes with own-second (3,17).
    const std::vector<Case> cases = {
        // The own step with its first formula, then type-1 formula items
        // below 5000 with the formulas carrying 3 in either sign (once each).
        {3, {"own: own-first", "sum: s3a s3b s33", "eight: e3"}},
        {8, {"eight: e8"}},  // no own step for 8
        {9, {}},
        {4, {"own: own-first", "sum: s4"}},
        {5, {"own: own-first", "sum: s4"}},
        // 17: every formula item, whatever its type and aplan.
        {17, {"own: own-second", "type2: t2-17", "big: big-17"}},
        {42, {"own: own-first"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sign);
        EXPECT_EQ(describe(selectRecommendedItems(pointers(chapters), c.sign)), c.copies);
    }
    // Chapter 1 holds an own-step item, so no case may report a missing own step.
    EXPECT_TRUE(m_recorder.messages.empty());
}

TEST_F(RecommendationTest, CopiesKeepTheirItemsFields)
{
    ChapterList chapters = shownChapters();
    // groups[0]->items[0] of the first chapter is the "sum" item built by shownChapters.
    TransformationItem& sum = *chapters[0]->groups[0]->items[0];
    sum.name = "Sum";
    sum.action = "act";
    sum.howtodo = "how";
    sum.mathexpl = "why";
    sum.howToDoExtended = "more";
    sum.needDialog = true;
    sum.needAllExpr = true;
    sum.formulaChoice = true;

    const auto copies = selectRecommendedItems(pointers(chapters), 4);
    // At sign 4 the own-step copy comes first and sum's copy second, so index 1 is the copy of
    // sum.
    ASSERT_EQ(copies.size(), 2u);
    const TransformationItem& copy = *copies[1];
    // The copy must be a separate object, not the item itself.
    EXPECT_NE(&copy, &sum);
    EXPECT_EQ(copy.view, ItemView::Formula);
    EXPECT_EQ(copy.aplan, 101);
    EXPECT_EQ(copy.type, 1);
    EXPECT_EQ(copy.name, "Sum");
    EXPECT_EQ(copy.action, "act");
    EXPECT_EQ(copy.howtodo, "how");
    EXPECT_EQ(copy.mathexpl, "why");
    EXPECT_EQ(copy.howToDoExtended, "more");
    EXPECT_TRUE(copy.needDialog);
    EXPECT_TRUE(copy.needAllExpr);
    EXPECT_TRUE(copy.formulaChoice);
    // Only the formula carrying the sign is copied: s4, with signs 4 and 5.
    ASSERT_EQ(copy.formulas.size(), 1u);
    EXPECT_EQ(copy.formulas[0].sign1, 4);
    EXPECT_EQ(copy.formulas[0].sign2, 5);
    // The items themselves are untouched.
    EXPECT_EQ(sum.formulas.size(), 4u);
}

TEST_F(RecommendationTest, WithoutAnOwnStepItemTheRestIsStillOffered)
{
    // Chapter 2 alone: its 5351 item counts only with type 1.
    ChapterList chapters = shownChapters();
    // With chapter 1 erased, chapter 2 alone remains; its 5351 item has type 1 and serves as the
    // own step with its only formula, own2 (3,3).
    chapters.erase(chapters.begin());
    EXPECT_EQ(describe(selectRecommendedItems(pointers(chapters), 3)),
              (std::vector<std::string>{"own-2: own2", "eight: e3"}));
    EXPECT_TRUE(m_recorder.messages.empty());

    // With type 2 the 5351 item is no longer an own step. Each call still offers the rest and
    // records exactly one kNoOwnStep message, even for 8, a sign that never gets an own step.
    chapters[0]->groups[0]->items[0]->type = 2;
    for (int sign : {3, 8}) {
        SCOPED_TRACE(sign);
        m_recorder.messages.clear();
        EXPECT_EQ(describe(selectRecommendedItems(pointers(chapters), sign)),
                  std::vector<std::string>{sign == 3 ? "eight: e3" : "eight: e8"});
        ASSERT_EQ(m_recorder.messages.size(), 1u);
        EXPECT_EQ(m_recorder.messages[0].text, kNoOwnStep);
    }
    m_recorder.messages.clear();
    // Even an empty chapter list records the message, and the result is empty.
    EXPECT_TRUE(selectRecommendedItems({}, 3).empty());
    ASSERT_EQ(m_recorder.messages.size(), 1u);
    EXPECT_EQ(m_recorder.messages[0].text, kNoOwnStep);
}

TEST_F(RecommendationTest, AnOwnStepWithoutFormulasIsCopiedWithoutFormulas)
{
    // Whatever the view of the own-step item, its copy has Formula view, no formulas and no graph
    // text, and no message is recorded.
    for (ItemView view : {ItemView::Formula, ItemView::Plain, ItemView::Graph}) {
        SCOPED_TRACE(static_cast<int>(view));
        ChapterList chapters;
        auto own = item("own", 5351, 1, view);
        own->graphText = "<gr:task/>";
        chapters.push_back(chapter(1, list(group("g", list(std::move(own))))));
        const auto copies = selectRecommendedItems(pointers(chapters), 3);
        ASSERT_EQ(copies.size(), 1u);
        EXPECT_EQ(copies[0]->view, ItemView::Formula);
        EXPECT_TRUE(copies[0]->formulas.empty());
        EXPECT_TRUE(copies[0]->graphText.empty());
        EXPECT_TRUE(m_recorder.messages.empty());
    }
}

TEST(Recommendation, OwnStepIsOfferedForAllButFiveSigns)
{
    // The sweep runs from -1 to 256; only 0, 8, 9, 12 and 17 are excluded.
    for (int sign = -1; sign <= 256; ++sign) {
        const bool excluded = sign == 0 || sign == 8 || sign == 9 || sign == 12 || sign == 17;
        EXPECT_EQ(offersOwnStep(sign), !excluded) << sign;
    }
}

}  // namespace
}  // namespace pathmentor
