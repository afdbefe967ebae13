/*
 * Draws small icon motifs with QPainter into given rectangles, and turns finished pictures into
 * output images. The usual order is to paint into the transparent canvas from blankImage, then
 * pass the result to onMask, flatten or gifData. Those three each read the picture through
 * straight (not premultiplied) ARGB, count pixels below alpha 128 as empty, and compose the others
 * over an opaque colour with laidOver. The drawing functions share helpers in the unnamed
 * namespace: lineWidth scales outlines with the motif, aligned snaps edges to pixel centres,
 * outline builds the rounded pen and at places points by fractions of a rectangle. gifData writes
 * a GIF89a stream through a little-endian word writer and an LZW coder that packs codes into
 * sub-blocks.
 */
#include "picture_kit.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QRadialGradient>

#include <QHash>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace pictures {

namespace {

// Outlines grow with the motif, from one pixel to three.
qreal lineWidth(const QRectF& r)
{
    // The shorter side over sixteen, rounded, then clamped: 20 px gives 1.25 and so 1, 32 px gives
    // 2, and 100 px gives 6.25, held to 3.
    return std::clamp<qreal>(std::round(std::min(r.width(), r.height()) / 16.0), 1.0, 3.0);
}

// A rectangle with its edges on pixel centres, so that a one-pixel outline
// stays sharp at icon sizes.
QRectF aligned(const QRectF& r)
{
    // Both corners are floored and then moved half a pixel, so 3.7 becomes 3.5 and 10.0 becomes
    // 10.5; the size can come out up to a pixel smaller than r.
    auto half = [](qreal v) { return std::floor(v) + 0.5; };
    return QRectF(QPointF(half(r.left()), half(r.top())), QPointF(half(r.right()), half(r.bottom())));
}

// Round joins and caps keep sharp polygon corners and line ends from sticking out past the shape
// at small sizes.
QPen outline(qreal width, const QColor& c = colour::ink)
{
    QPen pen(c, width);
    pen.setJoinStyle(Qt::RoundJoin);
    pen.setCapStyle(Qt::RoundCap);
    return pen;
}

// Fractions are of r's width and height: (0, 0) is the top left, (1, 1) the bottom right, and
// values outside 0..1 land outside r.
QPointF at(const QRectF& r, qreal fx, qreal fy)
{
    return {r.left() + r.width() * fx, r.top() + r.height() * fy};
}

// A pixel of straight (not premultiplied) ARGB laid over an opaque face.
QRgb laidOver(QRgb pixel, QRgb face)
{
    const int a = qAlpha(pixel);
    // Rounded blend by alpha: with a = 128, c = 255 and f = 0 it gives (32640 + 127) / 255 = 128;
    // the result is opaque whatever the pixel's alpha.
    auto mix = [a](int c, int f) { return (c * a + f * (255 - a) + 127) / 255; };
    return qRgb(mix(qRed(pixel), qRed(face)), mix(qGreen(pixel), qGreen(face)), mix(qBlue(pixel), qBlue(face)));
}

// A stroke with a dark rim: the ink first, the colour over it.
void rimmedStroke(QPainter& p, const QPainterPath& path, const QColor& body, qreal width)
{
    p.setBrush(Qt::NoBrush);
    // The rim pen is two pixels wider, so one pixel of ink shows on each side of the coloured
    // stroke drawn over it.
    p.setPen(outline(width + 2.0));
    p.drawPath(path);
    p.setPen(outline(width, body));
    p.drawPath(path);
}

}  // namespace

