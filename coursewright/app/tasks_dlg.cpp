/*
 * Lists the tasks kept in tasksdata.xml of the user's folder in a list with check boxes and lets
 * the teacher tick, delete and send them. m_document holds the file's contents, and additions and
 * deletions go to the document before the list changes. After an XML error on adding, the document
 * is reloaded from disk and the list refilled. The context menu triggers the selection, deletion
 * and send commands; sending only calls the m_onSend callback. Rows and the two count methods read
 * the list, not the document, so they reflect the teacher's current ticks.
 */
#include "coursewright/app/tasks_dlg.h"
#include "shared/language.h"

#include <QAction>
#include <QCursor>
#include <QFontMetrics>

#include <algorithm>
#include <QMenu>
#include <QResizeEvent>

#include "coursewright/app/coursewright_app.h"
#include "coursewright/model/teacher_login.h"
#include "shared/widgets/xheader_ctrl.h"
#include "shared/widgets/xlist_ctrl.h"

namespace coursewright {

namespace {

// Fixed texts for the list's error and confirmation boxes.
const char* const kFillError = "Помилка при заповненні списку задач";
const char* const kDeleteError = "Помилка видалення";
const char* const kDeleteAllQuestion = "Видалити всі задачі?";
const char* const kDeleteSelectedQuestion = "Видалити виділенні задачі?";

QString q(const std::string& text)
{
    return QString::fromStdString(text);
}

}  // namespace

CTasksDlg::CTasksDlg(std::string userFolder, QWidget* parent) : QWidget(parent), m_userFolder(std::move(userFolder))
{
    setObjectName(QStringLiteral("CTasksDlg"));
    m_list = new shared::CXListCtrl(this);
    m_list->setObjectName(QString::number(kListId));
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    // The click position is ignored; the menu opens at the cursor.
    connect(m_list, &QWidget::customContextMenuRequested, this, [this] { OnListRClick(); });

    // Menu 138, sub-menu 0.
    m_menu = new QMenu(this);
    // Adds a menu entry carrying its command id and connects it directly to a member handler.
    const auto add = [this](int id, const char* text, void (CTasksDlg::*handler)()) {
        QAction* action = m_menu->addAction(QString::fromUtf8(text));
        action->setData(id);
        connect(action, &QAction::triggered, this, handler);
    };
    add(kCmdInvertSelection, "Інвертувати виділення", &CTasksDlg::OnInvertSelection);
    add(kCmdSelectAll, "Виділити всі", &CTasksDlg::OnSelectAll);
    add(kCmdClearSelection, "Зняти виділення", &CTasksDlg::OnClearSelection);
    m_menu->addSeparator();
    add(kCmdDeleteSelected, "Видалити виділенні", &CTasksDlg::OnDeleteSelected);
    add(kCmdDeleteAll, "Видалити всі", &CTasksDlg::OnDeleteAll);
    m_menu->addSeparator();
    add(kCmdSendTasks, "Відіслати задачі учням", &CTasksDlg::OnSendTasks);

    OnInitDialog();
}

CTasksDlg::~CTasksDlg() = default;

void CTasksDlg::OnInitDialog()
{
    // Check boxes live in column 0, and all check handling below uses that column.
    m_list->SetExtendedStyle(shared::XListStyle::GridLines | shared::XListStyle::CheckBoxes |
                             shared::XListStyle::FullRowSelect);
    const char* headings[] = {"Номер задачі", "Кількість підзадач", "Файл", "Ідентіфікатор"};
    // All four columns start at kColumnWidth before FitColumns widens them.
    for (int i = 0; i < 4; ++i)
        m_list->InsertColumn(i, QString::fromUtf8(headings[i]), shared::XListAlign::Left, kColumnWidth);
    // The size is checked before Load. A file that is too large gets a warning naming the path
    // with ".bad" appended, and the list is still filled from whatever Load produced.
    const bool tooLarge = shared::IsFileTooLarge(GetTasksDataPath());
    m_document.Load(GetTasksDataPath());
    if (tooLarge)
        ShowProgramMessage(shared::FileTooLargeText(GetTasksDataPath()) + "\n" + GetTasksDataPath() + ".bad",
                           platform::MessageButtons::Ok, this);
    FillList();
    // The columns open as wide as their headings, rows or none.
    FitColumns();
}

void CTasksDlg::FillList()
{
    // The list is emptied first so that refilling never duplicates rows.
    m_list->DeleteAllItems();
    try {
        for (const TaskListRow& row : m_document.Rows())
            AddRow(row.id, row.taskNum, row.file, row.jobsCount);
        // If Rows throws, the rows already added stay and the same message is shown.
        if (m_document.HasIncompleteTask())
            ShowProgramMessage(kFillError, platform::MessageButtons::Ok, this);
    } catch (const platform::xml::Error&) {
        ShowProgramMessage(kFillError, platform::MessageButtons::Ok, this);
    }
}

void CTasksDlg::AddTask(const std::string& id, const std::string& file, const std::string& taskNum, int jobsCount)
{
    try {
        // The document adds and returns the row, so the list shows the values as stored.
        const TaskListRow row = m_document.Add(id, file, taskNum, jobsCount);
        AddRow(row.id, row.taskNum, row.file, row.jobsCount);
    } catch (const platform::xml::Error&) {
        // The list and the document keep what the file holds.
        m_document.Load(GetTasksDataPath());
        FillList();
        ShowProgramMessage(FormatLangText("erLoadFile", GetTasksDataPath()), platform::MessageButtons::Ok, this);
    }
}

// Example: a heading 80 pixels wide in column 0 needs 116; a cell text of 100 pixels raises that
// to 132; the result never drops below kColumnWidth.
void CTasksDlg::FitColumns()
{
    // Wide enough for the headings (in the header's font, the first beside
    // its check box) and the texts, never under the first 50 pixels.
    const QFontMetrics metrics(m_list->font());
    const QFontMetrics headerMetrics(m_list->GetHeaderCtrl()->font());
    for (int column = 0; column < m_list->GetColumns(); ++column) {
        int width = headerMetrics.horizontalAdvance(m_list->model()->headerData(column, Qt::Horizontal).toString()) +
                    (column ? 16 : 36);
        for (int row = 0; row < m_list->GetItemCount(); ++row)
            width = std::max(width, metrics.horizontalAdvance(m_list->GetItemText(row, column)) + (column ? 12 : 32));
        m_list->setColumnWidth(column, std::max(kColumnWidth, width));
    }
}

void CTasksDlg::AddRow(const std::string& id, const std::string& taskNum, const std::string& file,
                       const std::string& jobsCount)
{
    const int row = m_list->InsertItem(m_list->GetItemCount(), q(taskNum));
    m_list->SetItemText(row, 1, q(jobsCount));
    m_list->SetItemText(row, 2, q(file));
    m_list->SetItemText(row, 3, q(id));
    m_list->SetCheckbox(row, 0, 0);
    // The item data is what CountCheckedSingleJobTasks compares with 1 and what Rows returns as
    // data.
    m_list->SetItemData(row, static_cast<quint32>(TaskRowData(jobsCount)));
    // Columns are refitted after each row so that new, longer texts are not cut off.
    FitColumns();
}

std::string CTasksDlg::GetTasksDataPath() const
{
    // The folder is joined without a separator, so m_userFolder must end with one.
    return m_userFolder + "tasksdata.xml";
}

int CTasksDlg::CountCheckedTasks() const
{
    int count = 0;
    for (int row = 0; row < m_list->GetItemCount(); ++row)
        count += m_list->GetCheckbox(row, 0) == 1;
    return count;
}

int CTasksDlg::CountCheckedSingleJobTasks() const
{
    int count = 0;
    for (int row = 0; row < m_list->GetItemCount(); ++row)
        count += m_list->GetCheckbox(row, 0) == 1 && m_list->GetItemData(row) == 1;
    return count;
}

// Built from the list's cells, so the strings are as displayed and the tick states are the
// teacher's current ones.
std::vector<TaskListRow> CTasksDlg::Rows() const
{
    std::vector<TaskListRow> rows;
    for (int row = 0; row < m_list->GetItemCount(); ++row) {
        TaskListRow r;
        r.checked = m_list->GetCheckbox(row, 0) == 1;
        r.taskNum = m_list->GetItemText(row, 0).toStdString();
        r.jobsCount = m_list->GetItemText(row, 1).toStdString();
        r.file = m_list->GetItemText(row, 2).toStdString();
        r.id = m_list->GetItemText(row, 3).toStdString();
        r.data = static_cast<int>(m_list->GetItemData(row));
        rows.push_back(std::move(r));
    }
    return rows;
}

void CTasksDlg::SetAllChecks(int state)
{
    for (int row = 0; row < m_list->GetItemCount(); ++row)
        m_list->SetCheckbox(row, 0, state);
}

void CTasksDlg::OnInvertSelection()
{
    for (int row = 0; row < m_list->GetItemCount(); ++row)
        m_list->SetCheckbox(row, 0, m_list->GetCheckbox(row, 0) == 1 ? 0 : 1);
}

void CTasksDlg::OnSelectAll()
{
    SetAllChecks(1);
}

void CTasksDlg::OnClearSelection()
{
    SetAllChecks(0);
}

void CTasksDlg::OnDeleteSelected()
{
    if (ShowProgramMessage(kDeleteSelectedQuestion, platform::MessageButtons::YesNo, this) !=
        platform::MessageAnswer::Yes)
        return;
    // Ticks are captured before the document changes, so the list and the document delete the same
    // rows.
    std::vector<bool> ticked;
    for (int row = 0; row < m_list->GetItemCount(); ++row)
        ticked.push_back(m_list->GetCheckbox(row, 0) == 1);
    const bool saved = m_document.DeleteTicked(ticked);
    // Removing from the end keeps the lower indices in ticked aligned with the rows still present.
    // Rows leave the list even when saving failed, after which the error box is shown.
    for (int row = m_list->GetItemCount() - 1; row >= 0; --row)
        if (ticked[static_cast<std::size_t>(row)])
            m_list->DeleteItem(row);
    if (!saved)
        ShowProgramMessage(kDeleteError, platform::MessageButtons::Ok, this);
}

void CTasksDlg::OnDeleteAll()
{
    if (ShowProgramMessage(kDeleteAllQuestion, platform::MessageButtons::YesNo, this) != platform::MessageAnswer::Yes)
        return;
    // Unlike a delete of ticked rows, the list is cleared only when the document reports success.
    if (m_document.DeleteAll())
        m_list->DeleteAllItems();
    else
        ShowProgramMessage(kDeleteError, platform::MessageButtons::Ok, this);
}

void CTasksDlg::OnSendTasks()
{
    // With no callback set, the command does nothing.
    if (m_onSend)
        m_onSend();
}

void CTasksDlg::OnListRClick()
{
    m_menu->popup(QCursor::pos());
}

void CTasksDlg::OnSize()
{
    // The list fills the whole widget.
    m_list->setGeometry(rect());
}

void CTasksDlg::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    OnSize();
}

}  // namespace coursewright
