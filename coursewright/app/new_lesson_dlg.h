#pragma once
// The two small dialogs that ask for a lesson's number and title: the
// new-lesson dialog (133) and the save dialog's number question (1333), which
// in number-only mode asks for a task's or lesson's number alone. Built in
// code at the resource's places; each control's object name is its id.
#include <QDialog>

#include <string>

class QLabel;
class QLineEdit;
class QPushButton;

namespace coursewright {

// Shared by both: a digits-only number edit (1000), a title edit (1001), the
// title's label (1011), the number's unnamed label, OK (1) and Cancel (2).
// OK closes only when the trimmed number (and in lesson mode the trimmed
// title) is not empty; else the dialog stays open without a message.
class CLessonNumberDlg : public QDialog {
public:
    static constexpr int kNumberEdit = 1000;
    static constexpr int kTitleEdit = 1001;
    static constexpr int kTitleLabel = 1011;
    static constexpr int kOk = 1;
    static constexpr int kCancel = 2;
    // The unnamed label's object name.
    static constexpr const char* kNumberLabelName = "numberLabel";

    int exec() override;

    std::string m_strNumber;
    std::string m_strTitle;

    QWidget* control(int id) const;
    QLabel* numberLabel() const { return m_numberLabel; }
    QLineEdit* numberEdit() const { return m_numberEdit; }
    QLineEdit* titleEdit() const { return m_titleEdit; }

    void OnOK();

protected:
    CLessonNumberDlg(QWidget* parent, int dialogId, bool lessonMode);
    virtual void OnInitDialog() = 0;
    // Places the controls: title and number rows in lesson mode, the number
    // alone under its label otherwise (the label may wrap).
    void LayOut();

    bool m_lessonMode;
    QLabel* m_numberLabel;
    QLabel* m_titleLabel;
    QLineEdit* m_numberEdit;
    QLineEdit* m_titleEdit;
    QPushButton* m_ok;
    QPushButton* m_cancel;
};

// Dialog 133 of the new-lesson command: number and theme of the lesson.
class CNewLessonDlg : public CLessonNumberDlg {
public:
    static constexpr int kDialogId = 133;
    explicit CNewLessonDlg(QWidget* parent = nullptr);

protected:
    void OnInitDialog() override;
};

// Dialog 1333 of the save dialog: in lesson mode title and number, else the
// number alone (200 x 120). A prompt, when set, replaces the unnamed label's
// text (a number already taken).
class CSNewLessonDlg : public CLessonNumberDlg {
public:
    static constexpr int kDialogId = 1333;
    CSNewLessonDlg(QWidget* parent, bool lessonMode);
    void SetPrompt(const std::string& prompt) { m_prompt = prompt; }

protected:
    void OnInitDialog() override;

private:
    std::string m_prompt;
};

}  // namespace coursewright
