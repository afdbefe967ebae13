#pragma once
// The two small dialogs of the task sets: naming a set before it goes to
// the pupils (CTaskNameDlg, "Задачі учням") and choosing a sent set whose
// solutions are requested (SelectThemeDLG, its names from themes.xml).
#include <QDialog>

#include <string>

class QLineEdit;
class QListWidget;

namespace coursewright {

class CTaskNameDlg : public QDialog {
public:
    static constexpr int kDialogId = 159;
    static constexpr int kEditId = 1022;

    explicit CTaskNameDlg(QWidget* parent = nullptr);

    // Stores the name and shows it in the edit field.
    void SetName(const std::string& name);
    // The edit field's text.
    std::string GetName() const;
    QLineEdit* edit() const { return m_edit; }

private:
    QLineEdit* m_edit = nullptr;
};

class SelectThemeDLG : public QDialog {
public:
    static constexpr int kDialogId = 166;
    static constexpr int kListId = 1023;

    SelectThemeDLG(std::string themesPath, QWidget* parent = nullptr);

    // Fills the list (kept sorted) with the name of every Task of themes.xml.
    void OnInitDialog();
    // The name chosen on OK; empty when none was selected or the dialog was
    // closed otherwise.
    const std::string& selected() const { return m_selected; }
    QListWidget* list() const { return m_list; }

    void accept() override;

private:
    std::string m_themesPath;
    std::string m_selected;
    QListWidget* m_list = nullptr;
};

}  // namespace coursewright
