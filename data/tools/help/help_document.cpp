/*
 * Turns a help source written in a small part of Markdown into one RTF document. RtfFromSource
 * splits the source into lines, gathers consecutive text lines into paragraphs and consecutive bar
 * lines into tables, and hands each block to a Writer. The Writer appends RTF to its body and
 * keeps the first level-1 heading as the title. Its inline pass bolds text and resolves
 * {{file:key}} through DocumentInputs, recording failures in the shared ConversionResult.
 * document() must come last, because it wraps the collected body in the header and page setup.
 */
#include "data/tools/help/help_document.h"

#include <QFile>
#include <QXmlStreamReader>

#include <algorithm>
#include <cstdint>
#include <set>

namespace help {

namespace {

// A4 with the margins of the lesson-plan form; the text is 9921 twips wide.
constexpr int kTextWidthTwips = 9921;
// 1440 twips per inch divided by 96 pixels per inch gives 15.
constexpr int kTwipsPerPixel = 15;  // at 96 pixels per inch

constexpr std::string_view kHeader =
    "{\\rtf1\\ansi\\ansicpg1251\\deff0\\deflang1058\\uc1\n"
    "{\\fonttbl{\\f0\\froman\\fcharset204 Times New Roman;}{\\f1\\fswiss\\fcharset204 Arial;}}\n"
    "{\\colortbl;\\red0\\green0\\blue0;\\red36\\green62\\blue120;\\red110\\green110\\blue110;}\n";
// A4 paper is 11906 twips wide; less the 1134 left and 851 right margins that leaves 9921,
// matching kTextWidthTwips.
constexpr std::string_view kPage = "\\paperw11906\\paperh16838\\margl1134\\margr851\\margt1134\\margb1134\\widowctrl\n";

// Decodes one UTF-8 sequence at pos; an invalid byte reads as U+FFFD.
char32_t nextCodePoint(std::string_view text, std::size_t& pos)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(pos);
    // The length comes from the lead byte's high bits, so 0xD0 gives 2 and 0xE2 gives 3. A stray
    // continuation byte (10xxxxxx) or a byte from 0xF8 up gives 0.
    int length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
    if (length == 0 || pos + length > text.size()) {
        ++pos;
        return U'\uFFFD';
    }
    // The mask keeps the lead byte's payload bits. For "é" (C3 A9): C3 & 0x1F = 3, then (3 << 6) |
    // 0x29 = 0xE9.
    char32_t code = length == 1 ? lead : lead & (0x7F >> length);
    for (int i = 1; i < length; ++i) {
        if ((byte(pos + i) & 0xC0) != 0x80) {
            // Only one byte is consumed, so a bad sequence's following bytes are decoded on their
            // own.
            ++pos;
            return U'\uFFFD';
        }
        code = (code << 6) | (byte(pos + i) & 0x3F);
    }
    pos += length;
    return code;
}

void appendUnicode(std::string& out, std::uint16_t unit)
{
    out += "\\u";
    out += std::to_string(static_cast<std::int16_t>(unit));
    out += '?';
}

std::string_view trimmed(std::string_view line)
{
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t'))
        line.remove_prefix(1);
    // Dropping a trailing '\r' lets sources with CRLF line ends parse like LF ones.
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t' || line.back() == '\r'))
        line.remove_suffix(1);
    return line;
}

bool startsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

// "![Caption](name)" -> caption and name.
std::optional<std::pair<std::string, std::string>> pictureLine(std::string_view line)
{
    // An empty line fails the prefix test first, so back() is never read on it.
    if (!startsWith(line, "![") || line.back() != ')')
        return std::nullopt;
    const std::size_t close = line.find("](");
    if (close == std::string_view::npos)
        return std::nullopt;
    std::string caption(line.substr(2, close - 2));
    // For "![Main](main)", close is 6: the caption is substr(2, 4) = "Main" and the name is
    // substr(8, 13-6-3 = 4) = "main".
    std::string name(line.substr(close + 2, line.size() - close - 3));
    if (name.empty())
        return std::nullopt;
    return std::make_pair(std::move(caption), std::move(name));
}

// "1. text" -> "1" and "text".
std::optional<std::pair<std::string, std::string_view>> numberedLine(std::string_view line)
{
    std::size_t digits = 0;
    while (digits < line.size() && line[digits] >= '0' && line[digits] <= '9')
        ++digits;
    // One to three digits followed by ". " are needed, so "2024. text" stays a paragraph.
    if (digits == 0 || digits > 3 || line.substr(digits, 2) != ". ")
        return std::nullopt;
    return std::make_pair(std::string(line.substr(0, digits)), trimmed(line.substr(digits + 2)));
}

std::vector<std::string_view> tableCells(std::string_view line)
{
    std::vector<std::string_view> cells;
    line = trimmed(line);
    // Callers pass only lines that start with '|', so front() has a character to read.
    if (line.front() == '|')
        line.remove_prefix(1);
    if (!line.empty() && line.back() == '|')
        line.remove_suffix(1);
    std::size_t start = 0;
    // The outer bars are already stripped, so "| a | b |" yields "a" and "b". Splitting always
    // yields at least one cell, even an empty one.
    while (start <= line.size()) {
        const std::size_t bar = line.find('|', start);
        const std::size_t end = bar == std::string_view::npos ? line.size() : bar;
        cells.push_back(trimmed(line.substr(start, end - start)));
        if (bar == std::string_view::npos)
            break;
        start = bar + 1;
    }
    return cells;
}

bool isRuleRow(std::string_view line)
{
    // A line of only bars and spaces also counts as a rule row and is skipped.
    return std::all_of(line.begin(), line.end(), [](char c) { return c == '|' || c == '-' || c == ':' || c == ' '; });
}

class Writer {
public:
    Writer(const DocumentInputs& inputs, ConversionResult& result) : m_inputs(inputs), m_result(result) {}

