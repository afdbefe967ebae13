#pragma once
// The program's start: Qt's and the program's own texts, then the one main
// window, maximised.
#include <memory>
#include <optional>

namespace curvance {

class CCurvanceMainFrame;

class CCurvanceApp {
public:
    CCurvanceApp();
    ~CCurvanceApp();

    // None: the window is shown and the event loop may run; else the exit code.
    std::optional<int> InitInstance();
    CCurvanceMainFrame* Frame() const { return m_frame.get(); }

private:
    std::unique_ptr<CCurvanceMainFrame> m_frame;
};

}  // namespace curvance
