// The library pane over seven libraries of 200 entries each (1,400, the
// summaries' library 200 summary pages): the library list written and the
// page shown until it has reported in with its bridge. Goal: under 1 s.
// A root of its own over the staged kernel data; port 27005 is the frame's.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "coursewright/app/main_frame.h"
#include "coursewright/model/teacher_login.h"
#include "coursewright/views/content_view.h"
#include "platform/html/html_view.h"
#include "platform/message_box.h"
#include "platform/registry.h"
#include "shared/language.h"
#include "shared/net/net_log.h"
#include "shared/settings.h"
#include "testsupport/temp_dir.h"

namespace {

namespace fs = std::filesystem;
// Sets the number of entries in each generated library: toc() puts them in 10 themes of 20, and
// summaries() puts them in 20 groups of 10.
constexpr int kEntries = 200;

// Runs Qt events in slices of at most 5 ms until done() holds, so the frame's page loads and the
// signals they raise are handled on this thread. Returns false once more than 60 s have passed.
bool spinUntil(const std::function<bool()>& done)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > 60000)
            return false;
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

void write(const std::string& path, const std::string& text)
{
    fs::create_directories(fs::path(path).parent_path());
    // The temporary stream writes and closes at the end of the statement. The parent folders must
    // already exist, which is why they are created first.
    std::ofstream(path) << text;
}

// A table of contents of 200 entries in 10 themes.
std::string toc(const char* element, const std::string& folder)
{
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><TOC>";
    for (int theme = 0; theme < 10; ++theme) {
        text += "<THEME title=\"Тема " + std::to_string(theme + 1) + "\"><THEMES>";
        for (int i = 0; i < kEntries / 10; ++i) {
            // Numbers run on across themes: theme 0 gives 1 to 20 and theme 9 gives 181 to 200, so
            // all 200 numbers are distinct.
            const std::string n = std::to_string(theme * 20 + i + 1);
            // Each entry names folder + "item_N.xml". Only the toc.xml files are written here, not
            // the item files they name.
            text += std::string("<") + element + " file=\"" + folder + "item_" + n + ".xml\" title=\"Запис " + n +
                    "\" num=\"" + n + "\"/>";
        }
        text += "</THEMES></THEME>";
    }
    return text + "</TOC>";
}

// The summaries' library: 200 summary pages in 20 groups.
std::string summaries()
{
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><TOC>";
    for (int group = 0; group < 20; ++group) {
        // Each group is an outer CONSPECT holding 10 inner ones. The inner file names consp_0 to
        // consp_9 repeat in every group, which gives 200 pages across 20 groups.
        text += "<CONSPECT file=\"group_" + std::to_string(group) + "\"><TITLE>Група " + std::to_string(group) +
                "</TITLE>";
        for (int i = 0; i < kEntries / 20; ++i)
            text += "<CONSPECT file=\"consp_" + std::to_string(i) + "\"><TITLE>Конспект " + std::to_string(i) +
                    "</TITLE></CONSPECT>";
        text += "</CONSPECT>";
    }
    return text + "</TOC>";
}

