#pragma once
// The reassembly of one pupil connection's stream: the pieces a connection
// reads are joined, and each text up to a "</data>" is one message, handed
// on in order; the rest waits for the next piece. Texts arrive in
// Windows-1251 and leave as UTF-8, whatever encoding they declare. One
// object per connection, used by one thread at a time.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace coursewright {

class CPupilStream {
public:
    // The most a connection may hold back while a message is incomplete.
    static constexpr std::size_t kMaxPendingBytes = 4u * 1024u * 1024u;

    // `peerName` names the connection in the network log.
    explicit CPupilStream(std::string peerName = {});

    // Appends a piece and returns the messages it completes, in order, as
    // UTF-8. A message that grows beyond kMaxPendingBytes is dropped alone
    // with a line in the network log: the stream picks up again at the next
    // "<cmdID>", so the message that follows it is kept.
    std::vector<std::string> Append(std::string_view piece);

    // Bytes held back for an incomplete message.
    std::size_t PendingBytes() const { return m_buffer.size() - m_start; }
    // True while the rest of a dropped message is being skipped (until the
    // next "<cmdID>").
    bool IsSkipping() const { return m_skipping; }

private:
    void dropPending();

    std::string m_peerName;
    std::string m_buffer;
    // Where the pending message begins in m_buffer (texts before it are
    // handed on and removed at the next append).
    std::size_t m_start = 0;
    // From where the next search for "</data>" starts.
    std::size_t m_searchFrom = 0;
    bool m_skipping = false;
};

}  // namespace coursewright
