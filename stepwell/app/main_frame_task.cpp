// The main frame's tasks: the texts arriving from other programs, held back
// while a box is open and cancelling an open task dialog; setting a task's
// condition and its saved solution; the steps it adds; and the guide's
// extended how-to in its animation window.
#include "stepwell/app/main_frame.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QScreen>
#include <QTimer>

#include <cstdio>

#include "platform/xml.h"
#include "shared/language.h"
#include "shared/print/print_html_view.h"
#include "solvehost/anim/task_anim_frame.h"
#include "solvehost/premiscope_ctrl.h"
#include "stepwell/app/answer_wnd.h"
#include "stepwell/app/command_ids.h"
#include "stepwell/app/theme.h"
#include "stepwell/model/received_task.h"
#include "stepwell/model/solution_xml.h"

namespace stepwell {

namespace {

QString lang(const char* key) { return QString::fromStdString(shared::GetLangString(key)); }

}  // namespace

void CStepwellMainFrame::RegisterTaskDialog(QDialog* dialog) { m_taskDialogs.emplace_back(dialog); }

bool CStepwellMainFrame::receivingHeldBack() const
{
    if (platform::isMessageBoxOpen())
        return true;
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal)
        return false;
    // An open task dialog is no reason to wait: the arriving task cancels it.
    for (const QPointer<QDialog>& dialog : m_taskDialogs)
        if (dialog && dialog == modal)
            return false;
    return true;
}

// ---- receiving and setting a task ----

void CStepwellMainFrame::OnCopyData(std::uint32_t code, std::string text)
{
    if (!m_receiver.Receive(code, std::move(text)))
        return;
    QTimer::singleShot(0, this, [this] { processPendingTasks(); });
}

void CStepwellMainFrame::processPendingTasks()
{
    if (m_destroyed)
        return;
    if (m_receiver.ProcessPending() == CTaskReceiver::Outcome::Busy && !m_retryArmed) {
        // Looked at again once the box that holds the texts back is gone.
        m_retryArmed = true;
        QTimer::singleShot(100, this, [this] {
            m_retryArmed = false;
            processPendingTasks();
        });
    }
}

void CStepwellMainFrame::openReceivedTask(const ReceivedTask& task)
{
    SetTaskCondition(task.task);
    if (!task.solution.empty()) {
        LoadSolution(task.solution);
        // The sender holds these steps already.
        m_solution->GetTaskDocument(m_sentDocument);
    }
    m_solveWnd->RecalcLayout(true);
    m_answerWnd->RecalcLayout();
}

bool CStepwellMainFrame::formulasRead(const std::vector<std::string>& formulas)
{
    if (formulas.empty())
        return true;
    solvehost::CSymbrantCtrl reader;
    if (!reader.Create(QStringLiteral("Temp"), solvehost::WS_CHILD, QRect(0, 0, 100, 100), this, 101))
        return true;  // no formula control: the condition pane cannot show the task either
    for (const std::string& formula : formulas)
        if (!reader.SetMathMLText(formula))
            return false;
    return true;
}

void CStepwellMainFrame::reportTaskNotRead()
{
    std::fputs("Error!\nCann't set task condition\n", stderr);
    AskUser("erSetCondition", platform::MessageButtons::Ok);
}

void CStepwellMainFrame::clearTaskViews()
{
    ReleaseRecommended();
    if (m_editorPanel) {
        CSolutionStep* active = m_solution ? m_solution->GetActiveStep() : nullptr;
        if (active && active->control())
            active->control()->HideToolsDlg("");
        m_editorPanel = false;
        action(kCmdViewEditor)->setChecked(false);
    }
    if (m_printView)
        m_printView->hide();
    clearNumberAxis();
}

void CStepwellMainFrame::SetTaskCondition(const std::string& taskText)
{
    clearTaskViews();
    m_solveWnd->SetSolution(nullptr);
    m_answerWnd->SetSolution(nullptr);
    m_solution.reset();
    m_sentDocument.clear();
    for (const QPointer<QDialog>& dialog : m_taskDialogs)
        if (dialog)
            dialog->done(2);
    m_taskDialogs.clear();

    m_solution = std::make_unique<CTaskSolution>(taskText, m_solveWnd);
    ++m_taskSerial;
    m_solveWnd->SetSolution(m_solution.get());
    m_answerWnd->SetSolution(m_solution.get());
    m_solveWnd->SetCheckState(-1);
    // A part picked in the previous task must not reach the kernel.
    ClearOperationState();

    if (!m_conditionWnd->SetCondition(taskText))
        reportTaskNotRead();

    const std::optional<std::string> type = ReadTaskType(taskText);
    m_currentTaskType = type.value_or("");
    const TaskTypeRecord* record = type ? m_config.FindTaskType(*type) : nullptr;
    if (record) {
        if (m_guide && m_guide->GetControl())
            m_guide->InitializeGuideContent(record->guideContent);
    } else {
        AskUser("erUnkTaskType", platform::MessageButtons::Ok);
    }
    setPaneSizes();
    EnableCommand(kCmdFileSave, true);
    EnableCommand(kCmdFilePrintVersion, true);
    EnableCommand(kCmdSolveBegin, true);
    EnableCommand(kCmdSolveStepCheck, false);
    EnableCommand(kCmdSolveStepExecute, false);
}

