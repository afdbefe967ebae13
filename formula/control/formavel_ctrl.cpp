// The formula control: construction, its window, events, properties, texts and modes.
#include "formula/control/formavel_ctrl.h"

#include <QWidget>

#include "formula/control/formavel_ctrl_detail.h"
#include "formula/control/formavel_widget.h"
#include "formula/model/messages.h"
#include "formula/transform/redundant_brackets.h"

namespace formula::control {

using namespace platform::com;
using namespace detail;

// The connection point serves the DIID__DFormavelEvents event interface, and a new font object is
// created with it.
CFormavelCtrl::CFormavelCtrl()
    : m_events(make<ConnectionPoint>(DIID__DFormavelEvents)), m_font(make<FontObject>())
{
    // A host that changes the answered font object changes the caption.
    m_font->setChangeHandler([this] { repaint(); });
    // The transformer works on the same formula environment as the control and calls back into the
    // control.
    m_transformer = std::make_unique<CTransformer>(m_env, this);
    // A formula replaced in transformer mode loses its redundant brackets,
    // as after every change the transformer makes.
    m_env.SetTreeRebuiltHook([](CFormulaEnv& env) { formula::RemoveRedundantBrackets(env); });
}

CFormavelCtrl::~CFormavelCtrl()
{
    // The palette manager drops this owner before the window goes.
    PaletteManager::instance().ownerGone(this);
    // A host may keep the font object after the control has gone.
    m_font->setChangeHandler({});
    if (m_widget) {
        // The window goes with the control, and the palettes with the window
        // (their other owners are told).
        PaletteManager::instance().hide();
        // deleteLater frees the widget only when the event loop next runs, which is after this
        // control is gone. It is detached first and the pointer is cleared.
        m_widget->detach();
        m_widget->hide();
        m_widget->deleteLater();
        m_widget = nullptr;
    }
}

HRESULT CFormavelCtrl::FindConnectionPoint(const IID& events, IConnectionPoint** point)
{
    return m_events->offer(events, point);
}

QWidget* CFormavelCtrl::createWindow(QWidget* parent)
{
    // Without a parent no window is made, and null is returned.
    if (!parent) {
        return nullptr;
    }
    // Only the first call makes the widget; later calls return the same one. Messages take the
    // widget as their parent, and the grid is reset to its defaults.
    if (!m_widget) {
        m_widget = new FormavelWidget(parent, this);
        m_env.SetMessageParent(m_widget);
        m_grid = GridSettings{};
        m_widget->show();
    }
    return m_widget;
}

QWidget* CFormavelCtrl::window()
{
    return m_widget;
}

HRESULT CFormavelCtrl::SetClientSite(platform::com::IDispatch* site)
{
    m_site = site;
    if (m_widget)
        m_widget->update();
    return platform::S_OK;
}

HRESULT CFormavelCtrl::DoVerb(int verb, QWidget* parent)
{
    // Only the properties verb is handled. Its frame is parented to the given widget, or otherwise
    // to the control's own window.
    if (verb != platform::com::OLEIVERB_PROPERTIES)
        return platform::E_NOTIMPL;
    return platform::com::showPropertyFrame(parent ? parent : m_widget, kFormavelDescription,
                                            static_cast<_DFormavel*>(this));
}

HRESULT CFormavelCtrl::GetPages(std::vector<platform::com::CLSID>* pages)
{
    // A null pointer gives E_POINTER; otherwise the single property page is listed.
    if (!pages)
        return platform::E_POINTER;
    *pages = {CLSID_FormavelPropPage};
    return platform::S_OK;
}

void CFormavelCtrl::widgetGone()
{
    // Clearing the pointer turns repaint, paletteParent and the destructor's cleanup into no-ops,
    // and messages lose their parent.
    m_widget = nullptr;
    m_env.SetMessageParent(nullptr);
}

// ---- Events -------------------------------------------------------------

void CFormavelCtrl::fireFormulaChanged()
{
    m_events->fire(event::FormulaChanged);
}

void CFormavelCtrl::OnOperationLClick()
{
    m_events->fire(event::OperationLClick);
}

void CFormavelCtrl::OnOperationRClick(int vertex, const std::string& data)
{
    // The vertex is passed as a 32-bit integer, followed by the data strings.
    m_events->fire(event::OperationRClick, {std::int32_t{vertex}, data});
}

void CFormavelCtrl::OnOperationDblClick(int vertex, const std::string& data)
{
    m_events->fire(event::OperationDblClick, {std::int32_t{vertex}, data});
}

void CFormavelCtrl::OnOperationDragDrop(int vertex, const std::string& sourceData, const std::string& destinationData)
{
    m_events->fire(event::OperationDragDrop, {std::int32_t{vertex}, sourceData, destinationData});
}

void CFormavelCtrl::OnFormulaTransformed()
{
    m_events->fire(event::FormulaTransformed);
}

void CFormavelCtrl::insertTool(int toolId)
{
    // Only a tool that was actually inserted repaints the control and fires FormulaChanged.
    if (m_env.InsertTool(toolId) == ToolResult::Done) {
        repaint();
        fireFormulaChanged();
    }
}

QWidget* CFormavelCtrl::paletteParent()
{
    return m_widget;
}

void CFormavelCtrl::toolsDialogClosed()
{
    // Without a window, no event is fired.
    if (m_widget) {
        m_events->fire(event::ToolsDialogClosed);
    }
}

// ---- Helpers --------------------------------------------------------------

void CFormavelCtrl::repaint()
{
    if (m_widget) {
        m_widget->update();
    }
}

void CFormavelCtrl::message(int id, MessageIcon icon)
{
    m_env.ShowMessage(formula::GetMessageText(id), icon);
}

void CFormavelCtrl::copyAllWithMessage()
{
    m_env.CopyAll();
    message(kMsgCopied);
}

bool CFormavelCtrl::fromLexemText(const std::string& text)
{
    EnvError error;
    const bool ok = m_env.SetLexemText(text, error);
    if (!ok) {
        // A rejected text shows its error as an information message, and false goes back to the
        // caller.
        m_env.ShowMessage(error.message, MessageIcon::Information);
    }
    return ok;
}

// ---- Properties -------------------------------------------------------------

void CFormavelCtrl::setBackColor(OLE_COLOR colour)
{
    m_backColor = colour;
    repaint();
}

void CFormavelCtrl::setLocked(VARIANT_BOOL locked)
{
    m_locked = locked;
    // The transformer follows the locked flag as isLocked reads it. m_modified records that a
    // property changed.
    m_transformer->SetLocked(isLocked());
    m_modified = true;
}

void CFormavelCtrl::setScrollingLocked(VARIANT_BOOL locked)
{
    m_scrollingLocked = locked;
    m_modified = true;
}

void CFormavelCtrl::setEliminateBrackets(VARIANT_BOOL on)
{
    m_eliminateBrackets = on;
    m_modified = true;
}

void CFormavelCtrl::setShowAggregativeSymbol(VARIANT_BOOL show)
{
    m_showAggregate = show;
    // The style takes a plain bool, and the layout is marked stale so it is computed again.
    m_env.Style().showAggregate = isVariantTrue(show);
    m_env.MarkLayoutStale();
    m_modified = true;
    repaint();
}

void CFormavelCtrl::setColorAggregativeSymbol(OLE_COLOR colour)
{
    m_aggregateColour = colour;
    m_env.Style().aggregateColour = colour;
    m_modified = true;
    repaint();
}

void CFormavelCtrl::setCaption(const std::string& caption)
{
    m_caption = caption;
    repaint();
}

ComPtr<IDispatch> CFormavelCtrl::font() const
{
    // The same font object is returned, so a host that changes it reaches the change handler set
    // in the constructor.
    return ComPtr<IDispatch>(m_font);
}

void CFormavelCtrl::setFont(IDispatch* font)
{
    FontDescription description;
    // A null font leaves the description default-constructed, and that resets the font.
    if (font) {
        // Read whole before anything changes: a font that cannot be read
        // leaves the control's font as it was.
        if (const HRESULT hr = readFontDescription(font, &description); platform::Failed(hr)) {
            // E_INVALIDARG is passed on as it is; any other failure becomes DISP_E_TYPEMISMATCH.
            throw Error(hr == platform::E_INVALIDARG ? hr : platform::DISP_E_TYPEMISMATCH, "The value is not a usable font",
                        "Formavel");
        }
    }
    m_font->setDescription(description);
}

QFont CFormavelCtrl::stockFont() const
{
    return toQFont(m_font->description());
}

void CFormavelCtrl::setBorderStyle(std::int16_t style)
{
    m_borderStyle = style;
    repaint();
}

void CFormavelCtrl::setAppearance(std::int16_t appearance)
{
    m_appearance = appearance;
    repaint();
}

// ---- Texts and modes --------------------------------------------------------

std::string CFormavelCtrl::GetLexemText() const
{
    return m_env.GetLexemText();
}

void CFormavelCtrl::SetLexemText(const std::string& text)
{
    // Only accepted text repaints the control, marks it modified and fires FormulaChanged.
    if (fromLexemText(text)) {
        repaint();
        m_modified = true;
        fireFormulaChanged();
    }
}

std::int16_t CFormavelCtrl::GetState() const
{
    const int mode = static_cast<int>(m_env.Mode());
    // A mode outside 0 to 3 is reported as 0.
    return static_cast<std::int16_t>(mode >= 0 && mode <= 3 ? mode : 0);
}

void CFormavelCtrl::SetState(std::int16_t state)
{
    // 1 selects the viewer, 2 the editor and 3 the transformer. Any other value drops the
    // transformer's pending operation and sets no mode. The control is marked modified even when a
    // switch fails.
    switch (state) {
    case 1:
        UseViewer();
        break;
    case 2:
        UseEditor();
        break;
    case 3:
        UseTransformer();
        break;
    default:
        m_transformer->ResetOperation();
        m_env.SetNoneMode();
        repaint();
        break;
    }
    m_modified = true;
}

void CFormavelCtrl::UseEditor()
{
    // A refused switch shows a message, and the control repaints either way.
    if (!m_env.SetEditorMode()) {
        message(kMsgEditorFailed);
    }
    repaint();
}

void CFormavelCtrl::UseViewer()
{
    if (!m_env.SetViewerMode()) {
        message(kMsgViewerFailed);
    }
    repaint();
}


std::string CFormavelCtrl::GetMathMLText() const
{
    return m_env.GetMathMLText();
}

std::string CFormavelCtrl::GetAplanText() const
{
    return m_env.GetAplanText();
}

VARIANT_BOOL CFormavelCtrl::SetAplanText(const std::string& text)
{
    EnvError error;
    if (!m_env.SetAplanText(text, error)) {
        m_env.ShowMessage(error.message, MessageIcon::Information);
        return kFalse;
    }
    // To remove brackets, an operation tree is used for the time being. It is switched off again
    // only when the environment had no tree holder before.
    if (isTrue(m_eliminateBrackets)) {
        const bool hadTree = m_env.HasTreeHolder();
        m_env.UseOperationTree(true);
        // Brackets are removed only when the rebuild succeeds and gives a root.
        if (m_env.RebuildTree() && m_env.TreeRoot()) {
            formula::RemoveRedundantBrackets(m_env);
        }
        if (!hadTree) {
            m_env.UseOperationTree(false);
        }
    }
    repaint();
    fireFormulaChanged();
    return kTrueOne;
}

VARIANT_BOOL CFormavelCtrl::SetMathMLText(const std::string& text)
{
    EnvError error;
    if (!m_env.SetMathMLText(text, error)) {
        m_env.ShowMessage(error.message, MessageIcon::Information);
        return kFalse;
    }
    repaint();
    fireFormulaChanged();
    return kTrue;
}

void CFormavelCtrl::SetOperationResult(VARIANT_BOOL success, const std::string& data)
{
    // The host's answer to a pending operation goes to the transformer as data, while
    // SetLexemOperationResult passes lexem text with the last argument false.
    m_transformer->SetOperationResult(isTrue(success), data, true);
    repaint();
}

VARIANT_BOOL CFormavelCtrl::SetLexemOperationResult(VARIANT_BOOL success, const std::string& lexemText)
{
    m_transformer->SetOperationResult(isTrue(success), lexemText, false);
    repaint();
    return kTrueOne;
}

}  // namespace formula::control
