// libFuzzer target over a text a sibling program delivers by copy-data, up to
// the save dialog: the text is read as a received task; one that names a
// writable file goes back into it, any other is filed into the module's task
// library with numbers from the input's tail (after a NUL). Whatever the
// input: no crash or hang, and nothing made or changed outside the teacher's
// and module's folders (a file outside, and a link to it inside, stay).
#include <cstddef>
#include <cstdint>

#include "coursewright/lessons/fuzz/fuzz_root.h"
#include "coursewright/lessons/task_arrival.h"
#include "platform/xml.h"
#include "shared/language.h"

using namespace coursewright;
using namespace coursewright::fuzz;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    testsupport::enterSandbox();
    shared::ProgramLanguageTable().Set("erLoadFile", "Файл %s");
    shared::ProgramLanguageTable().Set("TASK", "Задача %s");
    writeFile(outer().path() + "outside.xml", "<TASK/>");
    writeFile(root() + "kernel/temp/keep.xml", "<TASK/>");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::vector<std::string_view> parts = cut(std::string_view(reinterpret_cast<const char*>(data), size), 2);
    std::error_code ignored;
    fs::remove_all(module(), ignored);
    fs::remove_all(teacher(), ignored);
    writeFile(library() + "toc.xml", "<TOC><THEME title=\"T\"><THEMES/></THEME></TOC>");
    writeFile(library() + "tasks/task_1.xml", "<?xml version=\"1.0\"?><TASK num=\"1\"/>");
    writeFile(teacher() + "blessons/tessaly/libalgt/kr/tasks/task_1.xml", "<TASK/>");
    fs::create_symlink(outer().path() + "outside.xml", library() + "tasks/out.xml", ignored);
    const std::map<std::string, std::string> before = outside();

    std::optional<ArrivedTask> task = ReadArrivedTask(parts[0], {module(), teacher()});
    if (task && task->writeBackPath) {
        check(task->writeBackPath->starts_with(fs::canonical(module()).string()) ||
                  task->writeBackPath->starts_with(fs::canonical(teacher()).string()),
              "a task goes back outside the writable folders");
        try {
            WriteTaskBack(*task);
        } catch (const platform::xml::Error&) {
        }
    } else if (task) {
        CLessonToc toc(root(), library(), "tasks/task", "TASK", FilingMode::Task);
        toc.Load();
        ScriptedAnswers answers(parts[1]);
        toc.File(task->document, toc.Tree().children.front().element, answers);
    }
    check(outside() == before, "something outside the teacher's and module's folders changed");
    return 0;
}
