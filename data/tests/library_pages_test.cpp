// What the lesson constructor reads of the sample module: the libraries'
// tables of contents, the textbook and task book pages through both task
// book sheets, the saved tasks, the summary pages, their print versions,
// the library list and the page made of it, and a lesson through the
// lesson sheet, all on the stage.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "coursewright/lessons/lesson_files.h"
#include "coursewright/model/library_list.h"
#include "coursewright/model/teacher_login.h"
#include "module_data.h"
#include "platform/paths.h"
#include "platform/xml.h"
#include "shared/language.h"
#include "shared/print/print_page.h"
#include "shared/settings.h"

namespace moduledata {
namespace {

namespace fs = std::filesystem;
namespace xml = platform::xml;

// Ids of the chapter view's note elements. checkNotesLayout needs each exactly once in a rendered
// page, and checkNoNotes needs none of them in a printed page.
const char* const kNoteIds[] = {"note_exlam",      "note_quest", "note_exlam_move",         "note_quest_move",
                                "notesCol",        "contentCol", "mainContent",             "noteDescriptionReserved",
                                "noteEditReserved"};

// Reads the whole file as text. A file that cannot be opened yields an empty string, so a later
// find simply reports npos.
std::string readText(const std::string& path)
{
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

std::string lower(std::string text)
{
    // The cast to unsigned char keeps bytes above 0x7F out of std::tolower's undefined negative
    // range. Under the C locale those bytes, such as UTF-8 Cyrillic, stay unchanged.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

std::string replaced(std::string text, const std::string& from, const std::string& to)
{
    // The search resumes after the inserted text, so a replacement that contains from is not
    // scanned again. Example: replaced("a\\b\\c", "\\", "/") gives "a/b/c".
    for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// A reference as the content view and the lesson view read it: "\" to "/",
// "%20" to a blank, lower case, a leading "file:///" dropped.
std::string normalised(const std::string& reference)
{
    std::string text = lower(replaced(replaced(reference, "\\", "/"), "%20", " "));
    if (text.rfind("file:///", 0) == 0)
        text.erase(0, 8);
    return text;
}

// Files below a folder of the stage whose names end so, sorted.
std::vector<std::string> filesBelow(const std::string& folder, const std::string& ending)
{
    // Matching is on the name's ending and is case-sensitive. recursive_directory_iterator throws
    // if the folder does not exist, which fails the calling test.
    std::vector<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file() && entry.path().string().size() >= ending.size() &&
            entry.path().string().compare(entry.path().string().size() - ending.size(), ending.size(), ending) == 0)
            files.push_back(entry.path().string());
    // Sorted so that lists built from tables of contents can be compared with EXPECT_EQ, whatever
    // the directory order.
    std::sort(files.begin(), files.end());
    return files;
}

std::vector<std::string> textbookPages() { return filesBelow(modulePath("lang/ua/textbook/doc"), ".xml"); }
// The graph and number-axis task pages of a book, one task each.
std::vector<std::string> graphTaskPages(const std::string& book)
{
    // book is the folder name below lang/ua, "textbook" or "taskbook" in the callers.
    return filesBelow(modulePath("lang/ua/" + book + "/tasks"), ".xml");
}
// Concatenates and sorts. Duplicates are kept, so a page present in both inputs appears twice and
// fails an equality check against a table of contents.
std::vector<std::string> sortedUnion(std::vector<std::string> a, const std::vector<std::string>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    std::sort(a.begin(), a.end());
    return a;
}
std::vector<std::string> summaryPages() { return filesBelow(modulePath("lang/ua/libofsa/doc"), ".xml"); }
std::vector<std::string> savedTasks() { return filesBelow(modulePath("libalgt/tasks"), ".xml"); }
// taskPages gives names relative to taskbook/doc, which are made absolute here. Textbook chapters
// come first and task book pages after; the result is not sorted.
std::vector<std::string> bookPages()
{
    std::vector<std::string> pages = textbookPages();
    for (const std::string& page : taskPages())
        pages.push_back(modulePath("lang/ua/taskbook/doc/" + page));
    return pages;
}

// The chapter view's page elements, each once, and paragraphs that take notes.
void checkNotesLayout(const xml::Node& html)
{
    // The id is bound as an XPath variable, so it never needs quoting inside the expression.
    for (const char* id : kNoteIds)
        EXPECT_EQ(xml::selectList(html, "//*[@id=$id]", {{"id", id}}).size(), 1u) << id;
    // mainContent must be a div, and noteEditReserved a textarea whose name repeats its id. At
    // least one paragraph must carry notes="true".
    EXPECT_EQ(xml::selectSingle(html, "//div[@id='mainContent']")->name(), "div");
    EXPECT_EQ(xml::selectSingle(html, "//*[@id='noteEditReserved']")->name(), "textarea");
    EXPECT_EQ(xml::selectSingle(html, "//*[@id='noteEditReserved']")->attribute("name"), "noteEditReserved");
    EXPECT_FALSE(xml::selectList(html, "//p[@notes='true']").empty());
}

void checkNoNotes(const std::string& page)
{
    // A plain substring search over the printed text: an id anywhere, in markup or in text, fails.
    for (const char* id : kNoteIds)
        EXPECT_EQ(page.find(id), std::string::npos) << id;
}

// Links whose href begins with the text, by the rest of the href.
std::vector<std::string> linksTo(const xml::Node& html, const std::string& start)
{
    std::vector<std::string> rest;
    // The starts-with predicate selects only links that have an href, so the attribute is present
    // when dereferenced. Example: start "sendTask,Stepwell2," and href "sendTask,Stepwell2,17"
    // yield "17".
    for (const xml::Node& a : xml::selectList(html, "//a[starts-with(@href, $s)]", {{"s", start}}))
        rest.push_back(a.attribute("href")->substr(start.size()));
    return rest;
}

TEST(Libraries, EveryFileParsesAndEverySheetCompiles)
{
    // Every XML file of the five library folders must parse. The trace names a failing file and
    // the loop goes on.
    for (const char* folder : {"lang/ua/textbook", "lang/ua/taskbook", "lang/ua/libofsa", "libalgt", "libgeomt"})
        for (const std::string& file : filesBelow(modulePath(folder), ".xml")) {
            SCOPED_TRACE(file);
            EXPECT_NO_THROW(xml::Document::loadFile(file));
        }
    for (const char* sheet :
         {"kernel/data/lang/ua/bibliobaseLang.xslt", "kernel/data/lang/ua/lessonLang.xslt",
          "kernel/data/lang/ua/conspbaseprintLang.xslt", "kernel/data/lang/ua/taskbaseprintLangZ.xslt",
          "kernel/data/common/topicbase.xslt", "kernel/data/common/taskbook/taskbook.v1.xslt",
          "kernel/data/common/taskbook/taskbook.v1_teacher.xslt", "modules/tessaly/libalgt/tasks/task.xslt",
          "modules/tessaly/libgeomt/tasks/task.xslt", "modules/tessaly/lang/ua/libalgt/tasks/task.xslt",
          "modules/tessaly/lang/ua/libgeomt/tasks/task.xslt", "modules/tessaly/lang/ua/libofsa/doc/consp.xslt"}) {
        SCOPED_TRACE(sheet);
        // Only compiling is checked. stagePath makes each path absolute on the stage, so each
        // sheet is loaded from its installed place.
        EXPECT_NO_THROW(xml::Stylesheet::loadFile(stagePath(sheet)));
    }
    // The print sheets and consp.xslt hold one include, which printing swaps.
    for (const char* sheet : {"lang/ua/libalgt/tasks/task.xslt", "lang/ua/libgeomt/tasks/task.xslt",
                              "lang/ua/libofsa/doc/consp.xslt"}) {
        const xml::Document document = xml::Document::loadFile(modulePath(sheet));
        // local-name() matches include or import whatever prefix the sheet binds to the XSLT
        // namespace. Exactly one such element must be present.
        EXPECT_EQ(xml::selectList(*document.root(), "//*[local-name()='include' or local-name()='import']").size(), 1u)
            << sheet;
    }
    // The start page, and the books under both spellings of their names;
    // no working folder in them (nothing writes into the install tree).
    EXPECT_NE(readText(modulePath("lang/ua/libofsa/default.htm")).find("<body>"), std::string::npos);
    // No temp folder may exist under either spelling of a book's name. The two checks after the
    // loop need both spellings to lead to the books.
    for (const char* folder : {"textbook/temp", "taskbook/temp", "TextBook/temp", "TaskBook/temp"})
        EXPECT_FALSE(fs::exists(modulePath(std::string("lang/ua/") + folder))) << folder;
    EXPECT_TRUE(fs::exists(modulePath("lang/ua/TextBook/toc.xml")));
    EXPECT_TRUE(fs::exists(modulePath("lang/ua/TaskBook/doc/linear.xml")));
}

// A table of contents of themes and entries: every entry a file of the
// stage, relative to the install root, in lower case.
std::vector<std::string> checkThemeToc(const std::string& toc, const std::string& entryName)
{
    // Each THEME needs a non-empty title and exactly one child element, THEMES. Every element with
    // a file attribute must be an entryName directly under THEMES, with exactly three attributes.
    SCOPED_TRACE(toc);
    const xml::Document document = xml::Document::loadFile(modulePath(toc));
    EXPECT_EQ(document.root()->name(), "TOC");
    for (const xml::Node& theme : xml::selectList(*document.root(), "//THEME")) {
        EXPECT_FALSE(theme.attribute("title").value_or("").empty());
        EXPECT_EQ(elementNames(theme), std::vector<std::string>{"THEMES"});
    }
    std::vector<std::string> files;
    for (const xml::Node& entry : xml::selectList(*document.root(), "//*[@file]")) {
        EXPECT_EQ(entry.name(), entryName);
        EXPECT_EQ(entry.parent()->name(), "THEMES");
        // The file attribute is relative to the install root. It must already be lower case, use
        // no backslash, and name a file that exists on the stage.
        const std::string file = *entry.attribute("file");
        EXPECT_EQ(entry.attributes().size(), 3u);
        EXPECT_FALSE(entry.attribute("title").value_or("").empty());
        EXPECT_TRUE(entry.attribute("num"));
        EXPECT_EQ(file, lower(file));
        EXPECT_EQ(file.find('\\'), std::string::npos);
        EXPECT_TRUE(fs::is_regular_file(stagePath(file))) << file;
        // Collected as absolute stage paths and sorted, so the caller can compare them with folder
        // listings: every file listed, and every listed file present.
        files.push_back(stagePath(file));
    }
    std::sort(files.begin(), files.end());
    return files;
}

TEST(Libraries, TablesOfContentsInTheirFormats)
{
    // Task book entries become absolute paths here, built the same way as in bookPages.
    std::vector<std::string> taskBook;
    for (const std::string& page : taskPages())
        taskBook.push_back(modulePath("lang/ua/taskbook/doc/" + page));
    // The textbook table also lists its chapters' graph task pages, so it must equal the chapter
    // files plus textbook/tasks.
    EXPECT_EQ(checkThemeToc("lang/ua/textbook/toc.xml", "CHAPTER"),
              sortedUnion(textbookPages(), graphTaskPages("textbook")));
    EXPECT_EQ(checkThemeToc("lang/ua/taskbook/toc.xml", "TASK"), sortedUnion(taskBook, graphTaskPages("taskbook")));
    EXPECT_EQ(checkThemeToc("libalgt/toc.xml", "TASK"), savedTasks());
    // The graph library's table holds no file entries, though checkThemeToc still checks its
    // themes.
    EXPECT_TRUE(checkThemeToc("libgeomt/toc.xml", "TASK").empty());
    // At least four chapters. The loops below require "chapter" in every chapter file name and
    // "task" in every saved task's file name.
    EXPECT_GE(textbookPages().size(), 4u);
    // The chapter and content views route pages on their paths.
    for (const std::string& page : textbookPages())
        EXPECT_NE(fs::path(page).filename().string().find("chapter"), std::string::npos) << page;
    for (const std::string& page : savedTasks())
        EXPECT_NE(fs::path(page).filename().string().find("task"), std::string::npos) << page;

    // The summaries: chapter CONSPECTs under TOC, each with its file and a
    // first child TITLE, holding page CONSPECTs alike. Every page is found
    // where the lesson selection puts it, and shows its TITLE's text.
    const xml::Document toc = xml::Document::loadFile(modulePath("lang/ua/libofsa/toc.xml"), {true});
    ASSERT_EQ(toc.root()->name(), "TOC");
    std::vector<std::string> listed;
    // Every child node of the root must be a CONSPECT chapter. The ASSERT stops the test at the
    // first other node.
    const auto chapters = toc.root()->childNodes();
    EXPECT_GE(chapters.size(), 2u);
    for (const xml::Node& chapter : chapters) {
        ASSERT_EQ(chapter.name(), "CONSPECT");
        const auto pages = xml::selectList(chapter, "CONSPECT");
        EXPECT_GE(pages.size(), 1u);
        // descendant-or-self covers the chapter and its pages alike. Each file name begins with
        // "consp", and each first child is a TITLE whose first node is not empty.
        for (const xml::Node& item : xml::selectList(chapter, "descendant-or-self::CONSPECT")) {
            const std::string file = item.attribute("file").value_or("");
            EXPECT_EQ(file.rfind("consp", 0), 0u) << file;
            ASSERT_FALSE(item.childNodes().empty());
            const xml::Node title = item.childNodes()[0];
            EXPECT_EQ(title.name(), "TITLE");
            ASSERT_FALSE(title.childNodes().empty());
            EXPECT_FALSE(title.childNodes()[0].xml().empty());
        }
        for (const xml::Node& page : pages) {
            EXPECT_TRUE(xml::selectList(page, "CONSPECT").empty());
            // A page's path joins the chapter's file and its own. Chapter "consp_equations" with
            // page "consp_quadratic" gives doc/consp_equations_data/consp_quadratic.xml.
            const std::string file = "modules/tessaly/lang/ua/libofsa/doc/" + *chapter.attribute("file") + "_data/" +
                                     *page.attribute("file") + ".xml";
            EXPECT_TRUE(fs::is_regular_file(stagePath(file))) << file;
            listed.push_back(stagePath(file));
        }
    }
    std::sort(listed.begin(), listed.end());
    // Equality with the folder listing means every summary file is listed exactly once, and
    // nothing absent is listed.
    EXPECT_EQ(listed, summaryPages());
}

// The one-job document the chapter view sends Stepwell for a job.
xml::Document oneJobTask(const xml::Node& job)
{
    // The job's great-grandparent is taken as its TASK, as in TASK > condition > JOBSLIST > JOB.
    // The copy keeps the task's attributes, then a condition element of the same name with its
    // attributes and first child node, then a JOBSLIST holding only this job, with its attributes
    // and first child node. Other jobs and the task's later children are left out.
    const xml::Node task = *job.parent()->parent()->parent();
    xml::Document copy;
    const xml::Node root = copy.node().appendChild(copy.createElement("TASK"));
    for (const auto& attribute : task.attributes())
        root.setAttribute(attribute.name, attribute.value);
    const xml::Node condition = task.children()[0];
    const xml::Node conditionCopy = root.appendChild(copy.createElement(condition.name()));
    for (const auto& attribute : condition.attributes())
        conditionCopy.setAttribute(attribute.name, attribute.value);
    conditionCopy.appendChild(copy.importNode(condition.childNodes()[0]));
    const xml::Node list = conditionCopy.appendChild(copy.createElement("JOBSLIST"));
    const xml::Node one = list.appendChild(copy.createElement("JOB"));
    for (const auto& attribute : job.attributes())
        one.setAttribute(attribute.name, attribute.value);
    one.appendChild(copy.importNode(job.childNodes()[0]));
    return copy;
}

TEST(BookPages, TextbookChaptersKeepTheirForm)
{
    for (const std::string& page : textbookPages()) {
        SCOPED_TRACE(page);
        // loadBookPage reads the page for the structural checks. The root must be Book, holding
        // only titled SECTION elements.
        const xml::Document document = loadBookPage(page);
        ASSERT_EQ(document.root()->name(), "Book");
        std::set<std::string> jobIds;
        std::set<std::string> taskIds;
        for (const xml::Node& section : document.root()->childNodes()) {
            ASSERT_EQ(section.name(), "SECTION");
            EXPECT_FALSE(section.attribute("title").value_or("").empty());
            for (const xml::Node& part : section.childNodes()) {
                const std::string name = part.name();
                ASSERT_TRUE(name == "P" || name == "EXAMPLE" || name == "EXERCISE" || name == "TASK") << name;
                if (name == "TASK") {
                    // insert's second member is false for an id already seen, so task ids must be
                    // unique within a page. A missing id counts as "" and may occur only once.
                    EXPECT_TRUE(taskIds.insert(part.attribute("id").value_or("")).second);
                    // One jobIds set serves every task of the page, so checkTask also sees the
                    // jobs of earlier tasks.
                    checkTask(part, jobIds);
                }
            }
        }
        // Paragraphs: text and formulas only, each formula usable.
        for (const xml::Node& holder : xml::selectList(*document.root(), "//P | //STEP")) {
            // A P or STEP holds only text nodes and math elements, matched by local name whatever
            // the prefix. Each formula must pass usableFormula.
            for (const xml::Node& child : holder.childNodes())
                EXPECT_TRUE(child.type() == xml::NodeType::Text || child.localName() == "math") << child.xml();
            for (const xml::Node& math : xml::childElementsByLocalName(holder, "math"))
                EXPECT_TRUE(usableFormula(lexemTextOf(math.xml())));
        }
        for (const xml::Node& example : xml::selectList(*document.root(), "//EXAMPLE")) {
            EXPECT_FALSE(example.attribute("title").value_or("").empty());
            // An example needs at least two STEPs, each holding exactly one formula.
            EXPECT_GE(xml::selectList(example, "STEP").size(), 2u);
            for (const xml::Node& step : xml::selectList(example, "STEP"))
                EXPECT_EQ(xml::childElementsByLocalName(step, "math").size(), 1u);
        }
    }
    // The drill's exercises 1 to 3 are linked from the textbook.
    std::set<std::string> exercises;
    for (const std::string& page : textbookPages()) {
        const xml::Document document = xml::Document::loadFile(page);
        for (const xml::Node& exercise : xml::selectList(*document.root(), "//EXERCISE"))
            exercises.insert(exercise.attribute("num").value_or(""));
    }
    // Numbers are collected as strings from all chapters. Exactly 1, 2 and 3 must occur, with none
    // missing and no others.
    EXPECT_EQ(exercises, (std::set<std::string>{"1", "2", "3"}));
}

TEST(BookPages, LinksThroughBothSheets)
{
    // Both sheets are compiled once and applied to every book page.
    const xml::Stylesheet pupils = xml::Stylesheet::loadFile(stagePath("kernel/data/common/taskbook/taskbook.v1.xslt"));
    const xml::Stylesheet teacher =
        xml::Stylesheet::loadFile(stagePath("kernel/data/common/taskbook/taskbook.v1_teacher.xslt"));
    for (const std::string& page : bookPages()) {
        SCOPED_TRACE(page);
        const xml::Document document = xml::Document::loadFile(page);
        const auto jobs = xml::selectList(*document.root(), "//JOB");
        const auto tasks = xml::selectList(*document.root(), "//TASK");
        // Each page goes through both sheets, and the trace says which one a failure came from.
        for (const bool forTeacher : {false, true}) {
            SCOPED_TRACE(forTeacher ? "teacher" : "pupils");
            const xml::Document html = (forTeacher ? teacher : pupils).transformToDocument(document);
            const xml::Node body = *xml::selectSingle(*html.root(), "//body");
            checkNotesLayout(body);
            // Each job's link once, naming that job.
            const auto jobLinks = linksTo(body, "sendTask,Stepwell2,");
            // Equal counts, together with each id occurring once, pair the links and the JOB
            // elements one to one.
            EXPECT_EQ(jobLinks.size(), jobs.size());
            for (const xml::Node& job : jobs)
                EXPECT_EQ(std::count(jobLinks.begin(), jobLinks.end(), *job.attribute("id")), 1);
            for (const std::string& id : jobLinks) {
                // The link's id is spliced into the path as it stands, and exactly one JOB must
                // carry it.
                const auto found = xml::selectList(*document.root(), "//JOB[@id=" + id + "]");
                ASSERT_EQ(found.size(), 1u) << id;
                // What Stepwell receives for it is a task of its own.
                if (!found[0].attribute("checkType")) {
                    const xml::Document one = oneJobTask(found[0]);
                    // A fresh id set, since the copy stands alone.
                    std::set<std::string> ids;
                    checkTask(*one.root(), ids);
                }
            }
            const auto taskLinks = linksTo(body, "sendTask,AddToPupils,");
            // Only the teacher's sheet offers tasks to hand to pupils: one link per TASK there,
            // and none in the pupils' page.
            if (forTeacher) {
                EXPECT_EQ(taskLinks.size(), tasks.size());
                for (const std::string& id : taskLinks)
                    EXPECT_EQ(xml::selectList(*document.root(), "//TASK[@id=" + id + "]").size(), 1u) << id;
            } else {
                EXPECT_TRUE(taskLinks.empty());
            }
            std::vector<std::string> exercises;
            for (const xml::Node& exercise : xml::selectList(*document.root(), "//EXERCISE"))
                exercises.push_back(*exercise.attribute("num"));
            // Compared as vectors, so the drill links must follow the exercises in document order.
            EXPECT_EQ(linksTo(body, "sendTask,Rivodadi,"), exercises);
            // Worked steps: the first shown, each further one hidden and
            // opened by a step link.
            const auto steps = xml::selectList(*document.root(), "//EXAMPLE/STEP");
            const auto stepLinks = xml::selectList(
                body, "//a[contains(@href, 'javascript:showhide(') and contains(@href, 'step')]");
            // Each example shows its first step without a link. Example: two examples of 3 and 2
            // steps give 5 steps, minus 2 examples, so 3 links.
            EXPECT_EQ(stepLinks.size() + xml::selectList(*document.root(), "//EXAMPLE").size(), steps.size());
            for (const xml::Node& link : stepLinks) {
                const std::string href = *link.attribute("href");
                // The id is the text between the first and last apostrophe. An href such as
                // "javascript:showhide('s2')" yields "s2".
                const std::string id = href.substr(href.find('\'') + 1, href.rfind('\'') - href.find('\'') - 1);
                const auto step = xml::selectSingle(body, "//div[@id=$id]", {{"id", id}});
                ASSERT_TRUE(step) << href;
                // The target div must start hidden, and the link's own id is the target's id plus
                // "_link".
                EXPECT_EQ(step->attribute("style"), "display:none");
                EXPECT_EQ(link.attribute("id"), id + "_link");
            }
        }
    }
}

// The algebra tasks' library sheet (the graph library's sheet shows graph
// tasks: the graph pages' tests hold it).
TEST(SavedTasks, ThroughTheirLibrarySheet)
{
    for (const char* library : {"libalgt"}) {
        const xml::Stylesheet sheet =
            xml::Stylesheet::loadFile(modulePath(std::string(library) + "/tasks/task.xslt"));
        // Each saved algebra task is rendered through the library's own task sheet.
        for (const std::string& file : savedTasks()) {
            SCOPED_TRACE(file);
            const xml::Document task = xml::Document::loadFile(file);
            const xml::Document html = sheet.transformToDocument(task);
            const xml::Node body = *xml::selectSingle(*html.root(), "//body");
            checkNotesLayout(body);
            // Exactly one Stepwell link, naming the task's root id.
            EXPECT_EQ(linksTo(body, "sendTask,Stepwell,"), std::vector<std::string>{*task.root()->attribute("id")});
            const auto steps = xml::selectList(*task.root(), "SOLUTION/STEP");
            const auto shown = xml::selectList(body, "//div[@class='step']");
            ASSERT_EQ(shown.size(), steps.size());
            for (std::size_t i = 0; i < steps.size(); ++i) {
                const std::string title = xml::evaluateString(shown[i], "string(span[@class='step-title'])");
                // Titles count every step's position. Steps normal, normal, answer give "Крок 1",
                // "Крок 2", "Відповідь", and an answer in the middle still advances the number for
                // later steps.
                EXPECT_EQ(title, steps[i].attribute("type") == "answer" ? "Відповідь" : "Крок " + std::to_string(i + 1));
                // Only outermost mml spans count, so the nested spans of one formula count once. A
                // "double" step shows two formulas; any other step shows one.
                EXPECT_EQ(xml::selectList(shown[i], ".//span[contains(@class, 'mml')][not(ancestor::span[contains(@class, 'mml')])]").size(),
                          steps[i].attribute("type") == "double" ? 2u : 1u);
            }
            // Every step after the first has a show/hide link. With no steps the expected count is
            // 0, since steps.size() - 1 would wrap around for an unsigned size.
            EXPECT_EQ(xml::selectList(body, "//a[contains(@href, 'javascript:showhide(') and contains(@href, 'step')]")
                          .size(),
                      steps.empty() ? 0u : steps.size() - 1);
        }
    }
}

TEST(SummaryPages, ThroughTheirSheet)
{
    const xml::Stylesheet sheet = xml::Stylesheet::loadFile(modulePath("lang/ua/libofsa/doc/consp.xslt"));
    for (const std::string& file : summaryPages()) {
        SCOPED_TRACE(file);
        // The processing instruction is checked in the raw text: it points one folder up, to
        // consp.xslt.
        EXPECT_NE(readText(file).find("<?xml-stylesheet type=\"text/xsl\" href=\"../consp.xslt\"?>"), std::string::npos);
        const xml::Document page = xml::Document::loadFile(file, {true});
        ASSERT_EQ(page.root()->name(), "CONSPECT");
        EXPECT_FALSE(page.root()->attribute("title").value_or("").empty());
        // Only P and RULE may sit directly under the root, and the page must hold at least one
        // formula.
        for (const xml::Node& part : page.root()->childNodes())
            EXPECT_TRUE(part.name() == "P" || part.name() == "RULE") << part.name();
        const auto formulas = xml::selectList(*page.root(), "//*[local-name()='math']");
        EXPECT_FALSE(formulas.empty());
        for (const xml::Node& math : formulas)
            EXPECT_TRUE(usableFormula(lexemTextOf(math.xml())));
        const xml::Document html = sheet.transformToDocument(page);
        const xml::Node body = *xml::selectSingle(*html.root(), "//body");
        checkNotesLayout(body);
        // Each formula must come out as exactly one mml-block span, so the two counts must match.
        EXPECT_EQ(xml::selectList(body, "//span[contains(@class, 'mml-block')]").size(), formulas.size());
    }
}

// Printing, as the print view does it: the sheet of the document's kind
// with its include pointed at the print sheet.
TEST(Printing, TasksAndSummariesAsThePrintViewDoes)
{
    // The stage is installed first, because the print sheet is looked up from a document path on
    // the stage.
    installStage();
    std::vector<std::string> tasks = savedTasks();
    int printed = 0;
    // Each saved task is printed as if it lay in either library, so the document path picks the
    // library's sheet. The content is always the algebra task file.
    for (const char* path : {"libalgt/tasks/", "libgeomt/tasks/"}) {
        for (const std::string& file : tasks) {
            SCOPED_TRACE(std::string(path) + file);
            const std::string documentPath = modulePath(path) + fs::path(file).filename().string();
            // The found sheet and its path are both handed to BuildPrintPage. A missing sheet ends
            // the test.
            const auto sheet = shared::LoadPrintStylesheet("TASK", documentPath);
            ASSERT_TRUE(sheet);
            const std::string page = shared::BuildPrintPage(xml::Document::loadFile(file), sheet->sheet, sheet->path);
            const xml::Document task = xml::Document::loadFile(file);
            // The printed page must show "Завдання <num>." and the task's title, and none of the
            // note ids.
            EXPECT_NE(page.find("Завдання " + *task.root()->attribute("num") + "."), std::string::npos);
            EXPECT_NE(page.find(*task.root()->attribute("title")), std::string::npos);
            checkNoNotes(page);
            ++printed;
        }
    }
    // The task book's tasks print alike.
    for (const std::string& page : taskPages()) {
        const xml::Document document = xml::Document::loadFile(modulePath("lang/ua/taskbook/doc/" + page));
        for (const xml::Node& task : xml::selectList(*document.root(), "//TASK")) {
            // Each TASK of the task book is printed alone, as a document made from its own XML,
            // through the sheet found for a path in libalgt/tasks.
            const auto sheet = shared::LoadPrintStylesheet("TASK", modulePath("libalgt/tasks/x.xml"));
            const std::string printedPage =
                shared::BuildPrintPage(xml::Document::loadText(task.xml()), sheet->sheet, sheet->path);
            EXPECT_NE(printedPage.find(*task.attribute("title")), std::string::npos);
            ++printed;
        }
    }
    // printed counts two prints per saved task plus one per task book task.
    EXPECT_GE(printed, 4 + 21);
    for (const std::string& file : summaryPages()) {
        SCOPED_TRACE(file);
        // Summaries use the CONSPECT kind and their own path. The page must show the title and at
        // least one mml-block formula.
        const auto sheet = shared::LoadPrintStylesheet("CONSPECT", file);
        ASSERT_TRUE(sheet);
        const xml::Document summary = xml::Document::loadFile(file);
        const std::string page = shared::BuildPrintPage(summary, sheet->sheet, sheet->path);
        EXPECT_NE(page.find(*summary.root()->attribute("title")), std::string::npos);
        EXPECT_NE(page.find("mml-block"), std::string::npos);
        checkNoNotes(page);
    }
}

// The stage has one kernel/temp: the cases that write the library list there
// and read it back hold this lock meanwhile, since ctest runs cases side by
// side in processes of their own.
class StageTempLock {
public:
    // Holds an exclusive flock for the object's lifetime. If the lock file cannot be opened, m_fd
    // is negative and the case runs without the lock.
    StageTempLock()
        : m_fd(::open(stagePath("kernel/temp/library-list.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600))
    {
        // LOCK_EX without LOCK_NB waits until no other process holds the lock on the file.
        if (m_fd >= 0)
            ::flock(m_fd, LOCK_EX);
    }
    ~StageTempLock()
    {
        // Closing the only descriptor releases the flock. The lock file itself stays in
        // kernel/temp.
        if (m_fd >= 0)
            ::close(m_fd);
    }
    // A copy would make two owners close the same descriptor, so copying is deleted.
    StageTempLock(const StageTempLock&) = delete;
    StageTempLock& operator=(const StageTempLock&) = delete;

private:
    // Negative when open failed, and then neither locked nor closed.
    int m_fd;
};

// The library list of a teacher of the stage, written by the lesson
// constructor's own code into the teacher's working folder: the teacher
// logged in, the program's language file read. The stage's kernel/temp gets
// a copy of the list, as the teacher's views map it (TeacherViewFileMap), for
// the installed sheets that look for it there.
void buildStageLibraryList(const std::string& userClass, const std::string& userName)
{
    // Order: stage installed, user set and made a teacher (each must return 0), language file
    // read, then the list built. An ASSERT failure returns only from this helper; the caller
    // carries on and fails at its own checks.
    installStage();
    const shared::CSettings& settings = shared::CSettings::Instance();
    ASSERT_EQ(settings.SetUser(userClass, userName), 0);
    ASSERT_EQ(settings.SetTeacher(), 0);
    ASSERT_TRUE(shared::LoadLanguageFile(stagePath("kernel/data/lang/ua/coursewright.lng")));
    coursewright::BuildLibraryList(stageRoot());
    // Overwrites the list an earlier case left in the stage's kernel/temp, which is why callers
    // hold StageTempLock.
    fs::copy_file(coursewright::WorkFolder() + "biblio.xml", coursewright::InstalledLibraryListPath(stageRoot()),
                  fs::copy_options::overwrite_existing);
}

std::string workFile(const std::string& name) { return coursewright::WorkFolder() + name; }

// The links of the library page, checked against the library list; their
// hrefs by library id.
std::map<std::string, std::vector<std::string>> checkLibraryPage(const xml::Document& list, const xml::Node& body)
{
    // Per library id, the ctType and delStatus that every link of that library must carry.
    // kinds.at throws std::out_of_range for an id not listed here, ending the test with an
    // exception.
    const std::map<std::string, std::pair<std::string, std::string>> kinds = {
        {"biblio4", {"chapter", "false"}}, {"biblio5", {"task", "false"}},  {"biblio1", {"conspect", "false"}},
        {"biblio2", {"task", "true"}},     {"biblio3", {"task", "true"}},   {"iblio4", {"lesson", "true"}},
        {"biblio6", {"task", "true"}}};
    const auto libraries = xml::selectList(*list.root(), "LIBRARY");
    EXPECT_EQ(libraries.size(), 7u);
    std::map<std::string, std::vector<std::string>> hrefs;
    const auto shown = xml::selectList(body, "//*[@srchref]");
    // The page's boxes are matched to the LIBRARY elements by position. The loop stops at the
    // shorter list, so a count mismatch is reported once and nothing is read past the end of
    // either.
    EXPECT_EQ(shown.size(), libraries.size());
    for (std::size_t i = 0; i < std::min(shown.size(), libraries.size()); ++i) {
        const std::string id = *libraries[i].attribute("id");
        SCOPED_TRACE(id);
        EXPECT_EQ(shown[i].attribute("srchref"), libraries[i].attribute("path"));
        const auto heading = xml::selectSingle(shown[i], "*[@ctType='book']");
        // A missing heading is recorded as a failure, and that library's links are skipped.
        if (!heading) {
            ADD_FAILURE() << "no heading";
            continue;
        }
        EXPECT_EQ(heading->text(), *libraries[i].attribute("name"));
        for (const xml::Node& link : xml::selectList(shown[i], ".//a")) {
            SCOPED_TRACE(link.xml());
            EXPECT_EQ(link.attribute("itemType"), "treeLeaf");
            EXPECT_EQ(link.attribute("ctType"), kinds.at(id).first);
            EXPECT_EQ(link.attribute("delStatus"), kinds.at(id).second);
            EXPECT_FALSE(link.text().empty());
            // Hrefs are normalised before comparing, so case, "%20" and backslashes in the page do
            // not matter.
            const std::string href = normalised(link.attribute("href").value_or(""));
            EXPECT_EQ(href.rfind(lower(stageRoot()), 0), 0u);
            // Compared case-folded, as the panes compare; found as they open it.
            EXPECT_TRUE(fs::is_regular_file(platform::paths::resolve(href))) << href;
            // Only the teacher's lessons library, id "iblio4", has editable links, and their
            // meHref normalises to the same path as the href.
            if (id == "iblio4") {
                EXPECT_EQ(link.attribute("editable"), "true");
                EXPECT_EQ(normalised(link.attribute("meHref").value_or("")), href);
                EXPECT_TRUE(fs::is_regular_file(platform::paths::resolve(normalised(*link.attribute("meHref")))));
            } else {
                EXPECT_FALSE(link.attribute("editable"));
            }
            // Hrefs are gathered per library id, in page order.
            hrefs[id].push_back(href);
        }
    }
    return hrefs;
}

std::size_t entriesOf(const std::string& toc)
{
    // A union of node sets, so a node that matches both branches counts once.
    return xml::selectList(*xml::Document::loadFile(modulePath(toc)).root(), "//*[@file] | //CONSPECT/CONSPECT").size();
}

// The paths the library and lesson pages hand to document(): each character
// percent-encoded by its UTF-8 bytes as a URL has it, but for ASCII letters,
// digits and "/-._~"; the teacher's name and the install root may hold any
// of them. Every character of the sheet's tables is checked, a block at a
// time; one outside them passes as it is.
TEST(TocSheet, EncodePathAsAUrl)
{
    // Builds one string holding every code point from first to last, in UTF-8 through QString.
    const auto block = [](char32_t first, char32_t last) {
        std::u32string text;
        for (char32_t c = first; c <= last; ++c)
            text += c;
        return QString::fromUcs4(text.data(), static_cast<qsizetype>(text.size())).toStdString();
    };
    // The blocks start at 0x20 and 0xA0, so no case contains a line break that would split its
    // output over two lines.
    const std::vector<std::string> cases = {
        " ", "%", "#", "&", "'", "\"", "<", ">", "?", "+", ",", ";", "=", "\\", "Ё", "ї", "і", "є", "ґ", "Ґ", "Я",
        "ʼ", "é", "ß", "ł", "’", "—", "«»", "№", "₴", "A-Z_a.z~0/9",
        "/tmp/stage copy/users/teachers/Алгебра/Марʼяна Їжак/blessons/tessaly/toc.xml",
        block(0x20, 0x7E), block(0xA0, 0x7FF), block(0x2000, 0x214F)};
    xml::Document input = xml::Document::loadText("<cases/>");
    for (const std::string& text : cases)
        input.root()->appendChild(input.createElement("case")).appendChild(input.createTextNode(text));
    // Appended after the cases but not part of them, so the loop reads exactly one line per case
    // and the extra line is checked by itself.
    input.root()->appendChild(input.createElement("case")).appendChild(input.createTextNode("中"));
    const xml::Document sheet = xml::Document::loadText(
        "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
        "<xsl:include href=\"tocbase.xslt\"/>"
        "<xsl:output method=\"text\" encoding=\"UTF-8\"/>"
        "<xsl:template match=\"/\"><xsl:for-each select=\"cases/case\">"
        "<xsl:call-template name=\"encode-path\"><xsl:with-param name=\"path\" select=\"string(.)\"/></xsl:call-template>"
        "<xsl:text>&#10;</xsl:text></xsl:for-each></xsl:template></xsl:stylesheet>",
        {true});
    const std::string encoded =
        xml::Stylesheet::fromDocument(sheet, stagePath("kernel/data/common/encode-path-test.xslt")).transformToText(input);
    std::istringstream lines(encoded);
    for (const std::string& text : cases) {
        std::string line;
        ASSERT_TRUE(std::getline(lines, line)) << text;
        // QUrl encodes by UTF-8 bytes and leaves ASCII letters, digits and "/-._~" alone. Example:
        // "a b/é" must come out as "a%20b/%C3%A9".
        EXPECT_EQ(line, QUrl::toPercentEncoding(QString::fromStdString(text), "/-._~").toStdString()) << text;
    }
    std::string outside;
    EXPECT_TRUE(std::getline(lines, outside));
    // The character outside the sheet's tables must come out unchanged.
    EXPECT_EQ(outside, "中");
}

TEST(LibraryList, WrittenForTheStageAndShown)
{
    // Held until the end of the case, covering both the write of kernel/temp and the reads from
    // it.
    const StageTempLock lock;
    // A teacher whose folders do not exist (yet).
    buildStageLibraryList("klas", "bez-tek");
    // Read once as text, and later parsed from that text, not from the file again.
    const std::string listText = readText(workFile("biblio.xml"));
    // rfind(..., 0) == 0 tests for a prefix: the declaration, the stylesheet instruction, then the
    // first LIBRARY with path as its first attribute.
    EXPECT_EQ(listText.rfind("<?xml version=\"1.0\"?>\n<?xml-stylesheet type = \"text/xsl\" href = \"biblio.xslt\"?>\n"
                             "<LIBRARIES><LIBRARY path=\"",
                             0),
              0u)
        << listText;
    // Other tests write the stage's list for teachers of their own: this one
    // reads the text it saw.
    const xml::Document list = xml::Document::loadText(listText);
    // Paths with "/" only, captions from the program's language file.
    for (const xml::Node& library : xml::selectList(*list.root(), "LIBRARY")) {
        std::vector<std::string> names;
        for (const auto& attribute : library.attributes())
            names.push_back(attribute.name);
        // Attributes must come in the order path, name, id, alt, with no others.
        EXPECT_EQ(names, (std::vector<std::string>{"path", "name", "id", "alt"}));
        const std::string path = library.attribute("path").value_or("");
        EXPECT_EQ(path.find('\\'), std::string::npos) << path;
        // No backslash and no doubled slash: the written paths join their parts with single "/".
        EXPECT_EQ(path.find("//"), std::string::npos) << path;
        EXPECT_FALSE(library.attribute("name").value_or("").empty()) << path;
    }
    // The teacher's paths are built from class and name even though those folders do not exist.
    EXPECT_EQ(xml::selectSingle(*list.root(), "LIBRARY[@id='biblio4']")->attribute("path"),
              stageRoot() + "modules/tessaly/lang/ua/TextBook/toc.xml");
    EXPECT_EQ(xml::selectSingle(*list.root(), "LIBRARY[@id='iblio4']")->attribute("path"),
              stageRoot() + "users/teachers/klas/bez-tek/blessons/tessaly/toc.xml");
    EXPECT_EQ(xml::selectSingle(*list.root(), "LIBRARY[@id='biblio6']")->attribute("path"),
              stageRoot() + "users/teachers/klas/bez-tek/blessons/tessaly/libalgt/kr/toc.xml");
    // The language sheets are referenced by the file URL of the stage's language folder.
    const std::string language = platform::paths::fileUrl(stageRoot() + "kernel/data/lang/ua/");
    const std::string sheetText = readText(workFile("biblio.xslt"));
    EXPECT_EQ(sheetText.rfind("<?xml version=\"1.0\"?>\n", 0), 0u) << sheetText;
    EXPECT_NE(sheetText.find("<xsl:include href=\"" + language + "bibliobaseLang.xslt\"/>"), std::string::npos)
        << sheetText;
    const std::string lessonSheet = readText(workFile("lesson.xslt"));
    EXPECT_EQ(lessonSheet.rfind("<?xml version=\"1.0\" encoding=\"utf-8\"?>", 0), 0u) << lessonSheet;
    // lesson.xslt imports its language sheet, whereas biblio.xslt includes its own.
    EXPECT_NE(lessonSheet.find("<xsl:import href=\"" + language + "lessonLang.xslt\"/>"), std::string::npos)
        << lessonSheet;

    const xml::Document html =
        xml::Stylesheet::loadFile(workFile("biblio.xslt")).transformToDocument(list);
    const xml::Node body = *xml::selectSingle(*html.root(), "//body");
    auto hrefs = checkLibraryPage(list, body);
    // Each library shows one link per entry of its table. The summary and saved-task counts come
    // from the folders, and the teacher's three libraries show none.
    EXPECT_EQ(hrefs["biblio4"].size(), entriesOf("lang/ua/textbook/toc.xml"));
    EXPECT_EQ(hrefs["biblio5"].size(), entriesOf("lang/ua/taskbook/toc.xml"));
    EXPECT_EQ(hrefs["biblio1"].size(), summaryPages().size());
    EXPECT_EQ(hrefs["biblio2"].size(), savedTasks().size());
    EXPECT_TRUE(hrefs["biblio3"].empty());
    EXPECT_TRUE(hrefs["iblio4"].empty());
    EXPECT_TRUE(hrefs["biblio6"].empty());
    // The pages open where the views route them.
    for (const std::string& href : hrefs["biblio1"])
        EXPECT_NE(href.substr(1).find("consp"), std::string::npos) << href;
    // The textbook holds chapters and the graph task pages of its chapters.
    for (const std::string& href : hrefs["biblio4"])
        EXPECT_TRUE(href.substr(1).find("chapter") != std::string::npos ||
                    href.substr(1).find("task") != std::string::npos)
            << href;
    for (const char* id : {"biblio5", "biblio2"})
        for (const std::string& href : hrefs[id])
            EXPECT_NE(href.substr(1).find("task"), std::string::npos) << href;
    // The install root holds nothing that the views route on.
    for (const char* word : {"consp", "task", "Task", "chapter", ","})
        EXPECT_EQ(stageRoot().find(word), std::string::npos) << word;
}

// A teacher's folder in the stage, made by the login's own code, removed at
// the end.
class TeacherFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The pid in the class name keeps apart the folders of cases that run side by side in
        // other processes.
        m_class = "klas-" + std::to_string(::getpid());
        m_teacher = stagePath("users/teachers/" + m_class + "/vchytel/");
        ASSERT_TRUE(shared::LoadLanguageFile(stagePath("kernel/data/lang/ua/coursewright.lng")));
        // The login code creates the folders after the language file is loaded, and the library
        // list is then built for this teacher.
        coursewright::CTeacherUsers(stageRoot(), "users/teachers/").CreateTeacherFolders(true, m_class, "vchytel");
        buildStageLibraryList(m_class, "vchytel");
    }
    // Removes the whole class folder, including the lesson saved into it.
    void TearDown() override { fs::remove_all(stagePath("users/teachers/" + m_class)); }

    // A member is constructed before SetUp and destroyed after TearDown, so the whole case, folder
    // removal included, runs under the lock.
    StageTempLock m_lock;
    std::string m_class;
    std::string m_teacher;
};

// A lesson made from the template and filled from the libraries, as the
// lesson constructor makes it; filed in the teacher's table of lessons.
TEST_F(TeacherFolder, LessonFromTheTemplateThroughTheLessonSheets)
{
    // New lesson: the template copied, title and number set.
    xml::Document lesson = xml::Document::loadFile(stagePath("kernel/templates/ltemplate.xml"));
    ASSERT_EQ(lesson.root()->name(), "LESSON");
    lesson.root()->setAttribute("title", "Квадратні рівняння");
    lesson.root()->setAttribute("num", "3");
    // Added from the library page: into the first child of the root.
    const std::map<std::string, std::string> items = {
        {"TASKLINK", "modules/tessaly/libalgt/tasks/task_2.xml"},
        {"CONSPECTLINK", "modules/tessaly/lang/ua/libofsa/doc/consp_equations_data/consp_quadratic.xml"},
        {"CHAPTERLINK", "modules/tessaly/lang/ua/textbook/doc/chapter2.xml"}};
    // Items go into the first child, CONTENT, in the map's key order: CHAPTERLINK, CONSPECTLINK,
    // TASKLINK.
    const xml::Node content = lesson.root()->childNodes()[0];
    ASSERT_EQ(content.name(), "CONTENT");
    for (const auto& [name, file] : items)
        content.appendChild(lesson.createElement(name)).setAttribute("file", file);

    const xml::Document html = xml::Stylesheet::loadFile(workFile("lesson.xslt")).transformToDocument(lesson);
    const xml::Node body = *xml::selectSingle(*html.root(), "//body");
    EXPECT_NE(body.text().find("Квадратні рівняння"), std::string::npos);
    const auto links = xml::selectList(body, "//*[@href]");
    ASSERT_EQ(links.size(), items.size());
    for (const xml::Node& link : links) {
        SCOPED_TRACE(link.xml());
        EXPECT_EQ(link.attribute("itemType"), "treeLeaf");
        EXPECT_FALSE(link.attribute("editable"));
        const std::string kind = link.attribute("ctType").value_or("");
        std::string name = kind;
        // The link's ctType, upper-cased, plus "LINK" gives the element name: "task" becomes
        // "TASKLINK".
        std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::toupper(c); });
        name += "LINK";
        // The href is made relative to the lower-cased stage root and must match a file attribute
        // in the lesson.
        const std::string file = shared::MakeRelativePath(normalised(*link.attribute("href")), lower(stageRoot()));
        ASSERT_TRUE(items.count(name)) << name;
        EXPECT_TRUE(xml::selectSingle(*lesson.root(), "//" + name + "[@file=$file]", {{"file", file}})) << file;
        // The item shows the title of what it names.
        const xml::Document target = xml::Document::loadFile(stagePath(file));
        // The link text must contain the target's title attribute. A target with no title passes
        // on "".
        const std::string title = target.root()->attribute("title").value_or("");
        EXPECT_NE(link.text().find(title), std::string::npos);
    }

    // Saved as the teacher's first lesson, it shows in the library page and
    // the teacher's table of lessons as a lesson to edit.
    const std::string lessonFile = "users/teachers/" + m_class + "/vchytel/blessons/tessaly/lesson_3.xml";
    // The lesson is saved with a stylesheet instruction pointing one folder up, to
    // blessons/lesson.xslt.
    xml::Document saved = xml::Document::loadText("<?xml version=\"1.0\"?><?xml-stylesheet type=\"text/xsl\" "
                                                  "href=\"../lesson.xslt\"?>" + lesson.root()->xml());
    saved.save(stagePath(lessonFile));
    xml::Document toc = xml::Document::loadFile(m_teacher + "blessons/tessaly/toc.xml");
    const xml::Node theme = toc.root()->appendChild(toc.createElement("THEME"));
    theme.setAttribute("title", "Рівняння");
    // Filed as THEME > THEMES > LESSON with file, title and num, the shape checkThemeToc expects.
    const xml::Node entry = theme.appendChild(toc.createElement("THEMES")).appendChild(toc.createElement("LESSON"));
    entry.setAttribute("file", lessonFile);
    entry.setAttribute("title", "Квадратні рівняння");
    entry.setAttribute("num", "3");
    toc.save(m_teacher + "blessons/tessaly/toc.xml");

    const xml::Document list = xml::Document::loadFile(workFile("biblio.xml"));
    const xml::Document page = xml::Stylesheet::loadFile(workFile("biblio.xslt")).transformToDocument(list);
    auto hrefs = checkLibraryPage(list, *xml::selectSingle(*page.root(), "//body"));
    // The teacher's library now lists exactly this lesson, its path lower-cased by normalised.
    EXPECT_EQ(hrefs["iblio4"], std::vector<std::string>{lower(stagePath(lessonFile))});

    const xml::Document lessons =
        xml::Stylesheet::loadFile(m_teacher + "blessons/lestoc.xslt").transformToDocument(toc);
    const auto lessonLinks = xml::selectList(*lessons.root(), "//a");
    ASSERT_EQ(lessonLinks.size(), 1u);
    // The table of lessons keeps the path as given, not lower-cased, and marks it editable with a
    // matching meHref.
    EXPECT_EQ(lessonLinks[0].attribute("href"), stagePath(lessonFile));
    EXPECT_EQ(lessonLinks[0].attribute("editable"), "true");
    EXPECT_EQ(lessonLinks[0].attribute("meHref"), stagePath(lessonFile));
    // The saved lesson through the teacher's own lesson sheet.
    const xml::Document savedPage =
        xml::Stylesheet::loadFile(m_teacher + "blessons/lesson.xslt").transformToDocument(saved);
    // Through the teacher's own lesson sheet, the saved lesson shows one treeLeaf link per added
    // item.
    EXPECT_EQ(xml::selectList(*savedPage.root(), "//a[@itemType='treeLeaf']").size(), items.size());
}

TEST_F(TeacherFolder, SheetsWrittenAtLoginCompile)
{
    // The three sheets written at login must compile.
    for (const char* sheet : {"blessons/lesson.xslt", "blessons/lestoc.xslt", "blessons/tessaly/libalgt/kr/task.xslt"})
        EXPECT_NO_THROW(xml::Stylesheet::loadFile(m_teacher + sheet)) << sheet;
    // A task returned by the pupils, through the thematic tests' sheet.
    const xml::Document html = xml::Stylesheet::loadFile(m_teacher + "blessons/tessaly/libalgt/kr/task.xslt")
                                   .transformToDocument(xml::Document::loadFile(modulePath("libalgt/tasks/task_2.xml")));
    // Through the thematic tests' sheet, a task gets one Stepwell link naming its root id,
    // expected to be "2" for task_2.xml.
    EXPECT_EQ(linksTo(*html.root(), "sendTask,Stepwell,"), std::vector<std::string>{"2"});
    // The empty table of lessons and the library page with its empty libraries.
    const xml::Document lessons = xml::Stylesheet::loadFile(m_teacher + "blessons/lestoc.xslt")
                                      .transformToDocument(xml::Document::loadFile(m_teacher + "blessons/tessaly/toc.xml"));
    // The empty table of lessons renders no links.
    EXPECT_TRUE(xml::selectList(*lessons.root(), "//a").empty());
    const xml::Document list = xml::Document::loadFile(workFile("biblio.xml"));
    const xml::Document page = xml::Stylesheet::loadFile(workFile("biblio.xslt")).transformToDocument(list);
    // The library page must keep its structure when all of the teacher's libraries are empty.
    checkLibraryPage(list, *xml::selectSingle(*page.root(), "//body"));
}

}  // namespace
}  // namespace moduledata
