// The pupil's folder: what is received and saved is kept whole and read back
// at the next start; saves go back to their set and place; a returned set
// carries each task as last saved, else as received.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "shared/programs.h"
#include "testsupport/temp_dir.h"
#include "tutelary/model/pupil_store.h"

namespace tutelary {
namespace {

TaskSet twoTasks(const std::string& id)
{
    const std::optional<TaskSet> set = ReadTaskSet(
        "<TASKS fromTeacher=\"1\" TasksName=\"Дроби\" TasksID=\"" + id +
        "\"><TASK  teacherName=\"Петро\" id=\"1\" num=\"1\" title=\"Перша\"><CONDITION><TEXT>a</TEXT></CONDITION></TASK>"
        "<TASK  teacherName=\"Петро\" id=\"2\" num=\"2\" title=\"Друга\"><CONDITION><TEXT>b</TEXT></CONDITION></TASK>"
        "</TASKS>");
    EXPECT_TRUE(set);
    return *set;
}

// A save as the solving program hands it back: its prologue, the task with
// its place and a solution.
std::string savedDocument(const std::string& taskXml, const std::string& step)
{
    std::string task = taskXml;
    task.insert(task.rfind("</TASK>"), "<SOLUTION><STEP type=\"single\" id=\"1\">" + step + "</STEP></SOLUTION>");
    return "<?xml version='1.0'?>\n<?xml-stylesheet type=\"text/xsl\" href=\"task.xslt\"?>" + task;
}

TEST(PupilStore, GraphAndAxisTasksOpenInCurvanceAndTheirPlaceComesBack)
{
    struct Case {
        const char* task;
        int kind;
        int code;
    };
    const Case cases[] = {
        {"<TASK id=\"1\"><CONDITION><TEXT>t</TEXT></CONDITION><GRAPH><gr:task xmlns:gr=\"g\"/></GRAPH></TASK>",
         shared::ProgramKind::Curvance, shared::CopyDataCode::CurvanceGraphTask},
        {"<TASK id=\"1\"><CONDITION/><AXIS/></TASK>", shared::ProgramKind::Curvance,
         shared::CopyDataCode::CurvanceAxisTask},
        {"<TASK id=\"1\"><CONDITION><JOBSLIST/></CONDITION></TASK>", shared::ProgramKind::Stepwell,
         shared::CopyDataCode::OpenTask},
        // GRAPH deeper than the TASK's own children does not count.
        {"<TASK id=\"1\"><CONDITION><GRAPH/></CONDITION></TASK>", shared::ProgramKind::Stepwell,
         shared::CopyDataCode::OpenTask},
        {"not xml", shared::ProgramKind::Stepwell, shared::CopyDataCode::OpenTask},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.task);
        EXPECT_EQ(SolvingProgramOf(c.task).kind, c.kind);
        EXPECT_EQ(SolvingProgramOf(c.task).code, c.code);
    }
    // A saved document gives back the place its TASK went out with.
    const std::optional<std::string> placed = WithPlace(cases[0].task, {"77", 2});
    ASSERT_TRUE(placed);
    const std::optional<SavedTask> back =
        ReadSavedTask("<?xml version=\"1.0\"?>\n" + *placed);
    ASSERT_TRUE(back && back->place);
    EXPECT_EQ(back->place->setId, "77");
    EXPECT_EQ(back->place->index, 2u);
}

TEST(PupilStore, SetsSavesAndLessonsAreKeptAndReadBack)
{
    testsupport::TempDir dir;
    {
        CPupilStore store(dir.path() + "pupil");
        store.Load();
        EXPECT_TRUE(store.Sets().empty());
        ASSERT_TRUE(store.AddSet(twoTasks("12")));
        ASSERT_TRUE(store.AddSet(twoTasks("7")));
        ASSERT_TRUE(store.SetLesson("<LESSON act=\"start\" title=\"Урок\"><CONTENT/></LESSON>"));
        EXPECT_FALSE(store.HasUnsentSaves());

        // The place goes out with the task and comes back with the save.
        const std::optional<std::string> handed = WithPlace(store.FindSet("12")->tasks[1].received.xml, {"12", 1});
        ASSERT_TRUE(handed);
        const std::optional<SavedTask> saved = ReadSavedTask(savedDocument(*handed, "x=1"));
        ASSERT_TRUE(saved && saved->place);
        EXPECT_EQ(saved->place->setId, "12");
        EXPECT_EQ(saved->place->index, 1u);
        EXPECT_EQ(saved->taskXml.find(kPlaceAttribute), std::string::npos);
        ASSERT_TRUE(store.SaveTask(*saved->place, saved->taskXml));
        EXPECT_TRUE(store.HasUnsentSaves());
        EXPECT_FALSE(store.SaveTask({"12", 2}, saved->taskXml));
        EXPECT_FALSE(store.SaveTask({"99", 0}, saved->taskXml));
    }
    CPupilStore again(dir.path() + "pupil/");
    again.Load();
    ASSERT_EQ(again.Sets().size(), 2u);
    const StoredSet* set = again.FindSet("12");
    ASSERT_TRUE(set);
    EXPECT_EQ(set->name, "Дроби");
    EXPECT_EQ(set->teacher, "Петро");
    EXPECT_TRUE(set->HasUnsent());
    EXPECT_FALSE(set->tasks[0].saved);
    ASSERT_TRUE(set->tasks[1].saved);
    EXPECT_NE(set->tasks[1].saved->find("x=1"), std::string::npos);
    ASSERT_TRUE(again.Lesson());
    EXPECT_NE(again.Lesson()->find("Урок"), std::string::npos);

    // Returned: only the task saved, as saved.
    const std::optional<CPupilStore::Returned> returned = again.ReturnedTasks("12");
    ASSERT_TRUE(returned);
    ASSERT_EQ(returned->taskXml.size(), 1u);
    EXPECT_EQ(returned->places, std::vector<std::size_t>{1});
    EXPECT_NE(returned->taskXml[0].find("<SOLUTION>"), std::string::npos);
    EXPECT_NE(returned->taskXml[0].find("num=\"2\" title=\"Друга\""), std::string::npos);
    EXPECT_EQ(returned->taskXml[0].find("<?xml"), std::string::npos);
    EXPECT_FALSE(again.ReturnedTasks("13"));
    again.MarkReturned("12", *returned);
    EXPECT_FALSE(again.HasUnsentSaves());
    EXPECT_TRUE(again.ReturnedTasks("12")->taskXml.empty());
    again.ClearLesson();

    CPupilStore third(dir.path() + "pupil/");
    third.Load();
    EXPECT_FALSE(third.HasUnsentSaves());
    EXPECT_FALSE(third.Lesson());
    EXPECT_TRUE(third.Unread().empty());
}

// A saved task stays handed in when another task of its set is saved; a save
// made while the set was on its way stays to be handed in.
TEST(PupilStore, TheHandedInMarkIsPerTask)
{
    testsupport::TempDir dir;
    CPupilStore store(dir.path() + "pupil/");
    ASSERT_TRUE(store.AddSet(twoTasks("5")));
    const std::string task0 = store.FindSet("5")->tasks[0].received.xml;
    const std::string task1 = store.FindSet("5")->tasks[1].received.xml;
    ASSERT_TRUE(store.SaveTask({"5", 0}, task0));
    const std::optional<CPupilStore::Returned> first = store.ReturnedTasks("5");
    ASSERT_TRUE(first);
    store.MarkReturned("5", *first);
    ASSERT_TRUE(store.SaveTask({"5", 1}, task1));
    EXPECT_FALSE(store.FindSet("5")->tasks[0].unsent);
    EXPECT_TRUE(store.FindSet("5")->tasks[1].unsent);
    // Task 1 goes out, and is saved again before the teacher has it.
    const std::optional<CPupilStore::Returned> second = store.ReturnedTasks("5");
    ASSERT_TRUE(second);
    EXPECT_EQ(second->places, std::vector<std::size_t>{1});
    ASSERT_TRUE(store.SaveTask({"5", 1}, task1));
    store.MarkReturned("5", *second);
    EXPECT_TRUE(store.FindSet("5")->tasks[1].unsent);

    CPupilStore again(dir.path() + "pupil/");
    again.Load();
    EXPECT_FALSE(again.FindSet("5")->tasks[0].unsent);
    EXPECT_TRUE(again.FindSet("5")->tasks[1].unsent);
    EXPECT_EQ(again.ReturnedTasks("5")->places, std::vector<std::size_t>{1});
    // The mark as older copies wrote it (an empty file): every saved task.
    dir.write("pupil/sets/5/unsent", "");
    again.Load();
    EXPECT_TRUE(again.FindSet("5")->tasks[0].unsent);
    EXPECT_TRUE(again.FindSet("5")->tasks[1].unsent);
}

// A set number that comes back: the same tasks keep the saves; other tasks
// (of the same count or not) move the earlier set, with its saves and marks,
// to a folder of its own, and the new set starts fresh. Read back the same.
TEST(PupilStore, ASetNumberThatComesBackNeverTouchesTheWorkSavedUnderIt)
{
    struct Arrival {
        const char* what;
        std::function<void(TaskSet&)> change;
        std::string savesIn;  // the folder holding the earlier saves after it
    };
    const Arrival arrivals[] = {
        {"the same tasks", [](TaskSet&) {}, "12"},
        {"other tasks of the same count",
         [](TaskSet& set) { set.tasks[1].xml.replace(set.tasks[1].xml.find(">b<"), 3, ">c<"); }, "12-1"},
        {"another count", [](TaskSet& set) { set.tasks.pop_back(); }, "12-1"},
    };
    for (const Arrival& arrival : arrivals) {
        SCOPED_TRACE(arrival.what);
        testsupport::TempDir dir;
        CPupilStore store(dir.path() + "pupil/");
        ASSERT_TRUE(store.AddSet(twoTasks("12")));
        const std::string saved = store.FindSet("12")->tasks[1].received.xml;
        ASSERT_TRUE(store.SaveTask({"12", 1}, saved));
        TaskSet next = twoTasks("12");
        arrival.change(next);
        std::string moved;
        ASSERT_TRUE(store.AddSet(next, &moved));
        EXPECT_EQ(moved, arrival.savesIn == "12" ? "" : arrival.savesIn);

        CPupilStore reread(dir.path() + "pupil/");
        reread.Load();
        for (const CPupilStore* kept : {&store, &reread}) {
            const StoredSet* owner = kept->FindSet(arrival.savesIn);
            ASSERT_TRUE(owner);
            EXPECT_EQ(owner->number, "12");
            ASSERT_EQ(owner->tasks.size(), 2u);
            EXPECT_EQ(owner->tasks[1].saved.value_or(""), saved);
            EXPECT_TRUE(owner->tasks[1].unsent);
            EXPECT_EQ(owner->tasks[1].received.xml, twoTasks("12").tasks[1].xml);
            const StoredSet* current = kept->FindSet("12");
            ASSERT_TRUE(current);
            ASSERT_EQ(current->tasks.size(), next.tasks.size());
            for (std::size_t k = 0; k < next.tasks.size(); ++k)
                EXPECT_EQ(current->tasks[k].received.xml, next.tasks[k].xml);
            if (current != owner)
                for (const StoredTask& task : current->tasks)
                    EXPECT_FALSE(task.saved);
            EXPECT_EQ(kept->Sets().size(), current == owner ? 1u : 2u);
            EXPECT_TRUE(kept->HasUnsentSaves());
        }
        EXPECT_EQ(testsupport::readFile(dir.path() + "pupil/sets/" + arrival.savesIn + "/task1.xml"), saved);
        // A save of the set moved aside goes back to it by its place.
        if (arrival.savesIn != "12") {
            const std::optional<std::string> handed = WithPlace(saved, {arrival.savesIn, 0});
            ASSERT_TRUE(handed);
            const std::optional<SavedTask> back = ReadSavedTask(*handed);
            ASSERT_TRUE(back && back->place);
            EXPECT_EQ(back->place->setId, arrival.savesIn);
            EXPECT_TRUE(store.SaveTask(*back->place, back->taskXml));
        }
    }
}

// A set.xml that does not read (cut short, random bytes, past the bound, or
// gone): the set is listed as damaged with its saves, each counted unsent
// and still returned on request; the file is named and left as it was.
TEST(PupilStore, ADamagedSetFileLeavesTheSavesListed)
{
    struct Damage {
        const char* what;
        std::function<void(const std::string& path)> make;
        bool tooLarge;
    };
    const Damage damages[] = {
        {"cut short", [](const std::string& path) { std::filesystem::resize_file(path, 40); }, false},
        {"random bytes", [](const std::string& path) { std::ofstream(path, std::ios::binary) << "\x01\xfe<<&&\x00x"; },
         false},
        {"past the bound",
         [](const std::string& path) { std::filesystem::resize_file(path, kMaxStoredFileBytes + 1); }, true},
        {"gone", [](const std::string& path) { std::filesystem::remove(path); }, false},
    };
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.what);
        testsupport::TempDir dir;
        std::string saved;
        {
            CPupilStore store(dir.path() + "pupil/");
            ASSERT_TRUE(store.AddSet(twoTasks("40")));
            saved = store.FindSet("40")->tasks[1].received.xml;
            ASSERT_TRUE(store.SaveTask({"40", 1}, saved));
            const std::optional<CPupilStore::Returned> returned = store.ReturnedTasks("40");
            store.MarkReturned("40", *returned);  // handed in: a damaged set counts it again
        }
        const std::string setFile = dir.path() + "pupil/sets/40/set.xml";
        damage.make(setFile);
        const bool present = std::filesystem::exists(setFile);
        const std::uintmax_t size = present ? std::filesystem::file_size(setFile) : 0;

