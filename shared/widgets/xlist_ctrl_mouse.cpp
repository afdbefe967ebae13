// The report list's mouse: clicks on check boxes and combo buttons, hover
// selection, and the cells' tool tips.
#include "shared/widgets/xlist_ctrl.h"

#include <QEvent>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QToolTip>

#include "shared/widgets/image_list.h"
#include "shared/widgets/xheader_ctrl.h"

namespace shared {

namespace {

// Longest tool tip ToolHitTest hands out; longer tips are cut with QString::left.
constexpr int kToolTipChars = 79;

}  // namespace

// ---- mouse and tool tips -----------------------------------------------------

void CXListCtrl::mousePressEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    if (event->button() != Qt::LeftButton) {
        QTableView::mousePressEvent(event);
        return;
    }
    const int row = rowAt(point.y());
    const int column = columnAt(point.x());
    if (row < 0 || column < 0) {
        cancelComboList();
        QTableView::mousePressEvent(event);
        return;
    }
    const XListCell* first = cell(row, 0);
    // Column 0 decides whether the whole row is enabled. Returning before the base class leaves
    // the selection unchanged.
    if (!first || !first->enabled)
        return;  // the row ignores the click: not even selected
    XListCell* c = cell(row, column);
    // checkState -1 marks a cell without a box. A locked box falls through to the base press, so
    // only the row is selected.
    if (c && c->checkState != -1 && IsColumnLocked(column)) {
        // A locked box keeps its state; the row is still selected.
        cancelComboList();
    } else if (c && c->checkState != -1) {
        // Any nonzero state becomes 0 and 0 becomes 1. The cell is repainted, both signals go out,
        // and the header is recomputed from the rows.
        c->checkState = c->checkState != 0 ? 0 : 1;
        UpdateSubItem(row, column);
        emit checkboxClicked(row, column);
        emit checkboxToggled(row, column);
        updateHeaderFromRows(column);
    } else if (c && c->combo) {
        closeComboList();
        const QRect rect = GetSubItemRect(row, column);
        // The button is the square at the cell's right end, as wide as the cell is high. For left
        // 100, width 80 and height 20, it covers x from 160 on.
        if (point.x() >= rect.left() + rect.width() - rect.height()) {
            c->comboOpen = true;
            m_comboButtonPressed = true;
            m_comboRow = row;
            m_comboColumn = column;
            // The base press selects the row before the list opens. The return skips the trailing
            // base call.
            QTableView::mousePressEvent(event);
            m_selectionMark = row;
            UpdateSubItem(row, column);
            openComboList(row, column);
            m_timer1.start();
            return;
        }
    } else {
        cancelComboList();
    }
    QTableView::mousePressEvent(event);
    m_selectionMark = row;
}

void CXListCtrl::mouseMoveEvent(QMouseEvent* event)
{
    // With TrackSelect and no button held, the timer restarts on entering a new row and stops over
    // empty space.
    if ((m_extendedStyle & XListStyle::TrackSelect) && event->buttons() == Qt::NoButton) {
        const int row = rowAt(event->position().toPoint().y());
        if (row != m_trackRow || !m_trackTimer.isActive()) {
            m_trackRow = row;
            if (row >= 0)
                m_trackTimer.start();
            else
                m_trackTimer.stop();
        }
    }
    QTableView::mouseMoveEvent(event);
}

int CXListCtrl::ToolHitTest(const QPoint& point, QString* text) const
{
    const int row = rowAt(point.y());
    const int column = columnAt(point.x());
    if (row < 0 || column < 0)
        return 0;
    QRect label = GetSubItemRect(row, column);
    const XListCell* c = cell(row, column);
    // The icon and the header spacing are cut off the left, so hovering an icon shows no tip.
    if (m_images && c && c->image >= 0)
        label.setLeft(label.left() + m_header->GetSpacing() + m_images->GetImageSize().width());
    if (!label.contains(point))
        return 0;
    if (text)
        *text = c ? c->toolTip.left(kToolTipChars) : QString();
    // 0 means no cell. Otherwise the code is row*1000+column+1, so row 2, column 3 gives 2004, and
    // row 0, column 0 gives 1.
    return row * 1000 + column + 1;
}

bool CXListCtrl::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        QString text;
        // Returning true below keeps the table view from showing a tip of its own.
        if (ToolHitTest(help->pos(), &text) != 0 && !text.isEmpty())
            QToolTip::showText(help->globalPos(), text, viewport());
        else
            QToolTip::hideText();
        return true;
    }
    if (event->type() == QEvent::MouseButtonRelease) {
        // The click is complete: a pressed combo button comes up.
        const bool result = QTableView::viewportEvent(event);
        // The table view handles the release first, and only then is the combo button unpressed.
        unpressComboButton();
        return result;
    }
    return QTableView::viewportEvent(event);
}

}  // namespace shared
