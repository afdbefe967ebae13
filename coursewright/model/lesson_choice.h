#pragma once
// Choosing a lesson for the pupils, without windows: the two tables of
// contents it is chosen from (the teacher's lessons and the module's library
// of summary pages), the trees the selection dialog shows of them, the
// title and file a chosen node gives, and the rewrite that makes a library
// page's file relative to the install root.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/xml.h"

namespace coursewright {

// Element names of the two tables of contents.
inline constexpr const char* kLessonTag = "LESSON";
inline constexpr const char* kLibraryPageTag = "CONSPECT";

// Tree images: a theme or chapter, a lesson or page.
inline constexpr int kTocImageTheme = 0;
inline constexpr int kTocImagePage = 1;

// A chosen node with the document that holds it.
struct ChosenLesson {
    std::shared_ptr<platform::xml::Document> document;
    platform::xml::Node node;
};

// One item of a selection tree; the roots carry no node.
struct TocTreeItem {
    std::string text;
    int image = kTocImageTheme;
    std::optional<platform::xml::Node> node;
    std::vector<TocTreeItem> children;
};

// The lessons tree: under the root, a node's THEME children (their `title`),
// each with its first THEMES child's themes and lessons below it, then its
// `lessonTag` children (their `title`), each in document order.
TocTreeItem ReadLessonTree(const platform::xml::Document& toc, const std::string& caption,
                           const std::string& lessonTag = kLessonTag);
// The library tree: a node's `pageTag` children at any depth, each shown by
// the text inside its first child element; an item without such
// children becomes a page (the root too, for an empty library).
TocTreeItem ReadLibraryTree(const platform::xml::Document& toc, const std::string& caption,
                            const std::string& pageTag = kLibraryPageTag);

// The title of a chosen node: its TITLE child's text, else its `title`.
std::string GetLessonTitle(const platform::xml::Node& node);

// Where the two tables of contents lie, relative paths of the install root.
struct LessonSources {
    std::string lessonToc;      // the teacher's lessons
    std::string libraryFolder;  // "modules/<module>/lang/<language>/libofsa/"
    std::string libraryToc;
};
LessonSources LessonSourcePaths(const std::string& installRoot);

// A library page's `file` rewritten in its document to library folder +
// "doc/" + the parent's `file` + "_data/" + its own `file` + ".xml". False,
// and nothing changed, when the page or its parent has no `file`.
bool RewriteLibraryPageFile(const platform::xml::Node& page, const std::string& libraryFolder);

}  // namespace coursewright
