// A lesson in a computer room, end to end: Coursewright's frame in this
// process with its pupil server on port 27005 over a staged root, and two
// installed Tutelary processes logged in as two pupils (each with its own
// hives, data and endpoint folders, connecting from 127.0.0.2 and .3, the
// teacher's computer set in its machine hive). Both join the pupil list; a
// group lesson shows its title and first page in both (its task file kept in
// each pupil's folder), and the teacher's navigation moves both pages (each
// player's log tells what it showed); a set of two tasks reaches both; one
// pupil, whose player and Stepwell are shown on Qt's VNC platform, opens a
// task with "Розв'язати" and solves it there with clicks and typed keys (the
// kernel's first step, two steps of the pupil's own and the answer, each
// checked by the kernel), then hands it in: it goes back into its set and
// place; the teacher's request files that pupil's solved task and the
// other's as received; the teacher's program started again gets both back; a
// player started again still holds its set and save, and ends logged out.
// The screens met on the way are written as tutelary_classroom_*.png.
#include <gtest/gtest.h>

#include <QColor>
#include <QElapsedTimer>
#include <QImage>
#include <QListWidget>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <csignal>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "coursewright/app/main_frame.h"
#include "coursewright/app/pupil_dlg.h"
#include "coursewright/app/task_dialogs.h"
#include "coursewright/app/tasks_dlg.h"
#include "coursewright/model/teacher_login.h"
#include "coursewright/tasks/returned_sets.h"
#include "coursewright/tasks/tasks_data.h"
#include "coursewright/tests/modal_steps.h"
#include "coursewright/tests/stage_root.h"
#include "platform/ipc/ipc.h"
#include "platform/message_box.h"
#include "platform/net.h"
#include "platform/registry.h"
#include "platform/xml.h"
#include "shared/language.h"
#include "shared/programs.h"
#include "shared/settings.h"
#include "shared/widgets/xlist_ctrl.h"
#include "stepwell/model/received_task.h"
#include "stepwell/model/solution_xml.h"
#include "testsupport/process_maps.h"
#include "testsupport/remote_viewer.h"
#include "testsupport/temp_dir.h"
#include "tutelary/model/pupil_store.h"
#include "tutelary/tests/installed_player.h"

