// The pupil's own step and the answer check as the walk-through has them,
// an expression task finished only when simplified, and an answer the
// kernel cannot tell. Screenshots: stepwell_workflow_{own_step_refused,answer,
// expression_green}.png.
#include "stepwell/tests/workflow_fixture.h"

namespace stepwell::test {
namespace {

// The pupil's own step and the answer check, as the walk-through has them.
TEST_F(Workflow, OwnStepAndAnswers)
{
    using platform::com::VARIANT_FALSE;
    begin(kLinear);
    frame->StartSolution("2*x=4", "s", 2);
    ASSERT_EQ(steps(), std::vector<std::string>{"2*x=4"});
    texts();
    // 1372 on the whole last step: accepted, the answer green.
    frame->OnApplyingTransformationEx(1372, 3, "Відповідь", VARIANT_FALSE, VARIANT_FALSE, VARIANT_FALSE, 0, "");
    EXPECT_EQ(kernelLog(), std::vector<std::string>{"1372 (2*!x=!4),(2*!x=!4) -> 1"});
    EXPECT_EQ(steps(), (std::vector<std::string>{"2*x=4", "answer:2*x=4"}));
    EXPECT_EQ(frame->solution()->GetLastStep()->state, 1);
    EXPECT_EQ(checkState(), 1);

    // The own step: a right click on "=", 32798 (Yes cuts the answer), the pupil types.
    rightClick("=", 0);
    EXPECT_EQ(frame->selection(), "2*!x=!4");
    messages.answers = {MessageAnswer::Yes};
    frame->action(kCmdSolveStepExecute)->trigger();
    EXPECT_EQ(texts(), std::vector<std::string>{shared::GetLangString("confirmDeleteLastSteps")});
    ASSERT_EQ(frame->solution()->Count(), 2);
    auto* own = dynamic_cast<CTransformationStep*>(active());
    ASSERT_NE(own, nullptr);
    // An equation picked: the pupil's equation is equivalent to it.
    EXPECT_EQ(own->transformation().GetControl()->GetLexemText(), "2*x=4@spec$dbarrow#");
    EXPECT_EQ(own->GetDescription(), shared::GetLangString("transformationExecute"));
    EXPECT_TRUE(frame->action(kCmdSolveStepCheck)->isEnabled());
    EXPECT_FALSE(frame->action(kCmdSolveStepExecute)->isEnabled());
    EXPECT_EQ(checkState(), -1);
    // An invalid entry.
    QTest::keyClicks(activeWindow(), "x=");
    frame->action(kCmdSolveStepCheck)->trigger();
    EXPECT_EQ(texts(), std::vector<std::string>{shared::GetLangString("erFormulaInvalid")});
    EXPECT_EQ(checkState(), 0);
    EXPECT_EQ(kernelLog(), std::vector<std::string>{});
    // A wrong one: red, 32797 greyed.
    frame->action(kCmdSolveStepCheck)->setEnabled(true);
    QTest::keyClicks(activeWindow(), "3");
    frame->action(kCmdSolveStepCheck)->trigger();
    EXPECT_EQ(kernelLog(), std::vector<std::string>{"5351 (2*!x=!4),(x=!3) -> \"NORES\""});
    EXPECT_EQ(checkState(), 0);
    EXPECT_FALSE(frame->action(kCmdSolveStepCheck)->isEnabled());
    // The step keeps its check: the task document says it was refused.
    EXPECT_EQ(own->state, 0);
    EXPECT_EQ(own->Record().state, 0);
    shot("own_step_refused");

    // The step before clicked (Yes drops the own step), again with x=2.
    messages.answers = {MessageAnswer::Yes};
    clickStep(1);
    EXPECT_EQ(frame->solution()->Count(), 1);
    checkOwnStep("x=2");
    EXPECT_EQ(kernelLog(), std::vector<std::string>{"5351 (2*!x=!4),(x=!2) -> x=2"});
    own = dynamic_cast<CTransformationStep*>(active());
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->transformation().GetControl()->GetLexemText(), "2*x=4@spec$dbarrow#x=2");
    EXPECT_EQ(own->control()->GetLexemText(), "x=2");
    EXPECT_EQ(own->GetReceived(), shared::GetLangString("transformationReceive"));
    EXPECT_EQ(own->state, 2);
    EXPECT_EQ(own->control()->GetState(), 3);  // transformer
    EXPECT_EQ(frame->solution()->StepAt(1)->control()->GetLexemText(), "2*x=4");
    EXPECT_EQ(checkState(), 2);
    EXPECT_FALSE(frame->action(kCmdSolveStepCheck)->isEnabled());
    EXPECT_FALSE(frame->action(kCmdSolveStepExecute)->isEnabled());

    // 1372: the answer x=2, green; again with the answer last: taken from the step before it.
    for (int i = 0; i < 2; ++i) {
        frame->OnApplyingTransformationEx(1372, 3, "Відповідь", VARIANT_FALSE, VARIANT_FALSE, VARIANT_FALSE, 0, "");
        EXPECT_EQ(kernelLog(), std::vector<std::string>{"1372 (x=!2),(2*!x=!4) -> 2"});
        EXPECT_EQ(steps(), (std::vector<std::string>{"2*x=4", "x=2", "answer:x=2"}));
        EXPECT_EQ(frame->solution()->GetLastStep()->state, 2);
        EXPECT_EQ(checkState(), 2);
    }
    shot("answer");
    // The answer's own text is not what is checked: the step before it is.
    frame->solution()->GetLastStep()->formula().SetFormula("x=5", true);
    frame->OnApplyingTransformationEx(1372, 3, "Відповідь", VARIANT_FALSE, VARIANT_FALSE, VARIANT_FALSE, 0, "");
    EXPECT_EQ(kernelLog(), std::vector<std::string>{"1372 (x=!2),(2*!x=!4) -> 2"});
    EXPECT_EQ(steps(), (std::vector<std::string>{"2*x=4", "x=2", "answer:x=2"}));
    // 1371 needs no kernel: the answer as it stands, yellow.
    frame->OnApplyingTransformationEx(1371, 3, "Відповідь", VARIANT_FALSE, VARIANT_FALSE, VARIANT_FALSE, 0, "");
    EXPECT_EQ(kernelLog(), std::vector<std::string>{});
    EXPECT_EQ(steps(), (std::vector<std::string>{"2*x=4", "x=2", "answer:x=2"}));
    EXPECT_EQ(frame->solution()->GetLastStep()->state, 1);

