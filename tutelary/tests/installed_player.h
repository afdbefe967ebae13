#pragma once
// One pupil's computer for tests that start the installed pupils' program:
// the installed Tutelary in folders of its own (user hive, data, state,
// cache, endpoints,
// a machine hive naming the teacher's computer 127.0.0.1), connecting from
// 127.0.0.<n> and logged in as the given pupil, shown offscreen or on Qt's
// VNC platform. The programs it opens for the pupil are started with the
// same `environment()`.
#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "platform/ipc/ipc.h"
#include "platform/registry.h"
#include "shared/programs.h"
#include "shared/settings.h"
#include "testsupport/temp_dir.h"
#include "tutelary/model/pupil_store.h"

namespace tutelary::test {

class InstalledPlayer {
public:
    // Runs `act` with this computer's endpoints and hives as the process's own.
    template <typename Act>
    auto withOwnHives(Act act) const
    {
        const std::vector<std::pair<const char*, std::string>> own = {
            {"TESSALY_IPC_DIR", m_dir.path() + "ipc"},
            {"TESSALY_MACHINE_HIVE", machineHive()},
            {"XDG_CONFIG_HOME", m_dir.path() + "config"}};
        std::vector<std::pair<bool, std::string>> saved;
        for (const auto& [name, value] : own) {
            const char* was = std::getenv(name);
            saved.emplace_back(was != nullptr, was ? was : "");
            ::setenv(name, value.c_str(), 1);
        }
        auto result = act();
        for (std::size_t i = 0; i < own.size(); ++i) {
            if (saved[i].first)
                ::setenv(own[i].first, saved[i].second.c_str(), 1);
            else
                ::unsetenv(own[i].first);
        }
        return result;
    }

    InstalledPlayer(std::string installRoot, int n, std::string className, std::string name)
        : m_installRoot(std::move(installRoot)), m_n(n), m_className(std::move(className)), m_name(std::move(name))
    {
        namespace fs = std::filesystem;
        for (const char* sub : {"config", "data", "ipc", "state", "cache"})
            fs::create_directories(m_dir.path() + sub);
        // The room's machine hive: the install root and the teacher's computer.
        fs::copy_file(m_installRoot + "kernel/data/machine.ini", machineHive());
        withOwnHives([] {
            platform::registry::writeString(platform::registry::Hive::Machine, shared::kSuiteRegistryKey,
                                            "TeacherComputer", "127.0.0.1");
            return 0;
        });
    }
    ~InstalledPlayer() { stop(); }
    InstalledPlayer(const InstalledPlayer&) = delete;
    InstalledPlayer& operator=(const InstalledPlayer&) = delete;

    std::string folder() const { return m_dir.path() + "data/Pelmarin/Tessaly/tutelary/"; }
    std::string machineHive() const { return m_dir.path() + "machine.ini"; }
    std::string messageLog() const { return m_dir.path() + "messages.log"; }
    // The player's log and the log of a solving program's kernel on this computer.
    std::string playerLog() const { return folder() + "netlog.log"; }
    std::string kernelLog(const std::string& program = "Stepwell") const
    {
        return m_dir.path() + "state/Pelmarin/Tessaly/" + program + "/solution.txt";
    }
    bool logged(const std::string& line) const
    {
        return testsupport::readFile(playerLog()).find(line + "\r\n") != std::string::npos;
    }

    // This computer's environment for a program, shown offscreen or, with
    // a port, on Qt's VNC platform.
    QProcessEnvironment environment(int screenPort = 0) const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("XDG_CONFIG_HOME", QString::fromStdString(m_dir.path() + "config"));
        environment.insert("XDG_DATA_HOME", QString::fromStdString(m_dir.path() + "data"));
        environment.insert("XDG_STATE_HOME", QString::fromStdString(m_dir.path() + "state"));
        environment.insert("XDG_CACHE_HOME", QString::fromStdString(m_dir.path() + "cache"));
        environment.insert("TESSALY_IPC_DIR", QString::fromStdString(m_dir.path() + "ipc"));
        environment.insert("TESSALY_MACHINE_HIVE", QString::fromStdString(machineHive()));
        environment.insert("TESSALY_MESSAGE_LOG", QString::fromStdString(messageLog()));
        environment.insert("QT_QPA_PLATFORM", screenPort > 0
                                                  ? QStringLiteral("vnc:size=1024x768:port=%1").arg(screenPort)
                                                  : QStringLiteral("offscreen"));
        return environment;
    }
    // Shows the player on Qt's VNC platform at that port from its next start.
    void showOn(int screenPort) { m_screenPort = screenPort; }

    void start()
    {
        QProcessEnvironment environment = this->environment(m_screenPort);
        environment.insert("TUTELARY_BIND_ADDRESS", QString::fromStdString("127.0.0." + std::to_string(m_n)));
        environment.insert("TUTELARY_TEST_LOGIN_CLASS", QString::fromStdString(m_className));
        environment.insert("TUTELARY_TEST_LOGIN_NAME", QString::fromStdString(m_name));
        m_process.setProcessEnvironment(environment);
        m_process.setProcessChannelMode(QProcess::ForwardedChannels);
        m_process.start(QString::fromStdString(m_installRoot + "kernel/bin/Tutelary"), {});
        ASSERT_TRUE(m_process.waitForStarted(10000));
    }
    // Closes the window as its close button does (saves the teacher has not
    // asked for are kept: the message log answers its question).
    void close()
    {
        withOwnHives([] {
            return platform::ipc::requestClose(shared::WindowClassName(shared::ProgramKind::Tutelary));
        });
        if (!m_process.waitForFinished(20000))
            stop();
    }
    void stop()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.terminate();
        if (!m_process.waitForFinished(10000)) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }
    bool running() const { return m_process.state() != QProcess::NotRunning; }
    long long pid() const { return m_process.processId(); }
    // A second start on the same computer: its exit code (it only brings
    // the first one forward).
    int startAgain()
    {
        QProcess second;
        second.setProcessEnvironment(m_process.processEnvironment());
        second.start(m_process.program(), {});
        if (!second.waitForFinished(20000)) {
            second.kill();
            second.waitForFinished(5000);
            return -1;
        }
        return second.exitCode();
    }

    // What the player keeps, read as it reads it at start.
    CPupilStore kept() const
    {
        CPupilStore store(folder());
        store.Load();
        return store;
    }

private:
    std::string m_installRoot;
    int m_n;
    int m_screenPort = 0;
    std::string m_className;
    std::string m_name;
    testsupport::TempDir m_dir;
    QProcess m_process;
};

}  // namespace tutelary::test
