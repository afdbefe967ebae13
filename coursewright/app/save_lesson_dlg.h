#pragma once
// The save dialog (136): a folder's table of contents as a tree of themes and
// entries, where the teacher adds, renames and deletes themes and entries and
// files the current lesson or a received task under a theme (1018). Built in
// code; each control's object name is its id. The work on toc.xml and the
// files is CLessonToc's; this window asks and shows.
#include <QDialog>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "coursewright/lessons/lesson_toc.h"

class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace coursewright {

class CSaveLessonDlg : public QDialog {
public:
    static constexpr int kDialogId = 136;
    static constexpr int kTree = 1006;
    static constexpr int kYes = 1018;
    static constexpr int kNo = 1019;
    static constexpr int kMenuId = 104;
    static constexpr int kCmdAddNode = 32837;
    static constexpr int kCmdDeleteNode = 32840;

    explicit CSaveLessonDlg(QWidget* parent = nullptr);
    ~CSaveLessonDlg() override;

    // The root's label, the target folder, the document to file (kept by
    // the caller while the dialog lives), the file stem ("lesson" or
    // "tasks/task"), the entry element ("LESSON" or "TASK"), the mode (0
    // lesson, 1 task).
    void Setup(const std::string& rootLabel, const std::string& folder, platform::xml::Document& document,
               const std::string& stem, const std::string& entryName, int mode);

    // Opens the dialog; 0 (Rejected) at once when toc.xml does not load.
    int exec() override;

    // After Accepted: the file written.
    const std::string& GetResultPath() const { return m_strResultPath; }
    // Whether toc.xml was changed (read in any case).
    bool IsChanged() const { return m_bChanged; }
    // The files the teacher deleted while the dialog was open.
    const std::vector<std::string>& DeletedFiles() const { return m_deletedFiles; }

    QTreeWidget* tree() const { return m_tree; }
    QWidget* control(int id) const;
    // The menu of a right click over `item` (none: the empty area).
    void ShowContextMenu(QTreeWidgetItem* item, const QPoint& globalPos);

    void OnAddNode();
    void OnDeleteNode();
    void OnSave();
    void OnNo();
    // End of a label edit: false refuses it (the old label comes back).
    bool OnEndLabelEdit(QTreeWidgetItem* item, const QString& label);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    class Questions;
    bool OnInitDialog();
    QTreeWidgetItem* AddItem(QTreeWidgetItem* parent, const TocItem& item);
    std::optional<platform::xml::Node> ElementOf(QTreeWidgetItem* item) const;
    void Message(const std::string& text);

    std::string m_strResultPath;
    std::string m_strRootLabel;
    std::string m_strFolder;
    std::string m_strStem;
    std::string m_strEntryName;
    std::string m_strInstallRoot;
    platform::xml::Document* m_document = nullptr;
    int m_mode = 0;
    bool m_bChanged = false;
    bool m_bCancelAllowed = false;
    bool m_filling = false;
    std::unique_ptr<CLessonToc> m_toc;
    QTreeWidget* m_tree;
    QTreeWidgetItem* m_root = nullptr;
    QPushButton* m_yes;
    QPushButton* m_no;
    // Each item's element, by the index the item carries.
    std::vector<platform::xml::Node> m_elements;
    std::vector<std::string> m_deletedFiles;
};

}  // namespace coursewright
