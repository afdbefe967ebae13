/*
 * A horizontal QHeaderView that paints its own sections and keeps one Item record per section in
 * m_items, holding an image index, a greyed flag, a bitmap and an owner-drawn flag. setModel
 * connects the new model's column insertions and removals so the records shift along with their
 * columns, and syncItems pads or trims the list whenever the section count changes. paintItems
 * draws the face, each visible section's image, its right-aligned bitmap, its centred elided
 * caption, the separators and a 3-D frame. paintEvent calls it directly or through an off-screen
 * buffer, and Render calls it into an image. viewportEvent shows a caption as a tooltip only when
 * it overflows the room paintItems gives it, and the cached system colours are reloaded on a
 * palette change.
 */
#include "shared/widgets/xheader_ctrl.h"

#include <QEvent>
#include <QHelpEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QToolTip>

#include "platform/fonts.h"
#include "platform/sys_colors.h"
#include "shared/widgets/image_list.h"

namespace shared {

// Each change in the section count resizes the records through syncItems.
CXHeaderCtrl::CXHeaderCtrl(QWidget* parent)
    : QHeaderView(Qt::Horizontal, parent)
{
    setSectionsClickable(true);
    setHighlightSections(false);
    setFont(platform::fonts::defaultGuiFont());
    refreshColours();
    connect(this, &QHeaderView::sectionCountChanged, this, [this] { syncItems(); });
}

// Caches the system colours that paintItems uses; called at construction and again on each
// PaletteChange.
void CXHeaderCtrl::refreshColours()
{
    m_highlight = platform::sysColor(platform::COLOR_BTNHIGHLIGHT);
    m_shadow = platform::sysColor(platform::COLOR_BTNSHADOW);
    m_face = platform::sysColor(platform::COLOR_BTNFACE);
    m_text = platform::sysColor(platform::COLOR_BTNTEXT);
}

// QVector::resize adds default Items at the end or drops trailing records, so records always index
// by logical section.
void CXHeaderCtrl::syncItems()
{
    // Keeps one record per section; the list inserts columns at the end or
    // moves records itself before the count changes.
    if (m_items.size() != count())
        m_items.resize(count());
}

// The old model's connections are cut and all records cleared, so none carry over. syncItems then
// sizes the list to the new model's column count.
void CXHeaderCtrl::setModel(QAbstractItemModel* newModel)
{
    disconnect(m_inserted);
    disconnect(m_removed);
    m_items.clear();
    if (newModel) {
        // Connected before the view's own handlers, so the records have moved
        // when the section count changes.
        m_inserted = connect(newModel, &QAbstractItemModel::columnsInserted, this, &CXHeaderCtrl::columnsInserted);
        m_removed = connect(newModel, &QAbstractItemModel::columnsAboutToBeRemoved, this,
                            &CXHeaderCtrl::columnsAboutToBeRemoved);
    }
    QHeaderView::setModel(newModel);
    syncItems();
}

// Only top-level columns are tracked, and out-of-range notices are ignored. Default records are
// inserted at first so later records move with their columns: inserting columns 1 to 2 into three
// records gives five, with the old record 1 now at index 3.
void CXHeaderCtrl::columnsInserted(const QModelIndex& parent, int first, int last)
{
    if (!parent.isValid() && first >= 0 && first <= m_items.size() && last >= first)
        m_items.insert(first, last - first + 1, Item{});
}

// Runs before the model drops the columns, so the records go while their indices still hold.
void CXHeaderCtrl::columnsAboutToBeRemoved(const QModelIndex& parent, int first, int last)
{
    if (!parent.isValid() && first >= 0 && last < m_items.size() && last >= first)
        m_items.remove(first, last - first + 1);
}

// The image size is cached for painting and sizeHint; a null list gives 0 x 0, which hides all
// images.
void CXHeaderCtrl::SetImageList(const CImageList* images)
{
    m_images = images;
    m_imageSize = images ? images->GetImageSize() : QSize(0, 0);
    viewport()->update();
}

// Syncs first so a section added since the last sync can be set; an index out of range returns
// false.
bool CXHeaderCtrl::SetItemImage(int item, int image)
{
    syncItems();
    if (item < 0 || item >= m_items.size())
        return false;
    m_items[item].image = image;
    viewport()->update();
    return true;
}

// Being const it cannot sync, so it also checks against count() and returns -1 for a record past
// the current sections.
int CXHeaderCtrl::GetItemImage(int item) const
{
    if (item < 0 || item >= m_items.size() || item >= count())
        return -1;
    return m_items[item].image;
}

bool CXHeaderCtrl::SetItemGreyed(int item, bool greyed)
{
    syncItems();
    if (item < 0 || item >= m_items.size())
        return false;
    m_items[item].greyed = greyed;
    viewport()->update();
    return true;
}

bool CXHeaderCtrl::IsItemGreyed(int item) const
{
    return item >= 0 && item < m_items.size() && item < count() && m_items[item].greyed;
}

bool CXHeaderCtrl::SetItemBitmap(int item, const QPixmap& bitmap)
{
    syncItems();
    if (item < 0 || item >= m_items.size())
        return false;
    m_items[item].bitmap = bitmap;
    viewport()->update();
    return true;
}

bool CXHeaderCtrl::SetItemOwnerDrawn(int item, bool ownerDrawn)
{
    syncItems();
    if (item < 0 || item >= m_items.size())
        return false;
    m_items[item].ownerDrawn = ownerDrawn;
    viewport()->update();
    return true;
}

// The base draws nothing, so an owner-drawn section shows only the face fill and its separators.
void CXHeaderCtrl::DrawItem(QPainter&, const HeaderDrawItem&) {}

// The height covers the font plus 8 and the image plus 4. With a 13-pixel font and 16-pixel images
// that is the larger of the base hint, 21 and 20.
QSize CXHeaderCtrl::sizeHint() const
{
    QSize hint = QHeaderView::sizeHint();
    const int imageHeight = m_imageSize.height() + 4;
    hint.setHeight(std::max({hint.height(), fontMetrics().height() + 8, imageHeight}));
    return hint;
}

void CXHeaderCtrl::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::PaletteChange)
        refreshColours();
    QHeaderView::changeEvent(event);
}

