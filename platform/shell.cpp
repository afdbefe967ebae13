#include "platform/shell.h"

#include <QDesktopServices>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QUrl>

#include "platform/desktop_entry.h"
#include "platform/paths.h"
#include "platform/text.h"

namespace platform::shell {

namespace {
Recorder* g_recorder = nullptr;

QString toQt(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }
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
        return QProcess::startDetached(launcher, {toQt(found)});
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
    QStringList args;
    for (const std::string& argument : arguments)
        args << toQt(argument);
    qint64 pid = 0;
    if (!QProcess::startDetached(toQt(found), args, toQt(folder), &pid))
        return false;
    if (processId)
        *processId = pid;
    return true;
}

}  // namespace platform::shell
