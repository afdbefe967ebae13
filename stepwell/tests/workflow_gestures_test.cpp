// The pupil's gestures on the active step through the real formula control:
// double clicks, drops and right clicks, their kernel requests and replies,
// the steps that follow and the light; failures, a throwing kernel, no
// kernel at all, whole-formula results, the additional dialog, and the
// description of terms moved across "=".
#include <tuple>

#include "stepwell/tests/workflow_fixture.h"

namespace stepwell {

std::string CheckRelation(int clickedOperation, int code);

}  // namespace stepwell

namespace stepwell::test {
namespace {

TEST(CheckRelation, ByClickedOperationAndCode)
{
    // The clicked operation, the transformation's code, the relation written between the steps.
    const std::tuple<int, int, const char*> rows[] = {
        {5, 101, "="},  {5, 362, " *"},  {8, 101, " ~"}, {9, 512, " *"}, {8, 811, " *"}, {9, 611, " *"},
        {8, 362, " *"}, {9, 1023, " *"}, {8, 731, "=>"}, {9, 732, "=>"}, {8, 1021, " +"}, {9, 513, " +"},
        {1, 362, "="},  {0, 512, "="},   {4, 731, "="},
    };
    for (const auto& [operation, code, relation] : rows)
        EXPECT_EQ(CheckRelation(operation, code), relation) << operation << " " << code;
}

// Each gesture on a fresh first step: the kernel's request and reply, the
// steps that follow and the light.
TEST_F(Workflow, GesturesThroughTheControl)
{
    frame->SetTaskCondition(task(kLinear));
    struct Row {
        const char* formula;
        Gesture gesture;
        std::vector<std::string> log;
        std::vector<std::string> steps;
        int check;
    };
    const Row rows[] = {
        {"2*x+3+4=7", {"+", 1}, {"10 3+!4 -> 7"}, {"2*x+3+4=7", "2*x+7=7"}, 2},
        {"5-2+x=1", {"-", 0}, {"11 5+!(-2) -> 3"}, {"5-2+x=1", "3+x=1"}, 2},
        {"-(-x)=3", {"-", 0}, {"333 (-1)*!((-1)*!x) -> x"}, {"-@br_row_round$-x#=3", "x=3"}, 2},
        {"2*3+x=1", {"*", 0}, {"12 2*!3 -> 6"}, {"2*3+x=1", "6+x=1"}, 2},
        {"6/3+x=1", {"/", 0}, {"13 6/!3 -> 2"}, {"6/3+x=1", "2+x=1"}, 2},
        // A letter: its terms collected in the whole formula.
        {"2*x+1+3*x=6", {"x", 1}, {"14 (2*!x+!1+!3*!x=!6),x -> 5*x=5"}, {"2*x+1+3*x=6", "5*x=5"}, 2},
        {"2*x+3=7", {"+", 0}, {"10 2*!x+!3 -> \"NORES\""}, {"2*x+3=7"}, -1},
        {"2*x+3=7", {"=", 0}, {}, {"2*x+3=7"}, -1},
        // Dropped by the control itself: no request.
        {"2*x+3=7", {"3", 0, "=", 0}, {}, {"2*x+3=7", "2*x=-3+7"}, 2},
        // Dropped onto a term of the same sum: the kernel adds them.
        {"2*x+3+4=7", {"3", 0, "4", 0}, {"10 3+!4 -> 7"}, {"2*x+3+4=7", "2*x+7=7"}, 2},
        // The first equation of a system onto the second.
        {"@system$x+y=5$x-y=1#", {"=", 0, "=", 1}, {"815 (x+!y=!5),(x+!(-1)*!y=!1) -> 2*x=6"},
         {"@system$x+y=5$x-y=1#", "@system$x+y=5$2*x=6#"}, 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.formula) + " " + row.gesture.lexeme + " " + std::to_string(row.gesture.nth));
        frame->StartSolution(row.formula, shared::GetLangString("msgSolveStart"), 2);
        kernelLog();
        texts();
        perform(row.gesture);
        EXPECT_EQ(kernelLog(), row.log);
        EXPECT_EQ(steps(), row.steps);
        EXPECT_EQ(checkState(), row.check);
        EXPECT_EQ(active(), frame->solution()->GetLastStep());
        EXPECT_EQ(texts(), std::vector<std::string>{});
    }
    shot("gestures");
}

// A failed double click leaves the control free for the next gesture; a
// second simplification updates its step in place; a result while an
// earlier step is active asks before the later steps go.
TEST_F(Workflow, FailuresUpdatesAndEarlierSteps)
{
    begin(mathml("<mn>2</mn><mo>*</mo><mi>x</mi><mo>+</mo><mn>3</mn><mo>+</mo><mn>4</mn><mo>+</mo><mn>5</mn>"
                 "<mo>=</mo><mn>7</mn>"));
    const std::string start = "2*x+3+4+5=7";
    ASSERT_EQ(steps(), std::vector<std::string>{start});
    doubleClick("+", 0);
    EXPECT_EQ(kernelLog(), std::vector<std::string>{"10 2*!x+!3 -> \"NORES\""});
    doubleClick("+", 1);
    EXPECT_EQ(kernelLog(), std::vector<std::string>{"10 3+!4 -> 7"});
    EXPECT_EQ(steps(), (std::vector<std::string>{start, "2*x+7+5=7"}));
    // The same description: the step is updated, none added.
    doubleClick("+", 1);
    EXPECT_EQ(kernelLog(), std::vector<std::string>{"10 7+!5 -> 12"});
    EXPECT_EQ(steps(), (std::vector<std::string>{start, "2*x+12=7"}));
    EXPECT_EQ(checkState(), 2);

    // The first step active again: No keeps everything.
    frame->solution()->SetActiveStep(frame->solution()->StepAt(1));
    messages.answers = {MessageAnswer::No};
    doubleClick("+", 1);
    EXPECT_EQ(texts(), std::vector<std::string>{shared::GetLangString("confirmDeleteLastSteps")});
    EXPECT_EQ(steps(), (std::vector<std::string>{start, "2*x+12=7"}));
    EXPECT_EQ(frame->solution()->StepAt(1)->control()->GetLexemText(), start);
    // Yes cuts and adds the new step.
    kernelLog();
    messages.answers = {MessageAnswer::Yes};
    doubleClick("+", 1);
    EXPECT_EQ(texts(), std::vector<std::string>{shared::GetLangString("confirmDeleteLastSteps")});
    EXPECT_EQ(kernelLog(), std::vector<std::string>{"10 3+!4 -> 7"});
    EXPECT_EQ(steps(), (std::vector<std::string>{start, "2*x+7+5=7"}));
    EXPECT_EQ(frame->solution()->StepAt(1)->control()->GetLexemText(), start);
}

// A frame whose kernel calls throw while `throwing` is set, as a fault deep
// in the kernel's binding would.
class ThrowingKernelFrame : public CStepwellMainFrame {
public:
    bool CallKernel(int code, const std::string& request, std::string& reply) override
    {
        if (throwing)
            throw std::runtime_error("kernel fault");
        return CStepwellMainFrame::CallKernel(code, request, reply);
    }
    bool throwing = false;
};

class ThrowingKernelWorkflow : public Workflow {
protected:
    std::unique_ptr<CStepwellMainFrame> makeFrame() override { return std::make_unique<ThrowingKernelFrame>(); }
    void setThrowing(bool on) { static_cast<ThrowingKernelFrame&>(*frame).throwing = on; }
};

// A kernel call that throws under a double click or a drop: the program's
// message, no step, the guide unlocked, and the control free for the next
// gesture, which then reaches the kernel.
TEST_F(ThrowingKernelWorkflow, ThrowingKernelCallShowsTheMessageAndFreesTheControl)
{
    const std::string fault = "Виникла серйозна помилка в розрахунках. Будь-ласка перезапустіть програму.";
    frame->SetTaskCondition(task(kLinear));
    struct Row {
        const char* formula;
        Gesture gesture;
        std::string guide;  // the guide's lock calls of the throwing gesture
        std::string log;
        std::string result;
    };
    const Row rows[] = {
        {"2*3+x=1", {"*", 0}, "P 17 UI1 1\nP 17 UI1 0\n", "12 2*!3 -> 6", "6+x=1"},
        {"2*x+3+4=7", {"3", 0, "4", 0}, "P 17 UI1 1\nP 17 UI1 0\n", "10 3+!4 -> 7", "2*x+7=7"},
        {"@system$x+y=5$x-y=1#", {"=", 0, "=", 1}, "P 17 UI1 0\n", "815 (x+!y=!5),(x+!(-1)*!y=!1) -> 2*x=6",
         "@system$x+y=5$2*x=6#"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.formula);
        frame->StartSolution(row.formula, shared::GetLangString("msgSolveStart"), 2);
        kernelLog();
        texts();
        setThrowing(true);
        guideLog(*frame->guide());
        perform(row.gesture);
        EXPECT_EQ(texts(), std::vector<std::string>{fault});
        // (the guide's other calls, "M 11" of a left click, left aside)
        std::istringstream guideCalls(guideLog(*frame->guide()));
        std::string locks;
        for (std::string call; std::getline(guideCalls, call);)
            if (call.rfind("P 17 ", 0) == 0)
                locks += call + "\n";
        EXPECT_EQ(locks, row.guide);
        EXPECT_EQ(steps(), std::vector<std::string>{row.formula});
        EXPECT_EQ(kernelLog(), std::vector<std::string>{});

        setThrowing(false);
        perform(row.gesture);
        EXPECT_EQ(kernelLog(), std::vector<std::string>{row.log});
        EXPECT_EQ(steps(), (std::vector<std::string>{row.formula, row.result}));
        EXPECT_EQ(checkState(), 2);
    }
}

// A whole-formula result leaves the earlier step its own formula; drops of
// the other kinds reach the kernel through the listener; the additional
// dialog completes a request with the pupil's expression.
TEST_F(Workflow, WholeFormulaDropsAndTheAdditionalDialog)
{
    using platform::com::VARIANT_FALSE;
    using platform::com::VARIANT_TRUE;
    begin(mathml("<mn>2</mn><mo>*</mo><mi>x</mi><mo>=</mo><mo>-</mo><mn>3</mn><mo>+</mo><mn>7</mn>"));
    const std::string start = "2*x=-3+7";
    rightClick("=", 0);
    frame->OnApplyingTransformationEx(106, 1, "Ліворуч", VARIANT_FALSE, VARIANT_TRUE, VARIANT_FALSE, 0, "");
    const std::vector<std::string> log = kernelLog();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].substr(0, log[0].find(" -> ")), "106 (2*!x=!(-3)+!7),(2*!x=!(-3)+!7)");
    ASSERT_EQ(frame->solution()->Count(), 2);
    EXPECT_EQ(frame->solution()->StepAt(1)->control()->GetLexemText(), start);
    EXPECT_NE(steps()[1], start);

    // Drops of kinds 2 and 5 as the control reports them.
    frame->StartSolution("7-3=x", "s", 2);
    kernelLog();
    frame->solveWnd()->OnOperationDragDrop(2, "7", "3");
    frame->solveWnd()->OnOperationDragDrop(5, "6", "3");
    frame->solveWnd()->OnOperationDragDrop(7, "6", "3");
    frame->solveWnd()->OnOperationDragDrop(1, "", "3");
    EXPECT_EQ(kernelLog(), (std::vector<std::string>{"11 7-!3 -> 4", "13 6/!3 -> 2"}));

    // The dialog: the picked part with its relation, the pupil's expression, Apply.
    frame->StartSolution("2*x=4", "s", 2);
    rightClick("=", 0);
    kernelLog();
    texts();
    std::vector<std::string> seen;
    QTimer::singleShot(0, [&] {
        auto* dialog = dynamic_cast<CAdditionalDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        seen.push_back(std::to_string(dialog->width()) + "x" + std::to_string(dialog->height()));
        seen.push_back(std::to_string(dialog->minimumWidth()) + "x" + std::to_string(dialog->minimumHeight()));
        seen.push_back(dialog->viewer().GetLexemText());
        seen.push_back(dialog->label()->text().toStdString());
        // The rectangles of a resize.
        dialog->resize(600, 400);
        const int l = dialog->label()->height();
        const int viewerWidth = dialog->viewer().width();
        EXPECT_EQ(dialog->label()->geometry(), QRect(0, 10, 600, l));
        EXPECT_EQ(dialog->viewer().geometry(), QRect(10, l + 20, viewerWidth, 400 - l - 65));
        EXPECT_EQ(dialog->editor().geometry(), QRect(viewerWidth + 10, l + 20, 600 - viewerWidth - 20, 400 - l - 65));
        EXPECT_EQ(dialog->applyButton()->geometry(), QRect(510, 365, 80, 25));
        EXPECT_EQ(dialog->cancelButton()->geometry(), QRect(10, 365, 80, 25));
        EXPECT_EQ(dialog->mathPanelButton()->geometry(), QRect(230, 365, 140, 25));
        // An invalid expression first (typed at once: the keys go where the
        // focus is), then one the kernel refuses, then 3.
        seen.push_back(dialog->focusWidget() == dialog->editor().GetControlWindow() ? "typed into" : "not focused");
        QTest::keyClicks(dialog->focusWidget(), "+");
        dialog->applyButton()->click();
        seen.push_back(dialog->isVisible() ? "open" : "closed");
        QTest::keyClick(dialog->editor().GetControlWindow(), Qt::Key_Backspace);
        QTest::keyClicks(dialog->editor().GetControlWindow(), "0");
        dialog->applyButton()->click();
        seen.push_back(dialog->isVisible() && dialog->refusedShown() ? "refused" : "not refused");
        seen.push_back(std::to_string(checkState()));
        dialog->grab().save(QStringLiteral(STEPWELL_PNG_DIR "/stepwell_workflow_additional_dialog.png"));
        QTest::keyClick(dialog->editor().GetControlWindow(), Qt::Key_Backspace);
        QTest::keyClicks(dialog->editor().GetControlWindow(), "3");
        dialog->applyButton()->click();
    });
    frame->OnApplyingTransformationEx(512, 1, "Множимо", VARIANT_TRUE, VARIANT_FALSE, VARIANT_FALSE, 0, "");
    EXPECT_EQ(seen, (std::vector<std::string>{"750x320", "550x320", "2*x=4 *", shared::GetLangString("txtAddDlg"),
                                              "typed into", "open", "refused", "0"}));
    EXPECT_EQ(texts(), std::vector<std::string>{shared::GetLangString("erFormulaInvalid")});
    EXPECT_EQ(kernelLog(), (std::vector<std::string>{"512 (2*!x=!4),(0) -> \"NORES\"", "512 (2*!x=!4),(3) -> 6*x=12"}));
    EXPECT_EQ(steps(), (std::vector<std::string>{"2*x=4", "6*x=12"}));
    EXPECT_EQ(checkState(), 2);

    // The math-panel button shows the editor's palette, whose tools go into
    // the editor, and hides it again; then Cancel: nothing applied, the light yellow.
    rightClick("=", 0);
    std::vector<std::string> palette;
    QTimer::singleShot(0, [&] {
        auto* dialog = dynamic_cast<CAdditionalDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        auto shown = [dialog] {
            auto* window = dialog->findChild<QWidget*>(QStringLiteral("templatesPalette"));
            return window && window->isVisible() ? window : nullptr;
        };
        palette.push_back(shown() ? "shown" : "none");
        QTest::mouseClick(dialog->mathPanelButton(), Qt::LeftButton);
        QWidget* window = shown();
        palette.push_back(window ? "shown" : "none");
        if (auto* tool = window ? window->findChild<QAbstractButton*>() : nullptr)
            QTest::mouseClick(tool, Qt::LeftButton);
        palette.push_back(dialog->editor().GetLexemText().empty() ? "editor empty" : "tool in the editor");
        QTest::mouseClick(dialog->mathPanelButton(), Qt::LeftButton);
        palette.push_back(shown() ? "shown" : "none");
        dialog->cancelButton()->click();
    });
    frame->OnApplyingTransformationEx(512, 1, "Множимо", VARIANT_TRUE, VARIANT_FALSE, VARIANT_FALSE, 0, "");
    EXPECT_EQ(palette, (std::vector<std::string>{"none", "shown", "tool in the editor", "none"}));
    EXPECT_EQ(kernelLog(), std::vector<std::string>{});
    EXPECT_EQ(steps(), (std::vector<std::string>{"2*x=4", "6*x=12"}));
    EXPECT_EQ(checkState(), 1);
}

