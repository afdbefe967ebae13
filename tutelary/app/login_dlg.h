#pragma once
// The pupil's login: class and name, both typed as the pupil writes them, and
// the teacher's computer (the room's setting, which a pupil may change for
// this account). OK checks both names as the teacher's login does and keeps
// the dialog open with the refusal's message.
#include <QDialog>

class QLineEdit;
class QPushButton;

namespace tutelary {

class CPupilLoginDlg : public QDialog {
    Q_OBJECT
public:
    explicit CPupilLoginDlg(QWidget* parent = nullptr);

    std::string ClassName() const;
    std::string PupilName() const;
    std::string Teacher() const;

    QLineEdit* classEdit() const { return m_class; }
    QLineEdit* nameEdit() const { return m_name; }
    QLineEdit* teacherEdit() const { return m_teacher; }
    QPushButton* okButton() const { return m_ok; }

    void accept() override;

private:
    QLineEdit* m_class;
    QLineEdit* m_name;
    QLineEdit* m_teacher;
    QPushButton* m_ok;
};

}  // namespace tutelary
