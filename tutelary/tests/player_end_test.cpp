// Tutelary ends whole: the installed player, joined to a teacher of the tests
// on port 27005, shows a task-book page (so its web engine's processes run);
// the teacher's script navigation follows the page's "Розв'язати" link, which
// starts the installed Stepwell through the player's launcher. The player
// then ends, closed or killed, while that Stepwell lives on: no process of
// the player's (its descendants seen before the end, or any web-engine
// process of its computer's session outside Stepwell's own) is left.
#include <gtest/gtest.h>

#include <QTest>

#include <sys/types.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "coursewright/net/pupil_messages.h"
#include "coursewright/tests/pupil_sim/loopback_teacher.h"
#include "platform/ipc/ipc.h"
#include "platform/xml.h"
#include "shared/programs.h"
#include "testsupport/temp_dir.h"
#include "tutelary/tests/installed_player.h"

namespace tutelary {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const std::string kInstallRoot = std::string(TESSALY_INSTALL_ROOT) + "/";
constexpr std::uint16_t kTeacherPort = 27005;

// One running process as /proc tells it.
struct ProcessInfo {
    pid_t parent = 0;
    char state = '?';
    unsigned long long started = 0;  // in clock ticks since boot: a reused id differs
    std::string program;             // the executable's file name
    std::string environment;         // NUL-separated, as /proc holds it
};

std::map<pid_t, ProcessInfo> processes()
{
    std::map<pid_t, ProcessInfo> all;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator("/proc", error)) {
        const std::string name = entry.path().filename().string();
        if (name.empty() || !std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; }))
            continue;
        std::ifstream statFile(entry.path() / "stat");
        std::string stat((std::istreambuf_iterator<char>(statFile)), std::istreambuf_iterator<char>());
        const std::size_t close = stat.rfind(')');
        if (close == std::string::npos)
            continue;
        // After the command's ")": state, parent, ... the 22nd field (start time).
        std::istringstream fields(stat.substr(close + 2));
        ProcessInfo info;
        std::string skip;
        fields >> info.state >> info.parent;
        for (int field = 5; field < 22 && fields >> skip; ++field) {
        }
        fields >> info.started;
        info.program = fs::read_symlink(entry.path() / "exe", error).filename().string();
        std::ifstream environFile(entry.path() / "environ", std::ios::binary);
        info.environment.assign(std::istreambuf_iterator<char>(environFile), std::istreambuf_iterator<char>());
        all[static_cast<pid_t>(std::stol(name))] = std::move(info);
    }
    return all;
}

bool living(const std::map<pid_t, ProcessInfo>& all, pid_t pid, unsigned long long started)
{
    const auto found = all.find(pid);
    return found != all.end() && found->second.started == started && found->second.state != 'Z' &&
           found->second.state != 'X';
}

std::set<pid_t> descendants(const std::map<pid_t, ProcessInfo>& all, pid_t root)
{
    std::set<pid_t> found{root};
    for (bool grew = true; grew;) {
        grew = false;
        for (const auto& [pid, info] : all)
            if (found.contains(info.parent) && found.insert(pid).second)
                grew = true;
    }
    found.erase(root);
    return found;
}

bool carries(const ProcessInfo& info, const std::string& variable)
{
    const std::string nul(1, '\0');
    return (nul + info.environment).find(nul + variable + nul) != std::string::npos;
}

class PlayerEnd : public ::testing::TestWithParam<bool> {};

