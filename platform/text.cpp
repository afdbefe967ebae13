/*
 * Converts text between UTF-8 and the Windows-1251 and DOS 866 single-byte code pages, and reads
 * and writes numbers with <charconv>, which ignores the C locale. Both code pages keep ASCII below
 * 0x80 and have a 128-entry table of the code points of bytes 0x80..0xFF: decoding indexes the
 * table, encoding searches it. decodeUtf8 is the one UTF-8 reader; the encoders and isValidUtf8
 * call it in a loop, and each call moves pos by at least one byte, so those loops end. The number
 * readers come as strict parse and lenient leading pairs over from_chars.
 */
#include "platform/text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>

namespace platform::text {

namespace {

// Unicode of the Windows-1251 bytes 0x80..0xFF; 0 marks the unassigned 0x98.
constexpr std::array<char32_t, 128> kCp1251High = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,  // 80
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,  // 88
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90
    0x0000, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,  // 98
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,  // A0
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,  // A8
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,  // B0
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,  // B8
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,  // C0
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F,  // C8
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,  // D0
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,  // D8
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,  // E0
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,  // E8
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,  // F0
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,  // F8
};

// Unicode of the DOS code page 866 bytes 0x80..0xFF (the OEM code page of
// Cyrillic DOS, in which old ZIP tools stored entry names); all assigned.
constexpr std::array<char32_t, 128> kCp866High = {
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,  // 80
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F,  // 88
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,  // 90
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,  // 98
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,  // A0
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,  // A8
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // B0
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  // B8
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  // C8
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // D0
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  // D8
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,  // E0
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,  // E8
    0x0401, 0x0451, 0x0404, 0x0454, 0x0407, 0x0457, 0x040E, 0x045E,  // F0
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x2116, 0x00A4, 0x25A0, 0x00A0,  // F8
};

std::optional<unsigned char> cp1251Byte(char32_t c)
{
    // Two fast paths run before the table scan: ASCII maps to itself, and the Cyrillic block maps
    // by offset, e.g. U+0415 gives 0xC0 + 5 = 0xC5.
    if (c < 0x80)
        return static_cast<unsigned char>(c);
    // Cyrillic А..я is the contiguous block 0xC0..0xFF.
    if (c >= 0x0410 && c <= 0x044F)
        return static_cast<unsigned char>(0xC0 + (c - 0x0410));
    // Other code points are found by a linear scan, and the byte is 0x80 plus the matching index.
    for (std::size_t i = 0; i < kCp1251High.size(); ++i) {
        if (kCp1251High[i] == c && c != 0)
            return static_cast<unsigned char>(0x80 + i);
    }
    return std::nullopt;
}

// These are the six characters isspace accepts in the "C" locale, tested directly so the current
// locale plays no part.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// Where atoi and atof read a number: after the leading blanks and a '+'. A
// '+' followed by '-' starts no number (from_chars alone would read "+-5" as
// -5): the text is then cut to nothing.
std::string_view leadingNumber(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && isBlank(text[i]))
        ++i;
    text.remove_prefix(i);
    // Only a '+' is removed here; a '-' is left for from_chars, which accepts it but rejects '+'.
    // Example: "  +12abc" becomes "12abc", from which 12 is read.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && text.front() == '-')
            return text.substr(0, 0);
    }
    return text;
}

}  // namespace

// Writes one to four bytes by range; the lead byte carries the length mark (0xC0, 0xE0, 0xF0) and
// each continuation byte is 0x80 plus six bits. Example: U+20AC gives 0xE2, 0x82, 0xAC.
void appendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

namespace {

// A character the code page lacks: '?', or its character reference.
std::string cp1251From(std::string_view utf8, bool references)
{
    std::string out;
    // Without references the output is never longer than the input: each decoded character of one
    // to four bytes, and each malformed byte, becomes one byte.
    out.reserve(utf8.size());
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        const auto c = decodeUtf8(utf8, pos);
        // A malformed sequence has no code point to reference, so it becomes '?' even with
        // references. Example: U+4E2D, outside the block and the table, becomes "&#20013;" with
        // references and '?' without.
        const auto b = c ? cp1251Byte(*c) : std::nullopt;
        if (b)
            out += static_cast<char>(*b);
        else if (c && references)
            out += "&#" + formatInt(static_cast<long long>(*c)) + ';';
        else
            out += '?';
    }
    return out;
}

}  // namespace

std::string cp1251FromUtf8(std::string_view utf8)
{
    return cp1251From(utf8, false);
}

std::string cp1251FromUtf8WithReferences(std::string_view utf8)
{
    return cp1251From(utf8, true);
}

std::string utf8FromCp1251(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size() * 2);
    std::size_t i = 0;
    while (i < bytes.size()) {
        // ASCII runs (most of an XML text) are copied whole.
        std::size_t ascii = i;
        while (ascii < bytes.size() && static_cast<unsigned char>(bytes[ascii]) < 0x80)
            ++ascii;
        // Copies the ASCII run [i, ascii); when the run reaches the end, the loop stops without a
        // table lookup.
        out.append(bytes, i, ascii - i);
        if (ascii == bytes.size())
            break;
        // The byte after the run is at least 0x80, so the index is 0..127; e.g. byte 0xC5 reads
        // entry 0x45. The zero entry becomes U+FFFD.
        const char32_t c = kCp1251High[static_cast<unsigned char>(bytes[ascii]) - 0x80];
        appendUtf8(out, c ? c : U'\uFFFD');
        i = ascii + 1;
    }
    return out;
}

