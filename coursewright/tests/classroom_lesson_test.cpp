// A lesson in a computer room that goes on when things go wrong, end to
// end: Coursewright's frame in this process with its pupil server on port
// 27005 over a staged root, two installed Tutelary players logged in as two
// pupils (each in its own hives, data and endpoint folders, connecting from
// 127.0.0.2 and .3) and the installed Curvance on the second pupil's
// computer, the second player and Curvance shown on Qt's VNC platform. A
// group lesson runs; the first pupil's player is killed and started again:
// its row keeps its ticks, the player shows the lesson and the page the group
// is on, then follows the teacher's next page. During the lesson the teacher
// ticks the second pupil alone in the list and sends a set of a graph task:
// only that pupil gets it, builds a line in Curvance and hands it in; the
// request files it, its page shows it as a graph task whose Curvance link
// is there, and the page sent as that link sends it opens in Curvance with
// the pupil's line drawn. Screens: coursewright_classroom_*.png.
#include <gtest/gtest.h>

#include <QApplication>
#include <QListWidget>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <csignal>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "coursewright/app/main_frame.h"
#include "coursewright/app/pupil_dlg.h"
#include "coursewright/app/task_dialogs.h"
#include "coursewright/app/tasks_dlg.h"
#include "coursewright/model/teacher_login.h"
#include "coursewright/pages/task_link.h"
#include "coursewright/tasks/returned_sets.h"
#include "coursewright/tasks/task_sending.h"
#include "coursewright/tasks/tasks_data.h"
#include "coursewright/tests/modal_steps.h"
#include "coursewright/tests/stage_root.h"
#include "curvance/tests/screen_points.h"
#include "platform/ipc/ipc.h"
#include "platform/message_box.h"
#include "platform/net.h"
#include "platform/xml.h"
#include "shared/language.h"
#include "shared/programs.h"
#include "shared/settings.h"
#include "shared/widgets/xlist_ctrl.h"
#include "testsupport/remote_viewer.h"
#include "testsupport/temp_dir.h"
#include "tutelary/tests/installed_player.h"

namespace coursewright {
namespace {

namespace fs = std::filesystem;
namespace xml = platform::xml;
using namespace std::chrono_literals;
using test::waitFor;
using testsupport::countPixels;
using testsupport::RemoteViewer;

const std::string kInstallRoot = std::string(TESSALY_INSTALL_ROOT) + "/";
constexpr const char* kGraphPage = "modules/tessaly/lang/ua/taskbook/tasks/graph_task_absolute.xml";
// The maximised player on 1024 x 768: the set's first task and "Розв'язати".
constexpr QPoint kFirstTaskRow{150, 423};
constexpr QPoint kSolveButton{327, 733};
// The pupil's constructions in Curvance.
bool pupilInk(QColor c) { return c == QColor(0x10, 0x40, 0xB0); }

void writeFile(const std::string& path, const std::string& text)
{
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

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

void saveScreen(RemoteViewer& viewer, const std::string& name)
{
    const QImage screen = viewer.capture();
    ASSERT_FALSE(screen.isNull());
    ASSERT_TRUE(screen.save(QString::fromStdString(std::string(COURSEWRIGHT_PNG_DIR "/coursewright_classroom_") +
                                                   name + ".png")));
}

using Player = tutelary::test::InstalledPlayer;

class ClassroomLesson : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(fs::exists(kInstallRoot + "kernel/bin/Tutelary")) << "install root missing: " << kInstallRoot;
        testsupport::resetHives();
        root = std::make_unique<test::StageRoot>("Tessaly Root");
        CTeacherUsers users(root->path(), "users\\teachers");
        users.Load();
        ASSERT_TRUE(users.Login("Алгебра", "Вчитель Тест").refusal.empty());
        shared::CSettings::Instance().SetTeacher();
        ASSERT_TRUE(shared::LoadLanguageFile(root->path() + "kernel/data/lang/ua/coursewright.lng"));
        teacher = "users/teachers/Алгебра/Вчитель Тест/";
        for (const auto& entry :
             fs::recursive_directory_iterator(kInstallRoot + "modules/tessaly/lang/ua/libofsa/doc"))
            if (entry.path().extension() == ".xml" && entry.path().parent_path().string().ends_with("_data"))
                pages.push_back(fs::path(entry.path()).lexically_relative(kInstallRoot).string());
        std::sort(pages.begin(), pages.end());
        ASSERT_GE(pages.size(), 3u);
        writeFile(root->path() + teacher + "blessons/tessaly/lesson_1.xml",
                  "<?xml version=\"1.0\"?><LESSON title=\"Лінійні рівняння\" num=\"1\"><CONTENT><CONSPECTLINK file=\"" +
                      xml::escape(pages[0]) + "\"/></CONTENT></LESSON>");
        platform::setMessageRecorder(&messages);
        platform::net::setNameLookup([](std::uint32_t address, std::string& name) {
            const std::string dotted = platform::net::dottedAddress(address);
            name = "Pc-" + dotted.substr(dotted.rfind('.') + 1);
            return 0;
        });
        frame = std::make_unique<CCoursewrightMainFrame>(root->path());
        frame->CreatePupilPane();
        tasks = frame->CreateTasksPane();
        frame->StartPupilServer();
        ASSERT_TRUE(frame->IsServerRunning());
        list = frame->pupilDlg();
        list->SetLessonChooser([this]() -> std::optional<ChosenLesson> {
            auto document = std::make_shared<xml::Document>(xml::Document::loadText(
                "<LESSON file=\"" + xml::escape(teacher) + "blessons/tessaly/lesson_1.xml\" title=\"Лінійні рівняння\"/>"));
            return ChosenLesson{document, *document->root()};
        });
    }
    void TearDown() override
    {
        if (curvance.state() != QProcess::NotRunning) {
            curvance.kill();
            curvance.waitForFinished(5000);
        }
        players.clear();
        frame.reset();
        platform::net::setNameLookup({});
        platform::setMessageRecorder(nullptr);
        root.reset();
        testsupport::resetHives();
    }

