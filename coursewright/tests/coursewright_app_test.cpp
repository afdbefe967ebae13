// The application's start in this process over a temporary root on the
// staged install tree, with the message recorder and the login answered
// through its controls; and the built program started as a second copy.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <chrono>
#include <csignal>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <stdexcept>

#include "coursewright/app/coursewright_app.h"
#include "coursewright/app/main_frame.h"
#include "coursewright/app/personification.h"
#include "coursewright/lessons/lesson_files.h"
#include "coursewright/model/teacher_login.h"
#include "coursewright/tests/stage_root.h"
#include "shared/widgets/auto_complete_combo.h"
#include "platform/html/page_setup.h"
#include "platform/ipc/ipc.h"
#include "platform/shell.h"
#include "shared/launcher.h"
#include "platform/message_box.h"
#include "platform/registry.h"
#include "shared/language.h"
#include "shared/settings.h"
#include "testsupport/temp_dir.h"

namespace coursewright {
namespace {

namespace fs = std::filesystem;
using platform::registry::Hive;

// Reads the whole user hive as text, so a test can compare a snapshot taken before a start with
// one taken after and show that the start left it byte for byte unchanged.
std::string userHive()
{
    return testsupport::readFile(platform::registry::hivePath(Hive::User));
}

// Answers the login when it shows: types the category and the name and
// presses OK, or cancels it (an empty category).
void answerLogin(const std::string& category, const std::string& name, bool* shown)
{
    // The timer is queued before InitInstance opens its modal login, so it fires inside that
    // dialog's event loop; 200 ms lets the login become the active modal widget. If no login is
    // showing by then, `shown` is set false and nothing else happens. The caller's `shown` must
    // still exist when the timer fires.
    QTimer::singleShot(200, [=] {
        auto* login = dynamic_cast<CPersonification*>(QApplication::activeModalWidget());
        *shown = login != nullptr;
        if (!login)
            return;
        // An empty category stands for the teacher pressing Cancel, which ends the login without a
        // choice.
        if (category.empty()) {
            login->reject();
            return;
        }
        login->classCombo()->setEditText(QString::fromStdString(category));
        login->userCombo()->setEditText(QString::fromStdString(name));
        // The login's OK button is found by its object name "1", not by its caption.
        login->findChild<QPushButton*>(QStringLiteral("1"))->click();
    });
}

// Each test gets freshly reset hives, a new staged root and a recorder that captures message boxes
// instead of showing them. `settings` is the process-wide singleton, which is why TearDown resets
// the hives again.
class AppStart : public ::testing::Test {
protected:
    void SetUp() override
    {
        testsupport::resetHives();
        root = std::make_unique<test::StageRoot>();
        // The recorder is installed before any app exists, so even boxes shown before the frame
        // stands land in `messages`.
        platform::setMessageRecorder(&messages);
        sheets = root->path() + "kernel/data/common/taskbook/";
    }
    void TearDown() override
    {
        platform::setMessageRecorder(nullptr);
        root.reset();
        testsupport::resetHives();
    }
    const shared::CSettings& settings = shared::CSettings::Instance();
    std::unique_ptr<test::StageRoot> root;
    platform::MessageRecorder messages;
    std::string sheets;
};

TEST_F(AppStart, NoLanguageFileEndsWithTheFixedTextAndResetsNothing)
{
    // This leaves an empty ua folder with no coursewright.lng. No language strings can load, so
    // the app can only report the failure with its fixed English text.
    fs::remove(root->path() + "kernel/data/lang");
    fs::create_directories(root->path() + "kernel/data/lang/ua");
    settings.SetTeacher();
    settings.SetUserPersonified(true);
    // The snapshot is taken after the teacher and personified flags are written, to show the
    // failed start clears neither of them.
    const std::string hive = userHive();
    {
        CCoursewrightApp app;
        EXPECT_EQ(app.InitInstance(), 1);
        EXPECT_EQ(app.Frame(), nullptr);
    }
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].text, "Error loading language library.\nApplication will be terminated.");
    EXPECT_EQ(messages.messages[0].caption, "Coursewright");
    EXPECT_EQ(userHive(), hive);
}

