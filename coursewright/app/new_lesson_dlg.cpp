/*
 * Builds two dialogs for a lesson's number and title on one base class that places its controls by
 * hand. The base constructor makes the labels, edits and buttons. exec() lets the subclass's
 * OnInitDialog set the texts, copies m_strNumber and m_strTitle into the edits, lays out the
 * controls for the wrapped label heights and runs the loop. OnOK writes the trimmed texts back
 * only when they pass its check, so callers preset those fields before exec() and read them after
 * Accepted.
 */
#include "coursewright/app/new_lesson_dlg.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

#include "coursewright/model/teacher_login.h"
#include "platform/fonts.h"
#include "shared/language.h"

namespace coursewright {

namespace {

QString lang(std::string_view key) { return QString::fromStdString(shared::GetLangString(key)); }

// Lesson mode: two rows of label and edit, the buttons under them.
constexpr int kLessonWidth = 380;
constexpr int kLabelWidth = 160;
constexpr int kEditX = 180;
constexpr int kRowHeight = 24;
constexpr int kButtonWidth = 70;
constexpr int kButtonHeight = 25;

}  // namespace

CLessonNumberDlg::CLessonNumberDlg(QWidget* parent, int dialogId, bool lessonMode)
    : QDialog(parent), m_lessonMode(lessonMode)
{
    // Object names are the ids as decimal text, which control(id) looks up. The number label's
    // name is a word, so control() cannot reach it and numberLabel() serves it instead.
    setObjectName(QString::number(dialogId));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFont(platform::fonts::defaultGuiFont());
    m_numberLabel = new QLabel(this);
    m_numberLabel->setObjectName(QString::fromLatin1(kNumberLabelName));
    m_numberLabel->setWordWrap(true);
    m_titleLabel = new QLabel(this);
    m_titleLabel->setObjectName(QString::number(kTitleLabel));
    m_titleLabel->setWordWrap(true);
    m_numberEdit = new QLineEdit(this);
    m_numberEdit->setObjectName(QString::number(kNumberEdit));
    m_numberEdit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this));
    m_titleEdit = new QLineEdit(this);
    m_titleEdit->setObjectName(QString::number(kTitleEdit));
    m_ok = new QPushButton(this);
    m_ok->setObjectName(QString::number(kOk));
    m_ok->setDefault(true);
    m_cancel = new QPushButton(this);
    m_cancel->setObjectName(QString::number(kCancel));
    // OK runs the check in OnOK instead of closing at once; Cancel closes without any check.
    connect(m_ok, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
}

QWidget* CLessonNumberDlg::control(int id) const { return findChild<QWidget*>(QString::number(id)); }

int CLessonNumberDlg::exec()
{
    // The texts must be set before LayOut, whose label heights depend on how they wrap. The edits
    // are refilled from the fields on every run, so a reopened dialog shows the last accepted
    // values.
    OnInitDialog();
    m_numberEdit->setText(QString::fromStdString(m_strNumber));
    m_titleEdit->setText(QString::fromStdString(m_strTitle));
    LayOut();
    m_numberEdit->setFocus();
    m_numberEdit->selectAll();
    return QDialog::exec();
}

