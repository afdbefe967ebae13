#pragma once
// A folder's table of contents (toc.xml) and the filing of documents into it,
// without windows: the tree the save dialog shows, adding, renaming and
// deleting themes and entries, and numbering and writing a saved lesson or
// task with its entry.
//
// toc.xml: the document element TOC; THEME elements (`title`) whose one
// THEMES child holds their sub-themes and entries (a theme without THEMES
// holds them itself); entries named LESSON (lessons folder) or TASK (task
// library) with `file` (relative to the install root, "/"), `title`, `num`.
//
// Every write of toc.xml and of a filed document goes through
// platform::xml::Document::save: written aside and renamed, so a failed write
// leaves the old file whole.
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/xml.h"

namespace coursewright {

// Mode of a filing: the current lesson into the lessons folder, or a task
// into a task library.
enum class FilingMode { Lesson = 0, Task = 1 };

// One item of the tree: the TOC itself, a theme or an entry.
struct TocItem {
    platform::xml::Node element;
    std::string title;
    bool theme = false;
    std::vector<TocItem> children;  // themes first, then entries
};

// What adding a theme did.
enum class AddThemeResult {
    Nothing,    // no selection, or a selection three or more levels down
    NotToItem,  // an entry is selected: "addNotToItem"
    Added,
};

// What deleting did.
enum class DeleteResult {
    Root,     // the root cannot be deleted: "DoNotDeleteItem"
    Deleted,  // element removed, toc.xml written, files deleted
    Failed,   // toc.xml could not be written: nothing changed ("erXmlDoc")
};

// The number dialog as the filing asks it.
struct NumberQuestion {
    bool clash = false;       // asked again: the name is taken
    bool lessonMode = false;  // title and number (a lesson at a clash), else the number alone
    std::string number;       // pre-filled; the answer
    std::string title;        // pre-filled; the answer in lesson mode
};

// The windows a filing talks through.
class IFilingQuestions {
public:
    virtual ~IFilingQuestions() = default;
    // False when the teacher cancels.
    virtual bool AskNumber(NumberQuestion& question) = 0;
    // A message (a language text) the teacher reads.
    virtual void Tell(const std::string& text) = 0;
};

struct FilingResult {
    enum Outcome {
        Saved,      // the dialog closes with OK
        Cancelled,  // a number question cancelled: nothing written
        Failed,     // shown `message`: nothing written, toc.xml as it was
        Refused,    // the place chosen takes no entry: `message` shown, nothing
                    // asked or written, the dialog stays open for another choice
    } outcome = Failed;
    std::string message;                  // the failure's text
    std::string resultPath;               // the last file written
    std::vector<std::string> writtenFiles;
    bool entryAdded = false;
};

class CLessonToc {
public:
    // `folder`: the target folder (ends with "/"); `stem`: "lesson" or
    // "tasks/task"; `entryName`: "LESSON" or "TASK".
    CLessonToc(std::string installRoot, std::string folder, std::string stem, std::string entryName,
               FilingMode mode);

    // Loads folder + "toc.xml". Throws platform::xml::Error; a document
    // element other than TOC is Malformed.
    void Load();

    const std::string& InstallRoot() const { return m_installRoot; }
    const std::string& Folder() const { return m_folder; }
    const std::string& EntryName() const { return m_entryName; }
    FilingMode Mode() const { return m_mode; }
    std::string TocPath() const { return m_folder + "toc.xml"; }
    const platform::xml::Document& Document() const { return m_toc; }

    // The tree from the document element down.
    TocItem Tree() const;
    platform::xml::Node Root() const;
    bool IsRoot(const platform::xml::Node& element) const;
    bool IsTheme(const platform::xml::Node& element) const;
    bool IsEntry(const platform::xml::Node& element) const;
    // Parent steps from the element's item up to the root: 0 for the root.
    int Depth(const platform::xml::Node& element) const;

    // A "Нова тема" THEME with an empty THEMES, appended to the selected
    // theme's THEMES (or the theme itself, or the TOC). Kept in memory until
    // the next write.
    AddThemeResult AddTheme(const std::optional<platform::xml::Node>& selected,
                            std::optional<platform::xml::Node>* added = nullptr);
    // The element's title becomes `label`; for an entry, the `title` of its
    // file's document element too (when the file loads and lies inside the
    // install root). False refuses the edit: the root, an empty label, or a
    // write that failed (then nothing changed).
    bool Rename(const platform::xml::Node& element, std::string_view label);
    // Removes an entry (and deletes its file) or a theme (and deletes the
    // files of the entries directly inside it; its sub-themes' files stay).
    // Files are deleted only after toc.xml is written, and only when they
    // lie inside the install root. `deletedFiles` gets their paths.
    DeleteResult Delete(const platform::xml::Node& element, std::vector<std::string>* deletedFiles = nullptr);

    // Numbering: the file name of a number, its full path and `file` value.
    std::string FullPathOf(std::string_view number) const;
    std::string FileValueOfNumber(std::string_view number) const;
    // Listed in toc.xml under an entry of this name, or present on disk.
    bool IsTaken(std::string_view number) const;
    // The first free "<base>.<k>", k from 1.
    std::string FreeCounterNumber(std::string_view base) const;

    // Files `document` (the current lesson, a task, or a set returned by the
    // pupils) under the selected theme (Yes of the save dialog). Nothing
    // chosen, the root or an entry is refused before any number is asked;
    // so is a folder the teacher may not write (Failed, with
    // "erNoWriteAccess"), and nothing is written.
    FilingResult File(platform::xml::Document& document, const std::optional<platform::xml::Node>& selected,
                      IFilingQuestions& questions);

    // Writes toc.xml in place. Throws platform::xml::Error.
    void Save() const;

    // The message naming the folder the teacher may not write that a change
    // of `element` (a rename or a delete: toc.xml, an entry's file, the files
    // of a theme's entries) would write into ("erNoWriteAccess"); empty when
    // the teacher may. Rename and Delete change nothing while there is one.
    std::string WriteRefusal(const std::optional<platform::xml::Node>& element = std::nullopt) const;

private:
    platform::xml::Node ContainerOf(const platform::xml::Node& element) const;
    // The `file` of every entry of this folder's kind.
    std::set<std::string> ListedFiles() const;
    bool IsTaken(std::string_view number, const std::set<std::string>& listed) const;
    std::vector<TocItem> Fill(const platform::xml::Node& container) const;

    std::string m_installRoot;
    std::string m_folder;
    std::string m_stem;
    std::string m_entryName;
    FilingMode m_mode;
    platform::xml::Document m_toc;
};

}  // namespace coursewright
