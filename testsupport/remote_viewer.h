#pragma once
// Driving an installed program shown on Qt's VNC platform
// (QT_QPA_PLATFORM=vnc:size=1024x768:port=N) as a user's hands would: a free
// port for it, and a viewer's connection that clicks and types.
#include <QPoint>
#include <QTest>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <string>

namespace testsupport {

// A port no one listens on now.
inline int freePort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    ::close(fd);
    return port;
}

// A viewer's connection (the remote framebuffer protocol as Qt's VNC
// platform speaks it, 3.3 without security) to a program shown there: it
// clicks and types as a pupil does and reads nothing of the picture.
class RemoteViewer {
public:
    static constexpr std::uint32_t kReturn = 0xFF0D;
    static constexpr std::uint32_t kDown = 0xFF54;
    static constexpr std::uint32_t kTab = 0xFF09;
    static constexpr std::uint32_t kSpace = 0x20;

    ~RemoteViewer()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }

    // Connects (the program may still be starting) and greets the server.
    bool connect(int port, std::chrono::milliseconds limit)
    {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        for (;;) {
            m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in address{};
            address.sin_family = AF_INET;
            address.sin_port = htons(static_cast<std::uint16_t>(port));
            address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            if (::connect(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0)
                break;
            ::close(m_fd);
            m_fd = -1;
            if (std::chrono::steady_clock::now() >= deadline)
                return false;
            QTest::qWait(100);  // events keep running: the program may be started from them
        }
        std::array<char, 12> version{};
        if (!read(version.data(), version.size()) || std::string(version.data(), 4) != "RFB ")
            return false;
        std::array<std::uint8_t, 4> security{};
        const std::uint8_t shared = 1;
        std::array<std::uint8_t, 24> init{};
        if (!write("RFB 003.003\n", 12) || !read(security.data(), 4) || security != std::array<std::uint8_t, 4>{0, 0, 0, 1} ||
            !write(&shared, 1) || !read(init.data(), init.size()))
            return false;
        const std::uint32_t nameLength = (std::uint32_t{init[20]} << 24) | (std::uint32_t{init[21]} << 16) |
                                         (std::uint32_t{init[22]} << 8) | init[23];
        std::string name(nameLength, '\0');
        return read(name.data(), name.size());
    }

    static constexpr std::uint8_t kLeftButton = 1;
    static constexpr std::uint8_t kRightButton = 4;

    // A click (the left button unless another is given) at a point of the screen.
    void click(int x, int y, std::uint8_t button = kLeftButton)
    {
        for (const std::uint8_t buttons : {std::uint8_t{0}, button, std::uint8_t{0}}) {
            const std::array<std::uint8_t, 6> event{5, buttons, static_cast<std::uint8_t>(x >> 8),
                                                    static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y >> 8),
                                                    static_cast<std::uint8_t>(y)};
            write(event.data(), event.size());
            QTest::qWait(100);
        }
        QTest::qWait(300);
    }

    void click(QPoint at) { click(at.x(), at.y()); }

    // A key pressed and let go.
    void key(std::uint32_t keysym)
    {
        for (const std::uint8_t down : {1, 0}) {
            const std::array<std::uint8_t, 8> event{4, down, 0, 0, static_cast<std::uint8_t>(keysym >> 24),
                                                    static_cast<std::uint8_t>(keysym >> 16),
                                                    static_cast<std::uint8_t>(keysym >> 8),
                                                    static_cast<std::uint8_t>(keysym)};
            write(event.data(), event.size());
            QTest::qWait(100);
        }
    }

private:
    bool read(void* data, std::size_t size)
    {
        auto* at = static_cast<char*>(data);
        while (size > 0) {
            const ssize_t got = ::recv(m_fd, at, size, 0);
            if (got <= 0)
                return false;
            at += got;
            size -= static_cast<std::size_t>(got);
        }
        return true;
    }
    bool write(const void* data, std::size_t size)
    {
        return ::send(m_fd, data, size, MSG_NOSIGNAL) == static_cast<ssize_t>(size);
    }

    int m_fd = -1;
};

}  // namespace testsupport
