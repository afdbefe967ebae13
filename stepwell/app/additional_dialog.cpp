/*
 * A dialog that completes a kernel request with one more expression. The viewer shows the selected
 * part followed by the relation, and the editor takes the pupil's expression. Apply sends the
 * code, with the arguments and the bracketed editor text, through the frame's CallKernel. On
 * success the reply replaces m_selected, which result() returns, and the dialog is accepted. On
 * refusal the solve window's check state is set to 0, a light appears top-right, and the dialog
 * stays open.
 */
#include "stepwell/app/additional_dialog.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

#include "shared/language.h"
#include "stepwell/app/main_frame.h"
#include "stepwell/app/solve_wnd.h"
#include "stepwell/app/theme.h"

namespace stepwell {

namespace {

// The opening size; kHeight is also the minimum height, so the dialog only grows taller.
constexpr int kWidth = 750;
constexpr int kHeight = 320;
constexpr int kMinimumWidth = 550;

QString lang(const char* key) { return QString::fromStdString(shared::GetLangString(key)); }

}  // namespace

CAdditionalDialog::CAdditionalDialog(CStepwellMainFrame* frame, int code, std::string args,
                                     const std::string& relation, std::string selected)
    : QDialog(frame), m_frame(frame), m_code(code), m_args(std::move(args)), m_selected(std::move(selected))
{
    setWindowTitle(lang("txtAddTitle"));
    // Resizable down to the height it opens with.
    setMinimumSize(kMinimumWidth, kHeight);
    resize(kWidth, kHeight);
    // The window is centred on the primary screen's free area; with no screen it keeps its default
    // position.
    if (const QScreen* screen = QApplication::primaryScreen())
        move(screen->availableGeometry().center() - QPoint(kWidth / 2, kHeight / 2));
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, themeColor(1));
    setPalette(palette);
    setAutoFillBackground(true);

    m_label = new QLabel(lang("txtAddDlg"), this);
    m_label->setObjectName(QStringLiteral("1008"));
    m_label->setWordWrap(true);
    m_mathPanel = new QPushButton(lang("txtAddDlgBtnMathPanel"), this);
    m_mathPanel->setObjectName(QStringLiteral("1001"));
    m_apply = new QPushButton(lang("txtBtnApply"), this);
    m_apply->setObjectName(QStringLiteral("1007"));
    m_apply->setDefault(true);
    m_cancel = new QPushButton(lang("txtBtnCancel"), this);
    m_cancel->setObjectName(QStringLiteral("2"));
    // The red light of a refused expression, above the formulas in the top-right corner.
    m_light = new QLabel(this);
    m_light->setPixmap(QPixmap(QStringLiteral(":/stepwell/bitmap/%1.png").arg(CStepwellSolveWnd::LightBitmapId(0))));
    // The label is sized to its pixmap so that layoutControls can use its width to place it in the
    // corner.
    m_light->resize(m_light->pixmap().size());
    m_light->hide();
    connect(m_mathPanel, &QPushButton::clicked, this, [this] { onMathPanel(); });
    connect(m_apply, &QPushButton::clicked, this, [this] { OnApply(); });
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);

    // A placeholder rectangle; layoutControls, called last, sets the real geometry of both
    // controls.
    const QRect start(0, 0, 100, 100);
    if (m_viewer.Create(QStringLiteral("Viewer"), solvehost::WS_CHILD | solvehost::WS_VISIBLE, start, this,
                        kViewerId)) {
        m_viewer.SetBackColor(themeOle(0));
        // The viewer shows the selected part with the relation appended, and only when Create
        // succeeds.
        m_viewer.SetLexemText(m_selected + relation);
        m_viewer.UseViewer();
    }
    if (m_editor.Create(QStringLiteral("Editor"), solvehost::WS_CHILD | solvehost::WS_VISIBLE, start, this,
                        kEditorId)) {
        m_editor.SetBackColor(themeOle(0));
        m_editor.UseEditor();
    }
    // Layout runs after both controls are created, because it reads the viewer's optimal size.
    layoutControls();
}

CAdditionalDialog::~CAdditionalDialog() = default;

void CAdditionalDialog::resizeEvent(QResizeEvent*) { layoutControls(); }

void CAdditionalDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    m_editor.setFocus(Qt::OtherFocusReason);
}

// Both the refused flag and the light's visibility must hold.
bool CAdditionalDialog::refusedShown() const { return m_refused && m_light->isVisible(); }

void CAdditionalDialog::layoutControls()
{
    const int w = width();
    const int h = height();
    // A non-positive heightForWidth falls back to the size hint.
    const int l = m_label->heightForWidth(w) > 0 ? m_label->heightForWidth(w) : m_label->sizeHint().height();
    m_label->setGeometry(0, 10, w, l);
    std::int32_t optimalWidth = 0;
    std::int32_t optimalHeight = 0;
    m_viewer.GetOptimalSize(&optimalWidth, &optimalHeight);
    const int viewerWidth = static_cast<int>(optimalWidth);
    // The viewer takes its optimal width and the editor the rest, leaving 10 px on each side. With
    // h=320 and a 40 px label, both start at 60 and are 215 high, ending at 275, above the button
    // row at 285.
    m_viewer.setGeometry(10, l + 20, viewerWidth, h - l - 65);
    m_editor.setGeometry(viewerWidth + 10, l + 20, w - viewerWidth - 20, h - l - 65);
    m_apply->setGeometry(w - 90, h - 35, 80, 25);
    m_cancel->setGeometry(10, h - 35, 80, 25);
    m_mathPanel->setGeometry(w / 2 - 70, h - 35, 140, 25);
    m_light->move(w - m_light->width() - 5, 5);
    // Raising keeps the light above the formula controls it overlaps.
    m_light->raise();
}

void CAdditionalDialog::onMathPanel()
{
    // A false return from ShowToolsDlg leads to HideToolsDlg, the same pattern as the frame's
    // editor-panel command.
    if (!m_editor.ShowToolsDlg(""))
        m_editor.HideToolsDlg("");
}

void CAdditionalDialog::OnApply()
{
    // Either a valid text formula or a valid graphic formula is enough to go on. Otherwise the
    // pupil is warned and the dialog stays.
    if (!m_editor.IsFormulaValid() && !m_editor.IsGraficFormulaValid(0)) {
        m_frame->AskUser("erFormulaInvalid", platform::MessageButtons::Ok);
        return;
    }
    std::string reply;
    // With args "A" and editor text "x+1", the request is "A,(x+1)".
    if (m_frame->CallKernel(m_code, m_args + ",(" + m_editor.GetAplanText() + ")", reply)) {
        m_selected = reply;
        accept();
        return;
    }
    // The solve window may be absent, so the check state is reset only when it exists.
    if (m_frame->solveWnd())
        m_frame->solveWnd()->SetCheckState(0);
    m_refused = true;
    m_light->show();
}

}  // namespace stepwell