// A premultiplied canvas, cleared so that anything not painted stays fully transparent.
QImage blankImage(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// Makes an opaque picture in which the mask colour appears only where the drawing is empty and can
// be reached from a corner. Drawn pixels that would match the mask are nudged off it, and enclosed
// empty pixels take the face colour.
QImage onMask(const QImage& art, QRgb mask, QRgb face)
{
    // laidOver reads straight channels, so premultiplied input is converted first.
    const QImage source = art.convertToFormat(QImage::Format_ARGB32);
    QImage out(source.size(), QImage::Format_RGB32);
    for (int y = 0; y < source.height(); ++y) {
        for (int x = 0; x < source.width(); ++x) {
            const QRgb pixel = source.pixel(x, y);
            // Coverage is all or nothing: a pixel at alpha 127 becomes mask, one at 128 is
            // blended.
            if (qAlpha(pixel) < 128) {
                out.setPixel(x, y, mask);
                continue;
            }
            QRgb shown = laidOver(pixel, face);
            // RGB32 pixels read back with alpha 0xff, so every compare adds that alpha to the
            // mask. A drawn pixel equal to the mask loses one step of blue, for example 0x40 to
            // 0x3f, and a blue of 0 becomes 1.
            if (shown == (mask | 0xff000000u))
                shown = qRgb(qRed(shown), qGreen(shown), qBlue(shown) > 0 ? qBlue(shown) - 1 : 1);
            out.setPixel(x, y, shown);
        }
    }
    // Mask pixels that the mask around the drawing does not reach (gaps
    // between strokes) would show as holes: they take the face colour.
    const int w = out.width();
    const int h = out.height();
    // One flag per pixel marking mask pixels reached from a corner; each pixel is pushed at most
    // once because it is flagged before it is queued.
    std::vector<char> outside(std::size_t(w * h), 0);
    std::vector<QPoint> todo;
    // Skips pixels off the image, already flagged or not mask-coloured; the explicit stack keeps
    // deep regions from needing recursion.
    auto reach = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= w || y >= h || outside[std::size_t(y * w + x)] || out.pixel(x, y) != (mask | 0xff000000u))
            return;
        outside[std::size_t(y * w + x)] = 1;
        todo.emplace_back(x, y);
    };
    // Only the four corners seed the fill, so a mask pixel counts as outside only if mask pixels
    // join it to a corner; a corner covered by drawing seeds nothing.
    reach(0, 0);
    reach(w - 1, 0);
    reach(0, h - 1);
    reach(w - 1, h - 1);
    while (!todo.empty()) {
        const QPoint q = todo.back();
        todo.pop_back();
        reach(q.x() + 1, q.y());
        reach(q.x() - 1, q.y());
        reach(q.x(), q.y() + 1);
        reach(q.x(), q.y() - 1);
    }
    // When face equals the opaque mask, its lowest blue bit is flipped (0xffffffff becomes
    // 0xfffffffe) so filled holes never read as mask.
    const QRgb hole = face == (mask | 0xff000000u) ? (face ^ 1u) : face;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Unreached mask pixels are the gaps enclosed by strokes.
            if (!outside[std::size_t(y * w + x)] && out.pixel(x, y) == (mask | 0xff000000u))
                out.setPixel(x, y, hole);
        }
    }
    return out;
}

// Composes the art over the background into an opaque image with the default source-over mode.
QImage flatten(const QImage& art, const QColor& background)
{
    QImage out(art.size(), QImage::Format_RGB32);
    out.fill(background);
    QPainter p(&out);
    p.drawImage(0, 0, art);
    return out;
}

namespace {

// Codes of one LZW stream, packed from the lowest bit up into sub-blocks of
// at most 255 bytes.
class GifCodeWriter {
public:
    // Holds a reference to out, so the array must outlive the writer.
    explicit GifCodeWriter(QByteArray& out) : m_out(out) {}

    // Codes are added above the pending bits, least significant first: put(4, 3) then put(5, 3)
    // leaves 0b101100 with six bits pending. Fewer than eight bits stay between calls, so a code
    // of up to twelve bits fits the 32-bit buffer.
    void put(int code, int bits)
    {
        m_bits |= std::uint32_t(code) << m_count;
        m_count += bits;
        while (m_count >= 8) {
            byte(char(m_bits & 0xff));
            m_bits >>= 8;
            m_count -= 8;
        }
    }

    // Pads the last partial byte with zero bits, writes the pending block and then the zero-length
    // block; no put may follow.
    void finish()
    {
        if (m_count > 0)
            byte(char(m_bits & 0xff));
        flushBlock();
        m_out.append('\0');  // the stream's terminator
    }

private:
    // A sub-block's length byte holds at most 255, so a full block is written at once.
    void byte(char b)
    {
        m_block.append(b);
        if (m_block.size() == 255)
            flushBlock();
    }

    // Empty blocks are never written, since a zero length byte would end the stream early.
    void flushBlock()
    {
        if (m_block.isEmpty())
            return;
        m_out.append(char(m_block.size()));
        m_out.append(m_block);
        m_block.clear();
    }

