// The installed programs started as a user starts them: from another
// working folder, by their path under the install root, with its machine
// hive and a temporary user hive. Each comes up (its kernel's log appears in
// the user's own log folder, never in the working folder or the install tree)
// and runs until the test ends it by its process id.
#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>

#include <csignal>
#include <filesystem>

#include "platform/paths.h"
#include "shared/settings.h"
#include "testsupport/process_maps.h"
#include "testsupport/temp_dir.h"

namespace reckonry::test {
namespace {

namespace fs = std::filesystem;

struct ProgramCase {
    const char* name;
};

class Programs : public ::testing::TestWithParam<ProgramCase> {};

TEST_P(Programs, ComeUpFromAnotherFolderAndRunUntilEnded)
{
    const ProgramCase c = GetParam();
    testsupport::resetHives();
    testsupport::TempDir elsewhere;
    const fs::path base = TESSALY_INSTALL_ROOT;
    const fs::path program = base / "kernel/bin" / c.name;
    ASSERT_TRUE(fs::exists(program)) << "install root missing: " << base;

    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TESSALY_MACHINE_HIVE"),
                       QString::fromStdString((base / "kernel/data/machine.ini").string()));
    const fs::path messages = fs::path(elsewhere.path()) / "messages.log";
    environment.insert(QStringLiteral("TESSALY_MESSAGE_LOG"), QString::fromStdString(messages.string()));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(QString::fromStdString(elsewhere.path()));
    process.setProgram(QString::fromStdString(program.string()));
    process.start();
    ASSERT_TRUE(process.waitForStarted(10000));
    const qint64 pid = process.processId();
    ASSERT_GT(pid, 0);

    // The program's log folder under the user's state folder (the sandbox's,
    // which the program inherits).
    const fs::path log = fs::path(platform::paths::userStateFolder()) / c.name / "solution.txt";
    fs::remove(log);
    bool appeared = false;
    for (int i = 0; i < 300 && !appeared && process.state() == QProcess::Running; ++i) {
        QTest::qWait(50);
        appeared = fs::exists(log);
    }
    EXPECT_TRUE(appeared) << process.readAllStandardError().toStdString();
    EXPECT_FALSE(fs::exists(fs::path(elsewhere.path()) / "solution.txt"));
    EXPECT_FALSE(fs::exists(base / "kernel/bin/solution.txt"));
    // Still running a moment later: it came up, said nothing (its guide, kernel
    // and language file were all found) and waits for its user.
    QTest::qWait(300);
    EXPECT_EQ(process.state(), QProcess::Running) << process.readAllStandardError().toStdString();
    EXPECT_FALSE(fs::exists(messages));
    // It shows no page yet: neither the browser engine nor an OpenGL driver is loaded.
    EXPECT_EQ(testsupport::webEngineAndGlLibrariesMapped(pid), std::vector<std::string>{});

    ::kill(static_cast<pid_t>(pid), SIGTERM);
    EXPECT_TRUE(process.waitForFinished(10000) || process.state() == QProcess::NotRunning);
    testsupport::resetHives();
}

INSTANTIATE_TEST_SUITE_P(Installed, Programs,
                         ::testing::Values(ProgramCase{"Reckonry"}, ProgramCase{"Sumwright"}),
                         [](const ::testing::TestParamInfo<ProgramCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace reckonry::test
