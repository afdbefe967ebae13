/*
 * Runs the teacher login dialog over a CTeacherUsers built from the folders given to
 * SetUsersFolder. exec() first fills the category combo, preselecting the last category, and then
 * fills the name combo with the teachers of the category the field shows; each category pick or
 * edit refills the names. OK passes both texts to Login. A refusal is shown and the dialog stays
 * open. A std::runtime_error is stored, ends the dialog and is rethrown by exec() after the loop.
 * Success records the category, the name and the new-teacher flag.
 */
#include "coursewright/app/personification.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <stdexcept>

#include "platform/fonts.h"
#include "platform/message_box.h"
#include "shared/language.h"
#include "shared/widgets/auto_complete_combo.h"

namespace coursewright {

namespace {

QString lang(std::string_view key) { return QString::fromStdString(shared::GetLangString(key)); }

// The combos are wide enough for a long name; the dialog grows with its texts.
constexpr int kComboWidth = 240;

}  // namespace

CPersonification::CPersonification(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QString::number(kDialogId));
    // A fixed-size dialog: a title and a close button, nothing to maximise.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFont(platform::fonts::defaultGuiFont());

    m_categoryLabel = new QLabel(this);
    m_categoryLabel->setObjectName(QString::number(kCategoryLabel));
    m_nameLabel = new QLabel(this);
    m_nameLabel->setObjectName(QString::number(kNameLabel));
    m_classCombo = new shared::CAutoCompleteCombo(this);
    m_classCombo->setObjectName(QString::number(kClassCombo));
    m_classCombo->setMinimumWidth(kComboWidth);
    m_userCombo = new shared::CAutoCompleteCombo(this);
    m_userCombo->setObjectName(QString::number(kUserCombo));
    m_userCombo->setMinimumWidth(kComboWidth);
    // The buddies let each label's mnemonic move the focus to its combo.
    m_categoryLabel->setBuddy(m_classCombo);
    m_nameLabel->setBuddy(m_userCombo);

    m_ok = new QPushButton(this);
    m_ok->setObjectName(QString::number(kOk));
    m_ok->setDefault(true);
    m_cancel = new QPushButton(this);
    m_cancel->setObjectName(QString::number(kCancel));
    // OK goes to the overridden accept(), which runs the login check instead of closing.
    connect(m_ok, &QPushButton::clicked, this, &CPersonification::accept);
    connect(m_cancel, &QPushButton::clicked, this, &CPersonification::reject);

