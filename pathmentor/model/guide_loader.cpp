/*
 * Loads a guide into a list of chapters. A guide file must have version 1 and names a base path,
 * included guide files and chapter pairs. Each pair is a structure file (.xcch) under the base
 * path and a text file (.xccl) beside the guide. GuideHandler reads guide files recursively and
 * keeps a stack of canonical paths of the files open, so a file that includes itself, directly or
 * through others, is skipped. ChapterHandler parses the structure file first, building or updating
 * the chapter, its groups and its items matched by case-folded guid. It then parses the text file,
 * filling in names and texts through guid maps made in the first pass.
 */
#include "pathmentor/model/guide_loader.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <unordered_map>
#include <vector>

#include "pathmentor/model/model_text.h"
#include "platform/message_box.h"
#include "platform/paths.h"
#include "shared/sax.h"

namespace pathmentor {

namespace {

constexpr std::string_view kLoadingError = "Loading error.";
constexpr std::string_view kUnsupportedVersion = "This version of th guide file is not supported.";

std::string withSlashes(std::string_view path)
{
    // Turns backslashes into slashes so later path code splits only on '/'; e.g. "a\b\c" becomes
    // "a/b/c".
    std::string result(path);
    std::replace(result.begin(), result.end(), '\\', '/');
    return result;
}

std::string attribute(const shared::CSaxAttributes& attributes, std::string_view name)
{
    // Attributes are read without a namespace; presentAttribute shows that a missing attribute
    // makes GetAttribute throw shared::CComException.
    return attributes.GetAttribute("", name);
}

std::string optionalAttribute(const shared::CSaxAttributes& attributes, std::string_view name,
                              std::string_view defaultValue = {})
{
    return attributes.GetAttribute("", name, defaultValue);
}

// The attribute's value when the element has it (even empty), else nothing.
std::optional<std::string> presentAttribute(const shared::CSaxAttributes& attributes, std::string_view name)
{
    try {
        return attributes.GetAttribute("", name);
    } catch (const shared::CComException&) {
        return std::nullopt;
    }
}

// Raises a CComException that carries E_FAIL and the reason; it never returns.
[[noreturn]] void fail(std::string reason) { shared::ThrowComException(platform::E_FAIL, std::move(reason)); }

// Reads both files of a chapter pair: the structure file makes the chapter,
// its groups and items (or finds them in an inherited chapter), the text
// file names what the structure file made, found through the guid maps.
class ChapterHandler : public shared::CSaxContentHandler {
public:
    // The same handler parses the structure file and then the text file; setPass between the two
    // parses chooses which handler runs for CCH, GCH and TR.
    enum class Pass { Structure, Text };

    // inherited may be null; then the first CCH of the structure file creates a new chapter.
    explicit ChapterHandler(GuideChapter* inherited) : m_chapter(inherited) {}

    void setPass(Pass pass) { m_pass = pass; }
    GuideChapter* chapter() const { return m_chapter; }
    // The chapter this pair made (none for an inherited one).
    std::unique_ptr<GuideChapter> takeNewChapter() { return std::move(m_newChapter); }

    void startElement(const std::string&, const std::string& name, const std::string&,
                      const shared::CSaxAttributes& attributes) override
    {
        // FORMULAS and FORMULA are handled in either pass and REMOVETR only in the structure pass;
        // any other element is ignored.
        if (name == "CCH")
            m_pass == Pass::Structure ? structureChapter(attributes) : textChapter(attributes);
        else if (name == "GCH")
            m_pass == Pass::Structure ? structureGroup(attributes) : textGroup(attributes);
        else if (name == "TR")
            m_pass == Pass::Structure ? structureItem(attributes) : textItem(attributes);
        else if (name == "FORMULAS")
            formulas(attributes);
        else if (name == "FORMULA")
            formulaStart(attributes);
        else if (name == "REMOVETR" && m_pass == Pass::Structure)
            removeItem(attributes);
    }

