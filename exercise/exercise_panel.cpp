/*
 * Lays out and drives the exercise view: the statement in words and formulas, one row per working
 * task with its statement, answer and light, the Check and editor-panel buttons, and then a worked
 * example row. LayoutExercise builds the statement and the example, FillRows fills the rows, and
 * both end in Relayout. Relayout arranges everything for the current width and decides whether the
 * vertical scroll bar shows. The scroll position shifts the whole content, and OnScroll rearranges
 * it at the new position. OnCheck sends every row to the owner's kernel in one request and lights
 * each row from the reply.
 */
#include "exercise/exercise_panel.h"

#include <algorithm>

#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QWheelEvent>

#include "exercise/esf_bitmap.h"
#include "exercise/exercise_messages.h"
#include "exercise/exercise_task_wnd.h"
#include "platform/fonts.h"
#include "shared/language.h"
#include "shared/settings.h"

namespace exercise {

namespace xml = platform::xml;

namespace {

// The face of the formulas the controls draw, and their font's cell height
// when a control cannot tell it.
constexpr const char* kFormulaFace = "Times New Roman";
constexpr int kFormulaCellHeight = 20;
// Room a row's formula gets beyond its own width on the first window.
constexpr int kFormulaAir = 20;

// The colour is rebuilt from the theme on each call, so the panel follows the shared theme colour
// 1.
QColor panelColor()
{
    const shared::Rgb rgb = shared::GetThemeColor(1);
    return QColor(rgb.red, rgb.green, rgb.blue);
}

}  // namespace

CExercisePanel::CExercisePanel(QWidget* parent, IExerciseOwner* owner)
    : QWidget(parent),
      m_owner(owner),
      m_example(new CExerciseTaskWnd(this, NextChildId())),
      m_check(new QPushButton(QString::fromUtf8("Перевірити"), this)),
      m_editorPanel(new QPushButton(QString::fromUtf8("Панель редактора"), this)),
      m_scrollBar(new QScrollBar(Qt::Vertical, this)),
      m_font(platform::fonts::defaultGuiFont())
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFont(m_font);
    m_example->hide();
    m_check->setObjectName("check");
    m_editorPanel->setObjectName("editorPanel");
    m_scrollBar->setSingleStep(2);
    m_scrollBar->setPageStep(20);
    m_scrollBar->hide();
    // Every move of the bar rearranges the content at the new position.
    connect(m_scrollBar, &QScrollBar::valueChanged, this, [this](int position) { OnScroll(position); });
    connect(m_check, &QPushButton::clicked, this, [this] { OnCheck(); });
    connect(m_editorPanel, &QPushButton::clicked, this, [this] { OnEditorPanel(); });

    // The statement's words are as large as its formulas and in their face,
    // so that the words and the formulas of a line share one baseline.
    const int cell = m_example->Statement().GetDefaultFontHeight();
    // When the formula control reports no height (zero or less), the fixed 20-pixel cell is used
    // instead.
    m_statementFont = platform::fonts::gdiFont(kFormulaFace, cell > 0 ? cell : kFormulaCellHeight, 0, 400);

    const shared::Rgb rgb = shared::GetThemeColor(1);
    m_statement.m_alignment = 2;
    m_statement.m_showGrid = false;
    // The colour is packed with red in the low byte: red 1, green 2 and blue 3 give 0x030201.
    m_statement.SetBackColor(platform::com::OLE_COLOR(rgb.red | (rgb.green << 8) | (rgb.blue << 16)));
}

CExercisePanel::~CExercisePanel()
{
    m_statement.RemoveAllItems();
}

void CExercisePanel::LayoutExercise(const std::optional<xml::Node>& working)
{
    // Reset before arranging; Arrange later overwrites it from the statement's height.
    m_rowsTop = 100;
    m_statement.RemoveAllItems();
    m_loaded = working.has_value();
    // Without an exercise the buttons have nothing to act on.
    m_check->setEnabled(m_loaded);
    m_editorPanel->setEnabled(m_loaded);
    if (m_loaded) {
        if (const auto task = xml::selectSingle(*working, "TESTTASK")) {
            // Text nodes become words and math elements become formulas, in document order; every
            // other kind of node is skipped.
            for (const xml::Node& node : task->childNodes()) {
                if (node.type() == xml::NodeType::Text) {
                    m_statement.AddText(QString::fromStdString(node.text()));
                } else if (node.type() == xml::NodeType::Element && node.localName() == "math") {
                    // The first formula that cannot be added ends the statement there, and the
                    // parts before it stay.
                    if (!m_statement.AddFormula(node.xml(), this))
                        break;
                }
            }
        }
        m_example->Statement().SetLexemText(xml::evaluateString(*working, "TASKS/EXAMPLE/EXAMPLETASK"));
        m_example->Answer().SetLexemText(xml::evaluateString(*working, "TASKS/EXAMPLE/EXAMPLEANSWER"));
        m_example->Answer().UseViewer();
        m_example->SetLightState(CExerciseTaskWnd::lightGreen);
        m_example->SetPreferredHeight(kRowHeight);
        m_example->show();
    }
    FillRows(working);
}

