// A task edited in Stepwell and saved back, over a copy of the installed
// tree: the frame's task link hands task_1.xml of the sample module (with its
// `location`) to a stand-in listening under Stepwell's name, which records
// the bytes; Stepwell's own reading and task-document code makes of them the
// document Stepwell saves (its header, the TASK with `location`, a
// SOLUTION); tessaly-send-text hands that to the frame with copy-data code 6.
// The task file then holds the solution, keeps its own prologue and loses
// `location`; no save dialog opens.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "coursewright/app/main_frame.h"
#include "coursewright/tests/installed_copy.h"
#include "coursewright/tests/modal_steps.h"
#include "coursewright/views/chapter_view.h"
#include "platform/ipc/ipc.h"
#include "platform/message_box.h"
#include "platform/registry.h"
#include "platform/xml.h"
#include "stepwell/model/received_task.h"
#include "stepwell/model/solution_xml.h"
#include "testsupport/temp_dir.h"

namespace coursewright {
namespace {

namespace xml = platform::xml;
using test::waitFor;

// The texts the stand-in logged ("text <code> <hex bytes>") under that code.
std::vector<std::string> receivedTexts(const std::string& log, int code)
{
    std::ifstream in(log);
    std::vector<std::string> texts;
    const std::string prefix = "text " + std::to_string(code) + " ";
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind(prefix, 0) != 0)
            continue;
        std::string bytes;
        for (std::size_t i = prefix.size(); i + 1 < line.size(); i += 2)
            bytes.push_back(static_cast<char>(std::stoi(line.substr(i, 2), nullptr, 16)));
        texts.push_back(bytes);
    }
    return texts;
}

// What stands between the XML declaration (which the writer may quote anew)
// and the document element, without line breaks.
std::string sheets(const std::string& text)
{
    std::string part = text.substr(0, text.find("<TASK"));
    if (part.rfind("<?xml ", 0) == 0)
        part.erase(0, part.find("?>") + 2);
    std::erase_if(part, [](char c) { return c == '\n' || c == '\r'; });
    return part;
}

class InstalledSiblingTask : public ::testing::Test {
protected:
    void SetUp() override
    {
        testsupport::resetHives();
        ASSERT_NO_FATAL_FAILURE(installed.Make(dir.path()));
        receiverLog = dir.file("stepwell_stand_in.log");
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("TESSALY_RECEIVER_LOG"), QString::fromStdString(receiverLog));
        environment.insert(QStringLiteral("TESSALY_RECEIVER_NAME"), QStringLiteral("Stepwell_tessaly_WindowClassName"));
        stepwell.setProcessEnvironment(environment);
        stepwell.start(QStringLiteral(IPC_RECEIVER), {});
        ASSERT_TRUE(stepwell.waitForStarted(5000));
        ASSERT_TRUE(waitFor([&] { return testsupport::readFile(receiverLog).find("listening") != std::string::npos; }))
            << testsupport::readFile(receiverLog);
        platform::setMessageRecorder(&messages);
        frame = std::make_unique<CCoursewrightMainFrame>(installed.root);
        ASSERT_EQ(frame->OnCreate(), 0);
        frame->resize(1000, 700);
        frame->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
    }
    void TearDown() override
    {
        frame.reset();
        platform::setMessageRecorder(nullptr);
        if (stepwell.state() != QProcess::NotRunning) {
            stepwell.kill();
            stepwell.waitForFinished(5000);
        }
        installed.Restore();
        testsupport::resetHives();
    }

    testsupport::TempDir dir;
    test::InstalledCopy installed;
    std::string receiverLog;
    QProcess stepwell;
    platform::MessageRecorder messages;
    std::unique_ptr<CCoursewrightMainFrame> frame;
};

