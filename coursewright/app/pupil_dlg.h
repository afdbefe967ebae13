#pragma once
// The pupil list pane: one row per pupil's computer that connected to the
// teacher's pupil server, with the pupil's identity, the connection state,
// group membership, the lesson assigned and the tick for the next command.
// It owns the list's lesson mode (1 group, 2 individual, 3 selective), the
// group-mode rules, the lesson-file list and the context menu that assigns
// lessons. User-interface thread only.
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "coursewright/model/lesson_choice.h"
#include "shared/widgets/image_list.h"

class QMenu;

namespace shared {
class CXListCtrl;
}

namespace coursewright {

class CCoursewrightMainFrame;

class CPupilDlg : public QWidget {
public:
    static constexpr int kDialogId = 147;
    static constexpr int kListId = 1012;
    static constexpr int kHeaderBitmapId = 149;
    static constexpr int kMenuId = 150;
    static constexpr int kCmdAddLesSelPupils = 32844;
    static constexpr int kCmdAddLesCheckPupils = 32845;
    static constexpr int kCmdAddLessonGroupPupil = 32846;

    // The columns.
    enum Column { ColCheck = 0, ColName, ColClass, ColComp, ColStatus, ColGroup, ColLesson, ColumnCount };

    // Picks a lesson for the assignment commands; none when nothing was chosen.
    using LessonChooser = std::function<std::optional<ChosenLesson>()>;

    // `frame` takes the mode changes the list makes (SetLessonMode); without
    // one the list sets its own mode.
    explicit CPupilDlg(CCoursewrightMainFrame* frame, QWidget* parent = nullptr);
    ~CPupilDlg() override;

    // Styles, columns, header images; true.
    bool OnInitDialog();

    // Row operations (rows count from 0).
    int InsertPupil(int row, const std::string& text);
    void SetPupilData(int row, int data);
    int GetPupilData(int row) const;  // 0 for a row that does not exist
    void SetPupilText(int row, int column, const std::string& text);
    std::string GetPupilText(int row, int column) const;
    void SetPupilCheck(int row, int column, int state);
    int GetPupilCheck(int row, int column) const;  // -1 for a cell that does not exist
    void SetPupilActive(int row, bool active);
    bool IsPupilActive(int row) const;
    int GetPupilCount() const;
    // The row whose column 3 is the peer name, letter case ignored; -1 when none.
    int FindPupil(const std::string& peerName) const;
    void EnableList(bool enable);
    // While a lesson runs: the group boxes (column 5 and its header box) and
    // the lesson-assignment commands are locked and drawn greyed; the ticks
    // of column 0 stay the teacher's, for the task sets and requests.
    void SetLessonLocked(bool locked);
    bool IsLessonLocked() const { return m_lessonLocked; }
    bool AnyPupilChecked() const;
    int FindGroupPupil() const;
    bool AllPupilsHaveLesson() const;
    // The lesson file at `index` of the lesson-file list; empty outside it.
    std::string GetLessonFile(int index) const;
    const std::vector<std::string>& LessonFiles() const { return m_lessonFiles; }

    int GetMode() const { return m_nMode; }
    void SetMode(int mode);
    void ApplyGroupMode(bool on);

    // The list's notifications.
    int OnCheckboxClicked(int row, int column);
    int OnGroupCheckClicked(int row, int column);
    int OnGroupHeaderChanged(int column, int state);

    // Menu 150's popup with its texts and enabling rules; its actions carry
    // their command ids and run the commands.
    std::unique_ptr<QMenu> CreateContextMenu();
    void OnListRClick(const QPoint& globalPosition);

    // The assignment commands.
    void OnAddLesSelPupils();
    void OnAddLesCheckPupils();
    void OnAddLessonGroupPupil();
    // The lesson chooser (the selection dialog unless a test sets another).
    void SetLessonChooser(LessonChooser chooser) { m_chooser = std::move(chooser); }

    shared::CXListCtrl* list() const { return m_list; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void SetFrameLessonMode(int mode);
    std::optional<ChosenLesson> ChooseLesson();
    // The chosen lesson's title and file; none when nothing was chosen.
    std::optional<std::pair<std::string, std::string>> ChooseTitleAndFile();
    // Column 6 and the lesson file of a row that takes a lesson for itself
    // (leaving the group when it is in it).
    void AssignOwnLesson(int row, const std::string& title, const std::string& file);
    int AppendLessonFile(const std::string& file);

    CCoursewrightMainFrame* m_frame;
    shared::CXListCtrl* m_list = nullptr;
    int m_nMode = 0;
    shared::CImageList m_headerImages;
    std::vector<std::string> m_lessonFiles;
    LessonChooser m_chooser;
    // While group mode is applied row by row, the header's changes are its own.
    bool m_applying = false;
    bool m_lessonLocked = false;
};

}  // namespace coursewright