void CExercisePanel::FillRows(const std::optional<xml::Node>& working)
{
    if (working) {
        std::size_t index = 0;
        for (const xml::Node& task : xml::selectList(*working, "TASKS/TASK")) {
            // A row is created only when the pool holds more tasks than there are rows. Existing
            // rows are reused and get their text replaced.
            if (index == m_rows.size())
                m_rows.push_back(new CExerciseTaskWnd(this, NextChildId()));
            CExerciseTaskWnd* row = m_rows[index++];
            row->Statement().SetLexemText(task.text());
            row->Answer().SetLexemText("");
            // A light judges the answer its check saw: a new task has none.
            row->SetLightState(CExerciseTaskWnd::lightOff);
            row->SetPreferredHeight(kRowHeight);
        }
    }
    Relayout();
    update();
}

int CExercisePanel::PlacedWidth() const
{
    // While the bar is shown, the contents are placed in the width to the left of it.
    return width() - (m_scrollShown ? style()->pixelMetric(QStyle::PM_ScrollBarExtent) : 0);
}

void CExercisePanel::Arrange()
{
    Arrange(PlacedWidth());
}

void CExercisePanel::Arrange(int width)
{
    solvehost::CFontMetricsMeasurer measurer{QFontMetrics(m_statementFont)};
    // The statement is arranged at the scroll offset, and the rows start 20 pixels below what it
    // returns.
    m_rowsTop = m_statement.Arrange(width, measurer, -m_scrollPos, true) + 20;
    Place(width);
}

QSize CExercisePanel::FittingSize(int minWidth)
{
    std::int32_t widest = 0;
    const auto widen = [&widest](solvehost::CSymbrantCtrl& control) {
        std::int32_t width = 0;
        std::int32_t height = 0;
        control.GetOptimalSize(&width, &height);
        widest = std::max(widest, width);
    };
    // This is a copy, so adding the example row does not change m_rows.
    std::vector<CExerciseTaskWnd*> rows = m_rows;
    if (m_loaded)
        rows.push_back(m_example);
    for (CExerciseTaskWnd* row : rows) {
        widen(row->Statement());
        widen(row->Answer());
    }
    // A row of width W gives each formula (W - sheet - light - 20) / 2 - 20.
    const EsfPictures& pictures = esfPictures();
    const int rowWidth =
        pictures.sheet.GetWidth() + pictures.lightOff.GetWidth() + 20 + 2 * (widest + kFormulaAir + 20);
    const int width = std::max(minWidth, rowWidth + 40);
    // The content's height does not depend on the scroll position.
    Arrange(width);
    const QSize fitting(width, m_contentHeight);
    Relayout();
    return fitting;
}

void CExercisePanel::Place(int width)
{
    int y = m_rowsTop - m_scrollPos;
    for (CExerciseTaskWnd* row : m_rows) {
        // Each row is at least kMinRowHeight tall, plus 5 pixels above and 5 below.
        const int h = std::max(row->GetPreferredHeight(), kMinRowHeight) + 5 + 5;
        row->setGeometry(20, y, width - 40, h);
        row->show();
        row->update();
        y += h;
    }
    // Check sits left of centre and the editor-panel button right of it, both 20 pixels below the
    // last row. The example follows 70 pixels below that row.
    m_check->setGeometry(width / 2 - 50, y + 20, 80, 30);
    m_editorPanel->setGeometry(width / 2 + 50, y + 20, 140, 30);
    const int exampleHeight = std::max(m_example->GetPreferredHeight(), kMinRowHeight);
    m_example->setGeometry(20, y + 70, width - 40, exampleHeight);
    // Adding back m_scrollPos cancels the scroll offset inside y, so the content height is the
    // same at every scroll position.
    m_contentHeight = exampleHeight + m_scrollPos + y + 100;
}

void CExercisePanel::Relayout()
{
    Arrange();
    int excess = m_contentHeight - height();
    if (excess > 0) {
        if (!m_scrollShown) {
            // The bar takes its room from the width the contents are placed for.
            m_scrollShown = true;
            // The content is arranged again because the narrower width can change line breaks and
            // with them the height.
            Arrange();
            excess = std::max(m_contentHeight - height(), 0);
        }
        // When the content gets shorter, for example after a resize, the position is clamped to
        // the new maximum.
        if (m_scrollPos > excess) {
            m_scrollPos = excess;
            Arrange();
        }
    } else {
        const bool moved = m_scrollPos > 0;
        m_scrollPos = 0;
        if (m_scrollShown || moved) {
            m_scrollShown = false;
            Arrange();
        }
        excess = 0;
    }
    // valueChanged is blocked so that setting the value here does not call OnScroll and arrange
    // everything once more.
    const QSignalBlocker blocker(m_scrollBar);
    const int extent = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    m_scrollBar->setGeometry(width() - extent, 0, extent, height());
    m_scrollBar->setRange(0, excess);
    m_scrollBar->setValue(m_scrollPos);
    m_scrollBar->setVisible(m_scrollShown);
}

