/*
 * Builds the trees the lesson selection dialog shows from the two tables of contents, finds where
 * those tables lie from the user's settings, and rewrites a chosen library page's file path. Both
 * tree readers start from a root item that carries the caption and no node. Each then descends
 * recursively from the document element: the lesson tree through THEME and THEMES, the library
 * tree through nested page elements. The tree items keep their nodes, so a chosen item leads back
 * to its node for GetLessonTitle and RewriteLibraryPageFile.
 */
#include "coursewright/model/lesson_choice.h"

#include "shared/settings.h"

namespace coursewright {

namespace {

using platform::xml::Node;

std::vector<Node> childrenNamed(const Node& node, const std::string& name)
{
    std::vector<Node> found;
    for (const Node& child : node.children())
        if (child.name() == name)
            found.push_back(child);
    return found;
}

// Themes come before lessons at each level. For example, THEME A whose THEMES holds THEME B and
// LESSON L, followed by LESSON M, gives root → A (B, L), then M. Only a theme's first THEMES child
// is read.
void addThemeNodes(const Node& node, TocTreeItem& parent, const std::string& lessonTag)
{
    for (const Node& theme : childrenNamed(node, "THEME")) {
        TocTreeItem item{theme.attribute("title").value_or(""), kTocImageTheme, theme, {}};
        const std::vector<Node> themes = childrenNamed(theme, "THEMES");
        if (!themes.empty())
            addThemeNodes(themes.front(), item, lessonTag);
        parent.children.push_back(std::move(item));
    }
    for (const Node& lesson : childrenNamed(node, lessonTag))
        parent.children.push_back(TocTreeItem{lesson.attribute("title").value_or(""), kTocImagePage, lesson, {}});
}

// The text of the first child of the element's first child. Shown as the
// teacher reads it: "&amp;" as "&", not as stored.
std::string pageLabel(const Node& page)
{
    const std::vector<Node> first = page.childNodes();
    if (first.empty())
        return {};
    const std::vector<Node> inner = first.front().childNodes();
    return inner.empty() ? std::string() : inner.front().text();
}

// A page with child pages keeps the theme image it was made with. The recursive call turns a page
// with none into a page image, and does the same to the caption root when the library holds no
// pages.
void addLibraryNodes(const Node& node, TocTreeItem& parent, const std::string& pageTag)
{
    const std::vector<Node> pages = childrenNamed(node, pageTag);
    if (pages.empty()) {
        parent.image = kTocImagePage;
        return;
    }
    for (const Node& page : pages) {
        TocTreeItem item{pageLabel(page), kTocImageTheme, page, {}};
        addLibraryNodes(page, item, pageTag);
        parent.children.push_back(std::move(item));
    }
}

}  // namespace

TocTreeItem ReadLessonTree(const platform::xml::Document& toc, const std::string& caption, const std::string& lessonTag)
{
    // The root has no node, so a caller must check node before using a chosen item.
    TocTreeItem root{caption, kTocImageTheme, std::nullopt, {}};
    if (const std::optional<Node> element = toc.root())
        addThemeNodes(*element, root, lessonTag);
    return root;
}

TocTreeItem ReadLibraryTree(const platform::xml::Document& toc, const std::string& caption, const std::string& pageTag)
{
    TocTreeItem root{caption, kTocImageTheme, std::nullopt, {}};
    if (const std::optional<Node> element = toc.root())
        addLibraryNodes(*element, root, pageTag);
    return root;
}

std::string GetLessonTitle(const platform::xml::Node& node)
{
    // A TITLE child wins over the title attribute; with neither, the title is "".
    const std::vector<Node> titles = childrenNamed(node, "TITLE");
    if (!titles.empty())
        return titles.front().text();
    return node.attribute("title").value_or("");
}

LessonSources LessonSourcePaths(const std::string& installRoot)
{
    const shared::CSettings& settings = shared::CSettings::Instance();
    LessonSources sources;
    // The lessons table is prefixed with the install root, but libraryFolder is kept without it.
    // Only libraryToc adds the root back.
    sources.lessonToc = installRoot + "users/teachers/" + settings.GetUserClass() + "/" + settings.GetUserName() +
                        "/blessons/" + settings.GetClass() + "/toc.xml";
    sources.libraryFolder = "modules/" + settings.GetModule() + "/lang/" + settings.GetLanguage() + "/libofsa/";
    sources.libraryToc = installRoot + sources.libraryFolder + "toc.xml";
    return sources;
}

bool RewriteLibraryPageFile(const platform::xml::Node& page, const std::string& libraryFolder)
{
    const std::optional<std::string> own = page.attribute("file");
    const std::optional<Node> parent = page.parent();
    if (!own || !parent || parent->type() != platform::xml::NodeType::Element)
        return false;
    const std::optional<std::string> chapter = parent->attribute("file");
    if (!chapter)
        return false;
    // For file="p3" under a parent with file="ch1" and folder "modules/m/lang/ua/libofsa/", the
    // page's file becomes "modules/m/lang/ua/libofsa/doc/ch1_data/p3.xml".
    page.setAttribute("file", libraryFolder + "doc/" + *chapter + "_data/" + *own + ".xml");
    return true;
}

}  // namespace coursewright