    void endElement(const std::string&, const std::string& name, const std::string&) override
    {
        // A formula gets the text gathered since its start element together with its signs. A
        // graph gets all character data since its item's TR element.
        if (name == "FORMULA" && m_itemRead && m_formulaItem)
            m_formulaItem->formulas.push_back({m_text, m_sign1, m_sign2});
        else if (name == "GRAPH" && m_graphItem)
            m_graphItem->graphText = m_text;
    }

    // The parser may deliver text in pieces, so pieces are appended.
    void characters(const std::string& text) override { m_text += text; }

private:
    void structureChapter(const shared::CSaxAttributes& attributes)
    {
        const int id = detail::readInt(attribute(attributes, "id"));
        std::string guid = attribute(attributes, "guid");
        if (!m_chapter) {
            m_newChapter = std::make_unique<GuideChapter>();
            m_chapter = m_newChapter.get();
        }
        m_chapter->id = id;
        m_chapter->guid = std::move(guid);
    }

    void textChapter(const shared::CSaxAttributes& attributes)
    {
        std::string name = attribute(attributes, "name");
        std::string tabName = attribute(attributes, "tabname");
        if (!m_chapter)
            fail("CCH outside a chapter");
        // An empty name or tabname keeps what the chapter already had, so an inheriting pair can
        // leave names as they are.
        if (!name.empty())
            m_chapter->name = std::move(name);
        if (!tabName.empty())
            m_chapter->tabName = std::move(tabName);
    }

    void structureGroup(const shared::CSaxAttributes& attributes)
    {
        std::string guid = attribute(attributes, "guid");
        if (!m_chapter)
            fail("GCH outside a chapter");
        // A group already in the chapter, whether inherited or met earlier in the file, is reused;
        // otherwise a new one is appended. Either way it becomes the group for the TRs that follow
        // and is registered for the text pass.
        std::string key = detail::foldCase(guid);
        auto& groups = m_chapter->groups;
        auto found = std::find_if(groups.begin(), groups.end(),
                                  [&](const auto& group) { return detail::foldCase(group->guid) == key; });
        if (found == groups.end()) {
            auto group = std::make_unique<GuideGroup>();
            group->guid = std::move(guid);
            groups.push_back(std::move(group));
            found = groups.end() - 1;
        }
        m_group = found->get();
        m_groups[std::move(key)] = m_group;
    }

    void textGroup(const shared::CSaxAttributes& attributes)
    {
        const std::string guid = attribute(attributes, "guid");
        std::string name = attribute(attributes, "name");
        const auto found = m_groups.find(detail::foldCase(guid));
        // Only groups met in the structure pass can be named, and an unknown guid fails the whole
        // text file.
        if (found == m_groups.end())
            fail("unknown group guid \"" + guid + "\"");
        if (!name.empty())
            found->second->name = std::move(name);
    }

    void structureItem(const shared::CSaxAttributes& attributes)
    {
        std::string guid = attribute(attributes, "guid");
        const int type = detail::readInt(attribute(attributes, "type"));
        const bool needDialog = detail::readInt(attribute(attributes, "needDialog")) != 0;
        const bool needAllExpr = detail::readInt(attribute(attributes, "needAllExpr")) != 0;
        const int aplan = detail::readInt(attribute(attributes, "aplan"));
        const std::string view = optionalAttribute(attributes, "view", "0");
        std::optional<std::string> extended = presentAttribute(attributes, "howToDoExtended");
        if (!m_group)
            fail("TR outside a group");

        std::string key = detail::foldCase(guid);
        auto& items = m_group->items;
        auto found = std::find_if(items.begin(), items.end(),
                                  [&](const auto& item) { return detail::foldCase(item->guid) == key; });
        // Only a new item's view is checked and set: a view outside Formula through Plain fails
        // the file, and a reused item keeps its view whatever the attribute says.
        if (found == items.end()) {
            const int kind = detail::readInt(view);
            if (kind < static_cast<int>(ItemView::Formula) || kind > static_cast<int>(ItemView::Plain))
                fail("item \"" + guid + "\" has view " + view);
            auto item = std::make_unique<TransformationItem>();
            item->view = static_cast<ItemView>(kind);
            item->guid = std::move(guid);
            items.push_back(std::move(item));
            found = items.end() - 1;
        }
        TransformationItem* item = found->get();
        m_items[std::move(key)] = item;
        m_itemRead = true;

        // The formulas and graph that follow belong to this item alone.
        m_graphItem = nullptr;
        m_formulaItem = nullptr;
        switch (item->view) {
        case ItemView::Graph:
            m_graphItem = item;
            m_text.clear();
            break;
        case ItemView::Formula:
            m_formulaItem = item;
            item->formulas.clear();
            break;
        case ItemView::Plain: break;
        }

        // These fields are always overwritten. howToDoExtended changes only when the attribute is
        // present, so an inherited value survives when it is absent, and an empty attribute clears
        // it.
        item->type = type;
        item->needDialog = needDialog;
        item->needAllExpr = needAllExpr;
        item->aplan = aplan;
        if (extended)
            item->howToDoExtended = std::move(*extended);
    }

