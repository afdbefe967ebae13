// The frame's side of the pages: the panes' lesson access and the teacher's
// notes.xml.
#include "coursewright/app/main_frame.h"
#include "shared/language.h"
#include "coursewright/lessons/lesson_files.h"
#include "coursewright/model/teacher_login.h"
#include "coursewright/views/content_view.h"
#include "coursewright/views/lesson_view.h"
#include "platform/xml.h"
#include "shared/settings.h"

namespace coursewright {

// Gives the content view and the lesson view the same host callbacks; a view that does not exist
// is skipped.
void CCoursewrightMainFrame::SetLessonHost(const LessonHost& host)
{
    if (CContentView* view = contentView())
        view->SetFrame(this, host);
    if (CLessonView* view = lessonView())
        view->SetFrame(this, host);
}

// Each callback captures this and calls back into the frame, so the host must not outlive the
// frame.
LessonHost CCoursewrightMainFrame::OwnLessonHost()
{
    LessonHost host;
    host.document = [this] { return LessonDocument(); };
    host.markChanged = [this] { SetLessonChanged(true); };
    host.openLesson = [this](const std::string& path) { return OpenLesson(path); };
    host.lessonFile = [this] { return LessonFile(); };
    host.forgetLessonFile = [this] { ForgetLessonFile(); };
    return host;
}

void CCoursewrightMainFrame::LoadNotes()
{
    const shared::CSettings& settings = shared::CSettings::Instance();
    if (settings.GetUserName().empty())
        return;  // nobody logged in: notes last for the session only
    // For example, <root>users/teachers/<class>/<user>/notes.xml.
    const std::string path = m_installRoot + "users/teachers/" + settings.GetUserClass() + "/" +
                             settings.GetUserName() + "/notes.xml";
    // The size is checked before loading because Load only reports Malformed. A file that is too
    // large gets the size message plus the path with .bad appended; any other malformed file gets
    // the general load error.
    const bool tooLarge = shared::IsFileTooLarge(path);
    if (m_notes.Load(path) == CNotesStore::LoadResult::Malformed)
        DoMessageBox(tooLarge ? shared::FileTooLargeText(path) + "\n" + path + ".bad" : FormatLangText("erLoadFile", path));
}

bool CCoursewrightMainFrame::AddPageNote(const std::string& pagePath, const std::string& anchorTag, int anchorIndex,
                                         int kind, const std::string& description)
{
    // An error writing notes.xml arrives as an xml::Error; it is shown to the teacher and returned
    // as false instead of being passed on.
    try {
        return m_notes.AddPageNote(pagePath, anchorTag, anchorIndex, kind, description);
    } catch (const platform::xml::Error& error) {
        DoMessageBox(SaveFailureText(error));
        return false;
    }
}

bool CCoursewrightMainFrame::RemovePageNote(const std::string& pagePath, const std::string& anchorTag,
                                            int anchorIndex)
{
    try {
        return m_notes.RemovePageNote(pagePath, anchorTag, anchorIndex);
    } catch (const platform::xml::Error& error) {
        DoMessageBox(SaveFailureText(error));
        return false;
    }
}

// The read-only lookups here and below go straight to the store and report no errors.
std::vector<PageNote> CCoursewrightMainFrame::GetPageNotes(const std::string& pagePath) const
{
    return m_notes.GetPageNotes(pagePath);
}

bool CCoursewrightMainFrame::HasNote(const std::string& pagePath, const std::string& anchorTag, int anchorIndex) const
{
    return m_notes.HasNote(pagePath, anchorTag, anchorIndex);
}

}  // namespace coursewright
