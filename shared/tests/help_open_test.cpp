// The help commands of every program on a desktop as a school has it: with
// no program for the document's type a message names the document and what to
// install; with one registered (a scratch .desktop file whose command records
// its argument) the launcher hands it the right file.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QStringList>
#include <QThread>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/message_box.h"
#include "platform/registry.h"
#include "shared/settings.h"
#include "testsupport/temp_dir.h"

namespace shared {
namespace {

using platform::registry::Hive;

// A help command: a document kind, or the module's dictionary (kind 0).
struct HelpCommand {
    const char* program;
    int kind;
};

constexpr int kDictionary = 0;

const HelpCommand kCommands[] = {
    {"Stepwell", HelpDocument::Stepwell},         {"Stepwell", HelpDocument::StepwellManual},
    {"Stepwell", kDictionary},                    {"Curvance", HelpDocument::Curvance},
    {"Curvance", HelpDocument::CurvanceManual},   {"Sumwright", HelpDocument::Sumwright},
    {"Reckonry", HelpDocument::ReckonryManual},   {"Reckonry", HelpDocument::ReckonryMethods},
    {"Coursewright", HelpDocument::Coursewright}, {"Coursewright", HelpDocument::Manual},
    {"Coursewright", kDictionary},                {"Tutelary", HelpDocument::Tutelary},
};

// Sets an environment variable for the test's life, then puts it back.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const std::string& value) : m_name(name)
    {
        if (const char* old = std::getenv(name))
            m_old = old;
        ::setenv(name, value.c_str(), 1);
    }
    ~ScopedVariable()
    {
        if (m_old)
            ::setenv(m_name, m_old->c_str(), 1);
        else
            ::unsetenv(m_name);
    }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    const char* m_name;
    std::optional<std::string> m_old;
};

class HelpOpen : public ::testing::Test {
protected:
    void SetUp() override
    {
        testsupport::resetHives();
        platform::setMessageRecorder(&m_messages);
        ASSERT_EQ(platform::registry::writeString(Hive::Machine, kSuiteRegistryKey, "InstallPath", m_root.path()), 0);
        // Every document as the install leaves it: RTF, and the dictionary's
        // compiled-help head.
        for (int kind = 1; kind <= 19; ++kind) {
            for (const bool teacher : {true, false}) {
                const std::string name = HelpDocumentFile(kind, teacher);
                if (!name.empty())
                    m_root.write("kernel/doc/" + name, "{\\rtf1\\ansi\\deff0 {\\fonttbl{\\f0 Times;}} Довідка\\par}");
            }
        }
        std::string chm("ITSF\x03\0\0\0\x60\0\0\0", 12);
        chm.resize(0x60, '\0');
        m_root.write("modules/tessaly/doc/Lexivane.chm", chm);
    }
    void TearDown() override
    {
        platform::setMessageRecorder(nullptr);
        testsupport::resetHives();
    }

    // The file a command opens, for a teacher or a pupil.
    std::string documentOf(const HelpCommand& command, bool teacher) const
    {
        if (command.kind == kDictionary)
            return m_root.path() + "modules/tessaly/doc/Lexivane.chm";
        return m_root.path() + "kernel/doc/" + HelpDocumentFile(command.kind, teacher);
    }

    void run(const HelpCommand& command, bool teacher) const
    {
        const CSettings& settings = CSettings::Instance();
        ASSERT_EQ(teacher ? settings.SetTeacher() : settings.SetPupil(), 0);
        if (command.kind == kDictionary)
            OpenHelpFile(settings.GetModulePath() + "doc/Lexivane.chm");
        else
            settings.OpenHelpDocument(command.kind);
    }

