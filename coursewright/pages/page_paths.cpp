/*
 * Turns page references into plain local paths and places them against the install root, first by
 * text and then on disk. NormalizeFileRef and PathUnderRoot work on text alone; PagePathBelow and
 * IsChapterPagePath use them to keep the folders' own names out of a page's kind;
 * ResolveInsideRoot checks the real file after case lookup, ".." and links.
 */
#include "coursewright/pages/page_paths.h"

#include <QString>
#include <QUrl>

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "platform/paths.h"
#include "platform/text.h"

namespace coursewright {

std::string AsciiUpper(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return out;
}

bool IsAsciiWord(std::string_view text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    });
}

std::string NormalizeFileRef(std::string_view ref)
{
    std::string path = platform::paths::toSlashes(ref);
    // The scheme is matched in any case, so "FILE:" counts as well.
    if (platform::text::asciiLower(std::string_view(path).substr(0, 5)) == "file:") {
        const QUrl url(QString::fromStdString(path));
        if (url.isLocalFile())
            return platform::paths::toSlashes(url.toLocalFile().toStdString());
        // Not a local file URL ("file://host/..."): its text without the
        // scheme's slashes, as the drop of "file:///" left it.
        if (path.rfind("file:///", 0) == 0)
            path.erase(0, 8);
    }
    std::string out;
    out.reserve(path.size());
    for (std::size_t i = 0; i < path.size(); ++i) {
        // Only "%20" is decoded here: "a%20b%2" becomes "a b%2".
        if (path.compare(i, 3, "%20") == 0) {
            out += ' ';
            i += 2;
        } else {
            out += path[i];
        }
    }
    return out;
}

std::optional<std::string> PathUnderRoot(std::string_view path, std::string_view installRoot)
{
    // The final slash keeps "/rx/a" from counting as under root "/r"; "/R/Tasks/a.xml" under "/r"
    // gives "Tasks/a.xml", the path's own case kept.
    const std::string root = platform::paths::withFinalSlash(platform::paths::toSlashes(installRoot));
    const std::string plain = platform::paths::toSlashes(path);
    // A path equal to the root leaves an empty rest and is rejected by the size test.
    if (root.empty() || plain.size() <= root.size() ||
        !platform::text::equalsIgnoreCase(std::string_view(plain).substr(0, root.size()), root))
        return std::nullopt;
    return plain.substr(root.size());
}

std::string PagePathBelow(std::string_view url, std::initializer_list<std::string_view> folders)
{
    std::string path = platform::paths::toSlashes(url);
    // Only a lower-case "file:" is unwrapped here.
    if (path.rfind("file:", 0) == 0)
        path = NormalizeFileRef(path);
    if (path.empty() || path.front() != '/')
        return path;
    for (const std::string_view folder : folders)
        if (const auto below = PathUnderRoot(path, folder))
            return *below;
    // No folder matched: its file name, so "/x/y/a.xml" gives "a.xml".
    return path.substr(path.rfind('/') + 1);
}

bool IsChapterPagePath(std::string_view url, std::initializer_list<std::string_view> folders)
{
    const std::string below = PagePathBelow(url, folders);
    // A word at the very start does not count, as the views have always
    // weighed it ("chapter1.xml" alone stays where it is).
    for (const char* word : {"consp", "task", "Task", "chapter"})
        if (below.find(word, 1) != std::string::npos)
            return true;
    return false;
}

std::optional<std::string> ResolveInsideRoot(std::string_view path, std::string_view installRoot)
{
    namespace fs = std::filesystem;
    const auto root = platform::paths::canonicalFolder(installRoot);
    const std::string plain = platform::paths::toSlashes(path);
    if (!root || plain.empty() || plain.front() != '/')
        return std::nullopt;
    // An existing file by any case; a missing one as written, its existing
    // folders' links followed and its ".." taken away.
    const std::string found = platform::paths::findCaseInsensitive(plain).value_or(plain);
    std::error_code error;
    // weakly_canonical follows links in the existing part and drops "..", so a link inside the
    // root that leads out yields a path outside and is refused.
    const fs::path canonical = fs::weakly_canonical(found, error);
    if (error)
        return std::nullopt;
    const std::string text = canonical.string();
    // The root itself, or a shorter text, is not inside.
    if (text.size() <= root->size() || text.compare(0, root->size(), *root) != 0)
        return std::nullopt;
    return text;
}

}  // namespace coursewright
