/*
 * Tests the task list file kept in the user folder (CTasksDocument), the row data that tells
 * single- from multi-job tasks, reading a task from a page with ReadPaneTask, and the themes
 * records of sent sets. Each document change is checked by loading a second document from the same
 * path, so the tests prove that every Add and deletion is written to disk at once. Edge cases
 * include missing, empty and broken files, a folder standing where the file should be, and the
 * same task added twice.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "coursewright/tasks/tasks_data.h"
#include "tasks_fixture.h"

namespace coursewright {
namespace {

using testing::TasksFixture;

TEST(TasksData, RowDataTellsSingleFromMultiJobTasks)
{
    // The count text is compared, not parsed: only exactly "1" gives 1, while "01", "", " 1" and
    // "10" all give 2.
    const std::pair<const char*, int> cases[] = {{"1", 1}, {"01", 2}, {"2", 2}, {"", 2}, {" 1", 2}, {"10", 2}};
    for (const auto& [count, data] : cases)
        EXPECT_EQ(MakeTaskListRow("1", "1", "a.xml", count).data, data) << count;
}

TEST(TasksData, AddingSavesEachTaskInOrderAndTheSameTaskTwice)
{
    TasksFixture fixture;
    const std::string path = fixture.userFolder + "tasksdata.xml";
    CTasksDocument tasks;
    ASSERT_TRUE(tasks.Load(path));
    // Add returns the new row, whose data is 2 because the count is not "1".
    EXPECT_EQ(tasks.Add("3", "linear.xml", "3", 4).data, 2);
    EXPECT_EQ(testsupport::readFile(path),
              "<?xml version=\"1.0\"?>\n<TASKS><TASK id=\"3\" file=\"linear.xml\" taskNum=\"3\" jobsCount=\"4\"/></TASKS>\n");
    // Adding the same task twice keeps both rows.
    tasks.Add("1", "linear.xml", "1", 1);
    tasks.Add("1", "linear.xml", "1", 1);

    CTasksDocument again;
    ASSERT_TRUE(again.Load(path));
    const std::vector<TaskListRow> rows = again.Rows();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].id, "3");
    EXPECT_EQ(rows[0].jobsCount, "4");
    EXPECT_EQ(rows[1].data, 1);
    EXPECT_EQ(rows[2].taskNum, "1");
    EXPECT_EQ(rows[2].file, "linear.xml");
}

TEST(TasksData, DeletingTickedRowsLooksAtTheSamePlaceAgain)
{
    struct Case {
        std::vector<bool> ticked;
        std::vector<std::string> left;
    };
    // Each flag belongs to the row at that position. A removed row lets the next one slide into
    // its place, so two ticked rows in a row, as in the first case, must both go.
    const Case cases[] = {
        {{true, true, false}, {"c"}},
        {{true, true, true}, {}},
        {{false, true, false, true, true}, {"a", "c"}},
        {{false, false, false}, {"a", "b", "c"}},
    };
    for (const Case& c : cases) {
        TasksFixture fixture;
        const std::string path = fixture.userFolder + "tasksdata.xml";
        CTasksDocument tasks;
        tasks.Load(path);
        const char* ids[] = {"a", "b", "c", "d", "e"};
        for (std::size_t i = 0; i < c.ticked.size(); ++i)
            tasks.Add(ids[i], "f.xml", ids[i], 1);
        EXPECT_TRUE(tasks.DeleteTicked(c.ticked));
        CTasksDocument again;
        again.Load(path);
        std::vector<std::string> left;
        for (const TaskListRow& row : again.Rows())
            left.push_back(row.id);
        EXPECT_EQ(left, c.left);
    }
}

TEST(TasksData, DeletingATickedRowRemovesTheTaskThatRowShows)
{
    // Rows list every TASK of the file, also one not right below TASKS.
    TasksFixture fixture;
    const std::string path = fixture.userFolder + "tasksdata.xml";
    // x sits inside GROUP, not directly under TASKS, yet it is still the first row.
    TasksFixture::write(path, "<?xml version=\"1.0\"?><TASKS><GROUP><TASK id=\"x\" file=\"f.xml\" taskNum=\"1\" "
                              "jobsCount=\"1\"/></GROUP><TASK id=\"y\" file=\"f.xml\" taskNum=\"2\" jobsCount=\"1\"/>"
                              "<TASK id=\"z\" file=\"f.xml\" taskNum=\"3\" jobsCount=\"1\"/></TASKS>");
    CTasksDocument tasks;
    tasks.Load(path);
    // Ticking rows one and three removes x and z, the TASKs those rows show.
    EXPECT_TRUE(tasks.DeleteTicked({true, false, true}));
    CTasksDocument again;
    again.Load(path);
    const std::vector<TaskListRow> rows = again.Rows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].id, "y");
}

TEST(TasksData, DeleteAllWritesTheEmptyListAndAFailedSaveKeepsTheFile)
{
    TasksFixture fixture;
    const std::string path = fixture.userFolder + "tasksdata.xml";
    CTasksDocument tasks;
    tasks.Load(path);
    tasks.Add("1", "f.xml", "1", 1);
    ASSERT_TRUE(tasks.DeleteAll());
    // The emptied list is written in exactly this form, tabs included.
    EXPECT_EQ(testsupport::readFile(path), "<?xml version=\"1.0\"?>\t\t\t\t\t\t\t\t\t\t  <TASKS></TASKS>");
    EXPECT_TRUE(tasks.Rows().empty());
    tasks.Add("2", "f.xml", "2", 1);

    // A place that cannot take the file (a folder stands there now): both
    // deletions fail and leave it as it was.
    std::filesystem::remove(path);
    // A folder now stands at the file's path, so saving must fail.
    std::filesystem::create_directory(path);
    EXPECT_FALSE(tasks.DeleteAll());
    EXPECT_FALSE(tasks.DeleteTicked({true}));
    EXPECT_TRUE(std::filesystem::is_directory(path));
    // The failed saves write nothing into the folder and do not replace it.
    EXPECT_TRUE(std::filesystem::is_empty(path));
}

TEST(TasksData, AMissingOrBrokenFileLeavesTheListEmptyAndABrokenOneIsKept)
{
    TasksFixture fixture;
    const std::string path = fixture.userFolder + "tasksdata.xml";
    // Empty, cut-off and non-XML text.
    for (const char* text : {"", "<TASKS><TASK", "not xml"}) {
        TasksFixture::write(path, text);
        CTasksDocument tasks;
        EXPECT_FALSE(tasks.Load(path));
        EXPECT_TRUE(tasks.Rows().empty());
        // With nothing loaded, an empty flag list still counts as success.
        EXPECT_TRUE(tasks.DeleteTicked({}));
        // Adding to a file that failed to load throws rather than overwriting it, so the file
        // keeps its text.
        EXPECT_THROW(tasks.Add("1", "f.xml", "1", 1), platform::xml::Error);
        EXPECT_EQ(testsupport::readFile(path), text);
    }
    // A missing file: the first task starts it.
    std::filesystem::remove(path);
    CTasksDocument tasks;
    // A missing file also fails to load, but unlike a broken one it lets Add create it.
    EXPECT_FALSE(tasks.Load(path));
    EXPECT_TRUE(tasks.Rows().empty());
    tasks.Add("1", "f.xml", "1", 1);
    CTasksDocument again;
    EXPECT_TRUE(again.Load(path));
    EXPECT_EQ(again.Rows().size(), 1u);
}

TEST(TasksData, APageTaskGivesItsIdNumberFileNameAndJobCount)
{
    const std::string task =
        "<TASK id=\"12\" num=\"4\"><CONDITION><JOBSLIST><JOB id=\"1\"/><!-- c --><JOB id=\"2\"><JOB id=\"x\"/></JOB>"
        "</JOBSLIST><FSTORAGE><JOB/></FSTORAGE></CONDITION></TASK>";
    // Backslashes and slashes both separate folders, so only linear.xml is kept.
    const std::optional<PaneTask> read = ReadPaneTask(task, "modules\\tessaly/lang\\ua/taskbook/doc/linear.xml");
    ASSERT_TRUE(read);
    EXPECT_EQ(read->id, "12");
    EXPECT_EQ(read->taskNum, "4");
    EXPECT_EQ(read->file, "linear.xml");
    // Every JOB inside JOBSLIST counts, the one nested in another JOB too, while the comment and
    // the JOB under FSTORAGE do not.
    EXPECT_EQ(read->jobsCount, 3);
    EXPECT_EQ(ReadPaneTask("<TASK id=\"1\"/>", "a.xml")->jobsCount, 0);
    // A graph or number-axis task goes out whole, as one job.
    EXPECT_EQ(ReadPaneTask("<TASK id=\"1\"><GRAPH><g/></GRAPH></TASK>", "g.xml")->jobsCount, 1);
    EXPECT_EQ(ReadPaneTask("<TASK id=\"1\"><AXIS/></TASK>", "g.xml")->jobsCount, 1);
    EXPECT_EQ(ReadPaneTask("<TASK id=\"1\"><CONDITION><GRAPH/></CONDITION></TASK>", "g.xml")->jobsCount, 0);
    // Empty or non-XML text gives no task at all.
    EXPECT_FALSE(ReadPaneTask("", "a.xml"));
    EXPECT_FALSE(ReadPaneTask("no element", "a.xml"));
}

TEST(TasksData, TaskSetRecordsAreAppendedIdFirst)
{
    TasksFixture fixture;
    const std::string path = fixture.places.ThemesPath();
    AppendTaskSetRecord(path, "123", "Дроби \"перші\"");
    AppendTaskSetRecord(path, "7", "Дроби \"перші\"");
    // Quotes in the name are stored escaped.
    EXPECT_NE(testsupport::readFile(path).find("<Task ID=\"123\" name=\"Дроби &quot;перші&quot;\"/>"), std::string::npos);
    // Records come back in append order, with the name unescaped.
    const std::vector<TaskSetRecord> records = ReadTaskSetRecords(path);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[1].id, "7");
    EXPECT_EQ(records[1].name, "Дроби \"перші\"");

    std::filesystem::remove(path);
    // A missing file reads as no records, yet appending to it throws, as it does for a file with
    // no root element.
    EXPECT_TRUE(ReadTaskSetRecords(path).empty());
    EXPECT_THROW(AppendTaskSetRecord(path, "1", "x"), platform::xml::Error);
    TasksFixture::write(path, "<?xml version=\"1.0\"?><!-- none -->");
    EXPECT_THROW(AppendTaskSetRecord(path, "1", "x"), platform::xml::Error);
}

}  // namespace
}  // namespace coursewright