TEST_F(AppStart, LessonPlayerRunningRefusesAndLeavesLocksAndHive)
{
    settings.SetTeacher();
    const std::string hive = userHive();
    {
        // Holding the player's mutex makes it look as if a lesson player is running. There is no
        // frame yet, so the refusal box must have no parent.
        const platform::ipc::NamedMutex player(kPlayerMutexName);
        ASSERT_TRUE(player.owned());
        CCoursewrightApp app;
        EXPECT_EQ(app.InitInstance(), 1);
    }
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_FALSE(messages.messages[0].text.empty());
    EXPECT_EQ(messages.messages[0].text, shared::GetLangString("errorAredyExTutelary"));
    EXPECT_EQ(messages.messages[0].caption, shared::GetLangString("messageTitle"));
    EXPECT_FALSE(messages.messages[0].caption.empty());
    EXPECT_EQ(messages.messages[0].icon, platform::MessageIcon::Warning);
    EXPECT_EQ(messages.messages[0].parent, nullptr);
    EXPECT_EQ(userHive(), hive);
    // Fresh mutexes can take both names once the app is gone, which shows the refusing start kept
    // neither lock.
    EXPECT_TRUE(platform::ipc::NamedMutex(kPlayerMutexName).owned());
    EXPECT_TRUE(platform::ipc::NamedMutex(kInstanceMutexName).owned());
}

TEST_F(AppStart, LoginCancelledEnds)
{
    settings.SetTeacher();
    bool shown = false;
    {
        CCoursewrightApp app;
        // With an empty category the login is cancelled. InitInstance then returns 0 and clears
        // the teacher and personified flags.
        answerLogin("", "", &shown);
        EXPECT_EQ(app.InitInstance(), 0);
        EXPECT_EQ(app.Frame(), nullptr);
    }
    EXPECT_TRUE(shown);
    EXPECT_TRUE(messages.messages.empty());
    EXPECT_FALSE(settings.IsTeacher());
    EXPECT_FALSE(settings.IsUserPersonified());
}

TEST_F(AppStart, UnreadableUsersListIsShownAsExeption)
{
    // A truncated XML document, so the users list cannot be parsed when the login loads it.
    std::ofstream(root->path() + "users/teachers/users.xml") << "<users><last";
    {
        CCoursewrightApp app;
        EXPECT_EQ(app.InitInstance(), 1);
    }
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].text.rfind("Exeption ", 0), 0u) << messages.messages[0].text;
    // 9 is the length of "Exeption ", so the message carries some detail after the prefix.
    EXPECT_GT(messages.messages[0].text.size(), 9u);
}

// A plain file where a new category's folder goes: the login's
// "erCreateDirectory" text after "Exeption ", no frame, the login not kept.
TEST_F(AppStart, CategoryFolderThatCannotBeMadeIsShownAsExeption)
{
    const std::string folder = root->path() + "users/teachers/Фізика";
    // A plain file at the path where the new category's folder would be created makes that
    // creation fail.
    std::ofstream(folder) << "a file";
    const std::string users = testsupport::readFile(root->path() + "users/teachers/users.xml");
    bool shown = false;
    {
        CCoursewrightApp app;
        answerLogin("Фізика", "Ірина Мельник", &shown);
        EXPECT_EQ(app.InitInstance(), 1);
        EXPECT_EQ(app.Frame(), nullptr);
    }
    EXPECT_TRUE(shown);
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].text, "Exeption " + FormatLangText("erCreateDirectory", folder));
    EXPECT_NE(messages.messages[0].text.find(folder), std::string::npos) << messages.messages[0].text;
    EXPECT_EQ(testsupport::readFile(folder), "a file");
    EXPECT_EQ(testsupport::readFile(root->path() + "users/teachers/users.xml"), users);
    EXPECT_FALSE(settings.IsUserPersonified());
}

// A failure of any other kind once the frame stands: the fixed "Serious
// error" text, the frame gone, status 1, the login not kept.
class FailingAfterTheFrame : public CCoursewrightApp {
protected:
    // Runs the real StartUp, including its login and frame. It records whether a frame stood and
    // StartUp asked to continue (nullopt), then throws logic_error, so InitInstance's catch-all
    // path is the one under test.
    std::optional<int> StartUp() override
    {
        const std::optional<int> started = CCoursewrightApp::StartUp();
        framed = Frame() != nullptr && !started;
        throw std::logic_error("a fault");
    }

public:
    bool framed = false;
};

TEST_F(AppStart, AnyOtherFailureIsASeriousError)
{
    bool shown = false;
    {
        FailingAfterTheFrame app;
        // The real StartUp still shows the login, so it must be answered for the frame to be
        // built.
        answerLogin("Математика", "Олена Коваль", &shown);
        EXPECT_EQ(app.InitInstance(), 1);
        EXPECT_TRUE(app.framed);
        EXPECT_EQ(app.Frame(), nullptr);
    }
    EXPECT_TRUE(shown);
    // (A pupil server that cannot listen is told before.)
    ASSERT_FALSE(messages.messages.empty());
    // back() is used because earlier boxes, such as one about the pupil server, may come before
    // the final one.
    EXPECT_EQ(messages.messages.back().text, "Serious error.\nApplication will be terminated.");
    EXPECT_FALSE(settings.IsTeacher());
    EXPECT_FALSE(settings.IsUserPersonified());
}

