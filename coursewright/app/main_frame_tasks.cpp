// The frame's side of the pupils' task sets: the tasks pane, sending the
// ticked tasks to the ticked pupils, requesting a set's solutions and
// filing the sets the pupils return.
#include <QApplication>
#include <QMetaObject>

#include <ctime>

#include "coursewright/app/coursewright_app.h"
#include "coursewright/app/main_frame.h"
#include "coursewright/app/pupil_dlg.h"
#include "coursewright/app/task_dialogs.h"
#include "coursewright/app/tasks_dlg.h"
#include "coursewright/lessons/lesson_files.h"
#include "coursewright/model/teacher_login.h"
#include "coursewright/net/pupil_messages.h"
#include "coursewright/tasks/returned_sets.h"
#include "coursewright/tasks/task_sending.h"
#include "coursewright/tasks/tasks_data.h"
#include "coursewright/views/content_view.h"
#include "platform/xml.h"
#include "shared/language.h"
#include "shared/net/net_log.h"
#include "shared/settings.h"

namespace coursewright {

namespace {

// The teacher's folder, with the install root the frame runs over.
std::string UserFolder(const std::string& installRoot)
{
    // The folder is read from the settings on every call, so it follows the current login. For
    // example, class "ClassA" and user "Teacher1" give installRoot +
    // "users/teachers/ClassA/Teacher1/", which ends in a slash so that file names can be appended.
    const shared::CSettings& settings = shared::CSettings::Instance();
    return installRoot + "users/teachers/" + settings.GetUserClass() + "/" + settings.GetUserName() + "/";
}

}  // namespace

CTasksDlg* CCoursewrightMainFrame::CreateTasksPane()
{
    // The pane is made once, on first use, with the folder current at that call, and is reused
    // after that. Its send action runs SendTasksToPupils.
    if (!m_tasksDlg) {
        m_tasksDlg = new CTasksDlg(UserFolder(m_installRoot));
        m_tasksDlg->SetSendHandler([this] { SendTasksToPupils(); });
    }
    return m_tasksDlg;
}

void CCoursewrightMainFrame::AddTaskToTasksPane(const std::string& taskXml, const std::string& file)
{
    const std::optional<PaneTask> task = ReadPaneTask(taskXml, file);
    // A task that cannot be read only brings up the error box, and the pane is neither created nor
    // changed.
    if (!task) {
        DoMessageBox(shared::GetLangString("errorSendingTask"));
        return;
    }
    CreateTasksPane()->AddTask(task->id, task->file, task->taskNum, task->jobsCount);
}

std::vector<PupilRow> CCoursewrightMainFrame::PupilRowsForTasks() const
{
    std::vector<PupilRow> rows;
    if (!m_pupilDlg)
        return rows;
    // There is one row per pupil list row, in list order, and none when there is no pupil dialog.
    // A row counts as ticked only when its check value is exactly 1.
    for (int row = 0; row < m_pupilDlg->GetPupilCount(); ++row) {
        PupilRow r;
        r.checked = m_pupilDlg->GetPupilCheck(row, CPupilDlg::ColCheck) == 1;
        r.name = m_pupilDlg->GetPupilText(row, CPupilDlg::ColName);
        r.className = m_pupilDlg->GetPupilText(row, CPupilDlg::ColClass);
        r.address = m_pupilDlg->GetPupilText(row, CPupilDlg::ColComp);
        r.active = m_pupilDlg->IsPupilActive(row);
        rows.push_back(std::move(r));
    }
    return rows;
}

void CCoursewrightMainFrame::SendTasksToPupils()
{
    const std::string userFolder = UserFolder(m_installRoot);
    // The pupil and task rows start empty; the readRows hook fills them from the two lists at the
    // moment it is called.
    TaskSendingInput input{{}, {}, m_installRoot, userFolder + "themes.xml",
                           shared::CSettings::Instance().GetUserName()};
    TaskSendingHooks hooks;
    hooks.messageBox = [this](const std::string& text, platform::MessageButtons buttons) {
        return DoMessageBox(text, buttons);
    };
    hooks.askName = [this](const std::string& preset) -> std::optional<std::string> {
        CTaskNameDlg dialog(this);
        dialog.SetName(preset);
        if (dialog.exec() != QDialog::Accepted)
            return std::nullopt;
        return dialog.GetName();
    };
    hooks.readRows = [this](TaskSendingInput& rows) {
        rows.pupils = PupilRowsForTasks();
        rows.tasks = CreateTasksPane()->Rows();
    };
    hooks.send = [this](const std::string& address, const std::string& message) { SendToPupil(address, message); };
    // The seed value is copied into the hook now. Without m_taskSeed, no seed hook is set.
    if (m_taskSeed)
        hooks.seed = [seed = *m_taskSeed] { return seed; };
    CTaskSending sending(std::move(input), std::move(hooks));
    sending.SendTasksToPupils();
}

void CCoursewrightMainFrame::OnGetSolution()
{
    const std::string themesPath = UserFolder(m_installRoot) + "themes.xml";
    std::string name;
    {
        SelectThemeDLG dialog(themesPath, this);
        if (dialog.exec() != QDialog::Accepted)
            return;
        name = dialog.selected();
    }
    if (name.empty())
        return;
    std::optional<std::string> id;
    // The first record with the chosen name gives the set's id. A name that themes.xml does not
    // list is reported as a load error on that file.
    for (const TaskSetRecord& record : ReadTaskSetRecords(themesPath))
        if (record.name == name) {
            id = record.id;
            break;
        }
    if (!id) {
        DoMessageBox(FormatLangText("erLoadFile", themesPath));
        return;
    }
    const std::string message = BuildSolutionRequestMessage(*id);
    // Only pupils who are both ticked and active get the request.
    for (const PupilRow& row : PupilRowsForTasks())
        if (row.checked && row.active)
            SendToPupil(row.address, message);
}

void CCoursewrightMainFrame::OnPupilTasks(const std::string& text)
{
    OnPupilTasks(text, std::string());
}

void CCoursewrightMainFrame::OnPupilTasks(const std::string& text, const std::string& peerName)
{
    const shared::CSettings& settings = shared::CSettings::Instance();
    const ReturnedSetPlaces places{m_installRoot, UserFolder(m_installRoot), settings.GetModule()};
    ReturnedSetFiling result;
    std::optional<std::string> earlierError;
    std::vector<std::pair<std::string, std::string>> earlierSets;
    {
        // One set at a time; released before any box or refresh.
        const std::lock_guard lock(m_tasksMutex);
        // The filer writes to one toc.xml. When the teacher's toc path has changed, the batch
        // filed under the old path is flushed there and taken out of the pending list. If that
        // flush reported an error, the batch is kept below, outside the lock.
        if (m_setFiler && m_setFilerToc != places.TocPath()) {
            // Another teacher's folder: the batch so far is written first.
            earlierError = m_setFiler->Flush();
            earlierSets.swap(m_unflushedSets);
            m_setFiler.reset();
        }
        if (!m_setFiler) {
            m_setFiler = std::make_unique<CReturnedSetFiler>(places);
            m_setFilerToc = places.TocPath();
        }
        // Only filed sets are remembered as unflushed, so their text can still be kept if the
        // later flush fails.
        result = m_setFiler->File(text, peerName, [](const std::string& line) { shared::NetLogWrite(line); });
        if (result.outcome == FilingOutcome::Filed)
            m_unflushedSets.emplace_back(peerName, text);
    }
    if (earlierError)
        KeepUnfiledSets(*earlierError, earlierSets);
    // An unreadable set is logged and reported but is neither kept nor flushed. A peer "PC-07" in
    // the row of pupil "Pupil A" is named "Pupil A (PC-07)"; with no matching row it is just
    // "PC-07".
    if (result.outcome == FilingOutcome::Unreadable) {
        // Named as the pupil list shows the pupil, with the computer.
        std::string pupil;
        if (m_pupilDlg)
            if (const int row = m_pupilDlg->FindPupil(peerName); row >= 0)
                pupil = m_pupilDlg->GetPupilText(row, CPupilDlg::ColName);
        const std::string who = pupil.empty() ? peerName : pupil + " (" + peerName + ")";
        shared::NetLogWrite("Task set from " + who + " could not be read: not filed\r\n");
        TellNetworkFault(peerName, FormatLangText("erTaskSetUnreadable", who));
        return;
    }
    if (result.outcome == FilingOutcome::Failed)
        KeepUnfiledSets(result.error, {{peerName, text}});
    // The pending flag lets sets arriving in one pass of the event loop share a single queued
    // FlushReturnedSets. For example, three sets filed back to back schedule one flush.
    if (result.outcome == FilingOutcome::Filed || result.outcome == FilingOutcome::Failed) {
        // Sets that arrive together are listed in toc.xml and refresh the
        // views once, when the window's events come round.
        if (!m_setFlushPending) {
            m_setFlushPending = true;
            QMetaObject::invokeMethod(this, [this] { FlushReturnedSets(); }, Qt::QueuedConnection);
        }
    }
}

void CCoursewrightMainFrame::FlushReturnedSets()
{
    // The flag is cleared first, so a set that arrives after this point schedules a flush of its
    // own.
    m_setFlushPending = false;
    std::optional<std::string> error;
    std::vector<std::pair<std::string, std::string>> sets;
    {
        const std::lock_guard lock(m_tasksMutex);
        if (m_setFiler)
            error = m_setFiler->Flush();
        // The pending list is emptied whatever the flush gives. On success the sets have been
        // written and are dropped; on an error they are kept below.
        sets.swap(m_unflushedSets);
    }
    if (error)
        KeepUnfiledSets(*error, sets);
    // Refreshes are coalesced the same way, with one queued refresh per pass.
    if (!m_refreshPending) {
        m_refreshPending = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_refreshPending = false;
                // During a lesson every navigation of the chapter view is
                // sent to the class: a set handed in refreshes the library
                // alone, and the page the class is on stays.
                if (!IsLessonRunning()) {
                    RefreshViews();
                } else if (CContentView* view = contentView()) {
                    view->Navigate2(m_tempFolder + "biblio.xml");
                }
            },
            Qt::QueuedConnection);
    }
}

