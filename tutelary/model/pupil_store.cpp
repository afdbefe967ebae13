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

constexpr const char* kSetFile = "set.xml";
constexpr const char* kUnsentFile = "unsent";

std::string taskFileName(std::size_t index)
{
    return "task" + platform::text::formatInt(static_cast<long long>(index)) + ".xml";
}

// The set as set.xml keeps it: the teacher's TASKS element again.
std::string setDocument(const TaskSet& set)
{
    std::string out = "<TASKS fromTeacher=\"1\" TasksName=\"" + xml::escape(set.name) + "\" TasksID=\"" +
                      xml::escape(set.id) + "\">";
    for (const ReceivedTask& task : set.tasks)
        out += task.xml;
    out += "</TASKS>";
    return out;
}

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

bool WriteFileAtomically(const std::string& path, std::string_view bytes)
{
    std::error_code error;
    const fs::path target(path);
    fs::create_directories(target.parent_path(), error);
    const std::string temporary = path + ".part";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return false;
    bool ok = true;
    while (ok && !bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        ok = written > 0;
        if (ok)
            bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    ok = ok && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    if (ok && ::rename(temporary.c_str(), path.c_str()) == 0)
        return true;
    ::unlink(temporary.c_str());
    return false;
}

std::optional<std::string> ReadWholeFile(const std::string& path)
{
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
    const std::string key = " " + std::string(kPlaceAttribute) + "=\"";
    const std::size_t end = startTagEnd(taskXml);
    const std::size_t at = taskXml.substr(0, end).find(key);
    if (at == std::string_view::npos)
        return std::string(taskXml);
    const std::size_t close = taskXml.find('"', at + key.size());
    if (close == std::string_view::npos || close > end)
        return std::string(taskXml);
    return std::string(taskXml.substr(0, at)) + std::string(taskXml.substr(close + 1));
}

}  // namespace

std::optional<std::string> WithPlace(std::string_view taskXml, const TaskPlace& place)
{
    if (!taskDocument(taskXml) || taskXml.substr(0, 5) != "<TASK")
        return std::nullopt;
    std::string text = withoutPlace(taskXml);
    text.insert(5, " " + std::string(kPlaceAttribute) + "=\"" + place.setId + "/" +
                       platform::text::formatInt(static_cast<long long>(place.index)) + "\"");
    return text;
}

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
    const std::optional<std::string> element = TaskElementOf(document);
    const std::optional<xml::Document> doc = element ? taskDocument(*element) : std::nullopt;
    if (!doc)
        return std::nullopt;
    SavedTask saved;
    if (const std::optional<std::string> value = doc->root()->attribute(kPlaceAttribute)) {
        const std::size_t slash = value->find('/');
        if (slash != std::string::npos) {
            TaskPlace place{value->substr(0, slash), 0};
            const std::optional<long long> index = platform::text::parseInt(value->substr(slash + 1));
            if (IsSafeSetId(place.setId) && index && *index >= 0 &&
                *index < static_cast<long long>(kMaxTasksInSet)) {
                place.index = static_cast<std::size_t>(*index);
                saved.place = place;
            }
        }
    }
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
    if (!m_folder.empty() && m_folder.back() != '/')
        m_folder += '/';
}

std::string CPupilStore::setFolder(std::string_view id) const
{
    return m_folder + "sets/" + std::string(id) + "/";
}

void CPupilStore::Load()
{
    m_lesson = ReadWholeFile(m_folder + "lesson.xml");
    m_sets.clear();
    std::error_code error;
    std::vector<std::string> ids;
    for (const fs::directory_entry& entry : fs::directory_iterator(m_folder + "sets", error)) {
        const std::string id = entry.path().filename().string();
        if (IsSafeSetId(id) && entry.is_directory(error))
            ids.push_back(id);
    }
    std::sort(ids.begin(), ids.end());
    for (const std::string& id : ids) {
        const std::optional<std::string> text = ReadWholeFile(setFolder(id) + kSetFile);
        const std::optional<TaskSet> set = text ? ReadTaskSet(*text) : std::nullopt;
        if (!set || set->id != id)
            continue;
        StoredSet stored{set->id, set->name, set->teacher, {}, fs::exists(setFolder(id) + kUnsentFile, error)};
        for (std::size_t k = 0; k < set->tasks.size(); ++k) {
            std::optional<std::string> saved = ReadWholeFile(setFolder(id) + taskFileName(k));
            if (saved && !taskDocument(*saved))
                saved.reset();
            stored.tasks.push_back({set->tasks[k], std::move(saved)});
        }
        m_sets.push_back(std::move(stored));
    }
}

