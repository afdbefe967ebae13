// The guide's requests: locked while they run, their arguments, kinds,
// failures and light; and the number axis the first interval exchange makes
// and draws on.
#include "stepwell/tests/workflow_fixture.h"

namespace stepwell::test {
namespace {

// The guide's requests: locked while they run, the arguments in every
// combination, the kinds, the failures and their light.
TEST_F(Workflow, GuideRequests)
{
    using platform::com::VARIANT_BOOL;
    const VARIANT_BOOL no = platform::com::VARIANT_FALSE;
    const VARIANT_BOOL yes = platform::com::VARIANT_TRUE;
    solvehost::CPathmentorCtrl& guide = *frame->guide();
    guideLog(guide);
    // No task: nothing but the lock.
    frame->OnApplyingTransformationEx(102, 1, "act", no, no, no, 0, "");
    EXPECT_EQ(guideLog(guide), "P 17 UI1 1\nP 17 UI1 0\n");
    EXPECT_EQ(kernelLog(), std::vector<std::string>{});
    EXPECT_EQ(texts(), std::vector<std::string>{});

    begin(mathml("<mn>2</mn><mo>*</mo><mi>x</mi><mo>=</mo><mo>-</mo><mn>3</mn><mo>+</mo><mn>7</mn>"));
    const std::string start = "2*x=-3+7";
    ASSERT_EQ(steps(), std::vector<std::string>{start});
    // Kinds 1 and 2 need a selection.
    for (std::uint8_t kind : {1, 2}) {
        frame->OnApplyingTransformationEx(kind == 1 ? 102 : 1035, kind, "act", no, no, no, 0, "");
        EXPECT_EQ(texts(), std::vector<std::string>{shared::GetLangString("erEmptySel")});
        EXPECT_EQ(checkState(), -1);
    }
    EXPECT_EQ(kernelLog(), std::vector<std::string>{});

    // A right click in the mixed mode picks the part, recommends and offers the own step.
    guideLog(guide);
    rightClick("+", 0);
    EXPECT_EQ(frame->selection(), "(-3)+!7");
    EXPECT_EQ(frame->clickedOperation(), 1);
    EXPECT_NE(guideLog(guide).find("M 9 UI1 1"), std::string::npos);
    EXPECT_TRUE(frame->action(kCmdSolveStepExecute)->isEnabled());

    struct Row {
        bool multy;
        std::uint8_t index;
        bool whole;
        const char* request;  // nullptr: none, "erNeedTrSelect"
    };
    const Row rows[] = {
        {false, 3, false, "9999 ((-3)+!7)"},
        {false, 3, true, "9999 (2*!x=!(-3)+!7),((-3)+!7)"},
        {true, 2, false, "9999 (2),((-3)+!7)"},
        {true, 2, true, "9999 (2),(2*!x=!(-3)+!7),((-3)+!7)"},
        {true, 0, true, nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.index) + (row.whole ? " whole" : "") + (row.multy ? " multy" : ""));
        frame->solveWnd()->SetCheckState(-1);
        frame->OnApplyingTransformationEx(9999, 1, "act", no, row.whole ? yes : no, row.multy ? yes : no, row.index,
                                          "");
        const std::vector<std::string> log = kernelLog();
        if (row.request) {
            ASSERT_EQ(log.size(), 1u);
            EXPECT_EQ(log[0].substr(0, log[0].find(" -> ")), row.request);
            EXPECT_EQ(texts(), std::vector<std::string>{});
        } else {
            EXPECT_EQ(log, std::vector<std::string>{});
            EXPECT_EQ(texts(), std::vector<std::string>{shared::GetLangString("erNeedTrSelect")});
        }
        EXPECT_EQ(checkState(), 1);
        EXPECT_EQ(steps(), std::vector<std::string>{start});
    }
    // An unknown kind, and kind 2 with a code other than the interval's.
    for (std::uint8_t kind : {9, 2}) {
        frame->solveWnd()->SetCheckState(-1);
        frame->OnApplyingTransformationEx(102, kind, "act", no, no, no, 0, "");
        EXPECT_EQ(texts(), kind == 9 ? std::vector<std::string>{shared::GetLangString("erUndefConstant")}
                                     : std::vector<std::string>{});
        EXPECT_EQ(checkState(), 1);
    }
    EXPECT_EQ(kernelLog(), std::vector<std::string>{});

