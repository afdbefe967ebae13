/*
 * Builds the side panel for the number axis. It has two end editors (a number field, an infinity
 * box and an inclusion box each), a Mark button, the list of marks and a Remove button. The list
 * mirrors CAxisView::Items() row for row, so a list row is an index into the view's items, and
 * Refresh rebuilds the whole list after each change. onMark checks a new mark with CheckMark
 * before handing it to the view. onRemove and onSelected refuse or disable removal of given
 * intervals. After a successful add or removal, the listener set through SetChangeListener is
 * called.
 */
#include "curvance/app/axis_panel.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "curvance/app/axis_view.h"
#include "curvance/app/number_field.h"
#include "platform/com/error_info.h"
#include "platform/message_box.h"
#include "shared/language.h"

namespace curvance {

namespace {

// Looks up the text for `key` in the loaded language file and converts it for the widgets.
QString lang(const char* key) { return QString::fromStdString(shared::GetLangString(key)); }

// The number field for one end, named so it can be found by object name: -1000 to 1000 with two
// decimals, half a unit per step.
QDoubleSpinBox* endField(QWidget* parent, const char* name)
{
    auto* field = new CNumberField(parent);
    field->setObjectName(QString::fromLatin1(name));
    field->setRange(-1000.0, 1000.0);
    field->setDecimals(2);
    field->setSingleStep(0.5);
    return field;
}

// A check box labelled from the language file and named `name` for lookup.
QCheckBox* box(QWidget* parent, const char* key, const char* name)
{
    auto* check = new QCheckBox(lang(key), parent);
    check->setObjectName(QString::fromLatin1(name));
    return check;
}

}  // namespace

CAxisPanel::CAxisPanel(CAxisView* axis, QWidget* parent) : QWidget(parent), m_axis(axis)
{
    setObjectName(QStringLiteral("axisPanel"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(lang("axisMarks"), this));
    m_left = endField(this, "left");
    m_right = endField(this, "right");
    m_leftInfinite = box(this, "minusInfinity", "leftInfinite");
    m_rightInfinite = box(this, "plusInfinity", "rightInfinite");
    // Both inclusion boxes share the "includedEnd" label; only their object names tell them apart.
    m_leftIncluded = box(this, "includedEnd", "leftIncluded");
    m_rightIncluded = box(this, "includedEnd", "rightIncluded");
    // The ends first, in the order a pupil reads and tabs through them; the
    // marks made below.
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(lang("leftEnd"), this), 0, 0);
    grid->addWidget(m_left, 0, 1);
    grid->addWidget(m_leftInfinite, 1, 0);
    grid->addWidget(m_leftIncluded, 1, 1);
    grid->addWidget(new QLabel(lang("rightEnd"), this), 2, 0);
    grid->addWidget(m_right, 2, 1);
    grid->addWidget(m_rightInfinite, 3, 0);
    grid->addWidget(m_rightIncluded, 3, 1);
    layout->addLayout(grid);
    m_mark = new QPushButton(lang("markInterval"), this);
    m_mark->setObjectName(QStringLiteral("mark"));
    layout->addWidget(m_mark);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("marks"));
    m_list->setWordWrap(true);
    // Stretch 1: the list takes the panel's spare height.
    layout->addWidget(m_list, 1);
    m_remove = new QPushButton(lang("removeConstruction"), this);
    m_remove->setObjectName(QStringLiteral("remove"));
    layout->addWidget(m_remove);
    // Tab order follows the grid's reading order and ends at Mark. Creation order would visit both
    // number fields before any of the four boxes.
    QWidget::setTabOrder(m_left, m_leftInfinite);
    QWidget::setTabOrder(m_leftInfinite, m_leftIncluded);
    QWidget::setTabOrder(m_leftIncluded, m_right);
    QWidget::setTabOrder(m_right, m_rightInfinite);
    QWidget::setTabOrder(m_rightInfinite, m_rightIncluded);
    QWidget::setTabOrder(m_rightIncluded, m_mark);

