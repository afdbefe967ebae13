// The pupils' program: 60 players' links (the program's CPupilSession with
// its folder, no page shown), from 127.0.0.2 to 127.0.0.61, connect to the
// teacher's frame on port 27005, identify, and each receives and keeps a
// five-task set (goal: under 2 s a round); and the resident memory of the
// built Tutelary, logged in and waiting for its teacher (goal: under 60 MB).
// Port 27005 must be free.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>

#include <chrono>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "coursewright/app/main_frame.h"
#include "coursewright/app/pupil_dlg.h"
#include "coursewright/net/pupil_messages.h"
#include "platform/net.h"
#include "shared/net/net_log.h"
#include "testsupport/temp_dir.h"
#include "tutelary/model/pupil_session.h"
#include "tutelary/model/pupil_store.h"

namespace {

using coursewright::CPupilDlg;
using namespace std::chrono_literals;

constexpr int kPlayers = 60;

// Returns true as soon as done holds, checking it before pumping any events. Otherwise it runs the
// Qt event loop in slices of at most 1 ms, so the frame's and the sessions' sockets make progress
// on this one thread. It returns false once more than limitMs have passed.
bool spinUntil(const std::function<bool()>& done, int limitMs = 30000)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > limitMs)
            return false;
        QApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    return true;
}

// Each task gets id and num 1 to 5, and its condition carries MathML with a non-ASCII operator.
// The message therefore carries multibyte UTF-8 text through the link.
std::string fiveTasks()
{
    std::string tasks;
    for (int i = 1; i <= 5; ++i)
        tasks += "<TASK id=\"" + std::to_string(i) + "\" num=\"" + std::to_string(i) + "\" title=\"Задача " +
                 std::to_string(i) + "\"><CONDITION><TEXT>Розв'яжіть</TEXT><math><mi>x</mi><mo>≤</mo><mn>" +
                 std::to_string(i) + "</mn></math></CONDITION></TASK>";
    return tasks;
}

