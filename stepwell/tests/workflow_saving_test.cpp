// Saving hands the document to the program that gave the task out, printing
// shows it; work not sent is kept and asked about when leaving or when
// another task comes; a text that does not read leaves the open task as it
// was.
#include "stepwell/tests/workflow_fixture.h"

namespace stepwell::test {
namespace {

std::string langArg(const char* key, const std::string& argument)
{
    return QString::fromStdString(shared::GetLangString(key)).arg(QString::fromStdString(argument)).toStdString();
}

// Saving hands the document to the program that gave the task out;
// printing shows it through the print sheet.
TEST_F(Workflow, SaveAndPrint)
{
    std::vector<std::pair<std::uint32_t, std::string>> pupil;
    std::vector<std::pair<std::uint32_t, std::string>> teacher;
    QWidget receiverWindow;
    // Nothing open: nothing is sent.
    frame->OnSaveTask();
    begin(kLinear);
    doubleClick("+", 0);
    std::string document;
    ASSERT_TRUE(frame->solution()->GetTaskDocument(document));
    {
        platform::ipc::Listener tutelary(&receiverWindow, "Tutelary_tessaly_WindowClassName",
                                         [&](std::uint32_t code, std::string text) { pupil.emplace_back(code, text); });
        platform::ipc::Listener coursewright(
            &receiverWindow, "Coursewright_tessaly_WindowClassName",
            [&](std::uint32_t code, std::string text) { teacher.emplace_back(code, text); });
        frame->action(kCmdFileSave)->trigger();
        ASSERT_EQ(pupil.size(), 1u);
        EXPECT_EQ(pupil[0], std::make_pair(std::uint32_t{6}, document));
        EXPECT_TRUE(teacher.empty());
        ASSERT_EQ(registry::writeBinary(registry::Hive::User, shared::kSuiteRegistryKey, "IAmTeacher",
                                        std::string(1, '\1')),
                  0);
        frame->action(kCmdFileSave)->trigger();
        ASSERT_EQ(teacher.size(), 1u);
        EXPECT_EQ(teacher[0], std::make_pair(std::uint32_t{6}, document));
        EXPECT_EQ(pupil.size(), 1u);
    }
    // The teacher's program not running: nothing delivered; the pupil's own
    // folder keeps the document, and the pupil reads so.
    fs::remove_all(platform::paths::userDataFolder());
    frame->action(kCmdFileSave)->trigger();
    EXPECT_EQ(teacher.size(), 1u);
    const std::vector<std::string> kept = testsupport::filesIn(platform::paths::userDataFolder());
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(testsupport::readFile(kept[0]), document);
    EXPECT_EQ(texts(), std::vector<std::string>{langArg("erTaskNotSent", kept[0])});

    // Printing: the task's words and its steps on the page, maximised.
    const std::string page = shared::CPrintHtmlView::TemporaryPagePath();
    fs::remove(page);
    frame->action(kCmdFilePrintVersion)->trigger();
    EXPECT_TRUE(frame->printView()->isVisible());
    EXPECT_TRUE(frame->printView()->isMaximized());
    EXPECT_EQ(texts(), std::vector<std::string>{});
    std::ifstream printed(page);
    const std::string html((std::istreambuf_iterator<char>(printed)), std::istreambuf_iterator<char>());
    EXPECT_NE(html.find("Розв'яжіть"), std::string::npos) << html;
    EXPECT_NE(html.find(shared::GetLangString("msgSolveStart")), std::string::npos) << html;
    frame->printView()->hide();

    // A task text without its end: sent bare, without the solution, and not printed.
    const std::string cut = "<TASK id=\"2\" type=\"linear\"><CONDITION><TEXT>Без кінця</TEXT></CONDITION>";
    frame->SetTaskCondition(cut);
    texts();
    std::string bare;
    EXPECT_FALSE(frame->solution()->GetTaskDocument(bare));
    pupil.clear();
    ASSERT_EQ(registry::deleteValue(registry::Hive::User, shared::kSuiteRegistryKey, "IAmTeacher"), 0);
    {
        platform::ipc::Listener tutelary(&receiverWindow, "Tutelary_tessaly_WindowClassName",
                                         [&](std::uint32_t code, std::string text) { pupil.emplace_back(code, text); });
        frame->action(kCmdFileSave)->trigger();
    }
    ASSERT_EQ(pupil.size(), 1u);
    EXPECT_EQ(pupil[0].second, bare);
    EXPECT_NE(bare.find(cut), std::string::npos);
    fs::remove(page);
    frame->action(kCmdFilePrintVersion)->trigger();
    EXPECT_FALSE(frame->printView()->isVisible());
    EXPECT_FALSE(fs::exists(page));
}

// The task book's linear task as a sibling program sends it, begun, with
// its 3 moved across "=".
class TaskBookWorkflow : public Workflow {
protected:
    void openLinearAndMoveATerm()
    {
        linear = moduleTask("linear.xml", "1");
        ASSERT_FALSE(linear.empty());
        ASSERT_TRUE(sendFromAnotherProcess(1, linear));
        ASSERT_TRUE(waitFor([&] { return frame->solution() != nullptr; }));
        frame->action(kCmdSolveBegin)->trigger();
        drag("3", 0, "=", 0);
        ASSERT_EQ(steps(), solved);
        texts();
    }

