/*
 * Runs the pupil's connection on the window's thread as a cycle. Start calls tryConnect, which
 * builds a fresh socket and stream for each attempt and arms the connect limit. onDisconnected is
 * reached from a close, a socket error, the limit or dropConnection. It disposes of the socket
 * later and arms the retry timer, which calls tryConnect again while m_running holds. Incoming
 * bytes pass through drain in time-boxed slices into m_inbox, and handle turns each message into
 * store writes, signals or a reply. Returns are tracked by byte offsets, and a set is marked
 * handed in only once onBytesWritten's total reaches its end.
 */
#include "tutelary/model/pupil_session.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QTcpSocket>
#include <QTimer>

#include "tutelary/protocol/teacher_messages.h"

#include <algorithm>

namespace tutelary {

namespace {

// One slice of reading: at most this much taken from the socket, and
// messages handled until this much time has gone; the rest waits for the
// next turn of the window's events.
constexpr qint64 kReadSliceBytes = 256 * 1024;
constexpr qint64 kSliceMs = 15;

}  // namespace

CPupilSession::CPupilSession(CPupilStore& store, std::string className, std::string name, SessionOptions options,
                             QObject* parent)
    : QObject(parent),
      m_store(store),
      m_className(std::move(className)),
      m_name(std::move(name)),
      m_options(std::move(options))
{
    // Single-shot: an attempt is tried again only when code starts the timer, so at most one retry
    // is ever pending.
    m_retry.setSingleShot(true);
    m_retry.setInterval(m_options.retry);
    connect(&m_retry, &QTimer::timeout, this, &CPupilSession::tryConnect);
    m_connectLimit.setSingleShot(true);
    m_connectLimit.setInterval(m_options.connectLimit);
    // Ends an attempt still not connected after connectLimit (5000 ms by default). onConnected
    // stops this timer for a socket that connected in time.
    connect(&m_connectLimit, &QTimer::timeout, this, [this] {
        if (m_socket && m_socket->state() != QAbstractSocket::ConnectedState) {
            m_socket->abort();
            // Routed through onDisconnected so a timed-out attempt arms the retry like any failed
            // one.
            onDisconnected();
        }
    });
}

CPupilSession::~CPupilSession()
{
    Stop();
}

void CPupilSession::Start()
{
    m_running = true;
    tryConnect();
}

void CPupilSession::Stop()
{
    m_running = false;
    // Returns still on their way are dropped unmarked, so their saves remain to be handed in
    // later.
    m_returning.clear();
    m_inbox.clear();
    m_retry.stop();
    m_connectLimit.stop();
    if (m_socket) {
        // Disconnected from this before the abort, so the abort's signals cannot reach
        // onDisconnected and arm the retry again.
        m_socket->disconnect(this);
        m_socket->abort();
        m_socket.reset();
    }
}

void CPupilSession::tryConnect()
{
    if (!m_running)
        return;
    // With no teacher host no socket is made; the retry timer just keeps the cycle going.
    if (m_options.teacherHost.empty()) {
        m_retry.start();
        return;
    }
    if (m_socket) {
        // The old socket's signals are cut first, so aborting it cannot re-enter onDisconnected.
        m_socket->disconnect(this);
        m_socket->abort();
    }
    m_socket = std::make_unique<QTcpSocket>();
    // A new stream per connection, so a message half-read on the old connection is never joined to
    // bytes from the new one.
    m_stream = std::make_unique<CTeacherStream>(m_options.teacherHost);
    m_inbox.clear();
    // The set-rate window and both byte counters start again with each connection; the offsets in
    // m_returning are only comparable within one connection.
    m_setTimes.clear();
    m_queuedBytes = 0;
    m_writtenBytes = 0;
    connect(m_socket.get(), &QTcpSocket::connected, this, &CPupilSession::onConnected);
    connect(m_socket.get(), &QTcpSocket::disconnected, this, &CPupilSession::onDisconnected);
    connect(m_socket.get(), &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError) {
        if (m_socket && m_socket->state() != QAbstractSocket::ConnectedState)
            onDisconnected();
    });
    connect(m_socket.get(), &QTcpSocket::readyRead, this, &CPupilSession::onReadyRead);
    connect(m_socket.get(), &QTcpSocket::bytesWritten, this, &CPupilSession::onBytesWritten);
    // A teacher's flood waits in the teacher's computer, not in this one.
    m_socket->setReadBufferSize(1 << 20);
    if (!m_options.bindAddress.empty() &&
        !m_socket->bind(QHostAddress(QString::fromStdString(m_options.bindAddress)), 0)) {
        log("Cannot bind to " + m_options.bindAddress);
        m_retry.start();
        return;
    }
    m_connectLimit.start();
    m_socket->connectToHost(QString::fromStdString(m_options.teacherHost), m_options.port);
}

