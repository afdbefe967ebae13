#pragma once
// The paths the lesson constructor's pages carry (an item's href, a library's
// srchref): made plain local paths, made relative to the install root, and
// found on disk inside it.
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace coursewright {

// ASCII letters made upper case; every other byte kept.
std::string AsciiUpper(std::string_view text);
// True for a non-empty text of ASCII letters only.
bool IsAsciiWord(std::string_view text);

// A page reference as a local path: "\" becomes "/"; a file: URL becomes its
// local path with every escape decoded, any other text has its "%20" made
// blanks. Case is kept.
std::string NormalizeFileRef(std::string_view ref);

// The path under the install root when `path` begins with the root (both
// compared ASCII case-folded, "/" throughout); nullopt otherwise. An empty
// rest is nullopt too.
std::optional<std::string> PathUnderRoot(std::string_view path, std::string_view installRoot);

// The part of a navigation that tells a page's kind and a task link: for a
// local path (or file: URL) the path below the first of `folders` (the
// install root, the working folder) it lies in, else its file name; any
// other text (a "javascript:" link) as it stands. The folders' own names,
// which an administrator or a user chose, never count.
std::string PagePathBelow(std::string_view url, std::initializer_list<std::string_view> folders);
// True for a page the panes send to the chapter view: its part below the
// folders (PagePathBelow) holds "consp", "task", "Task" or "chapter".
bool IsChapterPagePath(std::string_view url, std::initializer_list<std::string_view> folders);

// The file an absolute path names, found without regard to ASCII case, with
// ".." and links followed (a missing file: its folders'), when it lies inside
// the install root; nullopt otherwise (a path that leaves the root never
// names a file of it).
std::optional<std::string> ResolveInsideRoot(std::string_view path, std::string_view installRoot);

}  // namespace coursewright
