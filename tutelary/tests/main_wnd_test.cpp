// The pupil's window over loopback against a teacher of the tests: a lesson's
// items and the page the teacher moves it to; a teacher's script navigation
// is followed only when it is a link of the page shown (anything else is
// logged and the page stays), and closing with saves the teacher has not
// asked for asks first and keeps them either way.
#include <gtest/gtest.h>

#include <QLabel>
#include <QListWidget>
#include <QTest>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QStackedWidget>
#include <QImage>
#include <QTreeWidget>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <future>
#include <utility>

#include "coursewright/net/pupil_messages.h"
#include "coursewright/tests/pupil_sim/loopback_teacher.h"
#include "platform/html/html_view.h"
#include "platform/message_box.h"
#include "platform/xml.h"
#include "shared/language.h"
#include "shared/net/net_log.h"
#include "testsupport/temp_dir.h"
#include "testsupport/window_lateness.h"
#include "tutelary/app/main_wnd.h"
#include "tutelary/model/pupil_session.h"

namespace tutelary {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using coursewright::pupil_sim::LoopbackConnection;
using coursewright::pupil_sim::LoopbackTeacher;

template <typename F>
auto whileEventsRun(F step)
{
    std::future<decltype(step())> result = std::async(std::launch::async, step);
    while (result.wait_for(0ms) != std::future_status::ready)
        QTest::qWait(5);
    return result.get();
}

void writeFile(const std::string& path, const std::string& text)
{
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// A pupil's window joined to a teacher of the tests, over a root of pages:
// a.html links to b.html; b.html links nowhere.
class PupilWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(shared::LoadLanguageFile(std::string(STAGE_DIR) + "/kernel/data/lang/ua/tutelary.lng"));
        // The log is the process's, opened once: each test reads what it added.
        static const testsupport::TempDir logDir;
        shared::SetNetLogFileName(logDir.path() + "netlog.log");
        m_logFile = logDir.path() + "netlog.log";
        m_logStart = testsupport::readFile(m_logFile).size();
        writeFile(root() + "pages/a.html",
                  "<html><body><a id=\"next\" href=\"b.html\">Далі</a> <a href=\"#top\">Угору</a></body></html>");
        writeFile(root() + "pages/b.html", "<html><body>Друга</body></html>");
        writeFile(root() + "pages/c.html",
                  "<html><body>Третя<div style=\"height: 5000px\"></div><p id=\"far\">Далеко</p></body></html>");
        session.Start();
        window = std::make_unique<CTutelaryMainWnd>(root(), store, session);
        window->show();
        link = whileEventsRun([&] { return teacher.accept(); });
        ASSERT_TRUE(link);
        ASSERT_TRUE(whileEventsRun([&] { return link->readMessages(1); }));
    }
    void TearDown() override
    {
        platform::setMessageRecorder(nullptr);
        window.reset();
    }
    // The page view, once a page was shown.
    platform::html::HtmlView* page() const { return std::as_const(*window).pageView(); }
    std::string root() const { return dir.path() + "root/"; }
    std::string shown() const
    {
        return page() ? page()->url().toLocalFile().toStdString() : std::string();
    }
    std::string netLog() const
    {
        const std::string log = testsupport::readFile(m_logFile);
        return log.size() > m_logStart ? log.substr(m_logStart) : std::string();
    }

    testsupport::TempDir dir;
    LoopbackTeacher teacher;
    CPupilStore store{dir.path() + "pupil/"};
    CPupilSession session{store, "7-А", "Мар'яна Коваль",
                          SessionOptions{"127.0.0.1", teacher.port(), "127.0.0.2", 100ms, 2000ms}};
    std::unique_ptr<CTutelaryMainWnd> window;
    std::unique_ptr<LoopbackConnection> link;
    std::string m_logFile;
    std::size_t m_logStart = 0;
};