void CXHeaderCtrl::paintEvent(QPaintEvent* event)
{
    // Only the damaged area is repainted, but the whole viewport is passed as the client so
    // section positions stay the same.
    const QRect area = event->rect();
    QPainter target(viewport());
    if (!m_doubleBuffer) {
        paintItems(target, viewport()->rect(), area);
        return;
    }
    // Drawn off screen over the area being painted, then copied in one step.
    QImage buffer(area.size(), QImage::Format_RGB32);
    {
        QPainter painter(&buffer);
        // Translated so viewport coordinates land in the buffer, which starts at the area's
        // top-left.
        painter.translate(-area.topLeft());
        paintItems(painter, viewport()->rect(), area);
    }
    target.drawImage(area.topLeft(), buffer);
}

// Paints the whole header into an image of the widget's size, taking the image's own rect as the
// client.
QImage CXHeaderCtrl::Render()
{
    syncItems();
    QImage image(size(), QImage::Format_RGB32);
    QPainter painter(&image);
    paintItems(painter, image.rect(), image.rect());
    return image;
}

bool CXHeaderCtrl::viewportEvent(QEvent* event)
{
    // Events other than tooltips, and any event when there is no model, go to the base class.
    if (event->type() != QEvent::ToolTip || !model())
        return QHeaderView::viewportEvent(event);
    syncItems();
    const auto* help = static_cast<QHelpEvent*>(event);
    const int logical = logicalIndexAt(help->pos());
    // Owner-drawn sections never get a tooltip.
    if (logical >= 0 && logical < static_cast<int>(m_items.size()) && !m_items[logical].ownerDrawn) {
        const QString text = model()->headerData(logical, orientation(), Qt::DisplayRole).toString().left(80);
        // The room paintItems leaves the text: the section less its margins,
        // its image and its bitmap.
        const Item& item = m_items[logical];
        int room = sectionSize(logical) - 2 * m_spacing;
        // Only indices from 1 to below the image count take room, the same rule paintItems uses.
        if (m_images && item.image > 0 && item.image < m_images->GetImageCount())
            room -= m_imageSize.width() + m_spacing;
        if (!item.bitmap.isNull())
            room -= item.bitmap.width() + m_spacing;
        if (!text.isEmpty() && fontMetrics().horizontalAdvance(text) > room) {
            QToolTip::showText(help->globalPos(), text, this);
            return true;
        }
    }
    // No tooltip is needed, so any shown one is hidden and the event is marked unhandled.
    QToolTip::hideText();
    event->ignore();
    return true;
}

