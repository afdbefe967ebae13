/*
 * Files a pupil's returned task set under the kr folder and lists each task in toc.xml beneath
 * set, class and pupil themes. File checks the payload in order: a cheap tag count, then parsing,
 * a TASKS root with fromTeacher="1", a TasksID of up to five digits, and the task count. It then
 * opens a batch: Begin loads toc.xml and the set names from themes.xml. Each task is written to a
 * new file before its TASK entry is appended. Flush saves toc.xml once for all File calls since
 * the last Flush and ends the batch. FileReturnedSet does one File and one Flush, and
 * KeepReturnedSet saves the raw payload under a timestamped name.
 */
#include "coursewright/tasks/returned_sets.h"

#include <algorithm>
#include <map>
#include <unordered_map>
#include <unordered_set>
#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

#include "coursewright/model/teacher_login.h"
#include "coursewright/tasks/tasks_data.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "shared/language.h"
#include "shared/settings.h"

namespace coursewright {

namespace xml = platform::xml;
namespace fs = std::filesystem;

namespace {

// One to five ASCII digits: "00042" passes, while "123456", "-1" and "" do not. The id becomes a
// folder name below kr.
bool IsSetNumber(std::string_view id)
{
    if (id.empty() || id.size() > 5)
        return false;
    for (const char c : id)
        if (c < '0' || c > '9')
            return false;
    return true;
}

// Exists is kept apart from Failed so that a caller can try the next name.
enum class WriteResult { Written, Exists, Failed };

// Creates the file (never replacing one, never through a link) and writes it whole.
WriteResult WriteNewFile(const std::string& path, std::string_view text)
{
    // The teacher's umask decides who else may write it (a school's
    // teachers' group keeps group write).
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    // O_EXCL makes an existing name report EEXIST, which means "try another". Every other error is
    // a failure.
    if (fd < 0)
        return errno == EEXIST ? WriteResult::Exists : WriteResult::Failed;
    std::size_t written = 0;
    // write may take fewer bytes than asked, so the loop resumes at the offset. A result of zero
    // or less ends it short.
    while (written < text.size()) {
        const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        if (n <= 0)
            break;
        written += static_cast<std::size_t>(n);
    }
    const bool closed = ::close(fd) == 0;
    // A short write or a failed close removes the file, so no partial task stays under a name.
    if (written != text.size() || !closed) {
        ::unlink(path.c_str());
        return WriteResult::Failed;
    }
    return WriteResult::Written;
}

// True only when the resolved path is strictly inside the folder, at a '/' boundary. So "/r/kr2/x"
// is not below "/r/kr", and neither is "/r/kr" itself. Links in the part that exists are followed
// before the compare. A resolution error counts as outside.
bool LiesBelow(const fs::path& path, const fs::path& folder)
{
    std::error_code error;
    const fs::path resolved = fs::weakly_canonical(path, error);
    if (error)
        return false;
    const std::string inner = resolved.string();
    const std::string outer = folder.string();
    return inner.size() > outer.size() && inner.compare(0, outer.size(), outer) == 0 && inner[outer.size()] == '/';
}

// The byte length of the UTF-8 character starting at text[i], within the text.
std::size_t CharacterLength(std::string_view text, std::size_t i)
{
    const unsigned char c = static_cast<unsigned char>(text[i]);
    // The length comes from the lead byte: 110xxxxx gives 2, 1110xxxx gives 3 and 11110xxx gives
    // 4. A stray continuation byte or an invalid lead counts as 1. For "é" (0xC3 0xA9), 0xC3>>5 is
    // 6, so the length is 2.
    const std::size_t length = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
    // A sequence cut short at the end of the text is capped at the bytes that remain.
    return std::min(length, text.size() - i);
}

// The text cut to `count` characters (UTF-8 kept whole).
std::string FirstCharacters(std::string_view text, std::size_t count)
{
    std::size_t end = 0;
    // Counts characters, not bytes: three characters of "Вчитель" are six bytes.
    for (std::size_t characters = 0; end < text.size() && characters < count; ++characters)
        end += CharacterLength(text, end);
    return std::string(text.substr(0, end));
}

}  // namespace

// Stops at kMaxNamePartLength characters or kMaxNamePartBytes bytes, whichever comes first, and
// never inside a character. ASCII controls, DEL, '/' and '\' become '_', so "a/b" gives "a_b". An
// empty result, "." or ".." becomes "_", so no part can name its own folder or the parent.
std::string SafeNamePart(std::string_view text)
{
    std::string out;
    std::size_t characters = 0;
    for (std::size_t i = 0; i < text.size() && characters < kMaxNamePartLength; ++characters) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        const std::size_t length = CharacterLength(text, i);
        // A file name holds at most 255 bytes: "task", the name, ".%d" and ".xml" must fit.
        if (out.size() + length > kMaxNamePartBytes)
            break;
        // Only single-byte characters are checked; multi-byte sequences are copied as they are.
        if (length == 1 && (c < 0x20 || c == 0x7F || c == '/' || c == '\\'))
            out += '_';
        else
            out.append(text.substr(i, length));
        i += length;
    }
    if (out.empty() || out == "." || out == "..")
        return "_";
    return out;
}

