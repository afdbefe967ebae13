/*
 * Reads and writes the frames the suite's programs exchange. encodeFrame writes the kind byte,
 * then code and length as little-endian, then the bytes. readFrame parses one frame from the front
 * of a receive buffer: it returns Incomplete until every byte is there, and refuses an unknown
 * kind or an oversized length early.
 */
#include "platform/ipc/frame.h"

namespace platform::ipc {

namespace {

// The caller passes at least 4 bytes. Byte i lands at bits 8*i, so the bytes 01 02 00 00 give
// 0x0201, which is 513.
std::uint32_t readLittleEndian(std::string_view bytes)
{
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i)
        value |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i])) << (8 * i);
    return value;
}

void appendLittleEndian(std::string& out, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFFu));
}

bool knownKind(std::uint8_t kind)
{
    return kind == static_cast<std::uint8_t>(FrameKind::CopyData)
        || kind == static_cast<std::uint8_t>(FrameKind::Activate)
        || kind == static_cast<std::uint8_t>(FrameKind::Close);
}

}  // namespace

FrameState readFrame(std::string_view buffer, Frame& frame, std::size_t& consumed)
{
    consumed = 0;
    if (buffer.empty())
        return FrameState::Incomplete;
    const auto kind = static_cast<std::uint8_t>(buffer[0]);
    // The kind is checked before the header size, so a buffer holding one bad byte is already
    // refused.
    if (!knownKind(kind))
        return FrameState::UnknownKind;
    if (buffer.size() < kFrameHeaderSize)
        return FrameState::Incomplete;
    const std::uint32_t code = readLittleEndian(buffer.substr(1, 4));
    const std::uint32_t length = readLittleEndian(buffer.substr(5, 4));
    if (length > kMaxFrameBytes)
        return FrameState::Oversized;
    // The header size is subtracted from the buffer size, which is at least 9 here, rather than
    // added to an untrusted length, so the check cannot overflow.
    if (buffer.size() - kFrameHeaderSize < length)
        return FrameState::Incomplete;
    frame.kind = static_cast<FrameKind>(kind);
    frame.code = code;
    frame.bytes.assign(buffer.substr(kFrameHeaderSize, length));
    consumed = kFrameHeaderSize + length;
    return FrameState::Complete;
}

std::string encodeFrame(FrameKind kind, std::uint32_t code, std::string_view bytes)
{
    std::string out;
    out.reserve(kFrameHeaderSize + bytes.size());
    out.push_back(static_cast<char>(kind));
    appendLittleEndian(out, code);
    appendLittleEndian(out, static_cast<std::uint32_t>(bytes.size()));
    out.append(bytes);
    return out;
}

std::string_view textBeforeNul(std::string_view bytes)
{
    // With no NUL, find returns npos and substr keeps all the bytes.
    return bytes.substr(0, bytes.find('\0'));
}

}  // namespace platform::ipc
