/*
 * Maps the suite's path spellings onto Linux and locates the user's folders. Backslashes become
 * slashes, folders get one final slash, and join keeps a single separator between parts. The data,
 * state and cache folders each add the suite's fixed subfolder to an XDG base folder, and the log
 * and page folders add the running program's name read from /proc/self/exe. makeUserFolder creates
 * missing folders with mode 0700, and folderRefusingWrite climbs to the nearest existing folder to
 * judge a write. findCaseInsensitive matches each path component against directory entries without
 * regard to ASCII case.
 */
#include "platform/paths.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/text.h"

namespace fs = std::filesystem;

namespace platform::paths {

std::string toSlashes(std::string_view path)
{
    // Only backslashes change: "a\b/c" becomes "a/b/c", and every other byte is kept.
    std::string out(path);
    for (char& c : out) {
        if (c == '\\')
            c = '/';
    }
    return out;
}

std::string withFinalSlash(std::string_view path)
{
    std::string out(path);
    // An empty path is not turned into "/", so an unknown folder stays unknown instead of naming
    // the root.
    if (!out.empty() && out.back() != '/')
        out += '/';
    return out;
}

std::string join(std::string_view base, std::string_view name)
{
    // Without a base, the name comes back unchanged, leading slashes included, so join("", "/x")
    // stays "/x".
    if (base.empty())
        return std::string(name);
    std::string out(base);
    // Trailing slashes of base and leading slashes of name are both stripped before one "/" goes
    // between them: join("a//", "/b") gives "a/b". A base of "/" alone strips to empty and gives
    // "/b".
    while (!out.empty() && out.back() == '/')
        out.pop_back();
    while (!name.empty() && name.front() == '/')
        name.remove_prefix(1);
    out += '/';
    out += name;
    return out;
}

std::string programFolder()
{
    std::error_code ec;
    // /proc/self/exe links to the running binary. When it cannot be read, "./" stands for the
    // current folder.
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec)
        return "./";
    return withFinalSlash(exe.parent_path().string());
}

std::string xdgBaseFolder(const char* variable, std::string_view underHome)
{
    const char* value = std::getenv(variable);
    // An empty variable counts as unset, just like a missing one.
    if (value && *value)
        return value;
    const char* home = std::getenv("HOME");
    // Without HOME the folder lies under the current one: ".local/share" becomes "./.local/share".
    return join(home && *home ? home : ".", underHome);
}

std::string userDataFolder()
{
    return withFinalSlash(join(xdgBaseFolder("XDG_DATA_HOME", ".local/share"), "Pelmarin/Tessaly"));
}

std::string userStateFolder()
{
    return withFinalSlash(join(xdgBaseFolder("XDG_STATE_HOME", ".local/state"), "Pelmarin/Tessaly"));
}

std::string userCacheFolder()
{
    return withFinalSlash(join(xdgBaseFolder("XDG_CACHE_HOME", ".cache"), "Pelmarin/Tessaly"));
}

std::string programName()
{
    std::error_code ec;
    // The binary's own file name gives each program its own log and page folders. An unreadable
    // link or an empty name falls back to a fixed name.
    std::string name = fs::read_symlink("/proc/self/exe", ec).filename().string();
    return ec || name.empty() ? "tessaly" : name;
}

std::string userLogFolder() { return userStateFolder() + programName() + "/"; }

std::string userPageFolder() { return userCacheFolder() + programName() + "/"; }

std::string userLogFile(std::string_view name)
{
    const std::string folder = userLogFolder();
    // The path is returned even when the folder cannot be made. Opening the log there then fails,
    // and that failure is the caller's to handle.
    makeUserFolder(folder);
    return folder + std::string(name);
}

bool makeUserFolder(std::string_view folder)
{
    if (folder.empty())
        return false;
    std::string path(folder);
    // Trailing slashes go but a lone "/" stays, so "/a/b/" is made as "/a/b".
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    // Parents first; each folder made here is the user's alone.
    for (std::size_t slash = path.find('/', 1); ; slash = path.find('/', slash + 1)) {
        // The search starts at index 1 so a leading "/" yields no empty first part. For "/a/b" the
        // parts are "/a", then "/a/b", once find returns npos and substr takes the whole path.
        const std::string part = path.substr(0, slash);
        // EEXIST lets existing folders pass untouched, so their mode is not narrowed. Only new
        // folders get 0700, minus the umask.
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
        if (slash == std::string::npos)
            break;
    }
    // mkdir also reports EEXIST for an existing plain file, so this check confirms a folder the
    // user may enter and write.
    return folderExists(path) && folderWritable(path);
}

