/*
 * Starts the receiver program as a child process, reads the log it writes and waits on conditions
 * without blocking the Qt event loop. A test builds a Receiver with a log path and mode, which
 * reach the child as environment variables. It then polls with waitFor, for example on logHas over
 * that same log path. The child lives only as long as the Receiver object, whose destructor kills
 * it.
 */
#pragma once
// Helpers of the program-link tests: the stand-in receiver program
// (ipc_receiver.cpp) started as a child, its log, and bounded waits that keep
// the event loop running.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QTimer>

#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "testsupport/temp_dir.h"

namespace ipctest {

// Waits (events running) until `done` or `limit`; whether it came true.
template <typename Done>
bool waitFor(Done done, std::chrono::milliseconds limit = std::chrono::seconds(30))
{
    QElapsedTimer timer;
    timer.start();
    // Each round first runs pending events for up to 20 ms, then idles 10 ms in a nested loop quit
    // by a single-shot timer, so signals and timers keep firing; done is retested about every 30
    // ms, and elapsed() is compared with limit.count(), so the limit is taken in milliseconds.
    while (!done()) {
        if (timer.elapsed() > limit.count())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QEventLoop loop;
        QTimer::singleShot(10, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

// Splits at each '\n'. A final piece with no newline is dropped, so a line the child is still
// writing is not seen until it ends; an empty or missing log gives no lines.
inline std::vector<std::string> logLines(const std::string& path)
{
    std::vector<std::string> lines;
    std::string text = testsupport::readFile(path);
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            break;
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// Matches whole lines exactly and rereads the file on each call, which suits polling inside
// waitFor.
inline bool logHas(const std::string& path, const std::string& line)
{
    for (const std::string& l : logLines(path))
        if (l == line)
            return true;
    return false;
}

// The receiver as a child process of the test, killed with the object.
class Receiver {
public:
    using Environment = std::vector<std::pair<std::string, std::string>>;

    // Inherits this process's environment and sets the four receiver variables, with empty name or
    // mutex set as empty values; extra pairs are inserted last, so they can override any of those
    // four. Returns once the child has started or 30 s have passed, without telling which.
    Receiver(const std::string& log, const std::string& mode, const std::string& name = {},
             const std::string& mutex = {}, const Environment& extra = {})
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("TESSALY_RECEIVER_LOG", QString::fromStdString(log));
        env.insert("TESSALY_RECEIVER_MODE", QString::fromStdString(mode));
        env.insert("TESSALY_RECEIVER_NAME", QString::fromStdString(name));
        env.insert("TESSALY_RECEIVER_MUTEX", QString::fromStdString(mutex));
        for (const auto& [key, value] : extra)
            env.insert(QString::fromStdString(key), QString::fromStdString(value));
        m_process.setProcessEnvironment(env);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QString::fromUtf8(IPC_RECEIVER), {});
        m_process.waitForStarted(30000);
    }
    ~Receiver() { kill(); }
    // Acts only on a running child and waits up to 30 s for it to end; a second call, such as the
    // destructor after an explicit kill, finds NotRunning and does nothing.
    void kill()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(30000);
        }
    }
    QProcess& process() { return m_process; }

private:
    QProcess m_process;
};

}  // namespace ipctest
