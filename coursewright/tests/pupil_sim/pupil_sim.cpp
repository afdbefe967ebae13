/*
 * Simulates one pupil client for tests: Connect binds to the script's local address, connects and
 * starts a reader thread that splits the teacher's bytes into messages, acts on each and then
 * records it. Acting follows the PupilScript: answering the greeting with an identity, storing
 * task sets and returning them at once or on request. m_mutex guards received messages, sets,
 * answers and flags, with m_changed waking waiters; m_writeMutex serializes sends and the held
 * identity. Close sets m_stop, shuts the socket down to wake the thread, joins it and only then
 * closes the descriptor.
 */
#include "coursewright/tests/pupil_sim/pupil_sim.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/text.h"
#include "tutelary/protocol/teacher_messages.h"
#include "tutelary/protocol/teacher_stream.h"

namespace coursewright::pupil_sim {

namespace {

using namespace std::chrono_literals;
namespace text = platform::text;

}  // namespace

std::optional<TaskSet> ReadTaskSet(std::string_view payload)
{
    const std::optional<tutelary::TaskSet> read = tutelary::ReadTaskSet(payload);
    if (!read)
        return std::nullopt;
    // Only id, name and task XML are kept; each task's xml is appended in order with no separator,
    // so tasks is one concatenated string.
    TaskSet set{read->id, read->name, {}};
    for (const tutelary::ReceivedTask& task : read->tasks)
        set.tasks += task.xml;
    return set;
}

std::optional<std::string> FirstTask(std::string_view textIn)
{
    const std::size_t begin = textIn.find("<TASK ");
    // With no start tag, end stays npos as well, so both missing cases return nullopt.
    const std::size_t end = begin == std::string_view::npos ? begin : textIn.find("</TASK>", begin);
    if (end == std::string_view::npos)
        return std::nullopt;
    // end + 7 - begin reaches through the seven characters of the closing tag; begin 10 and end 40
    // give 37 characters.
    return std::string(textIn.substr(begin, end + 7 - begin));
}

std::string ReturnedSetMessage(std::string_view setId, std::string_view className, std::string_view name,
                               std::string_view tasks)
{
    return tutelary::BuildReturnedSetMessage(setId, className, name, {std::string(tasks)});
}

std::string IdentityMessage(std::string_view className, std::string_view name)
{
    return tutelary::BuildIdentityMessage(className, name);
}

CSimulatedPupil::CSimulatedPupil(PupilScript script) : m_script(std::move(script)) {}

CSimulatedPupil::~CSimulatedPupil()
{
    Close();
}

void CSimulatedPupil::SetSetHandler(SetHandler handler)
{
    m_onSet = std::move(handler);
}

bool CSimulatedPupil::Connect(const std::string& host, std::uint16_t port)
{
    m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_fd < 0) {
        m_error = std::string("socket: ") + std::strerror(errno);
        return false;
    }
    const int one = 1;
    ::setsockopt(m_fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    sockaddr_in remote{};
    remote.sin_family = AF_INET;
    remote.sin_port = htons(port);
    // Binding to localAddress before connecting makes the teacher see that address as the pupil's;
    // every failure branch falls through to close the socket.
    if (::inet_pton(AF_INET, m_script.localAddress.c_str(), &local.sin_addr) != 1 ||
        ::inet_pton(AF_INET, host.c_str(), &remote.sin_addr) != 1) {
        m_error = "not an IPv4 address";
    } else if (::bind(m_fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) {
        m_error = std::string("bind ") + m_script.localAddress + ": " + std::strerror(errno);
    } else if (::connect(m_fd, reinterpret_cast<sockaddr*>(&remote), sizeof remote) != 0) {
        m_error = std::string("connect: ") + std::strerror(errno);
    } else {
        {
            std::lock_guard lock(m_mutex);
            m_connected = true;
        }
        // The thread starts only after m_connected is set, so IsOpen is already true when Connect
        // returns true.
        m_thread = std::thread([this] { run(); });
        return true;
    }
    ::close(m_fd);
    m_fd = -1;
    return false;
}

void CSimulatedPupil::Close()
{
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_changed.notify_all();
    // shutdown wakes the reader's poll and recv without freeing the descriptor while the thread
    // may still use it.
    if (m_fd >= 0)
        ::shutdown(m_fd, SHUT_RDWR);
    if (m_thread.joinable())
        m_thread.join();
    // Taken so a concurrent Send, which checks m_fd under this lock, never writes on a closed
    // descriptor.
    std::lock_guard lock(m_writeMutex);
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
}

bool CSimulatedPupil::writeAll(std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t sent = ::send(m_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        // Interrupted sends are retried, and partial sends loop on the remaining bytes.
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent <= 0)
            return false;
        bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
    return true;
}

bool CSimulatedPupil::Send(std::string_view bytes)
{
    std::lock_guard lock(m_writeMutex);
    if (m_fd < 0)
        return false;
    // An identity held by MergedWithNext is prefixed so both leave in one write; clearing the
    // moved-from string makes it go out only once.
    std::string all = std::move(m_heldIdentity);
    m_heldIdentity.clear();
    all += bytes;
    return writeAll(all);
}

void CSimulatedPupil::SetAnswer(const std::string& setId, std::string tasks)
{
    std::lock_guard lock(m_mutex);
    m_answers[setId] = std::move(tasks);
}

bool CSimulatedPupil::ReturnSet(const std::string& setId)
{
    std::string tasks;
    {
        std::lock_guard lock(m_mutex);
        // An answer from SetAnswer wins over the tasks as received; an unknown id returns false
        // without sending.
        if (const auto answer = m_answers.find(setId); answer != m_answers.end())
            tasks = answer->second;
        else if (const auto set = m_sets.find(setId); set != m_sets.end())
            tasks = set->second.tasks;
        else
            return false;
    }
    // Sent after m_mutex is released; Send takes only m_writeMutex.
    return Send(ReturnedSetMessage(setId, m_script.className, m_script.name, tasks));
}

std::vector<std::string> CSimulatedPupil::Received() const
{
    std::lock_guard lock(m_mutex);
    return m_received;
}

bool CSimulatedPupil::WaitForMessages(std::size_t count, std::chrono::milliseconds limit) const
{
    std::unique_lock lock(m_mutex);
    // Peer close or stop also wakes the wait, but the result is true only if enough messages
    // arrived.
    return m_changed.wait_for(lock, limit, [&] { return m_received.size() >= count || m_closedByPeer || m_stop; }) &&
           m_received.size() >= count;
}

bool CSimulatedPupil::WaitForClose(std::chrono::milliseconds limit) const
{
    std::unique_lock lock(m_mutex);
    // Only the peer's close satisfies this; Close alone does not, so it then waits the full limit.
    return m_changed.wait_for(lock, limit, [&] { return m_closedByPeer; });
}

bool CSimulatedPupil::IsOpen() const
{
    std::lock_guard lock(m_mutex);
    return m_connected && !m_closedByPeer && !m_stop;
}

void CSimulatedPupil::run()
{
    tutelary::CTeacherStream stream("teacher");
    std::vector<char> piece(64 * 1024);
    bool reading = true;
    for (;;) {
        {
            std::unique_lock lock(m_mutex);
            if (m_stop)
                return;
            if (!reading) {
                // A pupil that stopped reading only waits to be closed.
                m_changed.wait_for(lock, 100ms, [&] { return m_stop; });
                continue;
            }
        }
        pollfd watch{m_fd, POLLIN, 0};
        const int ready = ::poll(&watch, 1, 100);
        if (ready <= 0)
            continue;
        const ssize_t got = ::recv(m_fd, piece.data(), piece.size(), 0);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            std::lock_guard lock(m_mutex);
            m_closedByPeer = true;
            m_changed.notify_all();
            return;
        }
        for (const std::string& message :
             stream.Append(std::string_view(piece.data(), static_cast<std::size_t>(got)))) {
            handle(message);
            // Checked after handling, so the greeting is still answered; any later messages from
            // the same read are dropped by the break.
            if (m_script.stopReading && message == tutelary::kGreeting) {
                reading = false;
                break;
            }
        }
    }
}

void CSimulatedPupil::handle(const std::string& message)
{
    act(message);
    // Recorded once handled, so a waiter sees what the message did.
    {
        std::lock_guard lock(m_mutex);
        m_received.push_back(message);
    }
    m_changed.notify_all();
}

void CSimulatedPupil::act(const std::string& message)
{
    const tutelary::TeacherMessage read = tutelary::ReadTeacherMessage(message);
    switch (read.command) {
    case tutelary::TeacherCommand::Greeting: {
        const std::string identity = IdentityMessage(m_script.className, m_script.name);
        switch (m_script.identify) {
        case Identify::OneWrite:
            Send(identity);
            break;
        case Identify::Split: {
            // splitAt is clamped to the identity's length; a 30-byte identity with splitAt 40
            // sends all 30 bytes, then an empty second Send that writes nothing.
            const std::size_t at = std::min(m_script.splitAt, identity.size());
            Send(std::string_view(identity).substr(0, at));
            // Apart in time, so the teacher reads two pieces.
            std::this_thread::sleep_for(50ms);
            Send(std::string_view(identity).substr(at));
            break;
        }
        case Identify::MergedWithNext: {
            // Held under m_writeMutex, which Send also takes, until the next Send carries it out.
            std::lock_guard lock(m_writeMutex);
            m_heldIdentity = identity;
            break;
        }
        case Identify::Never:
            break;
        }
        break;
    }
    case tutelary::TeacherCommand::TaskSet: {
        const std::optional<TaskSet> set = ReadTaskSet(read.payload);
        if (!set)
            break;
        {
            std::lock_guard lock(m_mutex);
            // A repeated id replaces the earlier set.
            m_sets[set->id] = *set;
        }
        // The handler runs on the reader thread without m_mutex held, before any return of the
        // set.
        if (m_onSet)
            m_onSet(*set);
        if (m_script.returnTasksAtOnce)
            ReturnSet(set->id);
        break;
    }
    // A request whose id cannot be read, or that names a set neither answered nor received, sends
    // nothing.
    case tutelary::TeacherCommand::Request:
        if (m_script.answerRequests)
            if (const std::optional<std::string> id = tutelary::ReadSolutionRequest(read.payload))
                ReturnSet(*id);
        break;
    default:
        break;
    }
}

}  // namespace coursewright::pupil_sim