// A lesson of a page and a task of the teacher's own folder: its title, the
// items (the task titled from the copy that came after the lesson) and the
// first page shown; the teacher's navigation moves the page, and the item of
// the page shown is the one marked, none for a page that is no item. The
// pupil's log tells what was shown.
TEST_F(PupilWindow, ALessonShowsItsItemsAndTheTeachersNavigationMovesThePage)
{
    const platform::xml::Document lesson = platform::xml::Document::loadText(
        "<LESSON title=\"Дроби\"><CONTENT><CONSPECTLINK file=\"pages/a.html\" title=\"Вступ\"/>"
        "<TASKLINK file=\"users/teachers/7/t/task_1.xml\"/></CONTENT></LESSON>");
    ASSERT_TRUE(link->send(coursewright::BuildLessonStartMessage(lesson, true)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown() == root() + "pages/a.html"; }, 20000));
    EXPECT_NE(window->lessonTitleLabel()->text().indexOf(QStringLiteral("Дроби")), -1);
    QListWidget* items = window->lessonItems();
    ASSERT_EQ(items->count(), 2);
    EXPECT_EQ(items->item(0)->text(), QStringLiteral("Вступ"));
    EXPECT_EQ(items->item(1)->text(), QStringLiteral("task_1.xml"));  // not here yet
    EXPECT_EQ(items->currentRow(), 0);
    ASSERT_TRUE(link->send(coursewright::BuildTaskFileMessage(
        "users/teachers/7/t/task_1.xml", "<?xml version=\"1.0\"?><TASK id=\"5\" title=\"Своя задача\"/>")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return items->item(1)->text() == QStringLiteral("Своя задача"); }, 5000));

    struct Move {
        const char* target;
        std::string page;
        int item;
    };
    const Move moves[] = {{"pages/c.html", "pages/c.html", -1}, {"pages/a.html", "pages/a.html", 0}};
    for (const Move& move : moves) {
        ASSERT_TRUE(link->send(coursewright::BuildLessonNavigationMessage(false, move.target)));
        ASSERT_TRUE(QTest::qWaitFor([&] { return shown() == root() + move.page; }, 20000)) << move.target;
        EXPECT_EQ(items->currentRow(), move.item) << move.target;
        EXPECT_TRUE(items->selectedItems().size() == (move.item < 0 ? 0 : 1)) << move.target;
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return netLog().find("Page shown: pages/c.html\r\n") != std::string::npos; },
                                10000)) << netLog();
    EXPECT_NE(netLog().find("Lesson shown: Дроби\r\n"), std::string::npos) << netLog();

    // A place of a page: jumped to when the page comes up, and on the page
    // already shown; one the page lacks is logged.
    const auto scrolled = [&] {
        int y = -1;
        page()->webView()->page()->runJavaScript(QStringLiteral("window.scrollY"),
                                                 [&y](const QVariant& value) { y = value.toInt(); });
        return QTest::qWaitFor([&] { return y >= 0; }, 5000) ? y : -1;
    };
    for (const char* target : {"pages/c.html#far", "pages/a.html", "pages/c.html", "pages/c.html#far"}) {
        ASSERT_TRUE(link->send(coursewright::BuildLessonNavigationMessage(false, target)));
        const bool far = std::string_view(target).ends_with("#far");
        ASSERT_TRUE(QTest::qWaitFor([&] { return far == (scrolled() > 1000); }, 20000)) << target << "\n" << netLog();
    }
    ASSERT_TRUE(link->send(coursewright::BuildLessonNavigationMessage(false, "pages/c.html#nowhere")));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return netLog().find("No such place on the page shown: nowhere\r\n") != std::string::npos; }, 10000))
        << netLog();
}

