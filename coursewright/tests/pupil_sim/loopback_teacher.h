#pragma once
// A small teacher's side for tests of the simulated pupils: a listening
// socket on loopback that greets every pupil it accepts and reads each
// connection through the teacher's stream. Not the program's server: plain
// blocking sockets, one test thread.
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "coursewright/net/pupil_stream.h"

namespace coursewright::pupil_sim {

// One accepted pupil.
struct LoopbackConnection {
    int fd = -1;
    std::string address;  // the pupil's dotted address
    CPupilStream stream;
    std::vector<std::string> messages;  // read so far, as UTF-8

    ~LoopbackConnection();
    bool send(const std::string& bytes) const;
    // Reads until `count` messages have come; false after `limit` or when
    // the pupil has closed.
    bool readMessages(std::size_t count, std::chrono::milliseconds limit = std::chrono::seconds(5));
};

class LoopbackTeacher {
public:
    // Listens on every address at `port`, or at a free port for 0 (port()
    // is 0 when the port could not be had).
    explicit LoopbackTeacher(std::uint16_t port = 0);
    ~LoopbackTeacher();
    LoopbackTeacher(const LoopbackTeacher&) = delete;
    LoopbackTeacher& operator=(const LoopbackTeacher&) = delete;

    std::uint16_t port() const { return m_port; }
    // Accepts one pupil within `limit` and greets it; null when none came.
    std::unique_ptr<LoopbackConnection> accept(std::chrono::milliseconds limit = std::chrono::seconds(5));

private:
    int m_fd = -1;
    std::uint16_t m_port = 0;
};

}  // namespace coursewright::pupil_sim
