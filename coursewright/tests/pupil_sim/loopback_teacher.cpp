/*
 * Gives tests a teacher end: LoopbackTeacher binds and listens in its constructor, and accept
 * waits for one pupil, sends it the greeting and returns a LoopbackConnection that owns the
 * accepted socket. Through that connection, readMessages feeds received bytes to the connection's
 * stream and gathers each string the stream yields into messages, while send writes replies.
 */
#include "coursewright/tests/pupil_sim/loopback_teacher.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "coursewright/net/pupil_messages.h"

namespace coursewright::pupil_sim {

LoopbackConnection::~LoopbackConnection()
{
    if (fd >= 0)
        ::close(fd);
}

bool LoopbackConnection::send(const std::string& bytes) const
{
    // True only when the kernel takes every byte in one call; a partial send counts as failure and
    // is not retried, and MSG_NOSIGNAL keeps a closed peer from raising SIGPIPE.
    return ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
}

bool LoopbackConnection::readMessages(std::size_t count, std::chrono::milliseconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    char piece[4096];
    // Messages kept from earlier calls count toward count, so a later call with a larger count
    // only waits for the rest.
    while (messages.size() < count && std::chrono::steady_clock::now() < deadline) {
        pollfd watch{fd, POLLIN, 0};
        // The 100 ms poll lets the loop recheck the deadline; a timeout or poll error just loops
        // again.
        if (::poll(&watch, 1, 100) <= 0)
            continue;
        const ssize_t got = ::recv(fd, piece, sizeof piece, 0);
        // Zero means the pupil closed and negative an error; either ends reading at once with
        // false.
        if (got <= 0)
            return false;
        for (std::string& m : stream.Append(std::string_view(piece, static_cast<std::size_t>(got))))
            messages.push_back(std::move(m));
    }
    return messages.size() >= count;
}

LoopbackTeacher::LoopbackTeacher(std::uint16_t port)
{
    m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // A fixed port is taken again at once after the last test's close.
    const int reuse = 1;
    ::setsockopt(m_fd, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    address.sin_port = htons(port);
    socklen_t length = sizeof address;
    // On any failure m_port stays 0; getsockname reads back the port the kernel chose when port is
    // 0.
    if (::bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 && ::listen(m_fd, 64) == 0 &&
        ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        m_port = ntohs(address.sin_port);
}

LoopbackTeacher::~LoopbackTeacher()
{
    ::close(m_fd);
}

std::unique_ptr<LoopbackConnection> LoopbackTeacher::accept(std::chrono::milliseconds limit)
{
    pollfd watch{m_fd, POLLIN, 0};
    if (::poll(&watch, 1, static_cast<int>(limit.count())) <= 0)
        return nullptr;
    sockaddr_in peer{};
    socklen_t length = sizeof peer;
    auto connection = std::make_unique<LoopbackConnection>();
    connection->fd = ::accept4(m_fd, reinterpret_cast<sockaddr*>(&peer), &length, SOCK_CLOEXEC);
    if (connection->fd < 0)
        return nullptr;
    char dotted[INET_ADDRSTRLEN] = {};
    ::inet_ntop(AF_INET, &peer.sin_addr, dotted, sizeof dotted);
    connection->address = dotted;
    // The greeting goes out before the connection is returned, so the pupil sees it first; a
    // failed send is ignored here.
    connection->send(BuildGreetingMessage());
    return connection;
}

}  // namespace coursewright::pupil_sim
