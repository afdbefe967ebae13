// The report list's core: construction, columns, rows, check boxes and cell
// fields. Its drawing, the combo cells' drop-down list and the mouse are in
// xlist_ctrl_draw.cpp, xlist_ctrl_combo.cpp and xlist_ctrl_mouse.cpp.
#include "shared/widgets/xlist_ctrl.h"

#include <QEvent>
#include <QPainter>
#include <QStyledItemDelegate>

#include <algorithm>

#include "platform/fonts.h"
#include "platform/sys_colors.h"
#include "shared/widgets/xheader_ctrl.h"
#include "shared/widgets/xlist_ctrl_internal.h"

namespace shared {

namespace {

// Interval of the repeating timer that drives onTimer1.
constexpr int kTimer1Ms = 100;
// Shared delay of the three single-shot timers 2, 3 and 4.
constexpr int kDelayedMs = 50;
// How long the pointer must rest over a row before the track timer selects it.
constexpr int kHoverSelectMs = 400;

}  // namespace

// Hands every cell's painting to the list.
class XListDelegate : public QStyledItemDelegate {
public:
    // The delegate is parented to the list, so it is deleted along with the list.
    explicit XListDelegate(CXListCtrl* list) : QStyledItemDelegate(list), m_list(list) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The painter is saved and clipped to the cell so nothing paintCell draws spills into the
        // next cell. The restore afterwards undoes the clip, pen and font that paintCell set,
        // before the next cell is painted.
        painter->save();
        painter->setClipRect(option.rect);
        m_list->paintCell(*painter, index.row(), index.column(), option.rect);
        painter->restore();
    }

private:
    CXListCtrl* m_list;
};

CXListCtrl::CXListCtrl(QWidget* parent)
    : QTableView(parent)
{
    // The model is parented to the list, so it lives exactly as long as the widget.
    m_model = new XListModel;
    m_model->setParent(this);
    // The header is installed before setModel, so the view hands the model to it and its
    // overridden setModel can follow column inserts and removals.
    m_header = new CXHeaderCtrl(this);
    setHorizontalHeader(m_header);
    setModel(m_model);
    setItemDelegate(new XListDelegate(this));
    setFont(platform::fonts::defaultGuiFont());
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Rows have a fixed height of the font's line height plus 4 pixels; a 13-pixel font gives
    // 17-pixel rows.
    verticalHeader()->setDefaultSectionSize(QFontMetrics(font()).height() + 4);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setShowGrid(false);
    setWordWrap(false);
    // Tracking is switched on for both the view and its viewport, so move events arrive even with
    // no button held.
    setMouseTracking(true);
    viewport()->setMouseTracking(true);
    m_header->setStretchLastSection(false);
    // A header click goes to onColumnClicked, which flips the column's header check box if it has
    // one.
    connect(m_header, &QHeaderView::sectionClicked, this, &CXListCtrl::onColumnClicked);
    // The colours are read before anything is painted.
    refreshColours();

    m_timer1.setInterval(kTimer1Ms);
    connect(&m_timer1, &QTimer::timeout, this, &CXListCtrl::onTimer1);
    // Timers 2 to 4 share one 50 ms single-shot setup; each fires once per start.
    for (QTimer* timer : {&m_timer2, &m_timer3, &m_timer4}) {
        timer->setInterval(kDelayedMs);
        timer->setSingleShot(true);
    }
    connect(&m_timer2, &QTimer::timeout, this, &CXListCtrl::onTimer2);
    connect(&m_timer3, &QTimer::timeout, this, &CXListCtrl::onTimer3);
    connect(&m_timer4, &QTimer::timeout, this, &CXListCtrl::onTimer4);
    m_trackTimer.setSingleShot(true);
    m_trackTimer.setInterval(kHoverSelectMs);
    // When the hover delay ends, the tracked row is selected only if it still exists and the list
    // is enabled. That row also becomes the selection mark.
    connect(&m_trackTimer, &QTimer::timeout, this, [this] {
        if (m_trackRow >= 0 && m_trackRow < GetItemCount() && isEnabled()) {
            selectRow(m_trackRow);
            m_selectionMark = m_trackRow;
        }
    });
}