void BM_SixtyPlayersConnectIdentifyAndKeepATaskSet(benchmark::State& state)
{
    testsupport::TempDir root;
    // A single frame and server serve every round; only the players and their folders are made
    // fresh each round.
    coursewright::CCoursewrightMainFrame frame(root.path());
    // The pupil list dereferenced below through pupilDlg() comes from this pane, so it is created
    // before the network starts.
    frame.CreatePupilPane();
    // A failure of either step is reported as the port being taken, and the benchmark stops
    // without timing anything.
    if (!frame.InitNetwork() || !frame.StartServer()) {
        state.SkipWithError("port 27005 is taken");
        return;
    }
    // The message is built once, outside the timed loop. Its set id 41 is the key that
    // FindSet("41") waits for in every store.
    const std::string message = coursewright::BuildTaskSetMessage("Тема", 41, "Олена", fiveTasks());
    CPupilDlg& list = *frame.pupilDlg();
    int round = 0;
    for (auto _ : state) {
        // A fresh folder tree each round keeps a set filed in an earlier round from satisfying
        // this round's check.
        testsupport::TempDir folders;
        QElapsedTimer timer;
        timer.start();
        std::vector<std::unique_ptr<tutelary::CPupilStore>> stores;
        std::vector<std::unique_ptr<tutelary::CPupilSession>> players;
        for (int i = 0; i < kPlayers; ++i) {
            // Each player gets its own subfolder named by its index, so the sixty stores never
            // share files.
            stores.push_back(std::make_unique<tutelary::CPupilStore>(folders.path() + std::to_string(i) + "/"));
            tutelary::SessionOptions options;
            options.teacherHost = "127.0.0.1";
            options.bindAddress = "127.0.0." + std::to_string(i + 2);
            players.push_back(std::make_unique<tutelary::CPupilSession>(*stores.back(), "7-А",
                                                                        "Учень " + std::to_string(i + 2), options));
            players.back()->Start();
        }
        // Counts rows that are active and already carry a name. Rows left over from earlier rounds
        // are inactive with their names cleared, so only this round's sixty players can reach the
        // target.
        const bool identified = spinUntil([&] {
            int named = 0;
            for (int row = 0; row < list.GetPupilCount(); ++row)
                named += list.IsPupilActive(row) && !list.GetPupilText(row, CPupilDlg::ColName).empty() ? 1 : 0;
            return named == kPlayers;
        });
        // Sends the set to every row, addressed by the text of its computer-name column.
        for (int row = 0; row < list.GetPupilCount(); ++row)
            frame.SendToPupil(list.GetPupilText(row, CPupilDlg::ColComp), message);
        // Kept only when every one of the sixty stores can find set 41. The stores are held apart
        // from the sessions, so they can be inspected here.
        const bool kept = spinUntil([&] {
            for (const auto& store : stores)
                if (!store->FindSet("41"))
                    return false;
            return true;
        });
        // Manual time in seconds covers starting, identifying, sending and filing. It is recorded
        // before the failure check, so a failed round still reports its time.
        state.SetIterationTime(static_cast<double>(timer.nsecsElapsed()) / 1e9);
        if (!identified || !kept) {
            state.SkipWithError("the players were not served within 30 s");
            return;
        }
        // Destroying the sessions closes their links. The wait for every row to go inactive is
        // untimed, and its result is ignored.
        players.clear();
        spinUntil([&] {
            for (int row = 0; row < list.GetPupilCount(); ++row)
                if (list.IsPupilActive(row))
                    return false;
            return true;
        });
        // Clearing the names lets the next round's check count only names that players send anew.
        for (int row = 0; row < list.GetPupilCount(); ++row)
            list.SetPupilText(row, CPupilDlg::ColName, "");
        ++round;
    }
    // Reports how many rounds completed.
    state.counters["rounds"] = round;
}
// UseManualTime makes the reported time the value given to SetIterationTime, which leaves teardown
// out.
BENCHMARK(BM_SixtyPlayersConnectIdentifyAndKeepATaskSet)->UseManualTime()->Unit(benchmark::kMillisecond);

// The VmRSS line of /proc/<pid>/status, in kB; 0 when unreadable.
long residentKb(qint64 pid)
{
    // If the file cannot be opened, getline fails at once and 0 is returned. std::stol skips the
    // blanks after "VmRSS:" and stops at " kB".
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    return 0;
}