void CLessonNumberDlg::LayOut()
{
    const int margin = 10;
    if (m_lessonMode) {
        // Worked through with a one-line label: the height is 24, the title row is at 10+24+8 =
        // 42, the buttons are at 42+24+14 = 80, and the dialog is 380 x 115. The edits are
        // 380-180-10 = 190 wide, OK is at x 220 and Cancel at x 300.
        const int labelHeight = std::max(kRowHeight, m_numberLabel->heightForWidth(kLabelWidth));
        m_numberLabel->setGeometry(margin, 10, kLabelWidth, labelHeight);
        m_numberEdit->setGeometry(kEditX, 10, kLessonWidth - kEditX - margin, kRowHeight);
        const int titleRow = 10 + labelHeight + 8;
        m_titleLabel->setGeometry(margin, titleRow, kLabelWidth, kRowHeight);
        m_titleEdit->setGeometry(kEditX, titleRow, kLessonWidth - kEditX - margin, kRowHeight);
        const int buttons = titleRow + kRowHeight + 14;
        m_ok->setGeometry(kLessonWidth - margin - 2 * kButtonWidth - 10, buttons, kButtonWidth, kButtonHeight);
        m_cancel->setGeometry(kLessonWidth - margin - kButtonWidth, buttons, kButtonWidth, kButtonHeight);
        setFixedSize(kLessonWidth, buttons + kButtonHeight + margin);
        return;
    }
    // Number only: 200 x 120, OK at (110, 55) and Cancel at (10, 55); a
    // prompt that wraps pushes the edit and the buttons down.
    m_titleEdit->hide();
    m_titleLabel->hide();
    const int width = 200;
    // With an 18-pixel label the edit sits at 25 and the buttons stay at 55, since 25+22+7 = 54. A
    // label wrapping to 36 puts the edit at 43, the buttons at 72 and the height at 72+25+40 =
    // 137.
    const int labelHeight = std::max(18, m_numberLabel->heightForWidth(width - 2 * margin));
    m_numberLabel->setGeometry(margin, 6, width - 2 * margin, labelHeight);
    const int edit = 6 + labelHeight + 1;
    m_numberEdit->setGeometry(margin, edit, width - 2 * margin, 22);
    const int buttons = std::max(55, edit + 22 + 7);
    m_ok->setGeometry(110, buttons, kButtonWidth, kButtonHeight);
    m_cancel->setGeometry(10, buttons, kButtonWidth, kButtonHeight);
    setFixedSize(width, std::max(120, buttons + kButtonHeight + 40));
}

void CLessonNumberDlg::OnOK()
{
    const std::string number = TrimBlanks(m_numberEdit->text().toStdString());
    const std::string title = TrimBlanks(m_titleEdit->text().toStdString());
    // In number-only mode the title is not checked, yet whatever the hidden title edit holds is
    // still stored in m_strTitle.
    if (number.empty() || (m_lessonMode && title.empty()))
        return;
    m_strNumber = number;
    m_strTitle = title;
    accept();
}

CNewLessonDlg::CNewLessonDlg(QWidget* parent) : CLessonNumberDlg(parent, kDialogId, true)
{
    setWindowTitle(QStringLiteral("Новий урок"));
    m_numberLabel->setText(QStringLiteral("Номер уроку"));
    m_titleLabel->setText(QStringLiteral("Введіть тему уроку"));
}

void CNewLessonDlg::OnInitDialog()
{
    m_cancel->setText(lang("buttonNo"));
    m_ok->setText(lang("buttonYes"));
    setWindowTitle(lang("titleDlgNewLesson"));
    m_numberLabel->setText(lang("titleLessonNum"));
    m_titleLabel->setText(lang("titleLessonName"));
}

CSNewLessonDlg::CSNewLessonDlg(QWidget* parent, bool lessonMode) : CLessonNumberDlg(parent, kDialogId, lessonMode) {}

void CSNewLessonDlg::OnInitDialog()
{
    m_cancel->setText(lang("buttonNo"));
    m_ok->setText(lang("buttonYes"));
    if (m_lessonMode) {
        setWindowTitle(lang("titleDlgNewLesson"));
        m_numberLabel->setText(lang("titleLessonNum"));
        m_titleLabel->setText(lang("titleLessonName"));
    } else {
        setWindowTitle(lang("titleTaskNum"));
        m_numberLabel->setText(lang("titleTaskNum"));
    }
    // The prompt is applied after the mode's texts, so it replaces the number label's usual text
    // in either mode.
    if (!m_prompt.empty())
        m_numberLabel->setText(QString::fromStdString(m_prompt));
}

}  // namespace coursewright
