/*
 * Tests for task links on lesson pages: recognising the argument of a link, judging a URL only by
 * the part below the install root or working folder, and splitting the argument. They also cover
 * loading a page with its location, and building the one-job task document. The last test reads a
 * real task book from MODULE_DIR, so it depends on that module's files.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "coursewright/pages/page_paths.h"
#include "coursewright/pages/task_link.h"
#include "platform/paths.h"
#include "testsupport/temp_dir.h"

namespace coursewright {
namespace {

namespace xml = platform::xml;

TEST(TaskLink, RecognisesTheArgumentEndingAtTheFirstComma)
{
    struct Case {
        const char* url;
        std::optional<std::string> argument;
    };
    // "abc,sendTask,…" has its first comma at index 3, too early for nine characters to end there,
    // so it is refused. "sendTask," alone yields an empty argument, not nullopt.
    const Case cases[] = {
        {"sendTask,Stepwell,17", "Stepwell,17"},
        {"file:///r/page.xml/sendTask,Curvance,4", "Curvance,4"},
        {"a\\b\\sendTask,NumAxis,5", "NumAxis,5"},
        {"sendTask,Stepwell2,a,b", "Stepwell2,a,b"},
        {"sendTask,", ""},
        {"x,sendTask,Stepwell,1", std::nullopt},       // an earlier comma
        {"abc,sendTask,Stepwell,1", std::nullopt},     // a comma at 3
        {"endTask,Stepwell,1", std::nullopt},          // 8 characters only
        {"SendTask,Stepwell,1", std::nullopt},         // case counts
        {"file:///r/chapter1.xml", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TaskLinkArgument(c.url), c.argument) << c.url;
}

// Install roots whose own names hold the words and the comma the links route
// on: only the path below the root (or the working folder) counts.
TEST(TaskLink, LinksAndPageKindsAreJudgedBelowTheInstallRoot)
{
    // The working folder's own name holds "consp task", so the word must not count when it lies
    // above the cut.
    const std::string work = "/home/consp task/.local/share/Pelmarin/Tessaly/coursewright/";
    struct Case {
        const char* below;  // under the root; "@" stands for the working folder
        std::optional<std::string> argument;
        bool chapterPage;
    };
    const Case cases[] = {
        {"modules/tessaly/lang/ua/taskbook/doc/sendTask,Stepwell,17", "Stepwell,17", true},
        {"modules/tessaly/lang/ua/textbook/doc/sendTask,Rivodadi,3", "Rivodadi,3", true},  // "sendTask"
        {"modules/tessaly/lang/ua/textbook/doc/chapter1.xml", std::nullopt, true},
        {"modules/tessaly/lang/ua/libofsa/doc/consp1.xml", std::nullopt, true},
        {"modules/tessaly/libalgt/tasks/task_1.xml", std::nullopt, true},
        {"modules/tessaly/lang/ua/libofsa/default.htm", std::nullopt, false},
        {"users/teachers/Алгебра/Вчитель/blessons/tessaly/urok1.xml", std::nullopt, false},
        {"@biblio.xml", std::nullopt, false},
        {"@blesson/curlesson.xml", std::nullopt, false},
        {"chapter1.xml", std::nullopt, false},  // a word at the very start does not count
    };
    // Each root's name holds the words, the comma or Cyrillic that the rules look for. The
    // expected results must hold for all three.
    for (const std::string root : {"/tmp/a/task, chapter consp/", "/tmp/a/Тесалі школа/", "/srv/Task,/"}) {
        for (const Case& c : cases) {
            const std::string below = c.below;
            const std::string path = below[0] == '@' ? work + below.substr(1) : root + below;
            // Every path is tried both plain and as a file: URL.
            for (const std::string url : {path, platform::paths::fileUrl(path)}) {
                SCOPED_TRACE(url);
                // PagePathBelow cuts off whichever folder holds the URL, so TaskLinkArgument only
                // ever sees the part below it.
                EXPECT_EQ(TaskLinkArgument(PagePathBelow(url, {root, work})), c.argument);
                EXPECT_EQ(IsChapterPagePath(url, {root, work}), c.chapterPage);
            }
        }
    }
    // Outside both folders only the file name counts; other texts stand.
    EXPECT_EQ(PagePathBelow("/elsewhere/task folder/page.htm", {"/tmp/a/"}), "page.htm");
    // Text that is not a path comes back unchanged.
    EXPECT_EQ(PagePathBelow("javascript:step(1)", {"/tmp/a/"}), "javascript:step(1)");
    // The root is cut without regard to ASCII case, and the remainder keeps the URL's spelling.
    EXPECT_EQ(PagePathBelow("/tmp/A/Modules/x.xml", {"/tmp/a/"}), "Modules/x.xml");
}

TEST(TaskLink, SplitsAtTheLastComma)
{
    // Only the last comma splits: "Stepwell2,a" stays the target even though no program has that
    // name.
    const auto plain = SplitTaskLink("Stepwell,17");
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->target, "Stepwell");
    EXPECT_EQ(plain->id, "17");
    const auto two = SplitTaskLink("Stepwell2,a,b");
    ASSERT_TRUE(two);
    EXPECT_EQ(two->target, "Stepwell2,a");  // no such target
    EXPECT_EQ(two->id, "b");
    const auto spaced = SplitTaskLink("Rivodadi, 5");
    ASSERT_TRUE(spaced);
    // The id is not trimmed.
    EXPECT_EQ(spaced->id, " 5");  // as it stands
    // Without a comma there is nothing to split, so the result is nullopt.
    EXPECT_FALSE(SplitTaskLink("Stepwell"));
}

// A page of two tasks: the first with a job of its own type and one
// checked from the task type, the second's formulas first in its condition.
const char* const kPage =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Book><SECTION title=\"s\">"
    "<TASK id=\"1\" type=\"linear\" title=\"Перша\">"
    "<CONDITION><TEXT>Розв'яжіть</TEXT><FSTORAGE><FORMULA id=\"1\"><math xmlns=\"http://www.w3.org/1998/Math/MathML\">"
    "<mi>x</mi></math></FORMULA></FSTORAGE><JOBSLIST>"
    "<JOB id=\"17\" asTask=\"yes\"><HIDDENFORMULA id=\"1\"/><ANSWER id=\"2\"/></JOB>"
    "<JOB id=\"18\" checkType=\"fromType\"><HIDDENFORMULA id=\"1\"/></JOB>"
    "</JOBSLIST></CONDITION></TASK>"
    "<TASK id=\"2\" type=\"linear\"><CONDITION><FSTORAGE><FORMULA id=\"1\"/></FSTORAGE><JOBSLIST>"
    "<JOB id=\"19\"><HIDDENFORMULA id=\"1\"/></JOB><JOB id=\"20\"/></JOBSLIST></CONDITION></TASK>"
    "</SECTION></Book>";

TEST(TaskLink, PageDocumentCarriesItsLocation)
{
    testsupport::TempDir dir;
    const std::string file = dir.write("Сторінка.xml", kPage);
    const xml::Document page = LoadTaskPage(file, "/r/Сторінка.xml");
    EXPECT_EQ(page.root()->attribute("location"), "/r/Сторінка.xml");
    // A missing file and an unclosed root both throw xml::Error.
    EXPECT_THROW(LoadTaskPage(dir.file("missing.xml"), "x"), xml::Error);
    EXPECT_THROW(LoadTaskPage(dir.write("bad.xml", "<Book>"), "x"), xml::Error);
}

TEST(TaskLink, OneJobDocumentKeepsTheJobTheConditionHeadAndTheFormulas)
{
    xml::Document page = xml::Document::loadText(kPage);
    // The location is set on the root and on TASK 1 so the test can see that neither reaches the
    // copy.
    page.root()->setAttribute("location", "/r/page.xml");
    xml::selectSingle(page.node(), "//TASK[@id='1']")->setAttribute("location", "/r/page.xml");

    // Job 17 has no checkType. The copy is TASK 1's attributes, the TEXT head, the FSTORAGE, and a
    // JOBSLIST holding job 17 with only its first child. ANSWER and job 18 are left out.
    const xml::Document one = OneJobTaskDocument(page, "17");
    EXPECT_NE(one.xml().find(
                  "<TASK id=\"1\" type=\"linear\" title=\"Перша\"><CONDITION><TEXT>Розв'яжіть</TEXT><FSTORAGE>"
              "<FORMULA id=\"1\"><math xmlns=\"http://www.w3.org/1998/Math/MathML\"><mi>x</mi></math></FORMULA>"
              "</FSTORAGE><JOBSLIST><JOB id=\"17\" asTask=\"yes\"><HIDDENFORMULA id=\"1\"/></JOB></JOBSLIST>"
                  "</CONDITION></TASK>"),
              std::string::npos)
        << one.xml();
    // The id compares as a number.
    EXPECT_EQ(OneJobTaskDocument(page, "017").xml(), one.xml());

    // A job checked from its task type gets the whole task, all its jobs.
    const xml::Document whole = OneJobTaskDocument(page, "18");
    // Job 18 carries checkType, so the whole task comes along with both jobs.
    EXPECT_EQ(xml::selectList(*whole.root(), "//JOB").size(), 2u);
    EXPECT_TRUE(xml::selectSingle(*whole.root(), "CONDITION/FSTORAGE"));
    EXPECT_FALSE(whole.root()->attribute("location"));

    // Formulas that are the condition's head are copied once.
    const xml::Document second = OneJobTaskDocument(page, "19");
    // In task 2 the condition's first child is FSTORAGE itself, so the head and the formulas are
    // one node and appear once.
    EXPECT_EQ(second.root()->xml(),
              "<TASK id=\"2\" type=\"linear\"><CONDITION><FSTORAGE><FORMULA id=\"1\"/></FSTORAGE><JOBSLIST>"
              "<JOB id=\"19\"><HIDDENFORMULA id=\"1\"/></JOB></JOBSLIST></CONDITION></TASK>");
}

TEST(TaskLink, OneJobDocumentFailsWithATextForWhatIsMissing)
{
    const xml::Document page = xml::Document::loadText(kPage);
    // "99" matches no job, "a" and "" are not numbers, and job 20 has no child.
    for (const char* id : {"99", "a", "", "20"})  // no such job; a job without a child
        EXPECT_THROW(OneJobTaskDocument(page, id), TaskLinkError) << id;
    // A JOB with no TASK above it cannot become a task document.
    const xml::Document shallow = xml::Document::loadText("<JOBSLIST><JOB id=\"1\"><A/></JOB></JOBSLIST>");
    EXPECT_THROW(OneJobTaskDocument(shallow, "1"), TaskLinkError);
    try {
        OneJobTaskDocument(page, "99");
    } catch (const TaskLinkError& error) {
        // The teacher's text names the id that was asked for.
        EXPECT_NE(std::string(error.what()).find("99"), std::string::npos);
    }
}

TEST(TaskLink, FindsTheTaskOfTheSampleTaskBook)
{
    const xml::Document page = xml::Document::loadFile(MODULE_DIR "/lang/ua/taskbook/doc/textproblems.xml");
    const auto task = FindPageTask(page, "2");
    ASSERT_TRUE(task);
    EXPECT_EQ(task->attribute("id"), "2");
    EXPECT_FALSE(FindPageTask(page, "999"));
    // An id that is not a number finds nothing, even when it reads as a path expression.
    EXPECT_FALSE(FindPageTask(page, "1]|//*[1"));
    const xml::Document one = OneJobTaskDocument(page, "1");
    EXPECT_TRUE(xml::selectSingle(*one.root(), "CONDITION/FSTORAGE/FORMULA"));
}

}  // namespace
}  // namespace coursewright
