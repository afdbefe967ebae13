// Draws the suite's pictures and writes them as PNG files:
//   tessaly-draw-pictures <data folder>
// writes <data folder>/pictures/<program>/{bitmap,icon}/<id>.png and the drill's
// archive pictures <data folder>/resources/exercise/<name>.png, and the lesson
// pages' note icons <data folder>/common/note_*.gif. The files are kept
// in the source tree; run this after changing a picture and look at the contact
// sheet (tessaly-contact-sheet).
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

#include "picture_kit.h"

namespace pictures {
namespace {

using Motif = std::function<void(QPainter&)>;

// Tool bars and list headers are drawn on a light grey face.
constexpr QRgb kBarFace = 0xfff0f0f0;

// Paints one motif on a fresh image from blankImage, of the given size and with antialiasing on.
// The motif works in pixel coordinates from (0, 0), which is why many shapes use .5 offsets: they
// put 1-pixel lines on pixel centres.
QImage drawArt(int width, int height, const Motif& motif)
{
    QImage art = blankImage(width, height);
    QPainter p(&art);
    p.setRenderHint(QPainter::Antialiasing);
    motif(p);
    return art;
}

// A strip of equal images side by side, each on the mask colour.
QImage toolStrip(int width, int height, QRgb mask, const std::vector<Motif>& motifs)
{
    // Each cell is width pixels wide and the cells tile the strip exactly, so every pixel of the
    // uninitialised RGB32 image is overwritten. Eight Stepwell motifs at 24 pixels make a 192 x 24
    // strip, and six calculator motifs at 16 make 96 x 15.
    QImage strip(width * int(motifs.size()), height, QImage::Format_RGB32);
    QPainter p(&strip);
    for (std::size_t k = 0; k < motifs.size(); ++k)
        p.drawImage(int(k) * width, 0, onMask(drawArt(width, height, motifs[k]), mask, kBarFace));
    return strip;
}

// ---- Stepwell --------------------------------------------------------------

QImage stepwellTools()
{
    using namespace colour;
    // Motifs are listed in button order: motif k lands at x = 24k.
    return toolStrip(24, 24, qRgb(243, 241, 240), {
        [](QPainter& p) { drawFloppy(p, QRectF(3.5, 3.5, 17, 17)); },
        [](QPainter& p) { drawGear(p, QPointF(12, 12), 10, 8, violet); },
        [](QPainter& p) { drawPencil(p, QPointF(3.5, 20.5), QPointF(20.5, 3.5), 6); },
        [](QPainter& p) {
            // In a combined motif both parts are made smaller and shifted so that they share one
            // 24 x 24 cell.
            drawGear(p, QPointF(8.5, 8.5), 7.5, 7, violet);
            drawPencil(p, QPointF(8.5, 21.5), QPointF(21.5, 8.5), 5);
        },
        [](QPainter& p) { drawPlay(p, QRectF(6.5, 3.5, 13, 17), green); },
        [](QPainter& p) { drawTick(p, QRectF(3, 4, 18, 15), green, 3.4); },
        [](QPainter& p) {
            drawStairs(p, QRectF(2.5, 9.5, 19, 12), 3, blue);
            drawPencil(p, QPointF(6.5, 9), QPointF(17, 1.5), 3.6);
        },
        [](QPainter& p) { drawLifebuoy(p, QPointF(12, 12), 10); },
    });
}

QImage light(int width, int height, Lamp lit, const QColor& background)
{
    // A traffic light that fills the whole image with the chosen lamp, flattened onto the given
    // background. The same helper gives the small Stepwell lights (14 x 44 on white) and the
    // drill's larger ones (30 x 78 on theme0).
    return flatten(drawArt(width, height, [&](QPainter& p) {
        drawTrafficLight(p, QRectF(0, 0, width, height), lit);
    }), background);
}

// The ground of the three rectangular splash faces: a dark band for the white
// title, a light squared band for the black status line.
void splashGround(QPainter& p, int width, int height, int split)
{
    // The gradient runs from night at the top to violet at the split line.
    QLinearGradient dark(0, 0, 0, split);
    dark.setColorAt(0, colour::night);
    dark.setColorAt(1, colour::violet);
    p.fillRect(0, 0, width, split, dark);
    p.fillRect(0, split, width, height - split, colour::theme0);
    p.setPen(QPen(QColor(218, 222, 246), 1));
    // Grid lines are drawn every 20 pixels from 19, on pixel centres. With height 340 and split
    // 190, the horizontal lines fall at y = 209, 229 and so on up to 329.
    for (int x = 19; x < width; x += 20)
        p.drawLine(QPointF(x + 0.5, split), QPointF(x + 0.5, height));
    for (int y = split + 19; y < height; y += 20)
        p.drawLine(QPointF(0, y + 0.5), QPointF(width, y + 0.5));
    // Drawn after the grid, the 4-pixel theme3 band and the 1-pixel blue line cover the grid's top
    // ends at the split. The grid pen set above stays on the painter when this returns.
    p.fillRect(0, split, width, 4, colour::theme3);
    p.fillRect(0, split + 4, width, 1, colour::blue);
}

// A soft frame behind the title rectangle (250,20)-(400,150).
void titlePanel(QPainter& p)
{
    p.setPen(QPen(QColor(205, 220, 242, 110), 2));
    p.setBrush(QColor(20, 22, 60, 90));
    // Extends the title rectangle by 8 pixels to the left and right (242 to 408) and by 6 above
    // and below (14 to 156), with corners of radius 14.
    p.drawRoundedRect(QRectF(242, 14, 166, 142), 14, 14);
}

QImage stepwellSplash()
{
    return flatten(drawArt(450, 340, [](QPainter& p) {
        splashGround(p, 450, 340, 190);
        titlePanel(p);
        // The stairs are 116 pixels tall, four times 29. Sheet k has its foot at 178.5 - 29(k + 1)
        // and its top 28 pixels higher: k = 0 spans 121.5 to 149.5, and k = 3 spans 34.5 to 62.5,
        // level with the stairs' top edge.
        drawStairs(p, QRectF(20.5, 62.5, 180, 116), 4, colour::theme1);
        // a sheet of the solution standing on each step
        for (int k = 0; k < 4; ++k)
            drawSheet(p, QRectF(30.5 + k * 45, 178.5 - (k + 1) * 29 - 28, 24, 28), true);
        // Stands between the stairs and the title panel, from x = 206 to 228, left of the panel's
        // edge at 242.
        drawTrafficLight(p, QRectF(206, 30, 22, 68), Lamp::Green);
    }), colour::theme0);
}

// ---- Reckonry and Sumwright -------------------------------------------------

// A plus and a cross of 7 x 7 pixels for the 16 x 15 tool images, outlined on
// pixel centres so that they stay sharp.
QPolygonF plusShape()
{
    // Twelve corners, going clockwise from the top left of the upper arm; the arms are 3 units
    // wide within the 0 to 7 square.
    return QPolygonF({{2, 0}, {5, 0}, {5, 2}, {7, 2}, {7, 5}, {5, 5}, {5, 7}, {2, 7}, {2, 5}, {0, 5}, {0, 2}, {2, 2}});
}

QPolygonF crossShape()
{
    // Twelve corners as well, with the two diagonal arms crossing at (3.5, 3.5).
    return QPolygonF({{0, 1.5}, {1.5, 0}, {3.5, 2}, {5.5, 0}, {7, 1.5}, {5, 3.5}, {7, 5.5}, {5.5, 7}, {3.5, 5},
                      {1.5, 7}, {0, 5.5}, {2, 3.5}});
}

void badge(QPainter& p, QPointF at, const QPolygonF& shape, const QColor& body)
{
    // save and restore give back the caller's antialiasing, pen and brush for whatever is drawn
    // afterwards.
    p.save();
    // Without antialiasing, and with square caps and mitred joins, the 1-pixel outline fills whole
    // pixels and keeps its corners square.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(colour::ink, 1, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.setBrush(body);
    p.drawPolygon(shape.translated(at));
    p.restore();
}

// Tool strip shared by Reckonry and Sumwright; each caller picks the mask colour.
QImage calculatorTools(QRgb mask)
{
    using namespace colour;
    return toolStrip(16, 15, mask, {
        [](QPainter& p) { drawCalculator(p, QRectF(2.5, 0.5, 11, 14)); },
        [](QPainter& p) {
            drawSheet(p, QRectF(1.5, 0.5, 9, 12), false);
            // At (7.5, 6.5) the 7 x 7 badge spans x 7.5 to 14.5 and y 6.5 to 13.5. This puts it
            // over the sheet's lower right part and keeps it inside the 16 x 15 image.
            badge(p, QPointF(7.5, 6.5), plusShape(), green);
        },
        [](QPainter& p) {
            drawSheet(p, QRectF(1.5, 0.5, 9, 12), false);
            badge(p, QPointF(7.5, 6.5), crossShape(), red);
        },
        [](QPainter& p) {
            drawSheet(p, QRectF(1.5, 0.5, 8, 10), false);
            // Two overlapping sheets, with the second drawn over the first.
            drawSheet(p, QRectF(6.5, 4.5, 8, 10), false);
        },
        [](QPainter& p) {
            drawClipboard(p, QRectF(1.5, 0.5, 10, 13.5));
            drawSheet(p, QRectF(7.5, 5.5, 7, 9), false);
        },
        [](QPainter& p) { drawLifebuoy(p, QPointF(8, 7.5), 6.8); },
    });
}

// Reckonry's splash is shaped: everything white around the body is cut away.
QImage reckonrySplash()
{
    const QImage art = drawArt(320, 110, [](QPainter& p) {
        // In the 320 x 110 image, the body is inset by 4 pixels on the left and right and by 3 at
        // the top and bottom.
        const QRectF body(4, 3, 312, 104);
        QPainterPath shape;
        shape.addRoundedRect(body, 18, 18);
        // the outline is the window's edge: drawn without antialiasing so that
        // it stays whole where the white around it is cut away
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setPen(Qt::NoPen);
        // The body is filled first. Everything drawn inside it afterwards is clipped to the
        // rounded shape, so the band and the grid follow its corners.
        p.setBrush(colour::theme0);
        p.drawPath(shape);
        p.save();
        p.setClipPath(shape);
        QLinearGradient dark(0, 0, 0, 50);
        dark.setColorAt(0, colour::night);
        dark.setColorAt(1, colour::violet);
        // A dark band 48 pixels tall, then a 3-pixel theme3 line down to y = 51, where the grid
        // begins.
        p.fillRect(QRectF(0, 0, 320, 48), dark);
        p.fillRect(QRectF(0, 48, 320, 3), colour::theme3);
        p.setPen(QPen(QColor(218, 222, 246), 1));
        // A grid of 12-pixel squares below the band: vertical lines from x = 20 and horizontal
        // lines from y = 62.
        for (int x = 20; x < 320; x += 12)
            p.drawLine(QPointF(x + 0.5, 51), QPointF(x + 0.5, 110));
        for (int y = 62; y < 110; y += 12)
            p.drawLine(QPointF(0, y + 0.5), QPointF(320, y + 0.5));
        // restore drops the clip before the outline is drawn, so the whole width of the 2-pixel
        // pen is drawn over the shape's edge.
        p.restore();
        p.setPen(QPen(colour::ink, 2));
        p.setBrush(Qt::NoBrush);
        p.drawPath(shape);
        // Antialiasing is turned back on only for the balance drawn inside the body.
        p.setRenderHint(QPainter::Antialiasing);
        drawBalance(p, QRectF(10, 56, 36, 42));
    });
    // The white left outside the rounded body is the colour handed to onMask as its mask.
    return onMask(art, qRgb(255, 255, 255), colour::ink.rgb());
}

QImage sumwrightSplash()
{
    // Same ground and title panel as Stepwell's splash, with a calculator and a pencil in place of
    // the stairs.
    return flatten(drawArt(450, 340, [](QPainter& p) {
        splashGround(p, 450, 340, 190);
        titlePanel(p);
        drawCalculator(p, QRectF(40.5, 22.5, 110, 150));
        drawPencil(p, QPointF(150, 170), QPointF(226, 40), 12);
    }), colour::theme0);
}

// ---- Coursewright -----------------------------------------------------------

// Books lying on each other, seen from the side.
void bookStack(QPainter& p, const QRectF& r)
{
    // One cover colour per book, from the bottom book to the top one.
    const QColor covers[] = {colour::violet, colour::blue, colour::green.darker(110)};
    // Each book gets a third of the height and is drawn 2 pixels shorter, which leaves a gap
    // between books.
    const qreal h = r.height() / 3;
    for (int k = 0; k < 3; ++k) {
        // Books are shifted right by 0, 8 and 3 percent of the width and are 90 percent wide, so
        // the stack stays inside r. With a width of 76, the middle book runs from 6.08 to 74.48.
        const qreal inset = (k == 1) ? r.width() * 0.08 : (k == 2 ? r.width() * 0.03 : 0);
        const QRectF book(r.left() + inset, r.bottom() - (k + 1) * h, r.width() - r.width() * 0.1, h - 2);
        p.setPen(QPen(colour::ink, 2));
        p.setBrush(colour::paper);
        p.drawRoundedRect(book, 4, 4);
        p.setBrush(covers[k]);
        // The cover takes 82 percent of the book from the left; the paper shows on the right.
        p.drawRoundedRect(QRectF(book.left(), book.top(), book.width() * 0.82, book.height()), 4, 4);
        p.setPen(Qt::NoPen);
        p.setBrush(colour::amber);
        // A label on the cover, from 20 to 56 percent across the book and over the middle 30
        // percent of its height.
        p.drawRect(QRectF(book.left() + book.width() * 0.2, book.top() + book.height() * 0.35, book.width() * 0.36,
                          book.height() * 0.3));
        p.setPen(QPen(colour::theme1, 1));
        // Three page lines at a quarter, a half and three quarters of the book's height. They run
        // on the paper part, from 84 percent of the width to 2 pixels short of the right edge.
        for (int line = 1; line <= 3; ++line) {
            const qreal y = book.top() + book.height() * line / 4.0;
            p.drawLine(QPointF(book.left() + book.width() * 0.84, y), QPointF(book.right() - 2, y));
        }
    }
}

QImage coursewrightFace()
{
    return flatten(drawArt(450, 500, [](QPainter& p) {
        // A taller face (450 x 500) with the split at 170.
        splashGround(p, 450, 500, 170);
        titlePanel(p);
        // the version text stands at (20,132)-(230,162): kept free
        drawBoard(p, QRectF(20.5, 14.5, 200, 108));
        // The books sit in the lower right corner, with the pencil leaning over them from above.
        bookStack(p, QRectF(362, 400, 76, 84));
        drawPencil(p, QPointF(374, 392), QPointF(436, 300), 9);
    }), colour::theme0);
}

QImage headerImages()
{
    // Three 16 x 16 cells on magenta: cell 0 stays plain, cell 1 holds an empty box and cell 2 the
    // box with a tick.
    const QRgb magenta = qRgb(255, 0, 255);
    QImage strip(48, 16, QImage::Format_RGB32);
    strip.fill(magenta);
    QPainter p(&strip);
    for (int k = 1; k <= 2; ++k) {
        // An 11 x 11 box, inset 2 pixels in its cell.
        const QRect box(k * 16 + 2, 2, 11, 11);
        p.fillRect(box, colour::paper);
        p.setPen(colour::ink);
        // drawRect with a 1-pixel pen covers one pixel more than the rectangle in each direction,
        // so the box is shrunk by one to keep its outline within the 11 x 11 pixels.
        p.drawRect(box.adjusted(0, 0, -1, -1));
        if (k == 2) {
            // The tick is drawn with drawArt, antialiased, and laid over cell 2 at x = 32. The
            // strip's own painter has no antialiasing, which keeps the boxes sharp.
            QImage tick = drawArt(16, 16, [](QPainter& t) {
                QPainterPath path;
                path.moveTo(4.5, 7.5);
                path.lineTo(6.8, 10);
                path.lineTo(11, 4.8);
                QPen pen(colour::green, 2);
                pen.setCapStyle(Qt::RoundCap);
                pen.setJoinStyle(Qt::RoundJoin);
                t.setPen(pen);
                t.drawPath(path);
            });
            p.drawImage(32, 0, tick);
        }
    }
    return strip;
}

// ---- Lesson pages' notes -----------------------------------------------------

// A note: a yellow slip with its lower right corner folded up, and on it an
// exclamation mark (red) or a question mark (blue).
QImage noteIcon(bool question)
{
    // An 18 x 18 slip whose lower right corner is cut along a diagonal from (16.5, 12.5) to (12.5,
    // 16.5).
    return drawArt(18, 18, [question](QPainter& p) {
        QPainterPath slip;
        slip.moveTo(1.5, 1.5);
        slip.lineTo(16.5, 1.5);
        slip.lineTo(16.5, 12.5);
        slip.lineTo(12.5, 16.5);
        slip.lineTo(1.5, 16.5);
        slip.closeSubpath();
        const QColor rim(150, 118, 30);
        p.setPen(QPen(rim, 1));
        p.setBrush(QColor(255, 236, 140));
        p.drawPath(slip);
        // The fold is the triangle inside that corner, filled in a darker yellow and outlined with
        // the slip's rim pen.
        QPainterPath fold;
        fold.moveTo(16.5, 12.5);
        fold.lineTo(12.5, 12.5);
        fold.lineTo(12.5, 16.5);
        fold.closeSubpath();
        p.setBrush(QColor(226, 192, 84));
        p.drawPath(fold);

        // Blue for the question mark and red for the exclamation mark; both share the dot drawn
        // below.
        const QColor mark = question ? colour::blue : colour::red;
        if (question) {
            QPainterPath hook;
            hook.moveTo(6.2, 6.4);
            // Two cubic curves: the hook's round top, then its bend down to (9, 10.6), above the
            // dot.
            hook.cubicTo(6.2, 2.9, 11.8, 2.9, 11.8, 6.2);
            hook.cubicTo(11.8, 8.4, 9.0, 8.4, 9.0, 10.6);
            QPen pen(mark, 2.2);
            pen.setCapStyle(Qt::RoundCap);
            pen.setJoinStyle(Qt::RoundJoin);
            p.setPen(pen);
            p.setBrush(Qt::NoBrush);
            p.drawPath(hook);
        } else {
            p.setPen(Qt::NoPen);
            p.setBrush(mark);
            // The exclamation bar narrows from 3.6 wide at the top to 1.8 wide at y = 10.8.
            p.drawPolygon(QPolygonF({QPointF(7.2, 3.2), QPointF(10.8, 3.2), QPointF(9.9, 10.8), QPointF(8.1, 10.8)}));
        }
        // Reset because the question branch leaves its stroking pen on the painter.
        p.setPen(Qt::NoPen);
        p.setBrush(mark);
        p.drawEllipse(QPointF(9.0, 13.6), 1.5, 1.5);
    });
}

// ---- Rivodadi's archive pictures -----------------------------------------------

QImage exerciseSheet()
{
    return flatten(drawArt(64, 86, [](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(150, 146, 190, 90));
        // A translucent shadow, offset 3.5 to the right and 2.5 down from the sheet that is drawn
        // over it.
        p.drawRect(QRectF(7, 5, 52, 76));
        drawSheet(p, QRectF(3.5, 2.5, 52, 76), true);
        p.setPen(QPen(QColor(226, 120, 120), 1));
        // A margin line down the left side of the sheet.
        p.drawLine(QPointF(10.5, 4), QPointF(10.5, 77));
        drawPencil(p, QPointF(30, 76), QPointF(60, 46), 7);
    }), colour::theme0);
}

// A path below the data folder and the function that draws the image for it; nothing is drawn
// until main calls draw.
struct Picture {
    QString path;
    std::function<QImage()> draw;
};

std::vector<Picture> allPictures()
{
    // icon32 and icon16 turn a motif into a drawing function, and [=] copies the motif into the
    // returned function so that it outlives allPictures. icon32 first lays a gradient tile over
    // the whole 32 x 32 image.
    auto icon32 = [](const QColor& top, const QColor& bottom, Motif motif) {
        return [=] {
            return drawArt(32, 32, [&](QPainter& p) {
                drawTile(p, QRectF(0.5, 0.5, 31, 31), top, bottom);
                motif(p);
            });
        };
    };
    auto icon16 = [](Motif motif) { return [=] { return drawArt(16, 16, motif); }; };
    // main writes these in this order and stops at the first file it cannot write. Two entries use
    // calculatorTools with the same mask colour.
    return {
        {"pictures/stepwell/icon/128.png", icon32(colour::violet, colour::night, [](QPainter& p) {
             drawStairs(p, QRectF(4.5, 9.5, 23, 18), 3, colour::theme1);
             drawTrafficLight(p, QRectF(5, 2, 6, 15), Lamp::Green);
         })},
        {"pictures/curvance/icon/128.png", icon32(colour::paper, colour::theme1, [](QPainter& p) {
             // Axes and a parabola through its vertex, marked.
             p.setPen(QPen(colour::ink, 1.5));
             // The x axis runs at y = 22.5 and the y axis at x = 12.5.
             p.drawLine(QPointF(4, 22.5), QPointF(28, 22.5));
             p.drawLine(QPointF(12.5, 4), QPointF(12.5, 28));
             QPainterPath parabola;
             parabola.moveTo(8, 5);
             // With (18, 38) as its control point, the curve's lowest point falls at x = 18, y =
             // 21.5, which is where the blue dot marks the vertex.
             parabola.quadTo(18, 38, 28, 5);
             p.setPen(QPen(colour::red, 2));
             p.drawPath(parabola);
             p.setPen(Qt::NoPen);
             p.setBrush(colour::blue);
             p.drawEllipse(QPointF(18, 21.5), 2.5, 2.5);
         })},
        {"pictures/stepwell/bitmap/131.png", [] { return light(14, 44, Lamp::None, Qt::white); }},
        {"pictures/stepwell/bitmap/132.png", [] { return light(14, 44, Lamp::Green, Qt::white); }},
        {"pictures/stepwell/bitmap/133.png", [] { return light(14, 44, Lamp::Red, Qt::white); }},
        {"pictures/stepwell/bitmap/134.png", [] { return light(14, 44, Lamp::Yellow, Qt::white); }},
        {"pictures/stepwell/bitmap/136.png", stepwellTools},
        {"pictures/stepwell/bitmap/137.png", stepwellSplash},
        {"pictures/printview/icon/202.png", icon16([](QPainter& p) { drawPrinter(p, QRectF(1.5, 1.5, 13, 13)); })},
        {"pictures/pathmentor/icon/5.png",
         icon16([](QPainter& p) { drawArrowRight(p, QRectF(1.5, 2.5, 13, 11), colour::green); })},
        {"pictures/pathmentor/icon/201.png", icon16([](QPainter& p) { drawBulb(p, QRectF(2, 0.5, 12, 15)); })},
        {"pictures/rivodadi/icon/128.png", icon32(colour::theme1, colour::blue, [](QPainter& p) {
             drawTrafficLight(p, QRectF(10, 3, 12, 26), Lamp::Green);
         })},
        {"pictures/reckonry/icon/128.png", icon32(colour::theme0, colour::theme3, [](QPainter& p) {
             drawBalance(p, QRectF(3, 4, 26, 25));
         })},
        {"pictures/reckonry/bitmap/136.png", [] { return calculatorTools(qRgb(1, 241, 240)); }},
        {"pictures/reckonry/bitmap/196.png", reckonrySplash},
        {"pictures/sumwright/icon/128.png", icon32(colour::theme0, colour::theme1, [](QPainter& p) {
             drawCalculator(p, QRectF(7.5, 3.5, 17, 25));
         })},
        {"pictures/sumwright/bitmap/132.png", [] { return calculatorTools(qRgb(1, 241, 240)); }},
        {"pictures/sumwright/bitmap/136.png", sumwrightSplash},
        {"pictures/coursewright/icon/128.png", icon32(colour::theme1, colour::violet, [](QPainter& p) {
             drawBoard(p, QRectF(3.5, 6.5, 25, 19));
         })},
        {"pictures/coursewright/bitmap/163.png", coursewrightFace},
        {"pictures/coursewright/bitmap/149.png", headerImages},
        {"pictures/coursewright/icon/161.png", icon16([](QPainter& p) { drawBook(p, QRectF(1.5, 1.5, 13, 13)); })},
        {"pictures/coursewright/icon/162.png",
         icon16([](QPainter& p) { drawSheet(p, QRectF(2.5, 0.5, 11, 15), true); })},
        {"pictures/tutelary/icon/128.png", icon32(colour::theme1, colour::green, [](QPainter& p) {
             drawSheet(p, QRectF(5.5, 3.5, 17, 24), true);
             drawPencil(p, QPointF(15, 21), QPointF(27, 6), 3.5);
         })},
        {"resources/exercise/sheet.png", exerciseSheet},
        {"resources/exercise/sfetofor.png", [] { return light(30, 78, Lamp::None, colour::theme0); }},
        {"resources/exercise/sfet_grn.png", [] { return light(30, 78, Lamp::Green, colour::theme0); }},
        {"resources/exercise/sfet_yel.png", [] { return light(30, 78, Lamp::Yellow, colour::theme0); }},
        {"resources/exercise/sfet_red.png", [] { return light(30, 78, Lamp::Red, colour::theme0); }},
    };
}

// Pictures the lesson pages show, written as GIF files.
std::vector<Picture> allGifPictures()
{
    return {
        {"common/note_exlam.gif", [] { return noteIcon(false); }},
        {"common/note_quest.gif", [] { return noteIcon(true); }},
    };
}

}  // namespace
}  // namespace pictures