TEST_F(InstalledSiblingTask, StepwellSaveOfTheModuleTaskIsWrittenBackWithItsPrologue)
{
    const std::string taskFile = installed.root + "modules/tessaly/libalgt/tasks/task_1.xml";
    const std::string before = testsupport::readFile(taskFile);
    ASSERT_NE(before.find("<?xml-stylesheet"), std::string::npos);
    ASSERT_EQ(before.find("<SOLUTION"), std::string::npos);
    const xml::Document original = xml::Document::loadFile(taskFile);

    // The task page shown, its link followed: Stepwell is handed the task.
    CCoursewrightChapterView& chapter = *frame->chapterView();
    chapter.Navigate2(taskFile);
    ASSERT_TRUE(waitFor([&] { return chapter.CurrentPagePath() == taskFile; }, 30000)) << chapter.CurrentPagePath();
    EXPECT_TRUE(chapter.OnBeforeNavigate2(installed.root + "sendTask,Stepwell,1"));
    ASSERT_TRUE(waitFor([&] { return receivedTexts(receiverLog, 3).size() == 1; }, 20000))
        << testsupport::readFile(receiverLog);
    const std::string handed = receivedTexts(receiverLog, 3).front();

    // What Stepwell keeps of it, and the document its save sends: header,
    // the TASK with `location`, the solution's steps.
    const std::optional<stepwell::ReceivedTask> opened = stepwell::ReadReceivedTask(handed);
    ASSERT_TRUE(opened) << handed;
    EXPECT_NE(opened->task.find("location=\"" + taskFile + "\""), std::string::npos) << opened->task;
    const std::string mathX =
        "<math xmlns=\"http://www.w3.org/1998/Math/MathML\"><mi>x</mi><mo>=</mo><mn>2</mn></math>";
    stepwell::StepRecord step;
    step.kind = stepwell::StepKind::Single;
    step.state = 2;
    step.description = "Перенесемо 3";
    step.formula = mathX;
    stepwell::StepRecord answer = step;
    answer.kind = stepwell::StepKind::Answer;
    answer.description = "Відповідь";
    std::string saved;
    ASSERT_TRUE(stepwell::BuildTaskDocument(opened->task, {stepwell::WriteStep(step, 1), stepwell::WriteStep(answer, 2)},
                                            saved));
    ASSERT_EQ(saved.rfind(std::string(stepwell::kTaskDocumentHeader), 0), 0u);
    ASSERT_NE(saved.find("location="), std::string::npos);

    // Handed to the frame as Stepwell hands it.
    const std::string textFile = dir.write("saved_task_1.xml", saved);
    QProcess sender;
    sender.start(QStringLiteral(SEND_TEXT_TOOL), {QStringLiteral("Coursewright_tessaly_WindowClassName"),
                                                  QStringLiteral("6"), QString::fromStdString(textFile)});
    ASSERT_TRUE(waitFor([&] { return sender.state() == QProcess::NotRunning; }, 15000));
    EXPECT_EQ(sender.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(sender.exitCode(), 0) << sender.readAllStandardError().toStdString();

    // Written back: the solution, the file's own prologue, no `location`.
    ASSERT_TRUE(waitFor([&] { return testsupport::readFile(taskFile).find("<SOLUTION>") != std::string::npos; }))
        << testsupport::readFile(taskFile);
    const std::string after = testsupport::readFile(taskFile);
    EXPECT_EQ(after.rfind("<?xml ", 0), 0u) << after;
    EXPECT_EQ(sheets(after), sheets(before)) << after;
    EXPECT_EQ(after.find("<?xml-stylesheet", after.find("<?xml-stylesheet") + 1), std::string::npos) << after;
    EXPECT_EQ(after.find("location"), std::string::npos) << after;
    const xml::Document written = xml::Document::loadFile(taskFile);
    ASSERT_TRUE(written.root());
    EXPECT_EQ(written.root()->name(), "TASK");
    for (const char* attribute : {"id", "type", "title", "num"})
        EXPECT_EQ(written.root()->attribute(attribute), original.root()->attribute(attribute)) << attribute;
    const std::optional<xml::Node> condition = xml::selectSingle(written.node(), "/TASK/CONDITION");
    ASSERT_TRUE(condition);
    EXPECT_EQ(condition->xml(), xml::selectSingle(original.node(), "/TASK/CONDITION")->xml());
    const std::optional<xml::Node> solution = xml::selectSingle(written.node(), "/TASK/SOLUTION");
    ASSERT_TRUE(solution);
    const std::vector<stepwell::StepRecord> steps = stepwell::ReadSolution(solution->xml());
    ASSERT_EQ(steps.size(), 2u);
    EXPECT_EQ(steps[0].description, "Перенесемо 3");
    EXPECT_EQ(steps[1].kind, stepwell::StepKind::Answer);
    EXPECT_NE(steps[1].formula.find("<mn>2</mn>"), std::string::npos) << steps[1].formula;

    // Written back, not filed: no save dialog, no message.
    QTest::qWait(200);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(messages.messages.empty()) << messages.messages.front().text;
}

}  // namespace
}  // namespace coursewright
