#pragma once
// A pupil's link to the teacher's program: a TCP connection to the teacher's
// computer, tried again every few seconds while there is none, never
// blocking the thread it runs on (the window's). It answers the greeting with
// the pupil's identity, keeps what the teacher sends in the pupil's store
// and answers a solution request at once with the set's tasks saved since
// the teacher last had them. A save counts as handed in only once the whole
// message has been written out to the connection. What one connection may
// bring is bounded: sets per minute (the excess logged and dropped) and the
// data waiting for a teacher that does not read (past it the connection is
// made again). What arrives is read in slices, so the window's thread is
// never held long. It sends commands 2 and 5 only. No widgets: the window
// shows what it reports.
#include <QObject>
#include <QTimer>

#include <chrono>
#include <deque>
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
    // Task sets one connection may bring in a minute, far above a lesson.
    std::size_t setsPerMinute = 300;
    // Bytes that may wait to go out to a teacher that does not read.
    std::size_t maxUnsentBytes = 32u << 20;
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
    // Sends the set's tasks saved since the teacher last had them (command
    // 5) now; nothing when there are none or a sending of the set is still
    // on its way. False when the set is unknown or there is no connection.
    bool ReturnSet(const std::string& setId);
    // Whether a sending of the set is written out only in part so far.
    bool IsReturning(const std::string& setId) const;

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
    // A set (its folder name) was filed, moved aside or handed in.
    void setChanged(const QString& setId);
    // A line for the pupil's log.
    void logLine(const QString& line);

private:
    void tryConnect();
    void onConnected();
    void onDisconnected();
    void onReadyRead();
    void drain();
    void onBytesWritten(qint64 bytes);
    void dropConnection(const std::string& why);
    void handle(const std::string& message);
    bool acceptSet();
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

    // Per connection: messages cut but not handled yet, whether a slice of
    // reading is queued, when the last sets came, what was queued to go out
    // and what of it the connection has taken, and the returns on their way
    // (each done once the bytes up to its end have been written out).
    std::deque<std::string> m_inbox;
    bool m_drainQueued = false;
    std::deque<std::chrono::steady_clock::time_point> m_setTimes;
    std::uint64_t m_queuedBytes = 0;
    std::uint64_t m_writtenBytes = 0;
    struct Returning {
        std::string setId;
        CPupilStore::Returned returned;
        std::uint64_t end = 0;
    };
    std::deque<Returning> m_returning;
};

}  // namespace tutelary

Q_DECLARE_METATYPE(tutelary::LessonMessage)
