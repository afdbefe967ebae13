// Graph and number-axis tasks between the lesson constructor and the
// installed Curvance, over a copy of the installed tree, Curvance shown on
// Qt's VNC platform and driven through a viewer's connection as the pupil's
// (here the teacher's) hands would: the textbook page's "Curvance" link
// starts Curvance with the page, a quadratic is added through the graph
// control's panel and "Зберегти й надіслати" sends the page back as code 8,
// which the frame writes back to the page (`location`) without a dialog;
// the axis page's "NumAxis" link opens the axis task, an interval marked
// there is written back the same way; a construction begun from the tools
// command reaches the frame without `location` and is filed into the
// library of graphic tasks through the save dialog, answered here. No
// program shows a message.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QTest>
#include <QTreeWidget>

#include <csignal>
#include <cstdlib>
#include <memory>
#include <string>

#include "coursewright/app/command_ids.h"
#include "coursewright/app/main_frame.h"
#include "coursewright/tests/installed_copy.h"
#include "coursewright/tests/modal_steps.h"
#include "coursewright/views/chapter_view.h"
#include "testsupport/remote_viewer.h"
#include "curvance/tests/screen_points.h"
#include "platform/ipc/ipc.h"
#include "platform/message_box.h"
#include "platform/xml.h"
#include "testsupport/temp_dir.h"

namespace coursewright {
namespace {

namespace xml = platform::xml;
using testsupport::RemoteViewer;
using test::answerNumber;
using test::waitFor;
using test::whenModal;
using namespace std::chrono_literals;

constexpr const char* kCurvance = "Curvance_tessaly_WindowClassName";

// What stands before the document element, without the XML declaration
// (which the writer may quote anew) and line breaks.
std::string prologue(const std::string& text)
{
    std::string part = text.substr(0, text.find("<TASK"));
    if (part.rfind("<?xml ", 0) == 0)
        part.erase(0, part.find("?>") + 2);
    std::erase_if(part, [](char c) { return c == '\n' || c == '\r'; });
    return part;
}

class InstalledCurvance : public ::testing::Test {
protected:
    void SetUp() override
    {
        testsupport::resetHives();
        ASSERT_NO_FATAL_FAILURE(installed.Make(dir.path()));
        port = testsupport::freePort();
        ASSERT_GT(port, 0);
        log = dir.file("messages.log");
        // What the programs the frame starts inherit.
        ::setenv("QT_QPA_PLATFORM", QStringLiteral("vnc:size=1024x768:port=%1").arg(port).toUtf8().constData(), 1);
        ::setenv("TESSALY_MESSAGE_LOG", log.c_str(), 1);
        platform::setMessageRecorder(&messages);
        frame = std::make_unique<CCoursewrightMainFrame>(installed.root);
        ASSERT_EQ(frame->OnCreate(), 0);
        frame->resize(1000, 700);
        frame->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
    }
    void TearDown() override
    {
        if (platform::ipc::exists(kCurvance, 200ms))
            platform::ipc::requestClose(kCurvance);
        frame.reset();
        platform::setMessageRecorder(nullptr);
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        ::unsetenv("TESSALY_MESSAGE_LOG");
        installed.Restore();
        testsupport::resetHives();
    }

    // Shows the page and follows its link as the chapter view's click does.
    void follow(const std::string& page, const std::string& link)
    {
        CCoursewrightChapterView& chapter = *frame->chapterView();
        chapter.Navigate2(page);
        ASSERT_TRUE(waitFor([&] { return chapter.CurrentPagePath() == page; }, 30000)) << chapter.CurrentPagePath();
        EXPECT_TRUE(chapter.OnBeforeNavigate2(installed.root + link));
    }
    // Curvance's screen, once it shows.
    void connect()
    {
        screen = std::make_unique<RemoteViewer>();
        ASSERT_TRUE(screen->connect(port, 15s));
        ASSERT_TRUE(waitFor([] { return platform::ipc::exists(kCurvance, 100ms); }, 15000));
        QTest::qWait(500);
    }
    // "Квадратична функція" chosen in the kind box's list (the sixth kind) and added.
    void addQuadratic()
    {
        screen->click(curvance::test::kKindBox);
        QTest::qWait(700);  // the list opens
        // The list opens with no row lit: the first Down lights the first kind.
        for (int i = 0; i < 6; ++i)
            screen->key(RemoteViewer::kDown);
        screen->key(RemoteViewer::kReturn);
        screen->click(curvance::test::kAddButton);
    }

