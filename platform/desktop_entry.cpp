/*
 * Finds the program a .desktop file launches by scanning it line by line for the first Exec and
 * TryExec keys of its [Desktop Entry] groups, then cutting the chosen value down to its first
 * word.
 */
#include "platform/desktop_entry.h"

namespace platform::shell {

namespace {

constexpr const char* kBlanks = " \t\r\f\v";

std::string_view trimmed(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos)
        return {};
    // For "  a b \t", first is 2 and the last non-blank is at 4, giving the three characters "a
    // b".
    return text.substr(first, text.find_last_not_of(kBlanks) + 1 - first);
}

std::string firstWord(std::string_view command)
{
    command = trimmed(command);
    // Without a closing quote, the word is split at blanks like any other and keeps its opening
    // quote.
    if (command.size() >= 2 && command.front() == '"') {
        const std::size_t end = command.find('"', 1);
        if (end != std::string_view::npos) {
            // Blanks belong to a quoted word; a line's control characters do not.
            const std::string_view word = command.substr(1, end - 1);
            return std::string(word.substr(0, word.find_first_of("\r\f\v")));
        }
    }
    return std::string(command.substr(0, command.find_first_of(kBlanks)));
}

}  // namespace

std::string desktopEntryCommand(std::string_view text)
{
    bool inEntry = false;
    std::string_view exec;
    std::string_view tryExec;
    bool haveExec = false;
    bool haveTryExec = false;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = trimmed(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (!line.empty() && line.front() == '[') {
            inEntry = line == "[Desktop Entry]";
            continue;
        }
        if (!inEntry)
            continue;
        // Keys match exactly and by case. The flags are not reset at a new group, so the first
        // value across all entry groups is kept.
        if (!haveExec && line.substr(0, 5) == "Exec=") {
            exec = line.substr(5);
            haveExec = true;
        } else if (!haveTryExec && line.substr(0, 8) == "TryExec=") {
            tryExec = line.substr(8);
            haveTryExec = true;
        }
    }
    // A TryExec line that is present but empty still wins over Exec and gives an empty command.
    return firstWord(haveTryExec ? tryExec : exec);
}

}  // namespace platform::shell