std::string utf8FromCp866(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size() * 2);
    for (const char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        // Bytes below 0x80 are copied; any other byte indexes the table at b - 0x80, e.g. 0xF0
        // reads entry 0x70.
        if (b < 0x80)
            out += ch;
        else
            appendUtf8(out, kCp866High[b - 0x80]);
    }
    return out;
}

// All or nothing: the first malformed sequence or missing character gives none, and no partial
// text is returned.
std::optional<std::string> cp866FromUtf8(std::string_view utf8)
{
    std::string out;
    out.reserve(utf8.size());
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        const auto c = decodeUtf8(utf8, pos);
        if (!c)
            return std::nullopt;
        if (*c < 0x80) {
            out += static_cast<char>(*c);
            continue;
        }
        // The position of the found code point is the offset from 0x80, e.g. position 0x10 gives
        // byte 0x90.
        const auto* high = std::find(kCp866High.begin(), kCp866High.end(), *c);
        if (high == kCp866High.end())
            return std::nullopt;
        out += static_cast<char>(0x80 + (high - kCp866High.begin()));
    }
    return out;
}

// Precondition: pos < text.size(), because the lead byte is read unchecked. The lead's high bits
// choose the length (110xxxxx, 1110xxxx, 11110xxx); a continuation byte or 0xF8..0xFF as the lead
// fails at once.
std::optional<char32_t> decodeUtf8(std::string_view text, std::size_t& pos)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(pos);
    if (lead < 0x80) {
        ++pos;
        return lead;
    }
    int extra = 0;
    char32_t c = 0;
    char32_t minimum = 0;
    if ((lead & 0xE0) == 0xC0) {
        extra = 1, c = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2, c = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3, c = lead & 0x07, minimum = 0x10000;
    } else {
        // On each failure pos moves one byte only, so the caller resumes at the next byte and a
        // bad byte costs one '?'.
        ++pos;
        return std::nullopt;
    }
    // The sequence needs bytes pos..pos+extra, so pos + extra must be a valid index; a sequence
    // cut off by the end of the text fails here.
    if (pos + extra >= text.size()) {
        ++pos;
        return std::nullopt;
    }
    // Each continuation byte must be 10xxxxxx and adds six bits. Example: E2 82 AC starts with
    // 0x2, becomes 0x82, then 0x20AC.
    for (int i = 1; i <= extra; ++i) {
        if ((byte(pos + i) & 0xC0) != 0x80) {
            ++pos;
            return std::nullopt;
        }
        c = (c << 6) | (byte(pos + i) & 0x3F);
    }
    // minimum rejects overlong forms (C0 80 decodes to 0, below 0x80). The cap and the surrogate
    // range reject non-scalar values, including those from leads 0xF5..0xF7.
    if (c < minimum || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        ++pos;
        return std::nullopt;
    }
    pos += extra + 1;
    return c;
}

bool isValidUtf8(std::string_view text)
{
    std::size_t pos = 0;
    while (pos < text.size()) {
        if (!decodeUtf8(text, pos))
            return false;
    }
    return true;
}

std::string formatFixed(double value, int decimals)
{
    // to_chars writes no NUL, so the string is the span [data, ptr). The largest finite double
    // written in fixed notation has 309 integer digits, which fit in 400.
    std::array<char, 400> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                      std::chars_format::fixed, decimals);
    return std::string(buffer.data(), result.ptr);
}

std::string formatGeneral(double value, int significant)
{
    std::array<char, 400> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                      std::chars_format::general, significant);
    return std::string(buffer.data(), result.ptr);
}

std::string formatInt(long long value) { return std::to_string(value); }

std::optional<double> parseDouble(std::string_view text)
{
    // from_chars refuses a leading '+', which printf-written texts never have
    // but people do type.
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    double value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    // The emptiness test comes after the '+' is removed, so a lone "+" fails. "3.5" gives 3.5,
    // while "3.5 " and "3,5" stop early and give none, as does an out-of-range value.
    if (text.empty() || result.ec != std::errc() || result.ptr != text.data() + text.size())
        return std::nullopt;
    return value;
}

std::optional<long long> parseInt(std::string_view text)
{
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    long long value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    // A decimal long long under the same rules: overflow gives result_out_of_range, and "12x"
    // stops at 'x', so both give none.
    if (text.empty() || result.ec != std::errc() || result.ptr != text.data() + text.size())
        return std::nullopt;
    return value;
}

long long leadingInt(std::string_view text)
{
    text = leadingNumber(text);
    long long value = 0;
    // The result is ignored on purpose. With no number, value keeps its 0, and an out-of-range
    // number leaves value unwritten, so also 0. "  42px" gives 42 and "+-5" gives 0.
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

double leadingDouble(std::string_view text)
{
    text = leadingNumber(text);
    double value = 0;
    // The same for a double: " 2.5e3kg" gives 2500.
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

std::string asciiLower(std::string_view text)
{
    std::string out(text);
    // Only A..Z change. Bytes at or above 0x80 are kept, so UTF-8 stays valid and non-ASCII
    // letters keep their case.
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

bool equalsIgnoreCase(std::string_view a, std::string_view b)
{
    // Byte lengths must match, since folding changes no length.
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z')
            x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = static_cast<char>(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}

}  // namespace platform::text
