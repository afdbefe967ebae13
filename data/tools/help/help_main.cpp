// tessaly-help-documents --install-root ROOT --sources FOLDER --languages FOLDER --out FOLDER
//
// Writes the suite's help documents: every FOLDER/*.md source becomes
// OUT/<name>.doc (RTF). The pictures the sources name are made by the
// installed programs themselves: each recipe of FOLDER/pictures.txt starts a
// program of ROOT/kernel/bin on Qt's offscreen platform, in a scratch copy of
// the install root with a user of its own, and the program writes its window
// into a PNG file (TESSALY_WINDOW_PICTURE). The scratch copy has a machine
// hive of its own, in which ROOT's tessaly-register registers ROOT's
// components: a staged install (DESTDIR) pictures its own programs, not what
// the hive it copies names. Nothing of ROOT changes but OUT.
//
// pictures.txt: one recipe a line, "#" starts a comment:
//   <name> <program> <user> <delay ms> [send=<code>:<file under the root>] [keys=<text>]
// <user> is "pupil", "teacher" or "none" (nobody logged in); keys are typed into
// the window in front ("\t" moves on, "\n" is Enter, "\s" a space).
//
// Exit status: 0 written (a picture that could not be made is reported and
// left out), 1 a source names a language text that does not exist or an
// output cannot be written, 2 wrong arguments.
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <optional>
#include <string>
#include <vector>

#include "data/tools/help/help_document.h"
#include "platform/ipc/ipc.h"
#include "platform/registry.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kSuiteKey = "SOFTWARE\\Pelmarin\\Tessaly";

struct Recipe {
    QString name;
    QString program;
    QString user;
    int delayMs = 3000;
    int sendCode = -1;
    QString sendFile;
    QString keys;
};

