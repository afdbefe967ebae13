/*
 * Implements the tab controls on top of a QTabBar that lives inside a clipping row widget and
 * scrolls by being shifted left, with a flat spin button shown on the right when the tabs
 * overflow. Edits to the tabs change the bar and the parallel m_images vector together, then
 * updateIcons or layoutRow recompute the row, the spin range and the bar's offset. The spin's
 * scrolled signal drives scrollTo, and a change of the current tab drives ensureVisible. When
 * owner-drawn, the control's paintEvent fills the background and draws the page border, while the
 * bar's paintEvent hands the tabs to paintItems and the virtual drawing operations, the selected
 * tab last. m_settingSelection is raised around every programmatic change so that selChange
 * reports only the user's clicks.
 */
#include "shared/widgets/flat_tab_ctrl.h"

#include <QEvent>
#include <QFontMetrics>
#include <QIcon>
#include <QPainter>
#include <QStyleOptionTabWidgetFrame>
#include <QTabBar>

#include "platform/fonts.h"
#include "platform/sys_colors.h"
#include "shared/widgets/flat_spin_button.h"
#include "shared/widgets/image_list.h"

namespace shared {
namespace {

// A function-local static, so there is one word per process, already 0 before any control exists,
// and every caller reads and writes the same object.
unsigned& styleWord()
{
    static unsigned word = 0;
    return word;
}

// Pixels kept free between the clipped row's end and the spin button while the row overflows.
constexpr int kSpinGap = 2;
// Unselected tabs sit this much lower than the selected one.
constexpr int kUnselectedDrop = 2;
// The selected tab reaches this much further to each side.
constexpr int kSelectedSpread = 2;

}  // namespace

void SetFlatTabStyleFlags(bool enable, unsigned flags)
{
    // The flags replace the word rather than being ORed into it: enabling 8 and then 4 leaves 4,
    // and disabling clears it whatever flags are passed.
    styleWord() = enable ? flags : 0;
}

unsigned GetFlatTabStyleFlags()
{
    return styleWord();
}

// The row of tabs: the Qt style draws it, or, owner-drawn, its control.
class FlatTabBar : public QTabBar {
public:
    explicit FlatTabBar(CFlatTabCtrl& control, QWidget* parent) : QTabBar(parent), m_control(control)
    {
        // No base line, no scroll buttons of its own and no elision, so each tab keeps its full
        // width; scrolling is done by moving the whole bar inside m_row instead.
        setDrawBase(false);
        setExpanding(false);
        setUsesScrollButtons(false);
        setElideMode(Qt::ElideNone);
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        if (!m_control.IsOwnerDrawn())
            return QTabBar::paintEvent(event);
        QPainter painter(this);
        // The bar sits inside m_row at a negative offset, so translating by its position in the
        // control lets paintItems work in control coordinates, the same ones GetItemRect answers.
        painter.translate(-mapTo(&m_control, QPoint(0, 0)));
        m_control.paintItems(painter);
    }

private:
    CFlatTabCtrl& m_control;
};

CFlatTabCtrl::CFlatTabCtrl(int drawingMode, QWidget* parent) : QWidget(parent)
{
    // m_row is the viewport: the bar is its child, so tabs scrolled past the left or running under
    // the spin are clipped at the row's edges.
    m_row = new QWidget(this);
    m_bar = new FlatTabBar(*this, m_row);
    m_spin = new CFlatSpinButton(this);
    m_spin->SetVertical(false);
    m_spin->hide();
    m_bar->setFont(platform::fonts::defaultGuiFont());
    connect(m_spin, &CFlatSpinButton::scrolled, this, [this](int position) { scrollTo(position); });
    // currentChanged also fires on inserts, removals and setCurrentIndex; those run with
    // m_settingSelection set, so only user choices reach selChange, while scrolling and repainting
    // happen either way.
    connect(m_bar, &QTabBar::currentChanged, this, [this](int index) {
        ensureVisible(index);
        update();
        if (!m_settingSelection)
            emit selChange(index);
    });
    // An out-of-range mode is ignored and the control keeps mode 0.
    if (drawingMode >= 0 && drawingMode <= 2)
        m_drawMode = drawingMode;
    m_ownerDrawn = m_drawMode != 0;
    // Runs after the mode is set, so a non-zero style word turns even mode 0 into owner-drawn.
    attach();
    layoutRow();
}

CFlatTabCtrl::~CFlatTabCtrl() = default;

void CFlatTabCtrl::attach()
{
    if (GetFlatTabStyleFlags() != 0)
        m_ownerDrawn = true;
}

int CFlatTabCtrl::InsertItem(int index, const QString& text, void* data)
{
    return InsertItem(index, text, -1, data);
}

int CFlatTabCtrl::InsertItem(int index, const QString& text, int image, void* data)
{
    m_settingSelection = true;
    // The index is clamped: -5 inserts at 0, and 99 with three tabs appends at 3.
    const int at = m_bar->insertTab(std::clamp(index, 0, m_bar->count()), text);
    m_bar->setTabData(at, QVariant::fromValue(data));
    // The image entry goes in at the bar's answered index so m_images stays aligned tab for tab.
    m_images.insert(at, image);
    m_settingSelection = false;
    updateIcons();
    return at;
}

CImageList* CFlatTabCtrl::SetImageList(CImageList* list)
{
    CImageList* previous = m_imageList;
    m_imageList = list;
    updateIcons();
    return previous;
}

int CFlatTabCtrl::GetItemImage(int index) const
{
    return index >= 0 && index < m_images.size() ? m_images[index] : -1;
}

bool CFlatTabCtrl::SetItemImage(int index, int image)
{
    if (index < 0 || index >= m_images.size())
        return false;
    m_images[index] = image;
    updateIcons();
    return true;
}

// The tab bar's icons give each tab its room (and the style draws them when
// the tabs are not owner-drawn).
void CFlatTabCtrl::updateIcons()
{
    // Without a list the icon size is empty and every icon is cleared, so tabs lose the image
    // room.
    const QSize size = m_imageList ? m_imageList->GetImageSize() : QSize();
    m_bar->setIconSize(size);
    for (int i = 0; i < m_bar->count(); ++i) {
        const QPixmap image = m_imageList ? m_imageList->GetImage(GetItemImage(i)) : QPixmap();
        m_bar->setTabIcon(i, image.isNull() ? QIcon() : QIcon(image));
    }
    layoutRow();
}

int CFlatTabCtrl::DrawItemImage(QPainter& painter, const TabDrawItem& item, const QRect& rect) const
{
    // Answers 0 without drawing for no list or an out-of-range image, so callers leave their text
    // rectangle unshifted.
    if (!m_imageList || GetItemImage(item.item) < 0 || GetItemImage(item.item) >= m_imageList->GetImageCount())
        return 0;
    const QSize size = m_imageList->GetImageSize();
    // Vertically centred: a 24-pixel rect with 16-pixel images draws at top + 4.
    m_imageList->Draw(painter, GetItemImage(item.item), rect.left(), rect.top() + (rect.height() - size.height()) / 2);
    return size.width();
}

bool CFlatTabCtrl::DeleteItem(int index)
{
    if (index < 0 || index >= m_bar->count())
        return false;
    m_settingSelection = true;
    // Removing the current tab moves the bar's current index; the flag keeps that from being
    // reported.
    m_bar->removeTab(index);
    m_images.remove(index);
    m_settingSelection = false;
    layoutRow();
    return true;
}

void CFlatTabCtrl::DeleteAllItems()
{
    m_settingSelection = true;
    // Removes from the end one tab at a time, each with selChange suppressed, until the bar is
    // empty.
    while (m_bar->count() > 0)
        m_bar->removeTab(m_bar->count() - 1);
    m_images.clear();
    m_settingSelection = false;
    layoutRow();
}

int CFlatTabCtrl::GetItemCount() const
{
    return m_bar->count();
}

QString CFlatTabCtrl::GetItemText(int index) const
{
    return m_bar->tabText(index);
}

void* CFlatTabCtrl::GetItemData(int index) const
{
    if (index < 0 || index >= m_bar->count())
        return nullptr;
    // Data is stored as a void* inside the tab's QVariant and read back the same way.
    return m_bar->tabData(index).value<void*>();
}

bool CFlatTabCtrl::SetItemData(int index, void* data)
{
    if (index < 0 || index >= m_bar->count())
        return false;
    m_bar->setTabData(index, QVariant::fromValue(data));
    return true;
}

int CFlatTabCtrl::GetCurSel() const
{
    return m_bar->currentIndex();
}

int CFlatTabCtrl::SetCurSel(int index)
{
    if (index < 0 || index >= m_bar->count())
        return -1;
    // The previous index is answered even when it equals the new one.
    const int previous = m_bar->currentIndex();
    m_settingSelection = true;
    m_bar->setCurrentIndex(index);
    m_settingSelection = false;
    return previous;
}

QRect CFlatTabCtrl::GetItemRect(int index) const
{
    if (index < 0 || index >= m_bar->count())
        return {};
    // tabRect is in bar coordinates; adding the bar's position, which includes its negative scroll
    // offset, gives control coordinates.
    return m_bar->tabRect(index).translated(m_bar->mapTo(this, QPoint(0, 0)));
}

int CFlatTabCtrl::GetRowWidth() const
{
    return m_bar->sizeHint().width();
}

int CFlatTabCtrl::rowHeight() const
{
    // At least the font height plus 8, so a 13-pixel font gives a 21-pixel row even when the
    // style's hint is smaller.
    return std::max(m_bar->sizeHint().height(), m_bar->fontMetrics().height() + 8);
}

QRect CFlatTabCtrl::GetPageRect() const
{
    // The border runs along the row's last line and the control's edges; the
    // page lies inside it.
    const int top = rowHeight() - 1;
    // Worked through: a row height of 22 and a 200 x 150 control give QRect(0, 21, 200, 129),
    // shrunk to (1, 22, 198, 127).
    return QRect(0, top, width(), height() - top).adjusted(1, 1, -1, -1);
}

bool CFlatTabCtrl::SetDrawMode(int mode)
{
    if (mode < 0 || mode > 2)
        return false;
    m_drawMode = mode;
    // Owner drawing now follows the mode alone; the style word is not consulted here.
    m_ownerDrawn = mode != 0;
    update();
    m_bar->update();
    return true;
}

void CFlatTabCtrl::SetBkColor(const QColor& colour)
{
    m_bkColour = colour;
    update();
    m_bar->update();
}

QColor CFlatTabCtrl::GetBkColor() const
{
    return m_bkColour.isValid() ? m_bkColour : platform::sysColor(platform::COLOR_BTNFACE);
}

void CFlatTabCtrl::SetSecondColor(const QColor& colour)
{
    m_secondColour = colour;
    update();
    m_bar->update();
}

void CFlatTabCtrl::SetFrameColor(const QColor& colour)
{
    m_frameColour = colour;
    update();
    m_bar->update();
}

void CFlatTabCtrl::layoutRow()
{
    const int height = rowHeight();
    const int total = GetRowWidth();
    // A single tab never overflows: with one tab the spin stays hidden even if it is wider than
    // the control.
    const bool overflow = m_bar->count() > 1 && total > width();
    int available = width();
    if (overflow) {
        const QSize spin = m_spin->sizeHint();
        available = std::max(0, width() - spin.width() - kSpinGap);
        // The spin sits at the control's right end, its bottom 3 pixels above the row's bottom,
        // never above y 0.
        m_spin->setGeometry(width() - spin.width(), std::max(0, height - spin.height() - 3), spin.width(),
                            spin.height());
        // The last first tab that still fills the row to its end.
        int lastFirst = m_bar->count() - 1;
        // Finds the smallest first tab whose tail still fits: three 60-pixel tabs (total 180) and
        // 130 available stop at 1, because 180 - 60 fits but 180 - 0 does not, giving a spin range
        // of 0..1.
        while (lastFirst > 0 && total - m_bar->tabRect(lastFirst - 1).x() <= available)
            --lastFirst;
        m_spin->SetRange(0, lastFirst);
        // Clamps the scroll position after tabs were removed or the control widened.
        m_firstVisible = std::min(m_firstVisible, lastFirst);
        m_spin->SetPos(m_firstVisible);
        m_spin->show();
        m_spin->raise();
    } else {
        m_firstVisible = 0;
        m_spin->hide();
    }
    m_row->setGeometry(0, 0, available, height);
    // The bar is shifted left by the first visible tab's x, so that tab starts at the row's left
    // edge.
    const int offset = m_bar->count() > 0 ? m_bar->tabRect(m_firstVisible).x() : 0;
    // The bar is at least as wide as the row so it covers the whole visible strip.
    m_bar->setGeometry(-offset, 0, std::max(total, available), height);
    update();
}

void CFlatTabCtrl::scrollTo(int first)
{
    // With no tabs only 0 passes; other out-of-range positions are ignored.
    if (first < 0 || first >= std::max(1, m_bar->count()))
        return;
    m_firstVisible = first;
    layoutRow();
    // Drawn at once, as a scrolled row is.
    repaint();
}

void CFlatTabCtrl::ensureVisible(int index)
{
    // Only acts while the row is scrolling, that is, while the spin is shown.
    if (index < 0 || !m_spin->isVisible())
        return;
    const QRect tab = GetItemRect(index);
    // A tab cut at the left becomes the first one shown.
    if (tab.left() < 0) {
        scrollTo(index);
    } else if (tab.right() >= m_row->width()) {
        int first = m_firstVisible;
        // Advances the first tab until the wanted tab's right edge fits in the row, then caps it
        // at the spin's maximum so the row never scrolls past its last full position.
        while (first < index && m_bar->tabRect(index).right() - m_bar->tabRect(first).x() >= m_row->width())
            ++first;
        scrollTo(std::min(first, m_spin->GetMaximum()));
    }
}

void CFlatTabCtrl::resizeEvent(QResizeEvent*)
{
    layoutRow();
}

void CFlatTabCtrl::SetTabFont(const QFont& font)
{
    m_bar->setFont(font);
    layoutRow();
}

QFont CFlatTabCtrl::GetTabFont() const
{
    return m_bar->font();
}

void CFlatTabCtrl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), GetBkColor());
    const QRect page = GetPageRect();
    if (m_ownerDrawn) {
        // Owner-drawn: only the page border is drawn here, with item -1; the tabs are painted by
        // the bar above this widget.
        DrawMainBorder(painter, TabDrawItem{-1, page, false});
        return;
    }
    QStyleOptionTabWidgetFrame frame;
    frame.initFrom(this);
    // The frame is grown back by one pixel because GetPageRect already excludes the border line.
    frame.rect = page.adjusted(-1, -1, 1, 1);
    frame.shape = QTabBar::RoundedNorth;
    style()->drawPrimitive(QStyle::PE_FrameTabWidget, &frame, &painter, this);
}

