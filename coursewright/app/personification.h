#pragma once
// The teacher login, shown before the main frame: the teacher picks or types
// a category and a name. Built in code; each control's object name is its id.
//
// exec() answers Accepted when the teacher logged in (the settings then hold
// the login). users.xml that does not read, or a new teacher's folders or
// files that cannot be made, end the dialog: exec() throws them as
// std::runtime_error with the text the user reads.
#include <QDialog>

#include <optional>
#include <string>

#include "coursewright/model/teacher_login.h"

class QLabel;
class QPushButton;

namespace shared {
class CAutoCompleteCombo;
}

namespace coursewright {

class CPersonification : public QDialog {
public:
    static constexpr int kDialogId = 135;
    static constexpr int kClassCombo = 1002;
    static constexpr int kUserCombo = 1003;
    static constexpr int kCategoryLabel = 1004;
    static constexpr int kNameLabel = 1005;
    static constexpr int kOk = 1;
    static constexpr int kCancel = 2;

    explicit CPersonification(QWidget* parent = nullptr);
    ~CPersonification() override;

    // The install root, the teachers' folder below it ("users\\teachers")
    // and the class-folder prefix, which names no folder: a category's
    // folder is the category itself.
    void SetUsersFolder(const std::string& installRoot, const std::string& teachersFolder,
                        const std::string& classPrefix);

    int exec() override;

    // After Accepted: the category and name as recorded.
    std::string GetClassName() const { return m_className; }
    std::string GetUserName() const { return m_userName; }
    // Whether this login listed a new teacher.
    bool IsNewUser() const { return m_bNewUser; }

    QWidget* control(int id) const;
    shared::CAutoCompleteCombo* classCombo() const { return m_classCombo; }
    shared::CAutoCompleteCombo* userCombo() const { return m_userCombo; }

    void FillClasses();
    void FillUsers();
    void OnClassChanged();
    void OnOK();
    bool AddClass(const std::string& category);
    bool AddUser(const std::string& name);
    void SaveLastLogin(const std::string& category, const std::string& name);
    void CreateTeacherFolders(bool withCategoryFolder, const std::string& category, const std::string& name);

protected:
    void accept() override;

private:
    // Reads users.xml and fills the lists; throws as exec() does.
    void OnInitDialog();
    // A message over the dialog, captioned "messageTitle".
    void ShowMessage(std::string_view key);
    // The category entry whose text the category field shows; -1 for none.
    int SelectedCategoryPosition() const;

    std::string m_strRoot;
    std::string m_strUsersFolder;
    std::optional<CTeacherUsers> m_users;
    bool m_bNewUser = false;
    QLabel* m_categoryLabel = nullptr;
    QLabel* m_nameLabel = nullptr;
    shared::CAutoCompleteCombo* m_classCombo = nullptr;
    shared::CAutoCompleteCombo* m_userCombo = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
    std::string m_className;
    std::string m_userName;
    // A failure that ends the dialog, thrown by exec() once its loop is left.
    std::optional<std::string> m_failure;
};

}  // namespace coursewright