TEST_P(PlayerEnd, NoProcessOfThePlayerOutlivesItWhileAProgramItStartedLives)
{
    const bool killed = GetParam();
    ASSERT_TRUE(fs::exists(kInstallRoot + "kernel/bin/Tutelary")) << "install root missing: " << kInstallRoot;
    testsupport::resetHives();
    coursewright::pupil_sim::LoopbackTeacher teacher(kTeacherPort);
    ASSERT_EQ(teacher.port(), kTeacherPort);
    test::InstalledPlayer player(kInstallRoot, 7, "9-А", "Олійник Софія");
    player.start();
    std::unique_ptr<coursewright::pupil_sim::LoopbackConnection> link = teacher.accept(60s);
    ASSERT_TRUE(link);
    ASSERT_TRUE(link->readMessages(1, 30s));

    // A lesson of one task-book page: the player shows it in its page view.
    const std::string page = "modules/tessaly/lang/ua/taskbook/doc/linear.xml";
    const platform::xml::Document lesson = platform::xml::Document::loadText(
        "<LESSON title=\"Рівняння\"><CONTENT><CONSPECTLINK file=\"" + page +
        "\" title=\"Задачник\"/></CONTENT></LESSON>");
    ASSERT_TRUE(link->send(coursewright::BuildLessonStartMessage(lesson, true)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return player.logged("Page shown: " + page); }, 60000))
        << testsupport::readFile(player.playerLog());
    const pid_t tutelary = static_cast<pid_t>(player.pid());
    // The player's session: what its computer's environment marks.
    const std::string session = "TESSALY_MACHINE_HIVE=" + player.machineHive();

    // The page's "Розв'язати" link of the first task's job opens it in Stepwell.
    ASSERT_TRUE(link->send(coursewright::BuildLessonNavigationMessage(true, "sendTask,Stepwell2,1")));
    pid_t stepwell = 0;
    unsigned long long stepwellStarted = 0;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        for (const auto& [pid, info] : processes())
            if (info.program == "Stepwell" && carries(info, session)) {
                stepwell = pid;
                stepwellStarted = info.started;
            }
        return stepwell != 0 && player.withOwnHives([] {
            return platform::ipc::exists(shared::WindowClassName(shared::ProgramKind::Stepwell), 200ms);
        });
    }, 60000)) << testsupport::readFile(player.playerLog());

    // The player's own processes just before it ends: the web engine's among them.
    std::map<pid_t, unsigned long long> players;
    int engines = 0;
    {
        const std::map<pid_t, ProcessInfo> all = processes();
        ASSERT_FALSE(descendants(all, tutelary).contains(stepwell));
        for (const pid_t pid : descendants(all, tutelary)) {
            players[pid] = all.at(pid).started;
            engines += all.at(pid).program == "QtWebEngineProcess" ? 1 : 0;
        }
    }
    ASSERT_GT(engines, 0) << "the page was shown without the web engine's processes";

    if (killed) {
        ASSERT_EQ(::kill(tutelary, SIGKILL), 0);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !player.running(); }, 10000));
    } else {
        player.close();
        ASSERT_FALSE(player.running());
    }

    // What of the player is left: those seen before, and any web-engine
    // process of its session that is not Stepwell's own.
    const auto left = [&] {
        const std::map<pid_t, ProcessInfo> all = processes();
        std::set<pid_t> stepwells = descendants(all, stepwell);
        stepwells.insert(stepwell);
        std::vector<std::string> found;
        for (const auto& [pid, info] : all) {
            if (stepwells.contains(pid) || info.state == 'Z' || info.state == 'X')
                continue;
            const bool seen = players.contains(pid) && players.at(pid) == info.started;
            if (seen || (info.program == "QtWebEngineProcess" && carries(info, session)))
                found.push_back(std::to_string(pid) + " " + info.program);
        }
        return found;
    };
    // The engine's helpers notice their program's end within moments.
    static_cast<void>(QTest::qWaitFor([&] { return left().empty(); }, 15000));
    const std::vector<std::string> remaining = left();
    EXPECT_TRUE(living(processes(), stepwell, stepwellStarted)) << "Stepwell ended with the player";
    EXPECT_EQ(remaining, std::vector<std::string>{}) << "left of the player while Stepwell lives";

    // Nothing of this test stays behind.
    for (const std::string& entry : remaining)
        ::kill(static_cast<pid_t>(std::stol(entry)), SIGKILL);
    if (living(processes(), stepwell, stepwellStarted)) {
        ::kill(stepwell, SIGTERM);
        if (!QTest::qWaitFor([&] { return !living(processes(), stepwell, stepwellStarted); }, 10000))
            ::kill(stepwell, SIGKILL);
    }
    testsupport::resetHives();
}

INSTANTIATE_TEST_SUITE_P(ClosedOrKilled, PlayerEnd, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "Killed" : "Closed");
                         });

}  // namespace
}  // namespace tutelary
