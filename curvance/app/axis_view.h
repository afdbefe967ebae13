#pragma once
// The number axis: the axis library's control, made by its class id in a
// holder it fills, with one task whose intervals are the pupil's marks.
#include <QWidget>

#include <cstddef>
#include <optional>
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

    // A fresh task from the control's text (empty: a bare axis). The first
    // `givenRecord` intervals are given, the rest the pupil's marks; without
    // a record all of them are given. The origin is put in the middle.
    void Load(const std::string& taskXml, std::optional<std::size_t> givenRecord = std::nullopt);
    // How many leading intervals of the control's list are given.
    std::size_t GivenCount() const { return m_given; }
    std::string TaskXml();

    const std::vector<Item>& Items() const { return m_items; }
    void Add(const AxisMark& mark);
    // Removes one of the pupil's marks; a given interval stays.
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
    std::size_t m_given = 0;
    bool m_centred = false;
};

}  // namespace curvance
