// A pupil's graph and number-axis tasks, end to end: Coursewright's frame in
// this process with its pupil server, the installed pupils' program of one
// pupil (its own hives, data and endpoint folders, logged in, so no teacher)
// and the installed Curvance started on that pupil's computer, both shown on
// Qt's VNC platform and driven by a viewer's clicks and keys. The teacher
// sends a set of the task book's graph task and axis task (pages of one
// task each, which go out whole); the player's "Розв'язати" opens each in
// Curvance (codes 4 and 5); a
// quadratic added through the graph control's panel and an interval marked
// on the axis control go back with "Зберегти й надіслати" as code 8 to the
// player, which keeps each in its set's place; the teacher's request files
// both with what the pupil built and the player then holds them handed in.
// No program shows a message.
#include <gtest/gtest.h>

#include <QListWidget>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>
#include <QTimer>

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

namespace curvance {
namespace {

namespace fs = std::filesystem;
namespace xml = platform::xml;
using namespace std::chrono_literals;
using coursewright::CPupilDlg;
using coursewright::test::waitFor;
using testsupport::RemoteViewer;

const std::string kInstallRoot = std::string(TESSALY_INSTALL_ROOT) + "/";
constexpr const char* kGraphPage = "modules/tessaly/lang/ua/taskbook/tasks/graph_task_absolute.xml";
constexpr const char* kAxisPage = "modules/tessaly/lang/ua/taskbook/tasks/axis_task_linear.xml";
// The maximised player on 1024 x 768: the set's first task and "Розв'язати".
constexpr QPoint kFirstTaskRow{150, 423};
constexpr QPoint kSolveButton{327, 733};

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

// The TASK element of a page file, as the tasks pane sends it.
std::string taskOf(const std::string& path)
{
    return xml::Document::loadFile(path).root()->xml();
}

class PupilHandIn : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(fs::exists(kInstallRoot + "kernel/bin/Curvance")) << "install root missing: " << kInstallRoot;
        testsupport::resetHives();
        root = std::make_unique<coursewright::test::StageRoot>("Tessaly Root");
        coursewright::CTeacherUsers users(root->path(), "users\\teachers");
        users.Load();
        ASSERT_TRUE(users.Login("Алгебра", "Вчитель Тест").refusal.empty());
        shared::CSettings::Instance().SetTeacher();
        ASSERT_TRUE(shared::LoadLanguageFile(root->path() + "kernel/data/lang/ua/coursewright.lng"));
        teacher = "users/teachers/Алгебра/Вчитель Тест/";
        platform::setMessageRecorder(&messages);
        platform::net::setNameLookup([](std::uint32_t address, std::string& name) {
            const std::string dotted = platform::net::dottedAddress(address);
            name = "Pc-" + dotted.substr(dotted.rfind('.') + 1);
            return 0;
        });
        frame = std::make_unique<coursewright::CCoursewrightMainFrame>(root->path());
        frame->CreatePupilPane();
        tasks = frame->CreateTasksPane();
        frame->StartPupilServer();
        ASSERT_TRUE(frame->IsServerRunning());
    }
    void TearDown() override
    {
        if (curvance.state() != QProcess::NotRunning) {
            curvance.kill();
            curvance.waitForFinished(5000);
        }
        player.reset();
        frame.reset();
        platform::net::setNameLookup({});
        platform::setMessageRecorder(nullptr);
        root.reset();
        testsupport::resetHives();
    }

    bool joined() const
    {
        CPupilDlg* list = frame->pupilDlg();
        for (int row = 0; row < list->GetPupilCount(); ++row)
            if (list->GetPupilText(row, CPupilDlg::ColComp) == "Pc-2")
                return list->IsPupilActive(row) && list->GetPupilText(row, CPupilDlg::ColName) == "Іваненко Марія";
        return false;
    }
    int pupilRow() const
    {
        CPupilDlg* list = frame->pupilDlg();
        for (int row = 0; row < list->GetPupilCount(); ++row)
            if (list->GetPupilText(row, CPupilDlg::ColComp) == "Pc-2")
                return row;
        return -1;
    }
    coursewright::ReturnedSetPlaces places() const
    {
        return {root->path(), root->path() + teacher, shared::CSettings::Instance().GetModule()};
    }
    // The set's task at `index` as the player keeps the pupil's save.
    std::optional<std::string> saved(const std::string& id, std::size_t index) const
    {
        const tutelary::CPupilStore kept = player->kept();
        const tutelary::StoredSet* set = kept.FindSet(id);
        return set && index < set->tasks.size() ? set->tasks[index].saved : std::nullopt;
    }