void CFlatTabCtrl::paintItems(QPainter& painter)
{
    painter.setFont(m_bar->font());
    const int current = m_bar->currentIndex();
    // Each operation runs between save and restore so pen or brush changes in an override do not
    // leak into the next tab.
    const auto drawOne = [&](int index, bool selected) {
        const QRect tab = GetItemRect(index);
        // A tab at (10, 0, 60x22) is drawn selected as (8, 0, 64x22) and unselected as (10, 2,
        // 60x19).
        const QRect shown = selected ? tab.adjusted(-kSelectedSpread, 0, kSelectedSpread, 0)
                                     : tab.adjusted(0, kUnselectedDrop, 0, -1);
        const TabDrawItem item{index, shown, selected};
        painter.save();
        DrawItem(painter, item);
        painter.restore();
        painter.save();
        DrawItemBorder(painter, item);
        painter.restore();
    };
    // Unselected tabs first, the selected one last, so its widened rectangle overlaps its
    // neighbours.
    for (int index = 0; index < m_bar->count(); ++index) {
        if (index != current)
            drawOne(index, false);
    }
    if (current >= 0)
        drawOne(current, true);
}

QColor CFlatTabCtrl::GetTabColor(bool) const
{
    return m_secondColour.isValid() ? m_secondColour : platform::sysColor(platform::COLOR_BTNFACE);
}