class BenchRoot {
public:
    BenchRoot()
    {
        // STAGE_DIR comes from the build. The root's data and templates are linked to it rather
        // than copied.
        const std::string stage = std::string(STAGE_DIR) + "/";
        // Paths are formed as root + relative path, which relies on path() ending in a separator.
        const std::string root = m_dir.path();
        fs::create_directories(root + "kernel/temp");
        fs::create_directories(root + "users/teachers");
        fs::create_directory_symlink(stage + "kernel/data", root + "kernel/data");
        fs::create_directory_symlink(stage + "kernel/templates", root + "kernel/templates");
        // Points the suite's install path in the machine registry at this root, so the frame looks
        // for its folders here.
        platform::registry::writeString(platform::registry::Hive::Machine, shared::kSuiteRegistryKey, "InstallPath",
                                        root);
        // The teacher user is set in the settings before the teacher folders are created and
        // before the frame reads them.
        const shared::CSettings& settings = shared::CSettings::Instance();
        settings.SetUser("Алгебра", "Вчитель Тест");
        settings.SetUserPersonified(true);
        settings.SetTeacher();
        coursewright::CTeacherUsers(root, "users/teachers/").CreateTeacherFolders(true, "Алгебра", "Вчитель Тест");
        const std::string module = root + "modules/tessaly/";
        const std::string teacher = "users/teachers/Алгебра/Вчитель Тест/blessons/tessaly/";
        // Seven libraries are written: textbook, taskbook, summaries, two task libraries, the
        // teacher's lessons and the teacher's kr tasks.
        write(module + "lang/ua/TextBook/toc.xml", toc("CHAPTER", "modules/tessaly/lang/ua/textbook/doc/"));
        write(module + "lang/ua/TaskBook/toc.xml", toc("TASK", "modules/tessaly/lang/ua/taskbook/doc/"));
        write(module + "lang/ua/libofsa/toc.xml", summaries());
        write(module + "libalgt/toc.xml", toc("TASK", "modules/tessaly/libalgt/tasks/"));
        write(module + "libgeomt/toc.xml", toc("TASK", "modules/tessaly/libgeomt/tasks/"));
        write(root + teacher + "toc.xml", toc("LESSON", teacher));
        write(root + teacher + "libalgt/kr/toc.xml", toc("TASK", teacher + "libalgt/kr/"));
        // This file is reached through the kernel/data link, so the link must already exist.
        shared::LoadLanguageFile(root + "kernel/data/lang/ua/coursewright.lng");
    }
    const std::string& path() const { return m_dir.path(); }

private:
    // Owns the whole root. It lives exactly as long as the BenchRoot.
    testsupport::TempDir m_dir;
};

void BM_LibraryPaneOfSevenLibraries(benchmark::State& state)
{
    // Built before the frame, because the constructor writes the registry and settings that the
    // frame reads.
    BenchRoot root;
    coursewright::CCoursewrightMainFrame frame(root.path());
    frame.OnCreate();
    frame.resize(1000, 700);
    // Shown at 1000×700 so the html view lays out and loads as it would on screen.
    frame.show();
    coursewright::CContentView* content = frame.contentView();
    int completed = 0;
    // Counts only completed pages whose local file ends in biblio.xml, so loads such as
    // about:blank are ignored. Using content as the context disconnects the lambda if content is
    // destroyed.
    QObject::connect(content, &platform::html::HtmlView::pageCompleted, content, [&](const QUrl& url) {
        if (url.toLocalFile().endsWith(QStringLiteral("biblio.xml")))
            ++completed;
    });
    // Waits for the library page that opening the frame loads, so the first timed round does not
    // count that completion.
    if (!spinUntil([&] { return completed > 0; })) {
        state.SkipWithError("the library page did not complete");
        return;
    }
    for (auto _ : state) {
        // A round ends only when the count rises above this snapshot, that is, on a completion
        // from this round's load.
        const int before = completed;
        QElapsedTimer timer;
        timer.start();
        // Leaves the library page first, so this round's completion comes from the fresh load by
        // LoadLibraries.
        content->Navigate2("about:blank");
        frame.LoadLibraries();
        if (!spinUntil([&] { return completed > before; })) {
            state.SkipWithError("the library page did not complete");
            return;
        }
        // Manual time in seconds: nanoseconds / 1e9. It covers navigation, the writing of the
        // library list and the wait for the page.
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
    }
}
// Five rounds. The manual times are reported in milliseconds.
BENCHMARK(BM_LibraryPaneOfSevenLibraries)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv)
{
    // Must be set before the QApplication is built, so that no display is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    testsupport::enterSandbox();
    // Called before the QApplication is constructed, and the order here keeps it so.
    platform::html::prepareApplication();
    QApplication app(argc, argv);
    // The frame's pupil server logs and may tell of a taken port: neither
    // reaches the developer's folder or waits for a click.
    const testsupport::TempDir logFolder;
    shared::SetNetLogFileName(logFolder.file("netlog.log"));
    platform::MessageRecorder messages;
    // Registered before any benchmark runs. It is cleared again before messages goes out of scope
    // at the end of main.
    platform::setMessageRecorder(&messages);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    platform::setMessageRecorder(nullptr);
    return 0;
}
