// Modes and beginning a task; a new task starting with clean views; a new
// task from the menu; and a task arriving from another program while a task
// dialog is open. Screenshot: stepwell_workflow_next_task_clean.png.
#include "stepwell/tests/workflow_fixture.h"

namespace stepwell::test {
namespace {

// Modes change only before the first step; beginning takes the job's
// formula and forgets a picked part; a mode 2 right click starts the own step.
TEST_F(Workflow, ModesAndBegin)
{
    EXPECT_EQ(frame->solvingMode(), 3);
    EXPECT_TRUE(frame->action(kCmdSmodeMixed)->isChecked());
    frame->action(kCmdSmodeAuto)->trigger();
    EXPECT_EQ(frame->solvingMode(), 1);
    EXPECT_TRUE(frame->action(kCmdSmodeAuto)->isChecked());
    EXPECT_FALSE(frame->action(kCmdSmodeMixed)->isChecked());

    frame->SetSelection("(7)");
    frame->SetTaskCondition(task(kLinear));
    EXPECT_EQ(frame->selection(), "");
    frame->action(kCmdSmodeIndep)->trigger();
    EXPECT_EQ(frame->solvingMode(), 2);
    frame->SetSelection("(7)");
    frame->action(kCmdSolveBegin)->trigger();
    EXPECT_EQ(frame->selection(), "");
    ASSERT_EQ(steps(), std::vector<std::string>{"2*x+3=7"});
    EXPECT_EQ(active()->executor, 2);
    EXPECT_EQ(active()->GetDescription(), shared::GetLangString("msgSolveStart"));
    EXPECT_EQ(frame->solveWnd()->GetCurrentStep(), active());
    EXPECT_FALSE(frame->action(kCmdSolveStepCheck)->isEnabled());
    EXPECT_FALSE(frame->action(kCmdSolveStepExecute)->isEnabled());

    // With steps the mode stays and its button is pressed again.
    frame->action(kCmdSmodeAuto)->trigger();
    EXPECT_EQ(frame->solvingMode(), 2);
    EXPECT_TRUE(frame->action(kCmdSmodeIndep)->isChecked());
    EXPECT_FALSE(frame->action(kCmdSmodeAuto)->isChecked());

    // Mode 2: a right click starts the own step on the picked part.
    rightClick("+", 0);
    EXPECT_EQ(frame->selection(), "2*!x+!3");
    ASSERT_EQ(frame->solution()->Count(), 2);
    ASSERT_NE(dynamic_cast<CTransformationStep*>(active()), nullptr);
    EXPECT_EQ(dynamic_cast<CTransformationStep*>(active())->transformation().GetControl()->GetLexemText(), "2*x+3=");

    // Beginning again asks: No keeps the steps, Yes starts over.
    texts();
    messages.answers = {MessageAnswer::No};
    frame->OnBeginSolution();
    EXPECT_EQ(texts(), std::vector<std::string>{shared::GetLangString("confirmDeleteSolution")});
    EXPECT_EQ(frame->solution()->Count(), 2);
    messages.answers = {MessageAnswer::Yes};
    frame->OnBeginSolution();
    EXPECT_EQ(steps(), std::vector<std::string>{"2*x+3=7"});
    EXPECT_EQ(checkState(), -1);

    // Mode 1: a right click recommends; no own step is offered.
    frame->SetTaskCondition(task(kLinear));
    frame->OnModeAuto();
    frame->OnBeginSolution();
    guideLog(*frame->guide());
    rightClick("+", 0);
    EXPECT_NE(guideLog(*frame->guide()).find("M 9 UI1 1"), std::string::npos);
    EXPECT_FALSE(frame->action(kCmdSolveStepExecute)->isEnabled());
    EXPECT_EQ(frame->solution()->Count(), 1);

    // A job that wants the pupil's formula, checked by its type: nothing begins here.
    const std::string asked = "<TASK id=\"1\" type=\"linear\" title=\"Задача\"><CONDITION><TEXT>Складіть рівняння</TEXT>"
                              "<JOBSLIST><JOB id=\"1\" check=\"yes\" checkType=\"fromType\"/></JOBSLIST></CONDITION></TASK>";
    frame->SetTaskCondition(asked);
    frame->OnBeginSolution();
    EXPECT_EQ(frame->solution()->Count(), 0);
}

// After an inequality with its interval on the axis, the guide's recommended
// chapter filled, the editor panel and the print view open, a quadratic task
// starts clean: no axis, no recommendation, no light, no answer, neither
// panel nor print view. Screenshot: stepwell_workflow_next_task_clean.png.
TEST_F(Workflow, ANewTaskStartsWithCleanViews)
{
    using platform::com::VARIANT_FALSE;
    namespace tickrule = constructions::tickrule;
    ASSERT_TRUE(sendFromAnotherProcess(1, moduleTask("inequalities.xml", "1")));
    ASSERT_TRUE(waitFor([&] { return frame->solution() != nullptr; }));
    frame->action(kCmdSolveBegin)->trigger();
    rightClick("<", 0);
    frame->OnApplyingTransformationEx(1035, 2, "Ось", VARIANT_FALSE, VARIANT_FALSE, VARIANT_FALSE, 0, "");
    ASSERT_NE(frame->numberAxisBar(), nullptr);
    ASSERT_TRUE(frame->numberAxisBar()->isVisible());
    platform::com::DispatchDriver axis{platform::com::ComPtr<platform::com::IDispatch>(frame->numberAxis())};
    platform::com::DispatchDriver tasks(
        axis.getProperty<platform::com::ComPtr<platform::com::IDispatch>>(tickrule::kDispTickruleTaskList));
    auto intervals = [&] {
        platform::com::DispatchDriver task(
            tasks.getProperty<platform::com::ComPtr<platform::com::IDispatch>>(tickrule::kDispTasksActiveTask));
        return task.getProperty<std::int32_t>(tickrule::kDispTaskIntervalCount);
    };
    ASSERT_EQ(intervals(), 1);
    frame->OnApplyingTransformationEx(1371, 3, "Відповідь", VARIANT_FALSE, VARIANT_FALSE, VARIANT_FALSE, 0, "");
    ASSERT_GT(frame->answerWnd()->strip().content(), 0);
    rightClick("<", 0);
    frame->action(kCmdViewEditor)->trigger();
    ASSERT_TRUE(frame->action(kCmdViewEditor)->isChecked());
    frame->action(kCmdFilePrintVersion)->trigger();
    ASSERT_TRUE(frame->printView()->isVisible());
    ASSERT_NE(checkState(), -1);
    ASSERT_NE(frame->selection(), "");
    guideLog(*frame->guide());
    texts();

    // The unsent steps given up (No).
    messages.answers = {MessageAnswer::No};
    ASSERT_TRUE(sendFromAnotherProcess(1, moduleTask("quadratic.xml", "1")));
    ASSERT_TRUE(waitFor([&] { return frame->solution() && frame->solution()->Count() == 0; }));
    EXPECT_EQ(texts(), std::vector<std::string>{shared::GetLangString("msgUnsentStepsNewTask")});
    EXPECT_FALSE(frame->numberAxisBar()->isVisible());
    EXPECT_FALSE(frame->action(kCmdViewNumAxis)->isChecked());
    EXPECT_EQ(intervals(), 0);
    // The recommended chapter released before the new content is set.
    const std::string guide = guideLog(*frame->guide());
    EXPECT_NE(guide.find("M 11"), std::string::npos) << guide;
    EXPECT_LT(guide.find("M 11"), guide.find("M 8 "));
    EXPECT_EQ(checkState(), -1);
    EXPECT_EQ(frame->answerWnd()->strip().content(), 0);
    EXPECT_FALSE(frame->action(kCmdViewEditor)->isChecked());
    EXPECT_FALSE(frame->printView()->isVisible());
    EXPECT_EQ(frame->selection(), "");
    shot("next_task_clean");
}

// A new task from the menu: the item's text with a typed word and an Alt+M
// formula, a start formula; OK opens it as the task of the item's type,
// which then begins with that formula. Cancel keeps the old task.
TEST_F(Workflow, NewTaskFromTheMenuOpensAndBegins)
{
    const int command = newTaskCommand(*frame, "linear");
    ASSERT_NE(command, 0);
    begin(kLinear);
    CTaskSolution* old = frame->solution();

    QTimer::singleShot(0, [] {
        auto* dialog = dynamic_cast<CNewTaskDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        clickId(*dialog, 2);
    });
    frame->OnNewTask(command);
    EXPECT_EQ(frame->solution(), old);
    EXPECT_EQ(frame->solution()->Count(), 1);

    // The open task without steps: nothing to save, the plain question.
    frame->SetTaskCondition(task(kLinear));
    std::string condition;
    QTimer::singleShot(0, [&condition] {
        auto* dialog = dynamic_cast<CNewTaskDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        QWidget* editor = dialog->findChild<QWidget*>(QStringLiteral("Condition"));
        ASSERT_NE(editor, nullptr);
        editor->setFocus();
        QTest::keyClick(editor, Qt::Key_End);
        QTest::keyClicks(editor, " x");
        QTest::keyClick(editor, Qt::Key_M, Qt::AltModifier);
        dialog->startControl()->SetMathMLText(kLinear);
        clickId(*dialog, CNewTaskDialog::kOk);
        condition = dialog->conditionText();
    });
    frame->OnNewTask(command);
    EXPECT_EQ(condition.rfind("Розв'яжіть рівняння. x<math", 0), 0u) << condition;
    // An open task: the question, answered Yes; the new task has no steps yet.
    ASSERT_FALSE(messages.messages.empty());
    EXPECT_EQ(messages.messages.back().text, shared::GetLangString("msgCloseTask"));
    EXPECT_EQ(messages.messages.back().buttons, platform::MessageButtons::YesNo);
    ASSERT_NE(frame->solution(), nullptr);
    EXPECT_EQ(frame->solution()->Count(), 0);
    EXPECT_NE(frame->solution()->GetTaskText().find("type=\"linear\""), std::string::npos);
    frame->OnBeginSolution();
    ASSERT_EQ(frame->solution()->Count(), 1);
    EXPECT_NE(frame->solution()->StepAt(1)->control()->GetMathMLText().find("<mn>7</mn>"), std::string::npos);
}

// A task arriving from another program while a task dialog is open: the
// question, then the dialog ends as if cancelled, and what its opener held
// from before it (the old solution, its step, the guide's request, the typed
// formula) is not used on the task that came. The arriving task carries a
// saved step, so a stale step or description would show on it.
TEST_F(Workflow, AnArrivingTaskCancelsEachOpenDialog)
{
    using platform::com::VARIANT_FALSE;
    using platform::com::VARIANT_TRUE;
    int arrivals = 0;
    std::string arrived;  // the task part of the last text sent
    auto nextTask = [&] {
        arrived = task(mathml("<mi>x</mi><mo>=</mo><mn>" + std::to_string(++arrivals) + "</mn>"));
        return arrived.substr(0, arrived.size() - 7) +
               "<SOLUTION><STEP type=\"single\" id=\"1\" result=\"-1\" executor=\"2\"><DESCRIPTION>Збережений"
               "</DESCRIPTION><EXPR>" + kLinear + "</EXPR></STEP></SOLUTION></TASK>";
    };
    // Under the dialog the script finds, after its own typing: the task sent,
    // and the dialog gone by itself (one left open is closed here, and
    // reported).
    std::vector<std::string> seen;
    std::string question;
    auto arriveUnder = [&](std::function<bool(QDialog*)> isTheDialog, std::function<void(QDialog&)> type) {
        QTimer::singleShot(0, [&, isTheDialog, type] {
            QPointer<QDialog> dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!dialog || !isTheDialog(dialog)) {
                seen.push_back("no dialog");
                if (dialog)
                    dialog->reject();
                return;
            }
            type(*dialog);
            // Steps not yet sent are given up (No); else the plain question's Yes.
            const bool unsent = frame->HasUnsentSteps();
            question = shared::GetLangString(unsent ? "msgUnsentStepsNewTask" : "msgCloseTask");
            messages.answers = {unsent ? MessageAnswer::No : MessageAnswer::Yes};
            messages.messages.clear();
            const bool sent = sendFromAnotherProcess(1, nextTask());
            const bool opened = sent && waitFor([&] {
                return frame->solution() && frame->solution()->GetTaskText() == arrived;
            });
            seen.push_back(opened ? "opened" : "not opened");
            if (dialog && dialog->isVisible()) {
                seen.push_back("dialog still open");
                dialog->reject();
            } else {
                seen.push_back(dialog ? "cancelled " + std::to_string(dialog->result()) : "cancelled");
            }
        });
    };
    // After each: the question asked once, the task that came with its own
    // step untouched, no request, no light.
    auto expectTheArrivedTaskUntouched = [&] {
        EXPECT_EQ(seen, (std::vector<std::string>{"opened", "cancelled 2"}));
        seen.clear();
        EXPECT_EQ(texts(), std::vector<std::string>{question});
        ASSERT_NE(frame->solution(), nullptr);
        EXPECT_EQ(frame->solution()->GetTaskText(), arrived);
        ASSERT_EQ(steps(), std::vector<std::string>{"2*x+3=7"});
        EXPECT_EQ(frame->solution()->StepAt(1)->GetDescription(), "Збережений");
        EXPECT_EQ(kernelLog(), std::vector<std::string>{});
        EXPECT_EQ(checkState(), -1);
    };

