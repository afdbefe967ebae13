/*
 * Builds two modal dialogs with captions taken from the language table: one edits a name, the
 * other picks a precision with a spin box. Each dialog tags itself and its widgets with a
 * dlgCtrlId property. Each one copies its control's value into m_name or m_text only in accept, so
 * a cancelled dialog keeps the value it was given.
 */
#include "reckonry/dialogs.h"

#include <algorithm>

#include <QApplication>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "shared/language.h"

namespace reckonry {
namespace {

// Looks the key up through shared::GetLangString and converts the result to a QString.
QString lang(const char* key) { return QString::fromStdString(shared::GetLangString(key)); }

// OK and Cancel captioned from the language table ("dlgOK", "dlgCancle").
QDialogButtonBox* okCancel(QDialog* dialog)
{
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    buttons->button(QDialogButtonBox::Ok)->setText(lang("dlgOK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(lang("dlgCancle"));
    // OK carries id 1 and Cancel carries id 2, the same dlgCtrlId property the dialogs set on
    // their other widgets.
    buttons->button(QDialogButtonBox::Ok)->setProperty("dlgCtrlId", 1);
    buttons->button(QDialogButtonBox::Cancel)->setProperty("dlgCtrlId", 2);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}

// A window manager draws the title in a font about the application's, bold
// or larger, beside the window's icon and buttons: the dialog is wide enough
// for its title to read whole.
void fitTitle(QDialog* dialog)
{
    // Example: a title 200 px wide in the application font needs 200 * 5 / 4 + 120 = 370 px. The
    // larger of this and the layout's own hint becomes the minimum width.
    const int title = QFontMetrics(QApplication::font()).horizontalAdvance(dialog->windowTitle()) * 5 / 4 + 120;
    dialog->setMinimumWidth(std::max(dialog->minimumSizeHint().width(), title));
}

}  // namespace

// m_name starts as the proposed name, so it is still the proposed name if the dialog is cancelled.
CNameDialog::CNameDialog(const QString& proposedName, QWidget* parent)
    : QDialog(parent), m_edit(new QLineEdit(proposedName, this)), m_name(proposedName)
{
    setProperty("dlgCtrlId", kDialogId);
    setWindowTitle(lang("DlgNameTitle"));
    m_edit->setProperty("dlgCtrlId", kEditId);
    m_edit->selectAll();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_edit);
    layout->addWidget(okCancel(this));
    fitTitle(this);
    m_edit->setFocus();
}

void CNameDialog::accept()
{
    m_name = m_edit->text();
    QDialog::accept();
}

CExactDialog::CExactDialog(const QString& precision, QWidget* parent)
    : QDialog(parent), m_upDown(new QSpinBox(this)), m_label(new QLabel(lang("DlgExactLabel"), this)), m_text(precision)
{
    setProperty("dlgCtrlId", kDialogId);
    setWindowTitle(lang("DlgExactTitle"));
    m_upDown->setProperty("dlgCtrlId", kUpDownId);
    m_upDown->setRange(kLower, kUpper);
    bool number = false;
    // The text is trimmed before it is read, so " 5 " gives 5. Text that is not a number starts
    // the spin box at kLower. QSpinBox::setValue clamps a number outside kLower..kUpper into that
    // range.
    const int value = precision.trimmed().toInt(&number);
    m_upDown->setValue(number ? value : kLower);
    // The label says what the number is.
    m_label->setBuddy(m_upDown);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_label);
    layout->addWidget(m_upDown);
    layout->addWidget(okCancel(this));
    fitTitle(this);
    m_upDown->setFocus();
    m_upDown->selectAll();
}

void CExactDialog::accept()
{
    // Commits digits that were typed but not yet taken into value(), for example when OK is
    // clicked straight after typing.
    m_upDown->interpretText();
    m_text = QString::number(m_upDown->value());
    QDialog::accept();
}

}  // namespace reckonry