void CPupilSession::onConnected()
{
    m_connectLimit.stop();
    // LowDelayOption turns off Nagle's algorithm, so small replies such as the identity go out at
    // once.
    m_socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    log("Connected to " + m_options.teacherHost);
    setState(State::Connected);
}

void CPupilSession::onDisconnected()
{
    m_connectLimit.stop();
    // Only a real connection becomes TeacherGone; a failed attempt leaves the state as it was.
    if (m_state == State::Connected) {
        log("The teacher's computer closed the connection");
        setState(State::TeacherGone);
    }
    // What was not written out whole stays to be handed in.
    for (const Returning& returning : m_returning)
        log("Set " + returning.setId + " not handed in: the connection ended before it was written out");
    m_returning.clear();
    if (m_socket) {
        // Not deleted here: this runs inside the socket's own signal.
        m_socket->disconnect(this);
        // release() empties m_socket at once, so every other path sees no connection while Qt
        // deletes the object later.
        m_socket.release()->deleteLater();
    }
    // A retry already running is left to fire on time rather than being pushed back.
    if (m_running && !m_retry.isActive())
        m_retry.start();
}

void CPupilSession::onReadyRead()
{
    // While a drain is queued it reads the socket itself, so readyRead does not start a second
    // one.
    if (!m_drainQueued)
        drain();
}

void CPupilSession::drain()
{
    m_drainQueued = false;
    QElapsedTimer slice;
    slice.start();
    // New bytes are read only once the inbox is empty, so at most one 256 KiB read of cut messages
    // waits at a time.
    if (m_socket && m_inbox.empty()) {
        const QByteArray bytes = m_socket->read(kReadSliceBytes);
        for (std::string& message : m_stream->Append(std::string_view(bytes.constData(), bytes.size())))
            m_inbox.push_back(std::move(message));
    }
    // Remembered so a handled message that dropped the connection can be noticed: dropConnection,
    // via sendWhole, releases m_socket.
    QTcpSocket* socket = m_socket.get();
    while (!m_inbox.empty() && slice.elapsed() < kSliceMs) {
        const std::string message = std::move(m_inbox.front());
        m_inbox.pop_front();
        ++m_messagesRead;
        handle(message);
        if (m_socket.get() != socket) {
            // The connection went while the message was handled.
            m_inbox.clear();
            return;
        }
    }
    // The next slice is queued with a zero delay, so the window's other events run between slices.
    if (!m_inbox.empty() || (m_socket && m_socket->bytesAvailable() > 0)) {
        m_drainQueued = true;
        QTimer::singleShot(0, this, &CPupilSession::drain);
    }
}

bool CPupilSession::sendWhole(const std::string& bytes)
{
    if (!m_socket || m_socket->state() != QAbstractSocket::ConnectedState)
        return false;
    // A teacher that does not read: what waits for it stays bounded; the
    // connection is made again, and what was not written out stays unsent.
    if (static_cast<std::size_t>(m_socket->bytesToWrite()) > m_options.maxUnsentBytes) {
        dropConnection("The teacher's computer takes nothing sent (" +
                       std::to_string(m_socket->bytesToWrite()) + " bytes waiting): connection made again");
        return false;
    }
    // A short write is not counted, so no return is recorded against bytes that never went into
    // the queue.
    if (m_socket->write(bytes.data(), static_cast<qint64>(bytes.size())) != static_cast<qint64>(bytes.size()))
        return false;
    // A running total since the connection began. A return's end is compared with the written
    // total on this same scale.
    m_queuedBytes += bytes.size();
    return true;
}

void CPupilSession::dropConnection(const std::string& why)
{
    log(why);
    if (!m_socket)
        return;
    // Cut first so the abort's own disconnected signal cannot call onDisconnected; it is called
    // once, directly.
    m_socket->disconnect(this);
    m_socket->abort();
    onDisconnected();
}

void CPupilSession::onBytesWritten(qint64 bytes)
{
    m_writtenBytes += static_cast<std::uint64_t>(bytes);
    // Worked example: with 1000 bytes queued, a return of 500 bytes gets end 1500. bytesWritten
    // reports 800 and then 700, the total reaches 1500 and the set is marked. Ends grow in queue
    // order, so checking the front is enough.
    while (!m_returning.empty() && m_returning.front().end <= m_writtenBytes) {
        const Returning done = std::move(m_returning.front());
        m_returning.pop_front();
        // MarkReturned is called only here. A connection that ends earlier leaves the saves to be
        // sent again.
        m_store.MarkReturned(done.setId, done.returned);
        log("Set " + done.setId + " handed in");
        emit setChanged(QString::fromStdString(done.setId));
    }
}

bool CPupilSession::IsReturning(const std::string& setId) const
{
    return std::any_of(m_returning.begin(), m_returning.end(),
                       [&](const Returning& returning) { return returning.setId == setId; });
}