CXListCtrl::~CXListCtrl()
{
    // QPointer is null if the drop-down list was already destroyed elsewhere, so only a live list
    // is deleted here.
    if (m_comboList)
        delete m_comboList.data();
}

void CXListCtrl::refreshColours()
{
    using namespace platform;
    // The values must follow the field order of Colours. The face and faceUnfocusedSelection slots
    // both take the button face, and shadow and comboFrame both take the button shadow.
    m_colours = Colours{sysColor(COLOR_BTNFACE),   sysColor(COLOR_BTNHIGHLIGHT), sysColor(COLOR_BTNSHADOW),
                        sysColor(COLOR_BTNFACE),   sysColor(COLOR_BTNSHADOW),    sysColor(COLOR_BTNTEXT),
                        sysColor(COLOR_GRAYTEXT),  sysColor(COLOR_HIGHLIGHT),    sysColor(COLOR_HIGHLIGHTTEXT),
                        sysColor(COLOR_WINDOW),    sysColor(COLOR_WINDOWTEXT)};
}

void CXListCtrl::changeEvent(QEvent* event)
{
    // A palette change rereads the system colours and repaints the cells, and the base handler
    // still runs.
    if (event->type() == QEvent::PaletteChange) {
        refreshColours();
        viewport()->update();
    }
    QTableView::changeEvent(event);
}

void CXListCtrl::focusInEvent(QFocusEvent* event)
{
    QTableView::focusInEvent(event);
    // Gaining or losing focus repaints the cells, because selectionColours uses the highlight
    // colours only while the list has focus.
    viewport()->update();
}

void CXListCtrl::focusOutEvent(QFocusEvent* event)
{
    QTableView::focusOutEvent(event);
    viewport()->update();
}

// ---- columns and styles -------------------------------------------------

int CXListCtrl::InsertColumn(int column, const QString& heading, XListAlign align, int width)
{
    // A negative column is refused. A column past the end is clamped to an append: asking for 9
    // with 3 columns inserts at 3 and returns 3.
    if (column < 0)
        return -1;
    column = std::min(column, GetColumns());
    // Bracketing the change with begin and end lets the view and the header take in the new
    // column.
    m_model->beginInsertColumns({}, column, column);
    m_model->columns.insert(column, XListModel::Column{heading, align});
    // A row's text list gets an empty entry at the column only if the list already reaches that
    // far. Shorter lists stay short.
    for (auto& row : m_model->rows) {
        if (row.texts.size() >= column)
            row.texts.insert(column, QString());
    }
    m_model->endInsertColumns();
    // A negative width keeps the header's default section size.
    if (width >= 0)
        m_header->resizeSection(column, width);
    return column;
}

bool CXListCtrl::SetColumnAlign(int column, XListAlign align)
{
    if (column < 0 || column >= GetColumns())
        return false;
    m_model->columns[column].align = align;
    // Alignment is only read while painting, so repainting the viewport is enough.
    viewport()->update();
    return true;
}

XListAlign CXListCtrl::GetColumnAlign(int column) const
{
    // A column out of range reads as Left.
    if (column < 0 || column >= GetColumns())
        return XListAlign::Left;
    return m_model->columns[column].align;
}

int CXListCtrl::GetColumns() const
{
    return m_model->columns.size();
}

void CXListCtrl::SetExtendedStyle(unsigned styles)
{
    m_extendedStyle = styles;
    // Only GridLines maps onto a view property. The other bits are stored and consulted later, for
    // example FullRowSelect in selectionColours.
    setShowGrid((styles & XListStyle::GridLines) != 0);
    viewport()->update();
}

void CXListCtrl::SetShowSelAlways(bool on)
{
    m_showSelAlways = on;
    viewport()->update();
}

// ---- rows ---------------------------------------------------------------

int CXListCtrl::InsertItem(int row, const QString& text)
{
    // The short form gives the first cell the window text and background colours, the same as
    // every other cell.
    return InsertItem(row, text, m_colours.windowText, m_colours.window);
}

