#pragma once
// The lesson's and the libraries' item edits behind the lesson and content
// views' menus, without windows. An item of a page is a link with `href` (its
// file) and `ctType` (its kind); in the lesson (curlesson.xml) it is the
// element `ctType` upper-cased + "LINK" whose `file` is the href relative to
// the install root. `file` values compare ASCII case-folded: pages hand the
// path lower-cased, lessons and libraries may hold capitals.
#include <optional>
#include <string>
#include <string_view>

#include "platform/xml.h"

namespace coursewright {

// A page item as the lesson names it; nullopt for a `ctType` that is not
// ASCII letters or an href outside the install root.
struct LessonItemRef {
    std::string elementName;  // "TASKLINK"
    std::string file;         // relative to the install root, lower case
};
std::optional<LessonItemRef> LessonItemOf(std::string_view href, std::string_view ctType,
                                          std::string_view installRoot);

// The lesson's element for the item, or none.
std::optional<platform::xml::Node> FindLessonItem(const platform::xml::Document& lesson,
                                                  const LessonItemRef& item);

// Edits of the lesson document; true when it changed (the caller then saves
// curlesson.xml, shows it and marks the lesson changed).
bool DeleteLessonItem(const platform::xml::Document& lesson, std::string_view href, std::string_view ctType,
                      std::string_view installRoot);
enum class MoveDirection { Up, Down };
// Up before the previous sibling; down after the next one. The first item
// up, the last down: no change.
bool MoveLessonItem(const platform::xml::Document& lesson, std::string_view href, std::string_view ctType,
                    MoveDirection direction, std::string_view installRoot);
// Appends the item to the lesson's CONTENT (the root's first child).
bool AddLessonItem(const platform::xml::Document& lesson, std::string_view href, std::string_view ctType,
                   std::string_view installRoot);

// Deleting a library item: its entry in the library list (a toc file, the
// item's `srchref`) and its file (the item's `href`).
enum class LibraryDeleteResult {
    Deleted,       // entry removed, list saved, file removed
    NotFound,      // no TASK or LESSON entry for the file: nothing changed
    OutsideRoot,   // the list or the file does not lie inside the install root
    ListNotLoaded  // the list file does not load: "erLoadFile"
};
struct LibraryDelete {
    LibraryDeleteResult result = LibraryDeleteResult::NotFound;
    std::string listPath;  // the list file as found (for the message)
};
// Throws platform::xml::Error (Io) when the list cannot be saved; the file
// then stays.
LibraryDelete DeleteLibraryItem(std::string_view listRef, std::string_view itemRef, std::string_view installRoot);

}  // namespace coursewright
