/*
 * Starts the program: Qt's translation, keeping windows on screen, the number locale, then the
 * program's language file. A language file that does not load is reported but does not stop the
 * start. Then the main window is made and maximised. InitInstance returns exit code 1 when the
 * window's controls cannot be made; otherwise it returns nothing, so the caller may run the event
 * loop.
 */
#include "curvance/app/curvance_app.h"

#include <QLocale>

#include "curvance/app/main_frame.h"
#include "platform/message_box.h"
#include "platform/qt_translation.h"
#include "platform/window_picture.h"
#include "shared/language.h"
#include "shared/settings.h"
#include "shared/widgets/screen_fit.h"

namespace curvance {

CCurvanceApp::CCurvanceApp() = default;
CCurvanceApp::~CCurvanceApp() = default;

std::optional<int> CCurvanceApp::InitInstance()
{
    platform::installQtTranslation();
    shared::KeepWindowsOnScreen();
    // The panels' number fields write and read numbers as a Ukrainian pupil
    // does: the decimal comma.
    QLocale::setDefault(QLocale(QLocale::Ukrainian, QLocale::Ukraine));
    platform::offerWindowPicture();
    const shared::CSettings& settings = shared::CSettings::Instance();
    const std::string languageFile = settings.GetLanguageFilePath(shared::LanguageFile::Curvance);
    if (!shared::LoadLanguageFile(languageFile))
        platform::showMessage(shared::LanguageFileNotLoadedText(languageFile), "Curvance",
                              platform::MessageIcon::Error, platform::MessageButtons::Ok, nullptr);
    m_frame = std::make_unique<CCurvanceMainFrame>();
    if (!m_frame->OnCreate()) {
        // The half-made frame is dropped before exiting.
        m_frame.reset();
        return 1;
    }
    m_frame->showMaximized();
    return std::nullopt;
}

}  // namespace curvance
