// The frame's view, browsing, print, help and tool commands.
#include <QAction>

#include <filesystem>

#include "coursewright/app/about_dlg.h"
#include "coursewright/app/command_ids.h"
#include "coursewright/app/main_frame.h"
#include "coursewright/model/teacher_login.h"
#include "coursewright/views/chapter_view.h"
#include "platform/registry.h"
#include "platform/shell.h"
#include "shared/language.h"
#include "shared/launcher.h"
#include "shared/print/print_html_view.h"
#include "shared/programs.h"
#include "shared/settings.h"
#include "shared/widgets/docking_pane_bar.h"

namespace coursewright {

// Shows a hidden bar or hides a shown one. A null bar, meaning one that was never created, is
// ignored, so the view handlers can pass their member straight in.
void CCoursewrightMainFrame::ToggleBar(shared::CDockingPaneBar* bar)
{
    if (!bar)
        return;
    bar->setVisible(!bar->isVisible());
}

void CCoursewrightMainFrame::OnViewLesson() { ToggleBar(m_lessonBar); }
void CCoursewrightMainFrame::OnViewContent() { ToggleBar(m_contentBar); }
void CCoursewrightMainFrame::OnViewPupils() { ToggleBar(m_pupilBar); }
void CCoursewrightMainFrame::OnViewTasks() { ToggleBar(m_tasksBar); }

// Brings the check marks of the four pane commands and Full Screen into line with the current
// state. A missing bar shows as unchecked, and an id with no action is skipped.
void CCoursewrightMainFrame::UpdateCommandUI()
{
    const std::pair<int, shared::CDockingPaneBar*> bars[] = {
        {kCmdViewLesson, m_lessonBar}, {kCmdViewContent, m_contentBar},
        {kCmdViewPupils, m_pupilBar}, {kCmdViewTasks, m_tasksBar}};
    for (const auto& [id, bar] : bars)
        if (QAction* command = action(id))
            command->setChecked(bar && bar->isVisible());
    if (QAction* command = action(kCmdFullScreen))
        command->setChecked(m_fullScreen);
}

// Back and Forward do nothing until a chapter view exists.
void CCoursewrightMainFrame::OnBack()
{
    if (m_chapterView)
        m_chapterView->back();
}

void CCoursewrightMainFrame::OnForward()
{
    if (m_chapterView)
        m_chapterView->forward();
}

void CCoursewrightMainFrame::OnRefresh()
{
    if (!m_chapterView)
        return;
    // The view refuses the page it shows; forgotten, it is loaded again.
    const std::string page = GetCurrentUrl();
    if (page.empty())
        return;  // no page shown yet
    m_chapterView->ClearCurrentPagePath();
    m_chapterView->Navigate2(page);
}

void CCoursewrightMainFrame::OnPrintPreview()
{
    if (GetCurrentUrl().empty())
        return;  // no page shown yet
    // The print view is made on the first preview and kept for every later one.
    if (!m_printView)
        m_printView = std::make_unique<shared::CPrintHtmlView>(QStringLiteral("PrintView"));
    m_printView->ShowDocument(GetCurrentUrl());
}

void CCoursewrightMainFrame::OnFullScreen()
{
    if (m_fullScreen)
        LeaveFullScreen();
    else
        EnterFullScreen();
}

// Runs modally; the dialog and its scrolling timer end when it closes.
void CCoursewrightMainFrame::OnAbout()
{
    CAboutDlg about(this);
    about.exec();
}

void CCoursewrightMainFrame::OnLessonPlanning()
{
    const shared::CSettings& settings = shared::CSettings::Instance();
    // The path is the install root, then users/teachers/<class>/<user>/LessonPlaning.doc, and the
    // file name must be spelled exactly this way.
    shared::OpenHelpFile(m_installRoot + "users/teachers/" + settings.GetUserClass() + "/" + settings.GetUserName() +
                             "/LessonPlaning.doc",
                         this);
}

void CCoursewrightMainFrame::OnDictionary()
{
    shared::OpenHelpFile(shared::CSettings::Instance().GetModulePath() + "doc/Lexivane.chm", this);
}

void CCoursewrightMainFrame::OnMethodicalNotes()
{
    shared::CSettings::Instance().OpenHelpDocument(shared::HelpDocument::Coursewright);
}

void CCoursewrightMainFrame::OnUserManual()
{
    shared::CSettings::Instance().OpenHelpDocument(shared::HelpDocument::Manual);
}

// The path is the install root, then kernel/bin/, then the program, e.g.
// <root>kernel/bin/Curvance.exe.
void CCoursewrightMainFrame::StartTool(const char* program)
{
    // A new copy each time; a program that is not installed starts nothing.
    platform::shell::startProgram(m_installRoot + "kernel/bin/" + program);
}

// Returns true only when the launcher starts the program. A call made while another launch is
// still in progress returns false and shows no message.
bool CCoursewrightMainFrame::LaunchTaskProgram(int programKind, int code, const std::string& text)
{
    if (m_launching)
        return false;
    m_launching = true;
    // This guard clears m_launching on every way out, whether a return or an exception, so a
    // failed launch never blocks later ones.
    const struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{m_launching};
    using namespace platform::registry;
    // The launched programs read the login from the user hive, so if the hive has a fault, that
    // fault is reported and nothing starts.
    if (hiveFault(Hive::User) != HiveFault::None) {
        DoMessageBox(shared::UserHiveFaultText("erUserHive"));
        return false;
    }
    if (shared::CProgramLauncher::Instance().Launch(this, programKind, code, text))
        return true;
    const shared::ProgramEntry* program = shared::FindProgram(programKind);
    // An unknown program kind still gets the message, with an empty name in it.
    DoMessageBox(FormatLangText("erProgramNotStarted", program ? std::string(program->name) : std::string()));
    return false;
}

void CCoursewrightMainFrame::OnRunCurvance() { StartTool("Curvance.exe"); }
void CCoursewrightMainFrame::OnRunStepwell() { StartTool("Stepwell.exe"); }
void CCoursewrightMainFrame::OnRunReckonry() { StartTool("Reckonry.exe"); }
void CCoursewrightMainFrame::OnRunSumwright() { StartTool("Sumwright.exe"); }

}  // namespace coursewright