    std::string linear;
    const std::vector<std::string> solved{"2*x+3=7", "2*x=-3+7"};
};

// No receiver runs: "Зберегти й надіслати" says the solution was not sent and
// names the pupil's copy, named after the task and the time; the task stays
// open, and the copy, sent to the program, opens as the same solution.
// Leaving with unsent steps asks: Cancel stays, Yes saves as above and
// leaves, No leaves; delivered steps are not asked about.
TEST_F(TaskBookWorkflow, UnsentWorkIsKeptAndLeavingAsks)
{
    const std::string folder = platform::paths::userDataFolder();
    fs::remove_all(folder);
    openLinearAndMoveATerm();
    std::string document;
    ASSERT_TRUE(frame->solution()->GetTaskDocument(document));
    const QPointer<QWidget> open = frame->solution()->StepAt(1)->control();

    frame->action(kCmdFileSave)->trigger();
    const std::vector<std::string> kept = testsupport::filesIn(folder);
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(fs::path(kept[0]).filename().string().rfind("Лінійне рівняння 20", 0), 0u) << kept[0];
    EXPECT_EQ(texts(), std::vector<std::string>{langArg("erTaskNotSent", kept[0])});
    EXPECT_EQ(testsupport::readFile(kept[0]), document);
    EXPECT_FALSE(open.isNull());
    EXPECT_EQ(steps(), solved);
    EXPECT_TRUE(frame->action(kCmdFileSave)->isEnabled());

    // A folder that cannot be made: nothing kept, said so; leaving with Yes stays.
    const std::string dataHome = std::getenv("XDG_DATA_HOME");
    ::setenv("XDG_DATA_HOME", m_workDir.write("not-a-folder", "").c_str(), 1);
    frame->action(kCmdFileSave)->trigger();
    const std::string notKept = langArg("erTaskNotKept", platform::paths::userDataFolder());
    EXPECT_EQ(texts(), std::vector<std::string>{notKept});
    messages.answers = {MessageAnswer::Yes};
    frame->action(kCmdFileExit)->trigger();
    EXPECT_EQ(texts(), (std::vector<std::string>{shared::GetLangString("msgUnsentSteps"), notKept}));
    EXPECT_TRUE(frame->isVisible());
    ::setenv("XDG_DATA_HOME", dataHome.c_str(), 1);

    // Leaving: Cancel stays.
    messages.answers = {MessageAnswer::Cancel};
    frame->action(kCmdFileExit)->trigger();
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].buttons, platform::MessageButtons::YesNoCancel);
    EXPECT_EQ(messages.messages[0].icon, platform::MessageIcon::Question);
    EXPECT_EQ(texts(), std::vector<std::string>{shared::GetLangString("msgUnsentSteps")});
    EXPECT_TRUE(frame->isVisible());
    EXPECT_EQ(steps(), solved);

    // The copy read back: it opens (after the question, these steps not
    // saved again: No) with the same steps.
    messages.answers = {MessageAnswer::No};
    ASSERT_TRUE(sendFromAnotherProcess(3, testsupport::readFile(kept[0])));
    ASSERT_TRUE(waitFor([&] { return open.isNull() && frame->solution() && frame->solution()->Count() == 2; }));
    EXPECT_EQ(steps(), solved);
    EXPECT_EQ(texts(), std::vector<std::string>{shared::GetLangString("msgUnsentStepsNewTask")});

    // One more step, then Yes: the copy kept, its message, and the window goes.
    rightClick("+", 0);
    frame->OnApplyingTransformationEx(102, 1, "Звести подібні доданки", platform::com::VARIANT_FALSE,
                                      platform::com::VARIANT_FALSE, platform::com::VARIANT_FALSE, 0, "");
    ASSERT_EQ(steps(), (std::vector<std::string>{"2*x+3=7", "2*x=-3+7", "2*x=4"}));
    texts();
    messages.answers = {MessageAnswer::Yes};
    frame->action(kCmdFileExit)->trigger();
    const std::vector<std::string> both = testsupport::filesIn(folder);
    ASSERT_EQ(both.size(), 2u);
    const std::string second = both[0] == kept[0] ? both[1] : both[0];
    EXPECT_EQ(texts(), (std::vector<std::string>{shared::GetLangString("msgUnsentSteps"),
                                                 langArg("erTaskNotSent", second)}));
    EXPECT_FALSE(frame->isVisible());
    EXPECT_EQ(frame->solution(), nullptr);