QColor CFlatTabCtrl::GetTabTextColor(bool) const
{
    return platform::sysColor(platform::COLOR_WINDOWTEXT);
}

void CFlatTabCtrl::DrawItem(QPainter& painter, const TabDrawItem& item)
{
    painter.fillRect(item.rect, GetTabColor(item.selected));
    painter.setPen(GetTabTextColor(item.selected));
    // Three pixels of padding on each side; an image pushes the text right by its width plus 2.
    QRect text = item.rect.adjusted(3, 0, -3, 0);
    if (const int image = DrawItemImage(painter, item, text))
        text.setLeft(text.left() + image + 2);
    painter.drawText(text, Qt::AlignCenter | Qt::TextSingleLine,
                     painter.fontMetrics().elidedText(GetItemText(item.item), Qt::ElideRight, text.width()));
}

void CFlatTabCtrl::DrawMainBorder(QPainter& painter, const TabDrawItem& item)
{
    if (!m_frameColour.isValid())
        return;
    painter.setPen(m_frameColour);
    painter.setBrush(Qt::NoBrush);
    // drawRect's outline extends one pixel past the rect's right and bottom, so shifting up and
    // left by one puts all four lines just outside the page.
    painter.drawRect(item.rect.adjusted(-1, -1, 0, 0));
}

