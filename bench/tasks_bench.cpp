// The pupils' task sets: one sending of five tasks (one of them multi-job)
// to 60 simulated pupils on loopback, every command 5 read whole by its
// pupil; 60 returned sets of five tasks filed into one kr folder; one set of
// 256 tasks filed.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "coursewright/tasks/returned_sets.h"
#include "coursewright/tasks/task_sending.h"
#include "coursewright/tests/pupil_sim/loopback_teacher.h"
#include "coursewright/tests/pupil_sim/pupil_sim.h"
#include "testsupport/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using namespace coursewright;

void write(const std::string& path, const std::string& text)
{
    fs::create_directories(fs::path(path).parent_path());
    // Writes the bytes unchanged in binary mode.
    FILE* file = std::fopen(path.c_str(), "wb");
    std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);
}

// Builds a task whose condition lists jobs JOB elements, each marked asTask.
std::string Task(int id, int jobs)
{
    std::string text = "<TASK id=\"" + std::to_string(id) + "\" type=\"linear\" title=\"Рівняння\" num=\"" +
                       std::to_string(id) + "\"><CONDITION><TEXT>Розв'яжіть рівняння.</TEXT><JOBSLIST>";
    for (int j = 0; j < jobs; ++j)
        text += "<JOB id=\"" + std::to_string(j) + "\" asTask=\"yes\"><FORMULA><math><mn>" + std::to_string(j) +
                "</mn><mo>=</mo><mi>x</mi></math></FORMULA></JOB>";
    return text + "</JOBSLIST></CONDITION></TASK>";
}

// Lays out a teacher folder under the temp root. It creates the kr folder, a themes file naming
// task set 12 and an empty toc.xml.
ReturnedSetPlaces Places(const testsupport::TempDir& dir)
{
    const std::string root = dir.path();
    const ReturnedSetPlaces places{root, root + "users/teachers/7/T/", "tessaly"};
    fs::create_directories(places.KrFolder());
    // ID 12 matches TasksID 12 in the payloads built by Payload.
    write(places.ThemesPath(), "<?xml version=\"1.0\"?><Themes><Task ID=\"12\" name=\"Set\"/></Themes>");
    write(places.TocPath(), "<?xml version=\"1.0\"?><TOC></TOC>");
    return places;
}

void BM_SendFiveTasksToSixtyPupils(benchmark::State& state)
{
    testsupport::TempDir dir;
    const ReturnedSetPlaces places = Places(dir);
    // Four single-job tasks and one of 30 jobs, matching the "1" and "30" job counts in the task
    // rows below.
    std::string book;
    for (int id = 1; id <= 4; ++id)
        book += Task(id, 1);
    book += Task(5, 30);
    write(dir.path() + kTaskBookFolder + "book.xml", "<?xml version=\"1.0\"?><Book>" + book + "</Book>");

    pupil_sim::LoopbackTeacher teacher;
    std::vector<std::unique_ptr<pupil_sim::CSimulatedPupil>> pupils;
    std::vector<std::unique_ptr<pupil_sim::LoopbackConnection>> connections;
    std::vector<PupilRow> rows;
    for (int i = 0; i < 60; ++i) {
        pupil_sim::PupilScript script;
        script.localAddress = "127.0.0." + std::to_string(i + 2);
        // These pupils never identify and do not answer requests, so they receive only the
        // greeting and the sets.
        script.identify = pupil_sim::Identify::Never;
        script.answerRequests = false;
        pupils.push_back(std::make_unique<pupil_sim::CSimulatedPupil>(script));
        if (!pupils.back()->Connect("127.0.0.1", teacher.port())) {
            state.SkipWithError("a pupil could not connect");
            return;
        }
        // Each accept follows its own connect, so connections[i] belongs to pupils[i].
        connections.push_back(teacher.accept());
        if (!connections.back()) {
            state.SkipWithError("a pupil was not accepted");
            return;
        }
        PupilRow row;
        row.checked = true;
        // The row's address is its index as text. hooks.send turns it back into an index to pick
        // the connection.
        row.address = std::to_string(i);
        rows.push_back(row);
    }
    std::vector<TaskListRow> tasks;
    for (int id = 1; id <= 5; ++id) {
        TaskListRow row = MakeTaskListRow(std::to_string(id), std::to_string(id), "book.xml", id == 5 ? "30" : "1");
        row.checked = true;
        tasks.push_back(row);
    }
    // Starts at 1 and rises by one each round, so after round k every pupil must hold k+1
    // messages.
    std::size_t expected = 1;  // each pupil's greeting
    for (auto _ : state) {
        TaskSendingHooks hooks;
        // Every message box is answered Yes, so sending never waits on a person.
        hooks.messageBox = [](const std::string&, platform::MessageButtons) { return platform::MessageAnswer::Yes; };
        hooks.send = [&](const std::string& address, const std::string& message) {
            connections[static_cast<std::size_t>(std::stoi(address))]->send(message);
        };
        CTaskSending sending({rows, tasks, dir.path(), places.ThemesPath(), "Коваль"}, std::move(hooks));
        sending.SendTasksToPupils();
        ++expected;
        for (const auto& pupil : pupils)
            if (!pupil->WaitForMessages(expected, std::chrono::seconds(5))) {
                state.SkipWithError("a pupil did not read its set");
                return;
            }
    }
}
// Wall time is used because the reading happens in the pupils, not in this thread's CPU time.
BENCHMARK(BM_SendFiveTasksToSixtyPupils)->Unit(benchmark::kMillisecond)->UseRealTime();