    // A new window: delivered steps leave without a question; unsent ones with No leave unsaved.
    for (const bool delivered : {true, false}) {
        SCOPED_TRACE(delivered ? "delivered" : "not sent, No");
        frame.reset();
        frame = makeFrame();
        ASSERT_EQ(frame->OnCreate(), 0);
        frame->show();
        frame->SetTaskCondition(linear);
        frame->OnBeginSolution();
        ASSERT_EQ(steps().size(), 1u);
        if (delivered) {
            QWidget receiverWindow;
            std::vector<std::string> received;
            platform::ipc::Listener tutelary(&receiverWindow, "Tutelary_tessaly_WindowClassName",
                                             [&](std::uint32_t, std::string text) { received.push_back(text); });
            frame->action(kCmdFileSave)->trigger();
            EXPECT_EQ(received.size(), 1u);
        }
        texts();
        messages.answers = {MessageAnswer::No};
        frame->action(kCmdFileExit)->trigger();
        EXPECT_EQ(texts(), delivered ? std::vector<std::string>{}
                                     : std::vector<std::string>{shared::GetLangString("msgUnsentSteps")});
        EXPECT_FALSE(frame->isVisible());
        EXPECT_EQ(testsupport::filesIn(folder).size(), 2u);
    }
}

// Another task over steps not yet sent, arriving from another program or
// made by Задача -> Нова задача, asks as leaving does: Yes saves and sends
// the work (no receiver runs: the pupil's copy is kept, its file the
// document) and then opens the new task; No opens it without saving; Cancel
// keeps the open task and its steps; Yes whose work cannot be kept keeps the
// task too.
TEST_F(TaskBookWorkflow, ANewTaskOverUnsentStepsAsksAsLeavingDoes)
{
    const std::string folder = platform::paths::userDataFolder();
    const std::string dataHome = std::getenv("XDG_DATA_HOME");
    const int command = newTaskCommand(*frame, "linear");
    ASSERT_NE(command, 0);
    const std::string quadratic = moduleTask("quadratic.xml", "1");
    ASSERT_FALSE(quadratic.empty());
    enum class Route { Arriving, Menu };
    struct Row {
        Route route;
        MessageAnswer answer;
        bool unwritable;  // the pupil's folder cannot be made
        bool opened;      // the new task replaced the old one
        bool kept;        // a copy of the old work was written
    };
    const Row rows[] = {
        {Route::Arriving, MessageAnswer::Yes, false, true, true},
        {Route::Arriving, MessageAnswer::No, false, true, false},
        {Route::Arriving, MessageAnswer::Cancel, false, false, false},
        {Route::Arriving, MessageAnswer::Yes, true, false, false},
        {Route::Menu, MessageAnswer::Yes, false, true, true},
        {Route::Menu, MessageAnswer::No, false, true, false},
        {Route::Menu, MessageAnswer::Cancel, false, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.route == Route::Arriving ? "arriving, " : "menu, ") +
                     (row.answer == MessageAnswer::Yes ? "Yes" : row.answer == MessageAnswer::No ? "No" : "Cancel") +
                     (row.unwritable ? ", nothing kept" : ""));
        fs::remove_all(folder);
        linear = moduleTask("linear.xml", "1");
        frame->SetTaskCondition(linear);
        frame->action(kCmdSolveBegin)->trigger();
        drag("3", 0, "=", 0);
        ASSERT_EQ(steps(), solved);
        CTaskSolution* const old = frame->solution();
        std::string document;
        ASSERT_TRUE(old->GetTaskDocument(document));
        texts();
        if (row.unwritable)
            ::setenv("XDG_DATA_HOME", m_workDir.write("not-a-folder", "").c_str(), 1);

        messages.answers = {row.answer};
        if (row.route == Route::Arriving) {
            ASSERT_TRUE(sendFromAnotherProcess(1, quadratic));
            ASSERT_TRUE(waitFor([&] { return !messages.messages.empty() && frame->pendingTasks() == 0; }));
            QApplication::processEvents();
        } else {
            QTimer::singleShot(0, [] {
                auto* dialog = dynamic_cast<CNewTaskDialog*>(QApplication::activeModalWidget());
                ASSERT_NE(dialog, nullptr);
                dialog->startControl()->SetMathMLText(kLinear);
                clickId(*dialog, CNewTaskDialog::kOk);
            });
            frame->OnNewTask(command);
        }
        const std::string unkept = platform::paths::userDataFolder();
        ::setenv("XDG_DATA_HOME", dataHome.c_str(), 1);

        std::vector<std::string> expected{shared::GetLangString("msgUnsentStepsNewTask")};
        ASSERT_FALSE(messages.messages.empty());
        EXPECT_EQ(messages.messages[0].buttons, platform::MessageButtons::YesNoCancel);
        const std::vector<std::string> files = fs::exists(folder) ? testsupport::filesIn(folder)
                                                                  : std::vector<std::string>{};
        if (row.kept) {
            ASSERT_EQ(files.size(), 1u);
            EXPECT_EQ(testsupport::readFile(files[0]), document);
            expected.push_back(langArg("erTaskNotSent", files[0]));
        } else {
            EXPECT_EQ(files, std::vector<std::string>{});
        }
        if (row.unwritable)
            expected.push_back(langArg("erTaskNotKept", unkept));
        EXPECT_EQ(texts(), expected);
        ASSERT_NE(frame->solution(), nullptr);
        if (row.opened) {
            EXPECT_EQ(frame->solution()->Count(), 0);
            EXPECT_EQ(frame->solution()->GetTaskText().find("Лінійне"), std::string::npos);
        } else {
            EXPECT_EQ(frame->solution(), old);
            EXPECT_EQ(steps(), solved);
        }
    }
}

