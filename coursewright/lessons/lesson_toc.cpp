/*
 * Holds one folder's toc.xml in memory (m_toc) and keeps the files named by its entries in step
 * with it. Load must succeed before the tree or any change is used; Root throws until then.
 * AddTheme changes only memory. Rename, Delete and File change memory and files first, write
 * toc.xml with Save, and undo their changes when a write fails. Filed documents are named by
 * number through FullPathOf, and IsTaken checks numbers against both the entries and the disk.
 */
#include "coursewright/lessons/lesson_toc.h"

#include <algorithm>
#include <filesystem>
#include <set>
#include <system_error>

#include "coursewright/lessons/lesson_files.h"
#include "coursewright/model/teacher_login.h"
#include "coursewright/tasks/tasks_data.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "shared/language.h"

namespace coursewright {

namespace xml = platform::xml;
namespace fs = std::filesystem;

namespace {

// The title of a filed document when it has none or the generic one.
bool needsDefaultTitle(const xml::Node& element)
{
    const std::optional<std::string> title = element.attribute("title");
    // True both when `title` is missing and when it equals kDefaultTaskTitle.
    return !title || *title == kDefaultTaskTitle;
}

// A write that failed: the folder refusing it when that is the cause.
std::string failureText(const std::string& path)
{
    // A missing write right is reported in preference to the generic "erLoadFile" text.
    std::string refusal = NoWriteAccessMessage(path);
    return refusal.empty() ? FormatLangText("erLoadFile", path) : refusal;
}

// Removal errors are ignored; this only clears files written by a filing that is being undone.
void removeFiles(const std::vector<std::string>& paths)
{
    std::error_code ignored;
    for (const std::string& path : paths)
        fs::remove(path, ignored);
}

}  // namespace

CLessonToc::CLessonToc(std::string installRoot, std::string folder, std::string stem, std::string entryName,
                       FilingMode mode)
    : m_installRoot(std::move(installRoot)),
      m_folder(platform::paths::withFinalSlash(platform::paths::toSlashes(folder))),
      m_stem(std::move(stem)),
      m_entryName(std::move(entryName)),
      m_mode(mode)
{
}

void CLessonToc::Load()
{
    // The file loads into a local document first, so a load that fails or finds no TOC leaves
    // m_toc as it was.
    xml::Document toc = xml::Document::loadFile(TocPath());
    const std::optional<xml::Node> root = toc.root();
    if (!root || root->name() != "TOC")
        throw xml::Error(xml::ErrorKind::Malformed, TocPath(), 0, "the document element is not TOC");
    m_toc = std::move(toc);
}

xml::Node CLessonToc::Root() const
{
    const std::optional<xml::Node> root = m_toc.root();
    if (!root)
        throw xml::Error(xml::ErrorKind::NotFound, TocPath(), 0, "the table of contents is not loaded");
    return *root;
}

bool CLessonToc::IsRoot(const xml::Node& element) const
{
    // False while nothing is loaded.
    const std::optional<xml::Node> root = m_toc.root();
    return root && *root == element;
}

bool CLessonToc::IsTheme(const xml::Node& element) const
{
    // The root never counts as a theme or an entry, even when its name matches.
    return element.type() == xml::NodeType::Element && element.name() == kThemeElement && !IsRoot(element);
}

bool CLessonToc::IsEntry(const xml::Node& element) const
{
    return element.type() == xml::NodeType::Element && element.name() == m_entryName && !IsRoot(element);
}

// Returns one plus the THEME ancestors below the root. For TOC > THEME A > THEMES > THEME B, A
// gives 1 and B gives 2; an entry in B's THEMES gives 3.
int CLessonToc::Depth(const xml::Node& element) const
{
    if (IsRoot(element))
        return 0;
    int depth = 1;
    for (std::optional<xml::Node> up = element.parent(); up && !IsRoot(*up); up = up->parent())
        if (up->type() == xml::NodeType::Element && up->name() == kThemeElement)
            ++depth;
    return depth;
}

xml::Node CLessonToc::ContainerOf(const xml::Node& element) const
{
    // The root holds its items directly. A theme's items are in its first THEMES child; without
    // one, the element itself is the container.
    if (!IsRoot(element))
        for (const xml::Node& child : element.children())
            if (child.name() == kContainerElement)
                return child;
    return element;
}

std::vector<TocItem> CLessonToc::Fill(const xml::Node& container) const
{
    std::vector<TocItem> items;
    const std::vector<xml::Node> children = container.children();
    // Two passes put themes before entries. Children that are neither themes nor entries are not
    // shown.
    for (const xml::Node& child : children)
        if (child.name() == kThemeElement)
            items.push_back({child, child.attribute("title").value_or(""), true, Fill(ContainerOf(child))});
    for (const xml::Node& child : children)
        if (child.name() == m_entryName)
            items.push_back({child, child.attribute("title").value_or(""), false, {}});
    return items;
}

TocItem CLessonToc::Tree() const
{
    const xml::Node root = Root();
    // The root item carries an empty title.
    return {root, {}, true, Fill(root)};
}

AddThemeResult CLessonToc::AddTheme(const std::optional<xml::Node>& selected, std::optional<xml::Node>* added)
{
    // Depth is checked before kind, so an entry at depth 3 returns Nothing rather than NotToItem.
    // Selections at depth 0 to 2 give new themes at depth 1 to 3.
    if (!selected || Depth(*selected) >= 3)
        return AddThemeResult::Nothing;
    if (!IsRoot(*selected) && !IsTheme(*selected))
        return AddThemeResult::NotToItem;
    xml::Node theme = m_toc.createElement(kThemeElement);
    theme.setAttribute("title", kNewThemeTitle);
    theme.appendChild(m_toc.createElement(kContainerElement));
    // Nothing is saved here; the theme reaches disk with the next Save.
    ContainerOf(*selected).appendChild(theme);
    if (added)
        *added = theme;
    return AddThemeResult::Added;
}

// Order of work: check write access, retitle the entry's file, retitle the entry, then Save. When
// Save fails, both titles are put back.
bool CLessonToc::Rename(const xml::Node& element, std::string_view label)
{
    if (label.empty() || IsRoot(element) || (!IsTheme(element) && !IsEntry(element)))
        return false;
    // Nothing is touched where one of the writes would be refused.
    if (!WriteRefusal(element).empty())
        return false;
    // The entry's file first: its document element carries the title too.
    std::optional<std::string> filePath;
    // Kept as optional so that a title that was missing is removed on rollback instead of being
    // set to empty.
    std::optional<std::string> fileTitle;
    if (IsEntry(element))
        if (const std::optional<std::string> path = FileInsideRoot(m_installRoot, element.attribute("file").value_or("")))
            try {
                // Whitespace is preserved so that only the title changes in the file's text.
                xml::Document file = xml::Document::loadFile(*path, {.preserveWhiteSpace = true});
                if (const std::optional<xml::Node> root = file.root()) {
                    fileTitle = root->attribute("title");
                    root->setAttribute("title", label);
                    file.save(*path);
                    filePath = path;
                }
            } catch (const xml::Error& error) {
                // An Io error (unreadable or unwritable file) stops the rename before the entry is
                // touched.
                if (error.kind == xml::ErrorKind::Io)
                    return false;
                // A file that does not load keeps its text; the entry changes.
            }
    const std::optional<std::string> oldTitle = element.attribute("title");
    element.setAttribute("title", label);
    try {
        // The write of toc.xml decides the outcome; everything before it is rolled back when it
        // fails.
        Save();
    } catch (const xml::Error&) {
        if (oldTitle)
            element.setAttribute("title", *oldTitle);
        else
            element.removeAttribute("title");
        if (filePath)
            try {
                // Restoring the file's title is best effort: its own errors are swallowed, and the
                // rename still returns false.
                xml::Document file = xml::Document::loadFile(*filePath, {.preserveWhiteSpace = true});
                if (fileTitle)
                    file.root()->setAttribute("title", *fileTitle);
                else
                    file.root()->removeAttribute("title");
                file.save(*filePath);
            } catch (const xml::Error&) {
            }
        return false;
    }
    return true;
}

// Collects the file values, detaches the element and writes toc.xml. Files are deleted only after
// that write succeeds.
DeleteResult CLessonToc::Delete(const xml::Node& element, std::vector<std::string>* deletedFiles)
{
    if (IsRoot(element))
        return DeleteResult::Root;
    // toc.xml and every file are deleted, or nothing is.
    if (!WriteRefusal(element).empty())
        return DeleteResult::Failed;
    std::vector<std::string> values;
    if (IsEntry(element)) {
        values.push_back(element.attribute("file").value_or(""));
    } else if (IsTheme(element)) {
        // Only entries directly inside the theme's container are collected; files under its
        // sub-themes are kept.
        for (const xml::Node& child : ContainerOf(element).children())
            if (child.name() == m_entryName)
                values.push_back(child.attribute("file").value_or(""));
    }
    const std::optional<xml::Node> parent = element.parent();
    if (!parent)
        return DeleteResult::Failed;
    // The next sibling is remembered so that a failed write can put the element back where it was.
    const std::optional<xml::Node> next = element.nextSibling();
    parent->removeChild(element);
    try {
        Save();
    } catch (const xml::Error&) {
        parent->insertBefore(element, next);
        return DeleteResult::Failed;
    }
    // toc.xml no longer lists them: their files go.
    for (const std::string& value : values) {
        // A value that does not resolve inside the install root is skipped. So is a path that is
        // not a regular file or cannot be removed; only files actually removed are reported.
        const std::optional<std::string> path = FileInsideRoot(m_installRoot, value);
        std::error_code error;
        if (path && fs::is_regular_file(*path, error) && fs::remove(*path, error) && deletedFiles)
            deletedFiles->push_back(*path);
    }
    return DeleteResult::Deleted;
}

std::string CLessonToc::FullPathOf(std::string_view number) const
{
    // For example, folder "/r/lessons/", stem "lesson" and number "5" give
    // "/r/lessons/lesson_5.xml". Stem "tasks/task" puts the file in a tasks subfolder.
    return m_folder + m_stem + "_" + std::string(number) + ".xml";
}

std::string CLessonToc::FileValueOfNumber(std::string_view number) const
{
    // Empty when the folder does not lie under the install root.
    return FileValueOf(m_installRoot, FullPathOf(number));
}

std::set<std::string> CLessonToc::ListedFiles() const
{
    std::set<std::string> files;
    // Matches elements with the entry name anywhere in the document and skips those without a
    // `file`; the set is empty while nothing is loaded.
    if (m_toc.root())
        for (const xml::Node& entry : xml::selectList(*m_toc.root(), "//*[name() = $entry]", {{"entry", m_entryName}}))
            if (std::optional<std::string> file = entry.attribute("file"))
                files.insert(std::move(*file));
    return files;
}

bool CLessonToc::IsTaken(std::string_view number, const std::set<std::string>& listed) const
{
    // A number is taken when its `file` value is listed or a file of that name exists, regardless
    // of ASCII case.
    return listed.count(FileValueOfNumber(number)) ||
           platform::paths::findCaseInsensitive(FullPathOf(number)).has_value();
}

// Builds a fresh listing on each call; loops use the overload that takes a listing.
bool CLessonToc::IsTaken(std::string_view number) const { return IsTaken(number, ListedFiles()); }

std::string CLessonToc::FreeCounterNumber(std::string_view base) const
{
    const std::set<std::string> listed = ListedFiles();
    // For base "7", tries "7.1", "7.2" and so on. There is no upper bound; the loop ends at the
    // first free number.
    for (long long counter = 1;; ++counter) {
        std::string number = std::string(base) + "." + platform::text::formatInt(counter);
        if (!IsTaken(number, listed))
            return number;
    }
}

FilingResult CLessonToc::File(xml::Document& document, const std::optional<xml::Node>& selected,
                              IFilingQuestions& questions)
{
    FilingResult result;
    const std::optional<xml::Node> root = document.root();
    // A set the pupils returned is a TASKS root with fromTeacher="1", and each TASK inside it is
    // filed as its own entry. Otherwise the root itself is filed, but only when it carries this
    // folder's entry name.
    const bool returnedSet = root && root->name() == "TASKS" && root->attribute("fromTeacher") == "1";
    std::vector<xml::Node> elements;
    if (returnedSet)
        elements = xml::selectList(*root, "//TASK");
    else if (root && root->name() == m_entryName)
        elements.push_back(*root);
    if (elements.empty()) {
        // A document matching neither shape stops here with the default Failed outcome.
        result.message = FormatLangText("erLoadFile", m_folder + m_stem);
        return result;
    }
    // The place first: a file written but listed nowhere would be lost to
    // the teacher, and its number taken.
    if (!selected || !IsTheme(*selected)) {
        result.outcome = FilingResult::Refused;
        // Nothing selected, the root, and any non-theme selection each get their own text.
        result.message = shared::GetLangString(!selected              ? "erSelectTheme"
                                               : IsRoot(*selected) ? "erAddLessonToHeadTree"
                                                                   : "erAddLessonToLesson");
        return result;
    }
    const xml::Node container = ContainerOf(*selected);
    // A folder the teacher may not write is named before any number is
    // asked: toc.xml's, and the one the files go to.
    for (const std::string& path : {TocPath(), FullPathOf("1")})
        if (std::string refusal = NoWriteAccessMessage(path); !refusal.empty()) {
            result.message = std::move(refusal);
            return result;
        }

    // Every number first: a cancelled question leaves nothing written.
    struct Planned {
        xml::Node element;
        std::string number;
    };
    std::vector<Planned> planned;
    std::set<std::string> plannedNumbers;
    // No entry is added before every number is known: one listing serves.
    const std::set<std::string> listed = ListedFiles();
    const auto taken = [&](const std::string& number) {
        // Also checks numbers planned in this filing, so two elements of one set never share a
        // number.
        return plannedNumbers.count(number) || IsTaken(number, listed);
    };
    for (const xml::Node& element : elements) {
        const std::string prefilled = element.attribute("num").value_or("");
        if (!element.attribute("num"))
            element.setAttribute("num", "");
        NumberQuestion question;
        // A pre-filled `num` is offered only when it is all digits.
        question.number = IsFileNumber(prefilled) ? prefilled : std::string();
        question.title = element.attribute("title").value_or("");
        do {
            // The question repeats until the answer is all digits. Cancelling returns before
            // anything reaches disk or toc.xml.
            if (!questions.AskNumber(question)) {
                result.outcome = FilingResult::Cancelled;
                return result;
            }
        } while (!IsFileNumber(question.number));
        std::string number = question.number;
        if (needsDefaultTitle(element))
            element.setAttribute("title", FormatLangText("TASK", number));
        element.setAttribute("num", number);
        if (returnedSet) {
            if (taken(number)) {
                // A returned set resolves clashes without asking. For example, with "4" and "4.1"
                // taken, the task becomes "4.2".
                for (long long counter = 1;; ++counter) {
                    const std::string next = number + "." + platform::text::formatInt(counter);
                    if (!taken(next)) {
                        number = next;
                        break;
                    }
                }
                element.setAttribute("num", number);
            }
        } else {
            // A single document asks again at a clash. In lesson mode the answer must include a
            // non-empty title; in task mode the title is rebuilt from the new number.
            while (taken(number)) {
                NumberQuestion again;
                again.clash = true;
                again.lessonMode = m_mode == FilingMode::Lesson;
                again.number = number;
                again.title = element.attribute("title").value_or("");
                do {
                    if (!questions.AskNumber(again)) {
                        questions.Tell(shared::GetLangString("CancelByUser"));
                        result.outcome = FilingResult::Cancelled;
                        return result;
                    }
                } while (!IsFileNumber(again.number) || (again.lessonMode && again.title.empty()));
                number = again.number;
                element.setAttribute("num", number);
                element.setAttribute("title", m_mode == FilingMode::Task ? FormatLangText("TASK", number) : again.title);
            }
        }
        planned.push_back({element, number});
        plannedNumbers.insert(number);
    }

    // The entries, under the theme.
    std::vector<xml::Node> entries;
    // Entries go into memory first so that undo can remove them; each takes the element's final
    // title and number.
    for (const Planned& item : planned) {
        xml::Node entry = m_toc.createElement(m_entryName);
        entry.setAttribute("file", FileValueOfNumber(item.number));
        entry.setAttribute("title", item.element.attribute("title").value_or(""));
        entry.setAttribute("num", item.number);
        entries.push_back(container.appendChild(entry));
    }
    // Removes this filing's entries, deletes the files it wrote so far and marks the result
    // Failed.
    const auto undo = [&] {
        for (const xml::Node& entry : entries)
            container.removeChild(entry);
        removeFiles(result.writtenFiles);
        result.writtenFiles.clear();
        result.outcome = FilingResult::Failed;
    };

    // The files, then toc.xml.
    for (const Planned& item : planned) {
        const std::string path = FullPathOf(item.number);
        try {
            std::error_code ignored;
            // Creates the target folder, for example the tasks subfolder. Errors are ignored here;
            // a missing folder shows up as the failed write that follows.
            fs::create_directories(fs::path(path).parent_path(), ignored);
            if (returnedSet) {
                // A task from a returned set is written as the set prologue followed by that TASK
                // element's own XML.
                if (!WriteFileWhole(path, std::string(kSetTaskPrologue) + ElementXml(item.element)))
                    throw xml::Error(xml::ErrorKind::Io, path, 0, "cannot write the file");
            } else {
                document.save(path);
            }
            result.writtenFiles.push_back(path);
            result.resultPath = path;
        } catch (const xml::Error&) {
            undo();
            result.message = failureText(path);
            return result;
        }
    }
    try {
        // toc.xml is written last, so it only ever lists files that already exist.
        Save();
    } catch (const xml::Error&) {
        undo();
        result.message = failureText(TocPath());
        return result;
    }
    result.entryAdded = !entries.empty();
    result.outcome = FilingResult::Saved;
    return result;
}

void CLessonToc::Save() const { m_toc.save(TocPath()); }

// Checks toc.xml first, then the file of an entry or the files of a theme's direct entries, and
// returns the first refusal found. Paths outside the install root are not checked.
std::string CLessonToc::WriteRefusal(const std::optional<xml::Node>& element) const
{
    if (std::string refusal = NoWriteAccessMessage(TocPath()); !refusal.empty())
        return refusal;
    if (!element)
        return {};
    // An entry's file, or those of the entries right inside a theme.
    std::vector<xml::Node> entries;
    if (IsEntry(*element))
        entries.push_back(*element);
    else if (IsTheme(*element))
        for (const xml::Node& child : ContainerOf(*element).children())
            if (child.name() == m_entryName)
                entries.push_back(child);
    for (const xml::Node& entry : entries)
        if (const std::optional<std::string> path = FileInsideRoot(m_installRoot, entry.attribute("file").value_or("")))
            if (std::string refusal = NoWriteAccessMessage(*path); !refusal.empty())
                return refusal;
    return {};
}

}  // namespace coursewright