bool CPupilSession::ReturnSet(const std::string& setId)
{
    std::optional<CPupilStore::Returned> returned = m_store.ReturnedTasks(setId);
    if (!returned) {
        log("Solutions of an unknown set asked for: " + setId);
        return false;
    }
    if (!m_socket || m_socket->state() != QAbstractSocket::ConnectedState)
        return false;
    // Nothing saved since the last hand-in: the request counts as answered, with nothing sent.
    if (returned->taskXml.empty()) {
        log("Solutions of set " + setId + " asked for: nothing saved since they were handed in");
        return true;
    }
    if (IsReturning(setId)) {
        log("Solutions of set " + setId + " asked for again while they are on their way");
        return true;
    }
    if (!sendWhole(BuildReturnedSetMessage(setId, m_className, m_name, returned->taskXml)))
        return false;
    // The end is the total queued just after this message, the offset its last byte must pass.
    m_returning.push_back({setId, std::move(*returned), m_queuedBytes});
    log("Set " + setId + " sent");
    return true;
}

bool CPupilSession::acceptSet()
{
    const auto now = std::chrono::steady_clock::now();
    // A sliding one-minute window. With 300 sets a minute, the 301st set inside any 60 seconds is
    // refused.
    while (!m_setTimes.empty() && now - m_setTimes.front() >= std::chrono::minutes(1))
        m_setTimes.pop_front();
    if (m_setTimes.size() >= m_options.setsPerMinute)
        return false;
    m_setTimes.push_back(now);
    return true;
}

void CPupilSession::handle(const std::string& message)
{
    const TeacherMessage read = ReadTeacherMessage(message);
    switch (read.command) {
    case TeacherCommand::Greeting:
        // The identity is sent on each greeting; a failed send is not retried here.
        sendWhole(BuildIdentityMessage(m_className, m_name));
        break;
    case TeacherCommand::TaskFile: {
        const std::optional<TaskFile> file = ReadTaskFile(read.payload);
        // A nullopt from AddTaskFile means the store refused the file.
        const std::optional<std::string> kept = file ? m_store.AddTaskFile(file->path, file->xml) : std::nullopt;
        if (!kept) {
            log("Task file refused: " + (file ? file->path : std::string("(unreadable)")));
            break;
        }
        emit taskFileReceived(QString::fromStdString(file->path));
        break;
    }
    case TeacherCommand::Lesson: {
        const std::optional<LessonMessage> lesson = ReadLesson(read.payload);
        if (!lesson) {
            log("Lesson message unreadable");
            break;
        }
        switch (lesson->act) {
        case LessonAct::Start:
            if (!m_store.SetLesson(lesson->documentXml))
                log("The lesson could not be kept in the pupil's folder");
            // Emitted even when the lesson could not be written, so the window still follows the
            // teacher.
            emit lessonStarted(*lesson);
            break;
        case LessonAct::Stop:
            m_store.ClearLesson();
            emit lessonStopped();
            break;
        case LessonAct::Href:
        case LessonAct::Javascript:
            emit lessonNavigation(lesson->act == LessonAct::Javascript, QString::fromStdString(lesson->target));
            break;
        case LessonAct::Other:
            log("Lesson message with an unknown act");
            break;
        }
        break;
    }
    case TeacherCommand::TaskSet: {
        if (!acceptSet()) {
            // Counted before it is read: a flood costs no parsing.
            log("Task set dropped: more than " + std::to_string(m_options.setsPerMinute) +
                " sets a minute from " + (m_socket ? m_socket->peerAddress().toString().toStdString() : std::string()));
            break;
        }
        const std::optional<TaskSet> set = ReadTaskSet(read.payload);
        if (!set) {
            log("Task set refused");
            break;
        }
        std::string moved;
        if (!m_store.AddSet(*set, &moved))
            log("Task set " + set->id + " could not be kept in the pupil's folder");
        // When the set id already held other tasks, the earlier set was moved to the name in
        // moved, and both sets are signalled.
        if (!moved.empty()) {
            log("Set " + set->id + " came again with other tasks: the earlier one kept as " + moved);
            emit setChanged(QString::fromStdString(moved));
        }
        emit setChanged(QString::fromStdString(set->id));
        break;
    }
    case TeacherCommand::Request: {
        const std::optional<std::string> id = ReadSolutionRequest(read.payload);
        if (!id) {
            log("Solution request refused");
            break;
        }
        // ReturnSet logs its own outcomes; its result is not needed here.
        ReturnSet(*id);
        break;
    }
    case TeacherCommand::Malformed:
    case TeacherCommand::Unknown:
        log("Message dropped (command " + std::to_string(read.number) + ")");
        break;
    }
}

void CPupilSession::setState(State state)
{
    // Listeners hear only of real changes, so a repeated state emits nothing.
    if (m_state == state)
        return;
    m_state = state;
    emit stateChanged();
}

void CPupilSession::log(const std::string& line)
{
    emit logLine(QString::fromStdString(line));
}

}  // namespace tutelary