    QByteArray& m_out;
    QByteArray m_block;
    std::uint32_t m_bits = 0;
    int m_count = 0;
};

// Little-endian 16-bit word; bits above 16 are dropped.
void appendWord(QByteArray& out, int value)
{
    out.append(char(value & 0xff));
    out.append(char((value >> 8) & 0xff));
}

// The LZW image data of palette indexes (`minBits` of them at the least).
void appendLzw(QByteArray& out, const std::vector<int>& indexes, int minBits)
{
    const int clear = 1 << minBits;
    const int end = clear + 1;
    out.append(char(minBits));
    GifCodeWriter writer(out);
    // The key takes eight bits of index, so palette indexes must stay below 256; prefix codes stay
    // below 4096.
    QHash<std::uint32_t, int> table;  // (prefix code << 8 | index) -> code
    int bits = minBits + 1;
    int next = end + 1;
    writer.put(clear, bits);
    int prefix = -1;
    for (const int index : indexes) {
        // The first index only starts the current string; nothing is written until it can no
        // longer be extended.
        if (prefix < 0) {
            prefix = index;
            continue;
        }
        const std::uint32_t key = std::uint32_t(prefix) << 8 | std::uint32_t(index);
        const auto found = table.constFind(key);
        if (found != table.constEnd()) {
            prefix = *found;
            continue;
        }
        // The string plus this index is new: the string's code is written, the new string gets the
        // next free code, and the index starts the next string.
        writer.put(prefix, bits);
        if (next < 4096) {
            // The width grows when the next free code reaches 2^bits: with minBits 2, codes begin
            // at 3 bits and widen to 4 at the insert that assigns code 8.
            if (next == (1 << bits))
                ++bits;
            table.insert(key, next++);
        } else {  // the table is full: start a new one
            writer.put(clear, bits);
            table.clear();
            bits = minBits + 1;
            next = end + 1;
        }
        prefix = index;
    }
    // Empty input skips this, leaving just the clear and end codes.
    if (prefix >= 0)
        writer.put(prefix, bits);
    writer.put(end, bits);
    writer.finish();
}

}  // namespace

QByteArray gifData(const QImage& art)
{
    // Straight ARGB so that laidOver can read the channels.
    const QImage image = art.convertToFormat(QImage::Format_ARGB32);
    const int w = image.width();
    const int h = image.height();

    // The palette: index 0 transparent, then the colours in order of first
    // appearance, at most 255 of them.
    std::vector<QRgb> colours;
    std::vector<int> indexes;
    // Each pass clears the lowest `drop` bits of every channel until the palette fits 256 entries:
    // drop 1 keeps 0xfe per channel. At drop 7 only 0x00 or 0x80 remain, eight colours plus index
    // 0, so the loop always ends with a palette that fits.
    for (int drop = 0; drop < 8; ++drop) {
        const QRgb keep = qRgb(0xff << drop & 0xff, 0xff << drop & 0xff, 0xff << drop & 0xff);
        QHash<QRgb, int> seen;
        // Index 0 is reserved for transparent pixels and written as white in the table.
        colours.assign(1, 0xffffffff);
        indexes.clear();
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const QRgb pixel = image.pixel(x, y);
                // Same threshold as onMask: below 128 alpha a pixel is transparent.
                if (qAlpha(pixel) < 128) {
                    indexes.push_back(0);
                    continue;
                }
                // Partly transparent pixels are blended over white; the alpha bits of keep are all
                // set, so colours stay opaque.
                const QRgb colour = laidOver(pixel, 0xffffffff) & keep;
                auto found = seen.find(colour);
                if (found == seen.end()) {
                    found = seen.insert(colour, int(colours.size()));
                    colours.push_back(colour);
                }
                indexes.push_back(*found);
            }
        }
        if (colours.size() <= 256)
            break;
    }
    // The code size starts at 2 and grows until 2^bits holds every entry: five colours give 3 bits
    // and an eight-entry table, 256 give 8.
    int bits = 2;  // the least LZW code size
    while ((1 << bits) < int(colours.size()))
        ++bits;

    QByteArray out("GIF89a");
    appendWord(out, w);
    appendWord(out, h);
    // The low field is bits minus one, so 3 bits stores 2 and declares eight entries.
    out.append(char(0x80 | 0x70 | (bits - 1)));  // global table of 2^bits colours, 8 bits each
    out.append('\0');                            // background: the transparent index
    out.append('\0');                            // square pixels
    // Unused table slots are padded with white.
    for (int k = 0; k < (1 << bits); ++k) {
        const QRgb colour = k < int(colours.size()) ? colours[std::size_t(k)] : 0xffffffff;
        out.append(char(qRed(colour)));
        out.append(char(qGreen(colour)));
        out.append(char(qBlue(colour)));
    }
    out.append(QByteArray::fromRawData("\x21\xf9\x04\x01\x00\x00\x00\x00", 8));  // index 0 transparent
    // Image descriptor for one frame covering the whole screen from (0, 0).
    out.append(',');
    appendWord(out, 0);
    appendWord(out, 0);
    appendWord(out, w);
    appendWord(out, h);
    out.append('\0');  // no local table, not interlaced
    // The palette's code size doubles as the LZW minimum code size.
    appendLzw(out, indexes, bits);
    // The trailer ends the file.
    out.append(';');
    return out;
}

