#include "platform/html/page_setup.h"

#include <QFontMetricsF>
#include <QPainter>

#include "platform/registry.h"

#include <utility>

namespace platform::html {

PageSetup readPageSetup()
{
    using namespace platform::registry;
    return {readString(Hive::User, kPageSetupKey, kPageSetupHeader),
            readString(Hive::User, kPageSetupKey, kPageSetupFooter)};
}

long writePageSetup(const PageSetup& setup)
{
    using namespace platform::registry;
    long result = kOk;
    for (const auto& [name, value] : {std::pair{kPageSetupHeader, &setup.header}, {kPageSetupFooter, &setup.footer}}) {
        const long rc = *value ? writeString(Hive::User, kPageSetupKey, name, **value)
                               : deleteValue(Hive::User, kPageSetupKey, name);
        if (rc != kOk)
            result = rc;
    }
    return result;
}

MarginLine expandPageSetupCodes(std::string_view format, const QString& title, int page, int pageCount)
{
    MarginLine line;
    QString* part = &line.left;
    std::string pending;  // plain bytes not yet added (UTF-8 may be split by codes)
    const auto flush = [&] {
        *part += QString::fromUtf8(pending.data(), static_cast<qsizetype>(pending.size()));
        pending.clear();
    };
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '&' || i + 1 == format.size()) {
            pending += format[i];
            continue;
        }
        const char code = format[++i];
        switch (code) {
        case 'w': flush(); *part += title; break;
        case 'p': flush(); *part += QString::number(page); break;
        case 'P': flush(); *part += QString::number(pageCount); break;
        case '&': pending += '&'; break;
        case 'b':
            flush();
            part = part == &line.left ? &line.centre : &line.right;
            break;
        default:
            pending += '&';
            pending += code;
        }
    }
    flush();
    return line;
}

namespace {

void drawLine(QPainter& painter, const QRectF& band, const MarginLine& line)
{
    // Each part keeps to its side; a long one is cut with an ellipsis rather
    // than running over the page's edge. Nothing leaves the band, not even a
    // glyph's overhang or a line taller than the margin: the page's own
    // content lies next to it.
    const QFontMetricsF metrics(painter.font(), painter.device());
    painter.save();
    painter.setClipRect(band, Qt::IntersectClip);
    const auto fitted = [&](const QString& text) {
        return metrics.elidedText(text, Qt::ElideRight, band.width());
    };
    painter.drawText(band, Qt::AlignLeft | Qt::AlignVCenter, fitted(line.left));
    painter.drawText(band, Qt::AlignHCenter | Qt::AlignVCenter, fitted(line.centre));
    painter.drawText(band, Qt::AlignRight | Qt::AlignVCenter, fitted(line.right));
    painter.restore();
}

}  // namespace

void drawPageMargins(QPainter& painter, const QRectF& top, const QRectF& bottom, const PageSetup& setup,
                     const QString& title, int page, int pageCount)
{
    painter.save();
    QFont font(QStringLiteral("Liberation Serif"));
    font.setPointSizeF(10);
    // Measured and drawn at the printer's resolution, not the screen's.
    painter.setFont(QFont(font, painter.device()));
    painter.setPen(Qt::black);
    if (setup.header)
        drawLine(painter, top, expandPageSetupCodes(*setup.header, title, page, pageCount));
    if (setup.footer)
        drawLine(painter, bottom, expandPageSetupCodes(*setup.footer, title, page, pageCount));
    painter.restore();
}

}  // namespace platform::html
