#pragma once
// A task a sibling program saved and delivered by copy-data (code 6: an
// algebra task from Stepwell, code 8: a graphic construction), read without
// windows: the received TASK and, when its `location` names a task file this
// program may write, the file it goes back to.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/xml.h"

namespace coursewright {

struct ArrivedTask {
    // The received document, its TASK without `location`.
    platform::xml::Document document;
    // The real path of the file `location` named, when that is an existing
    // file whose document element is TASK inside one of the allowed
    // folders; none: the task is filed through the save dialog.
    std::optional<std::string> writeBackPath;
    bool hadLocation = false;
};

// The library a code files into: ("libalgt", "BAZ") for 6, ("libgeomt",
// "BGP") for 8; none for any other code.
struct TaskLibrary {
    const char* folder;
    const char* captionKey;
};
std::optional<TaskLibrary> LibraryForCode(std::uint32_t code);

// Reads the received UTF-8 text. None when it is not XML or its document
// element is not TASK ("erXmlDoc"). `allowedFolders`: the module's folder
// and the teacher's folder.
std::optional<ArrivedTask> ReadArrivedTask(std::string_view text, const std::vector<std::string>& allowedFolders);

// Writes the task into its file: the file's prologue (declaration, style
// sheet) kept, its document element replaced. Throws LessonText (a file the
// teacher may not write, "erNoWriteAccess") or platform::xml::Error.
void WriteTaskBack(const ArrivedTask& task);

}  // namespace coursewright
