// The begin dialog of the module's text task: its start formula by
// auto-complete or the pupil's, its texts, its refusal and its hint.
#include "stepwell/tests/workflow_fixture.h"

namespace stepwell::test {
namespace {

// Runs the script on the begin dialog that opens next.
void answerBeginDialog(std::function<void(CTaskBeginFormulaDlg&)> script)
{
    QTimer::singleShot(0, [script] {
        auto* dialog = dynamic_cast<CTaskBeginFormulaDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        script(*dialog);
    });
}

// A text task of the module (type "textequation", checked "fromType" as
// "hidans"): the begin dialog gives its start formula, the program's by
// auto-complete, the pupil's when the kernel accepts it.
TEST_F(Workflow, TextTaskBeginsThroughTheBeginDialog)
{
    const std::string textTask = moduleTask("textproblems.xml", "1");
    ASSERT_FALSE(textTask.empty());
    frame->SetTaskCondition(textTask);
    const std::string hidden = frame->conditionWnd()->viewer().GetTaskJobFormulaByType("HIDDENFORMULA");
    ASSERT_FALSE(hidden.empty());

    // The job has an animation: 1015 20 to the right of the math-panel
    // button, the two in the middle of the row. Pressed twice it makes one
    // window, kept by the dialog; pressed while that is minimised it restores it.
    std::vector<std::string> anim;
    QPointer<solvehost::CTaskAnimFrame> animWindow;
    answerBeginDialog([&](CTaskBeginFormulaDlg& dialog) {
        QWidget* show = dialog.control(CTaskBeginFormulaDlg::kShowAnim);
        EXPECT_TRUE(show->isVisible());
        const QRect math = dialog.control(CTaskBeginFormulaDlg::kMathPanel)->geometry();
        EXPECT_EQ(show->geometry().top(), math.top());
        EXPECT_EQ(show->geometry().left(), math.right() + 1 + 20);
        EXPECT_LE(std::abs(math.left() + show->geometry().right() + 1 - dialog.width()), 1);
        auto animWindows = [] {
            int count = 0;
            for (QWidget* window : QApplication::topLevelWidgets())
                count += dynamic_cast<solvehost::CTaskAnimFrame*>(window) != nullptr;
            return count;
        };
        anim.push_back(std::to_string(animWindows()));
        clickId(dialog, CTaskBeginFormulaDlg::kShowAnim);
        animWindow = dialog.animFrame();
        clickId(dialog, CTaskBeginFormulaDlg::kShowAnim);
        anim.push_back(std::to_string(animWindows()));
        if (!animWindow || dialog.animFrame() != animWindow)
            return;
        anim.push_back(animWindow->windowTitle().toStdString());
        anim.push_back(std::to_string(animWindow->width()) + "x" + std::to_string(animWindow->height()));
        const QRect work = QApplication::primaryScreen()->availableGeometry();
        // (centred as a whole, with the window's frame; a pixel of rounding)
        anim.push_back((animWindow->frameGeometry().center() - work.center()).manhattanLength() <= 2 ? "centred"
                                                                                                   : "not centred");
        anim.push_back(animWindow->GetStyleSheet() + " " + animWindow->GetAnimFile());
        anim.push_back(animWindow->isVisible() ? "visible" : "hidden");
        animWindow->showMinimized();
        QApplication::processEvents();
        clickId(dialog, CTaskBeginFormulaDlg::kShowAnim);
        anim.push_back(animWindow->isMinimized() ? "minimised" : "restored");
        clickId(dialog, CTaskBeginFormulaDlg::kAutoComplete);
    });
    frame->OnBeginSolution();
    EXPECT_EQ(anim, (std::vector<std::string>{"0", "1", shared::GetLangString("taskBFShowAnim"), "850x650", "centred",
                                              "taskanim.xslt textequation", "visible", "restored"}));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(animWindow.isNull());  // it went with its dialog
    ASSERT_EQ(frame->solution()->Count(), 1);
    CSolutionStep* first = frame->solution()->StepAt(1);
    EXPECT_EQ(first->executor, 2);
    EXPECT_EQ(first->GetDescription(),
              shared::GetLangString("beginTaskEquation") + shared::GetLangString("beginTaskProg"));
    EXPECT_EQ(kernelLog().size(), 0u);

    // A wrong equation, typed at once (the keys go where the focus is): check
    // state 0 and the dialog stays; its Cancel keeps the old solution.
    bool stayed = false;
    bool focused = false;
    answerBeginDialog([this, &stayed, &focused](CTaskBeginFormulaDlg& dialog) {
        focused = dialog.focusWidget() == dialog.formulaControl()->GetControlWindow();
        QTest::keyClicks(dialog.focusWidget(), "x=12345");
        clickId(dialog, CTaskBeginFormulaDlg::kApply);
        stayed = dialog.isVisible() && frame->solveWnd()->GetCheckState() == 0;
        dialog.reject();  // the window's close box
    });
    frame->OnBeginSolution();
    EXPECT_TRUE(focused);
    EXPECT_TRUE(stayed);
    ASSERT_EQ(frame->solution()->Count(), 1);
    EXPECT_EQ(frame->solution()->StepAt(1), first);
    const std::vector<std::string> wrong = kernelLog();
    ASSERT_EQ(wrong.size(), 1u);
    EXPECT_EQ(wrong[0].rfind("2101 (", 0), 0u) << wrong[0];

    // The hidden equation itself: the kernel accepts it; the pupil's formula begins.
    answerBeginDialog([hidden](CTaskBeginFormulaDlg& dialog) {
        dialog.formulaControl()->SetMathMLText(hidden);
        clickId(dialog, CTaskBeginFormulaDlg::kApply);
    });
    frame->OnBeginSolution();
    ASSERT_EQ(frame->solution()->Count(), 1);
    EXPECT_EQ(frame->solution()->StepAt(1)->executor, 1);
    EXPECT_EQ(frame->solution()->StepAt(1)->GetDescription(),
              shared::GetLangString("beginTaskEquation") + shared::GetLangString("beginTaskUser"));
}

// The begin dialog of the module's text task: every button shows its whole
// Ukrainian text; a refused equation lights red and says so in the dialog
// itself; the hint window is the dialog's own, above it and closable while
// the dialog waits; the right equation then begins.
TEST_F(Workflow, BeginDialogShowsItsTextsItsRefusalAndItsHint)
{
    frame->SetTaskCondition(moduleTask("textproblems.xml", "1"));
    const std::string hidden = frame->conditionWnd()->viewer().GetTaskJobFormulaByType("HIDDENFORMULA");
    ASSERT_FALSE(hidden.empty());
    std::vector<std::string> seen;
    answerBeginDialog([&](CTaskBeginFormulaDlg& dialog) {
        const std::pair<int, const char*> buttons[] = {{CTaskBeginFormulaDlg::kAutoComplete, "taskBFAutoComplete"},
                                                       {CTaskBeginFormulaDlg::kMathPanel, "txtMathPanel"},
                                                       {CTaskBeginFormulaDlg::kShowAnim, "taskBFShowAnim"},
                                                       {CTaskBeginFormulaDlg::kApply, "txtBtnApply"}};
        for (const auto& [id, key] : buttons) {
            auto* button = qobject_cast<QPushButton*>(dialog.control(id));
            if (!button)
                continue;
            const QRect inside = button->contentsRect().adjusted(4, 0, -4, 0);
            const bool whole = button->text().toStdString() == shared::GetLangString(key) &&
                               button->fontMetrics().horizontalAdvance(button->text()) <= inside.width() &&
                               dialog.rect().contains(button->geometry());
            seen.push_back(std::to_string(id) + (whole ? " whole" : " cut"));
        }
        auto* light = dialog.findChild<QLabel*>(QStringLiteral("refusedLight"));
        auto* words = dialog.findChild<QLabel*>(QStringLiteral("refusedText"));
        seen.push_back(light && !light->isVisible() ? "no light" : "light at start");

        dialog.formulaControl()->SetMathMLText(mathml("<mi>x</mi><mo>=</mo><mn>12345</mn>"));
        clickId(dialog, CTaskBeginFormulaDlg::kApply);
        seen.push_back(light && light->isVisible() ? "red" : "no red");
        seen.push_back(words && words->isVisible() ? words->text().toStdString() : "no words");
        seen.push_back(std::to_string(frame->solveWnd()->GetCheckState()));
        dialog.grab().save(QStringLiteral(STEPWELL_PNG_DIR "/stepwell_begin_dialog_refused.png"));

        clickId(dialog, CTaskBeginFormulaDlg::kShowAnim);
        QApplication::processEvents();
        QPointer<solvehost::CTaskAnimFrame> hint = dialog.animFrame();
        if (!hint || !hint->windowHandle() || !dialog.windowHandle())
            return;
        seen.push_back(hint->windowHandle()->transientParent() == dialog.windowHandle() ? "above the dialog"
                                                                                          : "not above");
        // The condition under which a modal dialog lets another window's input through.
        seen.push_back(dialog.windowHandle()->isAncestorOf(hint->windowHandle(), QWindow::IncludeTransients)
                           ? "not blocked"
                           : "blocked");
        hint->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        seen.push_back(hint.isNull() && dialog.isVisible() ? "closed, dialog open" : "not closed");

        dialog.formulaControl()->SetMathMLText(hidden);
        clickId(dialog, CTaskBeginFormulaDlg::kApply);
    });
    frame->OnBeginSolution();
    const std::string kAuto = std::to_string(CTaskBeginFormulaDlg::kAutoComplete);
    const std::string kMath = std::to_string(CTaskBeginFormulaDlg::kMathPanel);
    const std::string kShow = std::to_string(CTaskBeginFormulaDlg::kShowAnim);
    const std::string kApply = std::to_string(CTaskBeginFormulaDlg::kApply);
    EXPECT_EQ(seen, (std::vector<std::string>{kAuto + " whole", kMath + " whole", kShow + " whole", kApply + " whole",
                                              "no light", "red", shared::GetLangString("beginTaskRefused"), "0",
                                              "above the dialog", "not blocked", "closed, dialog open"}));
    ASSERT_EQ(frame->solution()->Count(), 1);
    EXPECT_EQ(frame->solution()->StepAt(1)->executor, 1);
    EXPECT_EQ(frame->solution()->StepAt(1)->GetDescription(),
              shared::GetLangString("beginTaskEquation") + shared::GetLangString("beginTaskUser"));
}

}  // namespace
}  // namespace stepwell::test