    int rowOf(int n) const
    {
        for (int row = 0; row < list->GetPupilCount(); ++row)
            if (list->GetPupilText(row, CPupilDlg::ColComp) == "Pc-" + std::to_string(n))
                return row;
        return -1;
    }
    bool joined(int n) const
    {
        const int row = rowOf(n);
        return row >= 0 && list->IsPupilActive(row) && !list->GetPupilText(row, CPupilDlg::ColName).empty();
    }
    // The player's log since `from` holds the line.
    static bool loggedSince(const Player& player, std::size_t from, const std::string& line)
    {
        const std::string log = testsupport::readFile(player.playerLog());
        return log.size() > from && log.find(line + "\r\n", from) != std::string::npos;
    }
    // A click on a row's box of the pupil list, as the teacher's mouse.
    void clickBox(int row, int column)
    {
        const QRect rect = list->list()->GetSubItemRect(row, column);
        QTest::mouseClick(list->list()->viewport(), Qt::LeftButton, {}, QPoint(rect.left() + 8, rect.center().y()));
        QApplication::processEvents();
    }
    ReturnedSetPlaces places() const
    {
        return {root->path(), root->path() + teacher, shared::CSettings::Instance().GetModule()};
    }

    std::unique_ptr<test::StageRoot> root;
    std::string teacher;
    std::vector<std::string> pages;
    platform::MessageRecorder messages;
    std::unique_ptr<CCoursewrightMainFrame> frame;
    CTasksDlg* tasks = nullptr;
    CPupilDlg* list = nullptr;
    std::vector<std::unique_ptr<Player>> players;
    QProcess curvance;
};

TEST_F(ClassroomLesson, APupilComesBackAndAGraphSetSentMidLessonIsHandedInAndRead)
{
    players.push_back(std::make_unique<Player>(kInstallRoot, 2, "7-А", "Іваненко Марія"));
    players.push_back(std::make_unique<Player>(kInstallRoot, 3, "7-А", "Мар'яна Коваль"));
    const int playerPort = testsupport::freePort();
    const int curvancePort = testsupport::freePort();
    ASSERT_TRUE(playerPort > 0 && curvancePort > 0 && playerPort != curvancePort);
    players[1]->showOn(playerPort);
    for (auto& player : players)
        player->start();
    RemoteViewer playerScreen;
    ASSERT_TRUE(playerScreen.connect(playerPort, 15s));
    ASSERT_TRUE(waitFor([&] { return joined(2) && joined(3); }, 60000));
    list->resize(1000, 200);
    list->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(list));

    // A group lesson; the first pupil ticked for the next command.
    frame->SetLessonMode(1);
    list->OnAddLessonGroupPupil();
    list->SetPupilCheck(rowOf(2), CPupilDlg::ColCheck, 1);
    frame->OnStartLesson();
    ASSERT_TRUE(frame->IsLessonRunning());
    for (const auto& player : players)
        ASSERT_TRUE(waitFor([&] { return loggedSince(*player, 0, "Lesson shown: Лінійні рівняння") &&
                                         loggedSince(*player, 0, "Page shown: " + pages[0]); }, 30000))
            << testsupport::readFile(player->playerLog());
    frame->PostLessonAction(pages[1], false);
    for (const auto& player : players)
        ASSERT_TRUE(waitFor([&] { return loggedSince(*player, 0, "Page shown: " + pages[1]); }, 30000));