void CFlatTabCtrl::DrawItemBorder(QPainter& painter, const TabDrawItem& item)
{
    if (!m_frameColour.isValid())
        return;
    const QRect r = item.rect;
    painter.setPen(m_frameColour);
    // Left, top and right only; the open bottom lets the tab join the page.
    painter.drawLine(r.topLeft(), r.bottomLeft());
    painter.drawLine(r.topLeft(), r.topRight());
    painter.drawLine(r.topRight(), r.bottomRight());
}

// CColorTabCtrl

CColorTabCtrl::CColorTabCtrl(QWidget* parent) : CFlatTabCtrl(0, parent) {}

bool CColorTabCtrl::Create(unsigned style, const QRect& rect, QWidget* parent, int id)
{
    // Without a parent nothing is changed.
    if (!parent)
        return false;
    constexpr unsigned kVisible = 0x10000000;
    setParent(parent);
    setGeometry(rect);
    m_id = id;
    QFont caption = platform::fonts::defaultGuiFont();
    caption.setPixelSize(14);
    caption.setWeight(QFont::Bold);
    SetTabFont(caption);
    // The constructor used mode 0, so the colour drawing takes effect only if the style word is
    // non-zero by now; otherwise the Qt style draws the tabs.
    attach();
    setVisible((style & kVisible) != 0);
    return true;
}