    auto* grid = new QGridLayout;
    grid->addWidget(m_categoryLabel, 0, 0);
    grid->addWidget(m_classCombo, 0, 1);
    grid->addWidget(m_nameLabel, 1, 0);
    grid->addWidget(m_userCombo, 1, 1);
    grid->setColumnStretch(1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addSpacing(6);
    layout->addLayout(buttons);
    // The fixed-size constraint sizes the dialog to its contents, so longer language texts widen
    // it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // A picked entry and every edit of the category field refill the names.
    connect(m_classCombo, &QComboBox::currentIndexChanged, this, [this] { OnClassChanged(); });
    connect(m_classCombo->lineEdit(), &QLineEdit::textEdited, this, [this] { OnClassChanged(); });
}

CPersonification::~CPersonification() = default;

void CPersonification::SetUsersFolder(const std::string& installRoot, const std::string& teachersFolder,
                                      const std::string& /*classPrefix*/)
{
    m_strRoot = installRoot;
    // Each call replaces the user list, and the class prefix is not used. This must run before
    // exec(), which otherwise throws std::logic_error.
    m_users.emplace(installRoot, teachersFolder);
    m_strUsersFolder = m_users->UsersFolder();
}

QWidget* CPersonification::control(int id) const
{
    return findChild<QWidget*>(QString::number(id));
}

int CPersonification::exec()
{
    // A failure left from an earlier run is cleared, and the stored one is cleared again before it
    // is thrown, so each exec() reports only its own failure.
    m_failure.reset();
    OnInitDialog();
    const int result = QDialog::exec();
    if (m_failure) {
        const std::string text = *m_failure;
        m_failure.reset();
        throw std::runtime_error(text);
    }
    return result;
}

void CPersonification::OnInitDialog()
{
    if (!m_users)
        throw std::logic_error("CPersonification: SetUsersFolder was not called");
    setWindowTitle(lang("personificDlgName"));
    m_cancel->setText(lang("buttonNo"));
    m_ok->setText(lang("buttonYes"));
    m_users->Load();
    m_categoryLabel->setText(lang("dlgStaticCategory"));
    m_nameLabel->setText(lang("dlgStaticName"));
    FillClasses();
    // The first field has the focus with its text selected, so typing replaces it.
    m_classCombo->setFocus();
    m_classCombo->lineEdit()->selectAll();
}

void CPersonification::ShowMessage(std::string_view key)
{
    platform::showMessage(shared::GetLangString(key), shared::GetLangString("messageTitle"),
                          platform::MessageIcon::Warning, platform::MessageButtons::Ok, this);
}

void CPersonification::FillClasses()
{
    // Signals are blocked while the list is rebuilt, so clearing and adding entries do not refill
    // the names once per change. FillUsers runs once at the end instead, even after a broken
    // users.xml.
    const QSignalBlocker blocker(m_classCombo);
    m_classCombo->clear();
    try {
        const std::string last = m_users->LastCategory();
        const std::vector<std::string> names = m_users->Categories();
        for (std::size_t position = 0; position < names.size(); ++position)
            m_classCombo->addItem(QString::fromStdString(names[position]), static_cast<int>(position));
        m_classCombo->setCurrentIndex(-1);
        m_classCombo->SelectString(-1, QString::fromStdString(last));
    } catch (const BrokenUsersXml&) {
        ShowMessage(kErXmlDoc);
    }
    FillUsers();
}

int CPersonification::SelectedCategoryPosition() const
{
    const int index = m_classCombo->currentIndex();
    // A typed text that no longer matches the current entry counts as no category. Picking
    // "ClassA" and then typing "ClassAB" gives -1, while a text equal to the entry gives that
    // entry's stored position.
    if (index < 0 || m_classCombo->itemText(index) != m_classCombo->currentText())
        return -1;
    return m_classCombo->itemData(index).toInt();
}

void CPersonification::FillUsers()
{
    m_userCombo->clear();
    try {
        const std::optional<CategoryTeachers> teachers = m_users->TeachersOf(SelectedCategoryPosition());
        // When there is no teacher list for the position, the name combo stays empty.
        if (!teachers)
            return;
        for (const std::string& name : teachers->names)
            m_userCombo->addItem(QString::fromStdString(name));
        m_userCombo->setCurrentIndex(-1);
        m_userCombo->SelectString(-1, QString::fromStdString(teachers->last));
    } catch (const BrokenUsersXml&) {
        ShowMessage(kErXmlDoc);
    }
}

void CPersonification::OnClassChanged() { FillUsers(); }

void CPersonification::accept() { OnOK(); }

void CPersonification::OnOK()
{
    LoginResult result;
    try {
        result = m_users->Login(m_classCombo->currentText().toStdString(), m_userCombo->currentText().toStdString());
    } catch (const std::runtime_error& failure) {
        // Reaches the start-up once the dialog's loop is left.
        m_failure = failure.what();
        done(Rejected);
        return;
    }
    // A refusal is a language key. The box shows its text and the dialog stays open for another
    // try.
    if (!result.refusal.empty()) {
        ShowMessage(result.refusal);
        return;
    }
    m_bNewUser = result.teacherAdded;
    m_className = result.category;
    m_userName = result.name;
    // The base accept() is called here, not the overridden one, which would run OnOK again.
    QDialog::accept();
}

bool CPersonification::AddClass(const std::string& category) { return m_users->AddClass(category); }

bool CPersonification::AddUser(const std::string& name)
{
    // The category is the field's trimmed text, whether or not it matches a listed entry; the name
    // is passed as given.
    return m_users->AddUser(TrimBlanks(m_classCombo->currentText().toStdString()), name);
}

void CPersonification::SaveLastLogin(const std::string& category, const std::string& name)
{
    m_users->SaveLastLogin(category, name);
}

void CPersonification::CreateTeacherFolders(bool withCategoryFolder, const std::string& category,
                                            const std::string& name)
{
    m_users->CreateTeacherFolders(withCategoryFolder, category, name);
}

}  // namespace coursewright