    // Inline text: **bold** and {{file:key}}.
    std::string inlineText(std::string_view text)
    {
        std::string out;
        bool bold = false;
        std::size_t pos = 0;
        // Each pass either toggles bold, replaces one complete {{...}}, or copies plain text up to
        // the next marker. Plain text goes through RtfText, while the bold groups are raw RTF.
        while (pos < text.size()) {
            if (text.substr(pos, 2) == "**") {
                out += bold ? "}" : "{\\b ";
                bold = !bold;
                pos += 2;
                continue;
            }
            if (text.substr(pos, 2) == "{{") {
                const std::size_t end = text.find("}}", pos + 2);
                if (end != std::string_view::npos) {
                    out += RtfText(caption(text.substr(pos + 2, end - pos - 2)));
                    pos = end + 2;
                    continue;
                }
            }
            const std::size_t next = std::min(text.find("**", pos), text.find("{{", pos));
            // When the marker is at pos itself it can only be a "{{" with no closing "}}". One
            // character is emitted as text so the loop still advances: "a{{b" gives "a", "{", then
            // "{b".
            const std::size_t stop = next == std::string_view::npos ? text.size() : (next == pos ? pos + 1 : next);
            out += RtfText(text.substr(pos, stop - pos));
            pos = stop;
        }
        // An unclosed ** is closed here so the RTF groups stay balanced.
        if (bold)
            out += "}";
        return out;
    }

    void heading(int level, std::string_view text)
    {
        static constexpr std::string_view kStyles[] = {
            "\\pard\\plain\\qc\\sb0\\sa240\\keepn\\f1\\fs36\\b\\cf2 ",
            "\\pard\\plain\\sb300\\sa120\\keepn\\f1\\fs28\\b\\cf2 ",
            "\\pard\\plain\\sb200\\sa80\\keepn\\f1\\fs24\\b\\cf1 ",
        };
        // The caller passes only levels 1 to 3; the clamp keeps the table index in range
        // regardless.
        m_body += kStyles[std::clamp(level, 1, 3) - 1];
        m_body += inlineText(text);
        m_body += "\\par\n";
        // The title is stored already escaped, because document() places it straight into \info.
        if (level == 1 && m_title.empty())
            m_title = inlineText(text);
    }

    void paragraph(std::string_view text)
    {
        m_body += "\\pard\\plain\\qj\\sa120\\f0\\fs24 ";
        m_body += inlineText(text);
        m_body += "\\par\n";
    }

    void listItem(std::string_view mark, std::string_view text)
    {
        // The first line hangs 340 twips left of the 680 indent, and the tab stop at 680 lines the
        // text up after the mark.
        m_body += "\\pard\\plain\\fi-340\\li680\\sa60\\tx680\\f0\\fs24 ";
        m_body += mark;
        m_body += "\\tab ";
        m_body += inlineText(text);
        m_body += "\\par\n";
    }

