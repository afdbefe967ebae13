// The lesson being built: a new lesson from the template, saving it through
// the save dialog, the question before it is dropped, and opening a saved one.
#include <QAction>

#include <cstdio>

#include "coursewright/app/command_ids.h"
#include "coursewright/app/main_frame.h"
#include "coursewright/app/new_lesson_dlg.h"
#include "coursewright/app/pupil_dlg.h"
#include "coursewright/app/save_lesson_dlg.h"
#include "coursewright/lessons/lesson_files.h"
#include "coursewright/model/library_list.h"
#include "coursewright/model/teacher_login.h"
#include "coursewright/views/lesson_view.h"
#include "platform/paths.h"
#include "platform/xml.h"
#include "shared/language.h"
#include "shared/settings.h"
#include "shared/widgets/docking_pane_bar.h"

namespace coursewright {

namespace xml = platform::xml;

namespace {

// A lesson document: LESSON holding CONTENT.
bool isLesson(const xml::Document& document)
{
    // Checks only the root's name; OnNewLesson checks for the CONTENT child separately. A document
    // with no root counts as no lesson.
    const std::optional<xml::Node> root = document.root();
    return root && root->name() == "LESSON";
}

}  // namespace

// Runs in this order: the question about the unsaved lesson, then the title and number dialog,
// then the template. A refusal or failure at any step leaves the current lesson unchanged.
void CCoursewrightMainFrame::OnNewLesson()
{
    if (!QuestionSaveLesson())
        return;
    CNewLessonDlg dialog(this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // A new lesson always lives in the working file in the temp folder, not in the teacher's
    // lessons folder.
    const std::string path = m_tempFolder + kCurrentLessonFile;
    // The template is read whole first: one that does not load, or is no
    // lesson, leaves the current lesson as it was.
    auto lesson = std::make_unique<xml::Document>();
    try {
        *lesson = xml::Document::loadFile(platform::paths::resolve(m_installRoot + kLessonTemplateFile),
                                          {.preserveWhiteSpace = true});
        // A template without a LESSON root or without CONTENT is thrown as a malformed-file error,
        // so it ends in the general new-lesson error box.
        if (!isLesson(*lesson) || !xml::selectSingle(*lesson->root(), "CONTENT"))
            throw xml::Error(xml::ErrorKind::Malformed, kLessonTemplateFile, 0, "not a lesson template");
        lesson->root()->setAttribute("title", dialog.m_strTitle);
        lesson->root()->setAttribute("num", dialog.m_strNumber);
        // The temp folders are created just before saving, so the working file has a folder to go
        // into.
        coursewright::CreateTempFolders();
        lesson->save(path);
    } catch (const LessonText& text) {
        DoMessageBox(text.what());
        return;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "Coursewright: a new lesson: %s\n", error.what());
        DoMessageBox(shared::GetLangString("errNewLesCreate"));
        return;
    }
    // The frame's state changes only after the template has loaded and the working file has been
    // written.
    m_lessonDocument = std::move(lesson);
    m_currentLessonPath = path;
    if (CLessonView* view = lessonView())
        view->Navigate2(path);
    EnableCommand(kCmdSaveLesson, true);
    if (m_lessonBar)
        m_lessonBar->show();
    // With no saved file and the changed flag set, the next new, open or close asks whether to
    // save.
    m_savedLessonPath.clear();
    m_lessonChanged = true;
}

void CCoursewrightMainFrame::OnSaveLesson()
{
    // An unchanged lesson is not offered to the save dialog.
    if (m_lessonChanged)
        SaveLesson();
}

// Returns true only when the save dialog is accepted. A missing document or one that is not a
// lesson returns false without a message.
bool CCoursewrightMainFrame::SaveLesson()
{
    if (!m_lessonDocument || !isLesson(*m_lessonDocument))
        return false;
    try {
        // The working file is what the lesson's edits wrote: it is filed as
        // it stands.
        // One that does not load is named to the teacher.
        if (m_currentLessonPath == m_tempFolder + kCurrentLessonFile) {
            // The working file can hold edits made by the views. It replaces the document in
            // memory only if it still has a LESSON root; a file that fails to load becomes a
            // LessonText with the erLoadFile message.
            xml::Document current;
            try {
                current = xml::Document::loadFile(m_currentLessonPath, {.preserveWhiteSpace = true});
            } catch (const xml::Error& error) {
                std::fprintf(stderr, "Coursewright: saving the lesson: %s\n", error.what());
                throw LessonText(FormatLangText("erLoadFile", m_currentLessonPath));
            }
            if (isLesson(current))
                *m_lessonDocument = std::move(current);
        }
        const shared::CSettings& settings = shared::CSettings::Instance();
        CSaveLessonDlg dialog(this);
        // The dialog opens in the teacher's lessons folder, built from the user's class and name
        // and the current class, and files the document as a LESSON.
        dialog.Setup(shared::GetLangString("BUV"),
                     TeacherLessonsFolder(m_installRoot, settings.GetUserClass(), settings.GetUserName(),
                                          settings.GetClass()),
                     *m_lessonDocument, "lesson", "LESSON", 0);
        // If the teacher cancels, the changed flag and the saved path stay as they were.
        const bool saved = dialog.exec() == QDialog::Accepted;
        if (saved) {
            m_savedLessonPath = dialog.GetResultPath();
            m_lessonChanged = false;
        }
        // A lesson whose saved file the teacher deleted is unsaved again.
        for (const std::string& deleted : dialog.DeletedFiles())
            if (deleted == m_savedLessonPath || deleted == m_currentLessonPath)
                m_lessonChanged = true;
        // If the dialog changed the folder, for example by saving or deleting, every view is
        // refreshed.
        if (dialog.IsChanged())
            RefreshViews();
        return saved;
    } catch (const LessonText& text) {
        DoMessageBox(text.what());
        return false;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "Coursewright: saving the lesson: %s\n", error.what());
        DoMessageBox(shared::GetLangString("erXmlDoc"));
        return false;
    }
}