    // An infinite end has no number and is never included.
    connect(m_leftInfinite, &QCheckBox::toggled, this, [this](bool on) {
        // The disabled field keeps its value and onMark still reads it; writeEnd in the view drops
        // the value and the inclusion of an infinite end.
        m_left->setEnabled(!on);
        m_leftIncluded->setEnabled(!on);
    });
    connect(m_rightInfinite, &QCheckBox::toggled, this, [this](bool on) {
        m_right->setEnabled(!on);
        m_rightIncluded->setEnabled(!on);
    });
    connect(m_mark, &QPushButton::clicked, this, [this] { onMark(); });
    connect(m_remove, &QPushButton::clicked, this, [this] { onRemove(); });
    connect(m_list, &QListWidget::currentRowChanged, this, [this] { onSelected(); });
    // Fills the list with whatever the view already holds.
    Refresh();
}

void CAxisPanel::Refresh()
{
    // Rebuilt from scratch so row i stays item i. For example, a given interval and one pupil mark
    // give two rows, the first prefixed with the "givenMark" text.
    m_list->clear();
    for (const CAxisView::Item& item : m_axis->Items()) {
        QString text = QString::fromStdString(DescribeMark(item.mark));
        if (item.given)
            text = lang("givenMark") + QStringLiteral(": ") + text;
        m_list->addItem(text);
    }
    // Selects the newest mark; with an empty list this is row -1, which means no current row.
    // onSelected is called directly so the Remove button matches the new list even if no row
    // change is signalled.
    m_list->setCurrentRow(m_list->count() - 1);
    onSelected();
}

void CAxisPanel::onMark()
{
    AxisMark mark;
    // Each end is {value, infinite, included}, the same fields readEnd fills.
    mark.left = {m_left->value(), m_leftInfinite->isChecked(), m_leftIncluded->isChecked()};
    mark.right = {m_right->value(), m_rightInfinite->isChecked(), m_rightIncluded->isChecked()};
    // A mark CheckMark finds reversed or an empty point is refused with a warning, and nothing
    // reaches the view.
    switch (CheckMark(mark)) {
    case MarkProblem::Reversed:
        platform::showMessage(shared::GetLangString("erMarkReversed"), shared::GetLangString("messageTitle"),
                              platform::MessageIcon::Warning);
        return;
    case MarkProblem::EmptyPoint:
        platform::showMessage(shared::GetLangString("erMarkEmptyPoint"), shared::GetLangString("messageTitle"),
                              platform::MessageIcon::Warning);
        return;
    case MarkProblem::None:
        break;
    }
    // A control failure is shown as an error, and the list and the unsaved state stay as they
    // were.
    try {
        m_axis->Add(mark);
    } catch (const platform::com::Error& error) {
        platform::showMessage(error.what(), shared::GetLangString("messageTitle"), platform::MessageIcon::Error);
        return;
    }
    // The list is refilled before the listener runs, so the new mark is already selected.
    Refresh();
    if (m_changed)
        m_changed();
}

void CAxisPanel::onRemove()
{
    const int row = m_list->currentRow();
    // The row indexes the view's items directly, since Refresh keeps the two aligned; no selection
    // or a given row removes nothing.
    if (row < 0 || m_axis->Items().at(static_cast<std::size_t>(row)).given)
        return;
    m_axis->Remove(static_cast<std::size_t>(row));
    Refresh();
    if (m_changed)
        m_changed();
}

void CAxisPanel::onSelected()
{
    const int row = m_list->currentRow();
    // Remove is enabled only for a row within the view's items that holds a pupil's mark.
    m_remove->setEnabled(row >= 0 && static_cast<std::size_t>(row) < m_axis->Items().size() &&
                         !m_axis->Items()[static_cast<std::size_t>(row)].given);
}

}  // namespace curvance
