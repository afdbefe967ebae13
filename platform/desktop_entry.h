#pragma once
// The command of a desktop's .desktop file, as the desktop's launcher reads it.
#include <string>
#include <string_view>

namespace platform::shell {

// The program a .desktop file's entry starts: the first word of the TryExec
// key of its [Desktop Entry] group, else of its Exec key (a word in double
// quotes without them); empty when the group holds neither.
std::string desktopEntryCommand(std::string_view text);

}  // namespace platform::shell