QString unescapeKeys(const QString& text)
{
    QString out;
    for (int i = 0; i < text.size(); ++i) {
        if (text[i] == u'\\' && i + 1 < text.size()) {
            const QChar c = text[++i];
            out += c == u't' ? QChar(u'\t') : c == u'n' ? QChar(u'\n') : c == u's' ? QChar(u' ') : c;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::optional<std::map<QString, Recipe>> readRecipes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return std::nullopt;
    std::map<QString, Recipe> recipes;
    int lineNumber = 0;
    while (!file.atEnd()) {
        ++lineNumber;
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        const QStringList words = line.split(u' ', Qt::SkipEmptyParts);
        bool ok = words.size() >= 4;
        Recipe recipe;
        if (ok) {
            recipe.name = words[0];
            recipe.program = words[1];
            recipe.user = words[2];
            recipe.delayMs = words[3].toInt(&ok);
            ok = ok && (recipe.user == QStringLiteral("pupil") || recipe.user == QStringLiteral("teacher") || recipe.user == QStringLiteral("none"));
        }
        for (qsizetype i = 4; ok && i < words.size(); ++i) {
            if (words[i].startsWith(QStringLiteral("send="))) {
                const QString value = words[i].mid(5);
                const qsizetype colon = value.indexOf(u':');
                recipe.sendCode = value.left(colon).toInt(&ok);
                recipe.sendFile = value.mid(colon + 1);
                ok = ok && colon > 0 && !recipe.sendFile.isEmpty();
            } else if (words[i].startsWith(QStringLiteral("keys="))) {
                recipe.keys = unescapeKeys(words[i].mid(5));
            } else {
                ok = false;
            }
        }
        if (!ok) {
            std::fprintf(stderr, "%s:%d: not a picture recipe\n", qPrintable(path), lineNumber);
            return std::nullopt;
        }
        recipes[recipe.name] = recipe;
    }
    return recipes;
}

// Copies a folder's entries into another, links kept as links, except the
// entries named in linked, which become links to the originals. The teachers'
// own folders stay behind (only their list is copied): the programs pictured
// need none of a school's lessons.
bool copyTree(const fs::path& from, const fs::path& to, const std::vector<fs::path>& linked,
              const fs::path& teachers)
{
    std::error_code error;
    fs::create_directories(to, error);
    for (const fs::directory_entry& entry : fs::directory_iterator(from, error)) {
        const fs::path target = to / entry.path().filename();
        if (from == teachers && entry.path().filename() != "users.xml")
            continue;
        if (std::find(linked.begin(), linked.end(), entry.path()) != linked.end()) {
            fs::create_directory_symlink(entry.path(), target, error);
        } else if (!entry.is_symlink() && entry.is_directory()) {
            if (!copyTree(entry.path(), target, linked, teachers))
                return false;
        } else {
            fs::copy(entry.path(), target, fs::copy_options::copy_symlinks, error);
        }
        if (error) {
            std::fprintf(stderr, "tessaly-help-documents: cannot copy %s: %s\n", entry.path().c_str(),
                         error.message().c_str());
            return false;
        }
    }
    return !error;
}

// The scratch world the programs run in: a copy of the install root (its
// programs and kernel linked, not copied) with a machine hive of its own.
class Scratch {
public:
    bool make(const QString& installRoot)
    {
        if (!m_dir.isValid())
            return false;
        m_root = m_dir.path() + QStringLiteral("/root");
        const QString realRoot = QDir(installRoot).canonicalPath();
        const fs::path base = realRoot.toStdString();
        if (!copyTree(base, m_root.toStdString(), {base / "kernel" / "bin", base / "kernel" / "solvekernel"},
                      base / "users" / "teachers"))
            return false;
        // The machine hive: the installed one, with the scratch root as
        // install path and the root's own components registered where the
        // scratch root links them (a staged hive names where they will live).
        const QString hive = m_dir.path() + QStringLiteral("/machine.ini");
        QFile::copy(realRoot + QStringLiteral("/kernel/data/machine.ini"), hive);
        QFile::setPermissions(hive, QFile::ReadOwner | QFile::WriteOwner);
        qputenv("TESSALY_MACHINE_HIVE", hive.toUtf8());
        if (!registerComponents(realRoot))
            return false;
        // The programs show themselves on a classroom's screen, 1024 x 768.
        QFile screen(m_dir.path() + QStringLiteral("/screen.json"));
        if (!screen.open(QIODevice::WriteOnly) ||
            screen.write("{\"screens\": [{\"name\": \"OffscreenScreen\", \"x\": 0, \"y\": 0, \"width\": 1024, "
                         "\"height\": 768, \"logicalDpi\": 96, \"logicalBaseDpi\": 96, \"dpr\": 1}]}\n") < 0)
            return false;
        return platform::registry::readString(platform::registry::Hive::Machine, kSuiteKey, "InstallPath") ==
               QDir(m_root).canonicalPath().toStdString() + "/";
    }

    QString root() const { return m_root; }
    QString path() const { return m_dir.path(); }

private:
    // ROOT's tessaly-register run against the scratch root and hive.
    bool registerComponents(const QString& realRoot) const
    {
        QProcess registration;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("TESSALY_MACHINE_HIVE"), m_dir.path() + QStringLiteral("/machine.ini"));
        registration.setProcessEnvironment(environment);
        registration.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        registration.setStandardOutputFile(QProcess::nullDevice());
        registration.start(realRoot + QStringLiteral("/kernel/bin/tessaly-register"),
                           {QStringLiteral("--install-root"), m_root});
        if (!registration.waitForFinished(60000) || registration.exitStatus() != QProcess::NormalExit ||
            registration.exitCode() != 0) {
            std::fprintf(stderr, "tessaly-help-documents: the components of %s could not be registered in the "
                                 "scratch copy\n",
                         qPrintable(realRoot));
            return false;
        }
        return true;
    }

    QTemporaryDir m_dir;
    QString m_root;
};

// One program started for its picture.
struct PictureRun {
    const Recipe* recipe = nullptr;
    QString home;
    QString png;
    std::unique_ptr<QProcess> process;
    std::string text;  // what it is sent once it listens
};

QString userHome(const Scratch& scratch, const Recipe& recipe) { return scratch.path() + QStringLiteral("/user-") + recipe.name; }

// The recipe's user: folders of its own and a user hive with its login.
void prepareUser(const Recipe& recipe, const QString& home)
{
    for (const char* folder : {"/config", "/data", "/cache", "/state", "/run", "/ipc"})
        QDir().mkpath(home + QString::fromLatin1(folder));
    for (const char* folder : {"/run", "/ipc"})
        QFile::setPermissions(home + QString::fromLatin1(folder), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (recipe.user == QStringLiteral("none"))
        return;
    // The hive functions write the hive of this process's environment.
    qputenv("XDG_CONFIG_HOME", (home + QStringLiteral("/config")).toUtf8());
    using platform::registry::Hive;
    const bool teacher = recipe.user == QStringLiteral("teacher");
    platform::registry::writeString(Hive::User, kSuiteKey, "userName", teacher ? "Вчитель Тест" : "Оксана Коваль");
    platform::registry::writeString(Hive::User, kSuiteKey, "userClass", teacher ? "Алгебра" : "7-А");
    platform::registry::writeBinary(Hive::User, kSuiteKey, "userPersonified", std::string(1, '\1'));
    platform::registry::writeBinary(Hive::User, kSuiteKey, "IAmTeacher", std::string(1, teacher ? '\1' : '\0'));
}

QProcessEnvironment programEnvironment(const PictureRun& run, const Scratch& scratch)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    const QString& home = run.home;
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/cache"));
    environment.insert(QStringLiteral("XDG_STATE_HOME"), home + QStringLiteral("/state"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home + QStringLiteral("/run"));
    environment.insert(QStringLiteral("TESSALY_IPC_DIR"), home + QStringLiteral("/ipc"));
    environment.insert(QStringLiteral("TESSALY_MACHINE_HIVE"), scratch.path() + QStringLiteral("/machine.ini"));
    environment.insert(QStringLiteral("TESSALY_MESSAGE_LOG"), home + QStringLiteral("/messages.log"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"),
                       QStringLiteral("offscreen:configfile=") + scratch.path() + QStringLiteral("/screen.json"));
    environment.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));
    environment.insert(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS"), QStringLiteral("--disable-gpu --no-sandbox"));
    environment.insert(QStringLiteral("TESSALY_WINDOW_PICTURE"), run.png);
    environment.insert(QStringLiteral("TESSALY_WINDOW_PICTURE_DELAY"), QString::number(run.recipe->delayMs));
    environment.remove(QStringLiteral("TESSALY_WINDOW_PICTURE_KEYS"));
    if (!run.recipe->keys.isEmpty())
        environment.insert(QStringLiteral("TESSALY_WINDOW_PICTURE_KEYS"), run.recipe->keys);
    return environment;
}

// Hands each started program its text once it listens; gives up on a program
// that ended or after ten seconds.
void sendTexts(std::vector<PictureRun>& runs)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        bool waiting = false;
        for (PictureRun& run : runs) {
            if (run.recipe->sendCode < 0 || run.text.empty())
                continue;
            if (run.process->state() != QProcess::Running) {
                std::fprintf(stderr, "picture %s: %s ended before it took its text\n", qPrintable(run.recipe->name),
                             qPrintable(run.recipe->program));
                run.text.clear();
                continue;
            }
            qputenv("TESSALY_IPC_DIR", (run.home + QStringLiteral("/ipc")).toUtf8());
            const std::string endpoint = run.recipe->program.toStdString() + "_tessaly_WindowClassName";
            if (platform::ipc::sendCopyData(endpoint, static_cast<std::uint32_t>(run.recipe->sendCode), run.text) ==
                platform::ipc::SendResult::Received) {
                run.text.clear();
            } else {
                waiting = true;
            }
        }
        if (!waiting)
            return;
        QThread::msleep(100);
    }
    for (const PictureRun& run : runs) {
        if (!run.text.empty())
            std::fprintf(stderr, "picture %s: %s took no text\n", qPrintable(run.recipe->name),
                         qPrintable(run.recipe->program));
    }
}