int main(int argc, char** argv)
{
    // The offscreen platform lets the tool run without a display, while a platform the caller has
    // already set is kept. It has to be set before QGuiApplication is built.
    if (!std::getenv("QT_QPA_PLATFORM"))
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QGuiApplication app(argc, argv);
    // Checked after QGuiApplication is built, because it takes its own options out of argc and
    // argv, so only the data folder should remain.
    if (argc != 2) {
        std::fprintf(stderr, "usage: tessaly-draw-pictures <data folder>\n");
        return 2;
    }
    const QDir data(QString::fromLocal8Bit(argv[1]));
    for (const pictures::Picture& picture : pictures::allPictures()) {
        const QString path = data.filePath(picture.path);
        // mkpath creates any missing folders above each file.
        QDir().mkpath(QFileInfo(path).path());
        // Each picture is drawn only here and then saved as PNG. The first failure exits with 1
        // and leaves the pictures already written in place.
        if (!picture.draw().save(path, "PNG")) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    for (const pictures::Picture& picture : pictures::allGifPictures()) {
        QFile file(data.filePath(picture.path));
        QDir().mkpath(QFileInfo(file).path());
        // GIF files are written from the bytes that gifData returns, not through QImage::save; a
        // short write or a failed flush counts as a failure.
        const QByteArray gif = pictures::gifData(picture.draw());
        if (!file.open(QIODevice::WriteOnly) || file.write(gif) != gif.size() || !file.flush()) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(file.fileName()));
            return 1;
        }
    }
    return 0;
}