std::string ListedText(std::string_view text)
{
    return FirstCharacters(text, kMaxListedTextLength);
}

bool IsTaskFileListed(const xml::Node& node, const std::string& file)
{
    // The file is bound as the variable $f, so quotes in a path are compared as text.
    return xml::selectSingle(node, ".//TASK[@file = $f]", {{"f", file}}).has_value();
}

// The start tags "<TASK" of a text: no fewer than its TASK elements.
std::size_t CountTaskTags(std::string_view text)
{
    std::size_t count = 0;
    // A tag counts only when whitespace, '/' or '>' follows, so "<TASKS>" is skipped while
    // "<TASK/>" counts. Tags inside comments or CDATA are counted too, which is why the count can
    // run high but never low.
    for (std::size_t at = text.find("<TASK"); at != std::string_view::npos; at = text.find("<TASK", at + 5)) {
        const char next = at + 5 < text.size() ? text[at + 5] : '\0';
        count += next == ' ' || next == '\t' || next == '\r' || next == '\n' || next == '/' || next == '>';
    }
    return count;
}

// State shared by File calls until Flush: the loaded toc.xml and caches built from it. The listed
// sets keep names already in the list from being reused. nextSuffix resumes the search for a free
// name. changed decides whether Flush saves.
struct CReturnedSetFiler::Batch {
    platform::xml::Document toc;
    std::optional<platform::xml::Node> root;
    std::map<std::string, std::string> setNames;  // themes.xml: TasksID -> name
    // The themes below a theme (or the root), by title, the first of a title
    // as XPath finds it; made when the theme is first used in the batch.
    struct Themes {
        platform::xml::Node container;  // THEMES, or the root for the sets
        std::unordered_map<std::string, platform::xml::Node> byTitle;
    };
    std::unordered_map<std::string, Themes> themes;          // by the theme's key
    std::unordered_map<std::string, std::unordered_set<std::string>> listed;  // pupil theme key -> files
    std::unordered_map<std::string, int> nextSuffix;          // pupil folder + num -> first k to try
    bool changed = false;
};

CReturnedSetFiler::CReturnedSetFiler(ReturnedSetPlaces places) : m_places(std::move(places)) {}

CReturnedSetFiler::~CReturnedSetFiler() = default;

// True only after some File call has appended an entry since the last Flush.
bool CReturnedSetFiler::Pending() const { return m_batch && m_batch->changed; }

// Names the first folder found refusing writes, the file being written and then toc.xml. When
// neither refuses, the text says toc.xml could not be loaded.
std::string CReturnedSetFiler::FailureText(const std::string& writing) const
{
    const std::string tocPath = m_places.TocPath();
    std::string folder = platform::paths::folderRefusingWrite(writing);
    if (folder.empty())
        folder = platform::paths::folderRefusingWrite(tocPath);
    return folder.empty() ? FormatLangText("erLoadFile", tocPath) : shared::NoWriteAccessText(folder);
}

