// A pupil connection's stream cut into messages: the pieces a connection
// reads, whatever their size, give each text up to a "</data>" once, in
// order, as UTF-8; an overlong one is dropped with a line in the network log.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "coursewright/net/pupil_protocol.h"
#include "coursewright/net/pupil_stream.h"
#include "shared/net/net_log.h"
#include "testsupport/temp_dir.h"

namespace coursewright {
namespace {

using Messages = std::vector<std::string>;

// "7-А" and "Іван" in Windows-1251 and UTF-8.
const std::string kIdentityBytes = "<cmdID>2</cmdID><data><class>7-\xC0</class><name>\xB2\xE2\xE0\xED</name></data>";
// The UTF-8 form Append must hand on for kIdentityBytes. The ASCII markup passes unchanged.
const std::string kIdentityText = "<cmdID>2</cmdID><data><class>7-А</class><name>Іван</name></data>";
// A command 5 whose attributes hold the same Windows-1251 class and name, used to check that a
// Tasks payload comes out converted.
const std::string kTasksBytes =
    "<cmdID>5</cmdID><data><TASKS fromTeacher=\"1\" TasksID=\"7\" ClassName=\"7-\xC0\" UserName=\"\xB2\xE2\xE0\xED\">"
    "<TASK num=\"1\" title=\"t\"/></TASKS></data>";

// Appends each piece in turn and joins the messages returned, so a case sees one sequence whatever
// the split.
Messages feed(CPupilStream& stream, const std::vector<std::string>& pieces)
{
    Messages all;
    for (const std::string& piece : pieces)
        for (std::string& message : stream.Append(piece))
            all.push_back(std::move(message));
    return all;
}

// Points the network log at a sandbox file once per process, on the first call. Each test reading
// the log therefore also sees earlier tests' lines, and the checks search for peer-specific lines
// rather than comparing the whole file.
std::string netLogPath()
{
    static const std::string path = [] {
        const std::string file = testsupport::sandboxPath() + "pupil_stream_netlog.log";
        shared::SetNetLogFileName(file);
        return file;
    }();
    return path;
}

// The pieces fed in order, the messages expected, and PendingBytes after the last piece.
struct PieceCase {
    const char* what;
    std::vector<std::string> pieces;
    Messages expected;
    std::size_t pendingAfter;
};

TEST(PupilStream, PiecesBecomeMessagesInOrder)
{
    const std::string stop = "<cmdID>4</cmdID><data></data>";
    // A message ends only at "</data>". Two 16-byte greetings therefore stay pending as 32 bytes,
    // "<cmdID>9" waits as 8 bytes, and a leading blank stays part of the message. The unassigned
    // byte comes out as U+FFFD.
    const PieceCase cases[] = {
        {"split inside <data>", {"<cmdID>2</cmdID><da", kIdentityBytes.substr(19)}, {kIdentityText}, 0},
        {"split inside </data>", {kIdentityBytes.substr(0, kIdentityBytes.size() - 3), "ta>"}, {kIdentityText}, 0},
        {"a blank before <cmdID> is still cut", {" " + kIdentityBytes}, {" " + kIdentityText}, 0},
        {"the greeting alone never completes", {"<cmdID>1</cmdID>", "<cmdID>1</cmdID>"}, {}, 32},
        {"two messages in one piece", {kIdentityBytes + stop}, {kIdentityText, stop}, 0},
        {"a message and the start of the next", {kIdentityBytes + "<cmdID>4</cm", "dID><data></data>"},
         {kIdentityText, stop}, 0},
        {"an empty piece", {"", kIdentityBytes, ""}, {kIdentityText}, 0},
        {"the rest waits", {stop + "<cmdID>9"}, {stop}, 8},
        {"an unassigned byte", {"<cmdID>2</cmdID><data>\x98</data>"}, {"<cmdID>2</cmdID><data>\uFFFD</data>"}, 0},
    };
    // A fresh stream per case, so no pending text carries over between cases.
    for (const PieceCase& c : cases) {
        CPupilStream stream("pc");
        EXPECT_EQ(feed(stream, c.pieces), c.expected) << c.what;
        EXPECT_EQ(stream.PendingBytes(), c.pendingAfter) << c.what;
    }
}

TEST(PupilStream, EverySplitPointOfAnIdentityGivesItOnceAfterTheSecondPiece)
{
    // The split runs from 0 (an empty first piece) to the full length (an empty second piece).
    // Only the last split completes the message in the first call. Splits inside "</data>" rely on
    // the search resuming within the buffer's last bytes.
    for (std::size_t at = 0; at <= kIdentityBytes.size(); ++at) {
        CPupilStream stream;
        const Messages first = stream.Append(kIdentityBytes.substr(0, at));
        const Messages second = stream.Append(kIdentityBytes.substr(at));
        if (at == kIdentityBytes.size()) {
            EXPECT_EQ(first, Messages{kIdentityText});
            EXPECT_TRUE(second.empty());
        } else {
            EXPECT_TRUE(first.empty()) << at;
            EXPECT_EQ(second, Messages{kIdentityText}) << at;
        }
        // Whatever the split, nothing stays pending once the message is handed on.
        EXPECT_EQ(stream.PendingBytes(), 0u) << at;
    }
}

TEST(PupilStream, SixBytePiecesGiveTheSameMessages)
{
    const std::string all = kIdentityBytes + kTasksBytes + kIdentityBytes;
    std::vector<std::string> pieces;
    // A 7-byte "</data>" cannot fit in a 6-byte piece, so every close tag here straddles two
    // pieces.
    for (std::size_t at = 0; at < all.size(); at += 6)
        pieces.push_back(all.substr(at, 6));
    CPupilStream stream;
    const Messages messages = feed(stream, pieces);
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[0], kIdentityText);
    EXPECT_EQ(messages[2], kIdentityText);
    // The set is only checked to parse as Tasks; its conversion is checked in the next test.
    EXPECT_EQ(ParseNetMessage(messages[1]).command, PupilCommand::Tasks);
}

// An identity and a returned set read together: both are handled, the row
// gets the name and class, the set's payload goes on whole.
TEST(PupilStream, AnIdentityAndASetInOnePieceAreBothHandled)
{
    std::vector<PupilRow> rows(2);
    rows[0].address = "pc-2";
    rows[1].address = "Pc-3";
    // The peer name only labels log lines. The row is found separately, by FindPupilRow, ignoring
    // case.
    CPupilStream stream("Pc-3");
    const Messages messages = stream.Append(kIdentityBytes + kTasksBytes);
    ASSERT_EQ(messages.size(), 2u);
    const int row = FindPupilRow(rows, "PC-3");
    ASSERT_EQ(row, 1);

    const PupilMessage identity = ParseNetMessage(messages[0]);
    ASSERT_EQ(identity.command, PupilCommand::Identity);
    // The Identity payload is the text after "</cmdID>", which is exactly what OnPupilIdentity
    // reads.
    EXPECT_TRUE(OnPupilIdentity(rows, row, identity.payload));
    EXPECT_EQ(rows[1].name, "Іван");
    EXPECT_EQ(rows[1].className, "7-А");
    EXPECT_TRUE(rows[0].name.empty());

    const PupilMessage tasks = ParseNetMessage(messages[1]);
    ASSERT_EQ(tasks.command, PupilCommand::Tasks);
    // The payload is the text between the data tags, with its Windows-1251 attribute values now
    // UTF-8.
    EXPECT_EQ(tasks.payload,
              "<TASKS fromTeacher=\"1\" TasksID=\"7\" ClassName=\"7-А\" UserName=\"Іван\"><TASK num=\"1\" "
              "title=\"t\"/></TASKS>");
}

TEST(PupilStream, AMessageBeyondTheLimitIsDroppedAndTheStreamGoesOn)
{
    // Called first, so the log file is set before any stream writes to it.
    const std::string log = netLogPath();
    const std::string head = "<cmdID>5</cmdID><data>";
    const std::string close = "</data>";
    // With 100 KiB pieces, the 4 MiB limit is crossed after about 41 pieces.
    const std::string piece(100 * 1024, 'x');

    // Exactly at the limit: handed on.
    {
        CPupilStream stream("pc-limit");
        // Head, filler and close total exactly kMaxPendingBytes. This is the largest message
        // handed on, since only a length beyond the limit is dropped.
        const std::string whole =
            head + std::string(CPupilStream::kMaxPendingBytes - head.size() - close.size(), 'y') + close;
        Messages messages;
        for (std::size_t at = 0; at < whole.size(); at += piece.size())
            for (std::string& m : stream.Append(std::string_view(whole).substr(at, piece.size())))
                messages.push_back(std::move(m));
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].size(), CPupilStream::kMaxPendingBytes);
    }
    // No log line names the stream that stayed at the limit.
    EXPECT_EQ(testsupport::readFile(log).find("pc-limit"), std::string::npos);

    // 10 MB without "</data>": one line, memory bounded, then the rest of
    // the dropped text up to its "</data>" is skipped and the next message
    // is handed on.
    CPupilStream stream("pc-flood");
    EXPECT_TRUE(stream.Append(head).empty());
    // The head and 100 pieces of 100 KiB make about 10 MB with no close tag. Once the limit is
    // passed, the stream logs, drops the text and starts skipping, so the pending bytes stay
    // bounded after every piece.
    for (int i = 0; i < 100; ++i) {
        EXPECT_TRUE(stream.Append(piece).empty());
        EXPECT_LE(stream.PendingBytes(), CPupilStream::kMaxPendingBytes);
    }
    EXPECT_TRUE(stream.IsSkipping());
    // While skipping, only the last few bytes that could begin "<cmdID>" are kept, fewer than the
    // 7 of "</data>".
    EXPECT_LT(stream.PendingBytes(), close.size());
    // While skipping, Append looks for "<cmdID>" and not "</data>", so this piece gives nothing.
    EXPECT_EQ(stream.Append("xx</da"), Messages{});
    // The "<cmdID>" ends the skipping. The "ta>" before it is dropped with the rest, and the
    // identity is handed on.
    EXPECT_EQ(stream.Append("ta>" + kIdentityBytes), Messages{kIdentityText});
    EXPECT_FALSE(stream.IsSkipping());

    // One byte beyond the limit in one complete piece: dropped too.
    CPupilStream big("pc-big");
    // The whole overlong message arrives at once, so its completed length is checked against the
    // limit. It is dropped, and the identity after it in the same piece is still handed on.
    EXPECT_TRUE(big.Append(head + std::string(CPupilStream::kMaxPendingBytes, 'z') + close + kIdentityBytes) ==
                Messages{kIdentityText});

    const std::string text = testsupport::readFile(log);
    EXPECT_NE(text.find("Message of pc-flood longer than 4194304 bytes dropped\r\n"), std::string::npos) << text;
    // The peer name appears once, so the 10 MB flood wrote one line and not one per piece.
    EXPECT_EQ(text.find("pc-flood"), text.rfind("pc-flood")) << "one line per dropped message";
    EXPECT_NE(text.find("Message of pc-big longer than 4194304 bytes dropped\r\n"), std::string::npos) << text;
}

