// The report list's drawing: every cell as text with an image, a check box,
// a progress bar or a combo cell, in the selection's colours.
#include "shared/widgets/xlist_ctrl.h"

#include <QPainter>

#include "platform/sys_colors.h"
#include "shared/draw_text.h"
#include "shared/widgets/image_list.h"
#include "shared/widgets/xheader_ctrl.h"
#include "shared/widgets/xlist_ctrl_internal.h"

namespace shared {

namespace {

// The end point is exclusive: hline(p, 2, 5, y) sets pixels 2 to 4, and an empty or reversed span
// draws nothing.
void hline(QPainter& p, int x0, int x1, int y)  // x1 exclusive
{
    if (x1 > x0)
        p.drawLine(x0, y, x1 - 1, y);
}

// Same end rule as hline, applied vertically.
void vline(QPainter& p, int x, int y0, int y1)  // y1 exclusive
{
    if (y1 > y0)
        p.drawLine(x, y0, x, y1 - 1);
}

// A 3-D edge round r: outer top-left / bottom-right colours, then inner.
void drawEdge(QPainter& p, WinRect r, const QColor& outerTL, const QColor& outerBR, const QColor& innerTL,
              const QColor& innerBR)
{
    // At most two rings are drawn, each one pixel further in, and drawing stops once the rectangle
    // is a single pixel wide or tall. The top-left pen stops one pixel short of each far corner,
    // so the bottom-right colour owns the top-right and bottom-left corner pixels.
    for (int ring = 0; ring < 2 && r.width() > 1 && r.height() > 1; ++ring) {
        p.setPen(ring == 0 ? outerTL : innerTL);
        hline(p, r.left, r.right - 1, r.top);
        vline(p, r.left, r.top, r.bottom - 1);
        p.setPen(ring == 0 ? outerBR : innerBR);
        hline(p, r.left, r.right, r.bottom - 1);
        vline(p, r.right - 1, r.top, r.bottom);
        r = WinRect(r.left + 1, r.top + 1, r.right - 1, r.bottom - 1);
    }
}

}  // namespace

QString CXListCtrl::FormatProgressText(const QString& text, int percent)
{
    // Empty text falls back to "%d%%", so 42 percent reads "42%".
    const QString format = text.isEmpty() ? QStringLiteral("%d%%") : text;
    QString out;
    bool placed = false;
    for (int i = 0; i < format.size(); ++i) {
        // A "%" at the very end is copied as it stands. Only the first "%d" takes the number, so
        // "%d of %d%%" with 7 gives "7 of %d%".
        if (format[i] == u'%' && i + 1 < format.size()) {
            if (format[i + 1] == u'%') {
                out += u'%';
                ++i;
                continue;
            }
            if (format[i + 1] == u'd' && !placed) {
                out += QString::number(percent);
                placed = true;
                ++i;
                continue;
            }
        }
        out += format[i];
    }
    return out;
}

// ---- painting ---------------------------------------------------------------

QImage CXListCtrl::Render()
{
    // grab paints the widget into a pixmap, including the header and the cells.
    return grab().toImage();
}

void CXListCtrl::selectionColours(int row, int column, QColor& text, QColor& background) const
{
    // Only selected rows change colour, and outside column 0 only with FullRowSelect. A focused
    // list uses the highlight colours; an unfocused one uses them only with show-selection-always
    // set, as window text on the face colour. Otherwise the colours are left unchanged.
    if (!selectionModel()->isRowSelected(row, {}))
        return;
    if (column != 0 && !(m_extendedStyle & XListStyle::FullRowSelect))
        return;
    if (hasFocus()) {
        text = m_colours.highlightText;
        background = m_colours.highlight;
    } else if (m_showSelAlways) {
        text = m_colours.windowText;
        background = m_colours.faceUnfocusedSelection;
    }
}

void CXListCtrl::paintCell(QPainter& painter, int row, int column, const QRect& rect)
{
    // The first cell carries the row's enabled flag.
    const XListCell* c = cell(row, column);
    const XListCell* first = cell(row, 0);
    QColor text = m_colours.windowText;
    QColor back = m_colours.window;
    if (c) {
        // An invalid colour, the QColor default, falls back to the window colours.
        text = c->textColour.isValid() ? c->textColour : text;
        back = c->backgroundColour.isValid() ? c->backgroundColour : back;
    }
    // A row is greyed when its first cell is disabled or its stored state has the cut bit.
    const bool grey = (first && !first->enabled) || (m_model->rows[row].state & LVIS_CUT);
    if (grey)
        text = m_colours.greyText;
    // The cell's kind is chosen in this order: progress, then combo, then check box, then plain
    // text. A combo cell in an unselected row is drawn as plain text.
    if (c && c->progress) {
        drawProgress(painter, row, column, rect, text, back);
    } else if (c && c->combo && selectionModel()->isRowSelected(row, {})) {
        drawCombo(painter, row, column, rect);
    } else if (c && c->checkState != -1) {
        drawCheckbox(painter, row, column, rect, text, back);
    } else {
        QRect area = rect;
        // The selection colours can replace the grey text, so grey is applied again after them.
        selectionColours(row, column, text, back);
        if (grey)
            text = m_colours.greyText;
        painter.fillRect(area, back);
        // drawImage moves area's left edge past the image, so the text starts to its right.
        drawImage(painter, row, column, area, back);
        drawText(painter, row, column, area, text, back);
    }
}

void CXListCtrl::drawText(QPainter& painter, int row, int column, QRect rect, const QColor& text, const QColor&)
{
    const QString value = m_model->text(row, column);
    if (value.isEmpty())
        return;
    // With neither Center nor Right set, the text is drawn left-aligned.
    unsigned format = DrawTextFormat::VCenter | DrawTextFormat::SingleLine;
    const XListAlign align = GetColumnAlign(column);
    if (align == XListAlign::Center)
        format |= DrawTextFormat::Center;
    else if (align == XListAlign::Right)
        format |= DrawTextFormat::Right;
    // Bold is set on a copy of the painter's font; the delegate's save and restore undoes it for
    // the next cell.
    QFont font = painter.font();
    const XListCell* c = cell(row, column);
    if (c && c->bold)
        font.setWeight(QFont::Bold);
    painter.setFont(font);
    painter.setPen(text);
    drawFormattedText(painter, rect, value, format);
}

void CXListCtrl::drawImage(QPainter& painter, int row, int column, QRect& rect, const QColor& back)
{
    const XListCell* c = cell(row, column);
    // Without an image list, a cell record or a non-negative image nothing is drawn, and the
    // rectangle keeps its left edge.
    if (!m_images || !c || c->image < 0)
        return;
    const int spacing = m_header->GetSpacing();
    const QSize size = m_images->GetImageSize();
    painter.save();
    painter.setClipRect(rect);
    painter.fillRect(QRect(rect.left() + spacing, rect.top(), size.width(), rect.height()) & rect, back);
    // The image is centred vertically: a 16-pixel image in a 17-pixel row sits at offset 0.
    m_images->Draw(painter, c->image, rect.left() + spacing, rect.top() + (rect.height() - size.height()) / 2);
    painter.restore();
    // The left edge moves by the spacing plus the image width, for example 6 + 16 = 22 pixels.
    rect.setLeft(rect.left() + spacing + size.width());
}

void CXListCtrl::drawCheckbox(QPainter& painter, int row, int column, const QRect& rect, QColor text, QColor back)
{
    selectionColours(row, column, text, back);
    const XListCell* c = cell(row, column);
    const XListCell* first = cell(row, 0);
    // A locked column's box is greyed as a disabled control's: face-coloured
    // inside, its tick grey.
    const bool locked = IsColumnLocked(column);
    const bool disabled = (first && !first->enabled) || locked;
    painter.fillRect(rect, back);
    const WinRect cellRect(rect);
    // The box is one pixel less than the cell height, for example 16 in a 17-pixel row.
    const int side = cellRect.height() - 1;
    const QString value = m_model->text(row, column);
    // With no text the box is centred: width 60 and side 16 give left + 30 - 8 - 1 = left + 21.
    // With text the box sits 9 pixels in.
    const int left = value.isEmpty() ? cellRect.left + cellRect.width() / 2 - side / 2 - 1 : cellRect.left + 9;
    WinRect box(left, cellRect.top, left + side, cellRect.top + side);
    painter.fillRect(box.rect(), locked ? m_colours.face : m_colours.window);
    // The edge starts one pixel right of the filled square's left side.
    box.left += 1;
    drawEdge(painter, box, m_colours.shadow, m_colours.highlight3d, platform::sysColor(platform::COLOR_3DDKSHADOW),
             platform::sysColor(platform::COLOR_3DLIGHT));
    if (c->checkState == 1) {
        painter.setPen(QPen(disabled ? m_colours.greyText : QColor(Qt::black), 1));
        // Seven 3-pixel vertical strokes run left from box.left + 9 to box.left + 3. Their tops
        // fall from top + 3 to top + 6 and rise back, making a V whose lowest point is at box.left
        // + 6.
        for (int stroke = 0; stroke < 7; ++stroke) {
            const int x = box.left + 9 - stroke;
            const int y = box.top + 3 + (stroke <= 3 ? stroke : 6 - stroke);
            painter.drawLine(x, y, x, y + 2);
        }
    }
    if (!value.isEmpty()) {
        painter.setPen(text);
        // The label starts kCheckboxTextGap pixels right of the box and runs to the cell's right
        // edge.
        drawFormattedText(painter, WinRect(box.right + kCheckboxTextGap, cellRect.top, cellRect.right, cellRect.bottom).rect(),
                          value, DrawTextFormat::VCenter | DrawTextFormat::SingleLine);
    }
}

void CXListCtrl::drawProgress(QPainter& painter, int row, int column, const QRect& rect, const QColor& text,
                              const QColor& back)
{
    const XListCell* c = cell(row, column);
    WinRect r(rect);
    // The frame is inset 1 pixel on the left, 2 on the right and 1 at the bottom.
    r.left += 1;
    r.right -= 2;
    r.bottom -= 1;
    painter.fillRect(rect, back);
    painter.setPen(m_colours.shadow);
    // The frame's ends are inclusive, hence the + 1 on each far coordinate.
    hline(painter, r.left, r.right + 1, r.top);
    hline(painter, r.left, r.right + 1, r.bottom);
    vline(painter, r.left, r.top, r.bottom + 1);
    vline(painter, r.right, r.top, r.bottom + 1);
    painter.fillRect(WinRect(r.left + 1, r.top + 1, r.right, r.bottom).rect(), QColor(224, 224, 224));
    painter.setPen(Qt::black);
    // A black line inside the top and left edges gives the grey well a sunken look.
    hline(painter, r.left + 1, r.right, r.top + 1);
    vline(painter, r.left + 1, r.top + 1, r.bottom);
    const WinRect bar(r.left + 2, r.top + 2, r.right, r.bottom);
    int filledRight = bar.left;
    if (c->progressPercent > 0) {
        // The filled width is the bar width times the percent over 100, plus 1: a 100-pixel bar at
        // 50 percent fills 51 pixels. At 0 nothing is filled and filledRight stays at bar.left.
        filledRight = bar.left + bar.width() * c->progressPercent / 100 + 1;
        painter.fillRect(WinRect(bar.left, bar.top, filledRight, bar.bottom).rect(), m_colours.highlight);
    }
    if (c->showProgressText) {
        const QString value = FormatProgressText(c->progressText, c->progressPercent);
        const QRect textRect = WinRect(r.left + 2, r.top + 1, r.right - 1, r.bottom - 1).rect();
        const unsigned format = DrawTextFormat::Center | DrawTextFormat::VCenter | DrawTextFormat::SingleLine;
        painter.save();
        // The text is drawn twice under complementary clips: in the background colour over the
        // filled part, and in the text colour over the rest, so it reads on both.
        painter.setClipRect(WinRect(r.left, r.top, filledRight, r.bottom).rect());
        painter.setPen(back);
        drawFormattedText(painter, textRect, value, format);
        painter.setClipRect(WinRect(filledRight, r.top, r.right + 1, r.bottom + 1).rect());
        painter.setPen(text);
        drawFormattedText(painter, textRect, value, format);
        painter.restore();
    }
}

void CXListCtrl::drawCombo(QPainter& painter, int row, int column, const QRect& rect)
{
    XListCell* c = cell(row, column);
    const XListCell* first = cell(row, 0);
    const bool disabled = first && !first->enabled;
    // A combo cell is drawn in the window colours whatever the selection colours are.
    painter.fillRect(rect, m_colours.window);
    WinRect r(rect);
    r.left += 1;
    r.top += 1;
    r.right -= 2;
    painter.setPen(m_colours.comboFrame);
    // drawRect with width and height reduced by 1 makes the outline cover r exactly.
    painter.drawRect(QRect(r.left, r.top, r.width() - 1, r.height() - 1));
    // The button is a square as wide as the frame is tall, set at the frame's right end.
    const int side = r.height();
    const WinRect button(r.right - side, r.top, r.right, r.bottom);
    painter.fillRect(WinRect(r.left + 2, r.top + 2, button.left, r.bottom - 2).rect(), Qt::white);
    // The text is taken by reference. The first paint of an empty combo cell stores the initial
    // pick in the row's text, so later reads of the text see it.
    QString& text = m_model->rows[row].texts[column];
    if (text.isEmpty() && c->comboStrings && c->initialComboSelection >= 0 &&
        c->initialComboSelection < c->comboStrings->size())
        text = c->comboStrings->at(c->initialComboSelection);
    if (!text.isEmpty()) {
        painter.setPen(disabled ? m_colours.greyText : m_colours.windowText);
        drawFormattedText(painter, WinRect(r.left + 2, r.top, button.left - 1, r.bottom).rect(), text,
                          DrawTextFormat::VCenter | DrawTextFormat::SingleLine);
    }
    painter.fillRect(button.rect(), m_colours.face);
    // An open list shows the button sunken, with the arrow shifted one pixel right and down, and
    // remembers the button's rectangle in m_comboButtonRect.
    const int shift = c->comboOpen ? 1 : 0;
    if (c->comboOpen) {
        m_comboButtonRect = button.rect();
        drawEdge(painter, button, m_colours.shadow, m_colours.highlight3d,
                 platform::sysColor(platform::COLOR_3DDKSHADOW), platform::sysColor(platform::COLOR_3DLIGHT));
    } else {
        drawEdge(painter, button, platform::sysColor(platform::COLOR_3DLIGHT),
                 platform::sysColor(platform::COLOR_3DDKSHADOW), m_colours.highlight3d, m_colours.shadow);
    }
    painter.setPen(Qt::black);
    // The arrow is 5 pixels wide and 3 tall, centred in the button. Its rows are 5, 3 and 1 pixels
    // long.
    const int x = button.left + (button.width() - 5) / 2 + shift;
    const int y = button.top + (button.height() - 3) / 2 + shift;
    for (int line = 0; line < 3; ++line)
        hline(painter, x + line, x + 5 - line, y + line);
}

}  // namespace shared
