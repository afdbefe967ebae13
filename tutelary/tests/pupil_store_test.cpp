// The pupil's folder: what is received and saved is kept whole and read back
// at the next start; saves go back to their set and place; a returned set
// carries each task as last saved, else as received.
#include <gtest/gtest.h>

#include <filesystem>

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
    EXPECT_TRUE(set->unsent);
    EXPECT_FALSE(set->tasks[0].saved);
    ASSERT_TRUE(set->tasks[1].saved);
    EXPECT_NE(set->tasks[1].saved->find("x=1"), std::string::npos);
    ASSERT_TRUE(again.Lesson());
    EXPECT_NE(again.Lesson()->find("Урок"), std::string::npos);

    // Returned: the first task as received, the second as saved.
    const std::optional<std::vector<std::string>> returned = again.ReturnedTasks("12");
    ASSERT_TRUE(returned);
    ASSERT_EQ(returned->size(), 2u);
    EXPECT_EQ((*returned)[0], set->tasks[0].received.xml);
    EXPECT_NE((*returned)[1].find("<SOLUTION>"), std::string::npos);
    EXPECT_NE((*returned)[1].find("num=\"2\" title=\"Друга\""), std::string::npos);
    EXPECT_EQ((*returned)[1].find("<?xml"), std::string::npos);
    EXPECT_FALSE(again.ReturnedTasks("13"));
    again.MarkReturned("12");
    EXPECT_FALSE(again.HasUnsentSaves());
    again.ClearLesson();

    CPupilStore third(dir.path() + "pupil/");
    third.Load();
    EXPECT_FALSE(third.HasUnsentSaves());
    EXPECT_FALSE(third.Lesson());
    // The same set again keeps its saves; a different one of that id drops them.
    ASSERT_TRUE(third.AddSet(twoTasks("12")));
    EXPECT_TRUE(third.FindSet("12")->tasks[1].saved);
    TaskSet shorter = twoTasks("12");
    shorter.tasks.pop_back();
    ASSERT_TRUE(third.AddSet(shorter));
    EXPECT_FALSE(third.FindSet("12")->tasks[0].saved);
    EXPECT_FALSE(std::filesystem::exists(dir.path() + "pupil/sets/12/task1.xml"));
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
