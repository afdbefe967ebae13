/*
 * Keeps the teacher's page notes as a NOTES document held in memory and written back to the loaded
 * path after each change. Load resets the store first, so after Missing or Malformed it is empty
 * and the first added note creates the NOTES root through Root(). Each note is keyed by the page's
 * file name, anchor tag and anchor index, and Find, AddPageNote and GetPageNotes pass these
 * through the same NoteFileName and XmlSafe steps, so a lookup matches what was stored.
 */
#include "coursewright/pages/notes_store.h"

#include <algorithm>
#include <climits>
#include <filesystem>
#include <system_error>

#include "platform/paths.h"
#include "platform/text.h"
#include "shared/language.h"

namespace coursewright {

namespace xml = platform::xml;

namespace {

// Ordinary integer reading (a leading number, else 0), kept in int's range.
int LeadingInt(std::string_view text)
{
    const long long value = platform::text::leadingInt(text);
    // Out-of-range values are pinned, so "99999999999" reads as INT_MAX.
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

// XML 1.0 has no place for the C0 controls other than tab and line ends: a
// description holding one would leave a notes.xml that never loads again.
std::string XmlSafe(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (const char c : text)
        if (static_cast<unsigned char>(c) >= 0x20 || c == '\t' || c == '\n' || c == '\r')
            out += c;
    return out;
}

}  // namespace

std::string NoteFileName(std::string_view pagePath)
{
    std::string name = platform::paths::toSlashes(pagePath);
    const std::size_t slash = name.rfind('/');
    if (slash != std::string::npos)
        name.erase(0, slash + 1);
    const std::size_t hash = name.rfind('#');
    if (hash != std::string::npos)
        name.erase(hash);
    // Example: "C:\r\a.xml#p" gives "a.xml"; only the last "#" cuts, so "a#b#c" gives "a#b".
    return name;
}

CNotesStore::LoadResult CNotesStore::Load(const std::string& path)
{
    m_path = path;
    // Cleared before any check so a failed load never keeps the previous file's notes.
    m_document = xml::Document();
    std::error_code error;
    if (!std::filesystem::exists(path, error))
        return LoadResult::Missing;
    // Past the bound it is not read, and set aside whole as one that does not load.
    if (shared::IsFileTooLarge(path)) {
        std::filesystem::rename(path, path + ".bad", error);
        return LoadResult::Malformed;
    }
    try {
        // Whitespace is kept so a description's blanks and line ends read back as written.
        xml::Document loaded = xml::Document::loadFile(path, {.preserveWhiteSpace = true});
        if (loaded.root() && loaded.root()->name() == "NOTES") {
            m_document = std::move(loaded);
            return LoadResult::Loaded;
        }
    } catch (const xml::Error&) {
    }
    // A file that parses but whose root is not NOTES is set aside too.
    std::filesystem::rename(path, path + ".bad", error);
    return LoadResult::Malformed;
}

xml::Node CNotesStore::Root()
{
    if (auto root = m_document.root())
        return *root;
    return m_document.node().appendChild(m_document.createElement("NOTES"));
}

std::optional<xml::Node> CNotesStore::Find(std::string_view pagePath, std::string_view anchorTag,
                                           int anchorIndex) const
{
    const auto root = m_document.root();
    if (!root)
        return std::nullopt;
    return xml::selectSingle(*root, "NOTE[@file = $file and @anchorTag = $tag and @anchorIndex = $index]",
                             {{"file", XmlSafe(NoteFileName(pagePath))},
                              {"tag", XmlSafe(anchorTag)},
                              {"index", std::to_string(anchorIndex)}});
}

void CNotesStore::Save() const
{
    // Without a path (Load never called) edits stay in memory.
    if (!m_path.empty())
        m_document.save(m_path);
}

bool CNotesStore::AddPageNote(std::string_view pagePath, std::string_view anchorTag, int anchorIndex, int kind,
                              std::string_view description)
{
    if (kind != 1 && kind != 2 && kind != kKeepNoteKind)
        return false;
    auto note = Find(pagePath, anchorTag, anchorIndex);
    if (!note) {
        if (kind == kKeepNoteKind)
            return false;
        // A new note gets its key attributes in the forms Find compares: the sanitised file name
        // and tag, and the index as decimal text.
        note = Root().appendChild(m_document.createElement("NOTE"));
        note->setAttribute("file", XmlSafe(NoteFileName(pagePath)));
        note->setAttribute("anchorTag", XmlSafe(anchorTag));
        note->setAttribute("anchorIndex", std::to_string(anchorIndex));
    }
    if (kind != kKeepNoteKind)
        note->setAttribute("type", std::to_string(kind));
    // The description is replaced for every kind, kKeepNoteKind included; only the type is kept.
    note->setText(XmlSafe(description));
    Save();
    return true;
}

bool CNotesStore::RemovePageNote(std::string_view pagePath, std::string_view anchorTag, int anchorIndex)
{
    const auto note = Find(pagePath, anchorTag, anchorIndex);
    if (!note)
        return false;
    // Find only returns NOTE children of the root, so the parent exists.
    note->parent()->removeChild(*note);
    Save();
    return true;
}

std::vector<PageNote> CNotesStore::GetPageNotes(std::string_view pagePath) const
{
    std::vector<PageNote> notes;
    const auto root = m_document.root();
    if (!root)
        return notes;
    for (const xml::Node& note : xml::selectList(*root, "NOTE[@file = $file]", {{"file", XmlSafe(NoteFileName(pagePath))}})) {
        PageNote read;
        read.anchorTag = note.attribute("anchorTag").value_or("");
        // Missing or non-numeric attributes read as 0.
        read.anchorIndex = LeadingInt(note.attribute("anchorIndex").value_or(""));
        read.type = LeadingInt(note.attribute("type").value_or(""));
        read.description = note.text();
        notes.push_back(std::move(read));
    }
    return notes;
}

bool CNotesStore::HasNote(std::string_view pagePath, std::string_view anchorTag, int anchorIndex) const
{
    return Find(pagePath, anchorTag, anchorIndex).has_value();
}

}  // namespace coursewright
