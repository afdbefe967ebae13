#pragma once
// Paths at the file-system boundary: the suite's data spell folders with
// backslashes and sometimes in two cases; Linux wants "/" and exact names.
#include <optional>
#include <string>
#include <string_view>

namespace platform::paths {

// Every "\" turned into "/".
std::string toSlashes(std::string_view path);
// Ensures one final "/" (an empty path stays empty).
std::string withFinalSlash(std::string_view path);
// base + "/" + name with exactly one separator between them.
std::string join(std::string_view base, std::string_view name);
// The folder of the running program (from /proc/self/exe), ending with "/".
std::string programFolder();
// A base folder of the XDG scheme: $<variable> when set and not empty, else
// $HOME (or ".") + "/" + underHome.
std::string xdgBaseFolder(const char* variable, std::string_view underHome);
// The user's own folder of the suite: $XDG_DATA_HOME (else ~/.local/share)
// + "/Pelmarin/Tessaly/", beside the user hive's naming. Not created here.
std::string userDataFolder();
// The user's logs: $XDG_STATE_HOME (else ~/.local/state) + "/Pelmarin/Tessaly/".
std::string userStateFolder();
// Pages and copies written only to be shown or printed: $XDG_CACHE_HOME (else
// ~/.cache) + "/Pelmarin/Tessaly/".
std::string userCacheFolder();
// The running program's file name ("tessaly" when it cannot be read).
std::string programName();
// A program's own log folder: userStateFolder() + programName() + "/" (each
// program of the suite keeps its logs apart).
std::string userLogFolder();
// A program's own folder of pages written for its views:
// userCacheFolder() + programName() + "/".
std::string userPageFolder();
// userLogFolder() + name, the folder made when missing (a log that cannot be
// opened there is then the caller's to report or skip).
std::string userLogFile(std::string_view name);
// Makes `folder` and any missing parent, each new one readable by the user
// alone (0700). True when it exists as a folder the user may write into.
bool makeUserFolder(std::string_view folder);
// Whether the user may create files in an existing folder (asked with the
// process's effective ids).
bool folderWritable(std::string_view folder);
// The folder that keeps the user from writing the file `path` (made new, or
// written aside and renamed over the old one): the nearest existing folder
// above it when the user may not create files there; empty when the write may
// go on.
std::string folderRefusingWrite(std::string_view path);
// A local path as a file: URL ("file:///..."), every byte but ASCII letters,
// digits and "-._~/," percent-encoded, so a sheet or page can name a file of
// the install root from anywhere. The comma stays: the browser engine's
// sheets read their own documents again by a URL with it as it stands.
std::string fileUrl(std::string_view localPath);
// Canonical form of an existing folder, ending with "/"; nullopt when missing.
std::optional<std::string> canonicalFolder(std::string_view path);

// Finds an existing file or folder whose components match `path` without
// regard to ASCII case (after toSlashes); the exact spelling wins when it
// exists. nullopt when nothing matches.
std::optional<std::string> findCaseInsensitive(std::string_view path);
// findCaseInsensitive, or the path with slashes when nothing matches (the
// caller then reports a missing file under the name it was given).
std::string resolve(std::string_view path);

bool fileExists(std::string_view path);
bool folderExists(std::string_view path);

}  // namespace platform::paths
