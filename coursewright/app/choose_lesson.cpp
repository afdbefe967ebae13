// The choice of a lesson for the pupils: the two tables of contents loaded,
// the selection dialog, and a library page's file made relative to the
// install root.
#include <QDialog>

#include "coursewright/app/main_frame.h"
#include "coursewright/app/select_lesson_dlg.h"
#include "coursewright/model/teacher_login.h"
#include "shared/language.h"

namespace coursewright {

namespace {

std::shared_ptr<platform::xml::Document> loadToc(const std::string& path)
{
    try {
        return std::make_shared<platform::xml::Document>(platform::xml::Document::loadFile(path));
    } catch (const platform::xml::Error&) {
        return nullptr;
    }
}

}  // namespace

std::optional<ChosenLesson> CCoursewrightMainFrame::ChooseLesson()
{
    const LessonSources sources = LessonSourcePaths(m_installRoot);
    std::shared_ptr<platform::xml::Document> lessons = loadToc(sources.lessonToc);
    if (!lessons) {
        DoMessageBox(FormatLangText("erLoadFile", sources.lessonToc));
        return std::nullopt;
    }
    std::shared_ptr<platform::xml::Document> library = loadToc(sources.libraryToc);
    if (!library) {
        DoMessageBox(FormatLangText("erLoadFile", sources.libraryToc));
        return std::nullopt;
    }
    CSelectLessonDlg dialog(this);
    dialog.SetSources(shared::GetLangString("BUV"), kLessonTag, lessons, shared::GetLangString("BOC"),
                      kLibraryPageTag, library);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    std::optional<ChosenLesson> chosen = dialog.GetSelectedNode();
    if (!chosen)
        return std::nullopt;
    if (chosen->node.name() == kLibraryPageTag && !RewriteLibraryPageFile(chosen->node, sources.libraryFolder)) {
        // A page whose chapter names no file has no file to give.
        DoMessageBox(FormatLangText("erLoadFile", sources.libraryToc));
        return std::nullopt;
    }
    return chosen;
}

}  // namespace coursewright