namespace tutelary {
namespace {

using testsupport::countPixels;

namespace fs = std::filesystem;
namespace xml = platform::xml;
namespace registry = platform::registry;
using namespace std::chrono_literals;
using coursewright::CCoursewrightMainFrame;
using coursewright::CPupilDlg;
using coursewright::test::waitFor;

const std::string kInstallRoot = std::string(TESSALY_INSTALL_ROOT) + "/";

void writeFile(const std::string& path, const std::string& text)
{
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// Colours of Stepwell's screen: a formula's numbers and signs, a selected
// formula's background, a lit green lamp (a step or an answer the kernel
// accepted).
bool formulaNumber(QColor c) { return c.red() < 40 && c.green() < 40 && c.blue() > 120; }
bool formulaSign(QColor c) { return c.red() > 130 && c.green() < 40 && c.blue() < 40; }
bool selected(QColor c) { return c == QColor(214, 240, 214); }
bool litGreen(QColor c) { return c.green() > 150 && c.red() < 100 && c.blue() < 120; }

// Waits, with events running, until the screen shows what `shown` looks for;
// false (and the screen written to `name`.png) when it does not in time.
bool waitForScreen(testsupport::RemoteViewer& viewer, const std::string& name,
                   const std::function<bool(const QImage&)>& shown, int milliseconds = 20000)
{
    QImage screen;
    if (waitFor([&] {
            screen = viewer.capture();
            return !screen.isNull() && shown(screen);
        }, milliseconds))
        return true;
    screen.save(QString::fromStdString(std::string(TUTELARY_PNG_DIR "/tutelary_classroom_failed_") + name + ".png"));
    return false;
}
void saveScreen(testsupport::RemoteViewer& viewer, const std::string& name)
{
    const QImage screen = viewer.capture();
    ASSERT_FALSE(screen.isNull());
    ASSERT_TRUE(screen.save(QString::fromStdString(std::string(TUTELARY_PNG_DIR "/tutelary_classroom_") + name + ".png")));
}

// Answers the next modal dialog of type T once it shows.
template <typename T>
void whenShown(std::function<void(T&)> act)
{
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        if (auto* dialog = dynamic_cast<T*>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            act(*dialog);
        }
    });
    timer->start();
}

// One pupil's computer: the installed player in its own folders.
class Player : public test::InstalledPlayer {
public:
    Player(int n, std::string className, std::string name)
        : InstalledPlayer(kInstallRoot, n, std::move(className), std::move(name))
    {
    }
};

// The installed solving programs on a pupil's computer: while the player
// runs with a pupil logged in, Stepwell comes up and listens and Rivodadi
// comes up and starts its kernel; once the player has ended, each says the
// pupil must log in first and ends.
TEST(PupilComputer, TheSolvingProgramsStartOnlyWhileThePupilIsLoggedIn)
{
    ASSERT_TRUE(fs::exists(kInstallRoot + "kernel/bin/Tutelary")) << "install root missing: " << kInstallRoot;
    testsupport::resetHives();
    ASSERT_TRUE(shared::LoadLanguageFile(kInstallRoot + "kernel/data/lang/ua/stepwell.lng"));
    const std::string needPerson = shared::GetLangString("needPerson");
    ASSERT_FALSE(needPerson.empty());
    Player player(4, "8-Б", "Петренко Іван");
    player.start();
    ASSERT_TRUE(waitFor([&] { return player.withOwnHives([] {
        return shared::CSettings::Instance().IsUserPersonified(); }); }, 20000));
    testsupport::TempDir logs;
    struct Program {
        std::string name;
        QStringList arguments;
    };
    const Program programs[] = {{"Stepwell", {}}, {"Rivodadi", {"/t:1"}}};
    // Started as the player's pupil: `up` tells when it is.
    const auto start = [&](QProcess& process, const Program& program, const std::string& log) {
        QProcessEnvironment environment = player.environment();
        environment.insert("TESSALY_MESSAGE_LOG", QString::fromStdString(log));
        process.setProcessEnvironment(environment);
        process.start(QString::fromStdString(kInstallRoot + "kernel/bin/" + program.name), program.arguments);
        return process.waitForStarted(10000);
    };
    const auto up = [&](const Program& program) {
        if (program.name == "Stepwell")
            return player.withOwnHives([] {
                return platform::ipc::exists(shared::WindowClassName(shared::ProgramKind::Stepwell), 200ms); });
        return fs::exists(player.kernelLog("Rivodadi"));
    };
    for (const Program& program : programs) {
        SCOPED_TRACE(program.name);
        QProcess process;
        const std::string log = logs.file(program.name + "-in.log");
        ASSERT_TRUE(start(process, program, log));
        EXPECT_TRUE(waitFor([&] { return up(program) || process.state() == QProcess::NotRunning; }, 30000));
        EXPECT_TRUE(up(program));
        EXPECT_EQ(process.state(), QProcess::Running);
        EXPECT_EQ(testsupport::readFile(log), "");
        process.terminate();
        if (!process.waitForFinished(10000))
            process.kill();
        process.waitForFinished(5000);
    }

    player.close();
    ASSERT_FALSE(player.running());
    for (const Program& program : programs) {
        SCOPED_TRACE(program.name);
        QProcess process;
        const std::string log = logs.file(program.name + "-out.log");
        ASSERT_TRUE(start(process, program, log));
        EXPECT_TRUE(waitFor([&] { return process.state() == QProcess::NotRunning; }, 20000));
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_NE(testsupport::readFile(log).find(needPerson), std::string::npos) << testsupport::readFile(log);
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(5000);
        }
    }
    EXPECT_EQ(testsupport::readFile(player.messageLog()), "");
    testsupport::resetHives();
}

// The desktop session's end (SIGTERM) while the login is still asked for
// ends the player: nobody is logged in and nothing is left running.
TEST(PupilComputer, TheSessionsEndClosesTheLoginToo)
{
    ASSERT_TRUE(fs::exists(kInstallRoot + "kernel/bin/Tutelary")) << "install root missing: " << kInstallRoot;
    testsupport::resetHives();
    Player player(5, "8-Б", "Петренко Іван");
    QProcess process;
    process.setProcessEnvironment(player.environment());
    process.start(QString::fromStdString(kInstallRoot + "kernel/bin/Tutelary"), {});
    ASSERT_TRUE(process.waitForStarted(10000));
    // The login is up once the language file is read: give it the time a
    // loaded machine needs, then end the session.
    ASSERT_FALSE(process.waitForFinished(3000));
    process.terminate();
    EXPECT_TRUE(process.waitForFinished(10000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0);
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished(5000);
    }
    EXPECT_FALSE(player.withOwnHives([] { return shared::CSettings::Instance().IsUserPersonified(); }));
    testsupport::resetHives();
}

