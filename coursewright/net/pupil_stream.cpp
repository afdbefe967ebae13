#include "coursewright/net/pupil_stream.h"

#include "coursewright/net/pupil_messages.h"
#include "platform/text.h"
#include "shared/net/net_log.h"

namespace coursewright {

CPupilStream::CPupilStream(std::string peerName) : m_peerName(std::move(peerName)) {}

std::vector<std::string> CPupilStream::Append(std::string_view piece)
{
    std::vector<std::string> messages;
    if (m_start > 0) {
        m_buffer.erase(0, m_start);
        m_searchFrom -= m_start;
        m_start = 0;
    }
    m_buffer.append(piece);
    for (;;) {
        const std::size_t end = m_buffer.find(kDataClose, m_searchFrom);
        if (end == std::string::npos)
            break;
        const std::size_t next = end + kDataClose.size();
        if (m_skipping) {
            m_skipping = false;
        } else if (next - m_start > kMaxPendingBytes) {
            dropPending();
        } else {
            messages.push_back(
                platform::text::utf8FromCp1251(std::string_view(m_buffer).substr(m_start, next - m_start)));
        }
        m_start = next;
        m_searchFrom = next;
    }
    // "</data>" may begin in the last bytes: search them again next time.
    m_searchFrom = std::max(m_start, m_buffer.size() >= kDataClose.size() - 1
                                         ? m_buffer.size() - (kDataClose.size() - 1)
                                         : std::size_t{0});
    if (m_skipping) {
        // Keep only what may start the "</data>" that ends the dropped text.
        m_start = m_searchFrom;
    } else if (PendingBytes() > kMaxPendingBytes) {
        dropPending();
        m_skipping = true;
        m_start = m_searchFrom;
    }
    return messages;
}

void CPupilStream::dropPending()
{
    shared::NetLogWrite("Message of " + m_peerName + " longer than " + platform::text::formatInt(kMaxPendingBytes) +
                        " bytes dropped\r\n");
}

}  // namespace coursewright
