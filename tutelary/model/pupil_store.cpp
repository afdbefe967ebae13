/*
 * Keeps the pupil's lesson, task files, received task sets and their saves on disk under one
 * folder, and mirrors the sets in memory. Every write goes through WriteFileAtomically, which
 * writes a temporary '.part' file and renames it over the target. Load rebuilds m_sets from the
 * sets/ folders in sorted name order through loadSet, then index() maps each folder name to its
 * position. After that, AddSet, SaveTask and MarkReturned change the vector and the files
 * together, and writeUnsent keeps the unsent file in step. ReturnedTasks and MarkReturned are
 * paired through the save counts, so a save made between the two calls stays unsent.
 */
#include "tutelary/model/pupil_store.h"

#include "shared/programs.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/text.h"
#include "platform/xml.h"

namespace tutelary {

namespace {

namespace fs = std::filesystem;
namespace xml = platform::xml;

// File names inside each set's folder; the per-task saves are named by taskFileName instead.
constexpr const char* kSetFile = "set.xml";
constexpr const char* kUnsentFile = "unsent";

// Builds 'task<k>.xml' from a zero-based index, e.g. index 3 gives task3.xml; loadSet also uses it
// to reject names whose number parses but does not print back the same.
std::string taskFileName(std::size_t index)
{
    return "task" + platform::text::formatInt(static_cast<long long>(index)) + ".xml";
}

// The set as set.xml keeps it: the teacher's TASKS element again.
std::string setDocument(const TaskSet& set)
{
    // The name and id are escaped as attribute values, while each task's xml is appended as
    // stored, so ReadTaskSet's text cut gives the tasks back byte for byte.
    std::string out = "<TASKS fromTeacher=\"1\" TasksName=\"" + xml::escape(set.name) + "\" TasksID=\"" +
                      xml::escape(set.id) + "\">";
    for (const ReceivedTask& task : set.tasks)
        out += task.xml;
    out += "</TASKS>";
    return out;
}

// Accepts the text only when it parses and its root element is TASK; a parse error is swallowed,
// so callers see one empty result for both bad XML and another root.
std::optional<xml::Document> taskDocument(std::string_view taskXml)
{
    try {
        xml::Document doc = xml::Document::loadText(taskXml);
        if (doc.root() && doc.root()->name() == "TASK")
            return doc;
    } catch (const xml::Error&) {
    }
    return std::nullopt;
}

}  // namespace

bool WriteFileAtomically(const std::string& path, std::string_view bytes, bool sync)
{
    std::error_code error;
    const fs::path target(path);
    fs::create_directories(target.parent_path(), error);
    const std::string temporary = path + ".part";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return false;
    bool ok = true;
    // write may take fewer bytes than asked, so the loop drops the written prefix and tries again;
    // EINTR retries, and a zero or any other negative return ends the loop as a failure.
    while (ok && !bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        ok = written > 0;
        if (ok)
            bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    // fsync runs only when asked and only after all bytes are in; close is always called, and its
    // result counts even when an earlier step already failed.
    ok = ok && (!sync || ::fsync(fd) == 0);
    ok = ::close(fd) == 0 && ok;
    // rename replaces the target in one step, so readers see the old file or the new one, never a
    // part; on any failure the temporary is unlinked.
    if (ok && ::rename(temporary.c_str(), path.c_str()) == 0)
        return true;
    ::unlink(temporary.c_str());
    return false;
}

std::optional<std::string> ReadWholeFile(const std::string& path)
{
    // Only a failure to open gives none; the whole stream buffer is copied into a string, so an
    // empty file gives an empty string.
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream out;
    out << in.rdbuf();
    return std::move(out).str();
}

namespace {

// Where the TASK element's start tag ends (its ">" outside quoted values);
// npos when it does not.
std::size_t startTagEnd(std::string_view taskXml)
{
    // quote holds the quote character of the value being walked, or 0 outside one, so a '>' inside
    // a value such as title="a>b" does not end the tag.
    char quote = 0;
    for (std::size_t at = 0; at < taskXml.size(); ++at) {
        const char c = taskXml[at];
        if (quote) {
            if (c == quote)
                quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '>') {
            return at;
        }
    }
    return std::string_view::npos;
}

// The text with the place attribute of its start tag cut out (the task's
// own text stays as it was: no second writing of the document).
std::string withoutPlace(std::string_view taskXml)
{
    // The key needs a leading space and a double quote, so only pupilPlace="..." written in
    // exactly this form is found; other spellings are left for ReadSavedTask to handle.
    const std::string key = " " + std::string(kPlaceAttribute) + "=\"";
    const std::size_t end = startTagEnd(taskXml);
    // The search stays inside the start tag; when end is npos, substr takes the whole text.
    const std::size_t at = taskXml.substr(0, end).find(key);
    if (at == std::string_view::npos)
        return std::string(taskXml);
    const std::size_t close = taskXml.find('"', at + key.size());
    // A closing quote past the tag's end means the match is not a whole attribute value inside the
    // tag, so the text is returned unchanged.
    if (close == std::string_view::npos || close > end)
        return std::string(taskXml);
    // Cuts from the space before the name through the closing quote, e.g. '<TASK pupilPlace="7/2"
    // num="1">' becomes '<TASK num="1">'.
    return std::string(taskXml.substr(0, at)) + std::string(taskXml.substr(close + 1));
}

}  // namespace

std::optional<std::string> WithPlace(std::string_view taskXml, const TaskPlace& place)
{
    // The prefix test makes position 5 fall just after the element name, which the insert below
    // relies on; the parse makes sure the task reads at all.
    if (!taskDocument(taskXml) || taskXml.substr(0, 5) != "<TASK")
        return std::nullopt;
    // Any earlier place is dropped first, so a task never carries two; set 12, index 0 then gives
    // '<TASK pupilPlace="12/0"' followed by the original attributes.
    std::string text = withoutPlace(taskXml);
    text.insert(5, " " + std::string(kPlaceAttribute) + "=\"" + place.setId + "/" +
                       platform::text::formatInt(static_cast<long long>(place.index)) + "\"");
    return text;
}

// Only direct children of the TASK root are looked at, in document order, and the first GRAPH or
// AXIS decides; text that does not read as a TASK falls through to Stepwell.
SolvingProgram SolvingProgramOf(std::string_view taskXml)
{
    if (const std::optional<xml::Document> doc = taskDocument(taskXml))
        for (const xml::Node& child : doc->root()->children()) {
            if (child.name() == "GRAPH")
                return {shared::ProgramKind::Curvance, shared::CopyDataCode::CurvanceGraphTask};
            if (child.name() == "AXIS")
                return {shared::ProgramKind::Curvance, shared::CopyDataCode::CurvanceAxisTask};
        }
    return {shared::ProgramKind::Stepwell, shared::CopyDataCode::OpenTask};
}

std::optional<SavedTask> ReadSavedTask(std::string_view document)
{
    // The TASK element is first cut out of the document as text, so a declaration or wrapper
    // around it does not stop it being read.
    const std::optional<std::string> element = TaskElementOf(document);
    const std::optional<xml::Document> doc = element ? taskDocument(*element) : std::nullopt;
    if (!doc)
        return std::nullopt;
    SavedTask saved;
    // The place reads as '<setId>/<index>', split at the first slash. A bad folder name, or an
    // index that fails to parse, is negative or is at or past kMaxTasksInSet, leaves place empty,
    // and the task is still returned.
    if (const std::optional<std::string> value = doc->root()->attribute(kPlaceAttribute)) {
        const std::size_t slash = value->find('/');
        if (slash != std::string::npos) {
            TaskPlace place{value->substr(0, slash), 0};
            const std::optional<long long> index = platform::text::parseInt(value->substr(slash + 1));
            if (IsSafeSetFolder(place.setId) && index && *index >= 0 &&
                *index < static_cast<long long>(kMaxTasksInSet)) {
                place.index = static_cast<std::size_t>(*index);
                saved.place = place;
            }
        }
    }
    // Removing the attribute by text keeps every other byte of the task as saved.
    saved.taskXml = withoutPlace(*element);
    // A place written in some other form stays out too.
    if (const std::optional<xml::Document> check = taskDocument(saved.taskXml);
        !check || check->root()->attribute(kPlaceAttribute)) {
        doc->root()->removeAttribute(kPlaceAttribute);
        saved.taskXml = doc->root()->xml();
    }
    return saved;
}

CPupilStore::CPupilStore(std::string folder) : m_folder(std::move(folder))
{
    // Adds the trailing slash that every path below is built on, so '/home/p' and '/home/p/' give
    // the same paths; an empty folder stays empty.
    if (!m_folder.empty() && m_folder.back() != '/')
        m_folder += '/';
}

std::string CPupilStore::setFolder(std::string_view id) const
{
    return m_folder + "sets/" + std::string(id) + "/";
}

std::optional<std::string> CPupilStore::readStored(const std::string& path)
{
    std::error_code error;
    // file_size fails for a missing path and for a directory, and that case is not recorded as
    // unread. Files over kMaxStoredFileBytes are listed with tooLarge set and are never opened.
    const std::uintmax_t size = fs::file_size(path, error);
    if (error)
        return std::nullopt;  // absent, or no file: nothing to say
    if (size > kMaxStoredFileBytes) {
        m_unread.push_back({path, true});
        return std::nullopt;
    }
    std::optional<std::string> text = ReadWholeFile(path);
    if (!text)
        m_unread.push_back({path, false});
    return text;
}

// Builds one StoredSet from a folder under sets/ and appends it to m_sets; callers must run
// index() afterwards.
void CPupilStore::loadSet(const std::string& folder)
{
    const std::string path = setFolder(folder);
    // The number is the folder name up to its first dash, so both '12' and a set moved aside as
    // '12-1' give '12'.
    const std::string number = folder.substr(0, folder.find('-'));
    std::error_code error;
    // hasSetFile tells a missing set.xml apart from one that is present but unreadable, which
    // decides below whether the folder is shown at all.
    const bool hasSetFile = fs::exists(path + kSetFile, error);
    const std::optional<std::string> text = readStored(path + kSetFile);
    std::optional<TaskSet> set = text ? ReadTaskSet(*text) : std::nullopt;
    // A set.xml whose TasksID differs from the folder's number is treated as unreadable, like one
    // that does not parse.
    if (set && set->id != number)
        set.reset();
    StoredSet stored;
    stored.id = folder;
    stored.number = number;
    if (set) {
        stored.name = set->name;
        stored.teacher = set->teacher;
        for (ReceivedTask& task : set->tasks)
            stored.tasks.push_back({std::move(task), std::nullopt});
    } else {
        // The set's own file does not read: its saves still show.
        stored.damaged = true;
        std::size_t count = 0;
        // The task count comes from the highest valid task<k>.xml, e.g. task0.xml and task4.xml
        // give five places, three of them without a save; iteration errors are ignored.
        for (const fs::directory_entry& entry : fs::directory_iterator(path, error)) {
            const std::string name = entry.path().filename().string();
            if (!name.starts_with("task") || !name.ends_with(".xml"))
                continue;
            // The substring strips the four characters of 'task' and of '.xml'; printing k back
            // and comparing rejects names such as task07.xml that parse but are not the printed
            // form.
            const std::optional<long long> k = platform::text::parseInt(name.substr(4, name.size() - 8));
            if (k && *k >= 0 && *k < static_cast<long long>(kMaxTasksInSet) &&
                taskFileName(static_cast<std::size_t>(*k)) == name)
                count = std::max(count, static_cast<std::size_t>(*k) + 1);
        }
        // A folder left without anything of the pupil's (a set that could
        // not be written) is nothing to show.
        if (!hasSetFile && count == 0)
            return;
        // A set.xml that read but held no valid set, or one that is missing, is listed here; one
        // that readStored already listed (too large or unreadable) is not listed twice.
        if (text || !hasSetFile)
            m_unread.push_back({path + kSetFile, false});
        stored.tasks.resize(count);
    }
    // Which saves the teacher has not had: the numbers listed, or every one.
    std::vector<bool> listed(stored.tasks.size(), false);
    // A damaged set counts every save as unsent because its own record is gone; an unsent file
    // holding no words at all means the same.
    bool all = stored.damaged;
    if (const std::optional<std::string> unsent = readStored(path + kUnsentFile)) {
        std::istringstream in(*unsent);
        std::string word;
        bool any = false;
        // Words that are not numbers, or that are out of range, are skipped; any word at all, even
        // a bad one, turns off the every-save reading.
        while (in >> word) {
            any = true;
            const std::optional<long long> k = platform::text::parseInt(word);
            if (k && *k >= 0 && static_cast<std::size_t>(*k) < listed.size())
                listed[static_cast<std::size_t>(*k)] = true;
        }
        all = all || !any;
    }
    for (std::size_t k = 0; k < stored.tasks.size(); ++k) {
        StoredTask& task = stored.tasks[k];
        // A save that does not read as a TASK is listed as unread and treated as absent, so it is
        // neither shown nor counted as unsent.
        std::optional<std::string> saved = readStored(path + taskFileName(k));
        if (saved && !taskDocument(*saved)) {
            m_unread.push_back({path + taskFileName(k), false});
            saved.reset();
        }
        // For a damaged set the save stands in for the received task, its num defaulting to the
        // one-based place, e.g. task2.xml without num shows as 3.
        if (stored.damaged && saved) {
            // Its number and title from the save itself.
            const xml::Document doc = xml::Document::loadText(*saved);
            task.received = {doc.root()->attribute("num").value_or(platform::text::formatInt(
                                 static_cast<long long>(k) + 1)),
                             doc.root()->attribute("title").value_or(""), *saved};
        }
        task.saved = std::move(saved);
        // A task is unsent only when a save exists; a listed number with no save file stays false.
        task.unsent = task.saved && (all || listed[k]);
    }
    m_sets.push_back(std::move(stored));
}

void CPupilStore::Load()
{
    // Starts over: the unread list and the sets are cleared, and the lesson is read afresh, so a
    // second Load duplicates nothing.
    m_unread.clear();
    m_lesson = readStored(m_folder + "lesson.xml");
    m_sets.clear();
    std::error_code error;
    std::vector<std::string> folders;
    // Only entries whose names pass IsSafeSetFolder and that are directories are loaded; an
    // unreadable sets folder gives no sets.
    for (const fs::directory_entry& entry : fs::directory_iterator(m_folder + "sets", error)) {
        const std::string folder = entry.path().filename().string();
        if (IsSafeSetFolder(folder) && entry.is_directory(error))
            folders.push_back(folder);
    }
    // Sorting makes the order of m_sets the same across runs; names compare as text, so '10' comes
    // before '9'.
    std::sort(folders.begin(), folders.end());
    for (const std::string& folder : folders)
        loadSet(folder);
    // index() must follow the loadSet calls, since FindSet looks sets up only through m_index.
    index();
}

void CPupilStore::index()
{
    m_index.clear();
    for (std::size_t at = 0; at < m_sets.size(); ++at)
        m_index[m_sets[at].id] = at;
}

bool CPupilStore::SetLesson(std::string_view lessonXml)
{
    // The in-memory lesson changes only after the file is written, so a failed write leaves both
    // at the old lesson.
    if (!WriteFileAtomically(m_folder + "lesson.xml", lessonXml))
        return false;
    m_lesson = std::string(lessonXml);
    return true;
}

void CPupilStore::ClearLesson()
{
    std::error_code error;
    // A failed or needless removal is ignored, and the lesson is forgotten in memory either way.
    fs::remove(m_folder + "lesson.xml", error);
    m_lesson.reset();
}

std::optional<std::string> CPupilStore::AddTaskFile(std::string_view filePath, std::string_view xmlText)
{
    // SafeRelativePath refuses absolute paths, '..' parts and control characters before anything
    // is joined under files/.
    const std::optional<std::string> relative = SafeRelativePath(filePath);
    if (!relative)
        return std::nullopt;
    const std::string path = m_folder + "files/" + *relative;
    // A part of the path that stands as a link could lead outside.
    std::error_code error;
    // Walks up from the target's folder through files/ and refuses the path if any existing part
    // is a symbolic link; parts that do not exist yet are made by the write.
    for (fs::path at = fs::path(path).parent_path(); at.string().size() > m_folder.size(); at = at.parent_path())
        if (fs::is_symlink(at, error))
            return std::nullopt;
    if (!WriteFileAtomically(path, xmlText))
        return std::nullopt;
    return path;
}

std::optional<std::string> CPupilStore::TaskFileOf(std::string_view filePath) const
{
    const std::optional<std::string> relative = SafeRelativePath(filePath);
    if (!relative)
        return std::nullopt;
    std::string path = m_folder + "files/" + *relative;
    std::error_code error;
    // A path that does not exist, or that names a directory, gives none.
    if (!fs::is_regular_file(path, error))
        return std::nullopt;
    return path;
}

bool CPupilStore::AddSet(const TaskSet& set, std::string* moved)
{
    if (!IsSafeSetId(set.id))
        return false;
    // old points into m_sets, so the vector must not grow while it is in use; the only push_back
    // below happens when old is null.
    StoredSet* old = findSet(set.id);
    // Same tasks means the same count and identical task text in the same order; a damaged old set
    // never matches, since its tasks came from saves.
    const auto sameTasks = [&] {
        if (old->damaged || old->tasks.size() != set.tasks.size())
            return false;
        for (std::size_t k = 0; k < set.tasks.size(); ++k)
            if (old->tasks[k].received.xml != set.tasks[k].xml)
                return false;
        return true;
    };
    const bool keep = old && sameTasks();
    const bool hasSaves =
        old && std::any_of(old->tasks.begin(), old->tasks.end(), [](const StoredTask& task) { return task.saved; });
    std::string aside;
    if (old && !keep && (hasSaves || old->damaged)) {
        // Another set under a number that came back: the older one, with the
        // pupil's work (or a file that did not read), goes to a folder of its
        // own, whole.
        std::error_code error;
        // Takes the first free '<id>-<n>', e.g. 12-1, or 12-2 when 12-1 exists; an error from
        // exists skips the candidate.
        for (int n = 1; aside.empty() && n < 100000; ++n) {
            const std::string candidate = set.id + "-" + platform::text::formatInt(n);
            if (!fs::exists(setFolder(candidate), error) && !error)
                aside = candidate;
        }
        const std::string from = m_folder + "sets/" + set.id;
        // When no name is free or the rename fails, nothing has changed on disk or in memory, and
        // the new set is refused.
        if (aside.empty() || ::rename(from.c_str(), (m_folder + "sets/" + aside).c_str()) != 0)
            return false;
        // The moved set keeps its slot in m_sets under its new folder name and the index follows
        // it; clearing old makes the new set be appended fresh.
        old->id = aside;
        m_index.erase(set.id);
        m_index[aside] = static_cast<std::size_t>(old - m_sets.data());
        old = nullptr;
    }
    // set.xml is written without fsync; stored.synced false makes SaveTask sync it before the
    // set's first save.
    if (!WriteFileAtomically(setFolder(set.id) + kSetFile, setDocument(set), false)) {
        // A move that already happened is still reported through moved, since the old set now
        // lives under its new name.
        if (!aside.empty() && moved)
            *moved = aside;
        return false;
    }
    StoredSet stored;
    stored.id = set.id;
    stored.number = set.id;
    stored.name = set.name;
    stored.teacher = set.teacher;
    stored.synced = false;
    for (std::size_t k = 0; k < set.tasks.size(); ++k) {
        stored.tasks.push_back({set.tasks[k], std::nullopt});
        // When the tasks match, each place carries over its save, its unsent mark and its save
        // count.
        if (keep)
            stored.tasks[k] = {set.tasks[k], old->tasks[k].saved, old->tasks[k].unsent, old->tasks[k].saveCount};
    }
    if (old && !keep) {
        // A set without saves is replaced: nothing of the pupil's goes.
        std::error_code error;
        // The replaced set's saves are removed by its old task count, since the new set may have
        // fewer places; removal failures are ignored.
        for (std::size_t k = 0; k < old->tasks.size(); ++k)
            fs::remove(setFolder(set.id) + taskFileName(k), error);
        fs::remove(setFolder(set.id) + kUnsentFile, error);
    }
    // Replacing in place keeps m_index valid, since the set's position and id are unchanged.
    if (old) {
        *old = std::move(stored);
    } else {
        m_index[set.id] = m_sets.size();
        m_sets.push_back(std::move(stored));
    }
    if (moved)
        *moved = aside;
    return true;
}

const StoredSet* CPupilStore::FindSet(std::string_view id) const
{
    // The id is the folder name, so a set moved aside is found only by its '<id>-<n>' name.
    const auto found = m_index.find(std::string(id));
    return found == m_index.end() ? nullptr : &m_sets[found->second];
}

StoredSet* CPupilStore::findSet(std::string_view id)
{
    // Reuses the const lookup and casts the result back, as this member is itself non-const.
    return const_cast<StoredSet*>(std::as_const(*this).FindSet(id));
}

bool CPupilStore::writeUnsent(const StoredSet& set) const
{
    // Lists the zero-based numbers of unsent tasks, one a line, e.g. tasks 0 and 2 give "0\n2\n".
    std::string list;
    for (std::size_t k = 0; k < set.tasks.size(); ++k)
        if (set.tasks[k].unsent)
            list += platform::text::formatInt(static_cast<long long>(k)) + "\n";
    const std::string path = setFolder(set.id) + kUnsentFile;
    // With nothing unsent the file is removed instead; a file already missing counts as success,
    // while any other removal error returns false.
    if (list.empty()) {
        std::error_code error;
        return fs::remove(path, error) || !error;
    }
    return WriteFileAtomically(path, list);
}

bool CPupilStore::SaveTask(const TaskPlace& place, std::string_view taskXml)
{
    StoredSet* set = findSet(place.setId);
    if (!set || place.index >= set->tasks.size())
        return false;
    // The set's own file goes to the disk before the first save that needs it.
    if (!set->synced && !set->damaged) {
        // Opening set.xml read-only and syncing it makes the earlier unsynced write durable; on
        // failure synced stays false, the next save tries again, and this save still goes ahead.
        const int fd = ::open((setFolder(set->id) + kSetFile).c_str(), O_RDONLY | O_CLOEXEC);
        if (fd >= 0) {
            if (::fsync(fd) == 0)
                set->synced = true;
            ::close(fd);
        }
    }
    // The save reaches the disk before memory changes, so a failed write leaves the task as it
    // was.
    if (!WriteFileAtomically(setFolder(set->id) + taskFileName(place.index), taskXml))
        return false;
    StoredTask& task = set->tasks[place.index];
    task.saved = std::string(taskXml);
    // saveCount grows with every save this run; MarkReturned compares it to spot a save made after
    // ReturnedTasks.
    ++task.saveCount;
    // In a damaged set, an empty place gets its received task from the save, numbered one-based,
    // e.g. index 4 shows as 5.
    if (set->damaged && task.received.xml.empty())
        task.received = {platform::text::formatInt(static_cast<long long>(place.index) + 1), "", task.saved.value()};
    // The unsent file is rewritten only when the mark turns on; further saves of a task already
    // unsent change nothing in it.
    if (!task.unsent) {
        task.unsent = true;
        writeUnsent(*set);
    }
    return true;
}

bool CPupilStore::KeepLooseSave(std::string_view taskXml)
{
    std::error_code error;
    // Takes the first saves/save<n>.xml that does not exist, starting at 1, and gives up after
    // 99999.
    for (int n = 1; n < 100000; ++n) {
        const std::string path = m_folder + "saves/save" + platform::text::formatInt(n) + ".xml";
        if (!fs::exists(path, error))
            return WriteFileAtomically(path, taskXml);
    }
    return false;
}

std::optional<CPupilStore::Returned> CPupilStore::ReturnedTasks(std::string_view setId) const
{
    const StoredSet* set = FindSet(setId);
    if (!set)
        return std::nullopt;
    Returned returned;
    // Lists only tasks that are both saved and unsent, in place order; the three vectors stay the
    // same length and line up by position.
    for (std::size_t k = 0; k < set->tasks.size(); ++k) {
        const StoredTask& task = set->tasks[k];
        if (!task.saved || !task.unsent)
            continue;
        returned.taskXml.push_back(*task.saved);
        returned.places.push_back(k);
        returned.saveCounts.push_back(task.saveCount);
    }
    return returned;
}

void CPupilStore::MarkReturned(std::string_view setId, const Returned& returned)
{
    StoredSet* set = findSet(setId);
    if (!set || set->damaged)
        return;  // a damaged set's saves stay counted: nothing tells they went
    bool changed = false;
    for (std::size_t i = 0; i < returned.places.size(); ++i) {
        const std::size_t k = returned.places[i];
        // A task is marked sent only while its save count still equals the count handed out; e.g.
        // count 3 returned while a fourth save came in leaves it unsent. Places out of range are
        // ignored.
        if (k < set->tasks.size() && set->tasks[k].unsent && set->tasks[k].saveCount == returned.saveCounts[i]) {
            set->tasks[k].unsent = false;
            changed = true;
        }
    }
    // The unsent file is rewritten once, and only if some mark changed.
    if (changed)
        writeUnsent(*set);
}

bool StoredSet::HasUnsent() const
{
    return std::any_of(tasks.begin(), tasks.end(), [](const StoredTask& task) { return task.unsent; });
}

bool CPupilStore::HasUnsentSaves() const
{
    return std::any_of(m_sets.begin(), m_sets.end(), [](const StoredSet& set) { return set.HasUnsent(); });
}

bool IsSafeSetFolder(std::string_view folder)
{
    // A folder name is one set id, or two ids joined at the first dash such as '12-1'; a second
    // dash makes the part after the first fail the id test.
    const std::size_t dash = folder.find('-');
    if (dash == std::string_view::npos)
        return IsSafeSetId(folder);
    return IsSafeSetId(folder.substr(0, dash)) && IsSafeSetId(folder.substr(dash + 1));
}

}  // namespace tutelary