// The desktop session's end (SIGTERM) while saves wait for the teacher: the
// player ends within 5 s without asking, the saves stay on disk, and the next
// start offers them again.
TEST(PupilComputer, TheSessionsEndKeepsUnsentSavesWithoutAsking)
{
    ASSERT_TRUE(fs::exists(kInstallRoot + "kernel/bin/Tutelary")) << "install root missing: " << kInstallRoot;
    testsupport::resetHives();
    ASSERT_TRUE(shared::LoadLanguageFile(kInstallRoot + "kernel/data/lang/ua/tutelary.lng"));
    ASSERT_FALSE(shared::GetLangString("unsentOnClose").empty());
    Player player(6, "8-Б", "Петренко Іван");
    const std::string saved = "<TASK id=\"1\" num=\"1\" title=\"Перша\"><CONDITION/><SOLUTION/></TASK>";
    {
        CPupilStore store(player.folder());
        const std::optional<TaskSet> set = ReadTaskSet(
            "<TASKS fromTeacher=\"1\" TasksName=\"Дроби\" TasksID=\"31\"><TASK id=\"1\" num=\"1\" "
            "title=\"Перша\"><CONDITION/></TASK></TASKS>");
        ASSERT_TRUE(set && store.AddSet(*set));
        ASSERT_TRUE(store.SaveTask({"31", 0}, saved));
    }
    for (int start = 0; start < 2; ++start) {
        SCOPED_TRACE(start);
        fs::remove(player.playerLog());
        player.start();
        ASSERT_TRUE(waitFor([&] { return player.logged("Saves not handed in yet: set 31"); }, 30000))
            << testsupport::readFile(player.playerLog());
        ASSERT_TRUE(waitFor([&] { return player.withOwnHives([] {
            return platform::ipc::exists(shared::WindowClassName(shared::ProgramKind::Tutelary), 200ms); }); },
                            20000));
        QElapsedTimer ending;
        ending.start();
        ::kill(static_cast<pid_t>(player.pid()), SIGTERM);
        ASSERT_TRUE(waitFor([&] { return !player.running(); }, 10000));
        EXPECT_LT(ending.elapsed(), 5000);
        EXPECT_EQ(testsupport::readFile(player.messageLog()).find(shared::GetLangString("unsentOnClose")),
                  std::string::npos);
        const CPupilStore kept = player.kept();
        ASSERT_TRUE(kept.FindSet("31"));
        EXPECT_TRUE(kept.FindSet("31")->tasks[0].unsent);
        EXPECT_EQ(kept.FindSet("31")->tasks[0].saved.value_or(""), saved);
    }
    EXPECT_FALSE(player.withOwnHives([] { return shared::CSettings::Instance().IsUserPersonified(); }));
    testsupport::resetHives();
}