// Paints a page with a folded top-right corner, optionally ruled in squares. The fill comes first,
// then the clipped grid, then the outline and the folded triangle, so the outline covers the
// grid's ends. At 48 px the outline is 2, the fold 14 and the grid step 8.
void drawSheet(QPainter& p, const QRectF& r, bool squared)
{
    const qreal lw = std::clamp<qreal>(std::round(std::min(r.width(), r.height()) / 24.0), 1.0, 2.0);
    const qreal fold = std::round(std::min(r.width(), r.height()) * 0.3);
    QPainterPath sheet;
    sheet.moveTo(r.topLeft());
    sheet.lineTo(r.right() - fold, r.top());
    sheet.lineTo(r.right(), r.top() + fold);
    sheet.lineTo(r.bottomRight());
    sheet.lineTo(r.bottomLeft());
    sheet.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(colour::paper);
    p.drawPath(sheet);
    if (squared) {
        // The step is at least 3 px, so small sheets are not filled solid with lines.
        const qreal step = std::max<qreal>(3.0, std::round(r.width() / 6.0));
        // save and restore limit the clip to the grid so later drawing is not cut.
        p.save();
        p.setClipPath(sheet);
        p.setPen(QPen(colour::theme1, std::max<qreal>(1.0, lw / 2)));
        for (qreal x = r.left() + step; x < r.right(); x += step)
            p.drawLine(QPointF(x, r.top()), QPointF(x, r.bottom()));
        for (qreal y = r.top() + step; y < r.bottom(); y += step)
            p.drawLine(QPointF(r.left(), y), QPointF(r.right(), y));
        p.restore();
    }
    p.setPen(outline(lw));
    p.setBrush(Qt::NoBrush);
    p.drawPath(sheet);
    QPolygonF corner({QPointF(r.right() - fold, r.top()), QPointF(r.right() - fold, r.top() + fold),
                      QPointF(r.right(), r.top() + fold)});
    p.setBrush(colour::theme1);
    p.drawPolygon(corner);
}

// Paints a pencil from tip to end, width across. tip and end must differ, since the direction is
// divided by their distance. n is half the width at right angles. The cone takes 1.5 widths and
// the band the last 0.9 widths. Body, band, cone and lead are painted in that order, each over the
// last.
void drawPencil(QPainter& p, QPointF tip, QPointF end, qreal width)
{
    const QPointF along = end - tip;
    const qreal length = std::hypot(along.x(), along.y());
    const QPointF d = along / length;
    const QPointF n(-d.y() * width / 2, d.x() * width / 2);
    const qreal cone = width * 1.5;
    const QPointF base = tip + d * cone;
    const QPointF band = end - d * (width * 0.9);
    const qreal lw = std::clamp<qreal>(std::round(width / 5.0), 1.0, 2.0);
    p.setPen(outline(lw));
    p.setBrush(colour::amber);
    p.drawPolygon(QPolygonF({base + n, band + n, band - n, base - n}));
    p.setBrush(QColor(232, 136, 150));
    p.drawPolygon(QPolygonF({band + n, end + n, end - n, band - n}));
    p.setBrush(colour::wood);
    p.drawPolygon(QPolygonF({tip, base + n, base - n}));
    const QPointF lead = tip + d * (cone * 0.42);
    p.setBrush(colour::ink);
    // The lead covers 42% of the cone's length and width at its base.
    p.drawPolygon(QPolygonF({tip, lead + n * 0.42, lead - n * 0.42}));
}

// Builds one trapezoid tooth per step of 2π/teeth between the root radius (0.74) and the outer
// radius; teeth must be above zero. The radial gradient is offset up and left for a lit look, and
// a hole of 0.3 radius is painted over the centre.
void drawGear(QPainter& p, QPointF centre, qreal radius, int teeth, const QColor& body)
{
    const qreal root = radius * 0.74;
    const qreal step = 2 * std::numbers::pi / teeth;
    QPolygonF gear;
    auto point = [&](qreal r, qreal a) { return centre + QPointF(r * std::cos(a), r * std::sin(a)); };
    for (int k = 0; k < teeth; ++k) {
        const qreal a = k * step;
        gear << point(root, a - 0.32 * step) << point(radius, a - 0.17 * step)
             << point(radius, a + 0.17 * step) << point(root, a + 0.32 * step);
    }
    const qreal lw = std::clamp<qreal>(std::round(radius / 8.0), 1.0, 3.0);
    p.setPen(outline(lw));
    QRadialGradient shade(centre - QPointF(radius * 0.3, radius * 0.3), radius * 1.4);
    shade.setColorAt(0, body.lighter(135));
    shade.setColorAt(1, body);
    p.setBrush(shade);
    p.drawPolygon(gear);
    p.setBrush(colour::theme0);
    const qreal hole = radius * 0.3;
    p.drawEllipse(centre, hole, hole);
}

