// Tasks delivered by sibling programs: which `location` may be written back,
// and the write that keeps the file's prologue.
#include <gtest/gtest.h>

#include <filesystem>

#include "coursewright/lessons/lesson_files.h"
#include "coursewright/lessons/task_arrival.h"
#include "coursewright/lessons/tests/lessons_fixture.h"

namespace coursewright {
namespace {

namespace fs = std::filesystem;
using test::LessonsRoot;
using test::readText;
using test::writeText;

// The prologue of the module task on disk. The write-back test expects the saved file to start
// with this declaration and stylesheet instruction, so the instruction must come from the file,
// since the arrived text carries none.
constexpr const char* kStepwellHeader =
    "<?xml version='1.0'?>\n<?xml-stylesheet type=\"text/xsl\" href=\"../../../task.xslt\"?>\n";

class TaskArrival : public LessonsRoot {
protected:
    // Each file made here serves one case of the location table: a task in the module library, a
    // task in the teacher's folder, a task outside the root, a library file whose root is LESSON,
    // and a link inside the library tasks that points out of the root.
    void SetUp() override
    {
        LessonsRoot::SetUp();
        teacher = root + "users/teachers/Алгебра/Вчитель Тест/";
        moduleTask = library + "tasks/task_1.xml";
        writeText(moduleTask, std::string(kStepwellHeader) + "<TASK num=\"1\"><CONDITION/></TASK>");
        writeText(teacher + "blessons/tessaly/libalgt/kr/tasks/task_2.xml", "<TASK num=\"2\"/>");
        writeText(dir.path() + "outside.xml", "<TASK/>");
        writeText(library + "not_a_task.xml", "<LESSON/>");
        fs::create_symlink(dir.path() + "outside.xml", library + "tasks/link_out.xml");
    }
    // The two folders a location may lie under. The module folder is the library's parent, so
    // not_a_task.xml is inside them and is refused only because it is no TASK.
    std::vector<std::string> folders() const { return {root + "modules/tessaly/", teacher}; }

    std::string teacher;
    std::string moduleTask;
};

// In every case the text is still read as a task and still counts as having had a location. Only
// writeBackPath depends on where the location points.
TEST_F(TaskArrival, LocationMustNameATaskFileInTheModuleOrTeacherFolder)
{
    const struct {
        const char* name;
        std::string location;
        bool writesBack;
    } cases[] = {
        {"module task", moduleTask, true},
        {"teacher's task", teacher + "blessons/tessaly/libalgt/kr/tasks/task_2.xml", true},
        {"dots that stay inside", library + "tasks/../tasks/task_1.xml", true},
        {"outside", dir.path() + "outside.xml", false},
        {"dots out", library + "../../../../outside.xml", false},
        {"link out", library + "tasks/link_out.xml", false},
        {"missing", library + "tasks/task_9.xml", false},
        {"not a task", library + "not_a_task.xml", false},
        {"relative", "modules/tessaly/libalgt/tasks/task_1.xml", false},
        {"empty", "", false},
    };
    // The working folder is the root: a relative location would name a
    // module task if it were read against it.
    const fs::path working = fs::current_path();
    // With the root as the working folder, the relative case would resolve to task_1.xml, so its
    // false result shows a relative location is refused, not merely left unfound.
    fs::current_path(root);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<ArrivedTask> task =
            ReadArrivedTask("<TASK num=\"1\" location=\"" + c.location + "\"><SOLUTION/></TASK>", folders());
        ASSERT_TRUE(task);
        EXPECT_TRUE(task->hadLocation);
        EXPECT_EQ(task->writeBackPath.has_value(), c.writesBack);
        // The location attribute is gone from the read document whether the path was kept or
        // refused.
        EXPECT_EQ(task->document.root()->xml(), "<TASK num=\"1\"><SOLUTION/></TASK>");
    }
    fs::current_path(working);
}

TEST_F(TaskArrival, TextsThatAreNoTaskAndCodes)
{
    // Empty text, non-XML, an unclosed element, a non-TASK root, and a TASK wrapped in TASKS all
    // give no task.
    for (const char* text : {"", "not xml", "<TASK>", "<LESSON/>", "<TASKS><TASK/></TASKS>"})
        EXPECT_FALSE(ReadArrivedTask(text, folders())) << text;
    // A task without a location is accepted, but it has nothing to be written back to.
    const std::optional<ArrivedTask> plain = ReadArrivedTask("<TASK title=\"Задача\"/>", folders());
    ASSERT_TRUE(plain);
    EXPECT_FALSE(plain->hadLocation);
    EXPECT_FALSE(plain->writeBackPath);

    // Code 6 gives the libalgt folder and code 8 gives libgeomt, each with its caption's language
    // key. Each other code tried gives null.
    EXPECT_STREQ(LibraryForCode(6)->folder, "libalgt");
    EXPECT_STREQ(LibraryForCode(6)->captionKey, "BAZ");
    EXPECT_STREQ(LibraryForCode(8)->folder, "libgeomt");
    EXPECT_STREQ(LibraryForCode(8)->captionKey, "BGP");
    for (const std::uint32_t code : {0u, 1u, 3u, 7u, 9u})
        EXPECT_FALSE(LibraryForCode(code)) << code;
}

TEST_F(TaskArrival, WrittenBackKeepsThePrologueAndDropsLocation)
{
    const std::optional<ArrivedTask> task = ReadArrivedTask(
        "<?xml version=\"1.0\"?><TASK num=\"1\" location=\"" + moduleTask +
            "\"><CONDITION/><SOLUTION><STEP>x=5</STEP></SOLUTION></TASK>",
        folders());
    ASSERT_TRUE(task && task->writeBackPath);
    // Overwrites task_1.xml, whose prologue was written in SetUp.
    WriteTaskBack(*task);
    const std::string text = readText(moduleTask);
    // An rfind from position 0 that returns 0 is a prefix test: the file must begin with the
    // declaration, then a newline, then the stylesheet instruction.
    EXPECT_EQ(text.rfind("<?xml version=\"1.0\"?>\n<?xml-stylesheet type=\"text/xsl\" href=\"../../../task.xslt\"?>", 0),
              0u)
        << text;
    EXPECT_NE(text.find("<TASK num=\"1\"><CONDITION/><SOLUTION><STEP>x=5</STEP></SOLUTION></TASK>"), std::string::npos)
        << text;
    // The location may not appear anywhere in the written file, not only as an attribute of TASK.
    EXPECT_EQ(text.find("location"), std::string::npos);
}

}  // namespace
}  // namespace coursewright
