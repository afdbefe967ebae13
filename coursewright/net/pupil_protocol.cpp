/*
 * Reads what pupils send. CommandNumberOf and ParseNetMessage take the number from a leading cmdID
 * tag, and ParseNetMessage also sorts the message into identity, lesson, tasks or unknown, with a
 * payload for identity and tasks. ReadPupilIdentity takes the class and then the name from an
 * identity's data part and decodes their entity and character references. OnPupilIdentity stores
 * that pair in the row FindPupilRow located by peer name. CReturnedSetLimit keeps a sliding
 * one-minute window of admitted times.
 */
#include "coursewright/net/pupil_protocol.h"

#include "coursewright/net/pupil_messages.h"
#include "platform/text.h"

namespace coursewright {

namespace {

constexpr std::string_view kCmdOpen = "<cmdID>";
constexpr std::string_view kCmdClose = "</cmdID>";
constexpr std::string_view kDataOpen = "<data>";
constexpr std::string_view kDataEnd = "</data>";

constexpr auto npos = std::string_view::npos;

// The text between `open` (searched from `from`) and the next `close`, both
// ending no later than `limit`; none when either is missing or it is empty.
std::optional<std::string_view> partBetween(std::string_view text, std::string_view open, std::string_view close,
                                            std::size_t from, std::size_t limit, std::size_t& after)
{
    // `after` is written only on success, so a failed search leaves the caller's position as it
    // was.
    const std::size_t at = text.find(open, from);
    if (at == npos || at > limit)
        return std::nullopt;
    const std::size_t begin = at + open.size();
    const std::size_t end = text.find(close, begin);
    // An empty element such as "<class></class>" counts as missing.
    if (end == npos || end == begin || end > limit)
        return std::nullopt;
    after = end + close.size();
    return text.substr(begin, end - begin);
}

}  // namespace

std::optional<long long> CommandNumberOf(std::string_view message)
{
    // The message must begin exactly with "<cmdID>"; a leading blank makes it unreadable.
    if (message.substr(0, kCmdOpen.size()) != kCmdOpen)
        return std::nullopt;
    const std::size_t close = message.find(kCmdClose, kCmdOpen.size());
    if (close == npos)
        return std::nullopt;
    return platform::text::leadingInt(message.substr(kCmdOpen.size(), close - kCmdOpen.size()));
}

bool CReturnedSetLimit::Admit(Clock::time_point now)
{
    // Times exactly one minute old or older leave the window.
    while (!m_admitted.empty() && now - m_admitted.front() >= std::chrono::minutes(1))
        m_admitted.pop_front();
    // A refused call records nothing, so repeated refusals do not push back the next admission.
    if (m_admitted.size() >= kPerMinute)
        return false;
    m_admitted.push_back(now);
    return true;
}

PupilMessage ParseNetMessage(std::string_view message)
{
    PupilMessage result;
    // An unreadable start gives the default-constructed result.
    if (message.substr(0, kCmdOpen.size()) != kCmdOpen)
        return result;
    const std::size_t close = message.find(kCmdClose, kCmdOpen.size());
    if (close == npos)
        return result;
    result.number = platform::text::leadingInt(message.substr(kCmdOpen.size(), close - kCmdOpen.size()));
    switch (result.number) {
    case 2:
        result.command = PupilCommand::Identity;
        // The identity payload is everything after "</cmdID>", data tags included, as
        // ReadPupilIdentity expects.
        result.payload = message.substr(close + kCmdClose.size());
        break;
    case 4:
        result.command = PupilCommand::Lesson;
        break;
    case 5: {
        const std::size_t data = message.find(kDataOpen);
        const std::size_t end = data == npos ? npos : message.find(kDataEnd, data + kDataOpen.size());
        // A tasks message without a complete data part gives the default result, losing its
        // number, rather than Unknown.
        if (end == npos)
            return PupilMessage{};
        result.command = PupilCommand::Tasks;
        // The text was Windows-1251 and is UTF-8 now, whatever it declares.
        result.payload = WithoutDeclaredEncoding(message.substr(data + kDataOpen.size(), end - data - kDataOpen.size()));
        break;
    }
    default:
        // Unknown commands keep their number for the caller.
        result.command = PupilCommand::Unknown;
        break;
    }
    return result;
}

namespace {

// The character a reference names: the five predefined entities and decimal or
// hexadecimal character references of printable characters; none otherwise.
std::optional<char32_t> referencedCharacter(std::string_view name)
{
    static constexpr std::pair<std::string_view, char32_t> kEntities[] = {
        {"amp", U'&'}, {"lt", U'<'}, {"gt", U'>'}, {"quot", U'"'}, {"apos", U'\''}};
    for (const auto& [entity, character] : kEntities)
        if (name == entity)
            return character;
    // Anything that is not one of the five entities must be a numeric reference beginning with
    // '#'.
    if (name.size() < 2 || name[0] != '#')
        return std::nullopt;
    const bool hex = name[1] == 'x' || name[1] == 'X';
    const std::string_view digits = name.substr(hex ? 2 : 1);
    // At most eight digits, so even "#xFFFFFFFF" fits in char32_t before the range check.
    if (digits.empty() || digits.size() > 8)
        return std::nullopt;
    char32_t code = 0;
    for (const char c : digits) {
        int digit = -1;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (hex && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (hex && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        if (digit < 0)
            return std::nullopt;
        code = code * (hex ? 16 : 10) + static_cast<char32_t>(digit);
    }
    // Control characters such as "&#9;" or "&#10;", DEL, surrogates and values beyond U+10FFFF are
    // refused and stay as literal text.
    if (code < 0x20 || code == 0x7F || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF)
        return std::nullopt;
    return code;
}

// A pupil's program writes the markup characters escaped and what Windows-1251
// cannot hold as character references: the class and name read back as typed.
std::string ReferencesRead(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '&') {
            const std::size_t semi = text.find(';', i + 1);
            // A name of at most eleven characters fits every accepted reference. For example,
            // "&#1040;" is appended as the UTF-8 bytes of U+0410.
            if (semi != npos && semi - i <= 12) {
                if (const auto code = referencedCharacter(text.substr(i + 1, semi - i - 1))) {
                    platform::text::appendUtf8(out, *code);
                    i = semi + 1;
                    continue;
                }
            }
        }
        // An '&' that starts no accepted reference, as in "&foo;", is copied unchanged.
        out += text[i++];
    }
    return out;
}

}  // namespace

std::optional<PupilIdentity> ReadPupilIdentity(std::string_view text)
{
    const std::size_t data = text.find(kDataOpen);
    if (data == npos)
        return std::nullopt;
    // The first "</data>" must follow the first "<data>"; the class and name are looked for only
    // between them.
    const std::size_t end = text.find(kDataEnd);
    if (end == npos || end <= data)
        return std::nullopt;
    std::size_t after = 0;
    const std::optional<std::string_view> className = partBetween(text, "<class>", "</class>", data, end, after);
    if (!className)
        return std::nullopt;
    // The name is searched only after "</class>", so the class must come first:
    // "<data><class>5A</class><name>Ann</name></data>" gives class "5A" and name "Ann".
    const std::optional<std::string_view> name = partBetween(text, "<name>", "</name>", after, end, after);
    if (!name)
        return std::nullopt;
    return PupilIdentity{ReferencesRead(*className), ReferencesRead(*name)};
}

int FindPupilRow(const std::vector<PupilRow>& rows, std::string_view peerName)
{
    // The first row whose address matches without regard to case is returned, so "PC-2" finds
    // "Pc-2"; otherwise -1.
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (platform::text::equalsIgnoreCase(rows[i].address, peerName))
            return static_cast<int>(i);
    return -1;
}

bool OnPupilIdentity(std::vector<PupilRow>& rows, int row, std::string_view text)
{
    // A -1 from FindPupilRow, or any out-of-range row, returns false with rows untouched.
    if (row < 0 || static_cast<std::size_t>(row) >= rows.size())
        return false;
    const std::optional<PupilIdentity> identity = ReadPupilIdentity(text);
    if (!identity)
        return false;
    // Both fields change together, and only after the whole identity has been read.
    rows[static_cast<std::size_t>(row)].name = identity->name;
    rows[static_cast<std::size_t>(row)].className = identity->className;
    return true;
}

}  // namespace coursewright