// Makes the pictures of the recipes, a few programs at a time (a page view
// costs much memory); answers the PNG file of each picture made.
std::map<QString, QString> makePictures(const std::vector<const Recipe*>& recipes, const Scratch& scratch,
                                        const QString& installRoot, const QString& folder)
{
    constexpr std::size_t kAtOnce = 4;
    std::map<QString, QString> made;
    for (std::size_t first = 0; first < recipes.size(); first += kAtOnce) {
        std::vector<PictureRun> runs;
        for (std::size_t i = first; i < std::min(recipes.size(), first + kAtOnce); ++i) {
            PictureRun run;
            run.recipe = recipes[i];
            run.home = userHome(scratch, *run.recipe);
            run.png = folder + u'/' + run.recipe->name + QStringLiteral(".png");
            prepareUser(*run.recipe, run.home);
            if (run.recipe->sendCode >= 0) {
                QFile task(scratch.root() + u'/' + run.recipe->sendFile);
                if (!task.open(QIODevice::ReadOnly)) {
                    std::fprintf(stderr, "picture %s: cannot read %s\n", qPrintable(run.recipe->name),
                                 qPrintable(task.fileName()));
                    continue;
                }
                run.text = task.readAll().toStdString();
            }
            run.process = std::make_unique<QProcess>();
            run.process->setProcessEnvironment(programEnvironment(run, scratch));
            run.process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
            run.process->setStandardOutputFile(QProcess::nullDevice());
            run.process->start(QDir(installRoot).filePath(QStringLiteral("kernel/bin/") + run.recipe->program), {});
            if (!run.process->waitForStarted(10000)) {
                std::fprintf(stderr, "picture %s: %s does not start\n", qPrintable(run.recipe->name),
                             qPrintable(run.recipe->program));
                continue;
            }
            runs.push_back(std::move(run));
        }
        sendTexts(runs);
        for (PictureRun& run : runs) {
            const int limitMs = run.recipe->delayMs + 60000;
            if (!run.process->waitForFinished(limitMs) && run.process->state() != QProcess::NotRunning) {
                std::fprintf(stderr, "picture %s: %s did not end within %d ms\n", qPrintable(run.recipe->name),
                             qPrintable(run.recipe->program), limitMs);
                run.process->kill();
                run.process->waitForFinished(5000);
                continue;
            }
            if (run.process->exitStatus() != QProcess::NormalExit || run.process->exitCode() != 0 ||
                !QFile::exists(run.png)) {
                std::fprintf(stderr, "picture %s: %s ended with %d and no picture\n", qPrintable(run.recipe->name),
                             qPrintable(run.recipe->program), run.process->exitCode());
                continue;
            }
            made[run.recipe->name] = run.png;
        }
    }
    return made;
}

