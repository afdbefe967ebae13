#pragma once
// The panel beside the number axis: the marks made, the two ends of a new
// mark (a number, or infinity; included or not) and its removal.
#include <QWidget>

#include <functional>

class QCheckBox;
class QDoubleSpinBox;
class QListWidget;
class QPushButton;

namespace curvance {

class CAxisView;

class CAxisPanel : public QWidget {
public:
    CAxisPanel(CAxisView* axis, QWidget* parent = nullptr);

    void Refresh();
    // Called after every change the pupil makes to the work.
    void SetChangeListener(std::function<void()> listener) { m_changed = std::move(listener); }

    QListWidget* List() const { return m_list; }
    QDoubleSpinBox* LeftField() const { return m_left; }
    QDoubleSpinBox* RightField() const { return m_right; }
    QCheckBox* LeftInfinite() const { return m_leftInfinite; }
    QCheckBox* RightInfinite() const { return m_rightInfinite; }
    QCheckBox* LeftIncluded() const { return m_leftIncluded; }
    QCheckBox* RightIncluded() const { return m_rightIncluded; }
    QPushButton* MarkButton() const { return m_mark; }
    QPushButton* RemoveButton() const { return m_remove; }

private:
    void onMark();
    void onRemove();
    void onSelected();

    CAxisView* m_axis;
    QListWidget* m_list;
    QDoubleSpinBox* m_left;
    QDoubleSpinBox* m_right;
    QCheckBox* m_leftInfinite;
    QCheckBox* m_rightInfinite;
    QCheckBox* m_leftIncluded;
    QCheckBox* m_rightIncluded;
    QPushButton* m_mark;
    QPushButton* m_remove;
    std::function<void()> m_changed;
};

}  // namespace curvance