    // Collecting like terms: the picked part replaced, a new step, the selection gone.
    guideLog(guide);
    frame->OnApplyingTransformationEx(102, 1, "Зводимо подібні", no, no, no, 0, "");
    EXPECT_EQ(kernelLog(), std::vector<std::string>{"102 ((-3)+!7) -> 4"});
    EXPECT_EQ(steps(), (std::vector<std::string>{start, "2*x=4"}));
    EXPECT_EQ(active()->GetDescription(), "Зводимо подібні");
    EXPECT_EQ(frame->solution()->StepAt(1)->control()->GetLexemText(), start);
    EXPECT_EQ(checkState(), 2);
    EXPECT_EQ(frame->selection(), "");
    EXPECT_EQ(guideLog(guide), "P 17 UI1 1\nP 17 UI1 0\n");
    shot("guide");
}

// The first interval exchange makes the number-axis bar and draws on it; an
// interval class that cannot be made is reported and unlocks the guide.
TEST_F(Workflow, NumberAxis)
{
    using platform::com::VARIANT_FALSE;
    namespace tickrule = constructions::tickrule;
    begin(mathml("<mn>2</mn><mo>*</mo><mi>x</mi><mo>+</mo><mn>3</mn><mo>&gt;</mo><mn>7</mn>"), "inequality");
    EXPECT_EQ(frame->numberAxisBar(), nullptr);
    rightClick(">", 0);
    ASSERT_EQ(frame->selection(), "2*!x+!3>!7");
    frame->OnApplyingTransformationEx(1035, 2, "Ось", VARIANT_FALSE, VARIANT_FALSE, VARIANT_FALSE, 0, "");
    EXPECT_EQ(kernelLog(), std::vector<std::string>{"1035 (2*!x+!3>!7) -> left ={0} right ={0} xr ={2} yr ={PlusInfSet}"});
    EXPECT_EQ(texts(), std::vector<std::string>{});
    ASSERT_NE(frame->numberAxisBar(), nullptr);
    EXPECT_TRUE(frame->numberAxisBar()->isVisible());
    EXPECT_TRUE(frame->action(kCmdViewNumAxis)->isChecked());
    platform::com::DispatchDriver axis{platform::com::ComPtr<platform::com::IDispatch>(frame->numberAxis())};
    platform::com::DispatchDriver tasks(
        axis.getProperty<platform::com::ComPtr<platform::com::IDispatch>>(tickrule::kDispTickruleTaskList));
    platform::com::DispatchDriver active(
        tasks.getProperty<platform::com::ComPtr<platform::com::IDispatch>>(tickrule::kDispTasksActiveTask));
    EXPECT_EQ(active.getProperty<std::int32_t>(tickrule::kDispTaskIntervalCount), 1);
    active.invoke(tickrule::kDispTaskMoveFirst);
    platform::com::DispatchDriver interval(
        active.invoke<platform::com::ComPtr<platform::com::IDispatch>>(tickrule::kDispTaskGetNext));
    platform::com::DispatchDriver left(
        interval.getProperty<platform::com::ComPtr<platform::com::IDispatch>>(tickrule::kDispIntervalLeftPoint));
    platform::com::DispatchDriver right(
        interval.getProperty<platform::com::ComPtr<platform::com::IDispatch>>(tickrule::kDispIntervalRightPoint));
    EXPECT_EQ(left.getProperty<double>(tickrule::kDispPointCoordinate), 2.0);
    EXPECT_EQ(platform::com::rawValue(left.getProperty<platform::com::VARIANT_BOOL>(tickrule::kDispPointIncluded)), 0);
    EXPECT_EQ(right.getProperty<std::int16_t>(tickrule::kDispPointInfinity), 1);
    shot("number_axis");
    // 32814 hides and shows the bar.
    frame->action(kCmdViewNumAxis)->trigger();
    EXPECT_FALSE(frame->numberAxisBar()->isVisible());
    frame->action(kCmdViewNumAxis)->trigger();
    EXPECT_TRUE(frame->numberAxisBar()->isVisible());

    // The interval's class unregistered: its reason shown, the light yellow, the guide unlocked.
    ASSERT_EQ(registry::deleteKeyTree(registry::Hive::Machine,
                                      std::string("SOFTWARE\\Classes\\") + tickrule::kIntervalHostProgId),
              0);
    rightClick(">", 0);
    guideLog(*frame->guide());
    frame->OnApplyingTransformationEx(1035, 2, "Ось", VARIANT_FALSE, VARIANT_FALSE, VARIANT_FALSE, 0, "");
    const std::vector<std::string> shown = texts();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].find(tickrule::kIntervalHostProgId), std::string::npos) << shown[0];
    EXPECT_EQ(checkState(), 1);
    EXPECT_EQ(guideLog(*frame->guide()), "P 17 UI1 1\nP 17 UI1 0\n");
    EXPECT_EQ(active.getProperty<std::int32_t>(tickrule::kDispTaskIntervalCount), 1);

    // The axis goes with the frame (its bar does not own it).
    const QPointer<QWidget> holder = frame->numberAxisBar()->findChild<QWidget*>(QStringLiteral("numberAxis"));
    ASSERT_FALSE(holder.isNull());
    frame.reset();
    EXPECT_TRUE(holder.isNull());
}

}  // namespace
}  // namespace stepwell::test