void drawLifebuoy(QPainter& p, QPointF centre, qreal radius)
{
    const qreal inner = radius * 0.48;
    QPainterPath ring;
    ring.addEllipse(centre, radius, radius);
    ring.addEllipse(centre, inner, inner);
    // Odd-even fill leaves the inner disc out of the ring.
    ring.setFillRule(Qt::OddEvenFill);
    p.setPen(Qt::NoPen);
    p.setBrush(colour::paper);
    p.drawPath(ring);
    p.setBrush(colour::red);
    for (int k = 0; k < 4; ++k) {
        QPainterPath pie;
        pie.moveTo(centre);
        // Each 45° sector starts at k·90 + 22.5°, centring the red bands on 45°, 135°, 225° and
        // 315°; the 1.2 radius box makes each wedge reach past the ring before it is cut to it.
        pie.arcTo(QRectF(centre - QPointF(radius * 1.2, radius * 1.2), QSizeF(radius * 2.4, radius * 2.4)),
                  k * 90 + 22.5, 45);
        pie.closeSubpath();
        p.drawPath(ring.intersected(pie));
    }
    // The inner disc is filled over the centre, then both edges get the outline last.
    p.setBrush(colour::theme1);
    p.drawEllipse(centre, inner, inner);
    const qreal lw = std::clamp<qreal>(std::round(radius / 9.0), 1.0, 3.0);
    p.setPen(outline(lw));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(centre, radius, radius);
    p.drawEllipse(centre, inner, inner);
}

// Sizes everything in units of a tenth of the width: a body with a gradient, a display a fifth as
// tall as the body, and a key grid below it. Under 24 px the grid is 3 by 3 with no key outlines,
// otherwise 4 by 4. At 32 px a unit is 3.2 and the key gap is round(1.92) = 2. The bottom-right
// key is amber.
void drawCalculator(QPainter& p, const QRectF& r)
{
    const qreal lw = lineWidth(r);
    const qreal unit = r.width() / 10.0;
    p.setPen(outline(lw));
    QLinearGradient body(r.topLeft(), r.bottomLeft());
    body.setColorAt(0, colour::blue);
    body.setColorAt(1, colour::blueDark);
    p.setBrush(body);
    p.drawRoundedRect(r, unit * 0.8, unit * 0.8);
    const QRectF display(r.left() + unit * 1.5, r.top() + unit * 1.3, r.width() - unit * 3,
                         std::max<qreal>(2.0, r.height() * 0.2));
    p.setPen(outline(std::max<qreal>(1.0, lw / 2)));
    p.setBrush(QColor(206, 232, 206));
    p.drawRect(display);
    const int cols = r.width() < 24 ? 3 : 4;
    const int rows = r.width() < 24 ? 3 : 4;
    const QRectF keys(display.left(), display.bottom() + unit * 1.2, display.width(),
                      r.bottom() - display.bottom() - unit * 2.4);
    const qreal gap = std::max<qreal>(1.0, std::round(unit * 0.6));
    const qreal kw = (keys.width() - gap * (cols - 1)) / cols;
    const qreal kh = (keys.height() - gap * (rows - 1)) / rows;
    p.setPen(r.width() < 24 ? Qt::NoPen : outline(std::max<qreal>(1.0, lw / 2)));
    for (int row = 0; row < rows; ++row) {
        for (int col = 0; col < cols; ++col) {
            const bool last = row == rows - 1 && col == cols - 1;
            p.setBrush(last ? colour::amber : colour::theme0);
            p.drawRect(QRectF(keys.left() + col * (kw + gap), keys.top() + row * (kh + gap), kw, kh));
        }
    }
}