    testsupport::TempDir m_root;
    testsupport::TempDir m_desktop;  // the XDG folders of the desktop
    platform::MessageRecorder m_messages;
    // A generic desktop, its XDG folders in the scratch folder only.
    ScopedVariable m_dataHome{"XDG_DATA_HOME", m_desktop.path() + "data"};
    ScopedVariable m_dataDirs{"XDG_DATA_DIRS", m_desktop.path() + "system"};
    ScopedVariable m_configHome{"XDG_CONFIG_HOME", m_desktop.path() + "config"};
    ScopedVariable m_configDirs{"XDG_CONFIG_DIRS", m_desktop.path() + "sysconfig"};
    ScopedVariable m_desktopName{"XDG_CURRENT_DESKTOP", "X-Generic"};
    ScopedVariable m_display{"DISPLAY", ":0"};
};

// Every command of the table once for each document it opens: for a teacher,
// and for a pupil where the pupil's document is another.
std::vector<std::pair<HelpCommand, bool>> commandRuns()
{
    std::vector<std::pair<HelpCommand, bool>> runs;
    for (const HelpCommand& command : kCommands) {
        runs.push_back({command, true});
        if (command.kind != kDictionary && HelpDocumentFile(command.kind, false) != HelpDocumentFile(command.kind, true))
            runs.push_back({command, false});
    }
    return runs;
}

std::string expectedMessage(const std::string& document, bool noLauncher)
{
    const std::string name = document.substr(document.rfind('/') + 1);
    std::string text = "Не вдалося відкрити документ «" + name + "»: на комп'ютері немає програми, що його показує.\n";
    text += name.ends_with(".chm") ? "Встановіть програму перегляду довідки CHM (пакет xchm)"
                                   : "Встановіть текстовий процесор (пакет abiword або libreoffice-writer)";
    return text + (noLauncher ? " і пакет xdg-utils." : ".");
}

TEST_F(HelpOpen, WithNoProgramForTheTypeEachCommandNamesItsDocumentAndWhatToInstall)
{
    if (!QFile::exists(QStringLiteral("/usr/bin/xdg-mime")))
        GTEST_SKIP() << "xdg-mime (Debian package xdg-utils) is not installed";
    // A .desktop file for another type, and one whose program is not installed, open nothing here.
    m_desktop.write("data/applications/viewer.desktop",
                    "[Desktop Entry]\nType=Application\nName=Viewer\nExec=viewer %f\nMimeType=image/png;\n");
    m_desktop.write("data/applications/writer.desktop",
                    "[Desktop Entry]\nType=Application\nName=Writer\nExec=no-such-writer-here %f\n"
                    "MimeType=text/rtf;application/rtf;application/msword;application/vnd.ms-htmlhelp;\n");
    for (const auto& [command, teacher] : commandRuns()) {
        SCOPED_TRACE(std::string(command.program) + " " + std::to_string(command.kind) + (teacher ? " t" : " p"));
        m_messages.messages.clear();
        run(command, teacher);
        ASSERT_EQ(m_messages.messages.size(), 1u);
        EXPECT_EQ(m_messages.messages[0].text, expectedMessage(documentOf(command, teacher), false));
        EXPECT_EQ(m_messages.messages[0].icon, platform::MessageIcon::Warning);
    }
}

TEST_F(HelpOpen, WithoutTheDesktopsLauncherTheMessageNamesItsPackage)
{
    ScopedVariable path("PATH", m_desktop.path() + "bin");
    for (const HelpCommand& command : {kCommands[1], kCommands[2]}) {
        m_messages.messages.clear();
        run(command, true);
        ASSERT_EQ(m_messages.messages.size(), 1u);
        EXPECT_EQ(m_messages.messages[0].text, expectedMessage(documentOf(command, true), true));
    }
}

TEST_F(HelpOpen, WithAProgramRegisteredEachCommandOpensItsDocument)
{
    if (!QFile::exists(QStringLiteral("/usr/bin/xdg-open")))
        GTEST_SKIP() << "xdg-open (Debian package xdg-utils) is not installed";
    // The "program": a script that writes down the file it was given.
    const std::string record = m_desktop.path() + "opened.txt";
    const std::string program = m_desktop.write("bin/show-document", "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + record + "'\n");
    ASSERT_TRUE(QFile::setPermissions(QString::fromStdString(program), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    m_desktop.write("data/applications/tessaly-test-viewer.desktop",
                    "[Desktop Entry]\nType=Application\nName=Viewer\nExec=" + program +
                        " %f\nMimeType=text/rtf;application/rtf;application/msword;application/vnd.ms-htmlhelp;\n");

    std::vector<std::string> expected;
    for (const auto& [command, teacher] : commandRuns()) {
        SCOPED_TRACE(std::string(command.program) + " " + std::to_string(command.kind) + (teacher ? " t" : " p"));
        m_messages.messages.clear();
        run(command, teacher);
        EXPECT_TRUE(m_messages.messages.empty()) << m_messages.messages.front().text;
        expected.push_back(documentOf(command, teacher));
    }
    // The launcher runs detached: wait until every opening is written down.
    std::vector<std::string> opened;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 30000) {
        const QStringList lines = QString::fromStdString(testsupport::readFile(record)).split(u'\n', Qt::SkipEmptyParts);
        if (lines.size() >= static_cast<qsizetype>(expected.size())) {
            for (const QString& line : lines)
                opened.push_back(line.toStdString());
            break;
        }
        QThread::msleep(50);
    }
    std::sort(expected.begin(), expected.end());
    std::sort(opened.begin(), opened.end());
    EXPECT_EQ(opened, expected);
}

}  // namespace
}  // namespace shared
