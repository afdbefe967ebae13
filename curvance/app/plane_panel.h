#pragma once
// The small panel beside the plane: the list of constructions, the kind to
// add, the chosen construction's parameters and its removal. Every edit
// goes to the plane at once and is drawn.
#include <QWidget>

#include <functional>

#include <vector>

class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace curvance {

class CPlaneView;

class CPlanePanel : public QWidget {
public:
    CPlanePanel(CPlaneView* plane, QWidget* parent = nullptr);

    // The list again from the plane (after a task is loaded).
    void Refresh();
    // Called after every change the pupil makes to the work.
    void SetChangeListener(std::function<void()> listener) { m_changed = std::move(listener); }

    QListWidget* List() const { return m_list; }
    QComboBox* KindBox() const { return m_kind; }
    QPushButton* AddButton() const { return m_add; }
    QPushButton* RemoveButton() const { return m_remove; }
    QDoubleSpinBox* Field(int i) const { return m_fields[static_cast<std::size_t>(i)]; }
    QLineEdit* ExpressionField() const { return m_expression; }

private:
    void onAdd();
    void onRemove();
    void onSelected();
    void onFieldChanged(int i, double value);
    void onExpressionEdited();
    void updateRow(int row);
    void changed();

    CPlaneView* m_plane;
    QListWidget* m_list;
    QComboBox* m_kind;
    QPushButton* m_add;
    QPushButton* m_remove;
    std::function<void()> m_changed;
    QLabel* m_formula;
    std::vector<QLabel*> m_labels;
    std::vector<QDoubleSpinBox*> m_fields;
    QLabel* m_expressionLabel;
    QLineEdit* m_expression;
    bool m_filling = false;
};

}  // namespace curvance
