#pragma once
// The lesson selection dialog: the module's library of summary pages and
// the teacher's lessons as two trees on two tabs. Only a page (a library
// item without children) or a lesson can be chosen; OK then gives its node.
#include <QDialog>

#include <memory>
#include <optional>
#include <string>

#include "coursewright/model/lesson_choice.h"

class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace shared {
class CColorTabCtrl;
}

namespace coursewright {

class CSelectLessonDlg : public QDialog {
public:
    static constexpr int kDialogId = 151;
    static constexpr int kTabId = 1013;
    static constexpr int kLibraryTreeId = 1014;
    static constexpr int kLessonTreeId = 1016;
    static constexpr int kThemeIconId = 161;
    static constexpr int kPageIconId = 162;

    explicit CSelectLessonDlg(QWidget* parent = nullptr);
    ~CSelectLessonDlg() override;

    // Before exec: the captions and element names of the two trees and the
    // documents they show (held while the dialog lives).
    void SetSources(const std::string& lessonCaption, const std::string& lessonTag,
                    std::shared_ptr<platform::xml::Document> lessons, const std::string& libraryCaption,
                    const std::string& libraryTag, std::shared_ptr<platform::xml::Document> library);
    // The chosen node with its document; none until OK chose one.
    std::optional<ChosenLesson> GetSelectedNode() const;

    // Texts, trees filled, the library tree shown; called by exec.
    bool OnInitDialog();
    void OnSelChangeTab(int tab);
    // OK: a page or lesson ends the dialog with it; a chapter or theme says
    // "erSelectTheme"; the lessons root ends it as cancelled.
    void OnOK();

    shared::CColorTabCtrl* tab() const { return m_pTab; }
    QTreeWidget* libraryTree() const { return m_libraryTree; }
    QTreeWidget* lessonTree() const { return m_lessonTree; }
    QPushButton* okButton() const { return m_ok; }
    QPushButton* cancelButton() const { return m_cancel; }

    int exec() override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void OnCreate();
    void FillTree(QTreeWidget* tree, const TocTreeItem& root);
    void layoutChildren();
    const TocTreeItem* itemRecord(QTreeWidgetItem* item) const;

    shared::CColorTabCtrl* m_pTab = nullptr;
    QTreeWidget* m_libraryTree = nullptr;
    QTreeWidget* m_lessonTree = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
    std::optional<platform::xml::Node> m_pSelectedNode;
    std::shared_ptr<platform::xml::Document> m_pLessonDoc;
    std::string m_strThemeListTag = "THEMES";
    std::string m_strLessonTag;
    std::string m_strLessonCaption;
    std::shared_ptr<platform::xml::Document> m_pLibraryDoc;
    std::string m_strLibraryTag;
    std::string m_strLibraryCaption;
    // The trees as read; each tree item points at its record.
    TocTreeItem m_lessonRecords;
    TocTreeItem m_libraryRecords;
    std::shared_ptr<platform::xml::Document> m_selectedDoc;
    bool m_initialised = false;
};

}  // namespace coursewright
