/*
 * Loads the sample module's data for the test suite and checks it. loadGuide parses the guide file
 * with GuideHandler. For each cchfile element, GuideHandler runs a ChapterHandler twice over one
 * GuideChapter: first over the structure file, which makes the records, and then over the text
 * file, which names them. One set of lowercased guids is shared across the whole guide, and the
 * first violation throws std::runtime_error. Other helpers read rule codes, scan guide content
 * strings and check that a lexeme formula is usable. The rest walks the task book and textbook XML
 * pages, collecting jobs and checking each TASK with gtest expectations.
 */
#include "module_data.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "formula/model/errors.h"
#include "formula/model/parse_context.h"
#include "formula/model/templates/multi_row.h"
#include "formula/notation/aplan_writer.h"
#include "formula/optree/operation_tree.h"
#include "formula/tests/formula_test_util.h"
#include "platform/registry.h"
#include "shared/sax.h"
#include "shared/settings.h"

namespace moduledata {

// TESSALY_STAGE_DIR is a compile-time definition; the added "/" lets the two helpers below append
// relative paths directly.
std::string stageRoot() { return std::string(TESSALY_STAGE_DIR) + "/"; }
std::string stagePath(const std::string& relative) { return stageRoot() + relative; }
std::string modulePath(const std::string& relative) { return stageRoot() + "modules/tessaly/" + relative; }

void installStage()
{
    // The write must return 0. As a fatal gtest assertion in a void function, ASSERT_EQ only
    // returns from installStage, so the caller carries on after a failure.
    ASSERT_EQ(platform::registry::writeString(platform::registry::Hive::Machine, shared::kSuiteRegistryKey,
                                              "InstallPath", stageRoot()),
              0);
}

// The pointers refer into the nested vectors of chapters, so they stay valid only while this Guide
// is not changed.
std::vector<const GuideItem*> Guide::items() const
{
    std::vector<const GuideItem*> all;
    for (const auto& chapter : chapters)
        for (const auto& group : chapter.groups)
            for (const auto& item : group.items)
                all.push_back(&item);
    return all;
}

// Linear search that returns the first chapter with a matching id, or nullptr. After the stable
// sort in loadGuide, the first match is the one read first from the guide file.
const GuideChapter* Guide::chapter(int id) const
{
    for (const auto& chapter : chapters)
        if (chapter.id == id)
            return &chapter;
    return nullptr;
}

namespace {

// Every loading error goes through here, so the first violation stops the parse with a
// std::runtime_error.
[[noreturn]] void refuse(const std::string& why) { throw std::runtime_error(why); }

// Byte-wise comparison that ignores case, so "AB-1" equals "ab-1". The cast to unsigned char keeps
// std::tolower in its defined range for bytes above 127.
bool sameGuid(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// An integer attribute as the loader reads it (atoi), but the data must
// write a plain decimal number.
int number(const std::string& text, const std::string& what)
{
    // Accepts an optional leading minus followed by digits only. For example, "-12" gives -12,
    // while "", "-", "+3", " 3" and "1.0" are refused. Too many digits make std::stoi throw
    // std::out_of_range, which the catch in readPair or loadGuide turns into a message with the
    // file name.
    if (text.empty() || !std::all_of(text.begin() + (text[0] == '-' ? 1 : 0), text.end(),
                                     [](char c) { return c >= '0' && c <= '9'; }) ||
        text == "-")
        refuse(what + " is not a decimal number: \"" + text + "\"");
    return std::stoi(text);
}

std::string required(const shared::CSaxAttributes& attributes, const char* name, const std::string& element)
{
    // A shared::CComException from GetAttribute becomes a runtime_error naming the element and the
    // attribute. refuse is [[noreturn]], so no return is needed after it.
    try {
        return attributes.GetAttribute("", name);
    } catch (const shared::CComException&) {
        refuse(element + " lacks the attribute " + name);
    }
}

// "a/b/c" joined with "../../d/" -> "a/d/": each "../" drops one component.
std::string joinRelative(std::string directory, std::string relative)
{
    // Each pass erases the first "../" together with everything before it and drops the last
    // component of directory. When directory has no "/" left, it becomes empty and the result
    // starts with "/".
    for (auto up = relative.find("../"); up != std::string::npos; up = relative.find("../")) {
        relative.erase(0, up + 3);
        const auto slash = directory.rfind('/');
        directory = slash == std::string::npos ? std::string() : directory.substr(0, slash);
    }
    return directory + "/" + relative;
}

// One chapter pair. The structure pass (.xcch) makes the records, the text
// pass (.xccl) names them. Besides the loader's own rules the shipped data
// keeps these: known elements only; FORMULAS, FORMULA and GRAPH only in the
// structure file (the text pass would hand them to the last item read);
// FORMULAS only inside a formula item, FORMULA only inside FORMULAS with
// explicit sign1 and sign2; a GRAPH is the only content of a graph item
// (the loader keeps all text since the TR); guids unique in the guide.
class ChapterHandler : public shared::CSaxContentHandler {
public:
    // The same GuideChapter is filled in place by both passes, so the structure pass must run
    // first. guids is shared with every other handler of the guide.
    ChapterHandler(GuideChapter& chapter, bool structurePass, std::set<std::string>& guids)
        : m_chapter(chapter), m_structure(structurePass), m_guids(guids)
    {
    }

    void startElement(const std::string&, const std::string& name, const std::string&,
                      const shared::CSaxAttributes& attributes) override
    {
        // The name is pushed before any check, so parentIs sees this element at the top of m_open
        // and its parent just below it.
        m_open.push_back(name);
        if (name == "CCH") {
            if (m_structure) {
                m_chapter.id = number(required(attributes, "id", name), "CCH id");
                m_chapter.guid = required(attributes, "guid", name);
                unique(m_chapter.guid);
            } else {
                m_chapter.name = required(attributes, "name", name);
                m_chapter.tabName = required(attributes, "tabname", name);
            }
        } else if (name == "GCH") {
            const std::string guid = required(attributes, "guid", name);
            // The lookup ignores case. In the structure pass a match means a duplicate; in the
            // text pass the group must already exist.
            m_group = findGroup(guid);
            if (m_structure) {
                if (m_group)
                    refuse("group " + guid + " given twice");
                m_chapter.groups.push_back({guid, {}, {}});
                // m_group points into m_chapter.groups, so it is set again on every GCH rather
                // than kept across a later push_back.
                m_group = &m_chapter.groups.back();
                unique(guid);
            } else {
                if (!m_group)
                    refuse("text for the group " + guid + " that the structure file did not make");
                m_group->name = required(attributes, "name", name);
            }
        } else if (name == "TR") {
            itemStart(attributes);
        } else if (name == "FORMULAS") {
            // FORMULAS is accepted only in the structure pass, directly under the TR of the
            // current item, and only when that item has view 1.
            if (!m_structure || !m_item || m_item->view != 1 || parentIs("TR") == false)
                refuse("FORMULAS outside a formula item of the structure file");
            // choice is true only for oneForm="0"; for example, oneForm="1" gives false.
            m_item->choice = number(required(attributes, "oneForm", name), "oneForm") == 0;
        } else if (name == "FORMULA") {
            if (!m_structure || !parentIs("FORMULAS"))
                refuse("FORMULA outside FORMULAS of the structure file");
            // m_text is cleared so the text pushed at the FORMULA end holds only the characters
            // read since this FORMULA opened.
            m_text.clear();
            m_sign1 = number(required(attributes, "sign1", name), "sign1");
            m_sign2 = number(required(attributes, "sign2", name), "sign2");
        } else if (name == "GRAPH") {
            // m_text was cleared when the structure pass made the item, so any character data read
            // after the TR opened and before this GRAPH refuses it.
            if (!m_structure || !m_item || m_item->view != 2 || !parentIs("TR") || !m_text.empty())
                refuse("GRAPH is not the only content of a graph item of the structure file");
        } else {
            refuse("unknown element " + name);
        }
    }

    void endElement(const std::string&, const std::string& name, const std::string&) override
    {
        if (name == "FORMULA") {
            // Pairs the collected text with the signs kept from the start tag. m_item is non-null
            // here because the FORMULAS parent required it.
            m_item->formulas.push_back({m_text, m_sign1, m_sign2});
        } else if (name == "GRAPH") {
            // This is all the text since the TR opened, which the start check limits to the
            // GRAPH's own text.
            m_item->graph = m_text;
        } else if (name == "TR" && m_item && m_item->view == 2 && m_structure && m_item->graph.empty()) {
            refuse("graph item " + m_item->guid + " without a GRAPH");
        }
        m_open.pop_back();
    }

    // A SAX reader may deliver one run of text in several calls, so the chunks are appended rather
    // than assigned.
    void characters(const std::string& text) override { m_text += text; }

private:
    // Both passes look the item up in the current group only. The text pass requires the item to
    // exist and fills in its four texts. The structure pass requires it to be new, registers its
    // guid, checks the view and reads the numeric attributes.
    void itemStart(const shared::CSaxAttributes& attributes)
    {
        const std::string guid = required(attributes, "guid", "TR");
        if (!m_group)
            refuse("TR " + guid + " outside a group");
        m_item = nullptr;
        // The loop does not break, so the last match would win; duplicates within a group are
        // refused in the structure pass anyway.
        for (auto& item : m_group->items)
            if (sameGuid(item.guid, guid))
                m_item = &item;
        if (!m_structure) {
            if (!m_item)
                refuse("text for the item " + guid + " that the structure file did not make");
            m_item->name = required(attributes, "name", "TR");
            m_item->action = required(attributes, "action", "TR");
            m_item->howtodo = required(attributes, "howtodo", "TR");
            m_item->mathexpl = required(attributes, "mathexpl", "TR");
            return;
        }
        if (m_item)
            refuse("item " + guid + " given twice");
        GuideItem item;
        item.guid = guid;
        unique(guid);
        item.view = number(required(attributes, "view", "TR"), "view");
        // The view must be 1, 2 or 3; for example, view="4" is refused after its guid has already
        // been registered.
        if (item.view < 1 || item.view > 3)
            refuse("item " + guid + " of view " + std::to_string(item.view));
        item.type = number(required(attributes, "type", "TR"), "type");
        // Any nonzero value counts as true, so "2" gives true just as "1" does.
        item.needDialog = number(required(attributes, "needDialog", "TR"), "needDialog") != 0;
        item.needAllExpr = number(required(attributes, "needAllExpr", "TR"), "needAllExpr") != 0;
        item.aplan = number(required(attributes, "aplan", "TR"), "aplan");
        // This attribute is read with a default instead of through required, so it may be left
        // out.
        item.howToDoExtended = attributes.GetAttribute("", "howToDoExtended", "");
        m_group->items.push_back(item);
        m_item = &m_group->items.back();
        // Clearing m_text here makes the text gathered for a GRAPH start at this TR.
        m_text.clear();
    }

    GuideGroup* findGroup(const std::string& guid)
    {
        for (auto& group : m_chapter.groups)
            if (sameGuid(group.guid, guid))
                return &group;
        return nullptr;
    }

    // With the current element on top of m_open, the entry below it is its parent; a root element
    // has no parent.
    bool parentIs(const std::string& name) const
    {
        return m_open.size() >= 2 && m_open[m_open.size() - 2] == name;
    }

    // The guid is lowercased before insertion, so "ABC" and "abc" collide. The set is shared
    // across every chapter, group and item of the guide.
    void unique(const std::string& guid)
    {
        std::string lower = guid;
        for (char& c : lower)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (!m_guids.insert(lower).second)
            refuse("guid " + guid + " used twice");
    }

    GuideChapter& m_chapter;
    bool m_structure;
    std::set<std::string>& m_guids;
    GuideGroup* m_group = nullptr;
    GuideItem* m_item = nullptr;
    std::vector<std::string> m_open;
    std::string m_text;
    int m_sign1 = 0;
    int m_sign2 = 0;
};

class GuideHandler : public shared::CSaxContentHandler {
public:
    // directory is the guide file's own directory, without a trailing "/".
    GuideHandler(Guide& guide, std::string directory, std::set<std::string>& guids)
        : m_guide(guide), m_directory(std::move(directory)), m_guids(guids)
    {
    }

    void startElement(const std::string&, const std::string& name, const std::string&,
                      const shared::CSaxAttributes& attributes) override
    {
        if (name == "guide") {
            if (m_seenGuide)
                refuse("a second guide element");
            m_seenGuide = true;
            // The version must equal 1 exactly. basepath is resolved against the guide's
            // directory, and joinRelative always returns at least "/", so back() always has a
            // character.
            if (number(required(attributes, "version", name), "version") != 1)
                refuse("guide version other than 1");
            m_base = joinRelative(m_directory, required(attributes, "basepath", name));
            if (m_base.back() != '/')
                m_base += '/';
            return;
        }
        if (!m_seenGuide)
            refuse(name + " before the guide element");
        if (name != "cchfile")
            refuse("unknown element " + name);
        // The structure file is read from the base path and the text file from the guide's own
        // directory. Structure comes first because the text pass refuses groups and items the
        // structure pass did not make.
        const std::string file = required(attributes, "fileName", name);
        GuideChapter chapter;
        readPair(chapter, m_base + file + ".xcch", true);
        readPair(chapter, m_directory + "/" + file + ".xccl", false);
        // Chapters are stored in file order; loadGuide sorts them by id afterwards.
        m_guide.chapters.push_back(std::move(chapter));
    }

private:
    void readPair(GuideChapter& chapter, const std::string& path, bool structure)
    {
        // A fresh handler for each file resets m_open, m_group, m_item and m_text, while the guid
        // set carries over. A failure surfaces as "path: reason", and loadGuide prefixes the guide
        // file to that.
        ChapterHandler handler(chapter, structure, m_guids);
        shared::CSaxReader reader;
        reader.SetContentHandler(handler);
        try {
            reader.ParseURL(path);
        } catch (const std::exception& error) {
            refuse(path + ": " + error.what());
        }
    }

    Guide& m_guide;
    std::string m_directory;
    std::set<std::string>& m_guids;
    std::string m_base;
    bool m_seenGuide = false;
};

}  // namespace

Guide loadGuide(const std::string& guideFile)
{
    Guide guide;
    std::set<std::string> guids;
    const std::string directory = guideFile.substr(0, guideFile.rfind('/'));
    GuideHandler handler(guide, directory, guids);
    shared::CSaxReader reader;
    reader.SetContentHandler(handler);
    try {
        reader.ParseURL(guideFile);
    } catch (const std::exception& error) {
        throw std::runtime_error(guideFile + ": " + error.what());
    }
    // stable_sort keeps file order among equal ids, so Guide::chapter returns the first of them
    // that was read.
    std::stable_sort(guide.chapters.begin(), guide.chapters.end(),
                     [](const GuideChapter& a, const GuideChapter& b) { return a.id < b.id; });
    return guide;
}

std::set<int> ruleCodes(const std::string& ruleFile)
{
    // Text from "#" onward is dropped, and the first integer on each remaining line is kept. For
    // example, "12 x # note" gives 12, and a line such as "abc" or "# only" gives nothing. A file
    // that cannot be opened yields an empty set.
    std::ifstream file(modulePath(ruleFile));
    std::set<int> codes;
    std::string line;
    while (std::getline(file, line)) {
        line = line.substr(0, line.find('#'));
        std::istringstream words(line);
        int code = 0;
        if (words >> code)
            codes.insert(code);
    }
    return codes;
}

GuideContent scanGuideContent(const std::string& content)
{
    GuideContent result;
    // Takes the first occurrence of marker anywhere in content and returns the text up to the next
    // quote. found is set only when both the marker and the closing quote are present.
    const auto between = [&](const std::string& marker, bool& found) {
        const auto start = content.find(marker);
        if (start == std::string::npos)
            return std::string();
        const auto end = content.find('"', start + marker.size());
        if (end == std::string::npos)
            return std::string();
        found = true;
        return content.substr(start + marker.size(), end - start - marker.size());
    };
    result.version = between("<GUIDE version=\"", result.hasVersion);
    result.chapters = between(" cch=\"", result.hasChapters);
    const std::string answers = between(" answers=\"", result.hasAnswers);
    std::size_t from = 0;
    // Only pieces closed by ";" are taken, and std::atoi turns non-numeric text into 0. For
    // example, answers="5;7;" gives {5, 7}, while "5;7" gives {5}.
    for (auto semicolon = answers.find(';'); semicolon != std::string::npos; semicolon = answers.find(';', from)) {
        result.answers.push_back(std::atoi(answers.substr(from, semicolon - from).c_str()));
        from = semicolon + 1;
    }
    return result;
}

::testing::AssertionResult usableFormula(const std::string& lexemText)
{
    // The steps run in order: read, normalise, write Aplan, build the tree. The first step that
    // fails gives the failure. A formula::CMEException from any step becomes a failure with its
    // message; other exceptions propagate.
    try {
        auto root = formula::test::Read(lexemText);
        formula::ParseContext context;
        root->Normalize(context);
        // Normalisation reports a problem through context.invalid, which is checked here.
        if (context.invalid)
            return ::testing::AssertionFailure() << "\"" << lexemText << "\" does not normalise";
        bool incomplete = false;
        // AplanText reports missing parts through the incomplete flag, not through its return
        // value.
        const std::string aplan = formula::AplanText(*root, &incomplete);
        if (incomplete)
            return ::testing::AssertionFailure() << "\"" << lexemText << "\" writes incomplete Aplan " << aplan;
        if (!formula::BuildFormulaTree(*root))
            return ::testing::AssertionFailure() << "\"" << lexemText << "\" builds no operation tree";
    } catch (const formula::CMEException& error) {
        return ::testing::AssertionFailure() << "\"" << lexemText << "\": " << error.Message();
    }
    return ::testing::AssertionSuccess();
}

}  // namespace moduledata

#include <filesystem>

#include "formula/notation/lexem_parser.h"
#include "platform/xml.h"
#include "roundtrip_support.h"

namespace moduledata {

namespace xml = platform::xml;

std::vector<std::string> taskPages()
{
    std::vector<std::string> pages;
    // directory_iterator is not recursive, so only .xml files directly in the folder are listed.
    // Sorting makes the order independent of the file system.
    for (const auto& entry : std::filesystem::directory_iterator(modulePath("lang/ua/taskbook/doc")))
        if (entry.path().extension() == ".xml")
            pages.push_back(entry.path().filename().string());
    std::sort(pages.begin(), pages.end());
    return pages;
}

std::string lexemTextOf(const std::string& mathml)
{
    std::string text;
    formula::CLexemParser::ConvertMathMLText(mathml, text);
    return text;
}

std::string comparable(const std::string& lexemText)
{
    std::string text = kerneltest::normalisedText(lexemText);
    const std::string persistent = "@br_persist_rr$";
    // The search resumes at the same position. The replacement text does not contain the marker,
    // so the loop ends once every occurrence has been replaced, with each "@br_persist_rr$"
    // becoming "@br_row_round$".
    for (auto at = text.find(persistent); at != std::string::npos; at = text.find(persistent, at))
        text.replace(at, persistent.size(), "@br_row_round$");
    return text;
}

std::vector<TaskJob> taskJobs()
{
    // Task book pages come first, then textbook chapters, each group sorted by file name.
    std::vector<std::string> books;
    for (const std::string& page : taskPages())
        books.push_back("taskbook/doc/" + page);
    std::vector<std::string> chapters;
    for (const auto& entry : std::filesystem::directory_iterator(modulePath("lang/ua/textbook/doc")))
        if (entry.path().extension() == ".xml")
            chapters.push_back("textbook/doc/" + entry.path().filename().string());
    std::sort(chapters.begin(), chapters.end());
    books.insert(books.end(), chapters.begin(), chapters.end());
    std::vector<TaskJob> jobs;
    for (const std::string& page : books) {
        const xml::Document document = xml::Document::loadFile(modulePath("lang/ua/" + page));
        for (const xml::Node& task : xml::selectList(*document.root(), "//TASK")) {
            for (const xml::Node& job : xml::selectList(task, "CONDITION/JOBSLIST/JOB")) {
                TaskJob entry;
                entry.page = page;
                // A missing id defaults to "0" and gives 0; a non-numeric id makes std::stoi throw
                // std::invalid_argument.
                entry.task = std::stoi(task.attribute("id").value_or("0"));
                entry.job = std::stoi(job.attribute("id").value_or("0"));
                entry.type = task.attribute("type").value_or("");
                entry.checkType = job.attribute("checkType").value_or("");
                // Follows a job's HIDDENFORMULA or ANSWER link by its id to the FORMULA of the
                // same id in the task's FSTORAGE. It returns empty text when the link or the
                // stored math is missing.
                const auto stored = [&](const char* role) {
                    const auto link = xml::selectSingle(job, role);
                    if (!link)
                        return std::string();
                    const auto math = xml::selectSingle(task, "CONDITION/FSTORAGE/FORMULA[@id=$id]/*[local-name()='math']",
                                                        {{"id", link->attribute("id").value_or("")}});
                    return math ? lexemTextOf(math->xml()) : std::string();
                };
                // start is set only when the job holds its own FORMULA with a math child; a
                // begin-dialog job leaves it empty.
                if (const auto math = xml::selectSingle(job, "FORMULA/*[local-name()='math']"))
                    entry.start = lexemTextOf(math->xml());
                entry.hidden = stored("HIDDENFORMULA");
                entry.answer = stored("ANSWER");
                jobs.push_back(entry);
            }
        }
    }
    return jobs;
}

namespace {

bool decimal(const std::string& text)
{
    // Requires one to eight digits and no sign, so the value always fits in an int. For example,
    // "12345678" passes, while "123456789" and "-1" fail.
    return !text.empty() && text.size() < 9 &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

xml::Document loadBookPage(const std::string& path)
{
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    // EXPECT_NE is non-fatal, so a page without this exact stylesheet line is still parsed and
    // returned.
    EXPECT_NE(text.str().find("<?xml-stylesheet type=\"text/xsl\" "
                              "href=\"../../../../../../kernel/data/common/taskbook/taskbook.v1.xslt\"?>"),
              std::string::npos)
        << path;
    return xml::Document::loadText(text.str(), {true}, path);
}

std::vector<std::string> elementNames(const xml::Node& node)
{
    std::vector<std::string> names;
    for (const xml::Node& child : node.childNodes())
        names.push_back(child.type() == xml::NodeType::Element ? child.name() : "#" + child.text());
    return names;
}

// No line feed or tab in any text and no text of white space alone: the
// task reader drops them, the viewer keeps them and the dealing of jobs
// counts child nodes. No text goes on from a formula with a punctuation
// mark: the viewer sets it beside the formula's middle, where "." reads
// as a multiplication dot.
void checkTexts(const xml::Node& node)
{
    // afterFormula is set after every child, so the punctuation check applies only to the text
    // right after a FORMULA, FORMULALINK or math element.
    bool afterFormula = false;
    for (const xml::Node& child : node.childNodes()) {
        if (child.type() == xml::NodeType::Text) {
            const std::string text = child.text();
            EXPECT_EQ(text.find_first_of("\n\t\r"), std::string::npos) << text;
            EXPECT_NE(text.find_first_not_of(' '), std::string::npos) << "white space alone in " << node.name();
            if (afterFormula) {
                EXPECT_EQ(std::string(".,;:!?").find(text.front()), std::string::npos) << "after a formula: " << text;
            }
        } else if (child.type() == xml::NodeType::Element) {
            // The recursion applies the same rules to the texts inside each element.
            checkTexts(child);
        }
        afterFormula = child.type() == xml::NodeType::Element &&
                       (child.name() == "FORMULA" || child.name() == "FORMULALINK" || child.localName() == "math");
    }
}

void checkFormula(const xml::Node& holder)
{
    const auto math = xml::childElementsByLocalName(holder, "math");
    // These are fatal assertions, so usableFormula runs only when the holder's only child is its
    // single math element.
    ASSERT_EQ(math.size(), 1u) << holder.xml();
    ASSERT_EQ(holder.childNodes().size(), 1u) << holder.xml();
    EXPECT_TRUE(usableFormula(lexemTextOf(math[0].xml())));
}

namespace {

std::map<std::string, std::string> taskTypeCheckTypes()
{
    const xml::Document config = xml::Document::loadFile(modulePath("lang/ua/stepwellcfg.xml"));
    std::map<std::string, std::string> types;
    // Maps each task type id to its checkType; a repeated id keeps the last value read.
    for (const xml::Node& type : xml::selectList(*config.root(), "/CONFIG/TASKTYPES/TASKTYPE"))
        types[type.attribute("id").value_or("")] = type.attribute("checkType").value_or("");
    return types;
}

}  // namespace

// One TASK by the rules of the task document and its readers; the job ids
// seen so far in its page.
void checkTask(const xml::Node& task, std::set<std::string>& jobIds)
{
    // The static is built on the first call, so the config file is read once for all tasks.
    static const std::map<std::string, std::string> types = taskTypeCheckTypes();
    const std::string id = task.attribute("id").value_or("");
    SCOPED_TRACE("TASK " + id);
    EXPECT_TRUE(decimal(id));
    ASSERT_TRUE(types.count(task.attribute("type").value_or(""))) << task.attribute("type").value_or("");
    EXPECT_FALSE(task.attribute("title").value_or("").empty());
    ASSERT_TRUE(task.attribute("num"));
    // The dealing of jobs takes the first num=" of the task's text.
    const std::string text = task.xml();
    // The first num=" in the serialised task must come before the first ">", which places it in
    // the TASK start tag rather than in a descendant.
    EXPECT_LT(text.find("num=\""), text.find('>'));
    checkTexts(task);

    const auto condition = xml::selectSingle(task, "CONDITION");
    ASSERT_TRUE(condition);
    const std::vector<std::string> parts = elementNames(*condition);
    // Three children mean FSTORAGE is present. Text among the children shows up through
    // elementNames and fails the order check.
    const bool stored = parts.size() == 3;
    const std::vector<std::string> order = stored ? std::vector<std::string>{"TEXT", "FSTORAGE", "JOBSLIST"}
                                                  : std::vector<std::string>{"TEXT", "JOBSLIST"};
    EXPECT_EQ(parts, order);
    for (const xml::Node& part : xml::selectSingle(*condition, "TEXT")->childNodes()) {
        if (part.type() == xml::NodeType::Element) {
            EXPECT_EQ(part.name(), "FORMULA");
            checkFormula(part);
        }
    }
    if (stored) {
        for (const xml::Node& formula : xml::selectSingle(*condition, "FSTORAGE")->childNodes()) {
            EXPECT_EQ(formula.name(), "FORMULA");
            EXPECT_TRUE(decimal(formula.attribute("id").value_or("")));
            checkFormula(formula);
        }
    }
    const auto jobs = xml::selectList(*condition, "JOBSLIST/*");
    ASSERT_FALSE(jobs.empty());
    for (const xml::Node& job : jobs) {
        const std::string jobId = job.attribute("id").value_or("");
        SCOPED_TRACE("JOB " + jobId);
        EXPECT_EQ(job.name(), "JOB");
        EXPECT_TRUE(decimal(jobId));
        // jobIds belongs to the page, so a job id repeated in any task of the page fails here.
        EXPECT_TRUE(jobIds.insert(jobId).second) << "job id used twice in the page";
        EXPECT_EQ(job.attribute("asTask"), "yes");
        const auto checkType = job.attribute("checkType");
        // A job without checkType must hold exactly one child, a FORMULA, and children()[0] is
        // that element.
        if (!checkType) {
            ASSERT_EQ(elementNames(job), std::vector<std::string>{"FORMULA"});
            checkFormula(job.children()[0]);
            continue;
        }
        // A job begun in the dialog: the whole task is sent for it.
        EXPECT_EQ(jobs.size(), 1u);
        EXPECT_EQ(job.attribute("check"), "yes");
        EXPECT_FALSE(job.attribute("animResource").value_or("").empty());
        // "fromType" takes the checkType of the task's type from the config. at() finds it because
        // the earlier ASSERT_TRUE required the type to be present.
        const std::string effective = *checkType == "fromType" ? types.at(task.attribute("type").value_or("")) : *checkType;
        EXPECT_EQ(effective, "hidans");
        // Only an explicit "hidans" also requires aplan 2101; a job resolved from its type does
        // not.
        if (*checkType == "hidans") {
            EXPECT_EQ(job.attribute("aplan"), "2101");
        }
        EXPECT_EQ(elementNames(job), (std::vector<std::string>{"HIDDENFORMULA", "ANSWER"}));
        for (const char* role : {"HIDDENFORMULA", "ANSWER"}) {
            const auto link = xml::selectSingle(job, role);
            ASSERT_TRUE(link);
            // Each link must name a stored FORMULA that has a math child. The default "-" can
            // never match an id that passed the decimal check, so a link without an id fails.
            EXPECT_TRUE(xml::selectSingle(*condition, "FSTORAGE/FORMULA[@id=$id]/*[local-name()='math']",
                                          {{"id", link->attribute("id").value_or("-")}}))
                << role;
        }
    }
}

}  // namespace moduledata