// Builds a returned set of count single-job tasks for TasksID 12, which the themes file written by
// Places knows.
std::string Payload(const std::string& pupil, int count)
{
    std::string tasks;
    for (int i = 1; i <= count; ++i)
        tasks += Task(i, 1);
    return "<TASKS fromTeacher=\"1\" TasksID=\"12\" ClassName=\"7-Б\" UserName=\"" + pupil + "\">" + tasks +
           "</TASKS>";
}

void BM_FileSixtySetsOfFiveTasks(benchmark::State& state)
{
    std::vector<std::string> payloads;
    for (int i = 0; i < 60; ++i)
        payloads.push_back(Payload("Учень " + std::to_string(i), 5));
    for (auto _ : state) {
        // Making and removing the folder is paused, so only filing is timed.
        state.PauseTiming();
        auto dir = std::make_unique<testsupport::TempDir>();
        const ReturnedSetPlaces places = Places(*dir);
        state.ResumeTiming();
        for (const std::string& payload : payloads)
            if (FileReturnedSet(payload, places, "bench", {}).files.size() != 5)
                state.SkipWithError("a set was not filed");
        state.PauseTiming();
        dir.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FileSixtySetsOfFiveTasks)->Unit(benchmark::kMillisecond);

void BM_FileOneSetOf256Tasks(benchmark::State& state)
{
    // A set of kMaxReturnedTasks tasks, the size this benchmark's name gives as 256.
    const std::string payload = Payload("Учень", kMaxReturnedTasks);
    for (auto _ : state) {
        state.PauseTiming();
        auto dir = std::make_unique<testsupport::TempDir>();
        const ReturnedSetPlaces places = Places(*dir);
        state.ResumeTiming();
        if (FileReturnedSet(payload, places, "bench", {}).files.size() != kMaxReturnedTasks)
            state.SkipWithError("the set was not filed");
        state.PauseTiming();
        dir.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FileOneSetOf256Tasks)->Unit(benchmark::kMillisecond);

// N returned sets of one task from one pupil (the same set returned again
// and again, as a flood from one connection sends it) filed as one batch:
// toc.xml loaded once and written once, so the cost grows linearly with N.
void BM_FileReturnedSetsAsOneBatch(benchmark::State& state)
{
    const std::string payload = Payload("Учень", 1);
    for (auto _ : state) {
        state.PauseTiming();
        auto dir = std::make_unique<testsupport::TempDir>();
        const ReturnedSetPlaces places = Places(*dir);
        state.ResumeTiming();
        // One filer per round: each File adds one set, and Flush writes toc.xml once.
        CReturnedSetFiler filer(places);
        for (int64_t k = 0; k < state.range(0); ++k)
            if (filer.File(payload, "bench", {}).files.size() != 1)
                state.SkipWithError("a set was not filed");
        // A true result from Flush is treated as the write failing.
        if (filer.Flush())
            state.SkipWithError("toc.xml was not written");
        state.PauseTiming();
        dir.reset();
        state.ResumeTiming();
    }
    // Together with oN, this fits the round times against N to check for linear growth.
    state.SetComplexityN(state.range(0));
}
// N doubles from 250 to 4000.
BENCHMARK(BM_FileReturnedSetsAsOneBatch)
    ->Arg(250)->Arg(500)->Arg(1000)->Arg(2000)->Arg(4000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

}  // namespace

namespace {

// A hostile set: about 250,000 tiny tasks in 4 MiB, refused whole.
void BM_RefuseAQuarterMillionTinyTasks(benchmark::State& state)
{
    std::string tiny;
    // Each tiny task is 15 characters. Filling past 4 MiB − 200 bytes, that is 4,194,104, takes
    // 279,607 of them.
    while (tiny.size() < 4 * 1024 * 1024 - 200)
        tiny += "<TASK num=\"1\"/>";
    const std::string payload = "<TASKS fromTeacher=\"1\" TasksID=\"12\" ClassName=\"a\" UserName=\"b\">" + tiny + "</TASKS>";
    testsupport::TempDir dir;
    const ReturnedSetPlaces places = Places(dir);
    for (auto _ : state)
        if (FileReturnedSet(payload, places, "bench", {}).outcome != FilingOutcome::Refused)
            state.SkipWithError("the set was not refused");
}
BENCHMARK(BM_RefuseAQuarterMillionTinyTasks)->Unit(benchmark::kMillisecond);

}  // namespace