TEST_F(AppStart, TeacherLogsInAndTheFrameStands)
{
    // The teacher variant must exist and differ from the pupils' sheet; otherwise the later check
    // that the installed sheet is unchanged would prove nothing.
    const std::string teacherSheet = testsupport::readFile(sheets + "taskbook.v1_teacher.xslt");
    const std::string pupilsSheet = testsupport::readFile(sheets + "taskbook.v1.xslt");
    ASSERT_FALSE(teacherSheet.empty());
    ASSERT_NE(teacherSheet, pupilsSheet);
    bool shown = false;
    {
        CCoursewrightApp app;
        EXPECT_EQ(CCoursewrightApp::Instance(), &app);
        answerLogin("Математика", "Олена Коваль", &shown);
        // nullopt from InitInstance means the start succeeded and the caller should run the event
        // loop.
        EXPECT_EQ(app.InitInstance(), std::nullopt);
        ASSERT_NE(app.Frame(), nullptr);
        EXPECT_TRUE(app.Frame()->isMaximized() || app.Frame()->windowState() & Qt::WindowMaximized);
        EXPECT_EQ(app.InstallRoot(), root->path());
        EXPECT_EQ(app.TempFolder(), WorkFolder());
        // The start changes the working directory to the root's kernel/bin folder.
        EXPECT_EQ(fs::current_path().string() + "/", root->path() + "kernel/bin/");
        EXPECT_TRUE(settings.IsTeacher());
        EXPECT_TRUE(settings.IsUserPersonified());
        EXPECT_EQ(settings.GetUserName(), "Олена Коваль");
        // The views show the teacher's variant; the installed sheet stays the pupils'.
        EXPECT_EQ(testsupport::readFile(sheets + "taskbook.v1.xslt"), pupilsSheet);
        // The probe kept nothing; this copy holds its own lock.
        EXPECT_TRUE(platform::ipc::NamedMutex(kPlayerMutexName).owned());
        // This copy holds the instance lock, so a second NamedMutex with that name cannot own it.
        EXPECT_FALSE(platform::ipc::NamedMutex(kInstanceMutexName).owned());
        // The streamed text is printed only if the expectation fails, and then at least one
        // message exists.
        EXPECT_TRUE(messages.messages.empty()) << messages.messages[0].text;

        // Boxes are the frame's now.
        app.DoMessageBox("x", platform::MessageButtons::YesNo);
        ASSERT_EQ(messages.messages.size(), 1u);
        EXPECT_EQ(messages.messages[0].parent, app.Frame());
        EXPECT_EQ(messages.messages[0].icon, platform::MessageIcon::Question);
    }
    EXPECT_TRUE(shown);
    EXPECT_FALSE(settings.IsTeacher());
    EXPECT_FALSE(settings.IsUserPersonified());
    // The destroyed app has released the instance lock, so a new mutex can own it again.
    EXPECT_TRUE(platform::ipc::NamedMutex(kInstanceMutexName).owned());
}