// A text that does not read is refused before the open task is given up: the
// pupil reads why, and the condition and the solution stay as they were. A
// task that reads still asks "msgCloseTask".
TEST_F(TaskBookWorkflow, ATaskThatDoesNotReadLeavesTheSolutionAsItWas)
{
    openLinearAndMoveATerm();
    const QPointer<QWidget> open = frame->solution()->StepAt(1)->control();
    const std::string start = frame->conditionWnd()->viewer().GetStartFormula();
    ASSERT_FALSE(start.empty());
    auto replaced = [&](const std::string& from, const std::string& to) {
        std::string text = linear;
        text.replace(text.find(from), from.size(), to);
        return text;
    };
    std::string binary;
    for (int c = 1; c < 256; ++c)
        binary.push_back(static_cast<char>(c * 7 % 255 + 1));
    struct Row {
        const char* name;
        std::string text;
        std::size_t shown;  // messages, the formula control's own first
    };
    const Row rows[] = {
        {"a formula that is not XML", replaced("<mo>+</mo>", "<mo>+</mi>"), 1},
        {"a character that is not escaped", replaced("<mo>+</mo>", "<mo><</mo>"), 1},
        {"a link to a missing formula",
         "<TASK id=\"2\" type=\"linear\" title=\"x\"><CONDITION><TEXT>a <FORMULALINK id=\"9\"/></TEXT></CONDITION>"
         "</TASK>",
         1},
        {"a formula the formula control cannot read",
         replaced("<mn>2</mn><mo>·</mo>", "<mfrac><mn>2</mn></mfrac><mo>·</mo>"), 2},
        {"a solution that does not read", replaced("</CONDITION>", "</CONDITION><SOLUTION><STEP></SOLUTION>"), 1},
        {"cut off", linear.substr(0, linear.size() / 2), 1},
        {"empty", "", 1},
        {"binary", binary, 1},
    };
    std::uint32_t code = 1;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        texts();
        code = code == 1 ? 3 : 1;
        ASSERT_TRUE(sendFromAnotherProcess(code, row.text));
        ASSERT_TRUE(waitFor([&] { return messages.messages.size() >= row.shown && frame->pendingTasks() == 0; }));
        QApplication::processEvents();
        const std::vector<std::string> shown = texts();
        ASSERT_EQ(shown.size(), row.shown) << shown.front();
        EXPECT_EQ(shown.back(), shared::GetLangString("erSetCondition"));
        EXPECT_FALSE(open.isNull());
        EXPECT_EQ(steps(), solved);
        EXPECT_EQ(frame->conditionWnd()->viewer().GetStartFormula(), start);
        EXPECT_TRUE(frame->action(kCmdFileSave)->isEnabled());
    }
    // A task that reads: the question about the unsent steps; Cancel keeps the solution.
    messages.answers = {MessageAnswer::Cancel};
    ASSERT_TRUE(sendFromAnotherProcess(1, moduleTask("linear.xml", "2")));
    ASSERT_TRUE(waitFor([&] { return !messages.messages.empty(); }));
    EXPECT_EQ(texts(), std::vector<std::string>{shared::GetLangString("msgUnsentStepsNewTask")});
    EXPECT_EQ(steps(), solved);
}

}  // namespace
}  // namespace stepwell::test
