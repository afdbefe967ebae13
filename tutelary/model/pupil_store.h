#pragma once
// What a pupil's computer keeps of the teacher's work, in the pupil's own
// folder (never the install tree), each file written whole or not at all and
// read back at the next start:
//   lesson.xml               the lesson the teacher started (gone at its end)
//   files/<path>             the lesson's task files, under the path the
//                            teacher gave (refused when it would leave files/)
//   sets/<id>/set.xml        a task set as received
//   sets/<id>/task<k>.xml    the pupil's last save of the set's task k
//   sets/<id>/unsent         the tasks whose saves the teacher has not had:
//                            their numbers k, one a line (an empty file, as
//                            older copies wrote it: every saved task)
//   sets/<id>-<n>/           an older set that came under the same number
//                            with other tasks, moved aside whole
//   saves/save<n>.xml        saves that belong to no set (a page's task)
// Every field from the network that names a file has been checked first
// (IsSafeSetId, SafeRelativePath). Received sets are written without waiting
// for the disk (a burst of them would wait once per file); a set's file is
// synced before the first save of the set is, and saves and marks always.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "tutelary/protocol/teacher_messages.h"

namespace tutelary {

// Writes `bytes` to `path` through a temporary file in the same folder,
// synced and renamed over it; false (the old file whole) when that fails.
// Missing folders are made.
// `sync` false: renamed without waiting for the disk (the file is still
// whole or absent for every reader, though a power cut may lose it).
bool WriteFileAtomically(const std::string& path, std::string_view bytes, bool sync = true);
// The file's bytes; none when it cannot be read.
std::optional<std::string> ReadWholeFile(const std::string& path);

// The most a file of the pupil's folder read at start-up may hold, far
// above anything a lesson makes; a larger one is refused by name.
inline constexpr std::uintmax_t kMaxStoredFileBytes = 16u << 20;

// A set's folder name: its number, or for one moved aside its number, "-"
// and a count.
bool IsSafeSetFolder(std::string_view folder);

struct StoredTask {
    ReceivedTask received;
    std::optional<std::string> saved;  // the TASK element as the pupil last saved it
    bool unsent = false;               // saved since the teacher last had it
    std::uint64_t saveCount = 0;       // this run's saves of it, to tell a later save
};

struct StoredSet {
    std::string id;      // its folder under sets/
    std::string number;  // the teacher's TasksID
    std::string name;
    std::string teacher;
    std::vector<StoredTask> tasks;
    // set.xml could not be read: the tasks are the saves found beside it
    // (a place without one has an empty task), each counted as unsent.
    bool damaged = false;
    bool synced = true;  // set.xml is on the disk for sure
    bool HasUnsent() const;
};

// A file of the pupil's folder that could not be read at start-up.
struct UnreadFile {
    std::string path;
    bool tooLarge = false;  // past kMaxStoredFileBytes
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

    // Reads what the folder holds. A set whose set.xml does not read is
    // listed as damaged with the saves beside it; every file that could not
    // be read is in Unread(). Nothing is removed or rewritten.
    void Load();
    const std::vector<UnreadFile>& Unread() const { return m_unread; }

    // Lesson: the start's document, kept until the stop.
    bool SetLesson(std::string_view lessonXml);
    void ClearLesson();
    const std::optional<std::string>& Lesson() const { return m_lesson; }

    // A task file: the full path it is kept under, or none when its path is
    // refused or it cannot be written.
    std::optional<std::string> AddTaskFile(std::string_view filePath, std::string_view xml);
    // Where a lesson's task file (relative path) is kept, when it is.
    std::optional<std::string> TaskFileOf(std::string_view filePath) const;

    // A received set. Under a number already kept: the same tasks (by their
    // text) keep their saves and marks; other tasks move the older set, its
    // saves and marks, aside to a folder of its own (when it holds saves)
    // and the set is filed fresh. False when it cannot be written. `moved`
    // gets the older set's new folder when it was moved.
    bool AddSet(const TaskSet& set, std::string* moved = nullptr);
    const std::vector<StoredSet>& Sets() const { return m_sets; }
    const StoredSet* FindSet(std::string_view id) const;

    // A save of the set's task at `place`: false when there is no such
    // place or it cannot be written.
    bool SaveTask(const TaskPlace& place, std::string_view taskXml);
    // A save that belongs to no set.
    bool KeepLooseSave(std::string_view taskXml);

    // What a returned set carries: the tasks saved since the teacher last
    // had them, as saved, with their places and this run's save counts;
    // empty when there are none, none for an unknown id.
    struct Returned {
        std::vector<std::string> taskXml;
        std::vector<std::size_t> places;
        std::vector<std::uint64_t> saveCounts;
    };
    std::optional<Returned> ReturnedTasks(std::string_view setId) const;
    // The teacher has these saves: each task not saved again since is
    // marked handed in.
    void MarkReturned(std::string_view setId, const Returned& returned);
    bool HasUnsentSaves() const;

private:
    std::string setFolder(std::string_view id) const;
    StoredSet* findSet(std::string_view id);
    bool writeUnsent(const StoredSet& set) const;
    std::optional<std::string> readStored(const std::string& path);
    void loadSet(const std::string& folder);
    void index();

    std::string m_folder;
    std::optional<std::string> m_lesson;
    std::vector<StoredSet> m_sets;
    std::unordered_map<std::string, std::size_t> m_index;  // folder -> place in m_sets
    std::vector<UnreadFile> m_unread;
};

}  // namespace tutelary