// What the start reads whole and cannot take stops it with the file named:
// a user hive cut short or past its bound (with what to do, before anything
// is recorded), a language file or a teachers' list past 16 MiB. Nothing is
// rewritten. Damaged while the frame runs, a page's task link names the hive
// and starts nothing, however often it is followed; a program that does not
// start is told once per link followed, each time started once.
TEST_F(AppStart, WhatTheStartCannotReadIsNamedAndNoProgramStartsInALoop)
{
    const std::string hivePath = platform::registry::hivePath(Hive::User);
    // Appends an unterminated quoted value, which cuts the hive off mid-entry. It returns the
    // damaged contents.
    const auto damage = [&] {
        std::ofstream(hivePath, std::ios::app) << "\"userClass\"=\"7-";
        return testsupport::readFile(hivePath);
    };
    // 17 << 20 is 17,825,792 bytes, one MiB past the 16 MiB bound.
    const std::string big(17u << 20, ' ');
    struct Case {
        const char* what;
        std::string file;
        std::function<void()> make;
        std::string said;  // in the message besides the file's path
    };
    const std::string lang = root->path() + "kernel/data/lang/ua/coursewright.lng";
    const std::string users = root->path() + "users/teachers/users.xml";
    // Each case gives the file it damages, how it damages it, and a phrase the message must hold
    // besides the file's path.
    const Case cases[] = {
        {"a cut user hive", hivePath, [&] { damage(); }, "перейменуйте або вилучіть цей файл"},
        {"a user hive past 16 MiB", hivePath,
         [&] { std::ofstream(hivePath, std::ios::app) << "; " << big << "\n"; }, "перейменуйте або вилучіть цей файл"},
        {"a teachers' list past 16 MiB", users,
         [&] { std::ofstream(users, std::ios::app) << "<!--" << big << "-->"; }, "завеликий"},
        {"a language file past 16 MiB", lang,
         [&] {
             const std::string text = testsupport::readFile(lang);
             // fs::remove deletes only a link or an empty folder. kernel/data/lang is therefore
             // replaced by a real folder before the oversized file is written into it.
             fs::remove(root->path() + "kernel/data/lang");
             fs::create_directories(root->path() + "kernel/data/lang/ua");
             // The text before the closing tag is kept, a large comment is inserted and the tag is
             // closed again. The file stays well formed and is refused only for its size.
             std::ofstream(lang) << text.substr(0, text.rfind("</lang>")) << "<!--" << big << "--></lang>";
         },
         "завеликий"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts with no user hive and a pupil setting, then applies its damage.
        // `before` is read after the damage, so any rewrite by the start would show up as a
        // difference.
        fs::remove(hivePath);
        settings.SetPupil();
        c.make();
        const std::string before = testsupport::readFile(c.file);
        bool shown = false;
        answerLogin("Математика", "Олена Коваль", &shown);
        {
            CCoursewrightApp app;
            EXPECT_EQ(app.InitInstance(), 1);
            EXPECT_EQ(app.Frame(), nullptr);
        }
        // Lets a login timer that found no dialog fire while this iteration's `shown` is still
        // alive, so it cannot spill into the next case.
        QTest::qWait(300);
        ASSERT_FALSE(messages.messages.empty());
        const std::string& text = messages.messages.back().text;
        EXPECT_NE(text.find(c.file), std::string::npos) << text;
        EXPECT_NE(text.find(c.said), std::string::npos) << text;
        EXPECT_TRUE(testsupport::readFile(c.file) == before);
        messages.messages.clear();
    }
    // Restores readable files: the hive is removed, the users list is copied from the stage, and
    // the language folder becomes a link to the staged one.
    fs::remove(hivePath);
    fs::remove(users);
    fs::copy_file(std::string(STAGE_DIR) + "/users/teachers/users.xml", users);
    fs::remove_all(root->path() + "kernel/data/lang");
    fs::create_directory_symlink(std::string(STAGE_DIR) + "/kernel/data/lang", root->path() + "kernel/data/lang");

    bool shown = false;
    CCoursewrightApp app;
    answerLogin("Математика", "Олена Коваль", &shown);
    ASSERT_EQ(app.InitInstance(), std::nullopt);
    ASSERT_NE(app.Frame(), nullptr);
    platform::shell::Recorder starts;
    platform::shell::setRecorder(&starts);
    // Shortens the launcher's wait for a program to come up, so failed starts return quickly.
    shared::CProgramLauncher::Instance().SetStartLimit(std::chrono::milliseconds(300));
    // The hive is damaged while the frame runs. All three link follows must fail, start nothing
    // and each show a box naming the hive.
    damage();
    for (int click = 0; click < 3; ++click)
        EXPECT_FALSE(app.Frame()->LaunchTaskProgram(1, 3, "<TASK id=\"1\"/>"));
    EXPECT_TRUE(starts.calls.empty());
    ASSERT_EQ(messages.messages.size(), 3u);
    for (const platform::MessageRecord& message : messages.messages)
        EXPECT_NE(message.text.find(hivePath), std::string::npos) << message.text;
    messages.messages.clear();

    // A whole hive again, and a Stepwell that never comes up.
    fs::remove(hivePath);
    // Every recorded start now reports failure. Two follows give two start calls and two boxes,
    // the first of which begins with the Stepwell text.
    starts.result = false;
    for (int click = 0; click < 2; ++click)
        EXPECT_FALSE(app.Frame()->LaunchTaskProgram(1, 3, "<TASK id=\"1\"/>"));
    EXPECT_EQ(starts.calls.size(), 2u);
    ASSERT_EQ(messages.messages.size(), 2u);
    EXPECT_EQ(messages.messages[0].text.find("Задачу не передано програмі Stepwell"), 0u) << messages.messages[0].text;
    platform::shell::setRecorder(nullptr);
    // The launcher is a singleton, so its usual 10 s limit is restored for later tests.
    shared::CProgramLauncher::Instance().SetStartLimit(std::chrono::milliseconds(10000));
}

// The session's end (SIGTERM) ends the program through its loop as a close
// does: the user's own page-setup header and footer come back into the
// user hive, the login is given up.
TEST_F(AppStart, TheSessionsEndGivesTheUsersPageSetupBack)
{
    using namespace platform::registry;
    const std::string key = platform::html::kPageSetupKey;
    // writeString returns 0 on success. These are the user's own header and footer, which the run
    // must give back.
    ASSERT_EQ(writeString(Hive::User, key, "header", "Мій &w"), 0);
    ASSERT_EQ(writeString(Hive::User, key, "footer", "стор. &p"), 0);
    bool shown = false;
    {
        CCoursewrightApp app;
        answerLogin("Математика", "Олена Коваль", &shown);
        ASSERT_EQ(app.InitInstance(), std::nullopt);
        ASSERT_NE(app.Frame(), nullptr);
        // While the frame runs, the header holds the program's own value rather than the user's.
        EXPECT_EQ(readString(Hive::User, key, "header"), "&w");
        EndOnSessionSignals();
        // SIGTERM goes to this process 300 ms into exec. With the session handlers installed, the
        // loop must end with 0 well within 5 s.
        QTimer::singleShot(300, [] { ::kill(::getpid(), SIGTERM); });
        QElapsedTimer clock;
        clock.start();
        EXPECT_EQ(QApplication::exec(), 0);
        EXPECT_LT(clock.elapsed(), 5000);
    }
    EXPECT_TRUE(shown);
    EXPECT_EQ(readString(Hive::User, key, "header"), "Мій &w");
    EXPECT_EQ(readString(Hive::User, key, "footer"), "стор. &p");
    EXPECT_FALSE(settings.IsUserPersonified());
}

TEST_F(AppStart, WithoutTheTeacherVariantThePupilsSheetStays)
{
    // Without the teacher variant the pupils' sheet must stay as it is, and no .tmp files may be
    // left behind.
    fs::remove(sheets + "taskbook.v1_teacher.xslt");
    const std::string pupilsSheet = testsupport::readFile(sheets + "taskbook.v1.xslt");
    bool shown = false;
    CCoursewrightApp app;
    answerLogin("Математика", "Петро Бондар", &shown);
    EXPECT_EQ(app.InitInstance(), std::nullopt);
    EXPECT_NE(app.Frame(), nullptr);
    EXPECT_EQ(testsupport::readFile(sheets + "taskbook.v1.xslt"), pupilsSheet);
    for (const std::string& file : testsupport::filesIn(sheets))
        EXPECT_EQ(file.find(".tmp"), std::string::npos) << file;
}

// The built program as a second copy: it brings the first one's window
// forward and ends at once with 0, leaving the login as it was.
TEST_F(AppStart, SecondCopyActivatesTheFirstAndEnds)
{
    settings.SetTeacher();
    settings.SetUserPersonified(true);
    // The test plays the first copy: it holds the instance lock and listens under the window class
    // name with `window`.
    const platform::ipc::NamedMutex first(kInstanceMutexName);
    ASSERT_TRUE(first.owned());
    QWidget window;
    window.show();
    QWidget other;
    other.show();
    // Activating `other` means `window` starts inactive, so an activation can only come from the
    // second copy.
    other.activateWindow();
    int activations = 0;
    platform::ipc::Listener listener(&window, kWindowClassName, [](std::uint32_t, std::string) {});
    ASSERT_TRUE(listener.isListening());
    struct Filter : QObject {
        int& count;
        explicit Filter(int& c) : count(c) {}
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::WindowActivate)
                ++count;
            return false;
        }
    } filter(activations);
    // Lets the activations caused by showing the windows pass. The counter is then reset and the
    // filter installed, so only later activations are counted.
    QTest::qWait(100);
    activations = 0;
    window.installEventFilter(&filter);

    QProcess second;
    second.setProgram(QStringLiteral(COURSEWRIGHT_PROGRAM));
    QElapsedTimer timer;
    timer.start();
    second.start();
    ASSERT_TRUE(second.waitForStarted(5000));
    // Polling with qWait keeps this process's event loop turning. That lets the listener receive
    // the second copy's message and bring `window` forward while the second copy runs.
    while (second.state() != QProcess::NotRunning && timer.elapsed() < 10000)
        QTest::qWait(20);
    EXPECT_LT(timer.elapsed(), 2000);
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_GE(activations, 1);
    // The second copy must leave the first copy's teacher and personified flags untouched.
    EXPECT_TRUE(settings.IsTeacher());
    EXPECT_TRUE(settings.IsUserPersonified());
}

}  // namespace
}  // namespace coursewright
