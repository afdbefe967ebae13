#pragma once
// The teacher's stream as a pupil's computer reads it: the greeting
// "<cmdID>1</cmdID>" is a message of its own, every other message ends at
// its "</data>". The cutting at "</data>", the bound on a pending message
// and the conversion to UTF-8 are the teacher's side's own reassembly
// (coursewright::CPupilStream), linked, not copied; this class only takes
// the greetings off. One object per connection, one thread at a time.
#include <string>
#include <string_view>
#include <vector>

#include "coursewright/net/pupil_stream.h"

namespace tutelary {

inline constexpr std::string_view kGreeting = "<cmdID>1</cmdID>";

class CTeacherStream {
public:
    explicit CTeacherStream(std::string peerName = {});

    // Appends a piece and returns the messages it completes, in order, as
    // UTF-8 (a greeting as kGreeting).
    std::vector<std::string> Append(std::string_view piece);

    std::size_t PendingBytes() const { return m_stream.PendingBytes(); }

private:
    void append(std::string_view piece, std::vector<std::string>& messages);

    std::string m_peerName;
    coursewright::CPupilStream m_stream;
    // The first bytes (at most a greeting's length) of the message the
    // stream holds back.
    std::string m_head;
};

}  // namespace tutelary
