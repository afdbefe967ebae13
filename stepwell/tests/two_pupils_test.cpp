// Two pupils logged in on one computer at once, each with a hive, folders and
// endpoints of their own: the installed Stepwell of each opens a task and
// starts the kernel under strace, and no file either writes (opens for
// writing, creates, renames or removes) is the other's too. Skipped with the
// reason when strace is missing or may not trace.
#include <gtest/gtest.h>

#include <QApplication>
#include <QProcess>
#include <QTest>

#include <signal.h>
#include <sys/types.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "platform/ipc/ipc.h"
#include "platform/xml.h"
#include "shared/programs.h"
#include "shared/settings.h"
#include "testsupport/temp_dir.h"

namespace stepwell {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Install root with a trailing slash, so paths can be appended directly and the same string can be
// used as a prefix in the install-tree check at the end.
const std::string kRoot = std::string(STEPWELL_ROOT) + "/";
// Both pupils' Stepwells are found under this one name; each lookup follows that pupil's
// setEnvironment, so it is made under that pupil's variables.
constexpr const char* kWindow = "Stepwell_tessaly_WindowClassName";

// Polls every 50 ms through QTest::qWait, so queued events keep being processed; checks `done`
// before the deadline, so an already-true condition returns at once.
bool waitFor(const std::function<bool()>& done, std::chrono::milliseconds limit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        QTest::qWait(50);
    }
    return true;
}

// A pupil's own environment: hive, data, logs, pages and endpoints.
struct Pupil {
    std::string folder;
    std::string trace;
    // Runs strace, which in turn starts Stepwell, so processId() is the tracer's pid, not
    // Stepwell's.
    QProcess process;

    // Overwrites the test process's own variables; the settings singleton and systemEnvironment()
    // both read them afterwards, and the test puts them back once both pupils have finished.
    void setEnvironment() const
    {
        ::setenv("XDG_CONFIG_HOME", (folder + "config").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (folder + "data").c_str(), 1);
        ::setenv("XDG_STATE_HOME", (folder + "state").c_str(), 1);
        ::setenv("XDG_CACHE_HOME", (folder + "cache").c_str(), 1);
        ::setenv("TESSALY_IPC_DIR", (folder + "ipc").c_str(), 1);
        ::setenv("HOME", (folder + "home").c_str(), 1);
        // Each user's session has its own runtime folder.
        ::setenv("XDG_RUNTIME_DIR", (folder + "runtime").c_str(), 1);
    }
};

// The files a traced process wrote: paths opened for writing or created,
// and those renamed, removed or made.
std::set<std::string> writtenFiles(const std::string& trace)
{
    // Group 1 is the path, group 2 the rest of the line with the open flags; for openat the
    // directory argument is skipped up to its first comma.
    static const std::regex open(R"re((?:openat\([^,]*, |open\(|creat\()"([^"]*)"(.*))re");
    // Captures the first quoted path and, for calls with two paths such as rename or link, the
    // second one too.
    static const std::regex changed(
        R"re((?:rename|renameat2?|unlink|unlinkat|mkdir|mkdirat|link|linkat|symlink|symlinkat)\((?:[^"]*)"([^"]*)"(?:, (?:[^"]*)"([^"]*)")?)re");
    std::set<std::string> files;
    std::ifstream in(trace);
    std::string line;
    while (std::getline(in, line)) {
        std::smatch match;
        // strace shows failed calls as "= -1 ERRNO"; they wrote nothing, so they are not counted.
        if (line.find("= -1") != std::string::npos)
            continue;
        if (std::regex_search(line, match, open)) {
            const std::string flags = match[2];
            // Read-only opens are ignored; creat always creates, so it counts whatever its flags.
            if (flags.find("O_WRONLY") != std::string::npos || flags.find("O_RDWR") != std::string::npos ||
                flags.find("O_CREAT") != std::string::npos || line.find("creat(") != std::string::npos)
                files.insert(match[1]);
        } else if (std::regex_search(line, match, changed)) {
            files.insert(match[1]);
            if (match[2].matched)
                files.insert(match[2]);
        }
    }
    // Devices and the process's own views are no files shared on disk.
    for (auto it = files.begin(); it != files.end();)
        it = it->rfind("/dev/", 0) == 0 || it->rfind("/proc/", 0) == 0 ? files.erase(it) : std::next(it);
    return files;
}