void CExercisePanel::OnScroll(int position)
{
    // The bar's maximum bounds the position, so the view never scrolls past the content.
    m_scrollPos = std::clamp(position, 0, m_scrollBar->maximum());
    Arrange();
    update();
}

void CExercisePanel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Relayout();
}

void CExercisePanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The panel paints opaquely, so the whole rectangle has to be filled on every paint.
    painter.fillRect(rect(), panelColor());
    painter.setFont(m_statementFont);
    painter.setPen(Qt::black);
    // The words' rectangles already carry the scroll offset the statement
    // was arranged at; the formulas are child controls and paint themselves.
    for (const auto* node = m_statement.Items().head; node; node = node->next) {
        if (node->kind != solvehost::LayoutItemKind::Text)
            continue;
        const auto* item = static_cast<const solvehost::CLayoutTextItem*>(node->item);
        // Space items and line breaks take room in the layout but draw nothing.
        if (solvehost::CFormulaTextLayout::IsSpaceItem(item->text) || item->text == "\n")
            continue;
        // The words are drawn in the statement font set above, the same font their rectangles were
        // measured with.
        painter.drawText(QRect(item->left, item->top, item->Width(), item->Height()), Qt::TextWordWrap, item->text);
    }
}

void CExercisePanel::wheelEvent(QWheelEvent* event)
{
    if (!m_scrollShown) {
        // The event is ignored so that a parent can take the wheel.
        event->ignore();
        return;
    }
    // Turned towards the pupil the view goes down; the small steps of a fine
    // wheel add up.
    m_wheelRest += event->angleDelta().y() * kWheelStep;
    // One notch is 120 in angleDelta. The integer division keeps the remainder, with its sign, for
    // the next event.
    const int pixels = m_wheelRest / 120;
    m_wheelRest -= pixels * 120;
    // A positive delta lowers the value and so shows content further up.
    m_scrollBar->setValue(m_scrollBar->value() - pixels);
    event->accept();
}

void CExercisePanel::ShowLangMessage(const char* key)
{
    ShowExerciseMessage(shared::GetLangString(key), this, platform::MessageIcon::Warning);
}

void CExercisePanel::OnCheck()
{
    // A check needs loaded rows and an owner to ask.
    if (!m_loaded || m_rows.empty() || !m_owner)
        return;
    std::string request;
    for (CExerciseTaskWnd* row : m_rows) {
        solvehost::CSymbrantCtrl& statement = row->Statement();
        solvehost::CSymbrantCtrl& answer = row->Answer();
        const std::string answerText = answer.GetLexemText();
        const std::string statementText = statement.GetLexemText();
        // Rows are checked one by one: the first empty or invalid answer stops the check with its
        // message, and nothing is sent.
        if (answerText.empty())
            return ShowLangMessage("errNeedForm");
        if (!answer.IsFormulaValid())
            return ShowLangMessage("errFormInvalid");
        // The transformer mode gives the formulas their kernel form.
        statement.UseTransformer();
        answer.UseTransformer();
        // Example: rows holding a, b and c, d build "#((a),(b))#((c),(d))"; the leading "#" is
        // dropped after the loop.
        request += "#((" + statement.GetAplanText() + "),(" + answer.GetAplanText() + "))";
        statement.UseViewer();
        // The texts saved before switching modes are set again so that the row still shows what
        // the pupil typed, and the answer goes back to editing.
        statement.SetLexemText(statementText);
        answer.UseEditor();
        answer.SetLexemText(answerText);
    }
    request.erase(0, 1);
    std::string reply;
    if (!m_owner->ExecKernelRequest(m_owner->GetKernelCode(), request, reply))
        return ShowLangMessage("errInServer");
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        // The verdict of row i stands at 2·i; nothing past the reply is read.
        const std::size_t at = 2 * i;
        // Example: the reply "2,0" lights row 0 green and row 1 red; a reply that is too short
        // leaves the later rows off.
        const char verdict = at < reply.size() ? reply[at] : '\0';
        int state = CExerciseTaskWnd::lightOff;
        switch (verdict) {
        case '0': state = CExerciseTaskWnd::lightRed; break;
        case '1': state = CExerciseTaskWnd::lightYellow; break;
        case '2': state = CExerciseTaskWnd::lightGreen; break;
        default: break;
        }
        m_rows[i]->SetLightState(state);
        m_rows[i]->repaint();
        if (state == CExerciseTaskWnd::lightOff)
            ShowLangMessage("errInServer");
    }
    ShowLangMessage("checkComplete");
}

void CExercisePanel::OnEditorPanel()
{
    if (!m_loaded || m_rows.empty())
        return;
    solvehost::CSymbrantCtrl& answer = m_rows.front()->Answer();
    // Exercises hold inequalities: the palette has less or equal and greater
    // or equal, which class 9 shows.
    answer.SetSchoolClass(9);
    // When showing the tool dialog reports false, the dialog is hidden instead.
    if (!answer.ShowToolsDlg(""))
        answer.HideToolsDlg("");
}

}  // namespace exercise
