// The frame's sending of a task set: 60 simulated pupils connected and
// ticked, five tasks ticked (one of them multi-job), SendTasksToPupils with
// its name dialog answered at once, until every pupil has read its command 5
// whole. Goal: under 1 s. Port 27005 must be free.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "coursewright/app/main_frame.h"
#include "coursewright/app/pupil_dlg.h"
#include "coursewright/app/task_dialogs.h"
#include "coursewright/app/tasks_dlg.h"
#include "coursewright/tasks/task_sending.h"
#include "coursewright/tests/pupil_sim/pupil_sim.h"
#include "platform/message_box.h"
#include "shared/settings.h"
#include "shared/widgets/xlist_ctrl.h"
#include "testsupport/temp_dir.h"

namespace {

using coursewright::CPupilDlg;
using coursewright::pupil_sim::CSimulatedPupil;
using coursewright::pupil_sim::PupilScript;

// Polls Qt events in 1 ms slices until done() holds, giving up after 30 s.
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

std::string bookTask(int id, int jobs)
{
    std::string text = "<TASK id=\"" + std::to_string(id) + "\" type=\"linear\" title=\"Рівняння\" num=\"" +
                       std::to_string(id) + "\"><CONDITION><TEXT>Розв'яжіть рівняння.</TEXT><JOBSLIST>";
    for (int j = 0; j < jobs; ++j)
        text += "<JOB id=\"" + std::to_string(j) + "\" asTask=\"yes\"><FORMULA><math><mn>" + std::to_string(j) +
                "</mn><mo>=</mo><mi>x</mi></math></FORMULA></JOB>";
    return text + "</JOBSLIST></CONDITION></TASK>";
}

void write(const std::string& path, const std::string& text)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    FILE* file = std::fopen(path.c_str(), "wb");
    std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);
}

void BM_FrameSendsFiveTasksToSixtyPupils(benchmark::State& state)
{
    testsupport::TempDir root;
    // Teacher settings are set before the frame is built. The user folder below then gets empty
    // themes and tasksdata files.
    const shared::CSettings& settings = shared::CSettings::Instance();
    settings.SetUser("7-А", "Коваль");
    settings.SetTeacher();
    const std::string user = root.path() + "users/teachers/7-А/Коваль/";
    write(user + "themes.xml", "<?xml version=\"1.0\"?><Themes></Themes>");
    write(user + "tasksdata.xml", "<?xml version=\"1.0\"?><TASKS></TASKS>");
    std::string book;
    for (int id = 1; id <= 5; ++id)
        book += bookTask(id, id == 5 ? 30 : 1);
    // The five tasks named by the task pane, with task 5 holding 30 jobs.
    write(root.path() + coursewright::kTaskBookFolder + "book.xml", "<?xml version=\"1.0\"?><Book>" + book + "</Book>");

    // Registered before the frame exists and cleared on every return below, so message boxes are
    // recorded instead of shown.
    platform::MessageRecorder recorder;
    platform::setMessageRecorder(&recorder);
    coursewright::CCoursewrightMainFrame frame(root.path());
    frame.CreatePupilPane();
    coursewright::CTasksDlg& tasks = *frame.CreateTasksPane();
    for (int id = 1; id <= 5; ++id) {
        // Each task is added with the same job count as in the book, then ticked in column 0.
        tasks.AddTask(std::to_string(id), "book.xml", std::to_string(id), id == 5 ? 30 : 1);
        tasks.list()->SetCheckbox(id - 1, 0, 1);
    }
    if (!frame.InitNetwork() || !frame.StartServer()) {
        platform::setMessageRecorder(nullptr);
        state.SkipWithError("port 27005 is taken");
        return;
    }
    std::vector<std::unique_ptr<CSimulatedPupil>> pupils;
    for (int i = 0; i < 60; ++i) {
        PupilScript script;
        script.localAddress = "127.0.0." + std::to_string(i + 2);
        script.className = "7-А";
        script.name = "Учень " + std::to_string(i + 2);
        // Pupils do not answer requests, so each one's received count grows only by greeting and
        // sets.
        script.answerRequests = false;
        pupils.push_back(std::make_unique<CSimulatedPupil>(script));
        if (!pupils.back()->Connect("127.0.0.1", 27005)) {
            platform::setMessageRecorder(nullptr);
            state.SkipWithError("a pupil could not connect");
            return;
        }
    }
    CPupilDlg& list = *frame.pupilDlg();
    // Waits for all 60 rows. The result is not checked.
    spinUntil([&] { return list.GetPupilCount() == 60; });
    for (int row = 0; row < list.GetPupilCount(); ++row)
        list.SetPupilCheck(row, CPupilDlg::ColCheck, 1);

    // The name dialog is answered as soon as it shows.
    QTimer answer;
    answer.setInterval(1);
    QObject::connect(&answer, &QTimer::timeout, [] {
        // The timer fires inside the modal dialog's own event loop, which is how SendTasksToPupils
        // gets past the dialog while this thread waits in it.
        if (auto* dialog = dynamic_cast<coursewright::CTaskNameDlg*>(QApplication::activeModalWidget()))
            dialog->accept();
    });
    answer.start();
    std::size_t expected = 1;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        // Two Yes answers are queued for the message boxes of each round's sending.
        recorder.answers = {platform::MessageAnswer::Yes, platform::MessageAnswer::Yes};
        frame.SendTasksToPupils();
        // The greeting plus one command 5 per round completed so far.
        ++expected;
        const bool read = spinUntil([&] {
            for (const auto& pupil : pupils)
                if (pupil->Received().size() < expected)
                    return false;
            return true;
        });
        state.SetIterationTime(static_cast<double>(timer.nsecsElapsed()) / 1e9);
        if (!read) {
            state.SkipWithError("the pupils did not read their sets within 30 s");
            // break rather than return, so the pupils are closed and the recorder cleared below.
            break;
        }
    }
    // Pupils are destroyed first, while the frame still exists, and before the recorder is unset.
    pupils.clear();
    platform::setMessageRecorder(nullptr);
}
BENCHMARK(BM_FrameSendsFiveTasksToSixtyPupils)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