int CXListCtrl::InsertItem(int row, const QString& text, const QColor& textColour, const QColor& backgroundColour)
{
    if (row < 0)
        return -1;
    // The row is clamped like a column in InsertColumn, so an index past the end appends.
    row = std::min(row, GetItemCount());
    XListModel::Row record;
    // Both the text list and the cell records are sized to the current column count. The given
    // text becomes column 0's text.
    record.texts.resize(GetColumns());
    if (!record.texts.isEmpty())
        record.texts[0] = text;
    record.cells.resize(static_cast<std::size_t>(GetColumns()));
    // Every cell starts in the window colours, and then only column 0 takes the colours passed in.
    for (XListCell& c : record.cells) {
        c.textColour = m_colours.windowText;
        c.backgroundColour = m_colours.window;
    }
    // With no columns both vectors are empty, so the text and colours are dropped.
    if (!record.cells.empty()) {
        record.cells[0].textColour = textColour;
        record.cells[0].backgroundColour = backgroundColour;
    }
    m_model->beginInsertRows({}, row, row);
    m_model->rows.insert(row, std::move(record));
    m_model->endInsertRows();
    return row;
}

int CXListCtrl::GetItemCount() const
{
    return m_model->rows.size();
}

bool CXListCtrl::DeleteItem(int row)
{
    if (row < 0 || row >= GetItemCount())
        return false;
    cancelComboList();
    m_model->beginRemoveRows({}, row, row);
    m_model->rows.removeAt(row);
    m_model->endRemoveRows();
    // The mark is cleared only when it now points past the end. A mark above the deleted row keeps
    // its number, so it now names the row that followed.
    if (m_selectionMark >= GetItemCount())
        m_selectionMark = -1;
    return true;
}

void CXListCtrl::DeleteAllItems()
{
    cancelComboList();
    // A model reset replaces per-row removal, so the view drops every row at once.
    m_model->beginResetModel();
    m_model->rows.clear();
    m_model->endResetModel();
    m_selectionMark = -1;
}

bool CXListCtrl::inRange(int row, int column) const
{
    // This checks only the row and column counts, not how many cell records the row itself holds.
    return row >= 0 && row < GetItemCount() && column >= 0 && column < GetColumns();
}

XListCell* CXListCtrl::cell(int row, int column)
{
    if (!inRange(row, column))
        return nullptr;
    auto& cells = m_model->rows[row].cells;
    // A row inserted before a column was added holds fewer records. The column can then be in
    // range with no record, and the result is nullptr.
    return column < static_cast<int>(cells.size()) ? &cells[static_cast<std::size_t>(column)] : nullptr;
}

const XListCell* CXListCtrl::cell(int row, int column) const
{
    // The const overload reuses the non-const lookup and only reads through the result.
    return const_cast<CXListCtrl*>(this)->cell(row, column);
}

const XListCell* CXListCtrl::GetCell(int row, int column) const
{
    return cell(row, column);
}

bool CXListCtrl::SetItemText(int row, int column, const QString& text)
{
    if (!inRange(row, column))
        return false;
    // A row that predates a column can have a short text list, so it is grown to reach the column.
    QStringList& texts = m_model->rows[row].texts;
    if (texts.size() <= column)
        texts.resize(column + 1);
    texts[column] = text;
    // The model is told about the change, then the cell is repainted at once.
    m_model->changed(row, column);
    UpdateSubItem(row, column);
    return true;
}

QString CXListCtrl::GetItemText(int row, int column) const
{
    if (!inRange(row, column))
        return {};
    return m_model->text(row, column);
}

bool CXListCtrl::SetItemState(int row, unsigned state, unsigned mask)
{
    if (row < 0 || row >= GetItemCount())
        return false;
    XListModel::Row& record = m_model->rows[row];
    // Only the bits in mask change. For example, stored state 0x1 with state 0x4 and mask 0x6
    // gives 0x5.
    record.state = (record.state & ~mask) | (state & mask);
    // The selected bit goes to the selection model and covers the whole row, from column 0 to the
    // last column.
    if (mask & LVIS_SELECTED) {
        const QItemSelection rowSelection(m_model->index(row, 0),
                                          m_model->index(row, std::max(0, GetColumns() - 1)));
        selectionModel()->select(rowSelection, (state & LVIS_SELECTED) ? QItemSelectionModel::Select
                                                                       : QItemSelectionModel::Deselect);
    }
    // Focus can only be set here, never cleared. NoUpdate moves the current index without touching
    // the selection.
    if ((mask & LVIS_FOCUSED) && (state & LVIS_FOCUSED))
        selectionModel()->setCurrentIndex(m_model->index(row, 0), QItemSelectionModel::NoUpdate);
    viewport()->update();
    return true;
}

