#pragma once
// What a pupil's computer keeps of the teacher's work, in the pupil's own
// folder (never the install tree), each file written whole or not at all and
// read back at the next start:
//   lesson.xml               the lesson the teacher started (gone at its end)
//   files/<path>             the lesson's task files, under the path the
//                            teacher gave (refused when it would leave files/)
//   sets/<id>/set.xml        a task set as received
//   sets/<id>/task<k>.xml    the pupil's last save of the set's task k
//   sets/<id>/unsent         there are saves the teacher has not asked for
//   saves/save<n>.xml        saves that belong to no set (a page's task)
// Every field from the network that names a file has been checked first
// (IsSafeSetId, SafeRelativePath).
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tutelary/protocol/teacher_messages.h"

namespace tutelary {

// Writes `bytes` to `path` through a temporary file in the same folder,
// synced and renamed over it; false (the old file whole) when that fails.
// Missing folders are made.
bool WriteFileAtomically(const std::string& path, std::string_view bytes);
// The file's bytes; none when it cannot be read.
std::optional<std::string> ReadWholeFile(const std::string& path);

struct StoredTask {
    ReceivedTask received;
    std::optional<std::string> saved;  // the TASK element as the pupil last saved it
};

struct StoredSet {
    std::string id;
    std::string name;
    std::string teacher;
    std::vector<StoredTask> tasks;
    bool unsent = false;  // saved since the teacher last asked
};

// Where a task handed to a solving program came from: its set and place.
struct TaskPlace {
    std::string setId;
    std::size_t index = 0;
};

// The attribute that carries a task's place through the solving program and
// back (it keeps the TASK element's attributes as they came).
inline constexpr std::string_view kPlaceAttribute = "pupilPlace";

// The TASK element with its place set on it; none when it does not read.
std::optional<std::string> WithPlace(std::string_view taskXml, const TaskPlace& place);
// The program that solves a task and the copy-data code it takes: a graph
// or number-axis task (a TASK holding GRAPH or AXIS) opens in Curvance (4 or
// 5), any other in Stepwell (1).
struct SolvingProgram {
    int kind;
    int code;
};
SolvingProgram SolvingProgramOf(std::string_view taskXml);

// A saved document's TASK element, its place taken off and read. `place` is
// empty when the task carried none (or a malformed one). None when the
// document holds no readable TASK.
struct SavedTask {
    std::string taskXml;
    std::optional<TaskPlace> place;
};
std::optional<SavedTask> ReadSavedTask(std::string_view document);

class CPupilStore {
public:
    // `folder` ends with "/".
    explicit CPupilStore(std::string folder);

    const std::string& Folder() const { return m_folder; }

    // Reads what the folder holds; unreadable parts are skipped.
    void Load();

    // Lesson: the start's document, kept until the stop.
    bool SetLesson(std::string_view lessonXml);
    void ClearLesson();
    const std::optional<std::string>& Lesson() const { return m_lesson; }

    // A task file: the full path it is kept under, or none when its path is
    // refused or it cannot be written.
    std::optional<std::string> AddTaskFile(std::string_view filePath, std::string_view xml);
    // Where a lesson's task file (relative path) is kept, when it is.
    std::optional<std::string> TaskFileOf(std::string_view filePath) const;

    // A received set: kept (a set of the same id replaced, its saves kept
    // where the task count matches). False when it cannot be written.
    bool AddSet(const TaskSet& set);
    const std::vector<StoredSet>& Sets() const { return m_sets; }
    const StoredSet* FindSet(std::string_view id) const;

    // A save of the set's task at `place`: false when there is no such
    // place or it cannot be written.
    bool SaveTask(const TaskPlace& place, std::string_view taskXml);
    // A save that belongs to no set.
    bool KeepLooseSave(std::string_view taskXml);

    // The TASK elements a returned set carries: each task as last saved,
    // else as received; none for an unknown id.
    std::optional<std::vector<std::string>> ReturnedTasks(std::string_view setId) const;
    // The teacher has the set's saves.
    void MarkReturned(std::string_view setId);
    bool HasUnsentSaves() const;

private:
    std::string setFolder(std::string_view id) const;
    StoredSet* findSet(std::string_view id);

    std::string m_folder;
    std::optional<std::string> m_lesson;
    std::vector<StoredSet> m_sets;
};

}  // namespace tutelary