    void textItem(const shared::CSaxAttributes& attributes)
    {
        const std::string guid = attribute(attributes, "guid");
        std::string name = attribute(attributes, "name");
        std::string action = attribute(attributes, "action");
        std::string howtodo = attribute(attributes, "howtodo");
        std::string mathexpl = attribute(attributes, "mathexpl");
        const auto found = m_items.find(detail::foldCase(guid));
        if (found == m_items.end())
            fail("unknown item guid \"" + guid + "\"");
        TransformationItem& item = *found->second;
        // Unlike chapter and group names, these are overwritten even when the attribute is empty.
        item.name = std::move(name);
        item.action = std::move(action);
        item.howtodo = std::move(howtodo);
        item.mathexpl = std::move(mathexpl);
    }

    void formulas(const shared::CSaxAttributes& attributes)
    {
        if (m_itemRead && m_formulaItem)
            m_formulaItem->formulaChoice = detail::readInt(attribute(attributes, "oneForm")) == 0;
    }

    void formulaStart(const shared::CSaxAttributes& attributes)
    {
        // Signs default to 0 when absent; the text is reset so this formula gets only its own
        // character data.
        m_text.clear();
        m_sign1 = detail::readInt(optionalAttribute(attributes, "sign1", "0"));
        m_sign2 = detail::readInt(optionalAttribute(attributes, "sign2", "0"));
    }

    void removeItem(const shared::CSaxAttributes& attributes)
    {
        // REMOVETR does nothing before the first TR of the handler's life or without a current
        // group, and it looks only in the current group.
        if (!m_itemRead)
            return;
        const std::string key = detail::foldCase(attribute(attributes, "guid"));
        if (!m_group)
            return;
        auto& items = m_group->items;
        const auto found = std::find_if(items.begin(), items.end(),
                                        [&](const auto& item) { return detail::foldCase(item->guid) == key; });
        if (found == items.end())
            return;
        // The guid map and the current items may still point at it: it is
        // kept aside until the pair is read, so the text file can still name
        // it without touching freed memory.
        m_removed.push_back(std::move(*found));
        items.erase(found);
    }

    Pass m_pass = Pass::Structure;
    std::unique_ptr<GuideChapter> m_newChapter;
    // The chapter being filled: either the inherited one or the one that m_newChapter owns.
    GuideChapter* m_chapter = nullptr;
    GuideGroup* m_group = nullptr;
    TransformationItem* m_formulaItem = nullptr;
    TransformationItem* m_graphItem = nullptr;
    std::string m_text;
    int m_sign1 = 0;
    int m_sign2 = 0;
    // Set by the first TR and never cleared; FORMULAS, FORMULA and REMOVETR depend on it.
    bool m_itemRead = false;
    // Keyed by case-folded guid; filled in the structure pass and searched in the text pass.
    std::unordered_map<std::string, GuideGroup*> m_groups;
    std::unordered_map<std::string, TransformationItem*> m_items;
    // Keeps removed items alive while m_items may still point at them.
    std::vector<std::unique_ptr<TransformationItem>> m_removed;
};

// A guide file being read; `open` holds the guide files being read at this
// moment (this one and those that include it), so that none is read again
// inside itself.
class GuideHandler : public shared::CSaxContentHandler {
public:
    // The chapter list and the open stack belong to readGuide's caller and outlive the handler.
    GuideHandler(const std::string& file, ChapterList& chapters, std::vector<std::string>& open)
        : m_file(file), m_chapters(chapters), m_open(open)
    {
    }

