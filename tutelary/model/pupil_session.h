#pragma once
// A pupil's link to the teacher's program: a TCP connection to the teacher's
// computer, tried again every few seconds while there is none, never
// blocking the thread it runs on (the window's). It answers the greeting with
// the pupil's identity, keeps what the teacher sends in the pupil's store
// and answers a solution request at once with the set as the pupil last saved
// it. It sends commands 2 and 5 only. No widgets: the window shows what it
// reports.
#include <QObject>
#include <QTimer>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "tutelary/model/pupil_store.h"
#include "tutelary/protocol/teacher_stream.h"

class QTcpSocket;

namespace tutelary {

inline constexpr std::uint16_t kTeacherPort = 27005;

struct SessionOptions {
    std::string teacherHost;  // name or address; empty: nothing is tried
    std::uint16_t port = kTeacherPort;
    std::string bindAddress;  // the local address to connect from; empty: any
    std::chrono::milliseconds retry{3000};
    std::chrono::milliseconds connectLimit{5000};
};

class CPupilSession : public QObject {
    Q_OBJECT
public:
    enum class State {
        Waiting,      // not connected yet
        Connected,    // the teacher's program answers
        TeacherGone,  // it was connected and the connection ended
    };

    CPupilSession(CPupilStore& store, std::string className, std::string name, SessionOptions options,
                  QObject* parent = nullptr);
    ~CPupilSession() override;

    // Starts connecting (and keeps trying).
    void Start();
    // Closes the connection; no more tries.
    void Stop();

    State state() const { return m_state; }
    const SessionOptions& options() const { return m_options; }
    // Sends the set of that id (command 5) now; false when it is unknown or
    // there is no connection.
    bool ReturnSet(const std::string& setId);

    // What was read, for tests and the log.
    std::size_t messagesRead() const { return m_messagesRead; }

signals:
    void stateChanged();
    // The lesson began (title and items in the store's lesson), ended, or
    // the teacher moved the page.
    void lessonStarted(const tutelary::LessonMessage& lesson);
    void lessonStopped();
    void lessonNavigation(bool script, const QString& target);
    void taskFileReceived(const QString& filePath);
    void setsChanged();
    // A line for the pupil's log.
    void logLine(const QString& line);

private:
    void tryConnect();
    void onConnected();
    void onDisconnected();
    void onReadyRead();
    void handle(const std::string& message);
    void setState(State state);
    void log(const std::string& line);
    bool sendWhole(const std::string& bytes);

    CPupilStore& m_store;
    std::string m_className;
    std::string m_name;
    SessionOptions m_options;
    std::unique_ptr<QTcpSocket> m_socket;
    std::unique_ptr<CTeacherStream> m_stream;
    QTimer m_retry;
    QTimer m_connectLimit;
    State m_state = State::Waiting;
    bool m_running = false;
    std::size_t m_messagesRead = 0;
};

}  // namespace tutelary

Q_DECLARE_METATYPE(tutelary::LessonMessage)