// A term dragged across "=" (onto the other side's lone "0" too) is moved
// there by the control and described as that move; a reordering within a
// side is not. A mode change once steps exist keeps the mode and says why.
TEST_F(Workflow, TermMovesAreDescribedAndModeChangesExplained)
{
    struct Row {
        const char* formula;
        const char* dragged;
        const char* target;
        std::vector<std::string> steps;
        const char* description;
    };
    const Row rows[] = {
        {"x-3=0", "3", "0", {"x-3=0", "x=3"}, "msgSolveMoveTerm"},
        {"2*x+3=7", "3", "=", {"2*x+3=7", "2*x=-3+7"}, "msgSolveMoveTerm"},
        {"2*x+3=7", "3", "7", {"2*x+3=7", "2*x=-3+7"}, "msgSolveMoveTerm"},
        {"x+3+2=7", "2", "+", {"x+3+2=7", "x+2+3=7"}, "msgSolveExprSimplify"},
    };
    frame->SetTaskCondition(task(kLinear));
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.formula) + " " + row.dragged + " onto " + row.target);
        frame->StartSolution(row.formula, shared::GetLangString("msgSolveStart"), 2);
        kernelLog();
        texts();
        drag(row.dragged, 0, row.target, 0);
        EXPECT_EQ(steps(), row.steps);
        EXPECT_EQ(active()->GetDescription(), shared::GetLangString(row.description));
        EXPECT_EQ(checkState(), 2);
        EXPECT_EQ(kernelLog(), std::vector<std::string>{});
        EXPECT_EQ(texts(), std::vector<std::string>{});
    }

    ASSERT_EQ(frame->solvingMode(), 3);
    frame->action(kCmdSmodeAuto)->trigger();
    EXPECT_EQ(texts(), std::vector<std::string>{shared::GetLangString("msgModeAfterStart")});
    EXPECT_EQ(frame->solvingMode(), 3);
    EXPECT_TRUE(frame->action(kCmdSmodeMixed)->isChecked());
    EXPECT_FALSE(frame->action(kCmdSmodeAuto)->isChecked());
    // The mode there is: nothing to say.
    frame->action(kCmdSmodeMixed)->trigger();
    EXPECT_EQ(texts(), std::vector<std::string>{});
    EXPECT_TRUE(frame->action(kCmdSmodeMixed)->isChecked());
}