    void startElement(const std::string&, const std::string& name, const std::string&,
                      const shared::CSaxAttributes& attributes) override
    {
        if (name == "guide") {
            m_version = detail::readInt(attribute(attributes, "version"));
            // A file without version 1, or with no guide element at all, shows the message once
            // for the guide element and again for every later include, cchfile and inheritcch,
            // each of which is then skipped.
            if (m_version != 1) {
                unsupported();
                return;
            }
            m_guideDirectory = guideDirectory(m_file);
            // Example: guide "g/main.xml" with basepath "../data" gives directory "g" and base
            // "./data/"; the trailing slash lets file names be appended directly.
            m_baseDirectory = joinGuidePath(m_guideDirectory, withSlashes(attribute(attributes, "basepath")));
            if (m_baseDirectory.empty() || m_baseDirectory.back() != '/')
                m_baseDirectory += '/';
        } else if (name == "include") {
            if (m_version != 1)
                return unsupported();
            const std::string path = joinGuidePath(m_guideDirectory, withSlashes(attribute(attributes, "guide")));
            // The include's result is ignored, so a failed include does not stop this file.
            readGuide(path, m_chapters, m_open);
        } else if (name == "cchfile") {
            if (m_version != 1)
                return unsupported();
            readPair(withSlashes(attribute(attributes, "fileName")), std::nullopt);
        } else if (name == "inheritcch") {
            if (m_version != 1)
                return unsupported();
            const std::string fileName = withSlashes(attribute(attributes, "fileName"));
            // inheritfromid is the guid of a chapter already in the list, which this pair extends
            // instead of making a new chapter.
            readPair(fileName, attribute(attributes, "inheritfromid"));
        }
    }

    // Reads a guide file unless it is being read already; false when it
    // cannot be read or parsed.
    static bool readGuide(const std::string& file, ChapterList& chapters, std::vector<std::string>& open)
    {
        // The identity is pushed before parsing and popped after either outcome, so the stack
        // always holds the current chain of including files. A file already on the stack returns
        // false without a message.
        std::string identity = identityOf(file);
        if (std::find(open.begin(), open.end(), identity) != open.end())
            return false;
        open.push_back(std::move(identity));
        bool parsed = true;
        try {
            GuideHandler handler(file, chapters, open);
            shared::CSaxReader reader;
            reader.SetContentHandler(handler);
            reader.ParseURL(file);
        } catch (const std::exception&) {
            parsed = false;
        }
        open.pop_back();
        return parsed;
    }

private:
    void unsupported() const
    {
        platform::showMessage(kUnsupportedVersion, kLoadingError, platform::MessageIcon::Error);
    }

    void readPair(const std::string& fileName, const std::optional<std::string>& inheritGuid)
    {
        // The base directory already ends in '/', while the guide directory does not, hence the
        // added slash for the text file.
        if (!readChapterPair(m_baseDirectory + fileName + ".xcch", m_guideDirectory + "/" + fileName + ".xccl",
                             inheritGuid, m_chapters))
        {
            std::fprintf(stderr, "Error reading file: %s.\n", fileName.c_str());
            platform::showMessage(detail::messageText("erReadGuideFile", fileName), kLoadingError,
                                  platform::MessageIcon::Error);
        }
    }

