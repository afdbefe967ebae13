#pragma once
// The teacher's notes on pages: the teacher folder's notes.xml, root NOTES
// with one NOTE per page file and anchor (`file`, `anchorTag`, `anchorIndex`,
// `type` 1 exclamation or 2 question, the description as text). Loaded with
// the main frame and saved at each change.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/xml.h"

namespace coursewright {

struct PageNote {
    std::string anchorTag;
    int anchorIndex = 0;
    int type = 0;
    std::string description;
};

// A note kind that keeps the stored one (a changed description).
inline constexpr int kKeepNoteKind = 3;

// The page's file name a note is filed under: the path with "/" throughout,
// the text after its last "/", cut before its last "#".
std::string NoteFileName(std::string_view pagePath);

class CNotesStore {
public:
    enum class LoadResult {
        Loaded,
        Missing,    // no notes.xml: an empty store (a new teacher)
        Malformed,  // kept aside as notes.xml.bad; an empty store
    };
    // Reads `path`; a file that does not load is renamed to path + ".bad"
    // (replacing an older one) so the next save does not lose it.
    LoadResult Load(const std::string& path);
    const std::string& Path() const { return m_path; }

    // Adds the note or replaces the one at its anchor. Kind kKeepNoteKind
    // keeps a stored note's kind and adds nothing where none is stored; other
    // kinds than 1 and 2 add nothing. Saves; false when nothing changed.
    // Throws platform::xml::Error when the store cannot be written.
    bool AddPageNote(std::string_view pagePath, std::string_view anchorTag, int anchorIndex, int kind,
                     std::string_view description);
    bool RemovePageNote(std::string_view pagePath, std::string_view anchorTag, int anchorIndex);
    std::vector<PageNote> GetPageNotes(std::string_view pagePath) const;
    bool HasNote(std::string_view pagePath, std::string_view anchorTag, int anchorIndex) const;

private:
    std::optional<platform::xml::Node> Find(std::string_view pagePath, std::string_view anchorTag,
                                            int anchorIndex) const;
    void Save() const;
    platform::xml::Node Root();

    std::string m_path;
    platform::xml::Document m_document;
};

}  // namespace coursewright