class Classroom : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(fs::exists(kInstallRoot + "kernel/bin/Tutelary")) << "install root missing: " << kInstallRoot;
        testsupport::resetHives();
        root = std::make_unique<coursewright::test::StageRoot>("Tessaly Root");
        coursewright::CTeacherUsers users(root->path(), "users\\teachers");
        users.Load();
        ASSERT_TRUE(users.Login("Алгебра", "Вчитель Тест").refusal.empty());
        shared::CSettings::Instance().SetTeacher();
        ASSERT_TRUE(shared::LoadLanguageFile(root->path() + "kernel/data/lang/ua/coursewright.lng"));
        teacher = "users/teachers/Алгебра/Вчитель Тест/";
        // A lesson of the teacher's own: a page of the module's library and a
        // task of the teacher's folder (which the pupils' computers lack).
        writeFile(root->path() + teacher + "blessons/tessaly/tasks/task_1.xml",
                    "<?xml version=\"1.0\"?><TASK id=\"1\" num=\"1\" title=\"Своя задача\"><CONDITION><TEXT>x</TEXT>"
                    "</CONDITION></TASK>");
        const std::vector<std::string> pages = libraryPages();
        ASSERT_GE(pages.size(), 2u);
        page = pages[0];
        otherPage = pages[1];
        writeFile(root->path() + teacher + "blessons/tessaly/lesson_1.xml",
                    "<?xml version=\"1.0\"?><LESSON title=\"Лінійні рівняння\" num=\"1\"><CONTENT><CONSPECTLINK file=\"" +
                        xml::escape(page) + "\"/><TASKLINK file=\"" + xml::escape(teacher) +
                        "blessons/tessaly/tasks/task_1.xml\"/></CONTENT></LESSON>");

        platform::setMessageRecorder(&messages);
        platform::net::setNameLookup([](std::uint32_t address, std::string& name) {
            const std::string dotted = platform::net::dottedAddress(address);
            name = "Pc-" + dotted.substr(dotted.rfind('.') + 1);
            return 0;
        });
        startTeacher();
    }
    void TearDown() override
    {
        players.clear();
        frame.reset();
        platform::net::setNameLookup({});
        platform::setMessageRecorder(nullptr);
        root.reset();
        testsupport::resetHives();
    }

    // The library's pages, relative to the install root, in order.
    std::vector<std::string> libraryPages() const
    {
        std::vector<std::string> pages;
        for (const auto& entry : fs::recursive_directory_iterator(kInstallRoot + "modules/tessaly/lang/ua/libofsa/doc"))
            if (entry.path().extension() == ".xml" && entry.path().parent_path().string().ends_with("_data"))
                pages.push_back(fs::path(entry.path()).lexically_relative(kInstallRoot).string());
        std::sort(pages.begin(), pages.end());
        return pages;
    }
    void startTeacher()
    {
        frame = std::make_unique<CCoursewrightMainFrame>(root->path());
        frame->CreatePupilPane();
        tasks = frame->CreateTasksPane();
        frame->StartPupilServer();
        ASSERT_TRUE(frame->IsServerRunning());
        frame->pupilDlg()->SetLessonChooser([this]() -> std::optional<coursewright::ChosenLesson> {
            auto document = std::make_shared<xml::Document>(xml::Document::loadText(
                "<LESSON file=\"" + xml::escape(teacher) + "blessons/tessaly/lesson_1.xml\" title=\"Лінійні рівняння\"/>"));
            return coursewright::ChosenLesson{document, *document->root()};
        });
    }
    int rowOf(int n) const
    {
        CPupilDlg* list = frame->pupilDlg();
        for (int row = 0; row < list->GetPupilCount(); ++row)
            if (list->GetPupilText(row, CPupilDlg::ColComp) == "Pc-" + std::to_string(n))
                return row;
        return -1;
    }
    bool joined(int n, const std::string& className, const std::string& name) const
    {
        const int row = rowOf(n);
        return row >= 0 && frame->pupilDlg()->IsPupilActive(row) &&
               frame->pupilDlg()->GetPupilText(row, CPupilDlg::ColName) == name &&
               frame->pupilDlg()->GetPupilText(row, CPupilDlg::ColClass) == className;
    }
    std::string bookTask(const std::string& id) const
    {
        const xml::Document book =
            xml::Document::loadFile(root->path() + "modules/tessaly/lang/ua/taskbook/doc/linear.xml");
        return xml::selectSingle(book.node(), "//TASK[@id=$id]", {{"id", id}})->xml();
    }
    coursewright::ReturnedSetPlaces places() const
    {
        return {root->path(), root->path() + teacher, shared::CSettings::Instance().GetModule()};
    }

    std::unique_ptr<coursewright::test::StageRoot> root;
    std::string teacher;
    std::string page;
    std::string otherPage;
    platform::MessageRecorder messages;
    std::unique_ptr<CCoursewrightMainFrame> frame;
    coursewright::CTasksDlg* tasks = nullptr;
    std::vector<std::unique_ptr<Player>> players;
};