    // The same file reached by different paths has one identity.
    static std::string identityOf(const std::string& file)
    {
        const std::filesystem::path path(platform::paths::resolve(file));
        std::error_code error;
        // weakly_canonical resolves the existing part of the path; if it fails, a lexically
        // normalised absolute path is used.
        auto canonical = std::filesystem::weakly_canonical(path, error);
        if (error)
            canonical = std::filesystem::absolute(path, error).lexically_normal();
        return canonical.string();
    }

    std::string m_file;
    ChapterList& m_chapters;
    std::vector<std::string>& m_open;
    int m_version = 0;  // until the guide element is read
    std::string m_guideDirectory;
    std::string m_baseDirectory;
};

// Drops the directory's last component; "" stands for the root.
std::string parentOf(std::string_view directory)
{
    // Examples: "a/b" gives "a", "b" gives ".", "." gives "..", "x/.." gives "x/../..", and "/b"
    // gives "", the root.
    if (directory.empty())
        return {};
    if (directory == ".")
        return "..";
    const auto slash = directory.rfind('/');
    const std::string_view last = slash == std::string_view::npos ? directory : directory.substr(slash + 1);
    if (last == "." || last == "..")
        return std::string(directory) + "/..";
    if (slash == std::string_view::npos)
        return ".";
    return std::string(directory.substr(0, slash));
}

}  // namespace

bool loadGuide(std::string_view guideFile, ChapterList& chapters)
{
    // Each load starts with an empty open stack. Chapters are appended to the caller's list, and
    // chapters already in the list can be inherited.
    std::vector<std::string> open;
    return GuideHandler::readGuide(withSlashes(guideFile), chapters, open);
}

bool readChapterPair(const std::string& structureFile, const std::string& textFile,
                     const std::optional<std::string>& inheritGuid, ChapterList& chapters)
{
    GuideChapter* inherited = nullptr;
    if (inheritGuid) {
        // Guids are compared exactly here, unlike groups and items; if no chapter matches, the
        // pair makes a new chapter.
        const auto found = std::find_if(chapters.begin(), chapters.end(),
                                        [&](const auto& chapter) { return chapter->guid == *inheritGuid; });
        if (found != chapters.end())
            inherited = found->get();
    }
    ChapterHandler handler(inherited);
    try {
        shared::CSaxReader reader;
        reader.SetContentHandler(handler);
        handler.setPass(ChapterHandler::Pass::Structure);
        reader.ParseURL(structureFile);
        // When the structure file makes no chapter, the text file is not read and the pair still
        // counts as read.
        if (!handler.chapter())
            return true;
        handler.setPass(ChapterHandler::Pass::Text);
        reader.ParseURL(textFile);
    } catch (const std::exception&) {
        // A new chapter is discarded on failure, but changes already made to an inherited chapter
        // remain.
        return false;
    }
    if (auto chapter = handler.takeNewChapter())
        chapters.push_back(std::move(chapter));
    return true;
}

std::string guideDirectory(std::string_view guideFile)
{
    const std::string file = withSlashes(guideFile);
    const auto slash = file.rfind('/');
    // Examples: "g/main.xml" gives "g", "main.xml" gives ".", and "/main.xml" gives "", which
    // stands for the root.
    return slash == std::string::npos ? std::string(".") : file.substr(0, slash);
}

std::string joinGuidePath(std::string_view directory, std::string_view relative)
{
    std::string dir(directory);
    // Trailing slashes are trimmed, and "/" becomes "", so a root directory joins as "/rest".
    while (dir.size() > 1 && dir.back() == '/')
        dir.pop_back();
    if (dir == "/")
        dir.clear();
    std::string rest(relative);
    // Each "../" removes itself and everything before it from the relative path and climbs one
    // level; e.g. "g" with "../../x" gives "../x".
    for (auto up = rest.find("../"); up != std::string::npos; up = rest.find("../")) {
        rest.erase(0, up + 3);
        dir = parentOf(dir);
    }
    return dir + "/" + rest;
}

}  // namespace pathmentor
