#pragma once
// The pupil's side of the pupil network protocol, without sockets or
// windows: what the teacher's messages carry, read, and the two messages a
// pupil's computer sends (2, its identity, and 5, a returned task set) as
// wire bytes, Windows-1251 with character references, values escaped.
// Texts read are UTF-8 (the stream has converted them). Nothing here trusts
// a field: a path or set id that could name a file outside its folder is
// refused (SafeRelativePath, IsSafeSetId) before anyone uses it.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tutelary {

enum class TeacherCommand {
    Malformed,  // no "<cmdID>" at the start, no "</cmdID>", or no payload where one is needed
    Greeting,   // 1
    TaskFile,   // 3: a lesson's task file
    Lesson,     // 4: a lesson's start, navigation or end
    TaskSet,    // 5: a task set
    Request,    // 6: a set's solutions asked for
    Unknown,    // any other number
};

struct TeacherMessage {
    TeacherCommand command = TeacherCommand::Malformed;
    long long number = 0;
    // The text between the first "<data>" and the message's final "</data>".
    std::string payload;
};

// Reads one whole message as the stream cut it.
TeacherMessage ReadTeacherMessage(std::string_view message);

// Command 3: " <FILE filePath="..."> <document></FILE>". The document is a
// whole file with its own XML declaration, so it is cut as text.
struct TaskFile {
    std::string path;  // filePath, unescaped, as the teacher gave it
    std::string xml;   // the file's text, a declared encoding left out
};
std::optional<TaskFile> ReadTaskFile(std::string_view payload);

// Command 4.
enum class LessonAct { Start, Href, Javascript, Stop, Other };

struct LessonItem {
    std::string element;  // "TASKLINK", "CONSPECTLINK", ...
    std::string file;     // relative to the install root, as given
    std::string title;    // the item's own title when it has one
};

struct LessonMessage {
    LessonAct act = LessonAct::Other;
    bool groupMode = false;  // lessonMode 1
    std::string title;
    std::vector<LessonItem> items;  // Start: the *LINK elements of CONTENT, in order
    std::string target;             // Href, Javascript: the navigation text
    std::string documentXml;        // Start: the lesson document as sent
};
// None when the payload is no LESSON element.
std::optional<LessonMessage> ReadLesson(std::string_view payload);

// Command 5.
struct ReceivedTask {
    std::string num;
    std::string title;
    std::string xml;  // the TASK element as its text came
};

struct TaskSet {
    std::string id;       // TasksID
    std::string name;     // TasksName
    std::string teacher;  // the first task's teacherName
    std::vector<ReceivedTask> tasks;
};
// None without a TASKS element from the teacher or with an unsafe id.
std::optional<TaskSet> ReadTaskSet(std::string_view payload);

// The most tasks a set may hold (the teacher's filing takes no more).
inline constexpr std::size_t kMaxTasksInSet = 256;

// Command 6: the set id, unescaped and trimmed; none when it is no safe id.
std::optional<std::string> ReadSolutionRequest(std::string_view payload);

// A set id names a folder: one to ten decimal digits.
bool IsSafeSetId(std::string_view id);

// A path relative to a root, as a lesson or the teacher gives it: "\" read
// as "/", "./" parts and doubled "/" dropped. None when it is empty, starts
// at a root ("/", "~", a drive), goes up (".."), holds a control character,
// a ":" or text that is not UTF-8: it would name a file outside the root.
std::optional<std::string> SafeRelativePath(std::string_view path);

// Command 2 (wire bytes).
std::string BuildIdentityMessage(std::string_view className, std::string_view name);

// The TASKS payload a returned set carries: fromTeacher "1", TasksID,
// ClassName, UserName and the tasks.
std::string ReturnedSetPayload(std::string_view setId, std::string_view className, std::string_view name,
                               const std::vector<std::string>& taskXml);
// Command 5 with that payload (wire bytes).
std::string BuildReturnedSetMessage(std::string_view setId, std::string_view className, std::string_view name,
                                    const std::vector<std::string>& taskXml);

// The TASK element of a saved task document (its prologue, any text before
// "<TASK" and after the last "</TASK>", left out); none without one.
std::optional<std::string> TaskElementOf(std::string_view document);

}  // namespace tutelary