// A task-book page is listed by its first SECTION's title; the teacher's
// start page, sent as the lesson starts, shows the lesson's first page (a
// welcome without a lesson); the end of the lesson is said so.
TEST_F(PupilWindow, TitlesTheStartPageAndTheEndAreThePupils)
{
    writeFile(root() + "book/linear.xml",
              "<?xml version=\"1.0\"?><Book><SECTION title=\"Рівняння з однією змінною\"><TASK id=\"1\"/></SECTION>"
              "<SECTION title=\"Друга\"/></Book>");
    const platform::xml::Document lesson = platform::xml::Document::loadText(
        "<LESSON title=\"Рівняння\"><CONTENT><CONSPECTLINK file=\"book/linear.xml\"/>"
        "<CONSPECTLINK file=\"pages/a.html\" title=\"Вступ\"/></CONTENT></LESSON>");
    ASSERT_TRUE(link->send(coursewright::BuildLessonStartMessage(lesson, true)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown() == root() + "book/linear.xml"; }, 20000));
    QListWidget* items = window->lessonItems();
    ASSERT_EQ(items->count(), 2);
    EXPECT_EQ(items->item(0)->text(), QStringLiteral("Рівняння з однією змінною"));
    ASSERT_TRUE(link->send(coursewright::BuildLessonNavigationMessage(false, "pages/a.html")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown() == root() + "pages/a.html"; }, 20000));
    ASSERT_TRUE(link->send(
        coursewright::BuildLessonNavigationMessage(false, "modules/tessaly/lang/ua/libofsa/default.htm")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown() == root() + "book/linear.xml"; }, 20000)) << netLog();
    EXPECT_EQ(items->currentRow(), 0);

    auto* pages = window->findChild<QStackedWidget*>();
    auto* placeholder = window->findChild<QLabel*>(QStringLiteral("pagePlaceholder"));
    ASSERT_TRUE(pages && placeholder);
    ASSERT_TRUE(link->send(coursewright::BuildLessonStopMessage()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return items->count() == 0; }, 5000));
    EXPECT_EQ(window->lessonTitleLabel()->text(), QString::fromStdString(shared::GetLangString("lessonEnded")));
    EXPECT_EQ(pages->currentWidget(), placeholder);
    ASSERT_TRUE(link->send(
        coursewright::BuildLessonNavigationMessage(false, "modules/tessaly/lang/ua/libofsa/default.htm")));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return placeholder->text() == QString::fromStdString(shared::GetLangString("lessonWelcome")); }, 5000));
    EXPECT_EQ(pages->currentWidget(), placeholder);
    const QImage picture = window->grab().toImage();
    ASSERT_TRUE(picture.save(QString::fromStdString(std::string(TUTELARY_PNG_DIR) + "/tutelary_welcome.png")));
}

// A right click on the page opens no menu of the web engine (Back, Reload,
// View page source would leave or show the teacher's page).
TEST_F(PupilWindow, ARightClickOnThePageOpensNoEngineMenu)
{
    ASSERT_TRUE(link->send(coursewright::BuildLessonNavigationMessage(false, "pages/a.html")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown() == root() + "pages/a.html"; }, 20000));
    QTest::qWait(500);
    QWidget* surface = page()->webView()->focusProxy();
    ASSERT_TRUE(surface);
    const auto menuShown = [] {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (qobject_cast<QMenu*>(widget) && widget->isVisible())
                return true;
        return false;
    };
    for (const QPoint at : {QPoint(10, 10), QPoint(40, 12)}) {
        QTest::mousePress(surface, Qt::RightButton, {}, at);
        QTest::mouseRelease(surface, Qt::RightButton, {}, at);
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, surface->mapToGlobal(at));
        QApplication::sendEvent(surface, &event);
        EXPECT_FALSE(QTest::qWaitFor(menuShown, 1000)) << at.x();
    }
    EXPECT_EQ(shown(), root() + "pages/a.html");
}

TEST_F(PupilWindow, AScriptNavigationRunsOnlyAsALinkOfTheShownPage)
{
    // Before any page there is nothing to run it in: logged.
    ASSERT_TRUE(link->send(coursewright::BuildLessonNavigationMessage(true, "b.html")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return netLog().find("b.html") != std::string::npos; }, 5000));
    EXPECT_EQ(page(), nullptr);

    ASSERT_TRUE(link->send(coursewright::BuildLessonNavigationMessage(false, "pages/a.html")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown() == root() + "pages/a.html"; }, 20000));
    QTest::qWait(500);
    // Neither a page the shown one does not link to nor a script runs.
    for (const char* target : {"c.html", "javascript:location.href='c.html'", "../pages/c.html"}) {
        ASSERT_TRUE(link->send(coursewright::BuildLessonNavigationMessage(true, target)));
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return netLog().find(std::string("no link of the page ignored: ") + target) != std::string::npos; },
            10000))
            << target << "\n" << netLog();
    }
    EXPECT_EQ(shown(), root() + "pages/a.html");
    // The page's own link is followed.
    ASSERT_TRUE(link->send(coursewright::BuildLessonNavigationMessage(true, "b.html")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown() == root() + "pages/b.html"; }, 10000)) << netLog();
}

