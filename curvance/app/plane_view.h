#pragma once
// The coordinate plane: the graph library's control, made by its class id
// in a holder it fills, with one task. The view keeps the task's
// constructions in list order, each with its kind and whether the task
// gave it (the given ones lead the list); the panel edits them through the
// view.
#include <QWidget>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "curvance/model/construction_kinds.h"
#include "platform/com/dispatch_driver.h"

namespace curvance {

class CPlaneView : public QWidget {
public:
    struct Item {
        platform::com::ComPtr<platform::com::IDispatch> object;
        const ConstructionSpec* spec;
        bool given;  // from the task's text: shown, not edited or removed
    };

    explicit CPlaneView(QWidget* parent = nullptr);
    ~CPlaneView() override;

    // Makes the control; throws platform::com::Error when it cannot.
    void Create();
    QWidget* ControlWindow() const { return m_window; }

    // A fresh task from the control's text (empty: an empty plane). The
    // first `givenRecord` constructions are given, the rest the pupil's own;
    // without a record all of them are given. The plane is centred.
    void Load(const std::string& taskXml, std::optional<std::size_t> givenRecord = std::nullopt);
    // How many leading constructions of the control's list are given.
    std::size_t GivenCount() const { return m_given; }
    // The task's text with every construction as it now stands.
    std::string TaskXml();

    const std::vector<Item>& Items() const { return m_items; }
    // Adds a construction of the kind with its starting values, drawn.
    void Add(ConstructionKind kind);
    // Removes one of the pupil's constructions; a given one stays.
    void Remove(std::size_t index);

    double Parameter(std::size_t index, const ParameterSpec& parameter);
    void SetParameter(std::size_t index, const ParameterSpec& parameter, double value);
    std::string Expression(std::size_t index);
    void SetExpression(std::size_t index, const std::string& text);
    void Redraw();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    platform::com::DispatchDriver activeTask();
    void centre();
    platform::com::DispatchDriver owner(std::size_t index, const ParameterSpec& parameter);

    platform::com::DispatchDriver m_control;
    platform::com::ComPtr<platform::com::IDispatch> m_task;
    QWidget* m_window = nullptr;
    std::vector<Item> m_items;
    std::size_t m_given = 0;
    bool m_centred = false;
};

}  // namespace curvance
