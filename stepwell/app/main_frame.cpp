// The main frame: its construction and destruction, its events, the message
// boxes and command states it offers the views, and the handlers of the view,
// tools and help commands. The menus and the configuration are in
// main_frame_menus.cpp, the tasks and the guide in main_frame_task.cpp.
#include "stepwell/app/main_frame.h"

#include <QAction>
#include <QCloseEvent>
#include <QDialog>
#include <QToolBar>

#include "platform/shell.h"
#include "shared/language.h"
#include "shared/print/print_html_view.h"
#include "shared/settings.h"
#include "shared/widgets/docking_pane_bar.h"
#include "solvehost/anim/task_anim_frame.h"
#include "solvehost/premiscope_ctrl.h"
#include "solvehost/proportional_splitter_wnd.h"
#include "stepwell/app/answer_wnd.h"
#include "stepwell/app/command_ids.h"

namespace stepwell {

namespace {

QString lang(const char* key) { return QString::fromStdString(shared::GetLangString(key)); }

}  // namespace

CStepwellMainFrame::CStepwellMainFrame()
    : m_guideEvents(this),
      m_receiver({[this] { return receivingHeldBack(); },
                  [this] { return m_solution != nullptr; },
                  [this] { return ConfirmReplaceTask(); },
                  [this] {
                      for (const QPointer<QDialog>& dialog : m_taskDialogs)
                          if (dialog)
                              dialog->done(2);
                      m_taskDialogs.clear();
                  },
                  [this](const ReceivedTask& task) { openReceivedTask(task); },
                  [this](const ReceivedTask& task) { return formulasRead(task.formulas); },
                  [this] { reportTaskNotRead(); }})
{
    setObjectName(QString::fromLatin1(kWindowClassName));
    setAttribute(Qt::WA_DeleteOnClose, false);
    setWindowIcon(QIcon(QStringLiteral(":/stepwell/icon/128.png")));
    setMinimumSize(640, 480);
    // Other programs find this window by its endpoint from its creation on.
    m_listener = std::make_unique<platform::ipc::Listener>(
        this, kWindowClassName, [this](std::uint32_t code, std::string text) { OnCopyData(code, std::move(text)); });
}

CStepwellMainFrame::~CStepwellMainFrame() { onDestroy(); }

void CStepwellMainFrame::onDestroy()
{
    if (m_destroyed)
        return;
    m_destroyed = true;
    // The guide's sink goes before anything of the guide does.
    m_guideEvents.Unadvise();
    m_listener.reset();
    m_numberAxis.release();
    // The number axis's holder is not its bar's either.
    if (m_numberAxisWindow)
        delete m_numberAxisWindow->parentWidget();
    if (m_solveWnd)
        m_solveWnd->SetSolution(nullptr);
    if (m_answerWnd)
        m_answerWnd->SetSolution(nullptr);
    m_solution.reset();
    // The splitter does not own its panes, nor the guide bar its control:
    // they go with the frame.
    delete m_guide;
    m_guide = nullptr;
    delete m_conditionWnd;
    delete m_solveWnd;
    delete m_answerWnd;
    m_conditionWnd = nullptr;
    m_solveWnd = nullptr;
    m_answerWnd = nullptr;
    if (m_animFrame)
        delete m_animFrame.data();
}

bool CStepwellMainFrame::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_conditionWnd && event->type() == QEvent::Resize)
        m_conditionWnd->viewer().setGeometry(m_conditionWnd->rect());
    if (m_numberAxisWindow && watched == m_numberAxisWindow->parentWidget() && event->type() == QEvent::Resize) {
        m_numberAxisWindow->setGeometry(m_numberAxisWindow->parentWidget()->rect());
        placeNumberAxisOrigin();
    }
    // Another room for the panes (the window or a bar resized): their
    // content wants other heights, the condition's wrapping otherwise.
    if (watched == m_splitter && event->type() == QEvent::Resize)
        queuePaneSizes();
    return QMainWindow::eventFilter(watched, event);
}

void CStepwellMainFrame::closeEvent(QCloseEvent* event)
{
    // Steps not yet sent: saved and sent (Yes), given up (No), or the window
    // stays (Cancel, or nothing could be delivered or kept).
    if (!m_destroyed && HasUnsentSteps()) {
        switch (AskUser("msgUnsentSteps", platform::MessageButtons::YesNoCancel)) {
        case platform::MessageAnswer::Yes:
            if (!SaveAndSend()) {
                event->ignore();
                return;
            }
            break;
        case platform::MessageAnswer::No:
            break;
        default:
            event->ignore();
            return;
        }
    }
    onDestroy();
    event->accept();
}