void drawTrafficLight(QPainter& p, const QRectF& r, Lamp lit)
{
    const qreal lw = std::max<qreal>(1.0, std::round(r.width() / 14.0));
    p.setPen(outline(lw, QColor(24, 26, 34)));
    QLinearGradient shell(r.topLeft(), r.topRight());
    shell.setColorAt(0, colour::housing.lighter(125));
    shell.setColorAt(1, colour::housing);
    p.setBrush(shell);
    const qreal corner = r.width() * 0.28;
    // Insetting by half the pen keeps the outline inside r.
    p.drawRoundedRect(r.adjusted(lw / 2, lw / 2, -lw / 2, -lw / 2), corner, corner);
    struct LampLook {
        Lamp lamp;
        QColor off, core, rim;
    };
    const LampLook lamps[] = {
        {Lamp::Red, QColor(92, 34, 32), QColor(255, 150, 130), QColor(236, 36, 24)},
        {Lamp::Yellow, QColor(98, 84, 30), QColor(255, 246, 170), QColor(248, 192, 20)},
        {Lamp::Green, QColor(28, 76, 42), QColor(170, 255, 180), QColor(36, 196, 72)},
    };
    // Each lamp has a sixth of the height either side of its centre; capping the radius at 0.82 of
    // that keeps neighbours from touching, and 0.36 of the width keeps them inside.
    const qreal radius = std::min(r.width() * 0.36, r.height() / 6.0 * 0.82);
    for (int k = 0; k < 3; ++k) {
        // Centres sit at 1/6, 3/6 and 5/6 of the height.
        const QPointF c(r.center().x(), r.top() + r.height() * (2 * k + 1) / 6.0);
        const LampLook& look = lamps[k];
        p.setPen(Qt::NoPen);
        // Only the lamp equal to lit gets the glow gradient; the others keep their dark colour.
        if (look.lamp == lit) {
            QRadialGradient glow(c - QPointF(radius * 0.25, radius * 0.3), radius * 1.05);
            glow.setColorAt(0, look.core);
            glow.setColorAt(0.55, look.rim.lighter(112));
            glow.setColorAt(1, look.rim);
            p.setBrush(glow);
        } else {
            p.setBrush(look.off);
        }
        p.drawEllipse(c, radius, radius);
        // Rims are outlined only from 24 px wide, where they stay visible.
        if (r.width() >= 24) {
            p.setPen(outline(lw, QColor(24, 26, 34)));
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(c, radius, radius);
        }
    }
}

// Traces a staircase from the bottom left, up and across each step, to the bottom right; steps
// must be above zero. With 3 steps in a 30 by 30 box at the origin: (0,30), (0,20), (10,20),
// (10,10), (20,10), (20,0), (30,0), (30,30).
void drawStairs(QPainter& p, const QRectF& r, int steps, const QColor& body)
{
    const qreal sw = r.width() / steps;
    const qreal sh = r.height() / steps;
    QPolygonF stairs;
    stairs << r.bottomLeft();
    for (int k = 0; k < steps; ++k) {
        stairs << QPointF(r.left() + k * sw, r.bottom() - (k + 1) * sh)
               << QPointF(r.left() + (k + 1) * sw, r.bottom() - (k + 1) * sh);
    }
    stairs << r.bottomRight();
    const qreal lw = lineWidth(r);
    QLinearGradient shade(r.topLeft(), r.bottomRight());
    shade.setColorAt(0, body.lighter(130));
    shade.setColorAt(1, body);
    p.setPen(outline(lw));
    p.setBrush(shade);
    p.drawPolygon(stairs);
}

void drawBalance(QPainter& p, const QRectF& r)
{
    // One pixel thinner than the usual outline, never below 1.
    const qreal lw = std::max<qreal>(1.0, lineWidth(r) - 1);
    const QColor brass(222, 170, 56);
    p.setPen(outline(lw));
    p.setBrush(brass);
    // post and foot
    p.drawRect(QRectF(at(r, 0.44, 0.16), at(r, 0.56, 0.86)));
    p.drawRoundedRect(QRectF(at(r, 0.28, 0.86), at(r, 0.72, 0.98)), lw, lw);
    // beam
    p.drawRect(QRectF(at(r, 0.06, 0.17), at(r, 0.94, 0.26)));
    p.drawEllipse(at(r, 0.5, 0.14), r.width() * 0.06, r.width() * 0.06);
    // strings and pans
    for (const qreal x : {0.16, 0.84}) {
        p.drawLine(at(r, x, 0.25), at(r, x - 0.12, 0.58));
        p.drawLine(at(r, x, 0.25), at(r, x + 0.12, 0.58));
        QPainterPath pan;
        pan.moveTo(at(r, x - 0.16, 0.58));
        // The 180° to 360° sweep draws the lower half of the ellipse, making a bowl hung under the
        // two strings.
        pan.arcTo(QRectF(at(r, x - 0.16, 0.48), at(r, x + 0.16, 0.70)), 180, 180);
        pan.closeSubpath();
        p.drawPath(pan);
    }
}