bool CReturnedSetFiler::Begin()
{
    // While a batch is open, Begin keeps the toc loaded earlier, together with every entry
    // appended to it.
    if (m_batch)
        return true;
    auto batch = std::make_unique<Batch>();
    try {
        batch->toc = xml::Document::loadFile(m_places.TocPath());
    } catch (const xml::Error&) {
        // No batch is kept on failure, so the next File tries loading again.
        return false;
    }
    const std::optional<xml::Node> root = batch->toc.root();
    if (!root)
        return false;
    batch->root = root;
    // A themes.xml that cannot be read is one without the set: an empty title.
    try {
        const xml::Document themes = xml::Document::loadFile(m_places.ThemesPath());
        for (const xml::Node& record : xml::selectList(themes.node(), "//Themes//Task[@ID]")) {
            const std::string id = record.attribute("ID").value_or("");
            // For a duplicate ID, emplace keeps the first name.
            batch->setNames.emplace(id, record.attribute("name").value_or(""));
        }
    } catch (const xml::Error&) {
    }
    m_batch = std::move(batch);
    return true;
}

// The THEME titled `title` among the themes of the theme keyed `parentKey`
// (its THEMES child; the root's own children for the sets), made with its
// empty THEMES when there is none.
xml::Node CReturnedSetFiler::Theme(const std::string& parentKey, const xml::Node& parent, const std::string& title,
                                   bool atRoot)
{
    Batch& batch = *m_batch;
    auto found = batch.themes.find(parentKey);
    // The first use of a parent indexes its existing THEME children by title. Later lookups,
    // including themes made earlier in the batch, go through the map.
    if (found == batch.themes.end()) {
        Batch::Themes themes{parent, {}};
        // Sets sit directly under the toc root. Deeper themes go inside the parent's THEMES, which
        // is created when missing.
        if (!atRoot) {
            std::optional<xml::Node> container = xml::selectSingle(parent, "THEMES");
            if (!container)
                container = parent.appendChild(batch.toc.createElement("THEMES"));
            themes.container = *container;
        }
        for (const xml::Node& child : themes.container.children())
            if (child.name() == "THEME")
                themes.byTitle.emplace(child.attribute("title").value_or(""), child);
        found = batch.themes.emplace(parentKey, std::move(themes)).first;
    }
    if (const auto known = found->second.byTitle.find(title); known != found->second.byTitle.end())
        return known->second;
    const xml::Node theme = found->second.container.appendChild(batch.toc.createElement("THEME"));
    theme.setAttribute("title", title);
    // Each new theme gets an empty THEMES, ready for the class, pupil or task entries below it.
    theme.appendChild(batch.toc.createElement("THEMES"));
    found->second.byTitle.emplace(title, theme);
    return theme;
}