    // The first pupil's player is killed and started again mid-lesson.
    ASSERT_EQ(::kill(static_cast<pid_t>(players[0]->pid()), SIGKILL), 0);
    ASSERT_TRUE(waitFor([&] { return !players[0]->running(); }, 10000));
    // What the player shows from here on is what its log then holds.
    fs::remove(players[0]->playerLog());
    ASSERT_TRUE(waitFor([&] { return !list->IsPupilActive(rowOf(2)); }, 20000));
    players[0]->start();
    ASSERT_TRUE(waitFor([&] { return joined(2); }, 60000));
    // Its row's ticks are its own again, the list still one row for it.
    int rowsOfPc2 = 0;
    for (int row = 0; row < list->GetPupilCount(); ++row)
        rowsOfPc2 += list->GetPupilText(row, CPupilDlg::ColComp) == "Pc-2" ? 1 : 0;
    EXPECT_EQ(rowsOfPc2, 1);
    EXPECT_EQ(list->GetPupilCheck(rowOf(2), CPupilDlg::ColCheck), 1);
    EXPECT_EQ(list->GetPupilCheck(rowOf(2), CPupilDlg::ColGroup), 1);
    // The lesson, and the page the group is on.
    ASSERT_TRUE(waitFor([&] { return loggedSince(*players[0], 0, "Lesson shown: Лінійні рівняння") &&
                                     loggedSince(*players[0], 0, "Page shown: " + pages[1]); }, 30000))
        << testsupport::readFile(players[0]->playerLog());
    // And it follows the teacher's next page with the others.
    frame->PostLessonAction(pages[2], false);
    for (const auto& player : players)
        ASSERT_TRUE(waitFor([&] { return loggedSince(*player, 0, "Page shown: " + pages[2]); }, 30000))
            << testsupport::readFile(player->playerLog());
    EXPECT_TRUE(loggedSince(*players[0], 0, "Page shown: " + pages[2]));

    // During the lesson the teacher ticks the second pupil alone, with the
    // mouse, and sends a set of a graph task.
    clickBox(rowOf(2), CPupilDlg::ColCheck);
    clickBox(rowOf(3), CPupilDlg::ColCheck);
    ASSERT_EQ(list->GetPupilCheck(rowOf(2), CPupilDlg::ColCheck), 0);
    ASSERT_EQ(list->GetPupilCheck(rowOf(3), CPupilDlg::ColCheck), 1);
    list->grab().save(QStringLiteral(COURSEWRIGHT_PNG_DIR "/coursewright_classroom_pupils.png"));
    frame->AddTaskToTasksPane(xml::Document::loadFile(root->path() + kGraphPage).root()->xml(), kGraphPage);
    ASSERT_EQ(tasks->list()->GetItemCount(), 1);
    tasks->list()->SetCheckbox(0, 0, 1);
    whenShown<CTaskNameDlg>([](CTaskNameDlg& dialog) {
        dialog.SetName("Графіки");
        dialog.accept();
    });
    messages.answers = {platform::MessageAnswer::Yes};
    messages.messages.clear();
    frame->SendTasksToPupils();
    messages.answers.clear();
    ASSERT_FALSE(messages.messages.empty());
    EXPECT_EQ(messages.messages.back().text, sending_text::kSent);
    const std::vector<TaskSetRecord> records = ReadTaskSetRecords(places().ThemesPath());
    ASSERT_EQ(records.size(), 1u);
    const std::string id = records[0].id;
    ASSERT_TRUE(waitFor([&] { return players[1]->kept().FindSet(id) != nullptr; }, 20000));
    QTest::qWait(1000);
    EXPECT_EQ(players[0]->kept().FindSet(id), nullptr);

