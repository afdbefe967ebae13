// Any text as a table of contents: read as the lessons tree and as the
// library tree, every node's title taken, and every library page's file
// rewritten under the library folder. A rewritten file must name the page
// under "doc/" and end in ".xml"; a refused one must stay as it was.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "coursewright/model/lesson_choice.h"

namespace {

void visit(const coursewright::TocTreeItem& item, bool library)
{
    using namespace coursewright;
    if (item.node) {
        GetLessonTitle(*item.node);
        if (library) {
            const std::optional<std::string> before = item.node->attribute("file");
            const std::string folder = "modules/m/lang/ua/libofsa/";
            if (RewriteLibraryPageFile(*item.node, folder)) {
                const std::string after = item.node->attribute("file").value_or("");
                if (!before || after.rfind(folder + "doc/", 0) != 0 || after.size() < 4 ||
                    after.compare(after.size() - 4, 4, ".xml") != 0)
                    std::abort();
            } else if (item.node->attribute("file") != before) {
                std::abort();
            }
        }
    }
    for (const TocTreeItem& child : item.children)
        visit(child, library);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace coursewright;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        const platform::xml::Document toc = platform::xml::Document::loadText(text);
        visit(ReadLessonTree(toc, "lessons"), false);
        const TocTreeItem library = ReadLibraryTree(toc, "library");
        if (library.children.empty() && library.image != kTocImagePage)
            std::abort();
        visit(library, true);
    } catch (const platform::xml::Error&) {
    }
    return 0;
}