TEST_F(Classroom, ALessonASetAHandedInTaskAndRestartsOnBothSides)
{
    players.push_back(std::make_unique<Player>(2, "7-А", "Іваненко Марія"));
    players.push_back(std::make_unique<Player>(3, "7-А", "Мар'яна Коваль"));
    const int playerPort = testsupport::freePort();
    const int stepwellPort = testsupport::freePort();
    ASSERT_TRUE(playerPort > 0 && stepwellPort > 0 && playerPort != stepwellPort);
    players[0]->showOn(playerPort);
    for (auto& player : players)
        player->start();
    testsupport::RemoteViewer playerScreen;
    ASSERT_TRUE(playerScreen.connect(playerPort, 15s));
    ASSERT_TRUE(waitFor([&] { return joined(2, "7-А", "Іваненко Марія") && joined(3, "7-А", "Мар'яна Коваль"); }, 60000));
    // Logged in for the solving programs; no web engine before a page.
    for (const auto& player : players) {
        EXPECT_EQ(player->withOwnHives([] { return shared::CSettings::Instance().IsUserPersonified(); }), true);
        EXPECT_EQ(testsupport::webEngineAndGlLibrariesMapped(player->pid()), std::vector<std::string>{});
    }
    // A second start leaves the first running and joined.
    EXPECT_EQ(players[0]->startAgain(), 0);
    EXPECT_TRUE(players[0]->running());

    // A group lesson: both get it, with the teacher's task file.
    CPupilDlg* list = frame->pupilDlg();
    frame->SetLessonMode(1);
    for (int row = 0; row < list->GetPupilCount(); ++row)
        list->SetPupilCheck(row, CPupilDlg::ColGroup, 1);
    list->OnAddLessonGroupPupil();
    frame->OnStartLesson();
    ASSERT_TRUE(frame->IsLessonRunning());
    const std::string taskFile = teacher + "blessons/tessaly/tasks/task_1.xml";
    for (const auto& player : players) {
        ASSERT_TRUE(waitFor([&] { return player->kept().Lesson().has_value() &&
                                         player->kept().TaskFileOf(taskFile).has_value(); }, 20000));
        EXPECT_NE(player->kept().Lesson()->find("Лінійні рівняння"), std::string::npos);
        EXPECT_NE(testsupport::readFile(*player->kept().TaskFileOf(taskFile)).find("Своя задача"), std::string::npos);
    }
    // Both show its title and its first item's page; the teacher's
    // navigation moves both to another page.
    for (const auto& player : players)
        ASSERT_TRUE(waitFor([&] { return player->logged("Lesson shown: Лінійні рівняння") &&
                                         player->logged("Page shown: " + page); }, 30000))
            << testsupport::readFile(player->playerLog());
    frame->PostLessonAction(otherPage, false);
    for (const auto& player : players)
        ASSERT_TRUE(waitFor([&] { return player->logged("Page shown: " + otherPage); }, 30000))
            << testsupport::readFile(player->playerLog());
    // The page is drawn on the pupil's screen, over the pane's placeholder.
    const QRect pagePane(400, 50, 610, 700);
    ASSERT_TRUE(waitForScreen(playerScreen, "lesson", [&](const QImage& screen) {
        return countPixels(screen, pagePane, [](QColor c) { return c == QColor(0x9F, 0xB4, 0xC6); }) < 1000;
    }));
    saveScreen(playerScreen, "lesson");

    // A set of two tasks to both.
    frame->AddTaskToTasksPane(bookTask("1"), "modules/tessaly/lang/ua/taskbook/doc/linear.xml");
    frame->AddTaskToTasksPane(bookTask("2"), "modules/tessaly/lang/ua/taskbook/doc/linear.xml");
    ASSERT_EQ(tasks->list()->GetItemCount(), 2);
    tasks->list()->SetCheckbox(0, 0, 1);
    tasks->list()->SetCheckbox(1, 0, 1);
    for (int n : {2, 3})
        list->SetPupilCheck(rowOf(n), CPupilDlg::ColCheck, 1);
    whenShown<coursewright::CTaskNameDlg>([](coursewright::CTaskNameDlg& dialog) {
        dialog.SetName("Рівняння");
        dialog.accept();
    });
    messages.answers = {platform::MessageAnswer::Yes, platform::MessageAnswer::Yes};
    frame->SendTasksToPupils();
    messages.answers.clear();
    const std::vector<coursewright::TaskSetRecord> records =
        coursewright::ReadTaskSetRecords(places().ThemesPath());
    ASSERT_EQ(records.size(), 1u);
    const std::string id = records[0].id;
    for (const auto& player : players) {
        ASSERT_TRUE(waitFor([&] { return player->kept().FindSet(id) != nullptr; }, 20000));
        const CPupilStore kept = player->kept();
        ASSERT_EQ(kept.FindSet(id)->tasks.size(), 2u);
        EXPECT_EQ(kept.FindSet(id)->name, "Рівняння");
        EXPECT_EQ(kept.FindSet(id)->teacher, "Вчитель Тест");
    }

    // The first pupil solves the set's first task in the installed Stepwell,
    // both shown on screens of their own: "Розв'язати" opens it there (code
    // 1); "Почати розв'язування" has the kernel write the condition as the
    // first step; two steps of the pupil's own (a right click on "=",
    // "Виконати крок самостійно", the equation typed, "Перевірити крок") and
    // "Перевірити відповідь" of the guide's answers are checked by the
    // kernel; "Зберегти й надіслати" hands it back to the player (code 6).
    // Each click waits until the screen shows what the last one did, as a
    // pupil's eyes do.
    QProcess stepwell;
    QProcessEnvironment stepwellEnvironment = players[0]->environment(stepwellPort);
    testsupport::TempDir stepwellDir;
    stepwellEnvironment.insert("TESSALY_MESSAGE_LOG", QString::fromStdString(stepwellDir.path() + "messages.log"));
    stepwell.setProcessEnvironment(stepwellEnvironment);
    stepwell.setProcessChannelMode(QProcess::ForwardedChannels);
    stepwell.start(QString::fromStdString(kInstallRoot + "kernel/bin/Stepwell"), {});
    ASSERT_TRUE(stepwell.waitForStarted(10000));
    testsupport::RemoteViewer stepwellScreen;
    ASSERT_TRUE(stepwellScreen.connect(stepwellPort, 15s));
    ASSERT_TRUE(waitFor([&] { return players[0]->withOwnHives([] {
        return platform::ipc::exists(shared::WindowClassName(shared::ProgramKind::Stepwell), 200ms); }); }, 15000));
    using testsupport::RemoteViewer;
    const auto shows = [](const QRect& part, bool (*test)(QColor), int least) {
        return [part, test, least](const QImage& screen) { return countPixels(screen, part, test) >= least; };
    };
    // The maximised windows on 1024 x 768. The player: the set's first task,
    // then the button. Stepwell: the condition's formula.
    playerScreen.click(150, 423);
    playerScreen.click(327, 733);
    ASSERT_TRUE(waitForScreen(stepwellScreen, "condition", shows(QRect(380, 120, 300, 26), formulaNumber, 10)));
    stepwellScreen.click(163, 40);  // Почати розв'язування
    const QRect firstStep(395, 230, 300, 26);
    ASSERT_TRUE(waitForScreen(stepwellScreen, "begun", shows(firstStep, formulaNumber, 10)));
    // 2x+3=7 => 2x=4, then 2x=4 => x=2: each step's formula and the one made
    // of it (the first step at y 243; the result a step below the own one).
    struct OwnStep {
        QPoint equals;      // the "=" of the equation the step starts from
        QRect from;         // that equation
        QRect sign;         // the sign the own step shows after it
        const char* typed;  // what the pupil types
        QRect result;       // the equation the kernel accepted
    };
    const OwnStep ownSteps[] = {
        {{481, 243}, firstStep, QRect(515, 300, 30, 26), "2*x=4", QRect(395, 360, 120, 26)},
        {{443, 373}, QRect(395, 360, 120, 26), QRect(480, 360, 25, 26), "x=2", QRect(395, 420, 100, 26)},
    };
    const QRect lamp(975, 155, 40, 55);
    for (const OwnStep& step : ownSteps) {
        SCOPED_TRACE(step.typed);
        stepwellScreen.click(step.equals, RemoteViewer::kRight);
        ASSERT_TRUE(waitForScreen(stepwellScreen, "selected", shows(step.from, selected, 200)));
        stepwellScreen.click(225, 40);  // Виконати крок самостійно
        ASSERT_TRUE(waitForScreen(stepwellScreen, "own_step", shows(step.sign, formulaSign, 5)));
        stepwellScreen.type(step.typed);
        stepwellScreen.click(194, 40);  // Перевірити крок
        ASSERT_TRUE(waitForScreen(stepwellScreen, "checked", [&](const QImage& screen) {
            return countPixels(screen, step.result, formulaNumber) >= 5 && countPixels(screen, lamp, litGreen) >= 5;
        }));
    }
    // The guide's answers opened, "Перевірити відповідь": the answer pane
    // shows x=2 under a green lamp.
    stepwellScreen.click(173, 431);
    ASSERT_TRUE(waitForScreen(stepwellScreen, "answers", shows(QRect(312, 515, 16, 14), litGreen, 5)));
    stepwellScreen.click(320, 522);
    ASSERT_TRUE(waitForScreen(stepwellScreen, "answer", [&](const QImage& screen) {
        return countPixels(screen, QRect(380, 705, 150, 30), formulaNumber) >= 5 &&
               countPixels(screen, QRect(975, 660, 40, 60), litGreen) >= 5;
    }));
    saveScreen(stepwellScreen, "solved");
    stepwellScreen.click(27, 40);  // Зберегти й надіслати
    ASSERT_TRUE(waitFor([&] { return players[0]->kept().FindSet(id)->tasks[0].saved.has_value(); }, 10000))
        << testsupport::readFile(players[0]->messageLog());
    EXPECT_TRUE(players[0]->kept().HasUnsentSaves());
    EXPECT_EQ(testsupport::readFile(stepwellDir.path() + "messages.log"), "");
    // Файл: Зберегти й надіслати, Версія для друку, Вихід. Nothing is left
    // unsent, so Stepwell ends without a question.
    stepwellScreen.click(20, 10);
    for (int i = 0; i < 3; ++i)
        stepwellScreen.key(RemoteViewer::kDown);
    stepwellScreen.key(RemoteViewer::kReturn);
    ASSERT_TRUE(waitFor([&] { return stepwell.state() == QProcess::NotRunning; }, 20000));
    EXPECT_EQ(stepwell.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(stepwell.exitCode(), 0);
    // The kernel's log (written out as Stepwell ends) holds its checks.
    // The kernel's log (written out as Stepwell ends) holds its checks: each
    // own step's equation (5351) and the answer right and finished (1372: 2).
    std::vector<std::string> checks;
    std::istringstream kernelLog(testsupport::readFile(players[0]->kernelLog()));
    for (std::string line; std::getline(kernelLog, line);)
        if (line.starts_with("5351 ") || line.starts_with("1372 "))
            checks.push_back(line.substr(0, 5) + line.substr(line.rfind(" -> ")));
    EXPECT_EQ(checks, (std::vector<std::string>{"5351  -> 2*x=4", "5351  -> x=2", "1372  -> 2"}))
        << testsupport::readFile(players[0]->kernelLog());

    // The teacher asks: the pupil's saved task is filed with its steps; the
    // other pupil, who saved nothing, and the task not saved send nothing.
    const auto request = [&] {
        whenShown<coursewright::SelectThemeDLG>([](coursewright::SelectThemeDLG& dialog) {
            const QList<QListWidgetItem*> items = dialog.list()->findItems("Рівняння", Qt::MatchExactly);
            if (!items.isEmpty())
                dialog.list()->setCurrentItem(items.front());
            dialog.accept();
        });
        frame->OnGetSolution();
    };
    request();
    const std::string pupilFolder = places().KrFolder() + id + "/7-А/";
    ASSERT_TRUE(waitFor([&] { return fs::exists(pupilFolder + "Іваненко Марія/task1.xml"); }, 20000));
    ASSERT_TRUE(waitFor([&] { return players[1]->logged("Solutions of set " + id +
                                                        " asked for: nothing saved since they were handed in"); },
                        20000));
    // The solved task: the condition, the two own steps and the answer,
    // each as the kernel judged it (2: right).
    const std::string solved = testsupport::readFile(pupilFolder + "Іваненко Марія/task1.xml");
    const std::optional<stepwell::ReceivedTask> filed = stepwell::ReadReceivedTask(solved);
    ASSERT_TRUE(filed.has_value()) << solved;
    const std::vector<stepwell::StepRecord> steps = stepwell::ReadSolution(filed->solution);
    ASSERT_EQ(steps.size(), 4u) << solved;
    EXPECT_EQ(steps[0].kind, stepwell::StepKind::Single);
    EXPECT_NE(steps[0].formula.find("<mn>7</mn>"), std::string::npos) << steps[0].formula;
    const std::string twoX = "<mn>2</mn><mo>·</mo><mi>x</mi><mo>=</mo><mn>4</mn>";
    const std::string xIs2 = "<mi>x</mi><mo>=</mo><mn>2</mn>";
    EXPECT_EQ(steps[1].kind, stepwell::StepKind::Double);
    EXPECT_EQ(steps[1].state, 2);
    EXPECT_NE(steps[1].formula.find(twoX), std::string::npos) << steps[1].formula;
    EXPECT_EQ(steps[2].kind, stepwell::StepKind::Double);
    EXPECT_EQ(steps[2].state, 2);
    EXPECT_NE(steps[2].formula.find(xIs2), std::string::npos) << steps[2].formula;
    EXPECT_EQ(steps[3].kind, stepwell::StepKind::Answer);
    EXPECT_EQ(steps[3].state, 2);
    EXPECT_NE(steps[3].formula.find(xIs2), std::string::npos) << steps[3].formula;
    EXPECT_EQ(solved.find("pupilPlace"), std::string::npos);
    EXPECT_FALSE(fs::exists(pupilFolder + "Мар'яна Коваль"));
    EXPECT_FALSE(fs::exists(pupilFolder + "Іваненко Марія/task2.xml"));
    const xml::Document toc = xml::Document::loadFile(places().TocPath());
    EXPECT_FALSE(xml::selectSingle(toc.node(), "//THEME[@title = $t]", {{"t", "Мар'яна Коваль"}}));
    ASSERT_TRUE(waitFor([&] { return !players[0]->kept().HasUnsentSaves(); }, 10000));
    // The pupil's screen: the set, its first task handed in.
    QTest::qWait(500);
    saveScreen(playerScreen, "handed_in");

    // The teacher's program starts again mid-lesson: both come back.
    frame.reset();
    startTeacher();
    ASSERT_TRUE(waitFor([&] { return joined(2, "7-А", "Іваненко Марія") && joined(3, "7-А", "Мар'яна Коваль"); }, 30000));

    // A player closed and started again holds its set and its save; the next
    // request files nothing new for the unchanged work, and a task saved
    // again in between is filed once more, as N.1.
    players[0]->close();
    EXPECT_FALSE(players[0]->running());
    EXPECT_FALSE(players[0]->withOwnHives([] { return shared::CSettings::Instance().IsUserPersonified(); }));
    // The teacher sees it gone before it comes back (a request must not go
    // to the closed link).
    ASSERT_TRUE(waitFor([&] { return !joined(2, "7-А", "Іваненко Марія"); }, 20000));
    players[0]->start();
    ASSERT_TRUE(waitFor([&] { return joined(2, "7-А", "Іваненко Марія"); }, 30000));
    for (int n : {2, 3})
        frame->pupilDlg()->SetPupilCheck(rowOf(n), CPupilDlg::ColCheck, 1);
    request();
    ASSERT_TRUE(waitFor([&] { return players[0]->logged("Solutions of set " + id +
                                                        " asked for: nothing saved since they were handed in"); },
                        20000));
    EXPECT_FALSE(fs::exists(pupilFolder + "Іваненко Марія/task1.1.xml"));
    // The pupil saves the first task again, as Stepwell hands it over.
    const std::optional<std::string> again =
        WithPlace(players[0]->kept().FindSet(id)->tasks[0].saved.value_or(""), {id, 0});
    ASSERT_TRUE(again);
    ASSERT_EQ(players[0]->withOwnHives([&] {
        return platform::ipc::sendCopyData(shared::WindowClassName(shared::ProgramKind::Tutelary),
                                           shared::CopyDataCode::SavedFormulaTask, "<?xml version=\"1.0\"?>" + *again);
    }), platform::ipc::SendResult::Received);
    ASSERT_TRUE(waitFor([&] { return players[0]->kept().HasUnsentSaves(); }, 10000));
    request();
    ASSERT_TRUE(waitFor([&] { return fs::exists(pupilFolder + "Іваненко Марія/task1.1.xml"); }, 20000));
    EXPECT_EQ(testsupport::readFile(pupilFolder + "Іваненко Марія/task1.1.xml"), solved);
    EXPECT_FALSE(fs::exists(pupilFolder + "Іваненко Марія/task2.1.xml"));
    for (const auto& player : players)
        EXPECT_EQ(testsupport::readFile(player->messageLog()), "");
    // The desktop session's end stops a player as a close does.
    players[1]->stop();
    EXPECT_FALSE(players[1]->withOwnHives([] { return shared::CSettings::Instance().IsUserPersonified(); }));
}

}  // namespace
}  // namespace tutelary