// Paints a framed board with chalk axes and a curve; the frame is a twelfth of the width and at
// least 2 px.
void drawBoard(QPainter& p, const QRectF& r)
{
    const qreal lw = lineWidth(r);
    const qreal frame = std::max<qreal>(2.0, std::round(r.width() / 12.0));
    p.setPen(outline(lw));
    p.setBrush(QColor(150, 98, 52));
    p.drawRoundedRect(r, frame / 2, frame / 2);
    const QRectF face = r.adjusted(frame, frame, -frame, -frame);
    p.setBrush(QColor(36, 86, 66));
    p.drawRect(face);
    // chalk: two axes and a parabola
    const QColor chalk(236, 242, 236);
    const qreal cw = std::clamp<qreal>(std::round(r.width() / 22.0), 1.0, 4.0);
    p.setPen(outline(cw, chalk));
    p.setBrush(Qt::NoBrush);
    const QPointF origin = at(face, 0.5, 0.8);
    p.drawLine(QPointF(face.left() + face.width() * 0.12, origin.y()),
               QPointF(face.right() - face.width() * 0.12, origin.y()));
    p.drawLine(QPointF(origin.x(), face.bottom() - face.height() * 0.1),
               QPointF(origin.x(), face.top() + face.height() * 0.12));
    QPainterPath parabola;
    // Twenty-one points for t from -1 to 1 in steps of 0.1: at t = ±1 the curve meets the
    // horizontal axis, at t = 0 it peaks 0.55 of the face height above the origin.
    for (int k = 0; k <= 20; ++k) {
        const qreal t = -1.0 + k / 10.0;
        const QPointF point(origin.x() + t * face.width() * 0.34, origin.y() - (1 - t * t) * face.height() * 0.55);
        if (k == 0)
            parabola.moveTo(point);
        else
            parabola.lineTo(point);
    }
    p.setPen(outline(cw, QColor(255, 226, 120)));
    p.drawPath(parabola);
}

// The tick's three points are fractions of r, so it scales and stretches with the box.
void drawTick(QPainter& p, const QRectF& r, const QColor& body, qreal width)
{
    QPainterPath tick;
    tick.moveTo(at(r, 0.1, 0.55));
    tick.lineTo(at(r, 0.4, 0.85));
    tick.lineTo(at(r, 0.9, 0.15));
    rimmedStroke(p, tick, body, width);
}

// Pen-outlined parts are snapped with aligned to pixel centres, while the unoutlined slot uses
// toAlignedRect to cover whole pixels; the label's two lines are drawn last.
void drawFloppy(QPainter& p, const QRectF& r)
{
    const qreal lw = lineWidth(r);
    const qreal cut = r.width() * 0.16;
    QPolygonF body({r.topLeft(), QPointF(r.right() - cut, r.top()), QPointF(r.right(), r.top() + cut),
                    r.bottomRight(), r.bottomLeft()});
    p.setPen(outline(lw));
    p.setBrush(colour::blue);
    p.drawPolygon(body);
    p.setBrush(colour::theme1);
    p.drawRect(aligned(QRectF(at(r, 0.24, 0.0), at(r, 0.72, 0.36))));
    p.setPen(Qt::NoPen);
    p.setBrush(colour::ink);
    p.drawRect(QRectF(at(r, 0.52, 0.08), at(r, 0.64, 0.28)).toAlignedRect());
    p.setPen(outline(lw));
    p.setBrush(colour::paper);
    p.drawRect(aligned(QRectF(at(r, 0.16, 0.52), at(r, 0.84, 1.0))));
    p.setPen(QPen(colour::theme1, lw));
    p.drawLine(at(r, 0.26, 0.68), at(r, 0.74, 0.68));
    p.drawLine(at(r, 0.26, 0.84), at(r, 0.74, 0.84));
}

void drawPlay(QPainter& p, const QRectF& r, const QColor& body)
{
    QLinearGradient shade(r.topLeft(), r.bottomLeft());
    shade.setColorAt(0, body.lighter(140));
    shade.setColorAt(1, body);
    p.setPen(outline(lineWidth(r)));
    p.setBrush(shade);
    // Triangle with its point at the middle of the right edge.
    p.drawPolygon(QPolygonF({r.topLeft(), QPointF(r.right(), r.center().y()), r.bottomLeft()}));
}

void drawClipboard(QPainter& p, const QRectF& r)
{
    const qreal lw = lineWidth(r);
    p.setPen(outline(lw));
    p.setBrush(QColor(184, 132, 74));
    // The board starts 8% down so the clip, drawn last, stands above it.
    p.drawRoundedRect(aligned(r.adjusted(0, r.height() * 0.08, 0, 0)), lw, lw);
    p.setBrush(colour::paper);
    p.drawRect(aligned(QRectF(at(r, 0.18, 0.26), at(r, 0.82, 0.9))));
    p.setBrush(QColor(168, 176, 190));
    p.drawRect(aligned(QRectF(at(r, 0.3, 0.0), at(r, 0.7, 0.2))));
}

