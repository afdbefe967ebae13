// Arbitrary bytes as a pupil connection's stream: cut into pieces (each
// piece's length is the byte before it, modulo 64), reassembled, every
// message read and every identity applied to a pupil row. The pieces must
// give the same messages as the whole stream read at once.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "coursewright/net/pupil_protocol.h"
#include "coursewright/net/pupil_stream.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace coursewright;
    const std::string_view input(reinterpret_cast<const char*>(data), size);

    std::string whole;
    CPupilStream pieces("fuzz");
    std::vector<std::string> messages;
    std::size_t at = 0;
    while (at < input.size()) {
        const std::size_t length = static_cast<unsigned char>(input[at++]) % 64;
        const std::string_view piece = input.substr(at, length);
        at += piece.size();
        whole += piece;
        for (std::string& message : pieces.Append(piece))
            messages.push_back(std::move(message));
        if (pieces.PendingBytes() > CPupilStream::kMaxPendingBytes)
            std::abort();
    }
    CPupilStream once("fuzz");
    if (once.Append(whole) != messages || once.PendingBytes() != pieces.PendingBytes())
        std::abort();

    std::vector<PupilRow> rows(1);
    rows[0].address = "Pc-2";
    for (const std::string& message : messages) {
        if (message.size() < 7 || message.compare(message.size() - 7, 7, "</data>") != 0)
            std::abort();
        const PupilMessage read = ParseNetMessage(message);
        if (read.command == PupilCommand::Identity) {
            const bool applied = OnPupilIdentity(rows, FindPupilRow(rows, "PC-2"), read.payload);
            if (applied != ReadPupilIdentity(read.payload).has_value())
                std::abort();
            if (applied && (rows[0].name.empty() || rows[0].className.empty()))
                std::abort();
        }
    }
    return 0;
}