// An overlong message never takes the next one with it: the stream picks up
// again at the next "<cmdID>", whether the dropped text ends with a
// "</data>" or not, and however the pieces fall.
TEST(PupilStream, AnOverlongMessageIsDroppedAloneAndTheNextOneKept)
{
    const std::string log = netLogPath();
    const std::string head = "<cmdID>5</cmdID><data>";
    const std::string flood(CPupilStream::kMaxPendingBytes, 'x');
    // Cuts the text into pieces of the given size; the last may be shorter.
    const auto inPieces = [](const std::string& text, std::size_t size) {
        std::vector<std::string> pieces;
        for (std::size_t at = 0; at < text.size(); at += size)
            pieces.push_back(text.substr(at, size));
        return pieces;
    };
    // The head plus 4 MiB of filler is past the limit before any close tag. The cases cover the
    // next message in the same piece or the next one, small pieces, "<cmdID>" cut across pieces,
    // the dropped text closed by its own "</data>", and the next message begun in the overlong
    // piece and finished later.
    const struct {
        const char* peer;
        std::vector<std::string> pieces;
    } cases[] = {
        {"pc-one-piece", {head + flood + kIdentityBytes}},
        {"pc-next-piece", {head + flood, kIdentityBytes}},
        {"pc-small-pieces", inPieces(head + flood + kIdentityBytes, 64 * 1024)},
        {"pc-split-start", {head + flood + "<cmd", "ID>" + kIdentityBytes.substr(7)}},
        {"pc-ended", {head + flood + "</data>" + kIdentityBytes}},
        {"pc-good-begun-inside", {head + flood + kIdentityBytes.substr(0, 20), kIdentityBytes.substr(20)}},
    };
    // One peer name per case, so each line in the shared log belongs to one case.
    for (const auto& c : cases) {
        CPupilStream stream(c.peer);
        EXPECT_EQ(feed(stream, c.pieces), Messages{kIdentityText}) << c.peer;
        EXPECT_EQ(stream.PendingBytes(), 0u) << c.peer;
        EXPECT_FALSE(stream.IsSkipping()) << c.peer;
        const std::string text = testsupport::readFile(log);
        const std::string line = std::string("Message of ") + c.peer + " longer than 4194304 bytes dropped\r\n";
        EXPECT_NE(text.find(line), std::string::npos) << c.peer;
        // find equal to rfind means the drop was logged exactly once for this peer.
        EXPECT_EQ(text.find(line), text.rfind(line)) << c.peer << ": one line";
    }
}

}  // namespace
}  // namespace coursewright
