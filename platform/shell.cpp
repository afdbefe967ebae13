#include "platform/shell.h"

#include <QDesktopServices>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/desktop_entry.h"
#include "platform/paths.h"
#include "platform/text.h"

namespace platform::shell {

namespace {
Recorder* g_recorder = nullptr;

QString toQt(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// Closes every descriptor from `from` to `to` (inclusive) in a child
// between fork and exec: only calls that are safe there.
void closeDescriptors(unsigned from, unsigned to)
{
    if (from > to)
        return;
#ifdef SYS_close_range
    if (::syscall(SYS_close_range, from, to, 0) == 0)
        return;
#endif
    rlimit limit{};
    unsigned last = to;
    if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY && limit.rlim_cur - 1 < last)
        last = static_cast<unsigned>(limit.rlim_cur - 1);
    for (unsigned fd = from; fd <= last && fd < (1u << 20); ++fd)
        ::close(static_cast<int>(fd));
}

bool writeAll(int fd, const void* data, std::size_t size)
{
    const char* at = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t written = ::write(fd, at, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        at += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

// Starts `file` detached (a grandchild, so no zombie is left), in `folder`
// when given, with this process's environment and only the standard three
// descriptors: a started program holding the caller's other descriptors
// (the web engine's channels, sockets) would keep the caller's helper
// processes alive after the caller ended. The process id, or none.
std::optional<pid_t> spawnDetached(const std::string& file, const std::vector<std::string>& arguments,
                                   const std::string& folder)
{
    // Everything the children need is made before the fork.
    std::vector<std::string> words;
    words.push_back(file);
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    int channel[2];
    if (::pipe2(channel, O_CLOEXEC) != 0)
        return std::nullopt;
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(channel[0]);
        ::close(channel[1]);
        return std::nullopt;
    }
    if (child == 0) {
        ::setsid();
        const pid_t program = ::fork();
        if (program > 0) {
            const char tag = 'P';
            writeAll(channel[1], &tag, 1);
            writeAll(channel[1], &program, sizeof program);
            ::_exit(0);
        }
        if (program < 0) {
            const char tag = 'E';
            const int error = errno;
            writeAll(channel[1], &tag, 1);
            writeAll(channel[1], &error, sizeof error);
            ::_exit(127);
        }
        // The program: the standard three and the report channel (closed
        // by the exec) are all it keeps.
        const unsigned report = static_cast<unsigned>(channel[1]);
        closeDescriptors(3, report - 1);
        closeDescriptors(report + 1, ~0u);
        struct sigaction standard {};
        standard.sa_handler = SIG_DFL;
        for (const int signal : {SIGPIPE, SIGTERM, SIGHUP, SIGINT, SIGCHLD})
            ::sigaction(signal, &standard, nullptr);
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        if (folder.empty() || ::chdir(folder.c_str()) == 0)
            ::execve(file.c_str(), argv.data(), environ);
        const char tag = 'E';
        const int error = errno;
        writeAll(channel[1], &tag, 1);
        writeAll(channel[1], &error, sizeof error);
        ::_exit(127);
    }
    ::close(channel[1]);
    // The middle child ends at once; its report and the program's exec
    // failure, if any, come over the channel, which ends with the exec.
    std::string report;
    char buffer[64];
    for (;;) {
        const ssize_t got = ::read(channel[0], buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        report.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(channel[0]);
    while (::waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
    }
    pid_t program = 0;
    bool failed = report.empty();
    for (std::size_t at = 0; at < report.size();) {
        if (report[at] == 'P' && at + 1 + sizeof(pid_t) <= report.size()) {
            std::memcpy(&program, report.data() + at + 1, sizeof(pid_t));
            at += 1 + sizeof(pid_t);
        } else {
            failed = true;
            break;
        }
    }
    if (failed || program <= 0)
        return std::nullopt;
    return program;
}
}  // namespace

void setRecorder(Recorder* recorder) { g_recorder = recorder; }

std::string programFileName(std::string_view program)
{
    std::string out = paths::toSlashes(program);
    if (out.size() >= 4 && text::equalsIgnoreCase(std::string_view(out).substr(out.size() - 4), ".exe"))
        out.resize(out.size() - 4);
    return out;
}

namespace {

// The first line of a helper's standard output; empty when it cannot be run,
// fails or does not end within a few seconds.
QString firstLineOf(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(program, arguments);
    if (!process.waitForFinished(10000)) {
        process.kill();
        process.waitForFinished(1000);
        return {};
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return {};
    return QString::fromLocal8Bit(process.readAllStandardOutput()).section(u'\n', 0, 0).trimmed();
}

}  // namespace

Opener findOpener(std::string_view path)
{
    if (g_recorder)
        return g_recorder->opener;
    const QString xdgMime = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (xdgMime.isEmpty() || QStandardPaths::findExecutable(QStringLiteral("xdg-open")).isEmpty())
        return Opener::NoLauncher;
    const QString file = toQt(paths::resolve(paths::toSlashes(path)));
    const QString type = firstLineOf(xdgMime, {QStringLiteral("query"), QStringLiteral("filetype"), file})
                             .section(u';', 0, 0)
                             .trimmed();
    if (type.isEmpty())
        return Opener::NoProgram;
    const QString entry = firstLineOf(xdgMime, {QStringLiteral("query"), QStringLiteral("default"), type});
    if (entry.isEmpty() || entry.contains(u'/'))
        return Opener::NoProgram;
    // "vendor-app.desktop" may stand as "vendor/app.desktop", as the launcher looks it up.
    QString desktopFile = QStandardPaths::locate(QStandardPaths::ApplicationsLocation, entry);
    if (desktopFile.isEmpty() && entry.contains(u'-'))
        desktopFile = QStandardPaths::locate(QStandardPaths::ApplicationsLocation,
                                             QString(entry).replace(entry.indexOf(u'-'), 1, u'/'));
    if (desktopFile.isEmpty())
        return Opener::NoProgram;
    QFile desktop(desktopFile);
    if (!desktop.open(QIODevice::ReadOnly))
        return Opener::NoProgram;
    const QString command = QString::fromStdString(desktopEntryCommand(desktop.readAll().toStdString()));
    if (command.isEmpty() || QStandardPaths::findExecutable(command).isEmpty())
        return Opener::NoProgram;
    return Opener::Found;
}

bool openDocument(std::string_view path)
{
    const std::string file = paths::toSlashes(path);
    if (g_recorder) {
        g_recorder->calls.push_back({Call::Kind::OpenDocument, file, {}, {}});
        return g_recorder->result;
    }
    const std::string found = paths::resolve(file);
    if (!paths::fileExists(found) && !paths::folderExists(found))
        return false;
    // The desktop's launcher itself, as Qt would start it on any desktop of
    // ours, but under every platform plugin and with its start reported.
    const QString launcher = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (!launcher.isEmpty())
        return spawnDetached(launcher.toStdString(), {found}, {}).has_value();
    return QDesktopServices::openUrl(QUrl::fromLocalFile(toQt(found)));
}

bool startProgram(std::string_view program, const std::vector<std::string>& arguments,
                  std::string_view workingFolder, std::int64_t* processId)
{
    if (processId)
        *processId = 0;
    const std::string file = programFileName(program);
    const std::string folder = paths::toSlashes(workingFolder);
    if (g_recorder) {
        g_recorder->calls.push_back({Call::Kind::StartProgram, file, arguments, folder});
        return g_recorder->result;
    }
    const std::string found = paths::resolve(file);
    if (!paths::fileExists(found))
        return false;
    std::error_code error;
    const std::string absolute = std::filesystem::absolute(found, error).string();
    const std::optional<pid_t> pid = spawnDetached(error ? found : absolute, arguments, folder);
    if (!pid)
        return false;
    if (processId)
        *processId = *pid;
    return true;
}

}  // namespace platform::shell
