// Arbitrary text cut at NUL bytes into a library list (toc.xml), an item's
// href and a library's srchref, over a temporary install root: the references
// normalised, the item deleted from its library, the lesson items edited.
// Nothing outside the root may change, also through a link in the root that
// leads out of it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "coursewright/pages/lesson_items.h"
#include "coursewright/pages/page_paths.h"
#include "testsupport/temp_dir.h"

namespace {

std::vector<std::string> Cut(std::string_view input, std::size_t parts)
{
    std::vector<std::string> out;
    while (out.size() + 1 < parts) {
        const std::size_t at = input.find('\0');
        out.emplace_back(input.substr(0, at));
        input = at == std::string_view::npos ? std::string_view() : input.substr(at + 1);
    }
    out.emplace_back(input);
    return out;
}

std::string Read(const std::string& path)
{
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), {}};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace coursewright;
    namespace fs = std::filesystem;
    const auto parts = Cut(std::string_view(reinterpret_cast<const char*>(data), size), 3);
    testsupport::TempDir dir;
    const std::string root = dir.path() + "Root/";
    fs::create_directories(root + "tasks");
    dir.write("outside.xml", "<TASK/>");
    const std::string outsideToc = "<TOC><TASK file=\"outside.xml\" title=\"a\"/></TOC>";
    dir.write("outside_toc.xml", outsideToc);
    std::error_code linkError;
    fs::create_directory_symlink(dir.path(), root + "out", linkError);
    dir.write("Root/tasks/task_1.xml", "<TASK/>");
    const std::string toc = dir.write("Root/toc.xml", parts[0]);

    // Relative references are taken against the root, as the pages write them.
    const auto place = [&](const std::string& ref) {
        const std::string plain = NormalizeFileRef(ref);
        return !plain.empty() && plain.front() == '/' ? ref : root + ref;
    };
    const std::string href = place(parts[1]);
    const std::string srchref = parts[2].empty() ? toc : place(parts[2]);
    try {
        DeleteLibraryItem(srchref, href, root);
    } catch (const platform::xml::Error&) {
    }
    if (Read(dir.path() + "outside.xml") != "<TASK/>" || Read(dir.path() + "outside_toc.xml") != outsideToc)
        std::abort();

    try {
        platform::xml::Document lesson = platform::xml::Document::loadText(parts[0]);
        for (const char* kind : {"task", "TASK", "a]"}) {
            AddLessonItem(lesson, href, kind, root);
            MoveLessonItem(lesson, href, kind, MoveDirection::Up, root);
            MoveLessonItem(lesson, href, kind, MoveDirection::Down, root);
            DeleteLessonItem(lesson, href, kind, root);
        }
    } catch (const platform::xml::Error&) {
    }
    return 0;
}