TEST(TwoPupils, TheirStepwellsWriteNoCommonFile)
{
    if (QProcess::execute("strace", {"-f", "-o", "/dev/null", "true"}) != 0)
        GTEST_SKIP() << "strace is missing or may not trace here";
    ASSERT_TRUE(fs::exists(kRoot + "kernel/bin/Stepwell")) << "install root missing: " << kRoot;
    testsupport::TempDir dir;
    const std::string task =
        platform::xml::selectSingle(
            platform::xml::Document::loadFile(kRoot + "modules/tessaly/lang/ua/taskbook/doc/linear.xml").node(),
            "//TASK")
            ->xml();
    const std::vector<std::string> kept = {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME",
                                           "TESSALY_IPC_DIR", "HOME", "XDG_RUNTIME_DIR"};
    // nullopt marks a variable that was unset, so it can be unset again rather than restored as
    // empty.
    std::vector<std::optional<std::string>> before;
    for (const std::string& name : kept)
        before.push_back(std::getenv(name.c_str()) ? std::optional<std::string>(std::getenv(name.c_str())) : std::nullopt);

    Pupil pupils[2];
    for (int i = 0; i < 2; ++i) {
        Pupil& pupil = pupils[i];
        pupil.folder = dir.path() + "pupil" + std::to_string(i) + "/";
        pupil.trace = dir.path() + "trace" + std::to_string(i) + ".txt";
        for (const char* sub : {"config", "data", "state", "cache", "ipc", "home", "runtime"})
            fs::create_directories(pupil.folder + sub);
        // Owner-only access (0700), the mode a runtime folder is expected to have.
        fs::permissions(pupil.folder + "runtime", fs::perms::owner_all);
        pupil.setEnvironment();
        // Settings are written while this pupil's variables are in force, so they land in this
        // pupil's hive.
        const shared::CSettings& settings = shared::CSettings::Instance();
        ASSERT_EQ(settings.SetUser("7-А", "Учень " + std::to_string(i)), 0);
        ASSERT_EQ(settings.SetUserPersonified(true), 0);
        ASSERT_EQ(settings.SetPupil(), 0);
        // Taken after setEnvironment, so the traced Stepwell inherits this pupil's folders.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("TESSALY_MACHINE_HIVE", QString::fromStdString(kRoot + "kernel/data/machine.ini"));
        environment.insert("TESSALY_MESSAGE_LOG", QString::fromStdString(pupil.folder + "messages.log"));
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        pupil.process.setProcessEnvironment(environment);
        // -f follows forks and threads, and -qq drops attach and exit notices; the traced calls
        // are exactly those writtenFiles parses.
        pupil.process.start("strace", {"-f", "-qq", "-o", QString::fromStdString(pupil.trace), "-e",
                                       "trace=open,openat,creat,rename,renameat,renameat2,unlink,unlinkat,mkdir,"
                                       "mkdirat,link,linkat,symlink,symlinkat",
                                       QString::fromStdString(kRoot + "kernel/bin/Stepwell")});
        ASSERT_TRUE(pupil.process.waitForStarted(10000));
    }
    for (Pupil& pupil : pupils) {
        pupil.setEnvironment();
        // Each probe waits up to 100 ms; the whole wait gives up after 30 s.
        ASSERT_TRUE(waitFor([] { return platform::ipc::exists(kWindow, 100ms); }, 30s)) << pupil.folder;
        EXPECT_EQ(platform::ipc::sendCopyData(kWindow, shared::CopyDataCode::OpenTask, task),
                  platform::ipc::SendResult::Received);
        // solution.txt appearing under this pupil's state folder is taken as the sign that the
        // kernel started for the task.
        const std::string log = pupil.folder + "state/Pelmarin/Tessaly/Stepwell/solution.txt";
        EXPECT_TRUE(waitFor([&] { return fs::exists(log); }, 30s)) << log;
    }
    // Gives both Stepwells a second for any further writes before they are ended.
    QTest::qWait(1000);
    // Stepwell itself is ended (strace, ended, would leave it running); its
    // tracer ends with it.
    for (Pupil& pupil : pupils) {
        const auto tracer = static_cast<pid_t>(pupil.process.processId());
        // The kernel lists the tracer's direct children here, which is where Stepwell is; ending
        // it lets strace exit on its own.
        std::ifstream children("/proc/" + std::to_string(tracer) + "/task/" + std::to_string(tracer) + "/children");
        for (pid_t child = 0; children >> child;)
            ::kill(child, SIGTERM);
        // If strace has not exited within 10 s, it is killed.
        if (!pupil.process.waitForFinished(10000)) {
            pupil.process.kill();
            pupil.process.waitForFinished(5000);
        }
    }
    for (std::size_t i = 0; i < kept.size(); ++i) {
        if (before[i])
            ::setenv(kept[i].c_str(), before[i]->c_str(), 1);
        else
            ::unsetenv(kept[i].c_str());
    }

    const std::set<std::string> first = writtenFiles(pupils[0].trace);
    const std::set<std::string> second = writtenFiles(pupils[1].trace);
    // Without this check, an empty trace would make the no-common-file check pass trivially.
    EXPECT_FALSE(first.empty());
    for (const std::string& file : first)
        EXPECT_EQ(second.count(file), 0u) << "both pupils wrote " << file;
    // Nothing at all in the install tree.
    for (const std::set<std::string>* files : {&first, &second})
        for (const std::string& file : *files)
            EXPECT_NE(file.rfind(kRoot, 0), 0u) << file;
    // Each Stepwell's message log must stay empty.
    for (const Pupil& pupil : pupils)
        EXPECT_EQ(testsupport::readFile(pupil.folder + "messages.log"), "");
}

}  // namespace
}  // namespace stepwell
