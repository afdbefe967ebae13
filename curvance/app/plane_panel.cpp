/*
 * Builds the construction panel and keeps its list, parameter fields and expression line in step
 * with the CPlaneView it is given. Each list row stands for the plane's item at the same index, so
 * adding and removing change the plane first and then insert or drop the matching row. Choosing a
 * row fills the fields from the plane while m_filling is set, so the fields' own change signals
 * write nothing back. Edits go to the plane, then rewrite that row's text, then call the change
 * listener. Given items are shown, but their fields, expression and remove button are disabled.
 */
#include "curvance/app/plane_panel.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "curvance/app/number_field.h"
#include "curvance/app/plane_view.h"
#include "curvance/model/construction_kinds.h"
#include "platform/com/error_info.h"
#include "platform/message_box.h"
#include "shared/language.h"

namespace curvance {

namespace {

// Four rows cover the longest parameter list in the construction table; kinds with fewer
// parameters hide the rows they do not use.
constexpr int kFieldCount = 4;

// Looks the key up in the language file and turns the std::string into a QString through
// fromStdString, which reads it as UTF-8.
QString lang(const char* key) { return QString::fromStdString(shared::GetLangString(key)); }

}  // namespace

CPlanePanel::CPlanePanel(CPlaneView* plane, QWidget* parent) : QWidget(parent), m_plane(plane)
{
    setObjectName(QStringLiteral("planePanel"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(lang("constructionsTitle"), this));
    auto* addRow = new QHBoxLayout;
    m_kind = new QComboBox(this);
    m_kind->setObjectName(QStringLiteral("kind"));
    // Each entry keeps its kind as int data, which onAdd casts back to ConstructionKind; the
    // entries follow the order of ConstructionSpecs.
    for (const ConstructionSpec& spec : ConstructionSpecs())
        m_kind->addItem(lang(spec.nameKey), static_cast<int>(spec.kind));
    m_add = new QPushButton(lang("addConstruction"), this);
    m_add->setObjectName(QStringLiteral("add"));
    addRow->addWidget(m_kind, 1);
    addRow->addWidget(m_add);
    layout->addLayout(addRow);
    // The kind and its button stay in one place above the list, whatever fields show below.
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("constructions"));
    // With word wrap on and no horizontal scroll bar, a long line such as an expression wraps
    // within the panel's width.
    m_list->setWordWrap(true);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    layout->addWidget(m_list, 1);

    m_formula = new QLabel(this);
    m_formula->setObjectName(QStringLiteral("formula"));
    layout->addWidget(m_formula);
    auto* grid = new QGridLayout;
    for (int i = 0; i < kFieldCount; ++i) {
        auto* label = new QLabel(this);
        auto* field = new CNumberField(this);
        field->setObjectName(QStringLiteral("field%1").arg(i));
        // The spin box clamps to ±1000 and rounds to two decimals, so a plane value outside that
        // range or with finer digits is shown clamped or rounded.
        field->setRange(-1000.0, 1000.0);
        field->setDecimals(2);
        field->setSingleStep(0.5);
        grid->addWidget(label, i, 0);
        grid->addWidget(field, i, 1);
        m_labels.push_back(label);
        m_fields.push_back(field);
        // i is captured by value, so each field reports its own index, which onFieldChanged
        // matches to the selected item's parameter of that index.
        connect(field, &QDoubleSpinBox::valueChanged, this, [this, i](double value) { onFieldChanged(i, value); });
    }
    m_expressionLabel = new QLabel(QStringLiteral("y ="), this);
    m_expression = new QLineEdit(this);
    m_expression->setObjectName(QStringLiteral("expression"));
    grid->addWidget(m_expressionLabel, kFieldCount, 0);
    grid->addWidget(m_expression, kFieldCount, 1);
    layout->addLayout(grid);

    m_remove = new QPushButton(lang("removeConstruction"), this);
    m_remove->setObjectName(QStringLiteral("remove"));
    layout->addWidget(m_remove);

    connect(m_add, &QPushButton::clicked, this, [this] { onAdd(); });
    connect(m_remove, &QPushButton::clicked, this, [this] { onRemove(); });
    connect(m_list, &QListWidget::currentRowChanged, this, [this] { onSelected(); });
    connect(m_expression, &QLineEdit::editingFinished, this, [this] { onExpressionEdited(); });
    // The first fill makes the list and fields match whatever the plane already holds.
    Refresh();
}

void CPlanePanel::Refresh()
{
    // The list is rebuilt from scratch. Row n is always item n of m_plane->Items(), and every
    // handler below relies on that.
    m_list->clear();
    for (std::size_t i = 0; i < m_plane->Items().size(); ++i) {
        m_list->addItem(QString());
        updateRow(static_cast<int>(i));
    }
    // On an empty plane this sets row −1, which clears the selection. onSelected is called
    // directly because setCurrentRow emits nothing when the row does not change.
    m_list->setCurrentRow(m_list->count() - 1);
    onSelected();
}

void CPlanePanel::updateRow(int row)
{
    const auto index = static_cast<std::size_t>(row);
    const CPlaneView::Item& item = m_plane->Items().at(index);
    std::vector<double> values;
    // Values are gathered in the spec's order so DescribeConstruction pairs each with its label.
    // For example, a new quadratic reads "<name>: a = 1; b = 0; c = 0".
    for (const ParameterSpec& parameter : item.spec->parameters)
        values.push_back(m_plane->Parameter(index, parameter));
    const std::string expression =
        item.spec->kind == ConstructionKind::Expression ? m_plane->Expression(index) : std::string();
    QString text = QString::fromStdString(
        DescribeConstruction(shared::GetLangString(item.spec->nameKey), *item.spec, values, expression));
    // A given construction is prefixed with the localized mark.
    if (item.given)
        text = lang("givenMark") + QStringLiteral(": ") + text;
    m_list->item(row)->setText(text);
}

void CPlanePanel::onAdd()
{
    // Add throws platform::com::Error when the construction's class cannot be created. The message
    // is shown, and the list and listener stay untouched.
    try {
        m_plane->Add(static_cast<ConstructionKind>(m_kind->currentData().toInt()));
    } catch (const platform::com::Error& error) {
        platform::showMessage(error.what(), shared::GetLangString("messageTitle"), platform::MessageIcon::Error);
        return;
    }
    // The plane appended the item at the end, so a matching row is appended. Making it current
    // emits currentRowChanged, which fills the fields through onSelected.
    m_list->addItem(QString());
    updateRow(m_list->count() - 1);
    m_list->setCurrentRow(m_list->count() - 1);
    changed();
}

void CPlanePanel::onRemove()
{
    const int row = m_list->currentRow();
    // Row −1 means nothing is selected. A given item is never removed here, matching the disabled
    // button and the plane's own check.
    if (row < 0 || m_plane->Items().at(static_cast<std::size_t>(row)).given)
        return;
    m_plane->Remove(static_cast<std::size_t>(row));
    // takeItem hands ownership of the row to the caller, so it is deleted here. onSelected then
    // refills the fields for whichever row is now current.
    delete m_list->takeItem(row);
    onSelected();
    changed();
}

void CPlanePanel::onSelected()
{
    // setValue emits valueChanged. Without this flag, each shown value would be written back to
    // the plane and the listener would fire while the fields are only being filled.
    m_filling = true;
    const int row = m_list->currentRow();
    const CPlaneView::Item* item =
        row >= 0 && static_cast<std::size_t>(row) < m_plane->Items().size() ? &m_plane->Items()[row] : nullptr;
    const bool editable = item && !item->given;
    m_formula->setText(item ? QString::fromUtf8(item->spec->formula) : QString());
    for (int i = 0; i < kFieldCount; ++i) {
        const auto at = static_cast<std::size_t>(i);
        // Only rows below the kind's parameter count are shown: a circle's three parameters show
        // rows 0–2 and hide row 3.
        const bool shown = item && at < item->spec->parameters.size();
        m_labels[at]->setVisible(shown);
        m_fields[at]->setVisible(shown);
        if (shown) {
            m_labels[at]->setText(QString::fromUtf8(item->spec->parameters[at].label));
            m_fields[at]->setValue(m_plane->Parameter(static_cast<std::size_t>(row), item->spec->parameters[at]));
            m_fields[at]->setEnabled(editable);
        }
    }
    const bool expression = item && item->spec->kind == ConstructionKind::Expression;
    m_expressionLabel->setVisible(expression);
    m_expression->setVisible(expression);
    m_expression->setEnabled(editable);
    if (expression)
        m_expression->setText(QString::fromStdString(m_plane->Expression(static_cast<std::size_t>(row))));
    m_remove->setEnabled(editable);
    m_filling = false;
}

void CPlanePanel::onFieldChanged(int i, double value)
{
    const int row = m_list->currentRow();
    // Values set while filling, and changes with nothing selected, are ignored.
    if (m_filling || row < 0)
        return;
    const CPlaneView::Item& item = m_plane->Items().at(static_cast<std::size_t>(row));
    // A field index past the kind's parameters, or a given item, writes nothing.
    if (item.given || static_cast<std::size_t>(i) >= item.spec->parameters.size())
        return;
    m_plane->SetParameter(static_cast<std::size_t>(row), item.spec->parameters[static_cast<std::size_t>(i)], value);
    updateRow(row);
    changed();
}

void CPlanePanel::onExpressionEdited()
{
    const int row = m_list->currentRow();
    if (m_filling || row < 0)
        return;
    const CPlaneView::Item& item = m_plane->Items().at(static_cast<std::size_t>(row));
    if (item.given || item.spec->kind != ConstructionKind::Expression)
        return;
    // editingFinished also fires when focus leaves the field. The trimmed text is compared so an
    // unchanged expression neither rewrites the plane nor reports a change.
    const std::string text = m_expression->text().trimmed().toStdString();
    if (text == m_plane->Expression(static_cast<std::size_t>(row)))
        return;
    // Text with a character outside the expression language is refused with a warning. The field
    // keeps the pupil's text and the plane keeps its old expression.
    if (!IsExpressionText(text)) {
        platform::showMessage(shared::GetLangString("erExpression"), shared::GetLangString("messageTitle"),
                              platform::MessageIcon::Warning);
        return;
    }
    m_plane->SetExpression(static_cast<std::size_t>(row), text);
    updateRow(row);
    changed();
}

void CPlanePanel::changed()
{
    // With no listener set, a change is reported to no one.
    if (m_changed)
        m_changed();
}

}  // namespace curvance