bool folderWritable(std::string_view folder)
{
    // AT_EACCESS asks with the effective ids rather than the real ones. X_OK is needed too, since
    // no file can be created in a folder that cannot be entered.
    return ::faccessat(AT_FDCWD, std::string(folder).c_str(), W_OK | X_OK, AT_EACCESS) == 0 && folderExists(folder);
}

std::string folderRefusingWrite(std::string_view path)
{
    std::string folder = toSlashes(path);
    // The folder above the file, then up to the first that exists.
    do {
        // Trailing slashes go first so rfind finds the separator before the last component.
        // "/a/b/f.txt" becomes "/a/b/", then "/a/" if "/a/b/" is missing.
        while (folder.size() > 1 && folder.back() == '/')
            folder.pop_back();
        const std::size_t slash = folder.rfind('/');
        // A bare relative name has no slash and so no folder to judge; the write is not refused.
        if (slash == std::string::npos)
            return {};
        folder.resize(slash + 1);
    } while (folder.size() > 1 && !folderExists(folder));
    // The loop ends at the first existing folder or at "/", and that folder is returned only when
    // it refuses writing.
    return folderWritable(folder) ? std::string() : folder;
}

std::string fileUrl(std::string_view localPath)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out = "file://";
    if (localPath.empty() || localPath.front() != '/')
        out += '/';
    for (const unsigned char c : toSlashes(localPath)) {
        // Each byte outside this set is escaped on its own, so a two-byte UTF-8 letter becomes two
        // escapes and a space becomes "%20".
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
            c == '_' || c == '~' || c == '/' || c == ',') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            // High nibble first, then low: byte 0x20 gives "%20".
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

std::optional<std::string> canonicalFolder(std::string_view path)
{
    std::error_code ec;
    // canonical resolves symbolic links and "..", and fails on a missing path, which gives
    // nullopt. An existing plain file is refused by the directory check.
    const fs::path canonical = fs::canonical(fs::path(std::string(path)), ec);
    if (ec || !fs::is_directory(canonical, ec))
        return std::nullopt;
    return withFinalSlash(canonical.string());
}

std::optional<std::string> findCaseInsensitive(std::string_view rawPath)
{
    const std::string path = toSlashes(rawPath);
    if (path.empty())
        return std::nullopt;
    std::error_code ec;
    // An exact match wins and is returned without listing any folder.
    if (fs::exists(path, ec))
        return path;

    // Walk component by component, matching each one case-insensitively.
    std::string current = path.front() == '/' ? "/" : "";
    // An absolute path starts the walk at "/" from index 1; a relative one starts from the current
    // folder.
    std::size_t pos = path.front() == '/' ? 1 : 0;
    // pos may equal the size after a trailing slash. The empty part that follows is skipped, and
    // the loop ends once pos passes the end.
    while (pos <= path.size()) {
        std::size_t next = path.find('/', pos);
        if (next == std::string::npos)
            next = path.size();
        const std::string_view part(path.data() + pos, next - pos);
        pos = next + 1;
        // Empty parts from doubled slashes and "." are skipped. ".." is kept as written and left
        // for the file system to resolve.
        if (part.empty() || part == ".")
            continue;
        std::string candidate = current + std::string(part);
        if (part != ".." && !fs::exists(candidate, ec)) {
            const fs::path folder = current.empty() ? fs::path(".") : fs::path(current);
            bool found = false;
            // The first entry matching without case is taken. Directory order is unspecified, so
            // with "A.txt" and "a.txt" both present, either may be chosen for "A.TXT". An
            // unreadable folder yields no entries, so nothing matches.
            for (const auto& entry : fs::directory_iterator(folder, ec)) {
                const std::string name = entry.path().filename().string();
                if (text::equalsIgnoreCase(name, part)) {
                    candidate = current + name;
                    found = true;
                    break;
                }
            }
            if (!found)
                return std::nullopt;
        }
        current = candidate;
        // Separators go between components but not after the last: "/FOO/bar" walks "/", "/Foo/",
        // "/Foo/Bar".
        if (next < path.size())
            current += '/';
    }
    // A trailing slash of the input is restored, since the walk drops it along with the empty last
    // part.
    if (!path.empty() && path.back() == '/' && (current.empty() || current.back() != '/'))
        current += '/';
    return current;
}

std::string resolve(std::string_view path)
{
    if (auto found = findCaseInsensitive(path))
        return *found;
    return toSlashes(path);
}

bool fileExists(std::string_view path)
{
    std::error_code ec;
    // is_regular_file follows symbolic links, and an error such as a refused stat reads as false
    // instead of throwing.
    return fs::is_regular_file(fs::path(std::string(path)), ec);
}

bool folderExists(std::string_view path)
{
    std::error_code ec;
    return fs::is_directory(fs::path(std::string(path)), ec);
}

}  // namespace platform::paths