    testsupport::TempDir dir;
    test::InstalledCopy installed;
    int port = 0;
    std::string log;
    platform::MessageRecorder messages;
    std::unique_ptr<CCoursewrightMainFrame> frame;
    std::unique_ptr<RemoteViewer> screen;
};

TEST_F(InstalledCurvance, PagesLinkedToCurvanceAreBuiltThereAndWrittenBack)
{
    const std::string graphPage = installed.root + "modules/tessaly/lang/ua/textbook/tasks/graph_task_quadratic.xml";
    const std::string before = testsupport::readFile(graphPage);
    ASSERT_EQ(before.find("quadricConstr"), std::string::npos);
    ASSERT_NO_FATAL_FAILURE(follow(graphPage, "sendTask,Curvance,101"));
    ASSERT_NO_FATAL_FAILURE(connect());
    addQuadratic();
    screen->click(curvance::test::kSaveButton);

    // Written back into the page: the given points and the pupil's
    // y = x², the page's own prologue kept, no `location`, no dialog.
    ASSERT_TRUE(waitFor([&] { return testsupport::readFile(graphPage).find("quadricConstr") != std::string::npos; }))
        << testsupport::readFile(log);
    const std::string after = testsupport::readFile(graphPage);
    EXPECT_EQ(prologue(after), prologue(before));
    EXPECT_EQ(after.find("location"), std::string::npos) << after;
    const xml::Document written = xml::Document::loadFile(graphPage);
    EXPECT_EQ(written.root()->attribute("id"), "101");
    EXPECT_EQ(xml::evaluateString(*written.root(), "CONDITION/TEXT").rfind("Побудуйте графік функції", 0), 0u);
    const auto constructions = xml::selectList(*written.root(), "GRAPH/*/*");
    ASSERT_EQ(constructions.size(), 3u) << after;
    EXPECT_EQ(constructions[0].attribute("name"), "A");
    EXPECT_EQ(constructions[1].attribute("name"), "B");
    EXPECT_EQ(constructions[2].localName(), "quadricConstr");
    EXPECT_EQ(constructions[2].attribute("A"), "1.000000");

    // The axis page: [0; +∞) marked and written back.
    const std::string axisPage = installed.root + "modules/tessaly/lang/ua/taskbook/tasks/axis_task_linear.xml";
    ASSERT_NO_FATAL_FAILURE(follow(axisPage, "sendTask,NumAxis,204"));
    // The link is sent from the event loop, and Curvance then makes the axis
    // control: nothing of either shows here, so the hands wait as a user's would.
    QTest::qWait(2500);
    // From the left end's field: "включно", "+∞", then "Позначити".
    screen->click(curvance::test::kLeftField);
    for (const std::uint32_t key : {RemoteViewer::kTab, RemoteViewer::kTab, RemoteViewer::kSpace, RemoteViewer::kTab,
                                    RemoteViewer::kTab, RemoteViewer::kSpace, RemoteViewer::kTab, RemoteViewer::kSpace})
        screen->key(key);
    screen->click(curvance::test::kSaveButton);
    ASSERT_TRUE(waitFor([&] { return testsupport::readFile(axisPage).find("intervalConstr") != std::string::npos; }))
        << testsupport::readFile(log);
    const std::string axis = testsupport::readFile(axisPage);
    EXPECT_NE(axis.find("coord=\"0.000000\" formulaTip=\"\" included=\"1\" infinity=\"0\""), std::string::npos) << axis;
    EXPECT_NE(axis.find("included=\"0\" infinity=\"1\""), std::string::npos) << axis;
    EXPECT_EQ(axis.find("location"), std::string::npos);

    QTest::qWait(200);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(messages.messages.empty()) << messages.messages.front().text;
    EXPECT_EQ(testsupport::readFile(log), "");
}

TEST_F(InstalledCurvance, AConstructionBegunFromTheToolsCommandIsFiledThroughTheSaveDialog)
{
    frame->action(kCmdRunCurvance)->trigger();
    ASSERT_NO_FATAL_FAILURE(connect());
    addQuadratic();

    // The save dialog over the library of graphic tasks: a new theme, task 1.
    std::string caption;
    whenModal(QStringLiteral("136"), [&](QDialog& dialog) {
        auto& save = static_cast<CSaveLessonDlg&>(dialog);
        caption = save.tree()->topLevelItem(0)->text(0).toStdString();
        save.tree()->setCurrentItem(save.tree()->topLevelItem(0));
        save.OnAddNode();
        answerNumber(QStringLiteral("1"));
        save.OnSave();
    });
    screen->click(curvance::test::kSaveButton);
    const std::string library = installed.root + "modules/tessaly/libgeomt/";
    ASSERT_TRUE(waitFor([&] { return testsupport::readFile(library + "toc.xml").find("<TASK ") != std::string::npos; },
                        30000))
        << testsupport::readFile(log);
    EXPECT_EQ(caption, shared::GetLangString("BGP"));
    const xml::Document toc = xml::Document::loadFile(library + "toc.xml");
    const auto entries = xml::selectList(*toc.root(), "//TASK");
    ASSERT_EQ(entries.size(), 1u);
    const std::string filed = installed.root + entries[0].attribute("file").value_or("");
    const xml::Document task = xml::Document::loadFile(filed);
    EXPECT_EQ(task.root()->name(), "TASK");
    EXPECT_FALSE(task.root()->attribute("location"));
    EXPECT_EQ(xml::selectList(*task.root(), "GRAPH/*/*").size(), 1u);
    EXPECT_EQ(xml::selectSingle(*task.root(), "GRAPH/*/*")->localName(), "quadricConstr");
    EXPECT_TRUE(messages.messages.empty()) << messages.messages.front().text;
    EXPECT_EQ(testsupport::readFile(log), "");
}

}  // namespace
}  // namespace coursewright