    // The description dialog from the steps view's popup, a word typed.
    begin(kLinear);
    {
        SCOPED_TRACE("description");
        CSolutionStep* step = active();
        QTest::mouseClick(frame->solveWnd(), Qt::RightButton, {},
                          QPoint(frame->solveWnd()->width() / 2, step->rect.top() + 2));
        ASSERT_TRUE(frame->solveWnd()->stepMenu()->isVisible());
        QAction* edit = frame->solveWnd()->stepMenu()->actions().first();
        frame->solveWnd()->stepMenu()->hide();
        arriveUnder([](QDialog* d) { return dynamic_cast<CEditDescriptionDialog*>(d) != nullptr; },
                    [](QDialog& d) { QTest::keyClicks(static_cast<CEditDescriptionDialog&>(d).editor(), "new"); });
        edit->trigger();
        expectTheArrivedTaskUntouched();
    }

    // The new-task dialog from the menu, with a start formula.
    {
        SCOPED_TRACE("new task");
        const int command = newTaskCommand(*frame, "linear");
        ASSERT_NE(command, 0);
        arriveUnder([](QDialog* d) { return dynamic_cast<CNewTaskDialog*>(d) != nullptr; },
                    [](QDialog& d) {
                        auto& dialog = static_cast<CNewTaskDialog&>(d);
                        QTest::keyClicks(dialog.editor(), "new");
                        dialog.startControl()->SetMathMLText(mathml("<mi>y</mi><mo>=</mo><mn>5</mn>"));
                    });
        frame->OnNewTask(command);
        expectTheArrivedTaskUntouched();
    }

