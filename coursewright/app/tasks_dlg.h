#pragma once
// The tasks pane: the teacher's list of task-book tasks prepared for sending
// (tasksdata.xml in the teacher's folder), one row per task with a check
// box, and its context menu: invert, tick all, clear, delete the ticked rows
// or all, and send the ticked tasks to the ticked pupils. The list and the
// file are kept in step: every change is saved at once.
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

#include "coursewright/tasks/tasks_data.h"

class QMenu;

namespace shared {
class CXListCtrl;
}

namespace coursewright {

class CTasksDlg : public QWidget {
public:
    static constexpr int kDialogId = 137;
    static constexpr int kListId = 1013;
    static constexpr int kMenuId = 138;
    static constexpr int kCmdSendTasks = 32876;
    static constexpr int kCmdInvertSelection = 32877;
    static constexpr int kCmdSelectAll = 32878;
    static constexpr int kCmdClearSelection = 32879;
    static constexpr int kCmdDeleteSelected = 32884;
    static constexpr int kCmdDeleteAll = 32885;
    static constexpr int kColumnWidth = 50;

    // The list of the teacher whose folder is given (with a final "/").
    explicit CTasksDlg(std::string userFolder, QWidget* parent = nullptr);
    ~CTasksDlg() override;

    // Columns and styles, the file loaded (a failed load leaves the list
    // empty), the rows filled. The constructor calls it.
    void OnInitDialog();
    // Rebuilds the rows from the document; "Помилка при заповненні списку
    // задач" on any error.
    void FillList();
    // Appends the task to the file and the list.
    void AddTask(const std::string& id, const std::string& file, const std::string& taskNum, int jobsCount);
    void AddRow(const std::string& id, const std::string& taskNum, const std::string& file,
                const std::string& jobsCount);
    std::string GetTasksDataPath() const;
    int CountCheckedTasks() const;
    // Ticked rows whose row data says single-job (the dealing reads the same).
    int CountCheckedSingleJobTasks() const;
    // The rows as the sending reads them: ticks, columns and row data.
    std::vector<TaskListRow> Rows() const;

    // Menu 138's commands.
    void OnInvertSelection();
    void OnSelectAll();
    void OnClearSelection();
    void OnDeleteSelected();
    void OnDeleteAll();
    void OnSendTasks();
    // Shows the menu at the cursor.
    void OnListRClick();
    void OnSize();

    // Command 32876 goes here (the frame's sending).
    void SetSendHandler(std::function<void()> handler) { m_onSend = std::move(handler); }
    shared::CXListCtrl* list() const { return m_list; }
    QMenu* contextMenu() const { return m_menu; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void SetAllChecks(int state);
    void FitColumns();

    std::string m_userFolder;
    shared::CXListCtrl* m_list = nullptr;
    QMenu* m_menu = nullptr;
    CTasksDocument m_document;
    std::function<void()> m_onSend;
};

}  // namespace coursewright
