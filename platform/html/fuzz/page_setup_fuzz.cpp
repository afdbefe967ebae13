// libFuzzer target over the printed page's header and footer codes: the
// user's page-setup values are any text, and so is the page's title. Input:
// page number and page count (two bytes each, little endian, signed), the
// header text, NUL, the title. The expansion stays within the bound its codes
// allow; where the text is valid UTF-8 it is exactly what a plain reading of
// the codes gives; drawn into the margins of a page, nothing lands outside
// the two bands.
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRectF>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/html/page_setup.h"

using platform::html::MarginLine;

namespace {

void check(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "page_setup_fuzz: %s\n", what);
        std::abort();
    }
}

bool validUtf8(std::string_view text)
{
    const QString decoded = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    return decoded.toUtf8() == QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

// The codes read one by one over the bytes: "&" and the next byte are one
// code; a last lone "&" is plain text.
MarginLine plainReading(std::string_view format, const QString& title, int page, int pageCount)
{
    std::string parts[3];
    int part = 0;
    for (std::size_t i = 0; i < format.size(); ++i) {
        std::string& out = parts[part];
        if (format[i] != '&' || i + 1 == format.size()) {
            out += format[i];
            continue;
        }
        switch (format[++i]) {
        case 'w': out += title.toStdString(); break;
        case 'p': out += std::to_string(page); break;
        case 'P': out += std::to_string(pageCount); break;
        case '&': out += '&'; break;
        case 'b': part = part < 2 ? part + 1 : 2; break;
        default: out += '&'; out += format[i];
        }
    }
    return {QString::fromStdString(parts[0]), QString::fromStdString(parts[1]), QString::fromStdString(parts[2])};
}

QImage& page()
{
    static QImage image(420, 300, QImage::Format_RGB32);
    return image;
}

}  // namespace

// Qt keeps the fonts it has loaded, with fontconfig's and HarfBuzz's data,
// in caches for the life of the process (library statics, not leaks of the
// drawing); the leak checker is told so, and full unwinding reaches the names
// that tell them apart.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:QFontEngine\nleak:QFontDatabase\nleak:QFontCache\nleak:libfontconfig\nleak:libharfbuzz\n"
           "leak:libfreetype\n";
}
extern "C" const char* __asan_default_options() { return "fast_unwind_on_malloc=0"; }

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 4)
        return 0;
    const int pageNumber = static_cast<std::int16_t>(data[0] | data[1] << 8);
    const int pageCount = static_cast<std::int16_t>(data[2] | data[3] << 8);
    const std::string_view input(reinterpret_cast<const char*>(data) + 4, size - 4);
    const std::size_t nul = input.find('\0');
    const std::string_view format = input.substr(0, nul);
    const std::string_view titleBytes = nul == std::string_view::npos ? std::string_view() : input.substr(nul + 1);
    const QString title = QString::fromUtf8(titleBytes.data(), static_cast<qsizetype>(titleBytes.size()));

    const MarginLine line = platform::html::expandPageSetupCodes(format, title, pageNumber, pageCount);

    // Every byte gives at most one character, and every code at most the
    // longest of what it stands for.
    std::size_t codes = 0;
    for (char c : format)
        codes += c == '&';
    const std::size_t longest = std::max<std::size_t>(static_cast<std::size_t>(title.size()), 6);
    const auto total = static_cast<std::size_t>(line.left.size() + line.centre.size() + line.right.size());
    check(total <= format.size() + codes * longest, "the expansion is longer than its codes allow");
    if (format.find("&b") == std::string_view::npos)
        check(line.centre.isEmpty() && line.right.isEmpty(), "text moved without a centre code");
    if (validUtf8(format))
        check(line == plainReading(format, title, pageNumber, pageCount), "the expansion differs from the codes");

    // Drawn into the margins: a header band and a footer band, with a ring of
    // page around each that must stay blank. Long texts are cut to the band;
    // very long ones are left to the bound above (measuring them is slow).
    if (total > 20000)
        return 0;
    QImage& image = page();
    image.fill(Qt::white);
    const QRectF top(30, 20, 360, 24);
    const QRectF bottom(30, 250, 360, 14);  // lower than a line of text: cut, not spilled
    {
        QPainter painter(&image);
        platform::html::PageSetup setup;
        setup.header = std::string(format);
        setup.footer = std::string(format);
        platform::html::drawPageMargins(painter, top, bottom, setup, title, pageNumber, pageCount);
    }
    const QRect topPixels = top.toAlignedRect();
    const QRect bottomPixels = bottom.toAlignedRect();
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (!topPixels.contains(x, y) && !bottomPixels.contains(x, y) && row[x] != qRgb(255, 255, 255)) {
                std::fprintf(stderr, "page_setup_fuzz: pixel %d,%d\n", x, y);
                check(false, "a margin text was drawn outside its band");
            }
    }
    return 0;
}
