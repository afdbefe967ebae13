#include "coursewright/net/pupil_stream.h"

#include <algorithm>

#include "coursewright/net/pupil_messages.h"
#include "platform/text.h"
#include "shared/net/net_log.h"

namespace coursewright {

CPupilStream::CPupilStream(std::string peerName) : m_peerName(std::move(peerName)) {}

namespace {

constexpr std::string_view kCmdIdOpen = "<cmdID>";

// Where a search for `tag` goes on after the buffer's end: its last bytes
// may begin it.
std::size_t searchTail(const std::string& buffer, std::size_t from, std::string_view tag)
{
    const std::size_t keep = tag.size() - 1;
    return std::max(from, buffer.size() >= keep ? buffer.size() - keep : std::size_t{0});
}

}  // namespace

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
        if (m_skipping) {
            // The dropped text ends where the next message begins.
            const std::size_t resume = m_buffer.find(kCmdIdOpen, m_searchFrom);
            if (resume == std::string::npos)
                break;
            m_skipping = false;
            m_start = m_searchFrom = resume;
        }
        const std::size_t end = m_buffer.find(kDataClose, m_searchFrom);
        if (end == std::string::npos)
            break;
        const std::size_t next = end + kDataClose.size();
        if (next - m_start > kMaxPendingBytes) {
            // Dropped alone: a message that begins inside it is kept.
            dropPending();
            const std::size_t resume = m_buffer.find(kCmdIdOpen, m_start + 1);
            if (resume < end) {
                m_start = m_searchFrom = resume;
                continue;
            }
        } else {
            messages.push_back(
                platform::text::utf8FromCp1251(std::string_view(m_buffer).substr(m_start, next - m_start)));
        }
        m_start = next;
        m_searchFrom = next;
    }
    if (m_skipping) {
        // Keep only what may begin the next "<cmdID>".
        m_start = m_searchFrom = searchTail(m_buffer, m_start, kCmdIdOpen);
        return messages;
    }
    m_searchFrom = searchTail(m_buffer, m_start, kDataClose);
    if (PendingBytes() > kMaxPendingBytes) {
        dropPending();
        // The last message begun in it is kept while it fits; else the rest
        // is skipped up to the next "<cmdID>".
        const std::size_t resume = m_buffer.rfind(kCmdIdOpen);
        if (resume != std::string::npos && resume > m_start && m_buffer.size() - resume <= kMaxPendingBytes) {
            m_start = resume;
            m_searchFrom = std::max(m_searchFrom, resume);
        } else {
            m_skipping = true;
            m_start = m_searchFrom = searchTail(m_buffer, m_start, kCmdIdOpen);
        }
    }
    return messages;
}

void CPupilStream::dropPending()
{
    shared::NetLogWrite("Message of " + m_peerName + " longer than " + platform::text::formatInt(kMaxPendingBytes) +
                        " bytes dropped\r\n");
}

}  // namespace coursewright
