#pragma once
// The number axis: the axis library's control, made by its class id in a
// holder it fills, with one task whose intervals are the pupil's marks.
#include <QWidget>

#include <string>
#include <vector>

#include "curvance/model/axis_mark.h"
#include "platform/com/dispatch_driver.h"

namespace curvance {

class CAxisView : public QWidget {
public:
    struct Item {
        platform::com::ComPtr<platform::com::IDispatch> object;
        AxisMark mark;
        bool given;  // from the task's text
    };

    explicit CAxisView(QWidget* parent = nullptr);
    ~CAxisView() override;

    // Makes the control; throws platform::com::Error when it cannot.
    void Create();
    QWidget* ControlWindow() const { return m_window; }

    // A fresh task from the control's text (empty: a bare axis); its
    // intervals are the given ones. The origin is put in the middle.
    void Load(const std::string& taskXml);
    std::string TaskXml();

    const std::vector<Item>& Items() const { return m_items; }
    void Add(const AxisMark& mark);
    void Remove(std::size_t index);
    void Redraw();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    platform::com::DispatchDriver activeTask();
    void centre();

    platform::com::DispatchDriver m_control;
    platform::com::ComPtr<platform::com::IDispatch> m_task;
    QWidget* m_window = nullptr;
    std::vector<Item> m_items;
    bool m_centred = false;
};

}  // namespace curvance
