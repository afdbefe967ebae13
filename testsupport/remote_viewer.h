#pragma once
// Driving an installed program shown on Qt's VNC platform
// (QT_QPA_PLATFORM=vnc:size=1024x768:port=N) as a user's hands would: a free
// port for it, and a viewer's connection that clicks and types.
#include <QImage>
#include <QColor>
#include <QPoint>
#include <QRect>
#include <QTest>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/time.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace testsupport {

// A port for a program shown on Qt's VNC platform. It is taken below the
// ephemeral range (where no outgoing connection or bind to port 0 lands), is
// free now, and stays reserved for this test process by an abstract local
// socket named after it, held until the process ends (the names are per
// network namespace, as ports are): tests running side by side never pick
// the same one. 0 when none is found.
inline int freePort()
{
    static std::mt19937 pick(std::random_device{}());
    std::uniform_int_distribution<int> range(20000, 26999);
    for (int attempt = 0; attempt < 1000; ++attempt) {
        const int port = range(pick);
        const std::string name = "tessaly-test-port-" + std::to_string(port);
        sockaddr_un reservation{};
        reservation.sun_family = AF_UNIX;
        // A leading NUL names the socket in the abstract namespace: no file.
        std::memcpy(reservation.sun_path + 1, name.data(), name.size());
        const auto reservationLength = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
        const int lock = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (lock < 0)
            return 0;
        if (::bind(lock, reinterpret_cast<const sockaddr*>(&reservation), reservationLength) != 0) {
            ::close(lock);
            continue;
        }
        // Free as Qt's server will take it: every address, reusing a closed one.
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const int on = 1;
        ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_ANY);
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        const bool free = fd >= 0 && ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
        if (fd >= 0)
            ::close(fd);
        if (free)
            return port;  // the reservation stays open for the process's life
        ::close(lock);
    }
    return 0;
}

// A viewer's connection (the remote framebuffer protocol as Qt's VNC
// platform speaks it, 3.3 without security) to a program shown there: it
// clicks and types as a pupil does and reads the screen as a pupil sees it.
class RemoteViewer {
public:
    static constexpr std::uint32_t kReturn = 0xFF0D;
    static constexpr std::uint32_t kDown = 0xFF54;
    static constexpr std::uint32_t kTab = 0xFF09;
    static constexpr std::uint32_t kBackspace = 0xFF08;
    static constexpr std::uint32_t kSpace = 0x20;
    static constexpr std::uint8_t kLeft = 1;
    static constexpr std::uint8_t kRight = 4;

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
        m_width = (init[0] << 8) | init[1];
        m_height = (init[2] << 8) | init[3];
        const std::uint32_t nameLength = (std::uint32_t{init[20]} << 24) | (std::uint32_t{init[21]} << 16) |
                                         (std::uint32_t{init[22]} << 8) | init[23];
        std::string name(nameLength, '\0');
        return read(name.data(), name.size());
    }

    // A click at a point of the screen (the left button unless told).
    void click(int x, int y, std::uint8_t button = kLeft)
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

    void click(QPoint at, std::uint8_t button = kLeft) { click(at.x(), at.y(), button); }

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

    // Latin-1 text typed key by key.
    void type(std::string_view text)
    {
        for (const char c : text)
            key(static_cast<unsigned char>(c));
    }

    // The whole screen as it is now; a null image when the program does not
    // answer within `limit` (the connection is of no more use then).
    QImage capture(std::chrono::milliseconds limit = std::chrono::seconds(20))
    {
        if (m_fd < 0 || m_width <= 0 || m_height <= 0)
            return {};
        const timeval wait{static_cast<time_t>(limit.count() / 1000), static_cast<suseconds_t>(limit.count() % 1000 * 1000)};
        ::setsockopt(m_fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
        if (!m_formatSet) {
            // 32 bits a pixel, true colour, red, green and blue at bits 16, 8
            // and 0 of a little-endian word: QImage::Format_RGB32; raw rectangles only.
            const std::array<std::uint8_t, 20> format{0, 0, 0, 0, 32, 24, 0, 1, 0, 255, 0, 255, 0, 255, 16, 8, 0, 0, 0, 0};
            const std::array<std::uint8_t, 8> encodings{2, 0, 0, 1, 0, 0, 0, 0};
            if (!write(format.data(), format.size()) || !write(encodings.data(), encodings.size()))
                return fail();
            m_screen = QImage(m_width, m_height, QImage::Format_RGB32);
            m_screen.fill(Qt::black);
            m_formatSet = true;
        }
        const std::array<std::uint8_t, 10> request{3, 0, 0, 0, 0, 0, static_cast<std::uint8_t>(m_width >> 8),
                                                   static_cast<std::uint8_t>(m_width),
                                                   static_cast<std::uint8_t>(m_height >> 8),
                                                   static_cast<std::uint8_t>(m_height)};
        if (!write(request.data(), request.size()))
            return fail();
        for (;;) {
            std::uint8_t type = 0;
            if (!read(&type, 1))
                return fail();
            if (type == 0)
                break;
            std::array<std::uint8_t, 7> head{};
            if (type == 2)  // bell
                continue;
            if (type == 3) {  // cut text
                std::uint32_t length = 0;
                if (!read(head.data(), 7))
                    return fail();
                length = (std::uint32_t{head[3]} << 24) | (std::uint32_t{head[4]} << 16) | (head[5] << 8) | head[6];
                std::string text(length, '\0');
                if (!read(text.data(), text.size()))
                    return fail();
                continue;
            }
            return fail();
        }
        std::array<std::uint8_t, 3> update{};
        if (!read(update.data(), update.size()))
            return fail();
        const int rectangles = (update[1] << 8) | update[2];
        for (int i = 0; i < rectangles; ++i) {
            std::array<std::uint8_t, 12> rect{};
            if (!read(rect.data(), rect.size()))
                return fail();
            const int x = (rect[0] << 8) | rect[1];
            const int y = (rect[2] << 8) | rect[3];
            const int w = (rect[4] << 8) | rect[5];
            const int h = (rect[6] << 8) | rect[7];
            if (rect[8] != 0 || rect[9] != 0 || rect[10] != 0 || rect[11] != 0 || x + w > m_width || y + h > m_height)
                return fail();
            std::vector<std::uint32_t> pixels(static_cast<std::size_t>(w) * h);
            if (!read(pixels.data(), pixels.size() * 4))
                return fail();
            for (int row = 0; row < h; ++row) {
                auto* line = reinterpret_cast<std::uint32_t*>(m_screen.scanLine(y + row)) + x;
                for (int column = 0; column < w; ++column)
                    line[column] = pixels[static_cast<std::size_t>(row) * w + column] | 0xFF000000u;
            }
        }
        return m_screen.copy();
    }

private:
    QImage fail()
    {
        ::close(m_fd);
        m_fd = -1;
        return {};
    }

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
    int m_width = 0;
    int m_height = 0;
    bool m_formatSet = false;
    QImage m_screen;
};

// The pixels of `part` of a screen shot that pass `test`.
inline int countPixels(const QImage& screen, const QRect& part, const std::function<bool(QColor)>& test)
{
    int n = 0;
    for (int y = part.top(); y <= part.bottom(); ++y)
        for (int x = part.left(); x <= part.right(); ++x)
            n += test(screen.pixelColor(x, y)) ? 1 : 0;
    return n;
}

}  // namespace testsupport
