// The teacher's pupil server on loopback: 60 simulated pupils (127.0.0.2 to
// 127.0.0.61) connect, are greeted and identify, and each reads a five-task
// command 5 whole. Goal: under 1 s. Port 27005 must be free.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "coursewright/app/main_frame.h"
#include "coursewright/app/pupil_dlg.h"
#include "coursewright/net/pupil_messages.h"
#include "coursewright/tests/pupil_sim/pupil_sim.h"
#include "platform/net.h"
#include "shared/net/net_log.h"
#include "testsupport/temp_dir.h"

namespace {

using coursewright::CPupilDlg;
using coursewright::pupil_sim::CSimulatedPupil;
using coursewright::pupil_sim::PupilScript;

// The number of simulated pupils per round. It also sets how many named, active rows count as all
// identified.
constexpr int kPupils = 60;

// Same polling as elsewhere, but in 1 ms slices with a 30 s limit.
bool spinUntil(const std::function<bool()>& done)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > 30000)
            return false;
        QApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    return true;
}

// Builds five TASK elements numbered 1 to 5, each with a MathML condition and a solve job.
std::string fiveTasks()
{
    std::string tasks;
    for (int i = 1; i <= 5; ++i)
        tasks += "<TASK num=\"" + std::to_string(i) + "\" title=\"Задача " + std::to_string(i) +
                 "\"><CONDITION><math><mi>x</mi><mo>≤</mo><mn>" + std::to_string(i) +
                 "</mn></math></CONDITION><JOB type=\"solve\"/></TASK>";
    return tasks;
}

void BM_SixtyPupilsConnectIdentifyAndReadATaskSet(benchmark::State& state)
{
    testsupport::TempDir root;
    coursewright::CCoursewrightMainFrame frame(root.path());
    // The pupil pane must exist before the server starts, because pupilDlg() is read below.
    frame.CreatePupilPane();
    // Either step failing is reported as a taken port.
    if (!frame.InitNetwork() || !frame.StartServer()) {
        state.SkipWithError("port 27005 is taken");
        return;
    }
    // Built once, outside the loop, so only sending and reading are timed.
    const std::string message = coursewright::BuildTaskSetMessage("Тема", 41, "Олена", fiveTasks());
    CPupilDlg& list = *frame.pupilDlg();
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        std::vector<std::unique_ptr<CSimulatedPupil>> pupils;
        for (int i = 0; i < kPupils; ++i) {
            PupilScript script;
            script.localAddress = "127.0.0." + std::to_string(i + 2);
            script.className = "7-А";
            script.name = "Учень " + std::to_string(i + 2);
            pupils.push_back(std::make_unique<CSimulatedPupil>(script));
            if (!pupils.back()->Connect("127.0.0.1", 27005)) {
                state.SkipWithError("a pupil could not connect");
                return;
            }
        }
        const bool identified = spinUntil([&] {
            int named = 0;
            for (int row = 0; row < list.GetPupilCount(); ++row)
                named += list.IsPupilActive(row) && !list.GetPupilText(row, CPupilDlg::ColName).empty() ? 1 : 0;
            return named == kPupils;
        });
        for (int row = 0; row < list.GetPupilCount(); ++row)
            frame.SendToPupil(list.GetPupilText(row, CPupilDlg::ColComp), message);
        const bool read = spinUntil([&] {
            for (const auto& pupil : pupils)
                if (pupil->Received().size() < 2)
                    return false;
            return true;
        });
        // The round's time runs from the first connection until every pupil has read the set.
        state.SetIterationTime(static_cast<double>(timer.nsecsElapsed()) / 1e9);
        if (!identified || !read) {
            state.SkipWithError("the pupils were not served within 30 s");
            return;
        }
        // Disconnected between rounds; their rows come back at the next.
        pupils.clear();
        // Waits until the server has marked every row inactive. The result is not checked.
        spinUntil([&] {
            for (int row = 0; row < list.GetPupilCount(); ++row)
                if (list.IsPupilActive(row))
                    return false;
            return true;
        });
        // Names are cleared so that next round's check is met only by fresh identification, not by
        // names left from this round.
        for (int row = 0; row < list.GetPupilCount(); ++row)
            list.SetPupilText(row, CPupilDlg::ColName, "");
    }
}
// Manual time is used so the clean-up between rounds is not counted.
BENCHMARK(BM_SixtyPupilsConnectIdentifyAndReadATaskSet)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    testsupport::enterSandbox();
    QApplication app(argc, argv);
    const testsupport::TempDir logFolder;
    shared::SetNetLogFileName(logFolder.file("netlog.log"));
    // 127.0.0.N is "Pc-N", without asking a name service.
    platform::net::setNameLookup([](std::uint32_t address, std::string& name) {
        const std::string dotted = platform::net::dottedAddress(address);
        name = "Pc-" + dotted.substr(dotted.rfind('.') + 1);
        return 0;
    });
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
