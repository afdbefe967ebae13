/*
 * Builds the start-formula dialog entirely in code, with each control's id as its object name so
 * control() can find it. The dialog's size comes from the button row. The radio button for the
 * task's kind is checked and the other one is disabled. The refusal light and words are hidden
 * until Apply needs them. Apply first checks that the formula reads, then sends the reference and
 * the pupil's Aplan to the host's kernel. An accepted formula ends the dialog with kResultUser and
 * keeps its MathML. Auto-complete ends it with kResultProgram.
 */
#include "stepwell/app/task_begin_dialog.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>

#include <algorithm>

#include "shared/language.h"
#include "solvehost/anim/task_anim_frame.h"
#include "solvehost/symbrant_ctrl.h"
#include "stepwell/app/solve_wnd.h"
#include "stepwell/app/theme.h"

namespace stepwell {

namespace {

// kWidth is the least width of the dialog. kHeight is its fixed height, and the button row is
// placed from it.
constexpr int kWidth = 500;
constexpr int kHeight = 300;

QString lang(const char* key) { return QString::fromStdString(shared::GetLangString(key)); }

// With no primary screen the window is resized but keeps its position.
void centre(QWidget* window, QSize size)
{
    window->resize(size);
    if (const QScreen* screen = QApplication::primaryScreen())
        window->move(screen->availableGeometry().center() - QPoint(size.width() / 2, size.height() / 2));
}

}  // namespace

CTaskBeginFormulaDlg::CTaskBeginFormulaDlg(ITaskDialogHost* host, QWidget* parent, int kind, int functionCode,
                                           std::string reference, std::string animFile)
    : QDialog(parent), m_host(host), m_code(functionCode), m_reference(std::move(reference)),
      m_animFile(std::move(animFile))
{
    setWindowTitle(lang("taskBFDlgTitle"));
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, themeColor(1));
    setPalette(palette);
    setAutoFillBackground(true);
    const bool anim = !m_animFile.empty();
    // The dialog keeps its size: its layout is made once, here.
    const int w = placeButtons(anim);
    const int h = kHeight;
    // The width placeButtons returns is at least kWidth, and the height is always kHeight.
    setFixedSize(w, h);
    centre(this, size());

    auto* group = new QGroupBox(lang("taskBFGroup"), this);
    group->setObjectName(QString::number(kGroup));
    // The group is inset 3 px at each side. Its height of h - 40 (260 px at 300) leaves the button
    // row below it.
    group->setGeometry(3, 5, w - 6, h - 40);
    // The group is made after the buttons, so it is lowered to stay behind them and the radio
    // buttons.
    group->lower();
    auto* equation = new QRadioButton(lang("taskBFEquation"), this);
    equation->setObjectName(QString::number(kEquation));
    auto* system = new QRadioButton(lang("taskBFSystem"), this);
    system->setObjectName(QString::number(kSystem));
    const int r = equation->sizeHint().height();
    equation->setGeometry(5, 20, w / 2 - 13, r);
    system->setGeometry(w / 2 + 5, 20, w / 2 - 13, r);

    // The formula area begins 5 px under the radio buttons and ends at y = h - 40, 5 px above the
    // group's bottom. With r = 20 it spans y 45 to 260.
    m_formulaPlace = QRect(8, r + 25, w - 16, h - r - 65);
    m_control = new solvehost::CSymbrantCtrl;
    // If Create fails the control is deleted and left null, and Apply then treats the formula as
    // not readable.
    if (m_control->Create(QString(), solvehost::WS_CHILD | solvehost::WS_VISIBLE, m_formulaPlace, this, 0)) {
        m_control->SetBackColor(themeOle(0));
        m_control->SetSchoolClass(0);  // the frame has no school class: every tool
        m_control->UseEditor();
    } else {
        delete m_control;
        m_control = nullptr;
    }