ReturnedSetFiling CReturnedSetFiler::File(std::string_view payload, std::string_view peer,
                                          const std::function<void(const std::string&)>& log)
{
    ReturnedSetFiling result;
    const auto refuse = [&](std::size_t count) {
        result.outcome = FilingOutcome::Refused;
        if (log)
            log("Task set refused: " + std::to_string(count) + " tasks from " + std::string(peer) + "\r\n");
        return result;
    };
    // A set of many tiny tasks is refused before it is read into a tree.
    if (const std::size_t tags = CountTaskTags(payload); tags > static_cast<std::size_t>(kMaxReturnedTasks) * 4)
        return refuse(tags);
    xml::Document set;
    try {
        set = xml::Document::loadText(payload);
    } catch (const xml::Error&) {
        result.outcome = FilingOutcome::Unreadable;
        return result;
    }
    // A payload without a root TASKS whose fromTeacher is exactly "1" comes back as the result was
    // constructed, with nothing logged.
    const std::optional<xml::Node> tasksNode = xml::selectSingle(set.node(), "TASKS[@fromTeacher = $one]", {{"one", "1"}});
    if (!tasksNode)
        return result;
    const std::string setId = tasksNode->attribute("TasksID").value_or("");
    if (!IsSetNumber(setId)) {
        result.outcome = FilingOutcome::Dropped;
        if (log)
            log("Task set dropped: TasksID is not a number of one to five digits, from " + std::string(peer) + "\r\n");
        return result;
    }
    const double count = xml::evaluateNumber(set.node(), "count(//TASK)");
    if (count > kMaxReturnedTasks)
        return refuse(static_cast<std::size_t>(count));
    const std::vector<xml::Node> tasks = xml::selectList(set.node(), "//TASK");
    const std::string className = tasksNode->attribute("ClassName").value_or("");
    const std::string userName = tasksNode->attribute("UserName").value_or("");
    // Titles in the list are cut by ListedText, while folder names pass through SafeNamePart, so
    // the two can spell the same class differently.
    const std::string classTitle = ListedText(className);
    const std::string userTitle = ListedText(userName);
    // The file being written when a write fails: a folder the teacher may
    // not write is named to the teacher, else toc.xml as unreadable.
    std::string writing = m_places.TocPath();
    const auto fail = [&] {
        result.outcome = FilingOutcome::Failed;
        result.error = FailureText(writing);
        return result;
    };
    if (!Begin())
        return fail();
    Batch& batch = *m_batch;
    std::string setName;
    if (const auto named = batch.setNames.find(setId); named != batch.setNames.end())
        setName = named->second;

    std::error_code error;
    const fs::path kr = fs::weakly_canonical(m_places.KrFolder(), error);
    if (error)
        return fail();
    // Every part is sanitized, so no part is empty, "." or "..". LiesBelow still checks the path
    // before and after creation, since an existing link on the way could lead out.
    const std::string pupilFolder =
        m_places.KrFolder() + setId + "/" + SafeNamePart(className) + "/" + SafeNamePart(userName) + "/";
    if (!LiesBelow(pupilFolder, kr))
        return fail();
    writing = pupilFolder + "task.xml";
    fs::create_directories(pupilFolder, error);
    if (error || !LiesBelow(pupilFolder, kr))
        return fail();

    try {
        // Keys of the themes: their titles from the root, each ended by a NUL.
        const std::string setKey = setName + '\0';
        const std::string classKey = setKey + classTitle + '\0';
        const std::string pupilKey = classKey + userTitle + '\0';
        const xml::Node setTheme = Theme(std::string(), *batch.root, setName, true);
        const xml::Node classTheme = Theme(setKey, setTheme, classTitle, false);
        const xml::Node pupilTheme = Theme(classKey, classTheme, userTitle, false);
        xml::Node pupilThemes = *xml::selectSingle(pupilTheme, "THEMES");
        // The files already listed under the pupil's theme are gathered once per batch.
        auto listed = batch.listed.find(pupilKey);
        if (listed == batch.listed.end()) {
            std::unordered_set<std::string> files;
            for (const xml::Node& entry : xml::selectList(pupilTheme, ".//TASK[@file]"))
                files.insert(*entry.attribute("file"));
            listed = batch.listed.emplace(pupilKey, std::move(files)).first;
        }
        for (const xml::Node& task : tasks) {
            const std::string sentNum = task.attribute("num").value_or("");
            // One num gives two forms: the sanitized one for the file name and the cut one for the
            // list.
            const std::string fileNum = SafeNamePart(sentNum);
            const std::string listedNum = ListedText(sentNum);
            const std::string text = std::string(kReturnedTaskPrologue) + ElementXml(task);
            // Names below the first free one stay taken while the batch
            // lasts: the search goes on from there.
            int& next = batch.nextSuffix[pupilKey + pupilFolder + fileNum];
            for (int k = next;; ++k) {
                std::string num = listedNum;
                std::string name = "task" + fileNum + ".xml";
                // k=0 has no suffix, while k=2 gives "task3.2.xml" and the listed num "3.2".
                if (k > 0) {
                    char suffix[16];
                    std::snprintf(suffix, sizeof suffix, ".%d", k);
                    num = listedNum + suffix;
                    name = "task" + fileNum + suffix + ".xml";
                }
                std::string relative = shared::MakeRelativePath(pupilFolder + name, m_places.installRoot);
                // The list stores paths relative to the install root; when none can be made, it
                // stores the full path.
                if (relative.empty())
                    relative = pupilFolder + name;
                // A name already listed is skipped even if its file is gone, so two entries never
                // share a file.
                if (listed->second.count(relative) != 0)
                    continue;
                writing = pupilFolder + name;
                const WriteResult written = WriteNewFile(pupilFolder + name, text);
                // A failed write ends the whole set, but tasks written earlier in this call stay
                // on disk and in the batch's list.
                if (written == WriteResult::Failed)
                    return fail();
                if (written == WriteResult::Exists)
                    continue;
                // The file is on disk before its entry is listed.
                const xml::Node entry = pupilThemes.appendChild(batch.toc.createElement("TASK"));
                entry.setAttribute("file", relative);
                entry.setAttribute("title", ListedText(task.attribute("title").value_or("")));
                entry.setAttribute("num", num);
                listed->second.insert(relative);
                result.files.push_back(relative);
                batch.changed = true;
                next = k + 1;
                break;
            }
        }
    } catch (const xml::Error&) {
        return fail();
    }
    result.outcome = FilingOutcome::Filed;
    return result;
}

