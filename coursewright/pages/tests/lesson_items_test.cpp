/*
 * Tests for turning page references into paths, cutting the install root off a path, deleting
 * library entries and editing the items of a lesson. The path tests run tables of inputs through
 * NormalizeFileRef and PathUnderRoot. LibraryFixture builds a temporary install root holding a
 * teacher's library and its toc.xml, so the delete tests can check both the file on disk and the
 * list text. The lesson tests run a sequence of steps on one document, and each expected state is
 * the one the step before it left. They compare states through the Files summary.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "coursewright/pages/lesson_items.h"
#include "coursewright/pages/page_paths.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "testsupport/temp_dir.h"

namespace coursewright {
namespace {

namespace fs = std::filesystem;
namespace xml = platform::xml;

TEST(PagePaths, NormalizesReferences)
{
    struct Case {
        const char* ref;
        const char* path;
    };
    // Backslashes become slashes and "%20" becomes a space. A file: scheme is stripped in any
    // case, and its percent escapes are decoded byte by byte, so the UTF-8 folder name comes back
    // whole.
    const Case cases[] = {
        {"C:\\Root\\a%20b.xml", "C:/Root/a b.xml"},
        {"file:///tmp/Tessaly%20Root/a.xml", "/tmp/Tessaly Root/a.xml"},
        {"file:///tmp/%D0%92%D1%87%D0%B8%D1%82%D0%B5%D0%BB%D1%8C/a.xml", "/tmp/Вчитель/a.xml"},
        {"FILE:///tmp/X.xml", "/tmp/X.xml"},
        {"/tmp/file:///x.xml", "/tmp/file:///x.xml"},  // only a leading scheme
        {"/tmp/a%2520.xml", "/tmp/a%2520.xml"},         // plain paths: "%20" only
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NormalizeFileRef(c.ref), c.path) << c.ref;
}

TEST(PagePaths, CutsTheRootAsciiCaseFolded)
{
    // The root matches without regard to ASCII case or a trailing slash, and the result keeps the
    // path's own spelling ("Modules", not "modules").
    EXPECT_EQ(PathUnderRoot("/tmp/Tessaly Root/Modules/a.xml", "/tmp/tessaly root/"), "Modules/a.xml");
    EXPECT_EQ(PathUnderRoot("/tmp/Tessaly Root/a.xml", "/tmp/Tessaly Root"), "a.xml");
    // A path equal to the root has nothing below it, so the result is empty.
    EXPECT_FALSE(PathUnderRoot("/tmp/Tessaly Root/", "/tmp/Tessaly Root/"));
    EXPECT_FALSE(PathUnderRoot("/tmp/Other/a.xml", "/tmp/Tessaly Root/"));
    EXPECT_FALSE(PathUnderRoot("/tmp/Вчитель/a.xml", "/tmp/вчитель/"));  // Cyrillic is not folded
    // Only ASCII letters count as a word: empty text, punctuation, digits, Cyrillic and spaces are
    // all refused.
    EXPECT_TRUE(IsAsciiWord("Task"));
    for (const char* bad : {"", "a]", "task1", "тест", "a b"})
        EXPECT_FALSE(IsAsciiWord(bad)) << bad;
}

// An install root with a teacher's library of two tasks and a lesson, and a
// file beside the root.
class LibraryFixture : public ::testing::Test {
protected:
    // The root ends with a slash, and the teacher folder has a Cyrillic name. The list names
    // Task_1 with capitals and backslashes and task_2 with slashes. It also holds an entry that
    // climbs out of the root to outside.xml.
    void SetUp() override
    {
        root = dir.path() + "Tessaly Root/";
        teacher = root + "users/teachers/Алгебра/Vchytel/";
        fs::create_directories(teacher + "tasks");
        fs::create_directories(teacher + "lessons");
        dir.write("outside.xml", "<TASK/>");
        dir.write("Tessaly Root/users/teachers/Алгебра/Vchytel/tasks/Task_1.xml", "<TASK id=\"1\"/>");
        dir.write("Tessaly Root/users/teachers/Алгебра/Vchytel/tasks/task_2.xml", "<TASK id=\"2\"/>");
        dir.write("Tessaly Root/users/teachers/Алгебра/Vchytel/lessons/l1.xml", "<LESSON/>");
        toc = dir.write("Tessaly Root/users/teachers/Алгебра/Vchytel/toc.xml",
                        "<TOC><THEME title=\"t\"><THEMES>"
                        "<TASK file=\"users\\teachers\\Алгебра\\Vchytel\\tasks\\Task_1.xml\" title=\"1\"/>"
                        "<TASK file=\"users/teachers/Алгебра/Vchytel/tasks/task_2.xml\" title=\"2\"/>"
                        "<LESSON file=\"users/teachers/Алгебра/Vchytel/lessons/l1.xml\" title=\"л\"/>"
                        "<TASK file=\"../outside.xml\" title=\"out\"/>"
                        "</THEMES></THEME></TOC>");
    }
    std::string Read(const std::string& path) const
    {
        std::ifstream in(path);
        // Reads the whole file as one string; a file that cannot be opened reads as empty text.
        return {std::istreambuf_iterator<char>(in), {}};
    }

    testsupport::TempDir dir;
    std::string root, teacher, toc;
};

TEST_F(LibraryFixture, DeletesTheEntryAndItsFile)
{
    // The page hands the path lower-cased and as a file: URL; the list names
    // the file with capitals and backslashes.
    const LibraryDelete deleted = DeleteLibraryItem(
        "file://" + toc, "file://" + platform::text::asciiLower(teacher) + "tasks/task_1.xml", root);
    // Only the matched entry leaves the list, and the sibling task_2 entry stays.
    EXPECT_EQ(deleted.result, LibraryDeleteResult::Deleted);
    EXPECT_FALSE(fs::exists(teacher + "tasks/Task_1.xml"));
    EXPECT_EQ(Read(toc).find("Task_1"), std::string::npos);
    EXPECT_NE(Read(toc).find("task_2"), std::string::npos);

    // Plain paths work too, and a LESSON entry is deleted the same way as a TASK.
    EXPECT_EQ(DeleteLibraryItem(toc, teacher + "lessons/l1.xml", root).result, LibraryDeleteResult::Deleted);
    EXPECT_FALSE(fs::exists(teacher + "lessons/l1.xml"));
}

TEST_F(LibraryFixture, ChangesNothingOutsideTheRootOrWithoutAnEntry)
{
    const std::string before = Read(toc);
    struct Case {
        std::string list, item;
        LibraryDeleteResult result;
    };
    dir.write("Tessaly Root/stray.xml", "<TASK/>");
    fs::create_symlink(dir.path() + "outside.xml", root + "linked.xml");
    // In order: an item outside the root, one reached through "..", a link inside the root
    // pointing out, a list outside the root, a list escaping through "..", an unlisted file inside
    // the root (NotFound), and an empty list path.
    const Case cases[] = {
        {toc, dir.path() + "outside.xml", LibraryDeleteResult::OutsideRoot},
        {toc, root + "../outside.xml", LibraryDeleteResult::OutsideRoot},
        {toc, root + "linked.xml", LibraryDeleteResult::OutsideRoot},
        {dir.path() + "outside.xml", teacher + "tasks/task_2.xml", LibraryDeleteResult::OutsideRoot},
        {root + "users/../../outside.xml", teacher + "tasks/task_2.xml", LibraryDeleteResult::OutsideRoot},
        {toc, root + "stray.xml", LibraryDeleteResult::NotFound},
        {"", teacher + "tasks/task_2.xml", LibraryDeleteResult::OutsideRoot},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DeleteLibraryItem(c.list, c.item, root).result, c.result) << c.list << " " << c.item;
    // None of the refused cases may touch the list: its text stays byte for byte the same.
    EXPECT_EQ(Read(toc), before);
    EXPECT_TRUE(fs::exists(dir.path() + "outside.xml"));
    EXPECT_TRUE(fs::exists(root + "stray.xml"));
    EXPECT_TRUE(fs::exists(teacher + "tasks/task_2.xml"));

    // The unclosed "<TOC>" does not parse, so nothing is deleted and listPath names the list that
    // failed.
    const std::string broken = dir.write("Tessaly Root/broken.xml", "<TOC>");
    const LibraryDelete unread = DeleteLibraryItem(broken, teacher + "tasks/task_2.xml", root);
    EXPECT_EQ(unread.result, LibraryDeleteResult::ListNotLoaded);
    EXPECT_EQ(unread.listPath, broken);
    EXPECT_TRUE(fs::exists(teacher + "tasks/task_2.xml"));
}

// curlesson.xml's content: three items of two kinds.
const char* const kLesson =
    "<LESSON title=\"Урок\"><CONTENT>"
    "<TASKLINK file=\"modules/tessaly/libalgt/tasks/task_1.xml\"/>"
    "<CONSPECTLINK file=\"modules/tessaly/lang/ua/libofsa/doc/c.xml\"/>"
    "<TASKLINK file=\"users/teachers/Алгебра/Vchytel/tasks/Task_1.xml\"/>"
    "</CONTENT></LESSON>";

// A summary of the items in the root's first child (CONTENT), each as "NAME:file " with an empty
// file when the attribute is missing. The root must have at least one child.
std::string Files(const xml::Document& lesson)
{
    std::string out;
    for (const xml::Node& item : lesson.root()->children().front().children())
        out += item.name() + ":" + item.attribute("file").value_or("") + " ";
    return out;
}

// The path a is in the root's own case, b is a file: URL with "%20", and c is lower-cased while
// the lesson names it with capitals. The kind "task" maps to TASKLINK and "conspect" to
// CONSPECTLINK, and "Task" still matches.
TEST(LessonItems, DeletesAndMovesByKindAndFile)
{
    const std::string root = "/tmp/Tessaly Root/";
    const std::string a = root + "modules/tessaly/libalgt/tasks/task_1.xml";
    const std::string b = "file:///tmp/Tessaly%20Root/modules/tessaly/lang/ua/libofsa/doc/c.xml";
    const std::string c = "/tmp/tessaly root/users/teachers/Алгебра/vchytel/tasks/task_1.xml";
    const std::string A = "TASKLINK:modules/tessaly/libalgt/tasks/task_1.xml ";
    const std::string B = "CONSPECTLINK:modules/tessaly/lang/ua/libofsa/doc/c.xml ";
    const std::string C = "TASKLINK:users/teachers/Алгебра/Vchytel/tasks/Task_1.xml ";
    struct Step {
        const char* what;
        std::string href;
        const char* ctType;
        bool changed;
        std::string after;
    };
    xml::Document lesson = xml::Document::loadText(kLesson);
    // Trace from A B C: moving the first item up or the last down changes nothing. b down gives A
    // C B, and b up restores A B C. a down gives B A C. Deleting c gives B A, and a second delete
    // finds nothing. Deleting a leaves B.
    const Step steps[] = {
        {"up", a, "task", false, A + B + C},         // the first up
        {"down", c, "task", false, A + B + C},       // the last down
        {"down", b, "conspect", true, A + C + B},    // the last but one down
        {"up", b, "conspect", true, A + B + C},
        {"down", a, "Task", true, B + A + C},
        {"up", a, "conspect", false, B + A + C},     // another kind
        {"delete", a, "a]", false, B + A + C},       // not a kind
        {"delete", c, "task", true, B + A},          // capitals in the lesson
        {"delete", c, "task", false, B + A},
        {"delete", "/elsewhere/x.xml", "task", false, B + A},
        {"delete", a, "task", true, B},
    };
    for (const Step& step : steps) {
        const std::string what = step.what;
        const bool changed = what == "delete"
                                 ? DeleteLessonItem(lesson, step.href, step.ctType, root)
                                 : MoveLessonItem(lesson, step.href, step.ctType,
                                                  what == "up" ? MoveDirection::Up : MoveDirection::Down, root);
        EXPECT_EQ(changed, step.changed) << what << " " << step.href;
        EXPECT_EQ(Files(lesson), step.after) << what << " " << step.href;
    }
}

// An added item goes into CONTENT as the kind upper-cased plus "LINK". Its file is relative to the
// root with ASCII lower-cased: "Modules/Task_1.xml" becomes "modules/task_1.xml", while "Глава"
// keeps its letters.
TEST(LessonItems, AddsIntoTheContentWithALowerCaseRelativeFile)
{
    const std::string root = "/tmp/Tessaly Root/";
    xml::Document lesson = xml::Document::loadText("<LESSON title=\"\" num=\"\"><CONTENT/></LESSON>");
    EXPECT_TRUE(AddLessonItem(lesson, "file:///tmp/Tessaly%20Root/Modules/Task_1.xml", "task", root));
    // "/TMP/tessaly root" still falls under the root, since the root compare ignores ASCII case.
    EXPECT_TRUE(AddLessonItem(lesson, "/TMP/tessaly root/x/Глава.xml", "chapter", root));
    EXPECT_FALSE(AddLessonItem(lesson, "/tmp/other/a.xml", "task", root));
    EXPECT_FALSE(AddLessonItem(lesson, root + "a.xml", "a]", root));
    EXPECT_EQ(Files(lesson), "TASKLINK:modules/task_1.xml CHAPTERLINK:x/Глава.xml ");
    // A document without a root has no CONTENT to add to, so AddLessonItem reports false.
    xml::Document empty;
    EXPECT_FALSE(AddLessonItem(empty, root + "a.xml", "task", root));
}

}  // namespace
}  // namespace coursewright
