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
    const std::size_t at = text.find(open, from);
    if (at == npos || at > limit)
        return std::nullopt;
    const std::size_t begin = at + open.size();
    const std::size_t end = text.find(close, begin);
    if (end == npos || end == begin || end > limit)
        return std::nullopt;
    after = end + close.size();
    return text.substr(begin, end - begin);
}

}  // namespace

PupilMessage ParseNetMessage(std::string_view message)
{
    PupilMessage result;
    if (message.substr(0, kCmdOpen.size()) != kCmdOpen)
        return result;
    const std::size_t close = message.find(kCmdClose, kCmdOpen.size());
    if (close == npos)
        return result;
    result.number = platform::text::leadingInt(message.substr(kCmdOpen.size(), close - kCmdOpen.size()));
    switch (result.number) {
    case 2:
        result.command = PupilCommand::Identity;
        result.payload = message.substr(close + kCmdClose.size());
        break;
    case 4:
        result.command = PupilCommand::Lesson;
        break;
    case 5: {
        const std::size_t data = message.find(kDataOpen);
        const std::size_t end = data == npos ? npos : message.find(kDataEnd, data + kDataOpen.size());
        if (end == npos)
            return PupilMessage{};
        result.command = PupilCommand::Tasks;
        // The text was Windows-1251 and is UTF-8 now, whatever it declares.
        result.payload = WithoutDeclaredEncoding(message.substr(data + kDataOpen.size(), end - data - kDataOpen.size()));
        break;
    }
    default:
        result.command = PupilCommand::Unknown;
        break;
    }
    return result;
}

std::optional<PupilIdentity> ReadPupilIdentity(std::string_view text)
{
    const std::size_t data = text.find(kDataOpen);
    if (data == npos)
        return std::nullopt;
    const std::size_t end = text.find(kDataEnd);
    if (end == npos || end <= data)
        return std::nullopt;
    std::size_t after = 0;
    const std::optional<std::string_view> className = partBetween(text, "<class>", "</class>", data, end, after);
    if (!className)
        return std::nullopt;
    const std::optional<std::string_view> name = partBetween(text, "<name>", "</name>", after, end, after);
    if (!name)
        return std::nullopt;
    return PupilIdentity{std::string(*className), std::string(*name)};
}

int FindPupilRow(const std::vector<PupilRow>& rows, std::string_view peerName)
{
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (platform::text::equalsIgnoreCase(rows[i].address, peerName))
            return static_cast<int>(i);
    return -1;
}

bool OnPupilIdentity(std::vector<PupilRow>& rows, int row, std::string_view text)
{
    if (row < 0 || static_cast<std::size_t>(row) >= rows.size())
        return false;
    const std::optional<PupilIdentity> identity = ReadPupilIdentity(text);
    if (!identity)
        return false;
    rows[static_cast<std::size_t>(row)].name = identity->name;
    rows[static_cast<std::size_t>(row)].className = identity->className;
    return true;
}

}  // namespace coursewright
