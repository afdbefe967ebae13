#include "coursewright/app/coursewright_app.h"

#include <QApplication>
#include <QDialog>
#include <QSocketNotifier>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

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
#include "platform/registry.h"
#include "platform/window_picture.h"
#include "shared/language.h"
#include "shared/settings.h"
#include "shared/widgets/screen_fit.h"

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

namespace {

int g_signalPipe[2] = {-1, -1};

void onEndSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(g_signalPipe[1], &byte, 1);
}

}  // namespace

void EndOnSessionSignals()
{
    if (g_signalPipe[0] >= 0 || ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_signalPipe) != 0)
        return;
    // Lives as long as the application object.
    auto* notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, [] {
        char byte = 0;
        [[maybe_unused]] const ssize_t read = ::read(g_signalPipe[0], &byte, 1);
        // A dialog's own loop (the login, a question, a box) ends with the dialog.
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<QDialog*>(widget); dialog && dialog->isVisible())
                dialog->reject();
        QCoreApplication::quit();
    });
    struct sigaction action {};
    action.sa_handler = onEndSignal;
    ::sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGHUP, &action, nullptr);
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
    shared::KeepWindowsOnScreen();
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

    const std::string languageFile = settings.GetLanguageFilePath(shared::LanguageFile::Coursewright);
    if (shared::IsFileTooLarge(languageFile)) {
        DoMessageBox(shared::FileTooLargeText(languageFile));
        return 1;
    }
    if (!loadLanguage()) {
        DoMessageBox(kLanguageNotLoadedText);
        return 1;
    }
    // The login is kept in the user hive, and the programs a teacher starts
    // read it there: one that cannot be read or written is named now, with
    // what to do, before anything is recorded.
    if (platform::registry::hiveFault(platform::registry::Hive::User) != platform::registry::HiveFault::None) {
        DoMessageBox(shared::UserHiveFaultText("erUserHive"));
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