// Walks sections in visual order and records the extent from the first visible section's left edge
// to the last one's right edge, used for the frame.
void CXHeaderCtrl::paintItems(QPainter& painter, const QRect& client, const QRect& area)
{
    syncItems();
    painter.fillRect(client, m_face);
    painter.setFont(font());
    painter.setPen(m_text);

    int extentLeft = 0;
    int extentRight = 0;
    bool any = false;
    for (int visual = 0; visual < count(); ++visual) {
        const int logical = logicalIndex(visual);
        if (logical < 0 || isSectionHidden(logical))
            continue;
        const int left = sectionViewportPosition(logical);
        const int width = sectionSize(logical);
        if (!any) {
            extentLeft = left;
            any = true;
        }
        extentRight = left + width;
        const QRect rect(left, 0, width, client.height());
        const Item& item = m_items[logical];
        // Sections outside the area or of zero width are not drawn, but they still extend the
        // frame and get separators.
        if (rect.intersects(area) && width > 0) {
            if (item.ownerDrawn) {
                painter.save();
                DrawItem(painter, HeaderDrawItem{logical, rect});
                painter.restore();
            } else {
                int x = rect.left() + m_spacing;
                // Content packs inward: the image from the left, the bitmap from the right, and
                // the caption in what remains.
                int right = rect.left() + rect.width() - m_spacing;  // exclusive
                // The image is drawn only when it fits before right, and clipping keeps it inside
                // the section.
                if (m_images && item.image > 0 && item.image < m_images->GetImageCount() &&
                    x + m_imageSize.width() <= right) {
                    painter.save();
                    painter.setClipRect(QRect(x, rect.top(), right - x, rect.height()));
                    const QPoint at(x, rect.top() + (rect.height() - m_imageSize.height()) / 2);
                    m_images->Draw(painter, item.image, at.x(), at.y());
                    if (item.greyed) {
                        // A 60 % face-coloured fill over the image fades it for a greyed section.
                        painter.setOpacity(0.6);
                        painter.fillRect(QRect(at, m_imageSize), m_face);
                    }
                    painter.restore();
                    x += m_imageSize.width() + m_spacing;
                }
                if (!item.bitmap.isNull() && right - item.bitmap.width() >= x) {
                    painter.drawPixmap(right - item.bitmap.width(),
                                       rect.top() + (rect.height() - item.bitmap.height()) / 2,
                                       item.bitmap);
                    // Moving right past the bitmap and one spacing keeps the caption from
                    // overlapping it.
                    right -= item.bitmap.width() + m_spacing;
                }
                const QString text =
                    model() ? model()->headerData(logical, orientation(), Qt::DisplayRole).toString().left(80)
                            : QString();
                // The caption is cut to 80 characters, centred in the remaining room and elided on
                // the right. Greyed sections use the system grey text colour, and the pen is
                // restored afterwards.
                if (!text.isEmpty() && right > x) {
                    const QRect textRect(x, rect.top(), right - x, rect.height());
                    painter.setPen(item.greyed ? platform::sysColor(platform::COLOR_GRAYTEXT)
                                               : QColor::fromRgb(kTextColour));
                    painter.drawText(textRect, Qt::AlignCenter | Qt::TextSingleLine,
                                     painter.fontMetrics().elidedText(text, Qt::ElideRight, textRect.width()));
                    painter.setPen(m_text);
                }
            }
        }
        // Each visual position but the last gets a separator: a shadow line one pixel inside the
        // edge and a highlight line on it, both inset 2 pixels top and bottom.
        if (visual + 1 < count()) {
            const int edge = rect.left() + rect.width();
            painter.setPen(m_shadow);
            painter.drawLine(edge - 1, rect.top() + 2, edge - 1, rect.bottom() - 2);
            painter.setPen(m_highlight);
            painter.drawLine(edge, rect.top() + 2, edge, rect.bottom() - 2);
            painter.setPen(m_text);
        }
    }
    // Example: sections spanning 0 to 300 in a 24-pixel client give a highlight along row 0 to x
    // 298 and down column 0 to y 22, and a shadow along row 23 to x 299 and down column 299.
    if (any && extentRight - extentLeft > 0) {
        // The 3-D frame: highlight at the top and left, shadow at the bottom
        // and right of the items' extent.
        const int bottom = client.height() - 1;
        const int right = extentRight - 1;
        painter.setPen(m_highlight);
        painter.drawLine(extentLeft, 0, right - 1, 0);
        painter.drawLine(extentLeft, 0, extentLeft, bottom - 1);
        painter.setPen(m_shadow);
        painter.drawLine(extentLeft, bottom, right, bottom);
        painter.drawLine(right, 0, right, bottom);
    }
}

}  // namespace shared
