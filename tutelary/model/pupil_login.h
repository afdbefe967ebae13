#pragma once
// A pupil's login without windows: the checks of a typed class and name (as
// the teacher's login checks a name: each becomes a folder name and a
// registry value), the settings a login writes and the end of a session's,
// and where the teacher's computer and the pupil's files are.
#include <string>
#include <string_view>

namespace tutelary {

// The machine hive value naming the teacher's computer (installed empty);
// a per-user value of the same name overrides it.
inline constexpr std::string_view kTeacherComputerValue = "TeacherComputer";

// The key of the message refusing the class or name (both trimmed first),
// or empty when both may be used. The name is checked as the teacher's
// login checks one, but may hold an apostrophe (', U+2019, U+02BC).
std::string_view LoginRefusal(std::string_view className, std::string_view name);

// Writes `userPersonified` 1, `userName`, `userClass` and `IAmTeacher` 0 to
// the user hive (trimmed); false when the hive cannot be written.
bool RecordPupilLogin(std::string_view className, std::string_view name);
// At the player's end: not logged in, not a teacher.
void RecordPupilLogout();

// The teacher's computer: the user's own value when set (even empty: the
// pupil cleared it), else the machine's; trimmed.
std::string TeacherComputer();
// The machine's value alone.
std::string MachineTeacherComputer();
// Keeps the user's choice (a value equal to the machine's removes the
// user's own); false when the hive cannot be written.
bool SetUserTeacherComputer(std::string_view host);

// userDataFolder() + "tutelary/".
std::string PupilFolder();

}  // namespace tutelary