// With no kernel every request that needs it says so, once for one action:
// a double click, a drop, a guide item, an answer check and the own step's
// check; nothing else is said and no step is made.
TEST_F(Workflow, WithoutAKernelEachActionSaysSoOnce)
{
    using platform::com::VARIANT_FALSE;
    // The staged tree without the kernel's folder.
    testsupport::TempDir root;
    fs::create_directories(root.path() + "kernel");
    for (const char* part : {"kernel/bin", "kernel/data", "kernel/temp", "modules"})
        fs::create_directory_symlink(kStage + part, root.path() + part);
    frame.reset();
    ASSERT_EQ(registry::writeString(registry::Hive::Machine, shared::kSuiteRegistryKey, "InstallPath", root.path()), 0);
    frame = makeFrame();
    ASSERT_EQ(frame->OnCreate(), 0);
    frame->show();
    const std::string missing = shared::GetLangString("erKernelStart");
    EXPECT_EQ(texts(), std::vector<std::string>{missing});  // at start

    frame->SetTaskCondition(moduleTask("linear.xml", "1"));
    frame->OnBeginSolution();
    ASSERT_EQ(steps(), std::vector<std::string>{"2*x+3=7"});
    // Gestures the kernel answers when it runs.
    const std::string start = "2*x+3+4=7";
    frame->StartSolution(start, shared::GetLangString("msgSolveStart"), 2);
    texts();
    const std::vector<std::pair<const char*, std::function<void()>>> actions = {
        {"double click", [&] { doubleClick("+", 1); }},
        {"drop onto a term", [&] { drag("3", 0, "4", 0); }},
        {"guide item",
         [&] {
             rightClick("+", 0);
             frame->OnApplyingTransformationEx(102, 1, "Звести", VARIANT_FALSE, VARIANT_FALSE, VARIANT_FALSE, 0, "");
         }},
        {"answer check",
         [&] {
             frame->OnApplyingTransformationEx(1372, 3, "Відповідь", VARIANT_FALSE, VARIANT_FALSE, VARIANT_FALSE, 0,
                                               "");
         }},
        {"own step", [&] { checkOwnStep("x=2"); }},
    };
    for (const auto& [name, act] : actions) {
        SCOPED_TRACE(name);
        act();
        QApplication::processEvents();
        EXPECT_EQ(texts(), std::vector<std::string>{missing});
        EXPECT_EQ(frame->solution()->StepAt(1)->control()->GetLexemText(), start);
        EXPECT_NE(frame->solution()->GetLastStep()->state, 2);
    }
}

}  // namespace
}  // namespace stepwell::test
