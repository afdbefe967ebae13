/*
 * Starts the program and runs its event loop. It installs the Qt translation and the window
 * helpers, reads the install path and the language file, then creates and shows the main frame.
 * RunProgram returns 1 when any of these start-up steps fails, and otherwise returns what the
 * event loop returns.
 */
#include "reckonry/app.h"

#include <QApplication>
#include <QDir>

#include "platform/message_box.h"
#include "platform/qt_translation.h"
#include "platform/window_picture.h"
#include "reckonry/main_frame.h"
#include "shared/language.h"
#include "shared/settings.h"
#include "shared/widgets/screen_fit.h"

namespace reckonry {

// The application owns the frame; InitInstance resets m_frame to null after a failed Create, so
// this delete never frees it twice.
CReckonryApp::~CReckonryApp() { delete m_frame; }

bool CReckonryApp::InitInstance()
{
    platform::installQtTranslation();
    shared::KeepWindowsOnScreen();
    platform::offerWindowPicture();
    const shared::CSettings& settings = shared::CSettings::Instance();
    m_installDir = settings.GetInstallPath();
    // Only Sumwright runs with its current directory set to kernel/bin under the install path.
    if (m_program == Program::Sumwright)
        QDir::setCurrent(QString::fromStdString(m_installDir + "kernel/bin"));

    const std::string languageFile = settings.GetLanguageFilePath(shared::LanguageFile::Reckonry);
    if (!shared::LoadLanguageFile(languageFile)) {
        // The calculator ends; the solver goes on with empty texts.
        const std::string text = shared::LanguageFileNotLoadedText(languageFile);
        // Sumwright stops when the language file fails to load. The other program only warns and
        // starts anyway.
        if (m_program == Program::Sumwright) {
            platform::showMessage(text, "", platform::MessageIcon::None);
            return false;
        }
        platform::showMessage(text, "", platform::MessageIcon::Warning);
    }

    // The frame is deleted and the pointer cleared when Create fails, so the frame is never shown
    // half-built.
    m_frame = new CReckonryMainFrame(m_program);
    if (!m_frame->Create()) {
        delete m_frame;
        m_frame = nullptr;
        return false;
    }
    shared::KeepOnScreen(m_frame);
    m_frame->show();
    return true;
}

int RunProgram(Program program)
{
    CReckonryApp app(program);
    if (!app.InitInstance())
        return 1;
    return QApplication::exec();
}

}  // namespace reckonry