        CPupilStore store(dir.path() + "pupil/");
        store.Load();
        ASSERT_EQ(store.Unread().size(), 1u);
        EXPECT_EQ(store.Unread()[0].path, setFile);
        EXPECT_EQ(store.Unread()[0].tooLarge, damage.tooLarge);
        const StoredSet* set = store.FindSet("40");
        ASSERT_TRUE(set);
        EXPECT_TRUE(set->damaged);
        ASSERT_EQ(set->tasks.size(), 2u);
        EXPECT_FALSE(set->tasks[0].saved);
        EXPECT_EQ(set->tasks[1].saved.value_or(""), saved);
        EXPECT_EQ(set->tasks[1].received.title, "Друга");
        EXPECT_TRUE(store.HasUnsentSaves());
        const std::optional<CPupilStore::Returned> returned = store.ReturnedTasks("40");
        ASSERT_TRUE(returned);
        EXPECT_EQ(returned->taskXml, std::vector<std::string>{saved});
        store.MarkReturned("40", *returned);
        EXPECT_TRUE(store.HasUnsentSaves());

        // A new set of that number leaves the damaged one whole.
        ASSERT_TRUE(store.AddSet(twoTasks("40")));
        ASSERT_TRUE(store.FindSet("40-1"));
        EXPECT_TRUE(store.FindSet("40-1")->damaged);
        const std::string asideFile = dir.path() + "pupil/sets/40-1/set.xml";
        EXPECT_EQ(std::filesystem::exists(asideFile), present);
        if (present)
            EXPECT_EQ(std::filesystem::file_size(asideFile), size);
        EXPECT_EQ(testsupport::readFile(dir.path() + "pupil/sets/40-1/task1.xml"), saved);
    }
}

