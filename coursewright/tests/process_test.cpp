// The installed program started as a teacher starts it, from another
// folder, with the install root's machine hive and a temporary user hive:
// it works in kernel/bin, holds its single-instance lock and waits in its
// login; and the installed Stepwell, asked to close over its endpoint, ends.
#include <gtest/gtest.h>

#include <QProcess>
#include <QTest>

#include <chrono>
#include <filesystem>

#include "coursewright/app/coursewright_app.h"
#include "platform/ipc/ipc.h"
#include "shared/settings.h"
#include "testsupport/temp_dir.h"

namespace coursewright {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

const std::string kRoot = std::string(TESSALY_INSTALL_ROOT) + "/";

class Installed : public ::testing::Test {
protected:
    void SetUp() override
    {
        testsupport::resetHives();
        log = elsewhere.file("messages.log");
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("TESSALY_MACHINE_HIVE", QString::fromStdString(kRoot + "kernel/data/machine.ini"));
        environment.insert("TESSALY_MESSAGE_LOG", QString::fromStdString(log));
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(QString::fromStdString(elsewhere.path()));
    }
    void TearDown() override
    {
        if (process.state() != QProcess::NotRunning) {
            process.terminate();
            if (!process.waitForFinished(5000)) {
                process.kill();
                process.waitForFinished(5000);
            }
        }
        testsupport::resetHives();
    }

    testsupport::TempDir elsewhere;
    std::string log;
    QProcess process;
};

TEST_F(Installed, RunsInItsFolderHoldsItsLockAndWaitsInTheLogin)
{
    process.setProgram(QString::fromStdString(kRoot + "kernel/bin/Coursewright"));
    process.start();
    ASSERT_TRUE(process.waitForStarted(5000));
    QTest::qWait(5000);
    ASSERT_EQ(process.state(), QProcess::Running) << process.readAllStandardError().toStdString();
    EXPECT_EQ(fs::canonical("/proc/" + std::to_string(process.processId()) + "/cwd"),
              fs::canonical(kRoot + "kernel/bin"));
    EXPECT_EQ(platform::ipc::NamedMutex(kInstanceMutexName).result(), platform::ipc::NamedMutex::Result::AlreadyHeld);
    EXPECT_EQ(testsupport::readFile(log), "");
    // No frame yet: the login comes first.
    EXPECT_FALSE(platform::ipc::exists(kWindowClassName, 200ms));
}

TEST_F(Installed, StepwellAskedToCloseEnds)
{
    shared::CSettings::Instance().SetUserPersonified(true);
    process.setProgram(QString::fromStdString(kRoot + "kernel/bin/Stepwell"));
    process.start();
    ASSERT_TRUE(process.waitForStarted(5000));
    const std::string name = "Stepwell_tessaly_WindowClassName";
    for (int i = 0; i < 300 && !platform::ipc::exists(name, 100ms); ++i)
        QTest::qWait(50);
    ASSERT_TRUE(platform::ipc::exists(name));
    EXPECT_EQ(platform::ipc::requestClose(name), platform::ipc::SendResult::Received);
    EXPECT_TRUE(process.waitForFinished(10000));
    EXPECT_EQ(process.exitCode(), 0);
}

}  // namespace
}  // namespace coursewright
