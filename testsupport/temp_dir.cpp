#include "testsupport/temp_dir.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <cerrno>
#include <cstddef>
#include <cstring>

#include <csignal>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace testsupport {

namespace {

std::string makeTempFolder()
{
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/tessaly-test-XXXXXX";
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("cannot create a temporary folder: " + pattern);
    return pattern + "/";
}

std::string g_sandbox;

// A machine resource (a fixed port) named by $TESSALY_TEST_MACHINE_LOCK is held
// for the process's life by binding an abstract local socket of that name:
// only one process of the network namespace can, and the kernel drops it
// when the process ends. Suites of several build folders, also in a chroot
// beside the host, so never share the port; CTest's resource locks order
// the cases of one run only.
void holdMachineLock()
{
    const char* name = std::getenv("TESSALY_TEST_MACHINE_LOCK");
    if (!name || !*name)
        return;
    const std::string lockName = std::string("tessaly-test-lock-") + name;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (lockName.size() + 1 > sizeof address.sun_path)
        throw std::runtime_error("test lock name too long: " + lockName);
    // A leading NUL names the socket in the abstract namespace: no file.
    std::memcpy(address.sun_path + 1, lockName.data(), lockName.size());
    const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + lockName.size());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        throw std::runtime_error("cannot make the test lock " + lockName);
    while (::bind(fd, reinterpret_cast<const sockaddr*>(&address), length) != 0) {
        if (errno != EADDRINUSE)
            throw std::runtime_error("cannot hold the test lock " + lockName);
        ::usleep(50 * 1000);
    }
    // The socket stays open until the process ends, which frees the name.
}

// Whether a process runs with its endpoint folder in this sandbox: one a
// test started, or one that a started program launched in turn (Stepwell
// starts the pupils' program to hand work in). A process that has ended
// (a zombie) shows no environment.
bool runsInSandbox(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/environ", std::ios::binary);
    const std::string mark = "TESSALY_IPC_DIR=" + g_sandbox;
    std::string entry;
    while (std::getline(in, entry, '\0'))
        if (entry.rfind(mark, 0) == 0)
            return true;
    return false;
}

std::vector<pid_t> processesInSandbox()
{
    std::vector<pid_t> found;
    std::error_code ec;
    for (const fs::directory_entry& entry : fs::directory_iterator("/proc", ec)) {
        const std::string name = entry.path().filename().string();
        if (name.empty() || !std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; }))
            continue;
        const auto pid = static_cast<pid_t>(std::stol(name));
        if (pid != ::getpid() && runsInSandbox(pid))
            found.push_back(pid);
    }
    return found;
}

// Programs left running by the tests end with the sandbox, so no run leaves
// a window (a login waiting for a pupil) behind: asked first, then killed.
void endSandboxProcesses()
{
    std::vector<pid_t> left = processesInSandbox();
    for (pid_t pid : left)
        ::kill(pid, SIGTERM);
    for (int i = 0; i < 50 && !left.empty(); ++i) {
        ::usleep(100 * 1000);
        std::erase_if(left, [](pid_t pid) { return !runsInSandbox(pid); });
    }
    for (pid_t pid : left)
        ::kill(pid, SIGKILL);
}

void removeSandbox()
{
    if (g_sandbox.empty())
        return;
    endSandboxProcesses();
    std::error_code ec;
    fs::remove_all(g_sandbox, ec);
}

}  // namespace

TempDir::TempDir() : m_path(makeTempFolder()) {}

TempDir::~TempDir()
{
    std::error_code ec;
    fs::permissions(m_path, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(m_path, ec);
}

std::string TempDir::file(const std::string& name) const { return m_path + name; }

std::string TempDir::write(const std::string& name, const std::string& content) const
{
    const std::string path = file(name);
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
    if (!out)
        throw std::runtime_error("cannot write " + path);
    return path;
}

void enterSandbox()
{
    if (!g_sandbox.empty())
        return;
    holdMachineLock();
    g_sandbox = makeTempFolder();
    std::atexit(removeSandbox);
    fs::create_directories(g_sandbox + "config");
    fs::create_directories(g_sandbox + "cache");
    fs::create_directories(g_sandbox + "data");
    fs::create_directories(g_sandbox + "state");
    ::setenv("TESSALY_MACHINE_HIVE", (g_sandbox + "machine.ini").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (g_sandbox + "config").c_str(), 1);
    ::setenv("XDG_CACHE_HOME", (g_sandbox + "cache").c_str(), 1);
    // The user's own files (a pupil's saved tasks) stay in the sandbox too.
    ::setenv("XDG_DATA_HOME", (g_sandbox + "data").c_str(), 1);
    // The logs (solution.txt, netlog.log, ...) too.
    ::setenv("XDG_STATE_HOME", (g_sandbox + "state").c_str(), 1);
    // Endpoints and named mutexes: the folder is made (mode 0700) on first use.
    ::setenv("TESSALY_IPC_DIR", (g_sandbox + "ipc").c_str(), 1);
}

const std::string& sandboxPath() { return g_sandbox; }

void useTestScreen()
{
    const char* screen = std::getenv("TESSALY_TEST_SCREEN");
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (!screen || (platform && std::string(platform) != "offscreen"))
        return;
    int width = 0;
    int height = 0;
    char by = 0;
    std::istringstream size(screen);
    if (!(size >> width >> by >> height) || by != 'x' || width <= 0 || height <= 0)
        throw std::runtime_error(std::string("TESSALY_TEST_SCREEN is not <width>x<height>: ") + screen);
    const std::string path = g_sandbox + "screen.json";
    std::ofstream(path) << "{\"screens\": [{\"name\": \"OffscreenScreen\", \"x\": 0, \"y\": 0, \"width\": " << width
                        << ", \"height\": " << height
                        << ", \"logicalDpi\": 96, \"logicalBaseDpi\": 96, \"dpr\": 1}]}\n";
    ::setenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + path).c_str(), 1);
}

void resetHives()
{
    std::error_code ec;
    fs::remove(g_sandbox + "machine.ini", ec);
    fs::remove_all(g_sandbox + "config/Pelmarin", ec);
}

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> filesIn(const std::string& folder)
{
    std::vector<std::string> files;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec))
        files.push_back(entry.path().string());
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace testsupport