void CCoursewrightMainFrame::KeepUnfiledSets(const std::string& error,
                                             const std::vector<std::pair<std::string, std::string>>& sets)
{
    // The pupils' work stays in the teacher's own data folder.
    const std::string folder = ReturnedSetsKeptFolder();
    // Only the first path that could be kept is remembered. The message names that path for a
    // single set and names the folder for several.
    std::string kept;
    for (const auto& [peer, payload] : sets) {
        // Each set is saved with the current time and gets its own log line.
        const std::string path = KeepReturnedSet(payload, folder, std::time(nullptr));
        shared::NetLogWrite("Task set from " + peer + " not filed: " + error + "; " +
                            (path.empty() ? "it could not be kept in " + folder : "kept as " + path) + "\r\n");
        if (!path.empty())
            kept = kept.empty() ? path : kept;
    }
    std::string text = error;
    if (!kept.empty())
        text += "\n" + FormatLangText("erReturnedSetKept", sets.size() == 1 ? kept : folder);
    else if (!sets.empty())
        text += "\n" + FormatLangText("erReturnedSetNotKept", folder);
    // Any pupil can cause this: one box at a time, the rest to the log.
    if (m_netBoxOpen)
        return;
    // The flag is up only while the box is shown, so the next failure after it closes gets a box
    // again.
    m_netBoxOpen = true;
    DoMessageBox(text);
    m_netBoxOpen = false;
}

}  // namespace coursewright