int usage()
{
    std::fprintf(stderr, "usage: tessaly-help-documents --install-root ROOT --sources FOLDER --languages FOLDER "
                         "--out FOLDER\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    std::map<QString, QString> options;
    const QStringList arguments = QCoreApplication::arguments();
    for (qsizetype i = 1; i + 1 < arguments.size(); i += 2)
        options[arguments[i]] = arguments[i + 1];
    for (const char* name : {"--install-root", "--sources", "--languages", "--out"}) {
        if (!options.count(QString::fromLatin1(name)))
            return usage();
    }
    const QString installRoot = options["--install-root"];
    const QDir sources(options["--sources"]);
    const QString languages = options["--languages"];
    const QDir out(options["--out"]);
    if (!QDir().mkpath(out.path())) {
        std::fprintf(stderr, "tessaly-help-documents: cannot make %s\n", qPrintable(out.path()));
        return 1;
    }
    const std::optional<std::map<QString, Recipe>> recipes = readRecipes(sources.filePath(QStringLiteral("pictures.txt")));
    if (!recipes)
        return 1;

    std::map<std::string, std::map<std::string, std::string>> languageFiles;
    const auto languageText = [&](std::string_view file, std::string_view key) -> std::optional<std::string> {
        auto found = languageFiles.find(std::string(file));
        if (found == languageFiles.end()) {
            auto items = help::ReadLanguageFile(languages.toStdString() + "/" + std::string(file));
            found = languageFiles.emplace(std::string(file), items.value_or(std::map<std::string, std::string>{})).first;
        }
        const auto item = found->second.find(std::string(key));
        if (item == found->second.end())
            return std::nullopt;
        return item->second;
    };

    // Every picture the sources ask for, made before any document is written.
    const QFileInfoList sourceFiles = sources.entryInfoList({QStringLiteral("*.md")}, QDir::Files, QDir::Name);
    std::vector<const Recipe*> wanted;
    std::set<QString> seen;
    for (const QFileInfo& source : sourceFiles) {
        QFile file(source.filePath());
        if (!file.open(QIODevice::ReadOnly))
            continue;
        for (const std::string& name : help::PicturesOfSource(file.readAll().toStdString())) {
            const QString key = QString::fromStdString(name);
            const auto recipe = recipes->find(key);
            if (recipe == recipes->end())
                std::fprintf(stderr, "%s: picture %s has no recipe\n", qPrintable(source.fileName()), name.c_str());
            else if (seen.insert(key).second)
                wanted.push_back(&recipe->second);
        }
    }
    Scratch scratch;
    QTemporaryDir pictureFolder;
    std::map<QString, QString> made;
    if (!wanted.empty()) {
        if (scratch.make(installRoot))
            made = makePictures(wanted, scratch, installRoot, pictureFolder.path());
        else
            std::fprintf(stderr, "tessaly-help-documents: no scratch copy of %s; no pictures\n", qPrintable(installRoot));
    }
    const auto picture = [&](std::string_view name) -> std::optional<help::Picture> {
        const auto found = made.find(QString::fromStdString(std::string(name)));
        if (found == made.end())
            return std::nullopt;
        QFile file(found->second);
        const QImage image(found->second);
        if (!file.open(QIODevice::ReadOnly) || image.isNull())
            return std::nullopt;
        return help::Picture{file.readAll().toStdString(), image.width(), image.height()};
    };

    int status = 0;
    for (const QFileInfo& source : sourceFiles) {
        QFile file(source.filePath());
        if (!file.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "tessaly-help-documents: cannot read %s\n", qPrintable(source.filePath()));
            status = 1;
            continue;
        }
        const std::string text = file.readAll().toStdString();
        const help::ConversionResult result = help::RtfFromSource(text, {languageText, picture});
        for (const std::string& error : result.errors) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(source.fileName()), error.c_str());
            status = 1;
        }
        for (const std::string& missing : result.missingPictures)
            std::fprintf(stderr, "%s: picture %s left out\n", qPrintable(source.fileName()), missing.c_str());
        QSaveFile document(out.filePath(source.completeBaseName() + QStringLiteral(".doc")));
        if (!document.open(QIODevice::WriteOnly) ||
            document.write(result.rtf.data(), static_cast<qint64>(result.rtf.size())) !=
                static_cast<qint64>(result.rtf.size()) ||
            !document.commit()) {
            std::fprintf(stderr, "tessaly-help-documents: cannot write %s\n", qPrintable(document.fileName()));
            status = 1;
            continue;
        }
        std::printf("written %s\n", qPrintable(document.fileName()));
    }
    return status;
}
