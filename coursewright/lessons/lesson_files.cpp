/*
 * Maps between the "file" values kept relative to the install root and full paths on disk, and
 * keeps such paths inside a folder after links are resolved. FileInsideRoot chains OpenPathOf and
 * PathInside. The folder builders append segments to a root that must already end in "/". Write
 * refusals become the localized message, and SaveFailureText prefers that message over an XML
 * error's own text.
 */
#include "coursewright/lessons/lesson_files.h"

#include <filesystem>
#include <system_error>

#include "platform/paths.h"
#include "platform/xml.h"
#include "shared/language.h"
#include "shared/settings.h"

namespace coursewright {

namespace fs = std::filesystem;

std::string WorkFolder() { return platform::paths::userDataFolder() + "coursewright/"; }

std::string FileValueOf(std::string_view installRoot, std::string_view fullPath)
{
    const std::string root = platform::paths::withFinalSlash(platform::paths::toSlashes(installRoot));
    const std::string path = platform::paths::toSlashes(fullPath);
    // A path under the root just loses the root prefix: root "/r" and "/r/a/b.xml" give "a/b.xml".
    // Any other path, or an empty root, goes through shared::MakeRelativePath instead.
    if (root.empty() || path.compare(0, root.size(), root) != 0)
        return shared::MakeRelativePath(path, root);
    return path.substr(root.size());
}

std::string OpenPathOf(std::string_view installRoot, std::string_view fileValue)
{
    return platform::paths::resolve(std::string(installRoot) + platform::paths::toSlashes(fileValue));
}

std::optional<std::string> PathInside(std::string_view folder, std::string_view path)
{
    // A relative path would be read against the process's working folder,
    // which says nothing about where the sender meant: refused.
    if (path.empty() || !fs::path(std::string(path)).is_absolute())
        return std::nullopt;
    std::error_code error;
    const fs::path base = fs::canonical(fs::path(std::string(folder)), error);
    if (error)
        return std::nullopt;
    // weakly_canonical lets the last part not exist yet while still resolving links in the parts
    // that do exist, so a link inside the folder that points outside is refused.
    const fs::path real = fs::weakly_canonical(fs::path(std::string(path)), error);
    if (error)
        return std::nullopt;
    const std::string baseText = platform::paths::withFinalSlash(base.string());
    const std::string realText = real.string();
    // The prefix is compared with its final slash, so "/r/ab" is not taken as inside "/r/a". The
    // length test refuses the folder itself.
    if (realText.size() <= baseText.size() || realText.compare(0, baseText.size(), baseText) != 0)
        return std::nullopt;
    return realText;
}

std::optional<std::string> FileInsideRoot(std::string_view installRoot, std::string_view fileValue)
{
    const std::string value = platform::paths::toSlashes(fileValue);
    // An empty value or one starting with "/" is refused before the join, which would otherwise
    // just glue it onto the root.
    if (value.empty() || value.front() == '/')
        return std::nullopt;
    const std::string path = OpenPathOf(installRoot, value);
    if (!PathInside(installRoot, path))
        return std::nullopt;
    return path;
}

std::string TeacherFolder(std::string_view installRoot, std::string_view userClass, std::string_view userName)
{
    return std::string(installRoot) + "users/teachers/" + std::string(userClass) + "/" + std::string(userName) + "/";
}

std::string TeacherLessonsFolder(std::string_view installRoot, std::string_view userClass,
                                 std::string_view userName, std::string_view classWord)
{
    return TeacherFolder(installRoot, userClass, userName) + "blessons/" + std::string(classWord) + "/";
}

std::string ModuleLibraryFolder(std::string_view installRoot, std::string_view module, std::string_view library)
{
    return std::string(installRoot) + "modules/" + std::string(module) + "/" + std::string(library) + "/";
}

// ASCII digits only: "" and "-1" give false, "007" gives true.
bool IsFileNumber(std::string_view number)
{
    if (number.empty())
        return false;
    for (const char c : number)
        if (c < '0' || c > '9')
            return false;
    return true;
}

std::string NoWriteAccessMessage(std::string_view path)
{
    const std::string folder = platform::paths::folderRefusingWrite(path);
    // An empty folder gives an empty message, which CheckWriteAccess and SaveFailureText both read
    // as no refusal.
    return folder.empty() ? std::string() : shared::NoWriteAccessText(folder);
}

void CheckWriteAccess(std::string_view path)
{
    if (std::string message = NoWriteAccessMessage(path); !message.empty())
        throw LessonText(message);
}

std::string SaveFailureText(const std::exception& error)
{
    // Only an XML error of kind Io whose file has a refusing folder gets the write-access text.
    // Every other error keeps its what().
    if (const auto* failure = dynamic_cast<const platform::xml::Error*>(&error);
        failure && failure->kind == platform::xml::ErrorKind::Io)
        if (std::string refusal = NoWriteAccessMessage(failure->file); !refusal.empty())
            return refusal;
    return error.what();
}

}  // namespace coursewright
