#pragma once
// The teacher's task list (tasksdata.xml: TASKS holding one TASK per row,
// attributes id, file, taskNum, jobsCount in that order) and the records of
// sent task sets in themes.xml (Themes holding Task elements, ID then name).
// No widgets: the tasks pane and the frame's sending work through these.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/xml.h"

namespace coursewright {

// One row of the tasks list.
struct TaskListRow {
    bool checked = false;   // ticked for sending
    std::string taskNum;    // column 0
    std::string jobsCount;  // column 1
    std::string file;       // column 2: the task book's file name
    std::string id;         // column 3: the task's id in that book
    int data = 2;           // 1 single-job task, 2 multi-job task
};

// 1 when the jobs count text is exactly "1", else 2.
int TaskRowData(std::string_view jobsCount);

// A row as its columns read.
TaskListRow MakeTaskListRow(std::string id, std::string taskNum, std::string file, std::string jobsCount);

// An element's markup as UTF-8 text (a node's own markup writes the
// characters of a document without a declared encoding as references).
std::string ElementXml(const platform::xml::Node& element);

// Writes the text through a file beside `path` renamed over it; false, and
// the old file whole, when that fails.
bool WriteFileWhole(const std::string& path, std::string_view text);

// What deleting all writes: a declaration, ten tabs, two blanks and an empty TASKS.
extern const char* const kEmptyTasksDataText;

// tasksdata.xml as the tasks pane keeps it: loaded once, every change saved at once.
class CTasksDocument {
public:
    // A missing or unreadable file leaves the document empty (not reported).
    bool Load(const std::string& path);
    const std::string& Path() const { return m_path; }
    bool IsLoaded() const { return m_document.root().has_value(); }

    // The rows in document order (every TASK below the root). Throws
    // platform::xml::Error.
    std::vector<TaskListRow> Rows() const;
    // True when some TASK lacks one of id, file, taskNum and jobsCount: its
    // row shows the missing cells empty (rows keep the positions deleting
    // goes by), and the pane says the list could not be filled whole.
    bool HasIncompleteTask() const;
    // Appends a TASK and saves (a missing file is started anew); throws
    // platform::xml::Error when the file could not be read or written.
    TaskListRow Add(const std::string& id, const std::string& file, const std::string& taskNum, int jobsCount);
    // Removes the TASK elements at the ticked positions, then saves; false
    // when the save fails (the document keeps the removal).
    bool DeleteTicked(const std::vector<bool>& ticked);
    // Replaces the document with the empty list and saves; false, and the
    // document unchanged, when the save fails.
    bool DeleteAll();

private:
    std::string m_path;
    platform::xml::Document m_document;
};

// A task handed over from a lesson page, as the tasks list takes it.
struct PaneTask {
    std::string id;
    std::string taskNum;
    std::string file;  // the file name alone
    int jobsCount = 0;
};

// The task element's id and num, the file path's last part (after the last
// "/" or "\"), and the count of CONDITION/JOBSLIST//JOB; a graph or
// number-axis task (GRAPH or AXIS, no sub-tasks) is one job and goes out
// whole. None when the text holds no element.
std::optional<PaneTask> ReadPaneTask(std::string_view taskXml, std::string_view filePath);

// themes.xml: the sets sent so far.
struct TaskSetRecord {
    std::string id;
    std::string name;
};
// The Task records below Themes, in document order; empty when the file
// cannot be read.
std::vector<TaskSetRecord> ReadTaskSetRecords(const std::string& themesPath);
// Throws platform::xml::Error: the file is missing, has no document
// element, or cannot be written.
void AppendTaskSetRecord(const std::string& themesPath, const std::string& id, const std::string& name);

}  // namespace coursewright
