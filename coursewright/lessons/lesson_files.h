#pragma once
// Where the lesson constructor's lesson and task files lie, and how a `file`
// value (relative to the install root, "/" separators) turns into a path on
// disk. Values are kept as written: Cyrillic folder names stay as typed; a
// file whose value was lower-cased (ASCII only) still opens through
// platform::paths::resolve.
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace coursewright {

// A text for the teacher (a language text, its value filled in) that the
// command catching it shows as it stands.
class LessonText : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Below the working folder (WorkFolder()).
inline constexpr const char* kCurrentLessonFile = "blesson/curlesson.xml";
inline constexpr const char* kLessonSummaryFile = "blesson/lessonConsp.xml";
inline constexpr const char* kLessonTemplateFile = "kernel/templates/ltemplate.xml";
inline constexpr const char* kTocFileName = "toc.xml";
inline constexpr const char* kThemeElement = "THEME";
inline constexpr const char* kContainerElement = "THEMES";
inline constexpr const char* kNewThemeTitle = "Нова тема";
inline constexpr const char* kDefaultTaskTitle = "Задача";
// The text in front of a task taken out of a set the pupils returned.
inline constexpr std::string_view kSetTaskPrologue =
    "<?xml version=\"1.0\"?><?xml-stylesheet type=\"text/xsl\" href=\"task.xslt\"?>";

// The teacher's own working folder of the program, never in the install tree:
// the user's data folder + "coursewright/". It holds the library list with
// its two sheets, the lesson being built (blesson/curlesson.xml) and the
// summary page of a running lesson (blesson/lessonConsp.xml).
std::string WorkFolder();

// The `file` value of a full path: the install root removed from the front,
// "/" separators; empty when the path does not lie under the root.
std::string FileValueOf(std::string_view installRoot, std::string_view fullPath);
// The path a `file` value opens: install root + value, matched on disk
// without regard to ASCII case.
std::string OpenPathOf(std::string_view installRoot, std::string_view fileValue);
// The real path of `path` (links and ".." followed; a missing last part
// allowed) when it lies inside the existing folder `folder`; none otherwise,
// and none for a relative `path`.
std::optional<std::string> PathInside(std::string_view folder, std::string_view path);
// The file a `file` value names when it lies inside the install root: what
// a delete or a rename may touch.
std::optional<std::string> FileInsideRoot(std::string_view installRoot, std::string_view fileValue);

// The teacher's folder: root + "users/teachers/" + class + "/" + name + "/".
std::string TeacherFolder(std::string_view installRoot, std::string_view userClass, std::string_view userName);
// The teacher's lessons folder: teacher folder + "blessons/" + class word + "/".
std::string TeacherLessonsFolder(std::string_view installRoot, std::string_view userClass,
                                 std::string_view userName, std::string_view classWord);
// A module's task library: root + "modules/" + module + "/" + library + "/".
std::string ModuleLibraryFolder(std::string_view installRoot, std::string_view module, std::string_view library);

// A number that may name a file: one or more ASCII digits.
bool IsFileNumber(std::string_view number);

// The teacher's message when `path` cannot be written for want of the right
// to ("erNoWriteAccess", naming the folder that refuses and saying to ask the
// administrator); empty when the user may write it.
std::string NoWriteAccessMessage(std::string_view path);
// Throws LessonText with that message when there is one.
void CheckWriteAccess(std::string_view path);
// What the teacher reads of a failed save: that message for the file the
// error names when it is the cause, else the error's own text.
std::string SaveFailureText(const std::exception& error);

}  // namespace coursewright
