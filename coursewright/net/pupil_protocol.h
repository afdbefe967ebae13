#pragma once
// What a pupil's computer sends, read: the command of a whole message and its
// payload, the pupil's identity, and the rows of the pupil list those
// readings fill. Texts are UTF-8 (the stream has converted them).
#include <chrono>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace coursewright {

// Commands a pupil's computer sends.
enum class PupilCommand {
    Malformed,  // no "<cmdID>" at the start or no "</cmdID>": dropped
    Identity,   // 2: the pupil's class and name
    Lesson,     // 4: ignored
    Tasks,      // 5: a returned task set
    Unknown,    // any other number: reported to the teacher
};

struct PupilMessage {
    PupilCommand command = PupilCommand::Malformed;
    // The number as a C string-to-integer conversion reads it (leading
    // blanks and one sign taken, 0 when there are no digits).
    long long number = 0;
    // Identity: the text after "</cmdID>"; Tasks: the text from after the
    // first "<data>" to the first "</data>" after it, a leading XML
    // declaration's encoding left out; otherwise empty.
    std::string payload;
};

// Reads one whole message: "<cmdID>" at its very start, the number, the
// first "</cmdID>". A command 5 without "<data>" ... "</data>" is malformed.
PupilMessage ParseNetMessage(std::string_view message);

// The command number of a message as ParseNetMessage reads it, without
// taking its payload; none when it does not begin with "<cmdID>" and its end.
std::optional<long long> CommandNumberOf(std::string_view message);

// How many returned sets (command 5) one pupil connection may hand on
// within a minute: a lesson returns a few, so the bound lies far above it; a
// connection past it has the rest dropped (one connection once froze the
// teacher's window with thousands). One object per connection, used by one
// thread at a time.
class CReturnedSetLimit {
public:
    static constexpr std::size_t kPerMinute = 120;
    using Clock = std::chrono::steady_clock;
    // True when a set arriving at `now` is within the bound; it then counts.
    bool Admit(Clock::time_point now);

private:
    std::deque<Clock::time_point> m_admitted;  // within the last minute, oldest first
};

struct PupilIdentity {
    std::string className;
    std::string name;
};

// Reads a command 2's text after "</cmdID>": between "<data>" and the
// "</data>" after it, "<class>" class "</class>" and, after that, "<name>"
// name "</name>", both non-empty. None when anything is missing.
std::optional<PupilIdentity> ReadPupilIdentity(std::string_view text);

// One row of the pupil list: the columns, the row's data and its state.
struct PupilRow {
    bool checked = false;     // column 0: ticked for the next command
    std::string name;         // column 1
    std::string className;    // column 2
    std::string address;      // column 3: the computer's name, the row's key
    std::string status;       // column 4
    bool groupMode = false;   // column 5
    std::string lessonTitle;  // column 6
    int data = -1;            // the row's lesson file in the lesson-file list
    bool active = true;       // connected (a disconnected row is greyed)
};

// The row whose address equals the peer name, ignoring letter case; -1 when
// there is none.
int FindPupilRow(const std::vector<PupilRow>& rows, std::string_view peerName);

// A command 2 for a row: its name and class columns take the identity the
// text holds. False, and nothing changes, when the row does not exist or the
// text holds no identity.
bool OnPupilIdentity(std::vector<PupilRow>& rows, int row, std::string_view text);

}  // namespace coursewright