bool CPupilStore::SetLesson(std::string_view lessonXml)
{
    if (!WriteFileAtomically(m_folder + "lesson.xml", lessonXml))
        return false;
    m_lesson = std::string(lessonXml);
    return true;
}

void CPupilStore::ClearLesson()
{
    std::error_code error;
    fs::remove(m_folder + "lesson.xml", error);
    m_lesson.reset();
}

std::optional<std::string> CPupilStore::AddTaskFile(std::string_view filePath, std::string_view xmlText)
{
    const std::optional<std::string> relative = SafeRelativePath(filePath);
    if (!relative)
        return std::nullopt;
    const std::string path = m_folder + "files/" + *relative;
    // A part of the path that stands as a link could lead outside.
    std::error_code error;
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
    if (!fs::is_regular_file(path, error))
        return std::nullopt;
    return path;
}

bool CPupilStore::AddSet(const TaskSet& set)
{
    if (!IsSafeSetId(set.id) || !WriteFileAtomically(setFolder(set.id) + kSetFile, setDocument(set)))
        return false;
    StoredSet stored{set.id, set.name, set.teacher, {}, false};
    StoredSet* old = findSet(set.id);
    const bool keepSaves = old && old->tasks.size() == set.tasks.size();
    for (std::size_t k = 0; k < set.tasks.size(); ++k)
        stored.tasks.push_back({set.tasks[k], keepSaves ? old->tasks[k].saved : std::nullopt});
    if (old && !keepSaves) {
        std::error_code error;
        for (std::size_t k = 0; k < old->tasks.size(); ++k)
            fs::remove(setFolder(set.id) + taskFileName(k), error);
        fs::remove(setFolder(set.id) + kUnsentFile, error);
    }
    stored.unsent = keepSaves && old->unsent;
    if (old)
        *old = std::move(stored);
    else
        m_sets.push_back(std::move(stored));
    return true;
}

const StoredSet* CPupilStore::FindSet(std::string_view id) const
{
    const auto found = std::find_if(m_sets.begin(), m_sets.end(), [&](const StoredSet& set) { return set.id == id; });
    return found == m_sets.end() ? nullptr : &*found;
}

StoredSet* CPupilStore::findSet(std::string_view id)
{
    return const_cast<StoredSet*>(std::as_const(*this).FindSet(id));
}

bool CPupilStore::SaveTask(const TaskPlace& place, std::string_view taskXml)
{
    StoredSet* set = findSet(place.setId);
    if (!set || place.index >= set->tasks.size())
        return false;
    if (!WriteFileAtomically(setFolder(set->id) + taskFileName(place.index), taskXml))
        return false;
    set->tasks[place.index].saved = std::string(taskXml);
    if (!set->unsent) {
        WriteFileAtomically(setFolder(set->id) + kUnsentFile, "");
        set->unsent = true;
    }
    return true;
}

bool CPupilStore::KeepLooseSave(std::string_view taskXml)
{
    std::error_code error;
    for (int n = 1; n < 100000; ++n) {
        const std::string path = m_folder + "saves/save" + platform::text::formatInt(n) + ".xml";
        if (!fs::exists(path, error))
            return WriteFileAtomically(path, taskXml);
    }
    return false;
}

std::optional<std::vector<std::string>> CPupilStore::ReturnedTasks(std::string_view setId) const
{
    const StoredSet* set = FindSet(setId);
    if (!set)
        return std::nullopt;
    std::vector<std::string> tasks;
    for (const StoredTask& task : set->tasks)
        tasks.push_back(task.saved ? *task.saved : task.received.xml);
    return tasks;
}

void CPupilStore::MarkReturned(std::string_view setId)
{
    StoredSet* set = findSet(setId);
    if (!set || !set->unsent)
        return;
    std::error_code error;
    fs::remove(setFolder(set->id) + kUnsentFile, error);
    set->unsent = false;
}

bool CPupilStore::HasUnsentSaves() const
{
    return std::any_of(m_sets.begin(), m_sets.end(), [](const StoredSet& set) { return set.unsent; });
}

}  // namespace tutelary
