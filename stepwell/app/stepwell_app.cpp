/*
 * Starts the program and routes its messages. InitInstance sets up translation, on-screen window
 * placement and the language file, then stops with result 0 if the user is not personified and
 * with result 1 if the main frame fails to create. It returns an empty optional once the maximised
 * frame is shown. DoMessageBox uses the frame once it exists.
 */
#include "stepwell/app/stepwell_app.h"

#include <filesystem>

#include "platform/qt_translation.h"
#include "platform/window_picture.h"
#include "shared/language.h"
#include "shared/settings.h"
#include "stepwell/app/main_frame.h"
#include "shared/widgets/screen_fit.h"

namespace stepwell {

CStepwellApp::CStepwellApp() = default;
CStepwellApp::~CStepwellApp() = default;

platform::MessageAnswer CStepwellApp::DoMessageBox(const std::string& text, platform::MessageButtons buttons)
{
    // Before the frame exists, or after its creation failed, the plain box is shown with no
    // parent. Yes/No gets a question icon and every other set of buttons gets a warning icon.
    if (m_frame)
        return m_frame->DoMessageBox(text, buttons);
    const platform::MessageIcon icon =
        buttons == platform::MessageButtons::YesNo ? platform::MessageIcon::Question : platform::MessageIcon::Warning;
    return platform::showMessage(text, shared::GetLangString("messageTitle"), icon, buttons, nullptr);
}

std::optional<int> CStepwellApp::InitInstance()
{
    platform::installQtTranslation();
    shared::KeepWindowsOnScreen();
    platform::offerWindowPicture();
    const shared::CSettings& settings = shared::CSettings::Instance();
    const std::string languageFile = settings.GetLanguageFilePath(shared::LanguageFile::Stepwell);
    // A language file that does not load is reported under a fixed title, and start still goes on.
    if (!shared::LoadLanguageFile(languageFile))
        platform::showMessage(shared::LanguageFileNotLoadedText(languageFile), "Stepwell", platform::MessageIcon::Error,
                              platform::MessageButtons::Ok, nullptr);
    if (!settings.IsUserPersonified()) {
        DoMessageBox(shared::GetLangString("needPerson"));
        return 0;
    }
    std::error_code error;
    // The error_code overload does not throw, so a failed directory change is ignored.
    std::filesystem::current_path(settings.GetInstallPath() + "kernel/bin", error);

    m_frame = std::make_unique<CStepwellMainFrame>();
    if (m_frame->OnCreate() != 0) {
        // Dropping the frame sends later DoMessageBox calls to the plain box.
        m_frame.reset();
        return 1;
    }
    m_frame->showMaximized();
    return std::nullopt;
}

}  // namespace stepwell
