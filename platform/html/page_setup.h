#pragma once
// The printed page's header and footer, as the user's page setup gives them:
// the values "header" and "footer" of the user hive key
// "Software\Microsoft\Internet Explorer\PageSetup", read at every print (the
// suite's other programs may change them meanwhile). A missing value prints
// nothing. Codes in a value: "&w" the page's title, "&p" the page number,
// "&P" the page count, "&b" moves what follows to the centre (a second "&b":
// to the right), "&&" an ampersand; any other "&" prints as it stands.
#include <QString>

#include <optional>
#include <string>
#include <string_view>

class QPainter;
class QRectF;

namespace platform::html {

inline constexpr char kPageSetupKey[] = "Software\\Microsoft\\Internet Explorer\\PageSetup";
inline constexpr char kPageSetupHeader[] = "header";
inline constexpr char kPageSetupFooter[] = "footer";

struct PageSetup {
    std::optional<std::string> header;
    std::optional<std::string> footer;
    bool empty() const { return !header && !footer; }
};

// The user's values as they stand now.
PageSetup readPageSetup();
// Writes both values, removing a missing one; a registry error code, 0 for
// success.
long writePageSetup(const PageSetup& setup);

// One line of a header or footer: its left, centred and right parts.
struct MarginLine {
    QString left;
    QString centre;
    QString right;
    bool operator==(const MarginLine&) const = default;
};

MarginLine expandPageSetupCodes(std::string_view format, const QString& title, int page, int pageCount);

// Draws a page's header into `top` and its footer into `bottom` (the page's
// margins, in the painter's coordinates).
void drawPageMargins(QPainter& painter, const QRectF& top, const QRectF& bottom, const PageSetup& setup,
                     const QString& title, int page, int pageCount);

}  // namespace platform::html