    std::unique_ptr<coursewright::test::StageRoot> root;
    std::string teacher;
    platform::MessageRecorder messages;
    std::unique_ptr<coursewright::CCoursewrightMainFrame> frame;
    coursewright::CTasksDlg* tasks = nullptr;
    std::unique_ptr<tutelary::test::InstalledPlayer> player;
    QProcess curvance;
};

TEST_F(PupilHandIn, GraphAndAxisTasksOfASetAreBuiltInCurvanceHandedInAndFiled)
{
    player = std::make_unique<tutelary::test::InstalledPlayer>(kInstallRoot, 2, "7-А", "Іваненко Марія");
    const int playerPort = testsupport::freePort();
    const int curvancePort = testsupport::freePort();
    ASSERT_TRUE(playerPort > 0 && curvancePort > 0 && playerPort != curvancePort);
    player->showOn(playerPort);
    player->start();
    RemoteViewer playerScreen;
    ASSERT_TRUE(playerScreen.connect(playerPort, 15s));
    ASSERT_TRUE(waitFor([&] { return joined(); }, 60000));
    // The pupil's own hive: logged in, no teacher.
    EXPECT_TRUE(player->withOwnHives([] { return shared::CSettings::Instance().IsUserPersonified(); }));
    EXPECT_FALSE(player->withOwnHives([] { return shared::CSettings::Instance().IsTeacher(); }));

    // A set of the graph task and the axis task.
    frame->AddTaskToTasksPane(taskOf(root->path() + kGraphPage), kGraphPage);
    frame->AddTaskToTasksPane(taskOf(root->path() + kAxisPage), kAxisPage);
    ASSERT_EQ(tasks->list()->GetItemCount(), 2);
    tasks->list()->SetCheckbox(0, 0, 1);
    tasks->list()->SetCheckbox(1, 0, 1);
    frame->pupilDlg()->SetPupilCheck(pupilRow(), CPupilDlg::ColCheck, 1);
    whenShown<coursewright::CTaskNameDlg>([](coursewright::CTaskNameDlg& dialog) {
        dialog.SetName("Графіки");
        dialog.accept();
    });
    messages.answers = {platform::MessageAnswer::Yes, platform::MessageAnswer::Yes};
    frame->SendTasksToPupils();
    messages.answers.clear();
    // The sending's question (both go out whole to everyone) and its report.
    ASSERT_EQ(messages.messages.size(), 2u);
    EXPECT_EQ(messages.messages.back().text, coursewright::sending_text::kSent);
    messages.messages.clear();
    const std::vector<coursewright::TaskSetRecord> records =
        coursewright::ReadTaskSetRecords(places().ThemesPath());
    ASSERT_EQ(records.size(), 1u);
    const std::string id = records[0].id;
    ASSERT_TRUE(waitFor([&] { return player->kept().FindSet(id) != nullptr; }, 20000));
    ASSERT_EQ(player->kept().FindSet(id)->tasks.size(), 2u);

    // Curvance on the pupil's computer, on a screen of its own.
    testsupport::TempDir curvanceDir;
    const std::string curvanceLog = curvanceDir.path() + "messages.log";
    QProcessEnvironment environment = player->environment(curvancePort);
    environment.insert("TESSALY_MESSAGE_LOG", QString::fromStdString(curvanceLog));
    curvance.setProcessEnvironment(environment);
    curvance.setProcessChannelMode(QProcess::ForwardedChannels);
    curvance.start(QString::fromStdString(kInstallRoot + "kernel/bin/Curvance"), {});
    ASSERT_TRUE(curvance.waitForStarted(10000));
    RemoteViewer curvanceScreen;
    ASSERT_TRUE(curvanceScreen.connect(curvancePort, 15s));
    ASSERT_TRUE(waitFor([&] { return player->withOwnHives([] {
        return platform::ipc::exists(shared::WindowClassName(shared::ProgramKind::Curvance), 200ms); }); }, 15000));
    QTest::qWait(500);

    // The graph task: "Розв'язати" opens it (code 4); y = x² added; saved.
    playerScreen.click(kFirstTaskRow);
    playerScreen.click(kSolveButton);
    QTest::qWait(1500);  // the page reaches Curvance and shows
    curvanceScreen.click(test::kKindBox);
    QTest::qWait(700);  // the list opens with no row lit: the sixth Down lights the quadratic
    for (int i = 0; i < 6; ++i)
        curvanceScreen.key(RemoteViewer::kDown);
    curvanceScreen.key(RemoteViewer::kReturn);
    curvanceScreen.click(test::kAddButton);
    curvanceScreen.click(test::kSaveButton);
    ASSERT_TRUE(waitFor([&] { return saved(id, 0).has_value(); }, 15000))
        << testsupport::readFile(curvanceLog) << testsupport::readFile(player->messageLog());
    EXPECT_TRUE(player->kept().HasUnsentSaves());
    {
        const xml::Document graph = xml::Document::loadText(*saved(id, 0));
        EXPECT_EQ(graph.root()->attribute("id"), "202");
        EXPECT_FALSE(graph.root()->attribute(std::string(tutelary::kPlaceAttribute)));
        const auto built = xml::selectList(*graph.root(), "GRAPH/*/*");
        ASSERT_EQ(built.size(), 1u) << *saved(id, 0);
        EXPECT_EQ(built[0].localName(), "quadricConstr");
    }

    // The axis task: the next row, "Розв'язати" (code 5); [0; +∞) marked
    // from the left end's field ("включно", "+∞", "Позначити"); saved.
    playerScreen.click(kFirstTaskRow);
    playerScreen.key(RemoteViewer::kDown);
    playerScreen.click(kSolveButton);
    QTest::qWait(2500);  // Curvance makes the axis control
    curvanceScreen.click(test::kLeftField);
    for (const std::uint32_t key : {RemoteViewer::kTab, RemoteViewer::kTab, RemoteViewer::kSpace, RemoteViewer::kTab,
                                    RemoteViewer::kTab, RemoteViewer::kSpace, RemoteViewer::kTab, RemoteViewer::kSpace})
        curvanceScreen.key(key);
    curvanceScreen.click(test::kSaveButton);
    ASSERT_TRUE(waitFor([&] { return saved(id, 1).has_value(); }, 15000))
        << testsupport::readFile(curvanceLog) << testsupport::readFile(player->messageLog());
    {
        const std::string axis = *saved(id, 1);
        const xml::Document document = xml::Document::loadText(axis);
        EXPECT_EQ(document.root()->attribute("id"), "204");
        EXPECT_NE(axis.find("intervalConstr"), std::string::npos) << axis;
        EXPECT_NE(axis.find("coord=\"0.000000\" formulaTip=\"\" included=\"1\" infinity=\"0\""), std::string::npos)
            << axis;
        EXPECT_EQ(axis.find(std::string(tutelary::kPlaceAttribute)), std::string::npos);
    }
    // The graph save stayed in its own place.
    EXPECT_NE(saved(id, 0)->find("quadricConstr"), std::string::npos);

    // The teacher asks: the set is filed with what the pupil built, and the
    // player holds it handed in.
    frame->pupilDlg()->SetPupilCheck(pupilRow(), CPupilDlg::ColCheck, 1);
    whenShown<coursewright::SelectThemeDLG>([](coursewright::SelectThemeDLG& dialog) {
        const QList<QListWidgetItem*> items = dialog.list()->findItems("Графіки", Qt::MatchExactly);
        if (!items.isEmpty())
            dialog.list()->setCurrentItem(items.front());
        dialog.accept();
    });
    frame->OnGetSolution();
    const std::string pupilFolder = places().KrFolder() + id + "/7-А/Іваненко Марія/";
    // Filed under the tasks' numbers: the graph task 2, the axis task 4.
    ASSERT_TRUE(waitFor([&] { return fs::exists(pupilFolder + "task2.xml") && fs::exists(pupilFolder + "task4.xml"); },
                        20000));
    const std::string graph = testsupport::readFile(pupilFolder + "task2.xml");
    EXPECT_NE(graph.find("quadricConstr"), std::string::npos) << graph;
    EXPECT_NE(graph.find("Побудуйте графік функції y = |x − 2|"), std::string::npos) << graph;
    EXPECT_EQ(graph.find(std::string(tutelary::kPlaceAttribute)), std::string::npos);
    EXPECT_NE(testsupport::readFile(pupilFolder + "task4.xml").find("intervalConstr"), std::string::npos);
    ASSERT_TRUE(waitFor([&] { return !player->kept().HasUnsentSaves(); }, 10000));

    EXPECT_TRUE(messages.messages.empty()) << messages.messages.front().text;
    EXPECT_EQ(testsupport::readFile(curvanceLog), "");
    EXPECT_EQ(testsupport::readFile(player->messageLog()), "");
}

}  // namespace
}  // namespace curvance