unsigned CXListCtrl::GetItemState(int row, unsigned mask) const
{
    if (row < 0 || row >= GetItemCount())
        return 0;
    // Only the cut bit comes from the stored state. The selected and focused bits are rebuilt from
    // the selection model and the current index.
    unsigned state = m_model->rows[row].state & LVIS_CUT;
    if (selectionModel()->isRowSelected(row, {}))
        state |= LVIS_SELECTED;
    if (currentIndex().isValid() && currentIndex().row() == row)
        state |= LVIS_FOCUSED;
    return state & mask;
}

// Any value is accepted without a range check, and the old mark is returned.
int CXListCtrl::SetSelectionMark(int row)
{
    const int previous = m_selectionMark;
    m_selectionMark = row;
    return previous;
}

// ---- check boxes ----------------------------------------------------------

int CXListCtrl::GetCheckbox(int row, int column) const
{
    const XListCell* c = cell(row, column);
    // -1 means either that the cell has no box or that it has no record.
    return c ? c->checkState : -1;
}

bool CXListCtrl::SetCheckbox(int row, int column, int state)
{
    XListCell* c = cell(row, column);
    if (!c)
        return false;
    c->checkState = state;
    UpdateSubItem(row, column);
    // Changing one box can change the header box, which is recomputed from every row.
    updateHeaderFromRows(column);
    return true;
}

void CXListCtrl::updateHeaderFromRows(int column)
{
    // A header with no box (0) or an out-of-range column (-1) is left alone.
    if (GetHeaderCheckedState(column) <= 0)
        return;
    bool all = true;
    // The loop stops at the first row that is not checked. A row with no box (-1) also makes the
    // header unchecked (1). With zero rows the header becomes checked (2).
    for (int row = 0; row < GetItemCount() && all; ++row)
        all = GetCheckbox(row, column) == 1;
    SetHeaderCheckedState(column, all ? 2 : 1);
}

int CXListCtrl::GetHeaderCheckedState(int column) const
{
    if (column < 0 || column >= GetColumns())
        return -1;
    return m_header->GetItemImage(column);
}

bool CXListCtrl::SetHeaderCheckedState(int column, int state)
{
    if (column < 0 || column >= GetColumns())
        return false;
    // When the state is unchanged there is no repaint and no signal, so repeated calls emit
    // nothing.
    if (m_header->GetItemImage(column) == state)
        return true;
    m_header->SetItemImage(column, state);
    // The header repaints at once, not at the next event loop pass.
    m_header->viewport()->repaint();
    emit headerCheckedStateChanged(column, state);
    return true;
}

int CXListCtrl::CountCheckedItems(int column) const
{
    if (column < 0 || column >= GetColumns())
        return 0;
    int count = 0;
    // Only state 1 counts. Rows with no box or no record give -1 and are skipped.
    for (int row = 0; row < GetItemCount(); ++row)
        count += GetCheckbox(row, column) == 1 ? 1 : 0;
    return count;
}

bool CXListCtrl::SetColumnLocked(int column, bool locked)
{
    if (column < 0 || column >= GetColumns())
        return false;
    // Removing before appending keeps at most one entry per column.
    m_lockedColumns.removeAll(column);
    if (locked)
        m_lockedColumns.append(column);
    m_header->SetItemGreyed(column, locked);
    viewport()->update();
    return true;
}

bool CXListCtrl::IsColumnLocked(int column) const { return m_lockedColumns.contains(column); }

void CXListCtrl::onColumnClicked(int column)
{
    // Only a header with a box (1 or 2) on an unlocked column reacts to a click.
    const int state = GetHeaderCheckedState(column);
    if (state <= 0 || IsColumnLocked(column))
        return;
    // The header flips between 1 and 2. The rows follow it: header 2 sets each box to 1, header 1
    // sets each to 0.
    const int flipped = state == 1 ? 2 : 1;
    SetHeaderCheckedState(column, flipped);
    for (int row = 0; row < GetItemCount(); ++row) {
        XListCell* c = cell(row, column);
        // Cells with no box are left untouched. This path emits only headerCheckedStateChanged,
        // through SetHeaderCheckedState, and no per-cell signal.
        if (c && c->checkState != -1) {
            c->checkState = flipped == 2 ? 1 : 0;
            UpdateSubItem(row, column);
        }
    }
}

