#include "coursewright/tasks/returned_sets.h"

#include <algorithm>
#include <cerrno>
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

bool IsSetNumber(std::string_view id)
{
    if (id.empty() || id.size() > 5)
        return false;
    for (const char c : id)
        if (c < '0' || c > '9')
            return false;
    return true;
}

// The THEME titled `title` among the THEMES children of `parent`, made
// (with its empty THEMES) when there is none.
xml::Node ChildTheme(const xml::Document& toc, const xml::Node& parent, const std::string& title)
{
    std::optional<xml::Node> themes = xml::selectSingle(parent, "THEMES");
    if (!themes)
        themes = parent.appendChild(toc.createElement("THEMES"));
    if (const std::optional<xml::Node> found = xml::selectSingle(*themes, "THEME[@title = $t]", {{"t", title}}))
        return *found;
    const xml::Node theme = themes->appendChild(toc.createElement("THEME"));
    theme.setAttribute("title", title);
    theme.appendChild(toc.createElement("THEMES"));
    return theme;
}

// The set's theme among the themes right below the root, where every set's
// theme is made: a class or pupil theme deeper down that bears the set's
// name is not the set's, and filing there would nest one set in another.
xml::Node SetTheme(const xml::Document& toc, const xml::Node& root, const std::string& title)
{
    if (const std::optional<xml::Node> found = xml::selectSingle(root, "THEME[@title = $t]", {{"t", title}}))
        return *found;
    const xml::Node theme = root.appendChild(toc.createElement("THEME"));
    theme.setAttribute("title", title);
    theme.appendChild(toc.createElement("THEMES"));
    return theme;
}

enum class WriteResult { Written, Exists, Failed };

// Creates the file (never replacing one, never through a link) and writes it whole.
WriteResult WriteNewFile(const std::string& path, std::string_view text)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0)
        return errno == EEXIST ? WriteResult::Exists : WriteResult::Failed;
    std::size_t written = 0;
    while (written < text.size()) {
        const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        if (n <= 0)
            break;
        written += static_cast<std::size_t>(n);
    }
    const bool closed = ::close(fd) == 0;
    if (written != text.size() || !closed) {
        ::unlink(path.c_str());
        return WriteResult::Failed;
    }
    return WriteResult::Written;
}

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
    const std::size_t length = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
    return std::min(length, text.size() - i);
}

}  // namespace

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
    std::size_t end = 0;
    for (std::size_t characters = 0; end < text.size() && characters < kMaxListedTextLength; ++characters)
        end += CharacterLength(text, end);
    return std::string(text.substr(0, end));
}

bool IsTaskFileListed(const xml::Node& node, const std::string& file)
{
    return xml::selectSingle(node, ".//TASK[@file = $f]", {{"f", file}}).has_value();
}

// The start tags "<TASK" of a text: no fewer than its TASK elements.
std::size_t CountTaskTags(std::string_view text)
{
    std::size_t count = 0;
    for (std::size_t at = text.find("<TASK"); at != std::string_view::npos; at = text.find("<TASK", at + 5)) {
        const char next = at + 5 < text.size() ? text[at + 5] : '\0';
        count += next == ' ' || next == '\t' || next == '\r' || next == '\n' || next == '/' || next == '>';
    }
    return count;
}

ReturnedSetFiling FileReturnedSet(std::string_view payload, const ReturnedSetPlaces& places, std::string_view peer,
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
    const std::string classTitle = ListedText(className);
    const std::string userTitle = ListedText(userName);
    const std::string tocPath = places.TocPath();
    // The file being written when a write fails: a folder the teacher may
    // not write is named to the teacher, else toc.xml as unreadable.
    std::string writing = tocPath;
    const auto fail = [&] {
        result.outcome = FilingOutcome::Failed;
        std::string folder = platform::paths::folderRefusingWrite(writing);
        if (folder.empty())
            folder = platform::paths::folderRefusingWrite(tocPath);
        result.error = folder.empty() ? FormatLangText("erLoadFile", tocPath) : shared::NoWriteAccessText(folder);
        return result;
    };

    xml::Document toc;
    try {
        toc = xml::Document::loadFile(tocPath);
    } catch (const xml::Error&) {
        return fail();
    }
    const std::optional<xml::Node> tocRoot = toc.root();
    if (!tocRoot)
        return fail();
    // A themes.xml that cannot be read is one without the set: an empty title.
    std::string setName;
    try {
        const xml::Document themes = xml::Document::loadFile(places.ThemesPath());
        if (const std::optional<xml::Node> record =
                xml::selectSingle(themes.node(), "//Themes//Task[@ID = $id]", {{"id", setId}}))
            setName = record->attribute("name").value_or("");
    } catch (const xml::Error&) {
    }

    std::error_code error;
    const fs::path kr = fs::weakly_canonical(places.KrFolder(), error);
    if (error)
        return fail();
    const std::string pupilFolder =
        places.KrFolder() + setId + "/" + SafeNamePart(className) + "/" + SafeNamePart(userName) + "/";
    if (!LiesBelow(pupilFolder, kr))
        return fail();
    writing = pupilFolder + "task.xml";
    fs::create_directories(pupilFolder, error);
    if (error || !LiesBelow(pupilFolder, kr))
        return fail();

    try {
        const xml::Node pupilTheme =
            ChildTheme(toc, ChildTheme(toc, SetTheme(toc, *tocRoot, setName), classTitle), userTitle);
        xml::Node pupilThemes = *xml::selectSingle(pupilTheme, "THEMES");
        for (const xml::Node& task : tasks) {
            const std::string sentNum = task.attribute("num").value_or("");
            const std::string fileNum = SafeNamePart(sentNum);
            const std::string listedNum = ListedText(sentNum);
            std::string num = listedNum;
            std::string name = "task" + fileNum + ".xml";
            const std::string text = std::string(kReturnedTaskPrologue) + ElementXml(task);
            for (int k = 1;; ++k) {
                std::string relative = shared::MakeRelativePath(pupilFolder + name, places.installRoot);
                if (relative.empty())
                    relative = pupilFolder + name;
                if (!IsTaskFileListed(pupilTheme, relative)) {
                    writing = pupilFolder + name;
                    const WriteResult written = WriteNewFile(pupilFolder + name, text);
                    if (written == WriteResult::Failed)
                        return fail();
                    if (written == WriteResult::Written) {
                        const xml::Node entry = pupilThemes.appendChild(toc.createElement("TASK"));
                        entry.setAttribute("file", relative);
                        entry.setAttribute("title", ListedText(task.attribute("title").value_or("")));
                        entry.setAttribute("num", num);
                        result.files.push_back(relative);
                        writing = tocPath;
                        // Saved after every task, so the tasks filed stay listed
                        // whatever stops the rest of the set; the set's end
                        // waits for the disk.
                        toc.save(tocPath, xml::Document::SaveMode::Unsynced);
                        break;
                    }
                }
                char suffix[16];
                std::snprintf(suffix, sizeof suffix, ".%d", k);
                num = listedNum + suffix;
                name = "task" + fileNum + suffix + ".xml";
            }
        }
        // The whole set's listing waits for the disk once, at its end.
        if (!result.files.empty())
            toc.save(tocPath);
    } catch (const xml::Error&) {
        return fail();
    }
    result.outcome = FilingOutcome::Filed;
    return result;
}

}  // namespace coursewright