    void tableRow(const std::vector<std::string_view>& cells, bool header)
    {
        const int count = std::max<int>(1, static_cast<int>(cells.size()));
        m_body += "\\trowd\\trgaph80\\trleft0";
        for (int i = 1; i <= count; ++i) {
            m_body += "\\clbrdrt\\brdrs\\brdrw10\\clbrdrl\\brdrs\\brdrw10\\clbrdrb\\brdrs\\brdrw10"
                      "\\clbrdrr\\brdrs\\brdrw10\\cellx";
            // Cell right edges split the text width evenly. With 3 cells they are 3307, 6614 and
            // 9921.
            m_body += std::to_string(kTextWidthTwips * i / count);
        }
        m_body += "\n";
        for (const std::string_view cell : cells) {
            // \fs is in half-points, so table text is 11 pt against 12 pt body text.
            m_body += header ? "\\pard\\plain\\intbl\\f0\\fs22\\b " : "\\pard\\plain\\intbl\\f0\\fs22 ";
            m_body += inlineText(cell);
            m_body += "\\cell\n";
        }
        m_body += "\\row\n";
    }

    // An empty plain paragraph after the last \row ends the table and adds space below it.
    void endTable() { m_body += "\\pard\\plain\\sa120\\par\n"; }

    void picture(const std::string& caption, const std::string& name)
    {
        const std::optional<Picture> picture = m_inputs.picture ? m_inputs.picture(name) : std::nullopt;
        // An absent callback, no answer, empty bytes or a non-positive size all list the name in
        // missingPictures and write nothing.
        if (!picture || picture->png.empty() || picture->width <= 0 || picture->height <= 0) {
            m_result.missingPictures.push_back(name);
            return;
        }
        const int width = std::min(picture->width * kTwipsPerPixel, kTextWidthTwips);
        // Height keeps the aspect ratio of the capped width. For 800 x 600 px: 12000 twips capped
        // to 9921, then 600 * 9921 / 800 = 7440. The long long keeps the product from overflowing
        // int.
        const int height = static_cast<int>(static_cast<long long>(picture->height) * width / picture->width);
        m_body += "\\pard\\plain\\qc\\sb120\\sa60\\keepn{\\pict\\pngblip\\picw";
        m_body += std::to_string(picture->width);
        m_body += "\\pich" + std::to_string(picture->height);
        m_body += "\\picwgoal" + std::to_string(width);
        m_body += "\\pichgoal" + std::to_string(height) + "\n";
        static constexpr char kHex[] = "0123456789abcdef";
        std::size_t column = 0;
        for (const char c : picture->png) {
            const auto byte = static_cast<unsigned char>(c);
            m_body += kHex[byte >> 4];
            m_body += kHex[byte & 0xF];
            // The PNG is written as lowercase hex, 64 bytes (128 characters) per line.
            if (++column == 64) {
                m_body += '\n';
                column = 0;
            }
        }
        m_body += "}\\par\n";
        if (!caption.empty()) {
            m_body += "\\pard\\plain\\qc\\sa200\\f0\\fs20\\i\\cf3 ";
            m_body += inlineText(caption);
            m_body += "\\par\n";
        }
    }

    std::string document() const
    {
        std::string out(kHeader);
        if (!m_title.empty())
            out += "{\\info{\\title " + m_title + "}}\n";
        out += kPage;
        out += m_body;
        // This brace closes the \rtf1 group opened in kHeader.
        out += "}\n";
        return out;
    }

private:
    // "menu:open" looks up key "open" in "menu.lng". Without a colon or a callback the raw
    // reference is shown; for an unknown key the key itself is shown. Both cases add an error
    // while still returning text.
    std::string caption(std::string_view reference)
    {
        const std::size_t colon = reference.find(':');
        if (colon == std::string_view::npos || !m_inputs.languageText) {
            m_result.errors.push_back("not a language reference: " + std::string(reference));
            return std::string(reference);
        }
        const std::string file = std::string(reference.substr(0, colon)) + ".lng";
        const std::string_view key = reference.substr(colon + 1);
        if (std::optional<std::string> text = m_inputs.languageText(file, key))
            return *text;
        m_result.errors.push_back("no key " + std::string(key) + " in " + file);
        return std::string(key);
    }

    const DocumentInputs& m_inputs;
    ConversionResult& m_result;
    std::string m_body;
    std::string m_title;
};

std::vector<std::string_view> linesOf(std::string_view source)
{
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    // A trailing newline yields a final empty line, and an empty source yields one empty line;
    // '\r' is left for trimmed to remove.
    while (start <= source.size()) {
        const std::size_t end = source.find('\n', start);
        lines.push_back(source.substr(start, (end == std::string_view::npos ? source.size() : end) - start));
        if (end == std::string_view::npos)
            break;
        start = end + 1;
    }
    return lines;
}

}  // namespace

