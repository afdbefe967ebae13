// Tasks arriving over the program link (in order, held back while a box is
// open, asked about when a task is open), saved solutions reloaded with
// their checks, and a step's edited description through saving and reloading.
// Screenshots: stepwell_frame.png, stepwell_frame_returned_work.png.
#include "stepwell/tests/main_frame_fixture.h"

namespace stepwell::test {
namespace {

// Types a text key by key, letters outside ASCII too (which QTest's
// keyClicks cannot name).
void typeText(QWidget* widget, const QString& text)
{
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

TEST_F(Frame, TasksArriveInOrderAndWaitForBoxes)
{
    // Codes that do not open a task.
    for (std::uint32_t code : {0u, 4u, 6u})
        EXPECT_TRUE(send(code, task("linear")));
    QApplication::processEvents();
    EXPECT_EQ(frame->solution(), nullptr);

    guideLog(*frame->guide());
    ASSERT_TRUE(send(1, "\r\n" + task("linear", "1") + "\r\n"));
    ASSERT_TRUE(waitFor([&] { return frame->solution() != nullptr; }));
    EXPECT_EQ(frame->solution()->GetTaskText(), task("linear", "1"));
    EXPECT_TRUE(messages.messages.empty()) << texts(messages).front();
    const std::string guide = guideLog(*frame->guide());
    EXPECT_NE(guide.find("M 8 String \"" + frame->config().FindTaskType("linear")->guideContent + "\""), std::string::npos);
    EXPECT_TRUE(frame->action(kCmdFileSave)->isEnabled());
    EXPECT_TRUE(frame->action(kCmdSolveBegin)->isEnabled());
    EXPECT_FALSE(frame->action(kCmdSolveStepCheck)->isEnabled());
    // Panes: the condition's optimal height, the answer 70, the steps the rest.
    QApplication::processEvents();
    // (the splitter keeps fractions of its height: a pixel of rounding)
    EXPECT_NEAR(frame->splitter()->GetPaneRect(0).height(),
                static_cast<int>(frame->conditionWnd()->GetOptimalHeight()), 1);
    EXPECT_NEAR(frame->splitter()->GetPaneRect(2).height(), 70, 1);
    EXPECT_EQ(frame->conditionWnd()->viewer().geometry(), frame->conditionWnd()->rect());
    EXPECT_EQ(frame->conditionWnd()->viewer().GetDlgCtrlID(), CStepwellMainFrame::kConditionViewerId);

    // A task open: No keeps it; Yes takes the next, and a registered dialog is cancelled.
    messages.answers = {MessageAnswer::No};
    ASSERT_TRUE(send(3, task("linear", "2")));
    ASSERT_TRUE(waitFor([&] { return !messages.messages.empty(); }));
    EXPECT_EQ(texts(messages), (std::vector<std::string>{shared::GetLangString("msgCloseTask")}));
    EXPECT_EQ(messages.messages[0].buttons, platform::MessageButtons::YesNo);
    EXPECT_EQ(messages.messages[0].icon, platform::MessageIcon::Question);
    EXPECT_EQ(frame->solution()->GetTaskText(), task("linear", "1"));
    messages.messages.clear();

    QDialog dialog(frame.get());
    frame->RegisterTaskDialog(&dialog);
    dialog.show();
    ASSERT_TRUE(sendFromAnotherProcess(1, task("linear", "3")));
    ASSERT_TRUE(sendFromAnotherProcess(3, task("quadratic", "4")));
    ASSERT_TRUE(waitFor([&] { return frame->solution()->GetTaskText() == task("quadratic", "4"); }));
    EXPECT_EQ(messages.messages.size(), 2u);
    EXPECT_EQ(dialog.result(), 2);
    EXPECT_FALSE(dialog.isVisible());

    // An unknown type still opens, with its message, and the guide keeps its content.
    messages.messages.clear();
    guideLog(*frame->guide());
    ASSERT_TRUE(send(1, task("nosuchtype", "5")));
    ASSERT_TRUE(waitFor([&] { return frame->solution()->GetTaskText() == task("nosuchtype", "5"); }));
    EXPECT_EQ(texts(messages),
              (std::vector<std::string>{shared::GetLangString("msgCloseTask"), shared::GetLangString("erUnkTaskType")}));
    EXPECT_EQ(guideLog(*frame->guide()).find("M 8 "), std::string::npos);

    // A condition that does not read: its message before any question; the
    // open task stays.
    messages.messages.clear();
    const std::string broken =
        "<TASK id=\"7\" type=\"linear\" title=\"x\"><CONDITION><TEXT><FORMULALINK id=\"9\"/></TEXT></CONDITION></TASK>";
    testing::internal::CaptureStderr();
    ASSERT_TRUE(send(1, broken));
    ASSERT_TRUE(waitFor([&] { return !messages.messages.empty(); }));
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_EQ(texts(messages), (std::vector<std::string>{"Не вдалося відкрити умову задачі."}));
    EXPECT_EQ(messages.messages.back().caption, shared::GetLangString("messageTitle"));
    EXPECT_NE(errors.find("Error!\nCann't set task condition"), std::string::npos) << errors;
    EXPECT_EQ(frame->solution()->GetTaskText(), task("nosuchtype", "5"));

    // Under an open box a task waits until the box is answered.
    platform::setMessageRecorder(nullptr);
    bool waited = false;
    QTimer::singleShot(0, [&] {
        EXPECT_TRUE(send(1, task("linear", "6")));
        QApplication::processEvents();
        QThread::msleep(150);
        QApplication::processEvents();
        waited = frame->pendingTasks() == 1 && frame->solution()->GetTaskText() == task("nosuchtype", "5");
        platform::setMessageRecorder(&messages);  // the question that follows is answered by script
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
            box->button(QMessageBox::Ok)->click();
    });
    frame->DoMessageBox("box");
    EXPECT_TRUE(waited);
    ASSERT_TRUE(waitFor([&] { return frame->solution()->GetTaskText() == task("linear", "6"); }));
}

TEST_F(Frame, SavedSolutionsReloadAndTheDocumentReadsBack)
{
    const std::string mathX = "<math xmlns=\"http://www.w3.org/1998/Math/MathML\"><mi>x</mi><mo>=</mo><mn>2</mn></math>";
    const std::string withSolution =
        task("linear").substr(0, task("linear").size() - 7) +
        "<SOLUTION><STEP type=\"single\" id=\"1\" result=\"-1\" executor=\"2\"><DESCRIPTION>Початок &amp; кінець"
        "<BR/>другий рядок</DESCRIPTION><EXPR>" +
        kEquation +
        "</EXPR></STEP><STEP type=\"double\" id=\"2\" result=\"2\" executor=\"1\"><DESCRIPTION>Крок</DESCRIPTION>"
        "<USERTR>" +
        kEquation + "</USERTR><RECEIVE>Отримано</RECEIVE><EXPR>" + mathX +
        "</EXPR></STEP><STEP type=\"answer\" id=\"3\" result=\"1\" executor=\"1\"><DESCRIPTION>Відповідь "
        "&lt; 3</DESCRIPTION><EXPR>" +
        mathX + "</EXPR></STEP></SOLUTION></TASK>";
    ASSERT_TRUE(send(1, withSolution));
    ASSERT_TRUE(waitFor([&] { return frame->solution() && frame->solution()->Count() == 3; }));
    CTaskSolution* solution = frame->solution();
    EXPECT_EQ(solution->CountWithoutAnswer(), 2);
    EXPECT_EQ(solution->GetActiveStep(), solution->StepAt(2));
    EXPECT_EQ(solution->StepAt(1)->GetDescription(), "Початок & кінець\nдругий рядок");
    EXPECT_EQ(solution->StepAt(1)->executor, 2);
    EXPECT_EQ(frame->solveWnd()->GetCheckState(), 1);  // the last step's state
    EXPECT_EQ(solution->StepAt(3)->control()->parentWidget(), frame->answerWnd());
    EXPECT_GT(frame->answerWnd()->strip().content(), 0);

    std::string first;
    ASSERT_TRUE(solution->GetTaskDocument(first));
    EXPECT_EQ(first.rfind(std::string(kTaskDocumentHeader), 0), 0u);
    EXPECT_NE(first.find("<DESCRIPTION>Початок &amp; кінець<BR/>другий рядок</DESCRIPTION>"), std::string::npos);
    EXPECT_NE(first.find("<RECEIVE>Отримано</RECEIVE>"), std::string::npos);
    EXPECT_NE(first.find("<DESCRIPTION>Відповідь &lt; 3</DESCRIPTION>"), std::string::npos);
    waitFor([] { return false; }, 300);  // let the panes settle
    frame->grab().save(STEPWELL_PNG_DIR "/stepwell_frame.png");

    messages.answers = {MessageAnswer::Yes};
    // The old solution's formula goes with it (the new one may take its address).
    const QPointer<QWidget> gone = solution->StepAt(1)->control();
    ASSERT_FALSE(gone.isNull());
    ASSERT_TRUE(send(1, first));
    ASSERT_TRUE(waitFor([&] { return gone.isNull() && frame->solution() && frame->solution()->Count() == 3; }));
    std::string second;
    ASSERT_TRUE(frame->solution()->GetTaskDocument(second));
    EXPECT_EQ(second, first);

    // A bad configuration: the program's text and the file (the reader's
    // reason on the error stream), no types, no items; the frame goes on.
    messages.messages.clear();
    testsupport::TempDir dir;
    const std::string config = dir.write("stepwellcfg.xml", "<CONFIG><TASKTYPES>");
    testing::internal::CaptureStderr();
    frame->LoadConfig(config);
    std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_EQ(texts(messages), std::vector<std::string>{"Не вдалося прочитати налаштування задач.\n" + config});
    EXPECT_NE(errors.find(config + ":"), std::string::npos) << errors;
    EXPECT_TRUE(frame->config().taskTypes.empty());
    EXPECT_TRUE(frame->newTaskMenu()->actions().isEmpty());
    EXPECT_EQ(frame->GetCurrentTaskType(), nullptr);

    // A saved solution that does not read: the program's text, the reason
    // on the error stream.
    messages.messages.clear();
    testing::internal::CaptureStderr();
    frame->LoadSolution("<SOLUTION><STEP></SOLUTION>");
    errors = testing::internal::GetCapturedStderr();
    EXPECT_EQ(texts(messages),
              std::vector<std::string>{"Не вдалося прочитати збережений розв'язок: задачу відкрито без кроків."});
    EXPECT_FALSE(errors.empty());
}

// Returned work opens with the checks it was saved with: the refused own
// step stays refused, the steps view's light is the last check (the
// answer's, or the refused step's when no answer was given), the answer
// panel's light its answer's; saved again, every check is as it came.
// Screenshot: stepwell_frame_returned_work.png.
TEST_F(Frame, ReturnedWorkOpensWithItsSavedChecks)
{
    const std::string mathX = "<math xmlns=\"http://www.w3.org/1998/Math/MathML\"><mi>x</mi><mo>=</mo><mn>3</mn></math>";
    auto step = [&](const char* type, int id, int result) {
        std::string text = "<STEP type=\"" + std::string(type) + "\" id=\"" + std::to_string(id) + "\" result=\"" +
                           std::to_string(result) + "\" executor=\"1\"><DESCRIPTION>Крок</DESCRIPTION>";
        if (std::string(type) == "double")
            text += "<USERTR>" + kEquation + "</USERTR><RECEIVE></RECEIVE>";
        return text + "<EXPR>" + (id == 1 ? kEquation : mathX) + "</EXPR></STEP>";
    };
    const std::string open = task("linear").substr(0, task("linear").size() - 7);
    const std::string steps = step("single", 1, -1) + step("single", 2, 2) + step("double", 3, 0);
    struct Row {
        const char* what;
        std::string solution;
        int light;
    };
    const Row rows[] = {
        {"an answer right but not final", steps + step("answer", 4, 1), 1},
        {"no answer", steps, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        messages.answers = {MessageAnswer::Yes};
        const std::string returned = open + "<SOLUTION>" + row.solution + "</SOLUTION></TASK>";
        ASSERT_TRUE(send(3, returned));
        ASSERT_TRUE(waitFor([&] {
            return frame->solution() && frame->solution()->GetTaskText() == open + "</TASK>" &&
                   frame->solution()->Count() == (row.light == 1 ? 4 : 3);
        }));
        CTaskSolution* solution = frame->solution();
        EXPECT_EQ(solution->StepAt(2)->state, 2);
        EXPECT_EQ(solution->StepAt(3)->state, 0);
        EXPECT_EQ(frame->solveWnd()->GetCheckState(), row.light);
        std::string saved;
        ASSERT_TRUE(solution->GetTaskDocument(saved));
        for (const char* check : {"id=\"1\" result=\"-1\"", "id=\"2\" result=\"2\"", "id=\"3\" result=\"0\""})
            EXPECT_NE(saved.find(check), std::string::npos) << check;
        if (row.light == 1) {
            EXPECT_EQ(solution->GetLastStep()->state, 1);
            EXPECT_NE(saved.find("id=\"4\" result=\"1\""), std::string::npos);
            waitFor([] { return false; }, 300);  // let the panes settle
            frame->grab().save(STEPWELL_PNG_DIR "/stepwell_frame_returned_work.png");
        }
    }
}

// A step's description edited through the steps view's popup (32816): a
// word, a line break and a formula typed in the description dialog; the
// task document carries it, and the document sent back gives the same
// description and, saved again, the same bytes.
TEST_F(Frame, EditedStepDescriptionSurvivesSavingAndReloading)
{
    const std::string withSteps =
        task("linear").substr(0, task("linear").size() - 7) +
        "<SOLUTION><STEP type=\"single\" id=\"1\" result=\"-1\" executor=\"2\"><DESCRIPTION>Початок</DESCRIPTION>"
        "<EXPR>" + kEquation + "</EXPR></STEP><STEP type=\"single\" id=\"2\" result=\"2\" executor=\"1\">"
        "<DESCRIPTION>Крок</DESCRIPTION><EXPR>" + kEquation + "</EXPR></STEP></SOLUTION></TASK>";
    ASSERT_TRUE(send(1, withSteps));
    ASSERT_TRUE(waitFor([&] { return frame->solution() && frame->solution()->Count() == 2; }));
    frame->solveWnd()->SetStepMode(false);
    CSolutionStep* first = frame->solution()->StepAt(1);

    // The right button on the first step: it becomes active and the popup shows.
    QTest::mouseClick(frame->solveWnd(), Qt::RightButton, {},
                      QPoint(frame->solveWnd()->width() / 2, first->rect.top() + 2));
    ASSERT_EQ(frame->solution()->GetActiveStep(), first);
    QMenu* menu = frame->solveWnd()->stepMenu();
    ASSERT_TRUE(menu->isVisible());
    QAction* edit = menu->actions().first();
    ASSERT_EQ(edit->data().toInt(), kCmdStepDescrEdit);
    menu->hide();

    std::string typed;
    QTimer::singleShot(0, [&typed] {
        auto* dialog = dynamic_cast<CEditDescriptionDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        CConditionEditorCtrl* editor = dialog->editor();
        QTest::keyClick(editor, Qt::Key_End);
        while (editor->layout().Items().head)
            QTest::keyClick(editor, Qt::Key_Backspace);
        typeText(editor, QStringLiteral("Перенесемо 1"));
        QTest::keyClick(editor, Qt::Key_Return);
        typeText(editor, QStringLiteral("маємо"));
        QTest::keyClick(editor, Qt::Key_M, Qt::AltModifier);
        const auto* formula = editor->caret();
        ASSERT_TRUE(formula && formula->kind == solvehost::LayoutItemKind::Formula);
        QTest::keyClicks(
            static_cast<const solvehost::CLayoutFormulaItem*>(formula->item)->GetControl()->GetControlWindow(), "x=2");
        QTest::mouseClick(dialog->button(1007), Qt::LeftButton);
        typed = dialog->text();
    });
    edit->trigger();
    EXPECT_EQ(typed.rfind("Перенесемо 1\nмаємо<math", 0), 0u) << typed;
    EXPECT_NE(typed.find("<mi>x</mi><mo>=</mo><mn>2</mn>"), std::string::npos) << typed;
    EXPECT_EQ(first->GetDescription(), typed);

    std::string saved;
    ASSERT_TRUE(frame->solution()->GetTaskDocument(saved));
    EXPECT_NE(saved.find("<DESCRIPTION>Перенесемо 1<BR/>маємо<math"), std::string::npos) << saved;
    // Sent back: the words, the line break and the formula. (A receiver
    // drops the formatting line breaks the formula control writes inside its
    // MathML, and the formula's attributes come back in the XML writer's order.)
    messages.answers = {MessageAnswer::Yes, MessageAnswer::Yes};
    auto reload = [&](const std::string& document) {
        // The old solution's first formula goes with it (its address may
        // come back for the new solution, so that is not compared).
        const QPointer<QWidget> before = frame->solution()->StepAt(1)->control();
        EXPECT_FALSE(before.isNull());
        EXPECT_TRUE(send(3, document));
        EXPECT_TRUE(waitFor([&] { return before.isNull() && frame->solution() && frame->solution()->Count() == 2; }));
        std::string out;
        EXPECT_TRUE(frame->solution()->GetTaskDocument(out));
        return out;
    };
    const std::string again = reload(saved);
    EXPECT_EQ(frame->solution()->StepAt(1)->GetDescription(),
              "Перенесемо 1\nмаємо<math xmlns=\"http://www.w3.org/1998/Math/MathML\" display=\"block\"><mrow><mi>x</mi>"
              "<mo>=</mo><mn>2</mn></mrow></math>");
    EXPECT_EQ(frame->solution()->StepAt(2)->GetDescription(), "Крок");
    // The same document to a receiver, and from then on the same bytes.
    auto received = [](std::string text) {
        std::erase_if(text, [](char c) { return c == '\n' || c == '\r' || c == '\t'; });
        return text;
    };
    EXPECT_EQ(received(again), received(saved));
    EXPECT_EQ(reload(again), again);
}

}  // namespace
}  // namespace stepwell::test