QColor CColorTabCtrl::Darken(const QColor& colour, double factor)
{
    // (200, 100, 50) at 0.5 gives (100, 50, 25); any factor above 1 returns the colour unchanged.
    const double f = std::clamp(factor, 0.0, 1.0);
    return QColor(static_cast<int>(colour.red() * f), static_cast<int>(colour.green() * f),
                  static_cast<int>(colour.blue() * f));
}

QColor CColorTabCtrl::Lighten(const QColor& colour, double factor)
{
    const double f = std::max(factor, 1.0);
    // At 1.5 a component of 224 gives 336, capped to 255; at 1.12, 223 gives 249 after truncation.
    const auto lift = [f](int component) { return std::min(255, static_cast<int>(component * f)); };
    return QColor(lift(colour.red()), lift(colour.green()), lift(colour.blue()));
}

QSize CColorTabCtrl::MeasureText(const QFontMetrics& metrics, const QString& text, int maxWidth, QString* shown)
{
    QString line = text;
    // Newlines become spaces so the caption measures and draws as a single line.
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    const QString elided = metrics.elidedText(line, Qt::ElideRight, std::max(0, maxWidth));
    if (shown)
        *shown = elided;
    return QSize(metrics.horizontalAdvance(elided), metrics.height());
}

QColor CColorTabCtrl::GetTabColor(bool selected) const
{
    const unsigned f = GetFlatTabStyleFlags();
    if (!selected)
        return (((f & 1) && !(f & 16)) || (f & 2)) ? m_itemColour1 : m_itemColour2;
    // Selected tabs take the button face unless bit 4 is set; with it, bit 2 picks colour 2.
    if (!(f & 4))
        return platform::sysColor(platform::COLOR_BTNFACE);
    return (f & 2) ? m_itemColour2 : m_itemColour1;
}

