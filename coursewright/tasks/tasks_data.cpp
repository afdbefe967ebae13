/*
 * Reads and writes the teacher's task list file and the file of sent set records, using the
 * platform XML layer. CTasksDocument keeps one loaded document and its path. Load has to come
 * first, because Add, DeleteTicked and DeleteAll all save to the path it stores. Rows turns each
 * TASK element into a list row through MakeTaskListRow, whose data flag comes from TaskRowData.
 * ReadPaneTask turns a task's markup into the fields a new row needs, and ReadTaskSetRecords and
 * AppendTaskSetRecord read and extend the Task records. WriteFileWhole replaces a file through a
 * temporary file beside it, and ElementXml gives an element's markup with no declaration.
 */
#include "coursewright/tasks/tasks_data.h"

#include <cstdio>
#include <filesystem>
#include <fcntl.h>
#include <unistd.h>

#include "platform/text.h"
#include "shared/language.h"

namespace coursewright {

namespace xml = platform::xml;

std::string ElementXml(const xml::Node& element)
{
    // The element is imported into a fresh, empty document, and that document's whole text is what
    // gets trimmed below.
    xml::Document copy;
    copy.node().appendChild(copy.importNode(element));
    std::string text = copy.xml();
    // Without the declaration line the document text begins with, and the final line break.
    if (text.rfind("<?xml", 0) == 0) {
        std::size_t end = text.find("?>");
        // If "?>" is missing, end stays 0 and the erase removes nothing. The text then keeps its
        // opening as it was.
        end = end == std::string::npos ? 0 : end + 2;
        while (end < text.size() && (text[end] == '\n' || text[end] == '\r'))
            ++end;
        text.erase(0, end);
    }
    // Trailing CR and LF characters are dropped, so the caller gets the element's markup with no
    // final line break.
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    return text;
}

bool WriteFileWhole(const std::string& path, std::string_view text)
{
    // The temporary file is always path + ".new". O_TRUNC empties any leftover file of that name,
    // and O_NOFOLLOW refuses to open it if it is a symbolic link.
    const std::string temporary = path + ".new";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0)
        return false;
    std::size_t written = 0;
    while (written < text.size()) {
        const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        // An error (-1) or a write of zero bytes ends the loop. Without this, a write that makes
        // no progress would loop forever.
        if (n <= 0)
            break;
        written += static_cast<std::size_t>(n);
    }
    // close runs only when every byte was written, because of short-circuit evaluation. So the fd
    // is still open at the next step exactly when written is short.
    const bool ok = written == text.size() && ::close(fd) == 0;
    if (!ok || std::rename(temporary.c_str(), path.c_str()) != 0) {
        // This closes the fd only on the short-write path. When close itself failed, or the rename
        // failed, the fd was already closed at the line above.
        if (written != text.size())
            ::close(fd);
        // On any failure the temporary file is removed and the file at path is never touched.
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

const char* const kEmptyTasksDataText = "<?xml version=\"1.0\"?>\t\t\t\t\t\t\t\t\t\t  <TASKS></TASKS>";

int TaskRowData(std::string_view jobsCount)
{
    // Only the exact text "1" gives 1. For example, "01", " 1" and "" all give 2.
    return jobsCount == "1" ? 1 : 2;
}

TaskListRow MakeTaskListRow(std::string id, std::string taskNum, std::string file, std::string jobsCount)
{
    TaskListRow row;
    row.data = TaskRowData(jobsCount);
    row.id = std::move(id);
    row.taskNum = std::move(taskNum);
    row.file = std::move(file);
    row.jobsCount = std::move(jobsCount);
    return row;
}

bool CTasksDocument::Load(const std::string& path)
{
    // The path is stored before any check, so a later Add saves to it even when this load failed.
    m_path = path;
    // Past the bound it is not read: set aside whole, the list starts anew.
    if (shared::IsFileTooLarge(path)) {
        std::error_code error;
        // An error from the rename is caught in error and ignored. The in-memory document is
        // emptied in any case.
        std::filesystem::rename(path, path + ".bad", error);
        m_document = xml::Document();
        return false;
    }
    try {
        m_document = xml::Document::loadFile(path);
        return true;
    } catch (const xml::Error&) {
        m_document = xml::Document();
        return false;
    }
}

std::vector<TaskListRow> CTasksDocument::Rows() const
{
    std::vector<TaskListRow> rows;
    // An empty document (nothing loaded) gives an empty list, without running the query.
    if (!m_document.root())
        return rows;
    // "//TASK" finds TASK elements at any depth, in document order. DeleteTicked runs the same
    // query, so row positions and element positions match.
    for (const xml::Node& task : xml::selectList(m_document.node(), "//TASK"))
        rows.push_back(MakeTaskListRow(task.attribute("id").value_or(""), task.attribute("taskNum").value_or(""),
                                       task.attribute("file").value_or(""), task.attribute("jobsCount").value_or("")));
    return rows;
}

bool CTasksDocument::HasIncompleteTask() const
{
    // For example, a <TASK id="1" file="a" taskNum="2"/> without jobsCount makes this true.
    return m_document.root() &&
           xml::selectSingle(m_document.node(), "//TASK[not(@id) or not(@file) or not(@taskNum) or not(@jobsCount)]")
               .has_value();
}

TaskListRow CTasksDocument::Add(const std::string& id, const std::string& file, const std::string& taskNum,
                                int jobsCount)
{
    // A list whose file is missing starts empty; one that cannot be read is
    // never replaced.
    std::error_code error;
    // A new empty list is started only when the existence check itself succeeded and found no
    // file. An existing file that failed to load leaves the document empty and reaches the throw
    // below.
    if (!m_document.root() && !std::filesystem::exists(m_path, error) && !error)
        m_document = xml::Document::loadText("<?xml version=\"1.0\"?><TASKS></TASKS>");
    const std::optional<xml::Node> root = m_document.root();
    if (!root)
        throw xml::Error(xml::ErrorKind::NotFound, m_path, 0, "no document element");
    const xml::Node task = m_document.createElement("TASK");
    // The row is built from this same text. For example, jobsCount 1 becomes "1", so the row's
    // data is 1.
    const std::string count = platform::text::formatInt(jobsCount);
    task.setAttribute("id", id);
    task.setAttribute("file", file);
    task.setAttribute("taskNum", taskNum);
    task.setAttribute("jobsCount", count);
    root->appendChild(task);
    // If the save throws, the new TASK element stays in the document in memory.
    m_document.save(m_path);
    return MakeTaskListRow(id, taskNum, file, count);
}

bool CTasksDocument::DeleteTicked(const std::vector<bool>& ticked)
{
    const std::optional<xml::Node> root = m_document.root();
    // Nothing loaded, nothing to delete: the file is left as it is.
    if (!root)
        return true;
    // The rows are every TASK in document order (Rows): a ticked row removes
    // the element it shows, wherever it stands.
    const std::vector<xml::Node> tasks = xml::selectList(m_document.node(), "//TASK");
    // Only positions covered by both lists are visited. Rows beyond the ticked vector's length are
    // kept.
    for (std::size_t row = 0; row < ticked.size() && row < tasks.size(); ++row)
        if (ticked[row] && tasks[row] != *root)  // the document element stays
            tasks[row].parent()->removeChild(tasks[row]);
    try {
        // A failed save returns false, and the removals stay in memory.
        m_document.save(m_path);
        return true;
    } catch (const xml::Error&) {
        return false;
    }
}

bool CTasksDocument::DeleteAll()
{
    // The text goes to the file as it stands, through a file beside it
    // renamed over the old one: a failed write leaves the old list whole.
    if (!WriteFileWhole(m_path, kEmptyTasksDataText))
        return false;
    // The document is reloaded from the same text that went to disk, so memory and file agree.
    m_document = xml::Document::loadText(kEmptyTasksDataText);
    return true;
}

std::optional<PaneTask> ReadPaneTask(std::string_view taskXml, std::string_view filePath)
{
    try {
        const xml::Document document = xml::Document::loadText(taskXml);
        const std::optional<xml::Node> task = document.root();
        if (!task)
            return std::nullopt;
        PaneTask out;
        out.id = task->attribute("id").value_or("");
        out.taskNum = task->attribute("num").value_or("");
        std::string path(filePath);
        // Backslashes become slashes first, so both separators split the path. For example,
        // "a\\b/c.xml" gives "c.xml".
        for (char& c : path)
            if (c == '\\')
                c = '/';
        const std::size_t slash = path.rfind('/');
        out.file = slash == std::string::npos ? path : path.substr(slash + 1);
        // JOB elements count at any depth below CONDITION/JOBSLIST of the task element.
        out.jobsCount = static_cast<int>(xml::selectList(*task, "CONDITION/JOBSLIST//JOB").size());
        // GRAPH and AXIS are looked for as direct children of the task element. They count only
        // when no JOB was found.
        if (out.jobsCount == 0 && xml::selectSingle(*task, "GRAPH | AXIS"))
            out.jobsCount = 1;
        return out;
    } catch (const xml::Error&) {
        return std::nullopt;
    }
}

std::vector<TaskSetRecord> ReadTaskSetRecords(const std::string& themesPath)
{
    std::vector<TaskSetRecord> records;
    try {
        const xml::Document themes = xml::Document::loadFile(themesPath);
        // Task elements count at any depth below any Themes element. A missing ID or name becomes
        // an empty string.
        for (const xml::Node& task : xml::selectList(themes.node(), "//Themes//Task"))
            records.push_back({task.attribute("ID").value_or(""), task.attribute("name").value_or("")});
    } catch (const xml::Error&) {
    }
    return records;
}

void AppendTaskSetRecord(const std::string& themesPath, const std::string& id, const std::string& name)
{
    // There is no catch here, so load, lookup and save errors reach the caller. The new record
    // goes after the root's last child.
    const xml::Document themes = xml::Document::loadFile(themesPath);
    const std::optional<xml::Node> root = themes.root();
    if (!root)
        throw xml::Error(xml::ErrorKind::NotFound, themesPath, 0, "no document element");
    const xml::Node task = themes.createElement("Task");
    task.setAttribute("ID", id);
    task.setAttribute("name", name);
    root->appendChild(task);
    themes.save(themesPath);
}

}  // namespace coursewright