platform::MessageAnswer CStepwellMainFrame::DoMessageBox(const std::string& text, platform::MessageButtons buttons)
{
    const platform::MessageIcon icon =
        buttons == platform::MessageButtons::YesNo || buttons == platform::MessageButtons::YesNoCancel
            ? platform::MessageIcon::Question
            : platform::MessageIcon::Warning;
    return platform::showMessage(text, shared::GetLangString("messageTitle"), icon, buttons, this);
}

platform::MessageAnswer CStepwellMainFrame::AskUser(const std::string& key, platform::MessageButtons buttons)
{
    return DoMessageBox(shared::GetLangString(key), buttons);
}

void CStepwellMainFrame::EnableCommand(int id, bool enable)
{
    if (QAction* command = action(id))
        command->setEnabled(enable);
}

void CStepwellMainFrame::ClearOperationState()
{
    m_clickedOperation = 0;
    m_selection.clear();
}

QAction* CStepwellMainFrame::action(int id) const
{
    const auto it = m_actions.find(id);
    return it == m_actions.end() ? nullptr : it->second;
}

platform::MessageAnswer CStepwellMainFrame::ShowBox(const std::string& text, const std::string& caption)
{
    return platform::showMessage(text, caption, platform::MessageIcon::Warning, platform::MessageButtons::Ok, this);
}

void CStepwellMainFrame::SetCheckState(int state)
{
    if (m_solveWnd)
        m_solveWnd->SetCheckState(state);
}

// ---- commands ----

void CStepwellMainFrame::onViewEditor()
{
    CSolutionStep* active = m_solution ? m_solution->GetActiveStep() : nullptr;
    solvehost::CSymbrantCtrl* control = active ? active->control() : nullptr;
    if (!control) {
        action(kCmdViewEditor)->setChecked(m_editorPanel);  // nothing to show it for
        return;
    }
    m_editorPanel = !m_editorPanel;
    if (m_editorPanel && !control->ShowToolsDlg("")) {
        control->HideToolsDlg("");
        m_editorPanel = false;
    } else if (!m_editorPanel) {
        control->HideToolsDlg("");
    }
    action(kCmdViewEditor)->setChecked(m_editorPanel);
}

void CStepwellMainFrame::onViewGuide()
{
    m_guideBar->setVisible(m_guideBar->isHidden());
    action(kCmdViewGuide)->setChecked(!m_guideBar->isHidden());
}

void CStepwellMainFrame::onViewToolbar()
{
    m_toolBar->setVisible(m_toolBar->isHidden());
    action(kCmdViewToolbar)->setChecked(!m_toolBar->isHidden());
}

void CStepwellMainFrame::onViewExGuide()
{
    if (!m_guide || !m_guide->GetControl()) {
        action(kCmdViewExGuide)->setChecked(false);
        return;
    }
    const bool on = !m_guide->GetShowExtendedTransformations();
    m_guide->SetShowExtendedTransformations(on ? 1 : 0);
    action(kCmdViewExGuide)->setChecked(on);
}

void CStepwellMainFrame::onViewAutoScroll()
{
    m_solveWnd->SetAutoScroll(!m_solveWnd->GetAutoScroll());
    action(kCmdViewAutoScroll)->setChecked(m_solveWnd->GetAutoScroll());
}

void CStepwellMainFrame::onViewStepScroll()
{
    m_solveWnd->SetStepMode(!m_solveWnd->GetStepMode());
    action(kCmdViewStepScroll)->setChecked(m_solveWnd->GetStepMode());
}

void CStepwellMainFrame::onStartSibling(const char* program, const char* nameKey)
{
    if (!platform::shell::startProgram(shared::CSettings::Instance().GetInstallPath() + "kernel/bin/" + program))
        DoMessageBox(lang("erProgramNotInstalled").arg(lang(nameKey)).toStdString());
}

void CStepwellMainFrame::onHelpLexivane()
{
    shared::OpenHelpFile(shared::CSettings::Instance().GetModulePath() + "doc/Lexivane.chm", this);
}

}  // namespace stepwell