TEST_F(PupilWindow, ClosingWithSavesTheTeacherHasNotAskedForAsksAndKeepsThem)
{
    platform::MessageRecorder messages;
    platform::setMessageRecorder(&messages);
    ASSERT_TRUE(link->send(coursewright::BuildTaskSetMessage(
        "Тема", 31, "Петро", "<TASK id=\"1\" num=\"1\" title=\"Перша\"><CONDITION><TEXT>a</TEXT></CONDITION></TASK>")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return store.FindSet("31") != nullptr; }, 5000));
    ASSERT_TRUE(store.SaveTask({"31", 0}, "<TASK id=\"1\" num=\"1\" title=\"Перша\"><SOLUTION/></TASK>"));
    ASSERT_TRUE(store.HasUnsentSaves());

    // "Ні": the window stays; "Так": it closes. The save stays kept.
    messages.answers = {platform::MessageAnswer::No, platform::MessageAnswer::Yes};
    EXPECT_FALSE(window->close());
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->close());
    ASSERT_EQ(messages.messages.size(), 2u);
    for (const platform::MessageRecord& message : messages.messages)
        EXPECT_EQ(message.text, shared::GetLangString("unsentOnClose"));
    CPupilStore again(dir.path() + "pupil/");
    again.Load();
    ASSERT_NE(again.FindSet("31"), nullptr);
    EXPECT_TRUE(again.HasUnsentSaves());
    EXPECT_NE(again.FindSet("31")->tasks[0].saved.value_or("").find("<SOLUTION/>"), std::string::npos);
}

// 3,000 task sets arrive in one burst, then a request for each: the window
// keeps answering (its own work never holds its timer 100 ms) and shows
// every set, each once.
TEST_F(PupilWindow, TheWindowAnswersWhileThousandsOfSetsArrive)
{
    constexpr int kSets = 3000;
    std::string burst;
    std::string requests;
    const std::string tasks =
        "<TASK id=\"1\" num=\"1\" title=\"Перша\"><CONDITION><TEXT>a</TEXT></CONDITION></TASK>"
        "<TASK id=\"2\" num=\"2\" title=\"Друга\"><CONDITION><TEXT>b</TEXT></CONDITION></TASK>";
    for (int n = 1; n <= kSets; ++n) {
        burst += coursewright::BuildTaskSetMessage("Тема " + std::to_string(n), 1000 + n, "Петро", tasks);
        requests += coursewright::BuildSolutionRequestMessage(std::to_string(1000 + n));
    }
    // The bound per minute is far above a lesson; here it lets all come.
    session.Stop();
    link.reset();
    SessionOptions options = session.options();
    options.setsPerMinute = kSets;
    CPupilSession busy(store, "7-А", "Мар'яна Коваль", options);
    window = std::make_unique<CTutelaryMainWnd>(root(), store, busy);
    window->show();
    // Its first drawing is done before the measure starts.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    QTest::qWait(300);
    busy.Start();
    link = whileEventsRun([&] { return teacher.accept(); });
    ASSERT_TRUE(link);

    testsupport::WindowLateness lateness;
    lateness.start();
    std::future<bool> sent = std::async(std::launch::async, [&] { return link->send(burst + requests); });
    QTreeWidget* tree = window->setsTree();
    const bool shown = lateness.runUntil(
        [&] { return sent.wait_for(0ms) == std::future_status::ready && tree->topLevelItemCount() == kSets &&
                     busy.messagesRead() >= 2 * kSets; },
        120000);
    lateness.stop();
    ASSERT_TRUE(shown) << tree->topLevelItemCount() << " sets shown, " << busy.messagesRead() << " messages read";
    ASSERT_TRUE(sent.get());
    std::printf("The window kept its timer waiting at most %lld ms by its own work; ticks came up to %lld ms late "
                "by the clock%s\n",
                static_cast<long long>(lateness.own()), static_cast<long long>(lateness.byTheClock()),
                lateness.knowsRunQueueWaits() ? "" : " (no run-queue times here)");
    EXPECT_LT(lateness.own(), 100) << "the window was held up";
    EXPECT_EQ(store.Sets().size(), static_cast<std::size_t>(kSets));
    EXPECT_EQ(tree->topLevelItem(kSets - 1)->text(0), QStringLiteral("Тема 3000 (учитель: Петро)"));
    EXPECT_EQ(tree->topLevelItem(kSets - 1)->childCount(), 2);
    window.reset();
}

