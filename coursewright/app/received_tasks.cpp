// Tasks that sibling programs deliver by copy-data: code 6 (an algebra task)
// and 8 (a graphic construction) are queued and filed one at a time from the
// event loop, so the sender's wait ends before any dialog opens.
#include <QMetaObject>

#include <cstdio>

#include "coursewright/app/main_frame.h"
#include "coursewright/app/save_lesson_dlg.h"
#include "coursewright/lessons/lesson_files.h"
#include "coursewright/lessons/task_arrival.h"
#include "platform/xml.h"
#include "shared/language.h"
#include "shared/settings.h"

namespace coursewright {

void CCoursewrightMainFrame::OnCopyData(std::uint32_t code, std::string text)
{
    if (!LibraryForCode(code))
        return;
    m_copyData = text;
    m_arrivedTasks.emplace_back(code, std::move(text));
    QMetaObject::invokeMethod(this, [this] { OnTaskArrived(); }, Qt::QueuedConnection);
}

void CCoursewrightMainFrame::OnTaskArrived()
{
    // One filing at a time: a text that comes while a dialog is open waits.
    if (m_filingTask || m_arrivedTasks.empty())
        return;
    const auto [code, text] = std::move(m_arrivedTasks.front());
    m_arrivedTasks.pop_front();
    const std::optional<TaskLibrary> library = LibraryForCode(code);
    m_filingTask = true;
    AddTaskToLibrary(ModuleLibraryFolder(m_installRoot, shared::CSettings::Instance().GetModule(), library->folder),
                     text, shared::GetLangString(library->captionKey));
    m_filingTask = false;
    if (!m_arrivedTasks.empty())
        QMetaObject::invokeMethod(this, [this] { OnTaskArrived(); }, Qt::QueuedConnection);
}

void CCoursewrightMainFrame::AddTaskToLibrary(const std::string& folder, const std::string& text,
                                              const std::string& caption)
{
    const shared::CSettings& settings = shared::CSettings::Instance();
    const std::vector<std::string> writable = {
        m_installRoot + "modules/" + settings.GetModule() + "/",
        TeacherFolder(m_installRoot, settings.GetUserClass(), settings.GetUserName())};
    std::optional<ArrivedTask> task = ReadArrivedTask(text, writable);
    if (!task) {
        DoMessageBox(shared::GetLangString("erXmlDoc"));
        return;
    }
    try {
        if (task->writeBackPath) {
            WriteTaskBack(*task);
        } else {
            CSaveLessonDlg dialog(this);
            dialog.Setup(caption, folder, task->document, "tasks/task", "TASK", 1);
            dialog.exec();
        }
    } catch (const LessonText& text) {
        DoMessageBox(text.what());
    } catch (const std::exception& error) {
        std::fprintf(stderr, "Coursewright: filing a received task: %s\n", error.what());
        DoMessageBox(shared::GetLangString("erXmlDoc"));
    }
    RefreshViews();
}

}  // namespace coursewright
