#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>

#include <chrono>
#include <filesystem>
#include <thread>

#include "platform/desktop_entry.h"
#include "platform/shell.h"
#include "testsupport/temp_dir.h"

namespace platform::shell {
namespace {

TEST(Shell, RecorderTakesTheCalls)
{
    Recorder recorder;
    recorder.result = false;
    setRecorder(&recorder);
    EXPECT_FALSE(openDocument("C:\\suite\\kernel\\doc\\manual.doc"));
    EXPECT_FALSE(startProgram("kernel\\bin\\Rivodadi.EXE", {"/t:12"}, "/opt/suite/kernel/bin"));
    setRecorder(nullptr);

    ASSERT_EQ(recorder.calls.size(), 2u);
    EXPECT_EQ(recorder.calls[0].kind, Call::Kind::OpenDocument);
    EXPECT_EQ(recorder.calls[0].target, "C:/suite/kernel/doc/manual.doc");
    EXPECT_EQ(recorder.calls[1].kind, Call::Kind::StartProgram);
    EXPECT_EQ(recorder.calls[1].target, "kernel/bin/Rivodadi");
    EXPECT_EQ(recorder.calls[1].arguments, std::vector<std::string>{"/t:12"});
    EXPECT_EQ(recorder.calls[1].workingFolder, "/opt/suite/kernel/bin");
}

TEST(Shell, DesktopEntryCommandIsTheFirstWordOfTryExecOrExec)
{
    const struct {
        const char* text;
        const char* command;
    } cases[] = {
        {"[Desktop Entry]\nType=Application\nExec=abiword %U\n", "abiword"},
        {"[Desktop Entry]\nTryExec=xchm\nExec=/usr/bin/xchm %f\n", "xchm"},
        {"[Desktop Entry]\r\nExec=  \"/opt/My Viewer/view\" %f\r\n", "/opt/My Viewer/view"},
        {"[Desktop Action New]\nExec=other\n[Desktop Entry]\nExec=writer --view %f\n", "writer"},
        {"[Desktop Entry]\nExec=first\nExec=second\n", "first"},
        {"[Desktop Entry]\nExec=\"unclosed\r\rword\n", "\"unclosed"},
        {"[Desktop Entry]\nExec=\"/opt/a\rb\" %f\n", "/opt/a"},
        {"[Desktop Entry]\nName=No command\n", ""},
        {"Exec=outside\n", ""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(desktopEntryCommand(c.text), c.command) << c.text;
}

TEST(Shell, MissingFilesFailCleanly)
{
    testsupport::TempDir dir;
    EXPECT_FALSE(openDocument(dir.path() + "hStepwell_t.doc"));
    EXPECT_FALSE(startProgram(dir.path() + "Curvance.exe"));
}

TEST(Shell, StartsAProgramDetachedWithItsArguments)
{
    testsupport::TempDir dir;
    const std::string script = dir.write("Echo", "#!/bin/sh\necho \"$1\" > \"$2\"\n");
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    const std::string out = dir.file("out.txt");
    ASSERT_TRUE(startProgram(dir.path() + "Echo.exe", {"/t:3 x", out}));
    // The child is detached: wait for its file, a bounded number of times.
    for (int i = 0; i < 200 && testsupport::readFile(out).empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(testsupport::readFile(out), "/t:3 x\n");
}

TEST(Shell, StartedProgramReportsItsProcessId)
{
    testsupport::TempDir dir;
    const std::string script = dir.write("Pid", "#!/bin/sh\necho $$ > \"$1\"\n");
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    const std::string out = dir.file("pid.txt");
    std::int64_t pid = -1;
    ASSERT_TRUE(startProgram(script, {out}, {}, &pid));
    for (int i = 0; i < 500 && testsupport::readFile(out).empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(testsupport::readFile(out), std::to_string(pid) + "\n");

    pid = -1;
    EXPECT_FALSE(startProgram(dir.path() + "Missing", {}, {}, &pid));
    EXPECT_EQ(pid, 0);
}

// A started program keeps only the standard three descriptors: a helper
// process of the caller that waits for the end of a channel (as the web
// engine's helpers wait for their program) ends once the caller closes its
// end, while the started program lives on.
TEST(Shell, AStartedProgramGetsOnlyTheStandardDescriptors)
{
    testsupport::TempDir dir;
    const std::string script = dir.write("Linger", "#!/bin/sh\nexec sleep 30\n");
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    int channel[2];
    ASSERT_EQ(::pipe(channel), 0);  // inherited, as the caller's own descriptors are
    const int file = ::open(script.c_str(), O_RDONLY);
    ASSERT_GE(file, 0);
    const pid_t helper = ::fork();
    ASSERT_GE(helper, 0);
    if (helper == 0) {
        ::close(channel[1]);
        char byte;
        while (::read(channel[0], &byte, 1) > 0) {
        }
        ::_exit(0);
    }
    ::close(channel[0]);

    std::int64_t pid = 0;
    ASSERT_TRUE(startProgram(script, {}, dir.path(), &pid));
    ASSERT_GT(pid, 0);
    const std::string fds = "/proc/" + std::to_string(pid) + "/fd";
    const auto descriptors = [&] {
        std::vector<std::string> names;
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(fds, error))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    };
    // Once the script has become sleep and sleeps: the exec's new program
    // shows in /proc/<pid>/exe before the exec closes the descriptors marked
    // close-on-exec (the start's report channel), and its name after.
    for (int i = 0; i < 500; ++i) {
        const std::string stat = testsupport::readFile("/proc/" + std::to_string(pid) + "/stat");
        if (stat.find("(sleep) S") != std::string::npos)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(descriptors(), (std::vector<std::string>{"0", "1", "2"}));
    EXPECT_EQ(std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/cwd").string() + "/", dir.path());

    // The caller's end closes (as when it ends): the helper is gone, the
    // program still runs.
    ::close(channel[1]);
    ::close(file);
    int status = 0;
    pid_t ended = 0;
    for (int i = 0; i < 500 && ended == 0; ++i) {
        ended = ::waitpid(helper, &status, WNOHANG);
        if (ended == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(ended, helper) << "the helper was kept alive by the started program";
    if (ended == 0) {
        ::kill(helper, SIGKILL);
        ::waitpid(helper, &status, 0);
    }
    EXPECT_EQ(::kill(static_cast<pid_t>(pid), 0), 0);
    ::kill(static_cast<pid_t>(pid), SIGKILL);
}

}  // namespace
}  // namespace platform::shell