    // The begin dialog of a text task, with the pupil's equation typed.
    {
        SCOPED_TRACE("begin");
        const std::string textTask = moduleTask("textproblems.xml", "1");
        ASSERT_FALSE(textTask.empty());
        frame->SetTaskCondition(textTask);
        const std::string hidden = frame->conditionWnd()->viewer().GetTaskJobFormulaByType("HIDDENFORMULA");
        arriveUnder([](QDialog* d) { return dynamic_cast<CTaskBeginFormulaDlg*>(d) != nullptr; },
                    [hidden](QDialog& d) { static_cast<CTaskBeginFormulaDlg&>(d).formulaControl()->SetMathMLText(hidden); });
        frame->OnBeginSolution();
        expectTheArrivedTaskUntouched();
    }

    // The additional dialog of a guide request, with the pupil's expression.
    {
        SCOPED_TRACE("additional");
        frame->StartSolution("2*x=4", "s", 2);
        rightClick("=", 0);
        kernelLog();
        texts();
        guideLog(*frame->guide());
        arriveUnder([](QDialog* d) { return dynamic_cast<CAdditionalDialog*>(d) != nullptr; },
                    [](QDialog& d) {
                        QTest::keyClicks(static_cast<CAdditionalDialog&>(d).editor().GetControlWindow(), "3");
                    });
        frame->OnApplyingTransformationEx(512, 1, "Множимо", VARIANT_TRUE, VARIANT_FALSE, VARIANT_FALSE, 0, "");
        expectTheArrivedTaskUntouched();
        const std::string guide = guideLog(*frame->guide());
        EXPECT_TRUE(guide.ends_with("P 17 UI1 0\n")) << guide;  // the guide unlocked
    }
}

}  // namespace
}  // namespace stepwell::test