// The working file's path is kept because that file still exists. Any other current path is
// cleared, and so is the saved path.
void CCoursewrightMainFrame::ForgetLessonFile()
{
    if (m_currentLessonPath != m_tempFolder + kCurrentLessonFile)
        m_currentLessonPath.clear();
    m_savedLessonPath.clear();
}

// A return of true means go on. No lesson, no root, or no change asks nothing. Yes goes on only if
// the save succeeds, No goes on without saving, and Cancel or closing the box returns false.
bool CCoursewrightMainFrame::QuestionSaveLesson()
{
    if (!m_lessonDocument || !m_lessonDocument->root() || !m_lessonChanged)
        return true;
    switch (DoMessageBox(shared::GetLangString("QuestionSaveLesson"), platform::MessageButtons::YesNoCancel)) {
    case platform::MessageAnswer::Yes:
        return SaveLesson();
    case platform::MessageAnswer::No:
        return true;
    default:
        return false;
    }
}

// Also returns true when the teacher cancels the save question, so false means only that the file
// did not load or is not a lesson. In both of those cases the current lesson is kept.
bool CCoursewrightMainFrame::OpenLesson(const std::string& path)
{
    if (!QuestionSaveLesson())
        return true;
    const std::string file = platform::paths::resolve(path);
    auto lesson = std::make_unique<xml::Document>();
    try {
        *lesson = xml::Document::loadFile(file, {.preserveWhiteSpace = true});
    } catch (const xml::Error& error) {
        std::fprintf(stderr, "Coursewright: opening a lesson: %s\n", error.what());
        return false;
    }
    if (!isLesson(*lesson))
        return false;
    m_lessonDocument = std::move(lesson);
    if (CLessonView* view = lessonView())
        view->Navigate2(file);
    m_currentLessonPath = file;
    // An opened file is both the working path and the saved path, and it starts out unchanged.
    m_savedLessonPath = file;
    m_lessonChanged = false;
    EnableCommand(kCmdSaveLesson, true);
    if (m_lessonBar)
        m_lessonBar->show();
    return true;
}

// While a lesson runs (stopped is false), End is enabled, Start and the three mode commands are
// disabled, and the pupil dialog is locked. When stopped is true, each of these is reversed.
void CCoursewrightMainFrame::EnableLessonCommands(bool stopped)
{
    EnableCommand(kCmdEndLesson, !stopped);
    for (const int id : {kCmdStartLesson, kCmdModeGroup, kCmdModeIndividual, kCmdModeSelective})
        EnableCommand(id, stopped);
    if (m_pupilDlg)
        m_pupilDlg->SetLessonLocked(!stopped);
}

}  // namespace coursewright