// Pages first, then the cover over them, then the spine and a label over the cover.
void drawBook(QPainter& p, const QRectF& r)
{
    const qreal lw = lineWidth(r);
    p.setPen(outline(lw));
    p.setBrush(colour::paper);
    p.drawRect(aligned(QRectF(at(r, 0.2, 0.08), at(r, 1.0, 1.0))));
    QLinearGradient cover(r.topLeft(), r.topRight());
    cover.setColorAt(0, colour::violet.lighter(120));
    cover.setColorAt(1, colour::violet);
    p.setBrush(cover);
    p.drawRect(aligned(QRectF(at(r, 0.0, 0.0), at(r, 0.84, 0.88))));
    p.setBrush(colour::blueDark);
    p.drawRect(aligned(QRectF(at(r, 0.0, 0.0), at(r, 0.24, 0.88))));
    p.setPen(Qt::NoPen);
    p.setBrush(colour::amber);
    p.drawRect(QRectF(at(r, 0.4, 0.2), at(r, 0.74, 0.36)).toAlignedRect());
}

void drawPrinter(QPainter& p, const QRectF& r)
{
    const qreal lw = lineWidth(r);
    p.setPen(outline(lw));
    p.setBrush(colour::paper);
    // The sheet is drawn before the body so the body hides its lower part.
    p.drawRect(aligned(QRectF(at(r, 0.24, 0.0), at(r, 0.76, 0.5))));
    QLinearGradient body(r.topLeft(), r.bottomLeft());
    body.setColorAt(0, QColor(214, 218, 228));
    body.setColorAt(1, colour::theme4);
    p.setBrush(body);
    p.drawRoundedRect(aligned(QRectF(at(r, 0.0, 0.36), at(r, 1.0, 0.8))), lw, lw);
    p.setBrush(colour::paper);
    p.drawRect(aligned(QRectF(at(r, 0.2, 0.66), at(r, 0.8, 1.0))));
    p.setPen(Qt::NoPen);
    p.setBrush(colour::green);
    p.drawRect(QRectF(at(r, 0.78, 0.46), at(r, 0.9, 0.56)));
}

void drawBulb(QPainter& p, const QRectF& r)
{
    const qreal lw = lineWidth(r);
    const QPointF c = at(r, 0.5, 0.38);
    const qreal radius = r.width() * 0.36;
    QRadialGradient glow(c - QPointF(radius * 0.3, radius * 0.3), radius * 1.2);
    glow.setColorAt(0, QColor(255, 250, 200));
    glow.setColorAt(1, colour::amber);
    p.setPen(outline(lw));
    p.setBrush(glow);
    QPainterPath bulb;
    bulb.addEllipse(c, radius, radius);
    QPainterPath neck;
    neck.addPolygon(QPolygonF({at(r, 0.24, 0.5), at(r, 0.76, 0.5), at(r, 0.66, 0.74), at(r, 0.34, 0.74)}));
    // Merging circle and neck and simplifying gives one outline with no seam where they meet.
    p.drawPath(bulb.united(neck).simplified());
    p.setBrush(QColor(160, 166, 178));
    p.drawRect(QRectF(at(r, 0.34, 0.74), at(r, 0.66, 0.96)));
}

void drawArrowRight(QPainter& p, const QRectF& r, const QColor& body)
{
    // The shaft spans 0.32 to 0.68 of the height; the head takes the right half and its point is
    // at the middle of the right edge.
    QPolygonF arrow({at(r, 0.0, 0.32), at(r, 0.5, 0.32), at(r, 0.5, 0.0), at(r, 1.0, 0.5), at(r, 0.5, 1.0),
                     at(r, 0.5, 0.68), at(r, 0.0, 0.68)});
    QLinearGradient shade(r.topLeft(), r.bottomLeft());
    shade.setColorAt(0, body.lighter(150));
    shade.setColorAt(1, body);
    p.setPen(outline(lineWidth(r)));
    p.setBrush(shade);
    p.drawPolygon(arrow);
}

void drawTile(QPainter& p, const QRectF& r, const QColor& top, const QColor& bottom)
{
    QLinearGradient shade(r.topLeft(), r.bottomLeft());
    shade.setColorAt(0, top);
    shade.setColorAt(1, bottom);
    // The one-pixel border is the bottom colour darkened, with corners rounded by a fifth of the
    // width.
    p.setPen(QPen(bottom.darker(150), 1));
    p.setBrush(shade);
    const qreal corner = r.width() * 0.2;
    p.drawRoundedRect(r, corner, corner);
}

}  // namespace pictures
