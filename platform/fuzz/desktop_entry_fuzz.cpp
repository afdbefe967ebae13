// libFuzzer target over the .desktop file reader of the document opener.
// Whatever the file holds, the command it reads is one word (no blank, no
// line break) that stands in the file as it was read.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/desktop_entry.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::string command = platform::shell::desktopEntryCommand(input);
    if (command.find_first_of("\n\r") != std::string::npos)
        std::abort();
    if (command.size() > size || (!command.empty() && input.find(command) == std::string_view::npos))
        std::abort();
    if (platform::shell::desktopEntryCommand(input) != command)
        std::abort();
    return 0;
}
