// Arbitrary text as a navigation URL and, after a NUL byte, the page document
// a task link is answered from: the URL's part below an install root and a
// working folder taken (never longer than a local path's own text) and its
// kind told, the link recognised and split, its TASK found, and "Stepwell2"'s
// one-job task made. A made task never carries the page's location.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "coursewright/pages/page_paths.h"
#include "coursewright/pages/task_link.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace coursewright;
    namespace xml = platform::xml;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t cut = input.find('\0');
    const std::string_view url = input.substr(0, cut);
    const std::string_view pageText = cut == std::string_view::npos ? std::string_view() : input.substr(cut + 1);

    // The folders as a school may name them: a comma and the words in them.
    const std::string below = PagePathBelow(url, {"/srv/task, chapter consp/", "/home/Тесалі/.local/share/"});
    // A local path's part is never longer than the path (a file: URL's
    // decoding may turn a stray byte into a replacement character).
    if (url.rfind("file:", 0) != 0 && below.size() > url.size())
        std::abort();
    (void)IsChapterPagePath(url, {"/srv/task, chapter consp/"});
    (void)TaskLinkArgument(below);

    std::string id = "1";
    if (const auto argument = TaskLinkArgument(url)) {
        if (argument->size() + 9 > url.size())
            std::abort();
        if (const auto split = SplitTaskLink(*argument)) {
            if (split->target.size() + split->id.size() + 1 != argument->size())
                std::abort();
            id = split->id;
        }
    }
    try {
        xml::Document page = xml::Document::loadText(pageText);
        if (!page.root())
            return 0;
        page.root()->setAttribute("location", "/root/page.xml");
        (void)FindPageTask(page, id);
        const xml::Document one = OneJobTaskDocument(page, id);
        if (!one.root() || one.root()->attribute("location"))
            std::abort();
        (void)one.xml();
    } catch (const xml::Error&) {
    } catch (const TaskLinkError&) {
    }
    return 0;
}