// Launches the built program with its config, data and IPC folders inside a temporary home. A
// machine hive file points its install path at the staged tree, and test login variables are set.
// The resident set is then sampled once while the program waits.
void BM_IdlePlayersResidentMemory(benchmark::State& state)
{
    for (auto _ : state) {
        testsupport::TempDir home;
        // Starts from the inherited environment so PATH and similar variables remain, overriding
        // only the entries below.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("XDG_CONFIG_HOME", QString::fromStdString(home.path() + "config"));
        environment.insert("XDG_DATA_HOME", QString::fromStdString(home.path() + "data"));
        environment.insert("TESSALY_IPC_DIR", QString::fromStdString(home.path() + "ipc"));
        // The staged install tree: the program's language file and pictures.
        const std::string hive = home.path() + "machine.ini";
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before the program starts.
        std::ofstream(hive) << "[SOFTWARE\\Pelmarin\\Tessaly]\n\"InstallPath\"=\"" << STAGE_DIR << "/\"\n";
        environment.insert("TESSALY_MACHINE_HIVE", QString::fromStdString(hive));
        environment.insert("TESSALY_MESSAGE_LOG", QString::fromStdString(home.path() + "messages.log"));
        environment.insert("TUTELARY_TEST_LOGIN_CLASS", "7-А");
        environment.insert("TUTELARY_TEST_LOGIN_NAME", "Учень");
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        QProcess player;
        player.setProcessEnvironment(environment);
        player.start(TUTELARY_PROGRAM, {});
        if (!player.waitForStarted(10000)) {
            state.SkipWithError("Tutelary did not start");
            return;
        }
        // Logged in, its window up, waiting for a teacher nobody runs.
        std::this_thread::sleep_for(3s);
        // Sampled before terminate, since a finished process has no status to read.
        const long kb = residentKb(player.processId());
        // The result of waitForFinished is not checked; the sample was already taken.
        player.terminate();
        player.waitForFinished(10000);
        // A zero means the status file or its VmRSS line was not there, which happens when the
        // process has already gone.
        if (kb == 0) {
            state.SkipWithError("Tutelary ended early");
            return;
        }
        // kB to MB, for example 51200 kB reports 50.0.
        state.counters["resident_MB"] = static_cast<double>(kb) / 1024.0;
    }
}
// A single launch, since each iteration starts a whole program.
BENCHMARK(BM_IdlePlayersResidentMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

// A pupil's folder filing N task sets of five tasks one after another, as a
// burst from the teacher brings them (each set a folder and a set.xml, the
// sets found by number): the cost per set stays the same as N grows.
void BM_FilingTaskSets(benchmark::State& state)
{
    // Range(64, 4096) with multiplier 4 runs N = 64, 256, 1024 and 4096.
    const auto count = static_cast<std::size_t>(state.range(0));
    std::vector<tutelary::TaskSet> sets;
    // The sets are parsed before the timed loop. Ids 100000+n keep them distinct, for example
    // 100000 to 104095 for N = 4096, and each condition text differs by n.
    for (std::size_t n = 0; n < count; ++n) {
        std::string tasks;
        for (int k = 1; k <= 5; ++k)
            tasks += "<TASK  teacherName=\"Петро\" id=\"" + std::to_string(k) + "\" num=\"" + std::to_string(k) +
                     "\" title=\"Задача\"><CONDITION><TEXT>x+" + std::to_string(n) + "=0</TEXT></CONDITION></TASK>";
        const std::optional<tutelary::TaskSet> set = tutelary::ReadTaskSet(
            "<TASKS fromTeacher=\"1\" TasksName=\"Тема\" TasksID=\"" + std::to_string(100000 + n) + "\">" + tasks +
            "</TASKS>");
        sets.push_back(*set);
    }
    for (auto _ : state) {
        // Creating and loading the store is left out of the timing; only the filing and the final
        // lookup are timed.
        state.PauseTiming();
        auto folder = std::make_unique<testsupport::TempDir>();
        tutelary::CPupilStore store(folder->path() + "pupil/");
        store.Load();
        state.ResumeTiming();
        for (const tutelary::TaskSet& set : sets)
            if (!store.AddSet(set)) {
                state.SkipWithError("a set was not filed");
                return;
            }
        // DoNotOptimize keeps the lookup of the last set from being discarded.
        benchmark::DoNotOptimize(store.FindSet(sets.back().id));
        state.PauseTiming();
        // The folder is removed explicitly while timing is paused; at scope end, removal would
        // fall inside the timed region.
        folder.reset();
        state.ResumeTiming();
    }
    // Gives Complexity() the N it fits the per-iteration time against.
    state.SetComplexityN(static_cast<benchmark::IterationCount>(count));
}
BENCHMARK(BM_FilingTaskSets)->RangeMultiplier(4)->Range(64, 4096)->Complexity()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    // Set before QApplication is constructed, since the platform plugin is chosen then.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    testsupport::enterSandbox();
    QApplication app(argc, argv);
    const testsupport::TempDir logFolder;
    // The net log goes into a folder that lives until main returns.
    shared::SetNetLogFileName(logFolder.file("netlog.log"));
    platform::net::setNameLookup([](std::uint32_t address, std::string& name) {
        const std::string dotted = platform::net::dottedAddress(address);
        name = "Pc-" + dotted.substr(dotted.rfind('.') + 1);
        return 0;
    });
    // Runs after QApplication has taken its own arguments; Initialize removes the benchmark flags
    // it recognizes.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
