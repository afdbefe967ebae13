/*
 * A pupil's login dialog: class, name and teacher-computer fields, filled first from the settings
 * and the stored teacher computer. Pressing OK runs the overridden accept, which checks the
 * trimmed class and name, then writes the login and the teacher computer. A refusal or a failed
 * write shows a message and leaves the dialog open. Only when every step passes does it close as
 * accepted.
 */
#include "tutelary/app/login_dlg.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/message_box.h"
#include "shared/language.h"
#include "shared/settings.h"
#include "tutelary/model/pupil_login.h"

namespace tutelary {

namespace {

// Looks up a language key and turns the text into a QString for the widgets.
QString lang(std::string_view key)
{
    return QString::fromStdString(shared::GetLangString(key));
}

}  // namespace

CPupilLoginDlg::CPupilLoginDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("CPupilLoginDlg"));
    setWindowTitle(lang("loginTitle"));
    const shared::CSettings& settings = shared::CSettings::Instance();
    m_class = new QLineEdit(QString::fromStdString(settings.GetUserClass()), this);
    m_class->setObjectName(QStringLiteral("classEdit"));
    m_name = new QLineEdit(QString::fromStdString(settings.GetUserName()), this);
    m_name->setObjectName(QStringLiteral("nameEdit"));
    m_teacher = new QLineEdit(QString::fromStdString(TeacherComputer()), this);
    m_teacher->setObjectName(QStringLiteral("teacherEdit"));
    for (QLineEdit* edit : {m_class, m_name, m_teacher})
        edit->setMinimumWidth(260);

    auto* form = new QFormLayout;
    form->addRow(lang("loginClass"), m_class);
    form->addRow(lang("loginName"), m_name);
    form->addRow(lang("loginTeacher"), m_teacher);

    auto* buttons = new QDialogButtonBox(this);
    m_ok = buttons->addButton(lang("loginOk"), QDialogButtonBox::AcceptRole);
    m_ok->setObjectName(QStringLiteral("okButton"));
    // As the default button, Enter in any field presses it.
    m_ok->setDefault(true);
    buttons->addButton(lang("loginCancel"), QDialogButtonBox::RejectRole);
    // accept is virtual, so this connection runs CPupilLoginDlg::accept and its checks, not the
    // plain close.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    (m_class->text().isEmpty() ? m_class : m_name)->setFocus();
}

std::string CPupilLoginDlg::ClassName() const { return m_class->text().trimmed().toStdString(); }
std::string CPupilLoginDlg::PupilName() const { return m_name->text().trimmed().toStdString(); }
std::string CPupilLoginDlg::Teacher() const { return m_teacher->text().trimmed().toStdString(); }

void CPupilLoginDlg::accept()
{
    // An empty view means the pair may log in; otherwise it is the language key of the warning
    // shown.
    const std::string_view refusal = LoginRefusal(ClassName(), PupilName());
    if (!refusal.empty()) {
        platform::showMessage(shared::GetLangString(refusal), shared::GetLangString("messageTitle"),
                              platform::MessageIcon::Warning, platform::MessageButtons::Ok, this);
        return;
    }
    // With ||, a failed login record skips writing the teacher computer.
    if (!RecordPupilLogin(ClassName(), PupilName()) || !SetUserTeacherComputer(Teacher())) {
        platform::showMessage(shared::UserHiveFaultText("erWriteSettings"), shared::GetLangString("messageTitle"),
                              platform::MessageIcon::Error, platform::MessageButtons::Ok, this);
        return;
    }
    QDialog::accept();
}

}  // namespace tutelary
