#include "coursewright/app/coursewright_app.h"

#include <QApplication>
#include <QDialog>

#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "coursewright/app/main_frame.h"
#include "coursewright/lessons/lesson_files.h"
#include "coursewright/app/personification.h"
#include "coursewright/model/start_steps.h"
#include "platform/ipc/ipc.h"
#include "platform/qt_translation.h"
#include "platform/window_picture.h"
#include "shared/language.h"
#include "shared/settings.h"

namespace coursewright {

namespace {

CCoursewrightApp* g_instance = nullptr;

bool loadLanguage()
{
    return shared::LoadLanguageFile(
        shared::CSettings::Instance().GetLanguageFilePath(shared::LanguageFile::Coursewright));
}

void enterProgramFolder(const std::string& installRoot)
{
    std::error_code error;
    std::filesystem::current_path(installRoot + "kernel/bin", error);
}

}  // namespace

platform::MessageAnswer ShowProgramMessage(const std::string& text, platform::MessageButtons buttons,
                                           QWidget* owner)
{
    return platform::showMessage(text, shared::GetLangString("messageTitle"), ProgramMessageIcon(buttons), buttons,
                                 owner);
}

CCoursewrightApp::CCoursewrightApp() { g_instance = this; }

CCoursewrightApp::~CCoursewrightApp()
{
    m_frame.reset();
    if (m_resetAtExit) {
        const shared::CSettings& settings = shared::CSettings::Instance();
        settings.SetPupil();
        settings.SetUserPersonified(false);
    }
    if (g_instance == this)
        g_instance = nullptr;
}

CCoursewrightApp* CCoursewrightApp::Instance() { return g_instance; }

platform::MessageAnswer CCoursewrightApp::DoMessageBox(const std::string& text, platform::MessageButtons buttons)
{
    if (m_frame)
        return ShowProgramMessage(text, buttons, m_frame.get());
    if (loadLanguage())
        return ShowProgramMessage(text, buttons, nullptr);
    // No language table: the system's plain box, titled with the program's name.
    return platform::showMessage(text, "Coursewright", ProgramMessageIcon(buttons), buttons, nullptr);
}

std::optional<int> CCoursewrightApp::InitInstance()
{
    // One copy per user: a second start brings the first one's window forward.
    m_instanceMutex = std::make_unique<platform::ipc::NamedMutex>(kInstanceMutexName);
    if (!m_instanceMutex->owned()) {
        m_instanceMutex.reset();
        platform::ipc::activate(kWindowClassName);
        return 0;
    }
    platform::installQtTranslation();
    platform::offerWindowPicture();
    try {
        return StartUp();
    } catch (...) {
        DoMessageBox(kSeriousErrorText);
    }
    m_frame.reset();
    return 1;
}

std::optional<int> CCoursewrightApp::StartUp()
{
    const shared::CSettings& settings = shared::CSettings::Instance();
    m_installRoot = settings.GetInstallPath();
    enterProgramFolder(m_installRoot);
    m_tempFolder = WorkFolder();

    if (!loadLanguage()) {
        DoMessageBox(kLanguageNotLoadedText);
        return 1;
    }

    // The lesson player and this program never run together; the probe
    // leaves the player's mutex free.
    {
        const platform::ipc::NamedMutex player(kPlayerMutexName);
        if (player.result() == platform::ipc::NamedMutex::Result::AlreadyHeld) {
            DoMessageBox(shared::GetLangString("errorAredyExTutelary"));
            return 1;
        }
    }
    enterProgramFolder(m_installRoot);

    // From the login on this copy owns the user's login state.
    m_resetAtExit = true;
    try {
        CPersonification login;
        login.SetUsersFolder(m_installRoot, kTeachersFolder, kClassPrefix);
        if (login.exec() != QDialog::Accepted)
            return 0;
        // The views show the teacher's task-book sheet (TeacherViewFileMap);
        // the installed sheet stays the pupils'.
        if (TeacherTaskBookSheet(m_installRoot).empty())
            std::fprintf(stderr, "Coursewright: the teacher's task-book sheet is missing under %s\n",
                         (m_installRoot + "kernel/data/common/taskbook/").c_str());
    } catch (const std::runtime_error& error) {
        DoMessageBox(std::string("Exeption ") + error.what());
        return 1;
    }
    settings.SetTeacher();

    m_frame = std::make_unique<CCoursewrightMainFrame>(*this);
    if (m_frame->OnCreate() != 0) {
        m_frame.reset();
        return 1;
    }
    m_frame->showMaximized();
    return std::nullopt;
}

}  // namespace coursewright