TEST(PupilStore, TaskFilesStayInTheFolderAndSavesWithoutAPlaceAreKeptApart)
{
    testsupport::TempDir dir;
    CPupilStore store(dir.path() + "pupil/");
    const std::optional<std::string> kept = store.AddTaskFile("users\\teachers\\7\\Петро\\task_1.xml", "<TASK/>");
    ASSERT_TRUE(kept);
    EXPECT_EQ(*kept, dir.path() + "pupil/files/users/teachers/7/Петро/task_1.xml");
    EXPECT_EQ(store.TaskFileOf("users/teachers/7/Петро/task_1.xml"), kept);
    for (const char* hostile : {"../../outside.xml", "/tmp/outside.xml", "a/../../b.xml", ""})
        EXPECT_FALSE(store.AddTaskFile(hostile, "x")) << hostile;
    // A link inside the folder does not lead out of it.
    std::filesystem::create_directories(dir.path() + "elsewhere");
    std::filesystem::create_directory_symlink(dir.path() + "elsewhere", dir.path() + "pupil/files/link");
    EXPECT_FALSE(store.AddTaskFile("link/x.xml", "x"));
    EXPECT_TRUE(testsupport::filesIn(dir.path() + "elsewhere").empty());

    const std::optional<SavedTask> loose = ReadSavedTask("<?xml version='1.0'?><TASK id=\"1\"><CONDITION/></TASK>");
    ASSERT_TRUE(loose);
    EXPECT_FALSE(loose->place);
    ASSERT_TRUE(store.KeepLooseSave(loose->taskXml));
    ASSERT_TRUE(store.KeepLooseSave(loose->taskXml));
    EXPECT_EQ(testsupport::filesIn(dir.path() + "pupil/saves").size(), 2u);

    for (const char* bad : {"", "<TASKS/>", "<TASK id=\"1\"><CONDITION></TASK>"})
        EXPECT_FALSE(ReadSavedTask(bad)) << bad;
    for (const char* place : {"../1/0", "12/999", "12/-1", "12", "x/0"}) {
        const std::optional<SavedTask> read =
            ReadSavedTask(std::string("<TASK pupilPlace=\"") + place + "\"><CONDITION/></TASK>");
        ASSERT_TRUE(read) << place;
        EXPECT_FALSE(read->place) << place;
        EXPECT_EQ(read->taskXml, "<TASK><CONDITION/></TASK>") << place;
    }
}

TEST(PupilStore, AFileIsReplacedWholeOrNotAtAll)
{
    testsupport::TempDir dir;
    ASSERT_TRUE(WriteFileAtomically(dir.path() + "a/b/c.xml", "one"));
    ASSERT_TRUE(WriteFileAtomically(dir.path() + "a/b/c.xml", "two"));
    EXPECT_EQ(ReadWholeFile(dir.path() + "a/b/c.xml").value_or(""), "two");
    EXPECT_EQ(testsupport::filesIn(dir.path() + "a/b").size(), 1u);
    // A folder in the way: the write fails and leaves nothing behind.
    std::filesystem::create_directories(dir.path() + "a/d.xml");
    EXPECT_FALSE(WriteFileAtomically(dir.path() + "a/d.xml", "x"));
    EXPECT_EQ(testsupport::filesIn(dir.path() + "a").size(), 2u);
}

}  // namespace
}  // namespace tutelary