std::optional<std::string> CReturnedSetFiler::Flush()
{
    // The batch is taken out first, so the next File reloads toc.xml even when this save fails. An
    // unchanged batch is dropped without saving.
    std::unique_ptr<Batch> batch = std::move(m_batch);
    if (!batch || !batch->changed)
        return std::nullopt;
    try {
        batch->toc.save(m_places.TocPath());
    } catch (const xml::Error&) {
        return FailureText(m_places.TocPath());
    }
    return std::nullopt;
}

// Returns the path of the written copy, or empty text when the folder cannot be made or no file
// can be written.
std::string KeepReturnedSet(std::string_view payload, const std::string& folder, std::time_t when)
{
    if (!platform::paths::makeUserFolder(folder))
        return {};
    // Named after the set, class and pupil where the payload reads.
    std::string label;
    try {
        const xml::Document set = xml::Document::loadText(payload);
        // Whatever the root element is named, its TasksID, ClassName and UserName label the file.
        // Each is cut to 32 characters and sanitized. A payload that does not parse leaves the
        // label empty.
        if (const std::optional<xml::Node> tasks = set.root()) {
            for (const char* attribute : {"TasksID", "ClassName", "UserName"})
                if (const std::optional<std::string> value = tasks->attribute(attribute); value && !value->empty())
                    label += " " + SafeNamePart(FirstCharacters(*value, 32));
        }
    } catch (const xml::Error&) {
    }
    std::tm local {};
    ::localtime_r(&when, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, " %Y-%m-%d %H-%M-%S", &local);
    const std::string stem = folder + "Задачі учня" + label + stamp;
    const std::string text =
        payload.substr(0, 5) == "<?xml" ? std::string(payload) : "<?xml version=\"1.0\"?>" + std::string(payload);
    // The first try has no number, later ones add " (2)" up to " (999)". A failure other than a
    // taken name stops the search.
    for (int n = 1; n < 1000; ++n) {
        const std::string path = stem + (n == 1 ? std::string() : " (" + std::to_string(n) + ")") + ".xml";
        const WriteResult written = WriteNewFile(path, text);
        if (written == WriteResult::Written)
            return path;
        if (written == WriteResult::Failed)
            return {};
    }
    return {};
}

std::string ReturnedSetsKeptFolder() { return platform::paths::userDataFolder() + "coursewright/Повернені задачі/"; }

ReturnedSetFiling FileReturnedSet(std::string_view payload, const ReturnedSetPlaces& places, std::string_view peer,
                             const std::function<void(const std::string&)>& log)
{
    CReturnedSetFiler filer(places);
    ReturnedSetFiling result = filer.File(payload, peer, log);
    // Tasks filed before a failure stay filed.
    if (const std::optional<std::string> error = filer.Flush(); error && result.outcome != FilingOutcome::Failed) {
        result.outcome = FilingOutcome::Failed;
        result.error = *error;
    }
    return result;
}

}  // namespace coursewright
