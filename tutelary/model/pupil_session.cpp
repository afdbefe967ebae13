#include "tutelary/model/pupil_session.h"

#include <QHostAddress>
#include <QTcpSocket>

#include "tutelary/protocol/teacher_messages.h"

namespace tutelary {

CPupilSession::CPupilSession(CPupilStore& store, std::string className, std::string name, SessionOptions options,
                             QObject* parent)
    : QObject(parent),
      m_store(store),
      m_className(std::move(className)),
      m_name(std::move(name)),
      m_options(std::move(options))
{
    m_retry.setSingleShot(true);
    m_retry.setInterval(m_options.retry);
    connect(&m_retry, &QTimer::timeout, this, &CPupilSession::tryConnect);
    m_connectLimit.setSingleShot(true);
    m_connectLimit.setInterval(m_options.connectLimit);
    connect(&m_connectLimit, &QTimer::timeout, this, [this] {
        if (m_socket && m_socket->state() != QAbstractSocket::ConnectedState) {
            m_socket->abort();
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
    m_retry.stop();
    m_connectLimit.stop();
    if (m_socket) {
        m_socket->disconnect(this);
        m_socket->abort();
        m_socket.reset();
    }
}

void CPupilSession::tryConnect()
{
    if (!m_running)
        return;
    if (m_options.teacherHost.empty()) {
        m_retry.start();
        return;
    }
    if (m_socket) {
        m_socket->disconnect(this);
        m_socket->abort();
    }
    m_socket = std::make_unique<QTcpSocket>();
    m_stream = std::make_unique<CTeacherStream>(m_options.teacherHost);
    connect(m_socket.get(), &QTcpSocket::connected, this, &CPupilSession::onConnected);
    connect(m_socket.get(), &QTcpSocket::disconnected, this, &CPupilSession::onDisconnected);
    connect(m_socket.get(), &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError) {
        if (m_socket && m_socket->state() != QAbstractSocket::ConnectedState)
            onDisconnected();
    });
    connect(m_socket.get(), &QTcpSocket::readyRead, this, &CPupilSession::onReadyRead);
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
    m_socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    log("Connected to " + m_options.teacherHost);
    setState(State::Connected);
}

void CPupilSession::onDisconnected()
{
    m_connectLimit.stop();
    if (m_state == State::Connected) {
        log("The teacher's computer closed the connection");
        setState(State::TeacherGone);
    }
    if (m_socket) {
        // Not deleted here: this runs inside the socket's own signal.
        m_socket->disconnect(this);
        m_socket.release()->deleteLater();
    }
    if (m_running && !m_retry.isActive())
        m_retry.start();
}

void CPupilSession::onReadyRead()
{
    if (!m_socket)
        return;
    const QByteArray bytes = m_socket->readAll();
    for (const std::string& message : m_stream->Append(std::string_view(bytes.constData(), bytes.size()))) {
        ++m_messagesRead;
        handle(message);
        if (!m_socket)
            return;
    }
}

bool CPupilSession::sendWhole(const std::string& bytes)
{
    if (!m_socket || m_socket->state() != QAbstractSocket::ConnectedState)
        return false;
    return m_socket->write(bytes.data(), static_cast<qint64>(bytes.size())) == static_cast<qint64>(bytes.size());
}

bool CPupilSession::ReturnSet(const std::string& setId)
{
    const std::optional<std::vector<std::string>> tasks = m_store.ReturnedTasks(setId);
    if (!tasks) {
        log("Solutions of an unknown set asked for: " + setId);
        return false;
    }
    if (!sendWhole(BuildReturnedSetMessage(setId, m_className, m_name, *tasks)))
        return false;
    m_store.MarkReturned(setId);
    log("Set " + setId + " returned");
    emit setsChanged();
    return true;
}

void CPupilSession::handle(const std::string& message)
{
    const TeacherMessage read = ReadTeacherMessage(message);
    switch (read.command) {
    case TeacherCommand::Greeting:
        sendWhole(BuildIdentityMessage(m_className, m_name));
        break;
    case TeacherCommand::TaskFile: {
        const std::optional<TaskFile> file = ReadTaskFile(read.payload);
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
        const std::optional<TaskSet> set = ReadTaskSet(read.payload);
        if (!set) {
            log("Task set refused");
            break;
        }
        if (!m_store.AddSet(*set))
            log("Task set " + set->id + " could not be kept in the pupil's folder");
        emit setsChanged();
        break;
    }
    case TeacherCommand::Request: {
        const std::optional<std::string> id = ReadSolutionRequest(read.payload);
        if (!id) {
            log("Solution request refused");
            break;
        }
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
