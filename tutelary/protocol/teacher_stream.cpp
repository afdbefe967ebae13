#include "tutelary/protocol/teacher_stream.h"

#include <algorithm>

namespace tutelary {

namespace {

// Greetings at the front of a cut message go out on their own.
void takeGreetings(std::string message, std::vector<std::string>& out)
{
    std::size_t start = 0;
    while (message.compare(start, kGreeting.size(), kGreeting) == 0) {
        out.emplace_back(kGreeting);
        start += kGreeting.size();
    }
    if (start < message.size())
        out.push_back(start == 0 ? std::move(message) : message.substr(start));
}

}  // namespace

CTeacherStream::CTeacherStream(std::string peerName) : m_peerName(peerName), m_stream(std::move(peerName)) {}

std::vector<std::string> CTeacherStream::Append(std::string_view piece)
{
    std::vector<std::string> messages;
    append(piece, messages);
    return messages;
}

void CTeacherStream::append(std::string_view piece, std::vector<std::string>& messages)
{
    for (std::string& message : m_stream.Append(piece))
        takeGreetings(std::move(message), messages);

    // The first bytes of the message the stream holds back: the teacher
    // greets and then waits for the pupil's answer, so a greeting there is a
    // whole message that no "</data>" will end.
    const std::size_t pending = m_stream.PendingBytes();
    if (pending == 0 || m_stream.IsSkipping()) {
        m_head.clear();
        return;
    }
    if (pending <= piece.size())
        m_head = piece.substr(piece.size() - pending, std::min(pending, kGreeting.size()));
    else if (m_head.size() < kGreeting.size())
        m_head += piece.substr(0, kGreeting.size() - m_head.size());
    if (m_head != kGreeting)
        return;
    // The head completed in this piece, so what follows the greeting is the
    // piece's last bytes: the stream starts again from them.
    messages.emplace_back(kGreeting);
    m_stream = coursewright::CPupilStream(m_peerName);
    m_head.clear();
    append(piece.substr(piece.size() - (pending - kGreeting.size())), messages);
}

}  // namespace tutelary
