/*
 * Keeps one flat tab per task, with each tab's item data pointing to a heap-allocated task page
 * that the control creates and deletes. Only the selected page is visible, and it is placed in
 * m_pageRect under the tab row. AddTask builds a page, inserts its tab, then selects and shows it;
 * every later selection change goes through ShowSelectedPage, which hides the previous page. The
 * page rectangle is derived from the first tab's rectangle and is redone on resize. Calls into the
 * current condition or answer turn platform COM errors into a false result.
 */
#include "reckonry/task_tab_ctrl.h"

#include <QResizeEvent>

#include "platform/com/error_info.h"
#include "platform/message_box.h"
#include "reckonry/dialogs.h"
#include "reckonry/task_wnd.h"
#include "reckonry/theme.h"
#include "shared/language.h"

namespace reckonry {

CTaskTabCtrl::CTaskTabCtrl(Program program, ITaskTabOwner& owner, solvehost::IFormulaEventListener* listener,
                           QWidget* parent)
    : CFlatTabCtrl(0, parent), m_program(program), m_owner(owner), m_listener(listener)
{
    setProperty("dlgCtrlId", kControlId);
    setFocusPolicy(Qt::StrongFocus);
    // Tabs drawn by the control itself are framed in palette colour 4, as
    // the guide frames its chapter tabs; the system's tabs ignore it.
    SetFrameColor(ThemeQColor(4));
    // Selection changes reported by the base control bring up the matching page.
    connect(this, &CFlatTabCtrl::selChange, this, [this](int) { ShowSelectedPage(); });
}

CTaskTabCtrl::~CTaskTabCtrl()
{
    // m_currentPage is one of the pages deleted below; clearing it first keeps it from dangling.
    m_currentPage = nullptr;
    for (int i = 0; i < GetItemCount(); ++i)
        delete GetPage(i);
}

QColor CTaskTabCtrl::GetTabColor(bool selected) const
{
    // Only the selected tab's colour is replaced; unselected tabs keep the base colour.
    return selected ? ThemeQColor(0) : CFlatTabCtrl::GetTabColor(false);
}

CReckonryTaskWnd* CTaskTabCtrl::GetPage(int index) const
{
    return static_cast<CReckonryTaskWnd*>(GetItemData(index));
}

bool CTaskTabCtrl::AddTask(bool ask, bool* cancelled)
{
    if (cancelled)
        *cancelled = false;
    const QString defaultName = QString::fromStdString(shared::GetLangString("defaultTaskName"));
    // Without asking, every task added gets this same name.
    QString name = defaultName + QStringLiteral(" 1");
    if (ask) {
        CNameDialog dialog(defaultName, window());
        if (dialog.exec() != QDialog::Accepted) {
            if (cancelled)
                *cancelled = true;
            return false;
        }
        // A name left empty (or blank) would make a tab nobody can tell
        // apart: it takes the name the dialog proposed.
        name = dialog.GetName().trimmed().isEmpty() ? defaultName : dialog.GetName();
    }

    auto* page = new CReckonryTaskWnd(m_program, m_listener);
    // If creation fails, the page is deleted and no tab is added.
    if (!page->Create(this, m_pageRect)) {
        delete page;
        return false;
    }
    // The page stays hidden until ShowSelectedPage shows it, so only the selected page is ever
    // visible.
    page->hide();
    const int index = InsertItem(GetItemCount(), name, page);
    if (index < 0) {
        delete page;
        return false;
    }
    // The page rectangle needs a tab to measure, so it is first computed when tab 0 appears.
    if (index == 0)
        computePageRect();
    SetCurSel(index);
    ShowSelectedPage();
    return true;
}

void CTaskTabCtrl::ShowSelectedPage()
{
    if (m_currentPage)
        m_currentPage->hide();
    // With no page for the selection, nothing is shown and the tools dialog is not opened.
    m_currentPage = GetPage(GetCurSel());
    if (!m_currentPage)
        return;
    m_currentPage->setGeometry(m_pageRect);
    m_currentPage->show();
    if (m_owner.IsToolsPanelOn()) {
        try {
            // A COM error from the tools dialog is ignored; the page stays shown.
            m_currentPage->Condition().ShowToolsDlg("");
        } catch (const platform::com::Error&) {
        }
    }
}

void CTaskTabCtrl::RemoveCurrentTask()
{
    const int index = GetCurSel();
    CReckonryTaskWnd* page = GetPage(index);
    if (!page)
        return;
    // The page is forgotten before it goes, so that showing the next one
    // never touches it.
    if (m_currentPage == page)
        m_currentPage = nullptr;
    delete page;
    DeleteItem(index);
    const int count = GetItemCount();
    if (count == 0)
        return;
    // After removal, the last tab is selected, not the removed tab's neighbour.
    SetCurSel(count - 1);
    ShowSelectedPage();
}

bool CTaskTabCtrl::IsConditionValid(std::string* aplanText) const
{
    if (!m_currentPage)
        return false;
    try {
        if (!m_currentPage->Condition().IsFormulaValid())
            return false;
        if (aplanText)
            *aplanText = m_currentPage->Condition().GetAplanText();
        return true;
    } catch (const platform::com::Error&) {
        return false;
    }
}

bool CTaskTabCtrl::SetAnswer(const std::string& aplanText)
{
    if (!m_currentPage)
        return false;
    try {
        m_currentPage->SetAnswerText(aplanText);
        return true;
    } catch (const platform::com::Error&) {
        return false;
    }
}

void CTaskTabCtrl::computePageRect()
{
    const QRect first = GetItemRect(0);
    // Example: a first tab at y 2 with height 20 gives top 25; a control 300 high then gives a
    // page 275 high. An empty tab rectangle gives top 3.
    const int top = first.isEmpty() ? 3 : first.y() + first.height() + 3;
    m_pageRect = QRect(0, top, width(), std::max(height() - top, 0));
}

void CTaskTabCtrl::resizeEvent(QResizeEvent* event)
{
    CFlatTabCtrl::resizeEvent(event);
    if (GetItemCount() > 0)
        computePageRect();
    else
        m_pageRect = QRect(0, m_pageRect.top(), width(), std::max(height() - m_pageRect.top(), 0));
    if (m_currentPage)
        m_currentPage->setGeometry(m_pageRect);
}

}  // namespace reckonry