QColor CColorTabCtrl::GetTabTextColor(bool selected) const
{
    if (selected)
        return platform::sysColor(platform::COLOR_WINDOWTEXT);
    const unsigned f = GetFlatTabStyleFlags();
    // Unselected captions are half the background colour when bit 1 or 2 is set, otherwise half
    // the button face.
    const QColor base = (f & (1 | 2)) ? GetBkColor() : platform::sysColor(platform::COLOR_BTNFACE);
    return Darken(base, 0.5);
}

void CColorTabCtrl::DrawItem(QPainter& painter, const TabDrawItem& item)
{
    const QColor base = GetTabColor(item.selected);
    const QRect r = item.rect;
    // The height guard keeps the interpolation below from dividing by zero.
    if ((GetFlatTabStyleFlags() & 8) && r.height() > 1) {
        // Line by line from a lighter tone at the top to the tab colour.
        const QColor top = Lighten(base, 1.12);
        for (int line = 0; line < r.height(); ++line) {
            const auto mix = [&](int from, int to) { return from + (to - from) * line / (r.height() - 1); };
            painter.setPen(QColor(mix(top.red(), base.red()), mix(top.green(), base.green()),
                                  mix(top.blue(), base.blue())));
            painter.drawLine(r.left(), r.top() + line, r.right(), r.top() + line);
        }
    } else {
        painter.fillRect(r, base);
    }
    // The image at the left (its colour key already clear), the caption
    // centred in what is left.
    QRect room = r.adjusted(4, 0, -4, 0);
    if (const int image = DrawItemImage(painter, item, room))
        room.setLeft(room.left() + image + 3);
    QString shown;
    const QSize size = MeasureText(painter.fontMetrics(), GetItemText(item.item), room.width(), &shown);
    painter.setPen(GetTabTextColor(item.selected));
    // Centred by hand from the elided text's measured size, then drawn left-aligned in that box.
    const QRect text(room.left() + (room.width() - size.width()) / 2, r.top() + (r.height() - size.height()) / 2,
                     size.width(), size.height());
    painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
}

void CColorTabCtrl::DrawItemBorder(QPainter& painter, const TabDrawItem& item)
{
    const QColor base = GetTabColor(item.selected);
    const QColor light = Lighten(base, 1.5);
    const QColor dark = Darken(base, 0.75);
    const QRect r = item.rect;
    // Unselected tabs without bit 16 get only dark side lines as separators; otherwise the tab
    // looks raised, with light top and left and a dark right.
    if (!item.selected && !(GetFlatTabStyleFlags() & 16)) {
        painter.setPen(dark);
        painter.drawLine(r.topLeft(), r.bottomLeft());
        painter.drawLine(r.topRight(), r.bottomRight());
        return;
    }
    painter.setPen(light);
    painter.drawLine(r.topLeft(), r.bottomLeft());
    painter.drawLine(r.topLeft(), r.topRight());
    painter.setPen(dark);
    painter.drawLine(r.topRight(), r.bottomRight());
}

void CColorTabCtrl::DrawMainBorder(QPainter& painter, const TabDrawItem& item)
{
    // The page border uses the unselected tab colour, raised: light top and left, dark bottom and
    // right.
    const QColor base = GetTabColor(false);
    const QRect r = item.rect.adjusted(-1, -1, 0, 0);
    painter.setPen(Lighten(base, 1.5));
    painter.drawLine(r.topLeft(), r.topRight());
    painter.drawLine(r.topLeft(), r.bottomLeft());
    painter.setPen(Darken(base, 0.75));
    painter.drawLine(r.bottomLeft(), r.bottomRight());
    painter.drawLine(r.topRight(), r.bottomRight());
}

}  // namespace shared