void CStepwellMainFrame::LoadSolution(const std::string& solutionXml)
{
    std::vector<StepRecord> steps;
    try {
        steps = ReadSolution(solutionXml);
    } catch (const platform::xml::Error& error) {
        // The task stays open without steps.
        std::fprintf(stderr, "%s\n", error.what());
        AskUser("erSolutionRead", platform::MessageButtons::Ok);
        return;
    }
    for (const StepRecord& record : steps) {
        switch (record.kind) {
        case StepKind::Single:
        case StepKind::Answer:
            AddStep(record.formula, record.description, static_cast<int>(record.kind), record.state, record.executor,
                    false);
            break;
        case StepKind::Double: {
            auto step = std::make_unique<CTransformationStep>(m_solveWnd);
            step->SetDescription(record.description);
            if (solvehost::CSymbrantCtrl* transformation = step->transformation().GetControl())
                transformation->SetMathMLText(record.transformation);
            step->transformation().UpdateSize();
            if (solvehost::CSymbrantCtrl* result = step->control())
                result->SetMathMLText(record.formula);
            step->formula().UpdateSize();
            step->formula().StoreLexemText();
            step->SetReceived(record.received);
            step->state = record.state;
            m_solution->Append(std::move(step), true);
            break;
        }
        }
        m_solveWnd->SetCheckState(record.state);
    }
}

bool CStepwellMainFrame::AddStep(const std::string& formulaText, const std::string& description, int kind,
                                 int state, int executor, bool isLexemText)
{
    if (!m_solution || (kind != static_cast<int>(StepKind::Single) && kind != static_cast<int>(StepKind::Answer)))
        return false;
    const bool answer = kind == static_cast<int>(StepKind::Answer);
    QWidget* parent = answer ? static_cast<QWidget*>(m_answerWnd) : m_solveWnd;
    auto step = std::make_unique<CSolutionStep>(parent, answer ? StepKind::Answer : StepKind::Single);
    if (solvehost::CSymbrantCtrl* control = step->control()) {
        if (!isLexemText && formulaText.rfind("<math", 0) == 0)
            control->SetMathMLText(formulaText);
        else
            control->SetLexemText(formulaText);
        control->SetBackColor(oleColor(Qt::white));
        if (answer)
            control->SetLocked(true);
    }
    step->formula().UpdateSize();
    step->formula().StoreLexemText();
    step->SetDescription(description);
    step->state = state;
    step->executor = executor;
    // An answer joins the list without becoming active; it shows in the answer panel.
    m_solution->Append(std::move(step), !answer);
    m_solveWnd->SetCheckState(state);
    if (answer)
        m_answerWnd->RecalcLayout();
    else
        m_solveWnd->EnsureLastVisible();
    return true;
}

// ---- guide ----

solvehost::CTaskAnimFrame* CStepwellMainFrame::animFrame() const { return m_animFrame.data(); }

void CStepwellMainFrame::OnShowExtendedHowTodo(const std::string& howToDo)
{
    // The guide asks from its modal how-to dialog, whose "..." wants the
    // whole how-to: the dialog is done with. Left open, its modal loop would
    // keep the animation below the frame and from the keyboard.
    if (QWidget* hint = QApplication::activeModalWidget(); hint && hint != this)
        hint->close();
    if (!m_animFrame) {
        auto* frame = new solvehost::CTaskAnimFrame("guideanim.xslt");
        // Owned by the main window: the window system keeps it above its
        // owner, maximised as the frame is.
        frame->setParent(this, Qt::Window);
        frame->Create();
        frame->setWindowTitle(lang("guideHowtodoExt"));
        frame->resize(850, 650);
        if (const QScreen* screen = QApplication::primaryScreen()) {
            const QRect work = screen->availableGeometry();
            frame->move(work.center() - QPoint(425, 325));
        }
        m_animFrame = frame;
    }
    m_animFrame->SetAnimFile(howToDo);
    // Shown and restored first: a window not yet shown cannot be raised.
    m_animFrame->show();
    m_animFrame->showNormal();
    m_animFrame->raise();
    m_animFrame->activateWindow();
}

}  // namespace stepwell