// ---- cell fields ------------------------------------------------------------

quint32 CXListCtrl::GetItemData(int row) const
{
    // A row's user data lives in its first cell record.
    const XListCell* c = cell(row, 0);
    return c ? c->userData : 0;
}

bool CXListCtrl::SetItemData(int row, quint32 data)
{
    XListCell* c = cell(row, 0);
    if (!c)
        return false;
    c->userData = data;
    return true;
}

bool CXListCtrl::SetEnabled(int row, bool enabled)
{
    XListCell* c = cell(row, 0);
    if (!c)
        return false;
    // Enablement is stored in cell 0 only; paintCell reads it there for every column of the row.
    c->enabled = enabled;
    viewport()->update();
    return true;
}

bool CXListCtrl::GetEnabled(int row) const
{
    const XListCell* c = cell(row, 0);
    // A row out of range reads as disabled.
    return c && c->enabled;
}

bool CXListCtrl::SetBold(int row, int column, bool bold)
{
    XListCell* c = cell(row, column);
    if (!c)
        return false;
    c->bold = bold;
    UpdateSubItem(row, column);
    return true;
}

bool CXListCtrl::SetItemImage(int row, int column, int image)
{
    XListCell* c = cell(row, column);
    if (!c)
        return false;
    c->image = image;
    UpdateSubItem(row, column);
    return true;
}

bool CXListCtrl::SetItemToolTipText(int row, int column, const QString& text)
{
    XListCell* c = cell(row, column);
    if (!c)
        return false;
    c->toolTip = text;
    return true;
}

QString CXListCtrl::GetItemToolTipText(int row, int column) const
{
    const XListCell* c = cell(row, column);
    return c ? c->toolTip : QString();
}

bool CXListCtrl::SetItemColors(int row, int column, const QColor& text, const QColor& background)
{
    XListCell* c = cell(row, column);
    if (!c)
        return false;
    c->textColour = text;
    c->backgroundColour = background;
    UpdateSubItem(row, column);
    return true;
}

bool CXListCtrl::SetComboBox(int row, int column, bool enable, const QStringList* strings, int listHeight,
                             int initialSelection)
{
    XListCell* c = cell(row, column);
    if (!c)
        return false;
    c->combo = enable;
    // Only the pointer is stored, not the list itself.
    c->comboStrings = strings;
    // The list height is at least 1; zero or a negative height becomes 1.
    c->comboListHeight = std::max(1, listHeight);
    c->initialComboSelection = initialSelection;
    UpdateSubItem(row, column);
    return true;
}

bool CXListCtrl::SetProgress(int row, int column, bool showText, const QString& text)
{
    XListCell* c = cell(row, column);
    if (!c)
        return false;
    // Every call makes the cell a progress cell and resets it to 0 percent.
    c->progress = true;
    c->progressPercent = 0;
    c->showProgressText = showText;
    c->progressText = text;
    UpdateSubItem(row, column);
    return true;
}

bool CXListCtrl::UpdateProgress(int row, int column, int percent)
{
    XListCell* c = cell(row, column);
    // Fails unless SetProgress has made the cell a progress cell.
    if (!c || !c->progress)
        return false;
    // The percent is clamped to 0..100, so 150 becomes 100 and -5 becomes 0.
    c->progressPercent = std::clamp(percent, 0, 100);
    UpdateSubItem(row, column);
    return true;
}

void CXListCtrl::UpdateSubItem(int row, int column)
{
    const QRect rect = GetSubItemRect(row, column);
    // An empty rectangle, such as one for a cell out of range, paints nothing. Otherwise the
    // repaint happens at once.
    if (!rect.isEmpty())
        viewport()->repaint(rect);
}

QRect CXListCtrl::GetSubItemRect(int row, int column) const
{
    if (!inRange(row, column))
        return {};
    // visualRect gives viewport coordinates, matching the ones paintCell is handed.
    return visualRect(m_model->index(row, column));
}

}  // namespace shared