    // The refusal: the red light in the formula's top-right corner, the words under the formula.
    m_light = new QLabel(this);
    m_light->setObjectName(QStringLiteral("refusedLight"));
    m_light->setPixmap(QPixmap(QStringLiteral(":/stepwell/bitmap/%1.png").arg(CStepwellSolveWnd::LightBitmapId(0))));
    m_light->resize(m_light->pixmap().size());
    // The light sits 6 px in from the right edge of the formula area and 4 px down from its top.
    m_light->move(m_formulaPlace.right() - m_light->width() - 6, m_formulaPlace.top() + 4);
    m_light->hide();
    m_refusalText = new QLabel(lang("beginTaskRefused"), this);
    m_refusalText->setObjectName(QStringLiteral("refusedText"));
    m_refusalText->setWordWrap(true);
    QPalette red = m_refusalText->palette();
    red.setColor(QPalette::WindowText, QColor(192, 0, 0));
    m_refusalText->setPalette(red);
    m_refusalText->hide();
    // Both refusal parts are hidden here, so the control gets the whole formula area.
    placeFormula();

    // Any other kind checks no radio button and only tells the host. The host is still registered
    // below.
    if (kind == 1) {
        equation->setChecked(true);
        system->setEnabled(false);
        m_message = shared::GetLangString("beginTaskEquation");
    } else if (kind == 2) {
        system->setChecked(true);
        equation->setEnabled(false);
        m_message = shared::GetLangString("beginTaskSystem");
    } else if (m_host) {
        m_host->ShowDialogMessage("Невідомий тип текстової задачі");
    }
    if (m_host)
        m_host->RegisterTaskDialog(this);
}

CTaskBeginFormulaDlg::~CTaskBeginFormulaDlg()
{
    // The QPointer is null once the frame is gone, so only a living frame is deleted here.
    if (m_anim)
        delete m_anim.data();
}

void CTaskBeginFormulaDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (m_control)
        m_control->setFocus(Qt::OtherFocusReason);
}

QWidget* CTaskBeginFormulaDlg::control(int id) const
{
    // A null pointer is returned for an id that no direct child carries.
    return findChild<QWidget*>(QString::number(id), Qt::FindDirectChildrenOnly);
}

int CTaskBeginFormulaDlg::placeButtons(bool anim)
{
    QPushButton* apply = addButton(kApply, "txtBtnApply");
    QPushButton* autoComplete = addButton(kAutoComplete, "taskBFAutoComplete");
    QPushButton* mathPanel = addButton(kMathPanel, "txtMathPanel");
    QPushButton* show = addButton(kShowAnim, "taskBFShowAnim");
    // The hidden animation button is still placed, but its width counts only when there is an
    // animation.
    show->setVisible(anim);
    auto wide = [](QPushButton* button, int least) { return std::max(least, button->sizeHint().width()); };
    const int applyWidth = wide(apply, 70);
    const int autoWidth = wide(autoComplete, 70);
    const int mathWidth = wide(mathPanel, 140);
    const int showWidth = wide(show, 140);
    // Math panel (and the animation 20 to its right) in the middle, auto-complete
    // at the left and Apply at the right (10 from the edges), 20 clear of them.
    const int middle = mathWidth + (anim ? 20 + showWidth : 0);
    // Example: math panel 140, animation 140 and side buttons 70 give middle = 300 and 300 +
    // 2·(10+70+20) = 500, so w = 500. A 180 px math panel gives 340 + 200 = 540.
    const int w = std::max(kWidth, middle + 2 * (10 + std::max(autoWidth, applyWidth) + 20));
    // The row is at least 20 px high, or the font height plus 4 if that is taller.
    const int height = std::max(20, mathPanel->fontMetrics().height() + 4);
    const int top = kHeight - 5 - height;
    // The middle group is centred: for w = 500 and middle = 300 it starts at x = 100.
    const int left = w / 2 - middle / 2;
    apply->setGeometry(w - 10 - applyWidth, top, applyWidth, height);
    autoComplete->setGeometry(10, top, autoWidth, height);
    mathPanel->setGeometry(left, top, mathWidth, height);
    show->setGeometry(left + mathWidth + 20, top, showWidth, height);
    return w;
}

