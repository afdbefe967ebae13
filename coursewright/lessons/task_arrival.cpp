/*
 * Turns task text received by copy-data into an ArrivedTask, and later writes that task back into
 * its own file. ReadArrivedTask parses the text and keeps it only when its document element is
 * TASK. It then strips the `location` attribute and asks taskFileInside for a qualifying file.
 * WriteTaskBack must be given the ArrivedTask that ReadArrivedTask produced: it uses writeBackPath
 * as the target and document as the content. LibraryForCode stands apart and maps a copy-data code
 * to a library folder and caption key.
 */
#include "coursewright/lessons/task_arrival.h"

#include <filesystem>
#include <system_error>

#include "coursewright/lessons/lesson_files.h"
#include "shared/programs.h"

namespace coursewright {

namespace xml = platform::xml;

std::optional<TaskLibrary> LibraryForCode(std::uint32_t code)
{
    if (code == static_cast<std::uint32_t>(shared::CopyDataCode::SavedFormulaTask))
        return TaskLibrary{"libalgt", "BAZ"};
    if (code == static_cast<std::uint32_t>(shared::CopyDataCode::SavedGraphicTask))
        return TaskLibrary{"libgeomt", "BGP"};
    return std::nullopt;
}

namespace {

// The real path of an existing TASK file inside one of the folders.
std::optional<std::string> taskFileInside(const std::string& location, const std::vector<std::string>& folders)
{
    for (const std::string& folder : folders) {
        const std::optional<std::string> path = PathInside(folder, location);
        std::error_code error;
        // The error_code overload reports a failure through `error` instead of throwing, so an
        // unreadable path just moves on to the next folder.
        if (!path || !std::filesystem::is_regular_file(*path, error))
            continue;
        // A file that does not parse, or whose root is not TASK, is passed over. The first folder
        // holding a qualifying file wins.
        try {
            const xml::Document file = xml::Document::loadFile(*path);
            if (file.root() && file.root()->name() == "TASK")
                return path;
        } catch (const xml::Error&) {
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<ArrivedTask> ReadArrivedTask(std::string_view text, const std::vector<std::string>& allowedFolders)
{
    ArrivedTask task;
    try {
        task.document = xml::Document::loadText(text, {.preserveWhiteSpace = true}, "copy-data");
    } catch (const xml::Error&) {
        return std::nullopt;
    }
    const std::optional<xml::Node> root = task.document.root();
    if (!root || root->name() != "TASK")
        return std::nullopt;
    if (const std::optional<std::string> location = root->attribute("location")) {
        // hadLocation stays true even when taskFileInside finds no file, so it differs from
        // writeBackPath having a value.
        task.hadLocation = true;
        root->removeAttribute("location");
        task.writeBackPath = taskFileInside(*location, allowedFolders);
    }
    return task;
}

void WriteTaskBack(const ArrivedTask& task)
{
    if (!task.writeBackPath)
        throw xml::Error(xml::ErrorKind::NotFound, "", 0, "no file to write the task back to");
    xml::Document file = xml::Document::loadFile(*task.writeBackPath, {.preserveWhiteSpace = true});
    const std::optional<xml::Node> old = file.root();
    if (!old)
        throw xml::Error(xml::ErrorKind::Malformed, *task.writeBackPath, 0, "no document element");
    // The received TASK belongs to another document, so it is imported into this one first.
    // Removing the old root and then appending the new one leaves the file's prologue nodes in
    // front of it.
    const platform::xml::Node fresh = file.importNode(*task.document.root());
    file.node().removeChild(*old);
    file.node().appendChild(fresh);
    // Checked only after the file has loaded and its root has been swapped in memory, so the disk
    // is touched only when all of those steps succeeded.
    CheckWriteAccess(*task.writeBackPath);
    file.save(*task.writeBackPath);
}

}  // namespace coursewright
