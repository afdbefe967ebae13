// A lesson held with the pupils: the start sends every pupil row its lesson
// (command 4) and then its task files (command 3), each pupil's files paced
// by a timer of its own 500 ms apart, so the window never waits; the end
// drops what is still queued and sends every row the stop.
#include <QAction>
#include <QTimer>
#include <QUrl>

#include <cstdio>

#include "coursewright/app/command_ids.h"
#include "coursewright/app/main_frame.h"
#include "coursewright/app/pupil_dlg.h"
#include "coursewright/lessons/lesson_files.h"
#include "coursewright/lessons/lesson_start.h"
#include "coursewright/model/library_list.h"
#include "coursewright/model/teacher_login.h"
#include "coursewright/net/pupil_messages.h"
#include "coursewright/views/chapter_view.h"
#include "coursewright/views/lesson_view.h"
#include "platform/text.h"
#include "shared/buffered_file.h"
#include "shared/language.h"
#include "shared/settings.h"
#include "shared/widgets/docking_pane_bar.h"

namespace coursewright {

namespace {

// The developer's words on the error stream, the teacher's in the box.
constexpr const char* kErrorSendLesson = "Error send Lesson";

std::string lessonNotSentText()
{
    std::fprintf(stderr, "%s\n", kErrorSendLesson);
    return shared::GetLangString("erSendLesson");
}

}  // namespace

// One pupil's task files still to go, sent one per tick.
struct CCoursewrightMainFrame::LessonFileQueue {
    std::string address;
    std::deque<TaskFileSend> files;
    QTimer timer;
};

void CCoursewrightMainFrame::OnStartLesson()
{
    CPupilDlg* list = m_pupilDlg;
    if (!list || list->GetPupilCount() == 0 || !list->AllPupilsHaveLesson()) {
        DoMessageBox(shared::GetLangString("erCheckData"));
        return;
    }
    std::vector<LessonRow> rows;
    for (int row = 0; row < list->GetPupilCount(); ++row)
        rows.push_back({list->GetPupilText(row, CPupilDlg::ColComp),
                        list->GetPupilCheck(row, CPupilDlg::ColGroup) == 1,
                        list->GetPupilText(row, CPupilDlg::ColLesson), list->GetPupilData(row)});
    // Every row's lesson is read before anything goes out.
    const LessonStartPlan plan = PlanLessonStart(m_installRoot, rows, list->LessonFiles(), m_lessonMode);
    if (plan.error == LessonStartPlan::IndexOutside) {
        DoMessageBox(lessonNotSentText());
        return;
    }
    if (plan.error == LessonStartPlan::NotLoaded) {
        DoMessageBox(FormatLangText("erLoadFile", plan.errorPath));
        return;
    }
    if (plan.summaryText) {
        try {
            coursewright::CreateTempFolders();
            shared::CBufferedFile summary(m_tempFolder + kLessonSummaryFile, shared::CBufferedFile::kUtf8);
            summary.WriteString(*plan.summaryText);
            summary.Close();
        } catch (const LessonText& text) {
            DoMessageBox(text.what());
            return;
        } catch (const std::exception& error) {
            std::fprintf(stderr, "Coursewright: the lesson's summary page: %s\n", error.what());
            DoMessageBox(lessonNotSentText());
            return;
        }
    }

    m_lessonRunning = true;
    m_lastLessonHref.clear();
    m_lessonNavigation.clear();
    m_lessonStarts.clear();
    for (const PupilLessonSend& pupil : plan.pupils) {
        m_lessonStarts.emplace(platform::text::asciiLower(pupil.address), pupil);
        SendToPupil(pupil.address, pupil.startMessage);
        SendLessonFiles(pupil.address, pupil.taskFiles);
    }
    EnableLessonCommands(false);
    if (m_lessonMode == 2)
        return;

    // The teacher's screen follows the lesson.
    m_lessonViewBefore = lessonView() ? lessonView()->url().toString().toStdString() : std::string();
    m_chapterViewBefore = m_chapterView ? m_chapterView->url().toString().toStdString() : std::string();
    if (m_chapterView) {
        const std::string start = GetStartPageUrl();
        // A page already shown is not loaded again, so the view reports no
        // navigation: the pupils are sent it here, once either way.
        const std::string startPath = PagePathOf(QUrl(QString::fromStdString(start)));
        if (m_chapterView->CurrentPagePath() == startPath)
            OnLessonAction(shared::MakeRelativePath(startPath, m_installRoot), false);
        m_chapterView->Navigate2(start);
    }
    DoMessageBox(shared::GetLangString("translationLes"));
    m_contentBarBefore = m_contentBar && m_contentBar->isVisible();
    m_lessonBarBefore = m_lessonBar && m_lessonBar->isVisible();
    if (!plan.teacherLesson.empty()) {
        if (CLessonView* view = lessonView())
            view->Navigate2(plan.teacherLesson);
        if (m_contentBar)
            m_contentBar->hide();
        if (m_lessonBar)
            m_lessonBar->show();
        EnableCommand(kCmdViewContent, false);
        if (QAction* lessonItem = action(kCmdViewLesson))
            lessonItem->setChecked(true);
    }
}

void CCoursewrightMainFrame::SendLessonFiles(const std::string& address, std::vector<TaskFileSend> files)
{
    if (files.empty())
        return;
    auto queue = std::make_shared<LessonFileQueue>();
    queue->address = address;
    queue->files.assign(std::make_move_iterator(files.begin()), std::make_move_iterator(files.end()));
    LessonFileQueue* pupil = queue.get();
    const auto sendNext = [this, pupil] {
        SendToPupil(pupil->address, pupil->files.front().message);
        pupil->files.pop_front();
        if (pupil->files.empty())
            pupil->timer.stop();
    };
    // Never early: the spacing is a floor.
    pupil->timer.setTimerType(Qt::PreciseTimer);
    pupil->timer.setInterval(kLessonFileSpacingMs);
    connect(&pupil->timer, &QTimer::timeout, this, sendNext);
    m_lessonFileQueues.push_back(std::move(queue));
    sendNext();
    if (!pupil->files.empty())
        pupil->timer.start();
}

void CCoursewrightMainFrame::DropLessonFiles(const std::string& address)
{
    std::erase_if(m_lessonFileQueues, [&address](const std::shared_ptr<LessonFileQueue>& queue) {
        return platform::text::equalsIgnoreCase(queue->address, address);
    });
}

void CCoursewrightMainFrame::ResumeLesson(int row, const std::string& peerName)
{
    const auto start = m_lessonStarts.find(platform::text::asciiLower(peerName));
    if (!m_lessonRunning || !m_pupilDlg || start == m_lessonStarts.end())
        return;
    // Its start as the lesson began, the files paced as then; in the group
    // the pages it missed follow them.
    SendToPupil(peerName, start->second.startMessage);
    std::vector<TaskFileSend> sends = start->second.taskFiles;
    if (m_lessonMode == 1 || (m_lessonMode != 2 && m_pupilDlg->GetPupilCheck(row, CPupilDlg::ColGroup) == 1))
        for (const std::string& navigation : m_lessonNavigation)
            sends.push_back({std::string(), navigation});
    SendLessonFiles(peerName, std::move(sends));
}

void CCoursewrightMainFrame::OnEndLesson() { EndLesson(); }

bool CCoursewrightMainFrame::EndLesson()
{
    if (DoMessageBox(shared::GetLangString("endLesson"), platform::MessageButtons::YesNo) !=
        platform::MessageAnswer::Yes)
        return false;
    EnableLessonCommands(true);
    if (m_lessonMode != 2) {
        if (CLessonView* view = lessonView())
            view->Navigate2(m_lessonViewBefore.empty() ? std::string("about:blank") : m_lessonViewBefore);
        if (m_chapterView && !m_chapterViewBefore.empty())
            m_chapterView->Navigate2(m_chapterViewBefore);
        if (m_contentBar)
            m_contentBar->setVisible(m_contentBarBefore);
        if (m_lessonBar)
            m_lessonBar->setVisible(m_lessonBarBefore);
        EnableCommand(kCmdViewContent, true);
        if (QAction* lessonItem = action(kCmdViewLesson))
            lessonItem->setChecked(false);
    }
    m_lessonRunning = false;
    m_lessonStarts.clear();
    m_lessonNavigation.clear();
    // Files not sent yet are dropped before the stop goes out.
    m_lessonFileQueues.clear();
    if (m_pupilDlg)
        for (int row = 0; row < m_pupilDlg->GetPupilCount(); ++row)
            SendToPupil(m_pupilDlg->GetPupilText(row, CPupilDlg::ColComp), BuildLessonStopMessage());
    return true;
}

}  // namespace coursewright
