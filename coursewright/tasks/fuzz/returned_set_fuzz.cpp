// libFuzzer target over the filing of a pupil's returned task set (command 5).
// The input is cut at NUL bytes into the payload, the teacher's themes.xml
// and the kr folder's toc.xml (each optional; missing ones keep the empty
// files a new teacher gets). The install root lies three folders deep in a
// temporary folder under $TMPDIR (point it at /dev/shm); the kr folder is
// emptied before every run.
//
// Whatever the input: no crash; nothing is made or changed outside the kr
// folder; every file a filing reports lies inside it.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "coursewright/tasks/returned_sets.h"
#include "platform/xml.h"
#include "testsupport/temp_dir.h"

namespace fs = std::filesystem;

namespace {

void check(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "coursewright_returned_set_fuzz: %s\n", what);
        std::abort();
    }
}

const testsupport::TempDir& outer()
{
    static const testsupport::TempDir folder;
    return folder;
}

coursewright::ReturnedSetPlaces places()
{
    const std::string root = outer().path() + "a/b/root/";
    return {root, root + "users/teachers/7/T/", "tessaly"};
}

void write(const std::string& path, std::string_view text)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    check(file != nullptr, "cannot write a fixture file");
    std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);
}

std::map<std::string, std::string> outsideKr()
{
    std::map<std::string, std::string> seen;
    const std::string kr = fs::weakly_canonical(places().KrFolder()).string();
    for (auto it = fs::recursive_directory_iterator(outer().path()); it != fs::recursive_directory_iterator(); ++it) {
        const std::string path = it->path().string();
        if (path.rfind(kr, 0) == 0)
            continue;
        seen[path] = it->is_regular_file() ? std::to_string(fs::file_size(it->path())) : "<folder>";
    }
    return seen;
}

std::vector<std::string_view> parts(const std::uint8_t* data, std::size_t size)
{
    std::vector<std::string_view> out;
    const std::string_view all(reinterpret_cast<const char*>(data), size);
    std::size_t from = 0;
    for (std::size_t at = all.find('\0'); at != std::string_view::npos && out.size() < 2; at = all.find('\0', from)) {
        out.push_back(all.substr(from, at - from));
        from = at + 1;
    }
    out.push_back(all.substr(from));
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const coursewright::ReturnedSetPlaces at = places();
    fs::remove_all(at.KrFolder());
    fs::create_directories(at.KrFolder());
    const std::vector<std::string_view> input = parts(data, size);
    write(at.ThemesPath(), input.size() > 1 ? input[1] : "<?xml version=\"1.0\"?><Themes></Themes>");
    write(at.userFolder + "tasksdata.xml", "<?xml version=\"1.0\"?><TASKS></TASKS>");
    write(at.TocPath(), input.size() > 2 ? input[2] : "<?xml version=\"1.0\"?><TOC></TOC>");
    const auto before = outsideKr();

    const coursewright::ReturnedSetFiling result =
        coursewright::FileReturnedSet(input[0], at, "fuzz", [](const std::string&) {});

    check(outsideKr() == before, "something outside the kr folder changed");
    const std::string kr = fs::weakly_canonical(at.KrFolder()).string() + "/";
    for (const std::string& file : result.files)
        check(fs::weakly_canonical(at.installRoot + file).string().rfind(kr, 0) == 0, "a file outside the kr folder");

    // The same set returned twice more in one batch: each task file is on
    // disk before toc.xml is written, and once written every file it lists
    // for the batch is there, inside the kr folder.
    coursewright::CReturnedSetFiler filer(at);
    std::vector<std::string> batch;
    for (int k = 0; k < 2; ++k) {
        const coursewright::ReturnedSetFiling again = filer.File(input[0], "fuzz", [](const std::string&) {});
        for (const std::string& file : again.files) {
            check(fs::exists(at.installRoot + file), "a task file is listed before it is written");
            batch.push_back(file);
        }
    }
    const bool listed = !filer.Flush().has_value();
    check(outsideKr() == before, "something outside the kr folder changed");
    if (listed && !batch.empty()) {
        const platform::xml::Document toc = platform::xml::Document::loadFile(at.TocPath());
        for (const std::string& file : batch) {
            check(fs::weakly_canonical(at.installRoot + file).string().rfind(kr, 0) == 0, "a file outside the kr folder");
            check(coursewright::IsTaskFileListed(toc.node(), file), "a filed task is not listed");
        }
    }
    return 0;
}
