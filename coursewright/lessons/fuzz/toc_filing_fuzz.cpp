// libFuzzer target over a lessons folder's toc.xml and a lesson. The input is
// cut at NUL bytes into toc.xml, the lesson's text, the operations and the
// number answers. Operations, two bytes each: the kind (add a theme, rename,
// delete, file the lesson) and the item (by its place in the tree). Then the
// lesson is read as a start reads it. Whatever the input: no crash or hang,
// nothing made or changed outside the teacher's and module's folders, and a
// toc.xml that was written still loads.
#include <cstddef>
#include <cstdint>

#include "coursewright/lessons/fuzz/fuzz_root.h"
#include "coursewright/lessons/lesson_start.h"
#include "platform/xml.h"
#include "shared/language.h"

namespace {

using namespace coursewright;
using namespace coursewright::fuzz;

void collect(const TocItem& item, std::vector<platform::xml::Node>& elements)
{
    elements.push_back(item.element);
    for (const TocItem& child : item.children)
        collect(child, elements);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    testsupport::enterSandbox();
    shared::ProgramLanguageTable().Set("erLoadFile", "Файл %s");
    shared::ProgramLanguageTable().Set("TASK", "Задача %s");
    writeFile(root() + "kernel/temp/keep.txt", "keep");
    writeFile(outer().path() + "outside.xml", "<TASK/>");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::vector<std::string_view> parts = cut(std::string_view(reinterpret_cast<const char*>(data), size), 4);
    std::error_code ignored;
    fs::remove_all(teacher(), ignored);
    writeFile(lessons() + "toc.xml", parts[0]);
    writeFile(lessons() + "lesson_1.xml", parts[1]);
    writeFile(root() + "kernel/temp/blesson/curlesson.xml", parts[1]);
    const std::map<std::string, std::string> before = outside();

    CLessonToc toc(root(), lessons(), "lesson", "LESSON", FilingMode::Lesson);
    bool loaded = true;
    try {
        toc.Load();
    } catch (const platform::xml::Error&) {
        loaded = false;
    }
    if (loaded) {
        const std::string_view ops = parts[2];
        for (std::size_t at = 0; at + 1 < ops.size() && at < 64; at += 2) {
            std::vector<platform::xml::Node> elements;
            collect(toc.Tree(), elements);
            const platform::xml::Node element = elements[static_cast<unsigned char>(ops[at + 1]) % elements.size()];
            switch (static_cast<unsigned char>(ops[at]) % 4) {
            case 0:
                toc.AddTheme(element);
                break;
            case 1:
                toc.Rename(element, std::string(1, 'A' + ops[at + 1] % 26));
                break;
            case 2:
                toc.Delete(element);
                break;
            default: {
                platform::xml::Document lesson;
                try {
                    lesson = platform::xml::Document::loadText(parts[1]);
                } catch (const platform::xml::Error&) {
                    break;
                }
                ScriptedAnswers answers(parts[3]);
                const FilingResult result = toc.File(lesson, element, answers);
                for (const std::string& written : result.writtenFiles)
                    check(written.starts_with(lessons()), "a lesson written outside the lessons folder");
                break;
            }
            }
        }
        if (fs::is_regular_file(lessons() + "toc.xml")) {
            CLessonToc reread(root(), lessons(), "lesson", "LESSON", FilingMode::Lesson);
            try {
                reread.Load();
            } catch (const platform::xml::Error&) {
                check(testsupport::readFile(lessons() + "toc.xml") == parts[0], "a written toc.xml does not load");
            }
        }
    }
    // The start's reading of the lesson, as a pupil row's file.
    const std::string file = lessons().substr(root().size()) + "lesson_1.xml";
    PlanLessonStart(root(), {{"127.0.0.2", true, "Т", 0}, {"127.0.0.3", false, "Т", 1}}, {file}, 1);
    check(outside() == before, "something outside the teacher's and module's folders changed");
    return 0;
}