    // The pupil builds a line in Curvance (the kind list's second row, "Додати")
    // and hands it in with "Зберегти й надіслати".
    testsupport::TempDir curvanceDir;
    const std::string curvanceLog = curvanceDir.path() + "messages.log";
    QProcessEnvironment environment = players[1]->environment(curvancePort);
    environment.insert("TESSALY_MESSAGE_LOG", QString::fromStdString(curvanceLog));
    curvance.setProcessEnvironment(environment);
    curvance.setProcessChannelMode(QProcess::ForwardedChannels);
    curvance.start(QString::fromStdString(kInstallRoot + "kernel/bin/Curvance"), {});
    ASSERT_TRUE(curvance.waitForStarted(10000));
    RemoteViewer curvanceScreen;
    ASSERT_TRUE(curvanceScreen.connect(curvancePort, 15s));
    const auto curvanceUp = [&] {
        return players[1]->withOwnHives([] {
            return platform::ipc::exists(shared::WindowClassName(shared::ProgramKind::Curvance), 200ms);
        });
    };
    ASSERT_TRUE(waitFor(curvanceUp, 15000));
    QTest::qWait(500);
    playerScreen.click(kFirstTaskRow);
    playerScreen.click(kSolveButton);
    QTest::qWait(1500);
    curvanceScreen.click(curvance::test::kKindBox);
    QTest::qWait(700);
    for (int i = 0; i < 2; ++i)
        curvanceScreen.key(RemoteViewer::kDown);
    curvanceScreen.key(RemoteViewer::kReturn);
    curvanceScreen.click(curvance::test::kAddButton);
    const QRect plane(0, 40, 760, 700);
    ASSERT_TRUE(waitFor([&] {
        const QImage screen = curvanceScreen.capture();
        return !screen.isNull() && countPixels(screen, plane, pupilInk) > 200;
    }, 15000));
    saveScreen(curvanceScreen, "built");
    curvanceScreen.click(curvance::test::kSaveButton);
    ASSERT_TRUE(waitFor([&] {
        const tutelary::CPupilStore kept = players[1]->kept();
        const tutelary::StoredSet* set = kept.FindSet(id);
        return set && !set->tasks.empty() && set->tasks[0].saved.has_value();
    }, 15000)) << testsupport::readFile(curvanceLog) << testsupport::readFile(players[1]->messageLog());

    // The teacher asks for it: filed as the task's number.
    list->SetPupilCheck(rowOf(3), CPupilDlg::ColCheck, 1);
    whenShown<SelectThemeDLG>([](SelectThemeDLG& dialog) {
        const QList<QListWidgetItem*> items = dialog.list()->findItems("Графіки", Qt::MatchExactly);
        if (!items.isEmpty())
            dialog.list()->setCurrentItem(items.front());
        dialog.accept();
    });
    frame->OnGetSolution();
    const std::string filedPath = places().KrFolder() + id + "/7-А/Мар'яна Коваль/task2.xml";
    ASSERT_TRUE(waitFor([&] { return fs::exists(filedPath); }, 20000));
    const std::string filed = testsupport::readFile(filedPath);
    EXPECT_NE(filed.find("lineConstr"), std::string::npos) << filed;
    EXPECT_NE(filed.find("href=\"../../../task.xslt\""), std::string::npos) << filed;

    // Its page, through the sheet its prologue names, is a graph task page
    // whose one link opens Curvance.
    const xml::Document page = xml::Document::loadFile(filedPath);
    const xml::Document html = xml::transformToDocument(page, places().KrFolder() + "task.xslt");
    const auto links = xml::selectList(*html.root(), "//a[starts-with(@href, 'sendTask,')]");
    ASSERT_EQ(links.size(), 1u) << html.xml();
    EXPECT_EQ(*links[0].attribute("href"), "sendTask,Curvance,202");
    EXPECT_EQ(links[0].text(), "Виконати побудову на координатній площині");
    EXPECT_NE(html.root()->text().find("Побудуйте графік функції y = |x − 2|"), std::string::npos);

    // What that link hands Curvance (the page with `location`, code 4): an
    // empty plane first, then the pupil's line drawn.
    EXPECT_EQ(players[1]->withOwnHives([] {
        return platform::ipc::requestClose(shared::WindowClassName(shared::ProgramKind::Curvance));
    }), platform::ipc::SendResult::Received);
    ASSERT_TRUE(curvance.waitForFinished(10000));
    curvance.start(QString::fromStdString(kInstallRoot + "kernel/bin/Curvance"), {});
    ASSERT_TRUE(curvance.waitForStarted(10000));
    RemoteViewer readScreen;
    ASSERT_TRUE(readScreen.connect(curvancePort, 15s));
    ASSERT_TRUE(waitFor(curvanceUp, 15000));
    QTest::qWait(1000);
    EXPECT_LT(countPixels(readScreen.capture(), plane, pupilInk), 20);
    const xml::Document sent = LoadTaskPage(filedPath, filedPath);
    EXPECT_EQ(players[1]->withOwnHives([&] {
        return platform::ipc::sendCopyData(shared::WindowClassName(shared::ProgramKind::Curvance), 4, sent.xml());
    }), platform::ipc::SendResult::Received);
    ASSERT_TRUE(waitFor([&] {
        const QImage screen = readScreen.capture();
        return !screen.isNull() && countPixels(screen, plane, pupilInk) > 200;
    }, 15000));
    saveScreen(readScreen, "read");
    EXPECT_EQ(testsupport::readFile(curvanceLog), "");
    for (const auto& player : players)
        EXPECT_EQ(testsupport::readFile(player->messageLog()), "");
}

}  // namespace
}  // namespace coursewright