// A set.xml cut short: the window names the file once, lists the set as
// damaged with its save (openable, counted unsent at the close), and the
// file stays as it was.
TEST(PupilWindowStart, ADamagedSetIsShownWithItsSavesAndNamedOnce)
{
    ASSERT_TRUE(shared::LoadLanguageFile(std::string(STAGE_DIR) + "/kernel/data/lang/ua/tutelary.lng"));
    testsupport::TempDir dir;
    std::string saved;
    {
        CPupilStore first(dir.path() + "pupil/");
        const std::optional<TaskSet> set = ReadTaskSet(
            "<TASKS fromTeacher=\"1\" TasksName=\"Дроби\" TasksID=\"77\"><TASK id=\"1\" num=\"1\" "
            "title=\"Перша\"><CONDITION/></TASK><TASK id=\"2\" num=\"2\" title=\"Друга\"><CONDITION/></TASK></TASKS>");
        ASSERT_TRUE(set && first.AddSet(*set));
        saved = "<TASK id=\"2\" num=\"2\" title=\"Друга\"><CONDITION/><SOLUTION/></TASK>";
        ASSERT_TRUE(first.SaveTask({"77", 1}, saved));
    }
    const std::string setFile = dir.path() + "pupil/sets/77/set.xml";
    fs::resize_file(setFile, 30);
    const std::string damaged = testsupport::readFile(setFile);

    platform::MessageRecorder messages;
    messages.answers = {platform::MessageAnswer::Ok, platform::MessageAnswer::No};
    platform::setMessageRecorder(&messages);
    CPupilStore store(dir.path() + "pupil/");
    store.Load();
    CPupilSession session(store, "7-А", "Мар'яна Коваль", SessionOptions{});
    {
        CTutelaryMainWnd window(dir.path() + "root/", store, session);
        window.show();
        ASSERT_TRUE(QTest::qWaitFor([&] { return messages.messages.size() == 1; }, 5000));
        EXPECT_NE(messages.messages[0].text.find("Не вдалося прочитати"), std::string::npos) << messages.messages[0].text;
        EXPECT_NE(messages.messages[0].text.find(setFile), std::string::npos) << messages.messages[0].text;
        QTreeWidget* tree = window.setsTree();
        ASSERT_EQ(tree->topLevelItemCount(), 1);
        EXPECT_NE(tree->topLevelItem(0)->text(0).indexOf(QStringLiteral("пошкоджено")), -1);
        ASSERT_EQ(tree->topLevelItem(0)->childCount(), 1);
        EXPECT_EQ(tree->topLevelItem(0)->child(0)->text(0), QStringLiteral("Друга"));
        EXPECT_EQ(tree->topLevelItem(0)->child(0)->text(1), QString::fromStdString(shared::GetLangString("taskWithSaves")));
        // The close asks, as for any unsent save ("Ні": it stays).
        EXPECT_FALSE(window.close());
        QTest::qWait(200);
    }
    platform::setMessageRecorder(nullptr);
    ASSERT_EQ(messages.messages.size(), 2u);
    EXPECT_EQ(messages.messages[1].text, shared::GetLangString("unsentOnClose"));
    EXPECT_EQ(testsupport::readFile(setFile), damaged);
    EXPECT_EQ(testsupport::readFile(dir.path() + "pupil/sets/77/task1.xml"), saved);
}

}  // namespace
}  // namespace tutelary
