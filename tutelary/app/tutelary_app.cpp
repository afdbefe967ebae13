/*
 * Starts the pupils' program once per user. A named mutex decides whether this copy runs; if
 * another copy holds it, that copy's window is brought forward instead. After the language file
 * loads, the login dialog runs. Once a login is accepted, the pupil's folder, store, session and
 * main window are built in that order, each later object taking references to the earlier ones.
 * The destructor removes the window and then the session before it records the logout.
 */
#include "tutelary/app/tutelary_app.h"

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <cstdlib>
#include <filesystem>

#include "platform/ipc/ipc.h"
#include "platform/message_box.h"
#include "platform/qt_translation.h"
#include "platform/window_picture.h"
#include "platform/text.h"
#include "shared/language.h"
#include "shared/net/net_log.h"
#include "shared/programs.h"
#include "shared/settings.h"
#include "shared/widgets/screen_fit.h"
#include "tutelary/app/login_dlg.h"
#include "tutelary/app/main_wnd.h"
#include "tutelary/model/pupil_login.h"
#include "tutelary/model/pupil_session.h"
#include "tutelary/model/pupil_store.h"

namespace tutelary {

namespace {

// The local address the connection leaves from: a test stands several
// pupils' computers on one machine (127.0.0.2, 127.0.0.3, ...).
std::string bindAddress()
{
    // getenv gives null when the variable is unset; the empty string returned then leaves the
    // session free to connect from any local address.
    const char* value = std::getenv("TUTELARY_BIND_ADDRESS");
    return value ? value : "";
}

}  // namespace

CTutelaryApp::CTutelaryApp() = default;

CTutelaryApp::~CTutelaryApp()
{
    // The window goes first and then the session, because they hold the session and store by
    // reference. m_mutex is destroyed only after this body, so the logout below is written while
    // this copy still holds it.
    m_window.reset();
    m_session.reset();
    // Set only past the language check, so a second copy or a missing language file never touches
    // the login state of the user.
    if (m_logoutAtExit)
        RecordPupilLogout();
}

std::optional<int> CTutelaryApp::InitInstance()
{
    const std::string windowClass = shared::WindowClassName(shared::ProgramKind::Tutelary);
    m_mutex = std::make_unique<platform::ipc::NamedMutex>(kPlayerMutexName);
    // A false owned() means another copy of the program holds the mutex for this user.
    if (!m_mutex->owned()) {
        m_mutex.reset();
        platform::ipc::activate(windowClass);
        // Exit code 0 with no event loop: the running copy carries on.
        return 0;
    }
    platform::installQtTranslation();
    shared::KeepWindowsOnScreen();
    platform::offerWindowPicture();
    const shared::CSettings& settings = shared::CSettings::Instance();
    const std::string installRoot = settings.GetInstallPath();
    const std::string languageFile = settings.GetLanguageFilePath(shared::LanguageFile::Tutelary);
    if (!shared::LoadLanguageFile(languageFile)) {
        platform::showMessage(shared::LanguageFileNotLoadedText(languageFile), "Tutelary",
                              platform::MessageIcon::Error);
        // A missing language file ends the program with code 1 before any login is asked for.
        return 1;
    }

    // From the login on this copy owns the user's login state.
    m_logoutAtExit = true;
    CPupilLoginDlg login;
    // Tests of the installed program log a pupil in through the dialog's own
    // OK (its checks and writes), with the class and name they give.
    const char* testClass = std::getenv("TUTELARY_TEST_LOGIN_CLASS");
    const char* testName = std::getenv("TUTELARY_TEST_LOGIN_NAME");
    if (testClass && testName) {
        login.classEdit()->setText(QString::fromUtf8(testClass));
        login.nameEdit()->setText(QString::fromUtf8(testName));
        // A zero-delay shot fires only once exec() below runs the dialog's loop, so the click goes
        // through the dialog's own OK handling.
        QTimer::singleShot(0, &login, [&login] { login.okButton()->click(); });
    }
    // A refused or closed login exits with 0, but m_logoutAtExit is already true, so the
    // destructor still records the logout.
    if (login.exec() != QDialog::Accepted)
        return 0;

    const std::string folder = PupilFolder();
    std::error_code error;
    // The error_code overload does not throw; a folder that cannot be made is left for the store
    // to meet.
    std::filesystem::create_directories(folder, error);
    shared::SetNetLogFileName(folder + "netlog.log");
    m_store = std::make_unique<CPupilStore>(folder);
    m_store->Load();

    SessionOptions options;
    options.teacherHost = TeacherComputer();
    options.bindAddress = bindAddress();
    // The class and name are read back from the settings, not from the dialog's edit fields.
    m_session = std::make_unique<CPupilSession>(*m_store, settings.GetUserClass(), settings.GetUserName(), options);
    m_window = std::make_unique<CTutelaryMainWnd>(installRoot, *m_store, *m_session);
    // The unique_ptr owns the window; deleting it on close would leave m_window dangling.
    m_window->setAttribute(Qt::WA_DeleteOnClose, false);
    shared::KeepOnScreen(m_window.get());
    m_window->showMaximized();
    // Connecting starts only after the window built on this session exists and is shown.
    m_session->Start();
    // No value tells main to run the application's event loop.
    return std::nullopt;
}

}  // namespace tutelary
