#pragma once
// Curvance's one main window: the task's condition above the coordinate
// plane (or the number axis) and the panel beside it. It listens under
// "Curvance_tessaly_WindowClassName" for code 4 (a graph task page) and 5
// (a number-axis task page) and hands the pupil's work back with code 8.
#include <QMainWindow>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "curvance/model/task_page.h"

class QAction;
class QLabel;
class QPushButton;
class QStackedWidget;

namespace platform::ipc {
class Listener;
}

namespace curvance {

class CAxisPanel;
class CAxisView;
class CPlanePanel;
class CPlaneView;

inline constexpr const char* kWindowClassName = "Curvance_tessaly_WindowClassName";

class CCurvanceMainFrame : public QMainWindow {
public:
    CCurvanceMainFrame();
    ~CCurvanceMainFrame() override;

    // Makes the plane's control and the windows; false (after a message)
    // when the graph library cannot be made.
    bool OnCreate();

    // A copy-data text: copied and opened from the event loop, so the
    // sender's wait ends first.
    void OnCopyData(std::uint32_t code, std::string text);
    // Opens a received page; a page that does not read leaves the open work.
    void OpenTask(std::uint32_t code, const std::string& text);

    // "Зберегти й надіслати": the page with the pupil's work as code 8 to
    // Coursewright (a teacher) or the pupils' program; kept in the user's
    // folder when nobody receives it. False when nothing was delivered or kept.
    bool SaveAndSend();

    // Whether the pupil changed the work since it was opened or last handed in.
    bool HasUnsavedWork() const { return m_unsaved; }

    const CTaskPage& Page() const { return *m_page; }
    CPlaneView* Plane() const { return m_plane; }
    CAxisView* Axis() const { return m_axis; }
    CPlanePanel* PlanePanel() const { return m_planePanel; }
    CAxisPanel* AxisPanel() const { return m_axisPanel; }
    QPushButton* SaveButton() const { return m_saveButton; }
    QAction* SaveAction() const { return m_saveAction; }
    QLabel* ConditionLabel() const { return m_condition; }

protected:
    // Unsaved work: asks before the window closes.
    void closeEvent(QCloseEvent* event) override;

private:
    void showPage(CTaskPage page);
    bool ensureAxis();
    std::string keepDocument(const std::string& document);

    std::unique_ptr<platform::ipc::Listener> m_listener;
    std::optional<CTaskPage> m_page;
    QLabel* m_condition = nullptr;
    QStackedWidget* m_views = nullptr;
    QStackedWidget* m_panels = nullptr;
    CPlaneView* m_plane = nullptr;
    CPlanePanel* m_planePanel = nullptr;
    CAxisView* m_axis = nullptr;
    CAxisPanel* m_axisPanel = nullptr;
    QPushButton* m_saveButton = nullptr;
    QAction* m_saveAction = nullptr;
    bool m_unsaved = false;
};

}  // namespace curvance
