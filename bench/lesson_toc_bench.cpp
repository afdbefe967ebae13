// The save dialog's work on a large table of contents: toc.xml of 200 themes
// and 2,000 entries loaded and turned into the tree, then the first free
// number of a returned set's task when 50 are taken (5.1 to 5.50). Goal:
// under 50 ms.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "coursewright/lessons/lesson_toc.h"

namespace {

namespace fs = std::filesystem;

// A fixture that writes one large toc.xml under a fresh temporary folder and removes the folder
// when destroyed.
struct LargeToc {
    LargeToc()
    {
        std::string pattern = (fs::temp_directory_path() / "tessaly-toc-bench-XXXXXX").string();
        // mkdtemp fills in the XXXXXX in place through the writable buffer. The trailing "/" lets
        // later paths be appended directly.
        root = std::string(::mkdtemp(pattern.data())) + "/";
        folder = root + "modules/tessaly/libalgt/";
        fs::create_directories(folder + "tasks");
        std::string text = "<?xml version=\"1.0\"?><TOC>";
        int entry = 0;
        for (int theme = 0; theme < 200; ++theme) {
            text += "<THEME title=\"Тема " + std::to_string(theme) + "\"><THEMES>";
            for (int k = 0; k < 10; ++k, ++entry) {
                // Entries 0 to 49 get 5.1 to 5.50. The rest get entry+100, that is 150 to 2099, so
                // no other number begins with "5.".
                const std::string number = entry < 50 ? "5." + std::to_string(entry + 1) : std::to_string(entry + 100);
                text += "<TASK file=\"modules/tessaly/libalgt/tasks/task_" + number + ".xml\" title=\"Задача " +
                        number + "\" num=\"" + number + "\"/>";
            }
            text += "</THEMES></THEME>";
        }
        text += "</TOC>";
        std::ofstream(folder + "toc.xml") << text;
    }
    ~LargeToc() { fs::remove_all(root); }
    std::string root;
    std::string folder;
};

// Counts the node itself plus all its descendants, recursively.
std::size_t countItems(const coursewright::TocItem& item)
{
    std::size_t count = 1;
    for (const coursewright::TocItem& child : item.children)
        count += countItems(child);
    return count;
}

void BM_SaveDialogTreeAndFreeNumber(benchmark::State& state)
{
    const LargeToc fixture;
    for (auto _ : state) {
        // Constructed and loaded inside the loop, so every round reads and parses the file again.
        coursewright::CLessonToc toc(fixture.root, fixture.folder, "tasks/task", "TASK", coursewright::FilingMode::Task);
        toc.Load();
        const std::size_t items = countItems(toc.Tree());
        const std::string number = toc.FreeCounterNumber("5");
        // 2201 is one root plus 200 themes plus 2,000 entries. "5.51" is the first number after
        // the taken 5.1 to 5.50.
        if (items != 2201 || number != "5.51")
            state.SkipWithError("wrong tree or number");
        benchmark::DoNotOptimize(number);
    }
}
BENCHMARK(BM_SaveDialogTreeAndFreeNumber)->Unit(benchmark::kMillisecond);

}  // namespace