    // A wrong answer: red, no step.
    frame->StartSolution("2*x=4", "s", 2);
    frame->AddStep("x=3", "s", 1, 2, 1, true);
    kernelLog();
    texts();
    frame->OnApplyingTransformationEx(1372, 3, "Відповідь", VARIANT_FALSE, VARIANT_FALSE, VARIANT_FALSE, 0, "");
    EXPECT_EQ(kernelLog(), std::vector<std::string>{"1372 (x=!3),(2*!x=!4) -> 0"});
    EXPECT_EQ(steps(), (std::vector<std::string>{"2*x=4", "x=3"}));
    EXPECT_EQ(checkState(), 0);
}

// The task book's expression task 1, 3(2x-1)+4x: handed back untouched it
// is right but not finished (yellow), and so is a sum whose like terms are
// still apart; 10x-3, reached through the guide, is green.
TEST_F(Workflow, ExpressionTaskIsFinishedWhenSimplified)
{
    using platform::com::VARIANT_FALSE;
    std::ifstream in(kStage + "modules/tessaly/lang/ua/taskbook/doc/expressions.xml");
    const std::string book((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto from = book.find("<TASK id=\"1\"");
    const auto to = book.find("</TASK>", from);
    ASSERT_NE(to, std::string::npos);
    frame->SetTaskCondition(book.substr(from, to + 7 - from));
    frame->OnBeginSolution();
    QApplication::processEvents();
    const std::string start = "3*@br_persist_rr$2*x-1#+4*x";
    ASSERT_EQ(steps(), std::vector<std::string>{start});
    kernelLog();
    texts();
    auto answer = [&] {
        frame->OnApplyingTransformationEx(1372, 3, "Відповідь", VARIANT_FALSE, VARIANT_FALSE, VARIANT_FALSE, 0, "");
    };
    const std::string task = "(3*!(2*!x+!(-1))+!4*!x)";
    answer();
    EXPECT_EQ(kernelLog(), std::vector<std::string>{"1372 " + task + "," + task + " -> 1"});
    EXPECT_EQ(steps(), (std::vector<std::string>{start, "answer:" + start}));
    EXPECT_EQ(checkState(), 1);

    // The brackets opened (101): the like terms are still apart.
    rightClick("*", 0);
    EXPECT_EQ(frame->selection(), "3*!(2*!x+!(-1))");
    messages.answers = {MessageAnswer::Yes};
    frame->OnApplyingTransformationEx(101, 1, "Розкриваємо дужки", VARIANT_FALSE, VARIANT_FALSE, VARIANT_FALSE, 0, "");
    EXPECT_EQ(kernelLog(), std::vector<std::string>{"101 (3*!(2*!x+!(-1))) -> 6*x-3"});
    EXPECT_EQ(steps(), (std::vector<std::string>{start, "6*x-3+4*x"}));
    answer();
    EXPECT_EQ(kernelLog(), std::vector<std::string>{"1372 (6*!x+!(-3)+!4*!x)," + task + " -> 1"});
    EXPECT_EQ(checkState(), 1);

    // Like terms collected (4x dropped onto 6x): green.
    messages.answers = {MessageAnswer::Yes};
    drag("*", 1, "*", 0);
    EXPECT_EQ(kernelLog(), std::vector<std::string>{"10 4*!x+!6*!x -> 10*x"});
    answer();
    EXPECT_EQ(kernelLog(), std::vector<std::string>{"1372 (10*!x+!(-3))," + task + " -> 2"});
    EXPECT_EQ(steps(), (std::vector<std::string>{start, "6*x-3+4*x", "10*x-3", "answer:10*x-3"}));
    EXPECT_EQ(frame->solution()->GetLastStep()->state, 2);
    EXPECT_EQ(checkState(), 2);
    EXPECT_EQ(texts(), (std::vector<std::string>{shared::GetLangString("confirmDeleteLastSteps"),
                                                 shared::GetLangString("confirmDeleteLastSteps")}));
    shot("expression_green");
}

// An answer the kernel cannot tell gets a message asking for another way
// of writing it, not a silent light.
TEST_F(Workflow, AnAnswerWithoutAVerdictIsExplained)
{
    using platform::com::VARIANT_FALSE;
    begin(kLinear);
    frame->StartSolution("@func$sin$x#=0", "s", 2);
    kernelLog();
    texts();
    frame->OnApplyingTransformationEx(1372, 3, "Відповідь", VARIANT_FALSE, VARIANT_FALSE, VARIANT_FALSE, 0, "");
    const std::vector<std::string> log = kernelLog();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("-> \"NORES\""), std::string::npos) << log[0];
    EXPECT_EQ(texts(), std::vector<std::string>{shared::GetLangString("erCheckAnswer")});
    EXPECT_EQ(steps(), std::vector<std::string>{"@func$sin$x#=0"});
    EXPECT_EQ(checkState(), 1);
}

}  // namespace
}  // namespace stepwell::test