std::string RtfText(std::string_view utf8)
{
    std::string out;
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        const char32_t code = nextCodePoint(utf8, pos);
        if (code == '\\' || code == '{' || code == '}') {
            out += '\\';
            out += static_cast<char>(code);
        } else if (code == '\'') {
            out += "\\'27";  // as a hex escape: some readers drop a bare apostrophe after \uN?
        } else if (code == '\t') {
            out += "\\tab ";
        } else if (code < 0x20) {
            out += ' ';
        } else if (code < 0x80) {
            out += static_cast<char>(code);
        } else if (code < 0x10000) {
            appendUnicode(out, static_cast<std::uint16_t>(code));
        } else {
            // Beyond the BMP the code is split into UTF-16 halves: U+1F600 gives v = 0xF600, then
            // 0xD83D and 0xDE00.
            const char32_t v = code - 0x10000;
            appendUnicode(out, static_cast<std::uint16_t>(0xD800 + (v >> 10)));
            appendUnicode(out, static_cast<std::uint16_t>(0xDC00 + (v & 0x3FF)));
        }
    }
    return out;
}

std::vector<std::string> PicturesOfSource(std::string_view source)
{
    std::vector<std::string> names;
    std::set<std::string> seen;
    for (const std::string_view line : linesOf(source)) {
        // The set drops repeats while the vector keeps first-seen order.
        if (auto picture = pictureLine(trimmed(line)); picture && seen.insert(picture->second).second)
            names.push_back(picture->second);
    }
    return names;
}

ConversionResult RtfFromSource(std::string_view source, const DocumentInputs& inputs)
{
    ConversionResult result;
    Writer writer(inputs, result);
    std::string paragraph;
    bool inTable = false;
    bool tableHeader = false;
    // Writes any pending paragraph and closes an open table. It runs on a blank line, before every
    // block element, and at the end.
    const auto flush = [&] {
        if (!paragraph.empty())
            writer.paragraph(paragraph);
        paragraph.clear();
        if (inTable)
            writer.endTable();
        inTable = false;
    };
    for (const std::string_view raw : linesOf(source)) {
        const std::string_view line = trimmed(raw);
        if (line.empty()) {
            flush();
            continue;
        }
        if (line.front() == '|') {
            // A pending paragraph is written directly, not through flush, because flush would also
            // end the table being started.
            if (!paragraph.empty())
                writer.paragraph(paragraph), paragraph.clear();
            if (!inTable) {
                inTable = true;
                tableHeader = true;
            }
            // A rule row leaves tableHeader untouched, so a rule row before any cells still lets
            // the next row be the header.
            if (isRuleRow(line))
                continue;
            writer.tableRow(tableCells(line), tableHeader);
            tableHeader = false;
            continue;
        }
        if (inTable)
            flush();
        int level = 0;
        while (level < static_cast<int>(line.size()) && line[level] == '#')
            ++level;
        // Only 1 to 3 '#' followed by a space make a heading; "#### x" and "#x" are joined into
        // paragraph text.
        if (level > 0 && level <= 3 && line.size() > static_cast<std::size_t>(level) && line[level] == ' ') {
            flush();
            writer.heading(level, trimmed(line.substr(level)));
        } else if (startsWith(line, "- ")) {
            flush();
            writer.listItem("\\bullet", trimmed(line.substr(2)));
        } else if (auto numbered = numberedLine(line)) {
            flush();
            writer.listItem(numbered->first + ".", numbered->second);
        } else if (auto picture = pictureLine(line)) {
            flush();
            writer.picture(picture->first, picture->second);
        } else {
            // Adjacent text lines join with a single space into one paragraph.
            if (!paragraph.empty())
                paragraph += ' ';
            paragraph += line;
        }
    }
    flush();
    result.rtf = writer.document();
    return result;
}

std::optional<std::map<std::string, std::string>> ReadLanguageFile(const std::string& path)
{
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    std::map<std::string, std::string> items;
    QXmlStreamReader reader(&file);
    while (!reader.atEnd()) {
        // Each <item> element contributes key -> val. A later duplicate key overwrites an earlier
        // one, and a missing attribute reads as an empty string.
        if (reader.readNext() == QXmlStreamReader::StartElement && reader.name() == QLatin1String("item")) {
            const QXmlStreamAttributes attributes = reader.attributes();
            items[attributes.value(QLatin1String("key")).toString().toStdString()] =
                attributes.value(QLatin1String("val")).toString().toStdString();
        }
    }
    // A parse error anywhere discards the whole file, even items already read.
    if (reader.hasError())
        return std::nullopt;
    return items;
}

}  // namespace help
