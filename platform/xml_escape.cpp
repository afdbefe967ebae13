// Escaping for text that goes into markup written by hand, and reading the
// predefined entities and character references back.
#include <array>
#include <cstdint>
#include <optional>
#include <utility>

#include "platform/text.h"
#include "platform/xml.h"

namespace platform::xml {

std::string escape(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c; break;
        }
    }
    return out;
}

namespace {

enum class Reference { None, Decoded, Refused };

// The character reference ("&#65;", "&#x41;") at text[i], if one stands
// there: decoded into `out` and `i` moved past it, or Refused when it names
// no character a name or title can hold (a control character, a surrogate,
// a value past U+10FFFF, U+FFFE and U+FFFF); `strict` refuses tab, line
// feed and carriage return too, which XML text may hold but a name may not.
Reference readReference(std::string_view text, std::size_t& i, std::string& out, bool strict)
{
    if (text.substr(i, 2) != "&#")
        return Reference::None;
    std::size_t at = i + 2;
    const bool hex = at < text.size() && text[at] == 'x';  // lower case only, as XML has it
    at += hex ? 1 : 0;
    const std::size_t digitsFrom = at;
    std::uint32_t value = 0;
    bool tooLarge = false;
    for (; at < text.size(); ++at) {
        const char c = text[at];
        int digit = -1;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (hex && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (hex && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        if (digit < 0)
            break;
        value = value * (hex ? 16 : 10) + static_cast<std::uint32_t>(digit);
        tooLarge = tooLarge || value > 0x10FFFF;
        if (tooLarge)
            value = 0x110000;  // kept past the range however many digits follow
    }
    if (at == digitsFrom || at >= text.size() || text[at] != ';')
        return Reference::None;
    const bool allowedControl = !strict && (value == 0x9 || value == 0xA || value == 0xD);
    if (tooLarge || (value < 0x20 && !allowedControl) || (value >= 0x7F && value <= 0x9F) ||
        (value >= 0xD800 && value <= 0xDFFF) || value == 0xFFFE || value == 0xFFFF)
        return Reference::Refused;
    text::appendUtf8(out, static_cast<char32_t>(value));
    i = at + 1;
    return Reference::Decoded;
}

// One pass over the text; none when `strict` and a reference is refused,
// else a refused reference stays as it stands.
std::optional<std::string> unescapeText(std::string_view text, bool strict)
{
    static constexpr std::array<std::pair<std::string_view, char>, 5> kEntities{{
        {"&amp;", '&'},
        {"&lt;", '<'},
        {"&gt;", '>'},
        {"&quot;", '"'},
        {"&apos;", '\''},
    }};
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '&') {
            bool replaced = false;
            for (const auto& [entity, character] : kEntities) {
                if (text.substr(i, entity.size()) == entity) {
                    out += character;
                    i += entity.size();
                    replaced = true;
                    break;
                }
            }
            if (replaced)
                continue;
            const Reference reference = readReference(text, i, out, strict);
            if (reference == Reference::Decoded)
                continue;
            if (reference == Reference::Refused && strict)
                return std::nullopt;
        }
        out += text[i++];
    }
    return out;
}

}  // namespace

std::string unescape(std::string_view text)
{
    return *unescapeText(text, false);
}

std::optional<std::string> unescapeName(std::string_view text)
{
    return unescapeText(text, true);
}

}  // namespace platform::xml
