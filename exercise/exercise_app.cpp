/*
 * Starts the drill. InitInstance installs the Qt translation and the window helpers, reads the
 * exercise number from the command line and calls LoadResources, which reads the settings, loads
 * the language file, requires a personified user and loads the pictures. Only after all of that
 * does it build and show the frame. Any earlier failure shows a message and returns null, so the
 * caller gets either a shown window or nothing. The pictures are the one part whose failure does
 * not stop the start.
 */
#include "exercise/exercise_app.h"

#include <cstdio>
#include <exception>

#include "exercise/esf_bitmap.h"
#include "exercise/exercise_command_line.h"
#include "exercise/exercise_frame.h"
#include "exercise/exercise_messages.h"
#include "exercise/zip/zip_package.h"
#include "platform/qt_translation.h"
#include "platform/window_picture.h"
#include "shared/language.h"
#include "shared/settings.h"
#include "shared/widgets/screen_fit.h"

namespace exercise {

namespace {

// The pupil reads the program's text and the archive's path; why the archive
// failed goes to the error stream.
void ReportPicturesMissing(const std::string& path, const std::string& reason)
{
    // The technical reason goes only to standard error. The pupil's message holds just the
    // language text and the path.
    std::fprintf(stderr, "Cannot read the picture archive %s: %s\n", path.c_str(), reason.c_str());
    ShowExerciseMessage(shared::GetLangString("errPictures") + "\n" + path, nullptr, platform::MessageIcon::Warning);
}

}  // namespace

std::unique_ptr<CExerciseFrame> CExerciseApp::InitInstance(const std::string& commandLine)
{
    platform::installQtTranslation();
    shared::KeepWindowsOnScreen();
    platform::offerWindowPicture();
    const std::optional<int> number = ExerciseNumberFromCommandLine(commandLine);
    if (!number) {
        // No language file is loaded yet at this point, so this message is fixed text.
        ShowExerciseMessage("Параметри запуска вказані невірно", nullptr, platform::MessageIcon::Error);
        return nullptr;
    }
    // LoadResources has already shown its own message when it fails.
    if (!LoadResources())
        return nullptr;
    // m_language is set by LoadResources, so the frame can only be built after that call.
    auto frame = std::make_unique<CExerciseFrame>(*number, shared::CSettings::Instance().GetModulePath(), m_language);
    frame->Create();
    frame->show();
    return frame;
}

bool CExerciseApp::LoadResources()
{
    std::string languageFile;
    bool personified = false;
    // Reading the settings may throw, so every value needed later is copied out inside the try.
    try {
        const shared::CSettings& settings = shared::CSettings::Instance();
        m_installPath = settings.GetInstallPath();
        personified = settings.IsUserPersonified();
        languageFile = settings.GetLanguageFilePath(shared::LanguageFile::Exercise);
        m_language = settings.GetLanguage();
    } catch (const std::exception& e) {
        // No language file is read yet: the words are held here.
        std::fprintf(stderr, "Error.\nApplication will be close: %s\n", e.what());
        ShowExerciseMessage("Не вдалося прочитати налаштування програми. Перевірте встановлення програми.");
        return false;
    }
    // The language file is loaded before the personification check, because that check's message
    // is looked up in it.
    if (!shared::LoadLanguageFile(languageFile)) {
        ShowExerciseMessage(shared::LanguageFileNotLoadedText(languageFile));
        return false;
    }
    if (!personified) {
        ShowExerciseMessage(shared::GetLangString("needPerson"));
        return false;
    }
    // A failure here is reported inside LoadPictures and does not stop the start.
    LoadPictures();
    return true;
}

void CExerciseApp::LoadPictures()
{
    // m_installPath is used as a prefix with no separator added, so it has to end in a slash.
    const std::string path = m_installPath + "kernel/data/resources/exercise.esf";
    EsfPictures& pictures = esfPictures();
    try {
        CZipPackage archive;
        archive.Open(path, CZipPackage::openReadOnly);
        pictures.sheet.LoadFromArchive("sheet.bmp", archive);
        pictures.lightOff.LoadFromArchive("sfetofor.bmp", archive);
        pictures.green.LoadFromArchive("sfet_grn.bmp", archive);
        pictures.yellow.LoadFromArchive("sfet_yel.bmp", archive);
        pictures.red.LoadFromArchive("sfet_red.bmp", archive);
        // A throw from any of the five loads jumps to the handlers below, which leaves the earlier
        // pictures loaded until they are released.
        archive.Close();
        return;
    } catch (const CZipException& e) {
        ReportPicturesMissing(path, "archive error " + std::to_string(e.m_iCause));
    } catch (const CZipFileException& e) {
        ReportPicturesMissing(path, e.what());
    }
    // The window opens without pictures: nothing half-loaded stays.
    pictures.sheet.Release();
    pictures.lightOff.Release();
    pictures.green.Release();
    pictures.yellow.Release();
    pictures.red.Release();
}

}  // namespace exercise