void CTaskBeginFormulaDlg::placeFormula()
{
    QRect formula = m_formulaPlace;
    // isVisibleTo also holds before the dialog itself is shown, so the room is reserved from the
    // first layout.
    if (m_refusalText->isVisibleTo(this)) {
        const int words = m_refusalText->heightForWidth(formula.width());
        // The control loses the wrapped text's height plus 4 px, and the text sits 3 px under the
        // control's new bottom.
        formula.setBottom(formula.bottom() - words - 4);
        m_refusalText->setGeometry(formula.left(), formula.bottom() + 3, formula.width(), words);
    }
    if (m_control)
        m_control->setGeometry(formula);
    // The light is raised after the control moves so it stays drawn above the control.
    m_light->raise();
}

void CTaskBeginFormulaDlg::showRefusal(bool light, bool words)
{
    m_light->setVisible(light);
    m_refusalText->setVisible(words);
    placeFormula();
}

// Only the light is checked, because a formula that does not read shows the light without the
// words.
bool CTaskBeginFormulaDlg::refusalShown() const { return m_light->isVisibleTo(this); }

QPushButton* CTaskBeginFormulaDlg::addButton(int id, const char* key)
{
    auto* made = new QPushButton(lang(key), this);
    made->setObjectName(QString::number(id));
    // With auto-default off, Enter typed in the dialog does not press a focused button.
    made->setAutoDefault(false);
    switch (id) {
    case kApply: connect(made, &QPushButton::clicked, this, [this] { OnApply(); }); break;
    case kAutoComplete: connect(made, &QPushButton::clicked, this, [this] { OnAutoComplete(); }); break;
    case kShowAnim: connect(made, &QPushButton::clicked, this, [this] { OnShowAnim(); }); break;
    case kMathPanel:
        connect(made, &QPushButton::clicked, this, [this] {
            if (m_control && !m_control->ShowToolsDlg(""))
                m_control->HideToolsDlg("");
        });
        break;
    default: break;
    }
    return made;
}

void CTaskBeginFormulaDlg::OnApply()
{
    // The main window's light is behind the dialog: the dialog shows the
    // refusal itself.
    if (!m_control || !m_control->IsFormulaValid()) {
        // A formula that does not read shows the light alone, and the host's check state goes to
        // 0.
        showRefusal(true, false);
        if (m_host) {
            m_host->ShowBox(shared::GetLangString("erFormulaInvalid"), shared::GetLangString("appTitle"));
            m_host->SetCheckState(0);
        }
        return;
    }
    // The request has the form "(reference),(entry)": "x+1=2" and "x=1" give "(x+1=2),(x=1)".
    const std::string request = "(" + m_reference + "),(" + m_control->GetAplanText() + ")";
    std::string reply;
    // The kernel's reply text is not used; only its success counts. Without a host the formula
    // counts as refused.
    if (m_host && m_host->CallKernel(m_code, request, reply)) {
        showRefusal(false, false);
        // The message from the constructor's task kind gets the user suffix here, or the program
        // suffix on auto-complete.
        m_message += shared::GetLangString("beginTaskUser");
        m_formula = m_control->GetMathMLText();
        done(kResultUser);
        return;
    }
    showRefusal(true, true);
    if (m_host)
        m_host->SetCheckState(0);
}

void CTaskBeginFormulaDlg::OnAutoComplete()
{
    m_message += shared::GetLangString("beginTaskProg");
    done(kResultProgram);
}

void CTaskBeginFormulaDlg::OnShowAnim()
{
    if (!m_anim) {
        // The frame is made on the first click and reused while it lives.
        auto* frame = new solvehost::CTaskAnimFrame("taskanim.xslt");
        // A window of the dialog's own: above it, and not blocked while the
        // dialog waits for the pupil (its close box works).
        frame->setParent(this, Qt::Window);
        frame->Create();
        frame->setWindowTitle(lang("taskBFShowAnim"));
        centre(frame, QSize(850, 650));
        frame->SetAnimFile(m_animFile);
        m_anim = frame;
    }
    // Later clicks restore the frame if it is minimised and bring it to the front.
    m_anim->showNormal();
    m_anim->raise();
    m_anim->activateWindow();
}

}  // namespace stepwell
