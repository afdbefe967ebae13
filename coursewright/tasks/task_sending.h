#pragma once
// Sending the ticked tasks of the tasks list to the ticked, connected pupils
// as one named task set: the set's number, the dealing of single-job tasks
// (all to everyone, or one each in turn) and of multi-job tasks (each pupil
// one sub-task drawn at random, without repetition until all are used), one
// command 5 per pupil and the set's record in themes.xml. No widgets: the
// questions, the name dialog and the sockets are the caller's hooks.
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "coursewright/net/pupil_protocol.h"
#include "coursewright/tasks/tasks_data.h"
#include "platform/message_box.h"

namespace coursewright {

// Where the task books of the task list's file names lie, below the install
// root (the module word is fixed).
inline constexpr const char* kTaskBookFolder = "modules/tessaly/lang/ua/taskbook/doc/";
// The task book's and the textbook's pages of one task each (the graph and
// number-axis tasks): a file name not found among the task books is looked
// for there, in this order.
inline constexpr const char* kTaskPagesFolder = "modules/tessaly/lang/ua/taskbook/tasks/";
inline constexpr const char* kTextbookTaskPagesFolder = "modules/tessaly/lang/ua/textbook/tasks/";
inline constexpr const char* kDefaultTaskSetName = "Нова тема";

// The texts of the sending, as the teacher reads them.
namespace sending_text {
extern const char* const kCancelled;
extern const char* const kNoPupils;
extern const char* const kNoTasks;
extern const char* const kSent;
extern const char* const kSingleJobQuestion;
std::string FewerSingleTasksQuestion();
std::string FewerJobsQuestion();
// "Задача <taskNum> не містить підзадач."
std::string TaskWithoutJobs(const std::string& taskNum);
}  // namespace sending_text

struct TaskSendingInput {
    std::vector<PupilRow> pupils;   // the pupil list's rows, in row order
    std::vector<TaskListRow> tasks; // the tasks list's rows, in row order
    std::string installRoot;        // with a final "/"
    std::string themesPath;         // the teacher's themes.xml
    std::string userName;           // the teacher, as teacherName
};

struct TaskSendingHooks {
    // A message box: the question icon for yes/no boxes.
    std::function<platform::MessageAnswer(const std::string& text, platform::MessageButtons buttons)> messageBox;
    // The name dialog preset with the name: the typed name on "Так", none on "Ні".
    std::function<std::optional<std::string>(const std::string& presetName)> askName;
    // Writes a message to the pupil of that address.
    std::function<void(const std::string& address, const std::string& message)> send;
    // The random generator's seed; the current time when not set.
    std::function<unsigned()> seed;
    // Reads the pupil and task rows afresh once the set is named (the lists
    // may change while the name dialog is open); the input's rows when not set.
    std::function<void(TaskSendingInput& input)> readRows;
};

enum class SendOutcome { Sent, NoPupils, NoTasks, Cancelled };

struct SendResult {
    SendOutcome outcome = SendOutcome::Cancelled;
    std::string setId;
    std::string setName;
    bool recorded = false;  // the set's Task record went into themes.xml
};

// The pupil task map: each chosen pupil's address with the tasks it gets,
// visited in row order.
using PupilTaskMap = std::vector<std::pair<std::string, std::string>>;

class CTaskSending {
public:
    CTaskSending(TaskSendingInput input, TaskSendingHooks hooks);

    // The whole sending, every outcome told through the message box hook.
    SendResult SendTasksToPupils();

    // The dealing steps over the map filled with the chosen pupils.
    void DealSingleJobTasks(bool spread);
    // False when the teacher cancels or a ticked task has no sub-task (told).
    bool DealMultiJobTasks();

    void SetPupilAddresses(const std::vector<std::string>& addresses);
    const PupilTaskMap& Map() const { return m_map; }

private:
    // The ticked rows of one kind as the task-file map: each file with its
    // ids, each followed by "<", files in the order first ticked.
    std::vector<std::pair<std::string, std::string>> TaskFileMap(int kind) const;
    platform::MessageAnswer Box(const std::string& text,
                                platform::MessageButtons buttons = platform::MessageButtons::Ok) const;
    unsigned Seed() const;

    TaskSendingInput m_input;
    TaskSendingHooks m_hooks;
    PupilTaskMap m_map;
};

// Splits a task-file map value ("12<15<") into its ids.
std::vector<std::string> SplitTaskIds(const std::string& ids);

// A pupil's copy of a multi-job task: the task with `num` set to N + "." +
// k (N its own num) and only the given JOB left in its sub-task list;
// everything else stays where it stood.
std::string PupilCopyOfTask(const platform::xml::Node& task, const platform::xml::Node& job, int drawnPosition);

}  // namespace coursewright
