// The table of contents of a lessons folder or task library: the tree, the
// numbering of filed lessons and tasks, adding, renaming and deleting, and
// failures that must leave toc.xml whole.
#include <gtest/gtest.h>

#include <filesystem>

#include "coursewright/lessons/lesson_files.h"
#include "coursewright/lessons/tests/lessons_fixture.h"
#include "coursewright/tasks/tasks_data.h"
#include "platform/xml.h"

namespace coursewright {
namespace {

namespace xml = platform::xml;
namespace fs = std::filesystem;
using test::ScriptedQuestions;
using test::LessonsRoot;
using test::readText;
using test::writeText;

// The tree as text: a theme "title{...}", an entry "title".
std::string treeText(const TocItem& item)
{
    // A theme prints its title, then its children in braces, separated by spaces. The root prints
    // with an empty title, so an empty TOC gives "{}".
    std::string text = item.theme ? item.title + "{" : item.title;
    for (std::size_t i = 0; i < item.children.size(); ++i)
        text += (i ? " " : "") + treeText(item.children[i]);
    return item.theme ? text + "}" : text;
}

xml::Node byTitle(const CLessonToc& toc, const std::string& title)
{
    // The title is bound to $t rather than spliced into the expression, so no quoting is needed.
    // The first match in document order is returned, and a title that is not found is named in the
    // failure message.
    const std::optional<xml::Node> node =
        xml::selectSingle(toc.Root(), "//*[@title = $t]", {{"t", title}});
    EXPECT_TRUE(node) << title;
    return *node;
}

// Three theme levels, A > A1 > A11, with L1 in A1 and L2 in A. B is a bare theme with no THEMES
// child, and L0 sits directly under the root.
constexpr const char* kNested =
    "<?xml version=\"1.0\"?><?xml-stylesheet type=\"text/xsl\" href=\"../lestoc.xslt\"?>"
    "<TOC><THEME title=\"A\"><THEMES><THEME title=\"A1\"><THEMES><THEME title=\"A11\"><THEMES/></THEME>"
    "<LESSON file=\"x/l1.xml\" title=\"L1\" num=\"1\"/></THEMES></THEME>"
    "<LESSON file=\"x/l2.xml\" title=\"L2\" num=\"2\"/></THEMES></THEME>"
    "<THEME title=\"B\"/><LESSON file=\"x/l0.xml\" title=\"L0\" num=\"0\"/></TOC>";

TEST_F(LessonsRoot, TreeListsThemesBeforeEntriesAndReadsBareThemes)
{
    const struct {
        const char* toc;
        const char* tree;
    } cases[] = {
        {"<TOC/>", "{}"},
        {kNested, "{A{A1{A11{} L1} L2} B{} L0}"},
        // Entries of another kind are not this folder's; a bare theme holds its own.
        {"<TOC><THEME title=\"T\"><TASK file=\"t\" title=\"no\"/><THEME title=\"S\"/></THEME></TOC>", "{T{S{}}}"},
    };
    for (const auto& c : cases) {
        const CLessonToc toc = lessonToc(c.toc);
        EXPECT_EQ(treeText(toc.Tree()), c.tree) << c.toc;
    }
}

TEST_F(LessonsRoot, MalformedOrForeignTocDoesNotLoadAndStaysAsItWas)
{
    // An unclosed element, a root that is not TOC, and an empty file each make Load throw, and the
    // bytes on disk stay exactly as written.
    for (const std::string text : {"<TOC><THEME>", "<NOTTOC/>", ""}) {
        writeText(lessons + "toc.xml", text);
        CLessonToc toc(root, lessons, "lesson", "LESSON", FilingMode::Lesson);
        EXPECT_THROW(toc.Load(), xml::Error) << text;
        EXPECT_EQ(readText(lessons + "toc.xml"), text);
    }
}

TEST_F(LessonsRoot, AddThemeFollowsDepthAndKind)
{
    // The cases share one toc, so each expected tree includes the themes added by the cases before
    // it. A new theme lands after its parent's existing sub-themes and before its entries.
    CLessonToc toc = lessonToc(kNested);
    const struct {
        std::optional<std::string> selected;  // a title; "" the root
        AddThemeResult result;
        const char* tree;
    } cases[] = {
        {std::nullopt, AddThemeResult::Nothing, "{A{A1{A11{} L1} L2} B{} L0}"},
        {"A11", AddThemeResult::Nothing, "{A{A1{A11{} L1} L2} B{} L0}"},       // three levels down
        {"L1", AddThemeResult::Nothing, "{A{A1{A11{} L1} L2} B{} L0}"},        // an entry three down
        {"L2", AddThemeResult::NotToItem, "{A{A1{A11{} L1} L2} B{} L0}"},
        {"A1", AddThemeResult::Added, "{A{A1{A11{} Нова тема{} L1} L2} B{} L0}"},  // two levels down
        {"", AddThemeResult::Added, "{A{A1{A11{} Нова тема{} L1} L2} B{} Нова тема{} L0}"},
        {"B", AddThemeResult::Added, "{A{A1{A11{} Нова тема{} L1} L2} B{Нова тема{}} Нова тема{} L0}"},
    };
    for (const auto& c : cases) {
        std::optional<xml::Node> selected;
        if (c.selected)
            selected = c.selected->empty() ? toc.Root() : byTitle(toc, *c.selected);
        std::optional<xml::Node> added;
        // added is checked only for Added. The Nothing and NotToItem cases leave the tree
        // unchanged.
        EXPECT_EQ(toc.AddTheme(selected, &added), c.result) << c.selected.value_or("none");
        EXPECT_EQ(treeText(toc.Tree()), c.tree) << c.selected.value_or("none");
        if (c.result == AddThemeResult::Added) {
            ASSERT_TRUE(added);
            // Every new theme carries an empty THEMES, which is why bare B can hold its new child.
            EXPECT_EQ(ElementXml(*added), "<THEME title=\"Нова тема\"><THEMES/></THEME>");
        }
    }
    // A new theme stays in memory until a write.
    EXPECT_EQ(readText(lessons + "toc.xml"), kNested);
}

TEST_F(LessonsRoot, RenameChangesEntryAndItsFileButNeverTheRootOrOutside)
{
    const std::string lessonFile = lessons + "lesson_1.xml";
    writeText(lessonFile, "<?xml version=\"1.0\"?><LESSON title=\"Old\" num=\"1\"><CONTENT/></LESSON>");
    const std::string outsideFile = dir.path() + "x.xml";
    writeText(outsideFile, "<LESSON title=\"Outside\"/>");
    // The "Far" entry points outside the install root through "../x.xml".
    CLessonToc toc = lessonToc("<TOC><THEME title=\"T\"><THEMES><LESSON file=\"" + lessonsValue() +
                               "lesson_1.xml\" title=\"Old\" num=\"1\"/><LESSON file=\"../x.xml\" title=\"Far\" "
                               "num=\"2\"/></THEMES></THEME></TOC>");
    // The root cannot be renamed, and a theme cannot be given an empty title.
    EXPECT_FALSE(toc.Rename(toc.Root(), "Root"));
    EXPECT_FALSE(toc.Rename(byTitle(toc, "T"), ""));

    // Renaming an entry also rewrites the title attribute inside its lesson file.
    EXPECT_TRUE(toc.Rename(byTitle(toc, "Old"), "Нова назва"));
    EXPECT_EQ(xml::Document::loadFile(lessonFile).root()->attribute("title"), "Нова назва");
    EXPECT_TRUE(toc.Rename(byTitle(toc, "T"), "Тема"));
    // A file outside the install root is left alone; its entry changes.
    EXPECT_TRUE(toc.Rename(byTitle(toc, "Far"), "Близько"));
    EXPECT_EQ(readText(outsideFile), "<LESSON title=\"Outside\"/>");

    EXPECT_EQ(treeText(toc.Tree()), "{Тема{Нова назва Близько}}");
    // A fresh toc loaded from disk shows every rename, so each Rename wrote toc.xml.
    CLessonToc reread(root, lessons, "lesson", "LESSON", FilingMode::Lesson);
    reread.Load();
    EXPECT_EQ(treeText(reread.Tree()), "{Тема{Нова назва Близько}}");
}

TEST_F(LessonsRoot, DeleteRemovesOwnFilesOnlyAndNeverTheRoot)
{
    for (const char* name : {"lesson_1.xml", "lesson_2.xml", "lesson_3.xml"})
        writeText(lessons + name, "<LESSON/>");
    const std::string outsideFile = dir.path() + "x.xml";
    writeText(outsideFile, "<LESSON/>");
    const std::string v = lessonsValue();
    // Tree shape: T{S{L2} L1 Far} L3, with Far's file outside the root.
    CLessonToc toc = lessonToc("<TOC><THEME title=\"T\"><THEMES><THEME title=\"S\"><THEMES><LESSON file=\"" + v +
                               "lesson_2.xml\" title=\"L2\" num=\"2\"/></THEMES></THEME><LESSON file=\"" + v +
                               "lesson_1.xml\" title=\"L1\" num=\"1\"/><LESSON file=\"../x.xml\" title=\"Far\" "
                               "num=\"9\"/></THEMES></THEME><LESSON file=\"" + v +
                               "lesson_3.xml\" title=\"L3\" num=\"3\"/></TOC>");
    // The root cannot be deleted.
    EXPECT_EQ(toc.Delete(toc.Root()), DeleteResult::Root);

    std::vector<std::string> deleted;
    // deleted reports the absolute paths of the files removed for this entry.
    EXPECT_EQ(toc.Delete(byTitle(toc, "L3"), &deleted), DeleteResult::Deleted);
    EXPECT_EQ(deleted, std::vector<std::string>{lessons + "lesson_3.xml"});
    EXPECT_FALSE(fs::exists(lessons + "lesson_3.xml"));

    deleted.clear();
    EXPECT_EQ(toc.Delete(byTitle(toc, "T"), &deleted), DeleteResult::Deleted);
    // Its own entry's file goes; its sub-theme's stays; outside the root nothing.
    EXPECT_EQ(deleted, std::vector<std::string>{lessons + "lesson_1.xml"});
    EXPECT_TRUE(fs::exists(lessons + "lesson_2.xml"));
    EXPECT_TRUE(fs::exists(outsideFile));
    // The whole T subtree, S and L2's entry included, is gone from toc.xml, although lesson_2.xml
    // remains on disk.
    EXPECT_EQ(readText(lessons + "toc.xml"), "<?xml version=\"1.0\"?>\n<TOC/>\n");
}

TEST_F(LessonsRoot, DeleteThatCannotWriteTocChangesNothing)
{
    writeText(lessons + "lesson_1.xml", "<LESSON/>");
    CLessonToc toc = lessonToc("<TOC><LESSON file=\"" + lessonsValue() + "lesson_1.xml\" title=\"L1\" num=\"1\"/></TOC>");
    // toc.xml cannot be replaced: a folder stands in its place.
    fs::remove(lessons + "toc.xml");
    fs::create_directories(lessons + "toc.xml/keep");
    // The lesson file is not removed and the tree in memory still lists L1 when toc.xml cannot be
    // written.
    EXPECT_EQ(toc.Delete(byTitle(toc, "L1")), DeleteResult::Failed);
    EXPECT_TRUE(fs::exists(lessons + "lesson_1.xml"));
    EXPECT_EQ(treeText(toc.Tree()), "{L1}");
}

// ---- filing ----

constexpr const char* kLesson =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><?xml-stylesheet type=\"text/xsl\" href=\"../lesson.xslt\"?>"
    "<LESSON title=\"Дроби\"><CONTENT><TASKLINK file=\"modules/tessaly/libalgt/tasks/task_1.xml\"/></CONTENT></LESSON>";

TEST_F(LessonsRoot, FirstSaveOfALessonNumbersItAndListsIt)
{
    // Filing into theme T. The one answer gives number "3" and an empty title, which keeps the
    // lesson's own title "Дроби".
    CLessonToc toc = lessonToc("<TOC><THEME title=\"T\"><THEMES/></THEME></TOC>");
    xml::Document lesson = xml::Document::loadText(kLesson);
    ScriptedQuestions questions;
    questions.answers = {ScriptedQuestions::Answer{"3", ""}};
    const FilingResult result = toc.File(lesson, byTitle(toc, "T"), questions);
    ASSERT_EQ(result.outcome, FilingResult::Saved) << result.message;
    // A first save asks once, for the number only. There is no clash, no title, and no pre-filled
    // number because the lesson has no num.
    ASSERT_EQ(questions.asked.size(), 1u);
    EXPECT_FALSE(questions.asked[0].clash);
    EXPECT_FALSE(questions.asked[0].lessonMode);
    EXPECT_EQ(questions.asked[0].number, "");
    // A lesson is filed as lesson_<number>.xml in the lessons folder.
    EXPECT_EQ(result.resultPath, lessons + "lesson_3.xml");
    EXPECT_TRUE(questions.told.empty());

    const xml::Document saved = xml::Document::loadFile(result.resultPath);
    EXPECT_EQ(saved.root()->attribute("num"), "3");
    EXPECT_EQ(saved.root()->attribute("title"), "Дроби");
    // The saved lesson keeps the stylesheet instruction from its prologue.
    EXPECT_NE(readText(result.resultPath).find("href=\"../lesson.xslt\""), std::string::npos);
    // file, title, num in that order; relative, "/", Cyrillic as typed.
    const std::string value = lessonsValue() + "lesson_3.xml";
    EXPECT_EQ(readText(lessons + "toc.xml"),
              "<?xml version=\"1.0\"?>\n<TOC><THEME title=\"T\"><THEMES><LESSON file=\"" + value +
                  "\" title=\"Дроби\" num=\"3\"/></THEMES></THEME></TOC>\n");
    // The file value uses forward slashes and starts with the teacher's folder path relative to
    // the root.
    EXPECT_EQ(value.find('\\'), std::string::npos);
    EXPECT_EQ(value.rfind("users/teachers/Алгебра/Вчитель Тест/", 0), 0u);
}

TEST_F(LessonsRoot, TakenNumbersAskAgainAndNeverOverwrite)
{
    const std::string v = lessonsValue();
    const std::string listed = "<TOC><THEME title=\"T\"><THEMES><LESSON file=\"" + v +
                               "lesson_3.xml\" title=\"Old\" num=\"3\"/></THEMES></THEME></TOC>";
    // lesson_3 is both listed and on disk, and lesson_4 is on disk only. Both count as taken
    // numbers.
    writeText(lessons + "lesson_3.xml", "listed");
    writeText(lessons + "lesson_4.xml", "unlisted");  // on disk but not in toc.xml
    const struct {
        const char* name;
        std::vector<std::optional<ScriptedQuestions::Answer>> answers;
        const char* prefilledNum;  // the lesson's `num` before the save
        FilingResult::Outcome outcome;
        const char* savedAs;     // the number filed under
        const char* savedTitle;
        std::size_t questions;
        bool cancelledAtClash;
    } cases[] = {
        {"listed then free", {{{"3", ""}}, {{"5", "Інша тема"}}}, "3", FilingResult::Saved, "5", "Інша тема", 2, false},
        {"unlisted file is taken", {{{"4", ""}}, {{"6", "Тема 6"}}}, nullptr, FilingResult::Saved, "6", "Тема 6", 2, false},
        {"two clashes", {{{"3", ""}}, {{"4", "X"}}, {{"7", "Y"}}}, "", FilingResult::Saved, "7", "Y", 3, false},
        {"cancel at clash", {{{"3", ""}}, std::nullopt}, "3", FilingResult::Cancelled, nullptr, nullptr, 2, true},
        {"cancel at first", {std::nullopt}, "3", FilingResult::Cancelled, nullptr, nullptr, 1, false},
        {"num ../7 is not pre-filled", {{{"8", ""}}}, "../7", FilingResult::Saved, "8", "Дроби", 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh toc on the same listed text, and a saved file is removed
        // at the end, so cases do not interact.
        CLessonToc toc = lessonToc(listed);
        xml::Document lesson = xml::Document::loadText(kLesson);
        if (c.prefilledNum)
            lesson.root()->setAttribute("num", c.prefilledNum);
        ScriptedQuestions questions;
        questions.answers.assign(c.answers.begin(), c.answers.end());
        const FilingResult result = toc.File(lesson, byTitle(toc, "T"), questions);
        EXPECT_EQ(result.outcome, c.outcome);
        ASSERT_EQ(questions.asked.size(), c.questions);
        const std::string prefilled = c.prefilledNum ? c.prefilledNum : "";
        // The lesson's num pre-fills the first question only when it is a file number, so "../7"
        // shows as empty.
        EXPECT_EQ(questions.asked[0].number, prefilled == "../7" ? "" : prefilled);
        for (std::size_t i = 1; i < questions.asked.size(); ++i) {
            // Each clash question asks for title and number, pre-filled with the number just
            // rejected.
            EXPECT_TRUE(questions.asked[i].clash);
            EXPECT_TRUE(questions.asked[i].lessonMode);  // title and number
            EXPECT_EQ(questions.asked[i].number, c.answers[i - 1]->number);
        }
        // Taken files are never overwritten, whether they are listed or only on disk.
        EXPECT_EQ(readText(lessons + "lesson_3.xml"), "listed");
        EXPECT_EQ(readText(lessons + "lesson_4.xml"), "unlisted");
        if (c.savedAs) {
            const std::string path = lessons + "lesson_" + c.savedAs + ".xml";
            EXPECT_EQ(result.resultPath, path);
            const xml::Document saved = xml::Document::loadFile(path);
            EXPECT_EQ(saved.root()->attribute("num"), c.savedAs);
            EXPECT_EQ(saved.root()->attribute("title"), c.savedTitle);
            EXPECT_NE(readText(lessons + "toc.xml").find("<LESSON file=\"" + lessonsValue() + "lesson_" + c.savedAs +
                                                         ".xml\" title=\"" + c.savedTitle + "\" num=\"" + c.savedAs +
                                                         "\"/>"),
                      std::string::npos);
            fs::remove(path);
        } else {
            EXPECT_EQ(readText(lessons + "toc.xml"), listed);
            // A cancelled save leaves only toc.xml, lesson_3 and lesson_4 in the folder.
            EXPECT_EQ(testsupport::filesIn(lessons).size(), 3u);  // toc.xml, lesson_3, lesson_4
        }
        // Only a cancel at a clash question tells the user something; cancelling the first
        // question is silent.
        EXPECT_EQ(questions.told, c.cancelledAtClash ? std::vector<std::string>{"Збереження скасовано."}
                                                     : std::vector<std::string>{});
    }
}

TEST_F(LessonsRoot, TaskTitlesAndSelectionsWhenFiling)
{
    const struct {
        const char* name;
        const char* task;
        const char* selected;  // a title, "" none, "*" the entry, "/" the root
        const char* title;     // the saved task's title
        const char* refusal;   // the text of a refused place
    } cases[] = {
        {"generic title", "<TASK title=\"Задача\"><CONDITION/></TASK>", "T", "Задача 4", nullptr},
        {"no title", "<TASK><CONDITION/></TASK>", "T", "Задача 4", nullptr},
        {"own title", "<TASK title=\"Рівняння\"/>", "T", "Рівняння", nullptr},
        {"no selection", "<TASK title=\"Задача\"/>", "", "",
         "Виберіть у дереві потрібний пункт: тему, щоб зберегти в неї, або урок чи сторінку, щоб призначити їх учням."},
        {"an entry selected", "<TASK title=\"Задача\"/>", "*", "",
         "Зберегти можна лише в тему, а не в урок чи задачу. Виберіть тему."},
        {"the root selected", "<TASK title=\"Задача\"/>", "/", "", "У корінь дерева зберегти не можна. Виберіть тему."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string tocText =
            "<TOC><THEME title=\"T\"><THEMES><TASK file=\"modules/tessaly/libalgt/tasks/task_1.xml\" title=\"E\" "
            "num=\"1\"/></THEMES></THEME></TOC>";
        CLessonToc toc = taskToc(tocText);
        const std::string written = readText(library + "toc.xml");
        xml::Document task = xml::Document::loadText(c.task);
        std::optional<xml::Node> selected;
        // "*" selects the TASK entry E, "/" the tree's root element, and "" leaves nothing
        // selected.
        if (std::string(c.selected) == "*")
            selected = byTitle(toc, "E");
        else if (std::string(c.selected) == "/")
            selected = toc.Tree().element;
        else if (*c.selected)
            selected = byTitle(toc, c.selected);
        ScriptedQuestions questions;
        questions.answers = {ScriptedQuestions::Answer{"4", ""}};
        const FilingResult result = toc.File(task, selected, questions);
        if (c.refusal) {
            // Refused before any number is asked: nothing written.
            EXPECT_EQ(result.outcome, FilingResult::Refused);
            EXPECT_EQ(result.message, c.refusal);
            EXPECT_TRUE(questions.asked.empty());
            EXPECT_TRUE(result.writtenFiles.empty());
            EXPECT_FALSE(fs::exists(library + "tasks/task_4.xml"));
            EXPECT_EQ(readText(library + "toc.xml"), written);
            continue;
        }
        ASSERT_EQ(result.outcome, FilingResult::Saved);
        // Tasks are filed as tasks/task_<number>.xml in the library.
        EXPECT_EQ(result.resultPath, library + "tasks/task_4.xml");
        EXPECT_EQ(xml::Document::loadFile(result.resultPath).root()->attribute("title"), c.title);
        EXPECT_TRUE(result.entryAdded);
        EXPECT_TRUE(questions.told.empty());
        // The toc entry's file value is the task's path relative to the install root.
        const std::string entry = "<TASK file=\"modules/tessaly/libalgt/tasks/task_4.xml\" title=\"" +
                                  std::string(c.title) + "\" num=\"4\"/>";
        EXPECT_NE(readText(library + "toc.xml").find(entry), std::string::npos);
        // Removed so that the next case can file number 4 again.
        fs::remove(result.resultPath);
    }
}

TEST_F(LessonsRoot, ReturnedSetTasksCountOnPastTakenNumbers)
{
    // task_5.xml exists on disk only, so number 5 is taken.
    writeText(library + "tasks/task_5.xml", "<TASK/>");
    CLessonToc toc = taskToc("<TOC><THEME title=\"T\"><THEMES/></THEME></TOC>");
    // A returned set of three tasks: one with num 5, one with no num, and one with num "x".
    xml::Document set = xml::Document::loadText(
        "<TASKS fromTeacher=\"1\" TasksID=\"7\"><TASK title=\"Задача\" num=\"5\"><CONDITION/></TASK>"
        "<TASK title=\"Друга\"/><TASK num=\"x\"/></TASKS>");
    ScriptedQuestions questions;
    questions.answers = {ScriptedQuestions::Answer{"5", ""}, ScriptedQuestions::Answer{"5", ""},
                         ScriptedQuestions::Answer{"5", ""}};
    const FilingResult result = toc.File(set, byTitle(toc, "T"), questions);
    ASSERT_EQ(result.outcome, FilingResult::Saved);
    // Each answer "5" clashes with task_5, so each task is filed under the next counter number
    // instead of being asked again: 5.1, 5.2, 5.3.
    ASSERT_EQ(questions.asked.size(), 3u);  // once per task, never again
    EXPECT_EQ(questions.asked[0].number, "5");
    // "x" is not a file number, so the third question is not pre-filled.
    EXPECT_EQ(questions.asked[2].number, "");
    EXPECT_EQ(readText(library + "tasks/task_5.xml"), "<TASK/>");
    // The generic title takes the typed number 5, not the counter number. "Друга" is kept, and the
    // untitled third task also becomes "Задача 5".
    const char* titles[] = {"Задача 5", "Друга", "Задача 5"};
    for (int k = 1; k <= 3; ++k) {
        const std::string number = "5." + std::to_string(k);
        const std::string path = library + "tasks/task_" + number + ".xml";
        const std::string text = readText(path);
        // Each set task file starts with kSetTaskPrologue, directly followed by its TASK element.
        EXPECT_EQ(text.rfind(std::string(kSetTaskPrologue) + "<TASK ", 0), 0u) << text;
        const xml::Document saved = xml::Document::loadFile(path);
        EXPECT_EQ(saved.root()->attribute("num"), number);
        EXPECT_EQ(saved.root()->attribute("title"), titles[k - 1]);
        EXPECT_NE(readText(library + "toc.xml").find("tasks/task_" + number + ".xml\" title=\"" + titles[k - 1] +
                                                     "\" num=\"" + number + "\"/>"),
                  std::string::npos);
    }
    // With 5.1 to 5.3 taken, the next free counter number after 5 is 5.4.
    EXPECT_EQ(toc.FreeCounterNumber("5"), "5.4");
}

TEST_F(LessonsRoot, FailedWritesLeaveTocWholeAndNoFileBehind)
{
    const std::string tocText = "<TOC><THEME title=\"T\"><THEMES/></THEME></TOC>";
    {
        // The task file cannot be written: "tasks" is a plain file.
        CLessonToc toc = taskToc(tocText);
        fs::remove_all(library + "tasks");
        // With "tasks" a plain file, writing task_2.xml fails. toc.xml on disk and the tree in
        // memory both stay as they were.
        writeText(library + "tasks", "not a folder");
        xml::Document task = xml::Document::loadText("<TASK/>");
        ScriptedQuestions questions;
        questions.answers = {ScriptedQuestions::Answer{"2", ""}};
        const FilingResult result = toc.File(task, byTitle(toc, "T"), questions);
        EXPECT_EQ(result.outcome, FilingResult::Failed);
        EXPECT_EQ(result.message, "Не вдалося завантажити файл " + library + "tasks/task_2.xml.");
        EXPECT_EQ(readText(library + "toc.xml"), tocText);
        EXPECT_EQ(treeText(toc.Tree()), "{T{}}");
    }
    {
        // toc.xml cannot be replaced: the lesson written is taken back.
        CLessonToc toc = lessonToc(tocText);
        fs::remove(lessons + "toc.xml");
        // The lesson file is written before toc.xml, so when toc.xml cannot be replaced,
        // lesson_2.xml must be gone again afterwards.
        fs::create_directories(lessons + "toc.xml/keep");
        xml::Document lesson = xml::Document::loadText(kLesson);
        ScriptedQuestions questions;
        questions.answers = {ScriptedQuestions::Answer{"2", ""}};
        const FilingResult result = toc.File(lesson, byTitle(toc, "T"), questions);
        EXPECT_EQ(result.outcome, FilingResult::Failed);
        EXPECT_FALSE(fs::exists(lessons + "lesson_2.xml"));
        EXPECT_EQ(treeText(toc.Tree()), "{T{}}");
    }
    {
        // Nothing to file: a document of another kind.
        fs::remove_all(lessons + "toc.xml");
        CLessonToc toc = lessonToc(tocText);
        xml::Document other = xml::Document::loadText("<TASK/>");
        ScriptedQuestions questions;
        const FilingResult result = toc.File(other, byTitle(toc, "T"), questions);
        EXPECT_EQ(result.outcome, FilingResult::Failed);
        // A TASK offered to a lesson toc fails before any question is asked.
        EXPECT_TRUE(questions.asked.empty());
        EXPECT_EQ(result.message.rfind("Не вдалося завантажити файл ", 0), 0u);
    }
}

TEST(LessonFiles, PathsAndNumbers)
{
    // The root prefix is stripped and backslashes become "/". A path outside the root gives "".
    EXPECT_EQ(FileValueOf("/r/Tessaly Root/", "/r/Tessaly Root/users/a\\b.xml"), "users/a/b.xml");
    EXPECT_EQ(FileValueOf("/r/", "/elsewhere/a.xml"), "");
    // Only ASCII digits count as a file number, and leading zeros are allowed. Empty text, a path,
    // a dot, a sign, a trailing space and a digit outside ASCII are all rejected.
    for (const char* number : {"1", "0012", "57"})
        EXPECT_TRUE(IsFileNumber(number)) << number;
    for (const char* number : {"", "../7", "5.1", "-3", "1 ", "٣"})
        EXPECT_FALSE(IsFileNumber(number)) << number;
}

}  // namespace
}  // namespace coursewright
