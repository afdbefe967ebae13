/*
 * Finds, adds, moves and deletes a page item's element in a lesson document, and deletes a library
 * item's entry and file. LessonItemOf turns an href and kind into an element name and a
 * lower-cased file relative to the root. FindByFile matches that file against folded `file`
 * attributes. Lesson edits change the document in memory only; DeleteLibraryItem checks the list,
 * the href and the entry's own file against the root, then saves the list and removes the file.
 */
#include "coursewright/pages/lesson_items.h"

#include <filesystem>
#include <system_error>

#include "coursewright/pages/page_paths.h"
#include "platform/paths.h"
#include "platform/text.h"

namespace coursewright {

namespace xml = platform::xml;

namespace {

// Only A–Z and "\" are folded in the attribute, so "Tasks\Task_1.xml" matches $file
// "tasks/task_1.xml"; other bytes compare as they are.
const char* const kFoldedFile =
    "[translate(@file, 'ABCDEFGHIJKLMNOPQRSTUVWXYZ\\', 'abcdefghijklmnopqrstuvwxyz/') = $file]";

std::optional<xml::Node> FindByFile(const xml::Document& document, std::string_view elementName,
                                    const std::string& file)
{
    // The element name is spliced into the XPath text, so only ASCII letters get there; the file
    // goes in as a variable.
    if (!document.root() || !IsAsciiWord(elementName) || file.empty())
        return std::nullopt;
    return xml::selectSingle(document.node(), "//" + std::string(elementName) + kFoldedFile, {{"file", file}});
}

}  // namespace

std::optional<LessonItemRef> LessonItemOf(std::string_view href, std::string_view ctType,
                                          std::string_view installRoot)
{
    if (!IsAsciiWord(ctType))
        return std::nullopt;
    const auto relative = PathUnderRoot(NormalizeFileRef(href), installRoot);
    if (!relative)
        return std::nullopt;
    // Example: kind "task" and href "/R/Tasks/A.xml" under root "/r" give TASKLINK with file
    // "tasks/a.xml".
    return LessonItemRef{AsciiUpper(ctType) + "LINK", platform::text::asciiLower(*relative)};
}

std::optional<xml::Node> FindLessonItem(const xml::Document& lesson, const LessonItemRef& item)
{
    return FindByFile(lesson, item.elementName, item.file);
}

bool DeleteLessonItem(const xml::Document& lesson, std::string_view href, std::string_view ctType,
                      std::string_view installRoot)
{
    const auto item = LessonItemOf(href, ctType, installRoot);
    const auto element = item ? FindLessonItem(lesson, *item) : std::nullopt;
    if (!element || !element->parent())
        return false;
    element->parent()->removeChild(*element);
    return true;
}

bool MoveLessonItem(const xml::Document& lesson, std::string_view href, std::string_view ctType,
                    MoveDirection direction, std::string_view installRoot)
{
    const auto item = LessonItemOf(href, ctType, installRoot);
    const auto element = item ? FindLessonItem(lesson, *item) : std::nullopt;
    const auto parent = element ? element->parent() : std::nullopt;
    if (!parent)
        return false;
    std::optional<xml::Node> reference;
    if (direction == MoveDirection::Up) {
        reference = element->previousSibling();
        if (!reference)
            return false;
    } else {
        const auto next = element->nextSibling();
        if (!next)
            return false;
        reference = next->nextSibling();  // none: the item becomes the last
    }
    // The reference is never the element itself, so it stays in the parent after the element is
    // taken out.
    parent->removeChild(*element);
    parent->insertBefore(*element, reference);
    return true;
}

bool AddLessonItem(const xml::Document& lesson, std::string_view href, std::string_view ctType,
                   std::string_view installRoot)
{
    const auto item = LessonItemOf(href, ctType, installRoot);
    const auto root = lesson.root();
    if (!item || !root)
        return false;
    const auto children = root->children();
    if (children.empty())
        return false;
    xml::Node element = lesson.createElement(item->elementName);
    element.setAttribute("file", item->file);
    // No existing element is looked for: a second call adds a second one.
    children.front().appendChild(element);
    return true;
}

LibraryDelete DeleteLibraryItem(std::string_view listRef, std::string_view itemRef, std::string_view installRoot)
{
    LibraryDelete outcome;
    const std::string listPath = NormalizeFileRef(listRef);
    const std::string itemPath = NormalizeFileRef(itemRef);
    // Set before the root checks so an OutsideRoot answer still names the list; replaced by the
    // file found once it lies inside.
    outcome.listPath = platform::paths::resolve(listPath);
    const auto listFile = ResolveInsideRoot(listPath, installRoot);
    const auto itemFile = ResolveInsideRoot(itemPath, installRoot);
    if (!listFile || !itemFile) {
        outcome.result = LibraryDeleteResult::OutsideRoot;
        return outcome;
    }
    outcome.listPath = *listFile;
    xml::Document list;
    try {
        list = xml::Document::loadFile(*listFile);
    } catch (const xml::Error&) {
        outcome.result = LibraryDeleteResult::ListNotLoaded;
        return outcome;
    }
    const auto relative = PathUnderRoot(itemPath, installRoot);
    // A href not textually under the root leaves the result NotFound, with nothing changed.
    if (!relative)
        return outcome;
    const std::string file = platform::text::asciiLower(platform::paths::toSlashes(*relative));
    auto entry = FindByFile(list, "TASK", file);
    if (!entry)
        entry = FindByFile(list, "LESSON", file);
    if (!entry || !entry->parent())
        return outcome;
    // The file removed is the one the entry names, and only inside the root.
    const auto entryFile = ResolveInsideRoot(
        platform::paths::withFinalSlash(platform::paths::toSlashes(installRoot)) +
            platform::paths::toSlashes(entry->attribute("file").value_or("")),
        installRoot);
    // The entry may spell the file differently from the href (capitals, "\"), so the file removed
    // is the entry's own, resolved again against the root.
    if (!entryFile) {
        outcome.result = LibraryDeleteResult::OutsideRoot;
        return outcome;
    }
    entry->parent()->removeChild(*entry);
    // The list is saved before the file goes: a save that throws leaves the file in place.
    list.save(*listFile);
    std::error_code error;
    // A folder or a missing file is not removed, yet the result is still Deleted; the error_code
    // forms keep failures from throwing.
    if (std::filesystem::is_regular_file(*entryFile, error))
        std::filesystem::remove(*entryFile, error);
    outcome.result = LibraryDeleteResult::Deleted;
    return outcome;
}

}  // namespace coursewright
