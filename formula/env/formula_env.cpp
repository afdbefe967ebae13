// The environment's modes, texts, undo, layout and drawing.
#include "formula/env/formula_env.h"

#include <algorithm>

#include "formula/edit/formula_editor.h"
#include "formula/edit/selection.h"
#include "formula/env/debug_log.h"
#include "formula/env/undo_history.h"
#include "formula/layout/formula_layout.h"
#include "formula/model/errors.h"
#include "formula/model/messages.h"
#include "formula/notation/aplan_writer.h"
#include "formula/notation/lexem_parser.h"
#include "formula/notation/mathml_writer.h"
#include "formula/optree/operation_tree.h"
#include "platform/message_box.h"

namespace formula {
namespace {

// Error code reported by SetLexemText when the text parses but the operation tree cannot be
// rebuilt.
constexpr int kSyntaxError = 3;
// Id of the message whose text goes with kSyntaxError when the rebuild fails.
constexpr int kCannotRebuildTree = 1009;

// Used when no message sink is set: Exclamation becomes a warning box and every other icon an
// information box, always with an empty title and only an OK button, shown over the given parent
// window.
void DefaultSink(QWidget* parent, std::string_view text, MessageIcon icon)
{
    // The Information default covers any icon the switch below does not list.
    platform::MessageIcon boxIcon = platform::MessageIcon::Information;
    switch (icon) {
    case MessageIcon::Information:
        boxIcon = platform::MessageIcon::Information;
        break;
    case MessageIcon::Exclamation:
        boxIcon = platform::MessageIcon::Warning;
        break;
    }
    platform::showMessage(text, "", boxIcon, platform::MessageButtons::Ok, parent);
}

}  // namespace

// The root row container is bound to this environment, then its first row is inserted, before any
// text is set.
CFormulaEnv::CFormulaEnv()
{
    m_root.SetOwner(this, nullptr);
    m_root.InsertNewRow(nullptr, false);
}

// Clients are not told: they belong to objects that go with the environment.
CFormulaEnv::~CFormulaEnv()
{
    // The tree is released directly rather than through DropTree, so OnTreeReset is never called
    // here. The four parts are then released in this fixed order.
    m_tree.reset();
    m_editor.reset();
    m_selection.reset();
    m_undo.reset();
}

// Null until RebuildTree builds a tree, and again after DropTree, so callers outside Transformer
// mode must expect null.
COperationNode* CFormulaEnv::TreeRoot() const
{
    return m_tree.get();
}

// ---- Modes -----------------------------------------------------------------

bool CFormulaEnv::SetViewerMode()
{
    // Leaving any other mode removes the editor, selection, operation tree and undo history;
    // dropping the tree notifies the clients. Always succeeds.
    if (Mode() == FormulaMode::Viewer) {
        return true;
    }
    UseEditor(false);
    UseSelection(false);
    UseOperationTree(false);
    UseUndoHistory(false);
    SetMode(FormulaMode::Viewer);
    return true;
}

// The selection is created before the editor, which also creates it if it is missing. The tree is
// dropped because edits are not tracked in it. An existing undo history is kept; one is created if
// missing. Layout is marked stale so the next Draw lays out again before drawing the caret.
bool CFormulaEnv::SetEditorMode()
{
    if (Mode() == FormulaMode::Editor) {
        return true;
    }
    UseSelection(true);
    UseEditor(true);
    UseOperationTree(false);
    UseUndoHistory(true);
    m_selection->Clear(true);
    SetMode(FormulaMode::Editor);
    m_layoutStale = true;
    return true;
}

// The tree holder is switched on first, so RebuildTree has a place for the tree. If the rebuild
// fails, the holder is switched off, the clients are told the tree was reset, and the mode, editor
// and undo history are left untouched. On success the undo history is dropped, so Undo and CanUndo
// report false in this mode.
bool CFormulaEnv::SetTransformerMode()
{
    if (Mode() == FormulaMode::Transformer) {
        return true;
    }
    UseOperationTree(true);
    if (!RebuildTree()) {
        UseOperationTree(false);
        return false;
    }
    UseEditor(false);
    UseSelection(true);
    UseUndoHistory(false);
    m_selection->Clear(true);
    SetMode(FormulaMode::Transformer);
    return true;
}

// Unlike the other modes, the undo history is not dropped here: Reset records the formula before
// and after clearing it, so leaving None mode for Editor keeps that history.
bool CFormulaEnv::SetNoneMode()
{
    SetMode(FormulaMode::None);
    Reset();
    UseEditor(false);
    UseSelection(false);
    UseOperationTree(false);
    return true;
}

// A second create keeps the existing editor. Destroying also clears m_pressPath, which belongs to
// the editor's pointer handling.
void CFormulaEnv::UseEditor(bool create)
{
    if (create && !m_editor) {
        UseSelection(true);
        m_editor = std::make_unique<CFormulaEditor>(*this);
    } else if (!create) {
        m_editor.reset();
        m_pressPath.reset();
    }
}

// The selection is cleared before it is destroyed, so it lets go of what it marked.
void CFormulaEnv::UseSelection(bool create)
{
    if (create && !m_selection) {
        m_selection = std::make_unique<CSelection>(this);
    } else if (!create && m_selection) {
        m_selection->Clear(true);
        m_selection.reset();
    }
}

// Creating only sets the flag; the tree itself is built later by RebuildTree. Switching off always
// calls DropTree, so the clients are told even when no tree existed.
void CFormulaEnv::UseOperationTree(bool create)
{
    if (!create) {
        DropTree();
    }
    m_hasTreeHolder = create;
}

// Creating keeps an existing history and its steps; only switching off discards them.
void CFormulaEnv::UseUndoHistory(bool create)
{
    if (create && !m_undo) {
        m_undo = std::make_unique<CUndoHistory>();
    } else if (!create) {
        m_undo.reset();
    }
}

// Null and duplicate pointers are ignored, so each client is told once per event, in the order it
// was added. The list does not own its clients.
void CFormulaEnv::AddClient(IEnvClient* client)
{
    if (client && std::find(m_clients.begin(), m_clients.end(), client) == m_clients.end()) {
        m_clients.push_back(client);
    }
}

// Removes every copy of the pointer; an unknown pointer changes nothing.
void CFormulaEnv::RemoveClient(IEnvClient* client)
{
    m_clients.erase(std::remove(m_clients.begin(), m_clients.end(), client), m_clients.end());
}

// The tree is released before the clients are told, so a client that asks for TreeRoot during
// OnTreeReset gets null.
void CFormulaEnv::DropTree()
{
    m_tree.reset();
    // A client may detach itself while it is told.
    const std::vector<IEnvClient*> clients = m_clients;
    for (IEnvClient* client : clients) {
        client->OnTreeReset();
    }
}

// ---- Texts -----------------------------------------------------------------

std::string CFormulaEnv::GetLexemText() const
{
    // Includes trailing empty rows, unlike TextWithoutTrailingLines; the undo snapshots use this
    // full text.
    return m_root.LexemText();
}

// Counts back over empty rows at the end but always keeps the first row. It returns nullopt when
// no row was dropped, so callers can use m_root directly. For example, with four rows of which
// rows 2 and 3 are empty, lines becomes 2 and the text is row 0, "@#", row 1.
std::optional<std::string> CFormulaEnv::TextWithoutTrailingLines() const
{
    int lines = m_root.GetRowCount();
    while (lines > 1 && m_root.GetRow(lines - 1)->IsEmpty()) {
        --lines;
    }
    if (lines == m_root.GetRowCount()) {
        return std::nullopt;
    }
    std::string text;
    for (int i = 0; i < lines; ++i) {
        if (i > 0) {
            text += "@#";
        }
        m_root.GetRow(i)->GetLexemText(text);
    }
    return text;
}

// Re-reads the trimmed text into a new environment, which has no tree holder, so SetLexemText
// stops after replacing the formula. Returns null both when there is nothing to trim and when the
// re-read fails; in either case callers write from m_root as it stands.
std::unique_ptr<CFormulaEnv> CFormulaEnv::WithoutTrailingLines() const
{
    const std::optional<std::string> text = TextWithoutTrailingLines();
    if (!text) {
        return nullptr;
    }
    auto read = std::make_unique<CFormulaEnv>();
    EnvError error;
    return read->SetLexemText(*text, error) ? std::move(read) : nullptr;
}

// With trailing empty rows, the Aplan text comes from a trimmed copy, otherwise from m_root; the
// incomplete flag is passed through to whichever writes it.
std::string CFormulaEnv::GetAplanText(bool* incomplete) const
{
    if (const std::unique_ptr<CFormulaEnv> read = WithoutTrailingLines()) {
        return read->GetAplanText(incomplete);
    }
    return AplanText(m_root, incomplete);
}

// Produces the whole Aplan text only to read the flag, and discards the text.
bool CFormulaEnv::IsAplanIncomplete() const
{
    bool incomplete = false;
    GetAplanText(&incomplete);
    return incomplete;
}

std::string CFormulaEnv::GetMathMLText() const
{
    if (const std::unique_ptr<CFormulaEnv> read = WithoutTrailingLines()) {
        return read->GetMathMLText();
    }
    return MathMLDocument(m_root);
}

// The selection is cleared and the tree dropped before any row is deleted, because both refer to
// the rows being replaced. The new lexems all go into the first row.
void CFormulaEnv::ReplaceFormula(LexemList&& lines)
{
    if (m_selection) {
        m_selection->Clear(false);
    }
    DropTree();
    m_root.DeleteRows(0, m_root.GetRowCount() - 1);
    m_root.GetFirstRow()->InsertLexems(std::move(lines));
    m_layoutStale = true;
}

// After a new formula the caret moves to the end, and any pointer press in progress is forgotten.
void CFormulaEnv::AfterReplace()
{
    if (m_selection) {
        m_selection->Clear(false);
    }
    if (m_editor) {
        m_editor->ToEnd();
    }
    m_pressPath.reset();
}

// The error is cleared first, so on success the caller sees an empty error. Parsing happens before
// anything is replaced, so a parse error leaves the formula as it was. A failed tree rebuild
// happens after the replacement, so the new formula stays in place even though false is returned.
// The hook runs only after a successful rebuild. The flag stops a hook that sets the text again
// from running itself a second time.
bool CFormulaEnv::SetLexemText(std::string_view text, EnvError& error)
{
    error = {};
    LexemList lines;
    try {
        lines = CLexemParser().Parse(text);
    } catch (const CMEException& e) {
        error = {e.Code(), e.Message()};
        return false;
    }
    ReplaceFormula(std::move(lines));
    AfterReplace();
    if (!m_hasTreeHolder) {
        return true;
    }
    if (!RebuildTree()) {
        error = {kSyntaxError, std::string(GetMessageText(kCannotRebuildTree))};
        return false;
    }
    if (m_treeRebuiltHook && !m_inTreeRebuiltHook) {
        m_inTreeRebuiltHook = true;
        m_treeRebuiltHook(*this);
        m_inTreeRebuiltHook = false;
    }
    m_layoutStale = true;
    return true;
}

// A conversion error returns before anything is replaced; on success SetLexemText clears the error
// and does the rest.
bool CFormulaEnv::SetAplanText(std::string_view text, EnvError& error)
{
    std::string lexemText;
    try {
        CLexemParser::ConvertAplanText(text, lexemText);
    } catch (const CMEException& e) {
        error = {e.Code(), e.Message()};
        return false;
    }
    return SetLexemText(lexemText, error);
}

bool CFormulaEnv::SetMathMLText(std::string_view text, EnvError& error)
{
    std::string lexemText;
    try {
        CLexemParser::ConvertMathMLText(text, lexemText);
    } catch (const CMEException& e) {
        error = {e.Code(), e.Message()};
        return false;
    }
    return SetLexemText(lexemText, error);
}

// Parses into the caller's list without touching the environment. The text parsed, after
// conversion for Aplan input, and any error message are written to the test log, which is closed
// on both paths. When parsing throws, the list keeps what it held before.
bool CFormulaEnv::CreateLexList(std::string_view text, bool aplan, LexemList& list, EnvError& error)
{
    error = {};
    CDebugLog log;
    log.Open(CDebugLog::TestLogPath(), "CreateLexList", true, true);
    bool ok = true;
    try {
        if (aplan) {
            std::string lexemText;
            CLexemParser::ConvertAplanText(text, lexemText);
            log.Write(lexemText);
            list = CLexemParser().Parse(lexemText);
        } else {
            log.Write(text);
            list = CLexemParser().Parse(text);
        }
    } catch (const CMEException& e) {
        error = {e.Code(), e.Message()};
        log.Write(e.Message());
        ok = false;
    }
    log.Close();
    return ok;
}

// Snapshots before and after make clearing one undo step, and undoing it brings back the formula
// as it stood, even if that formula was never recorded.
void CFormulaEnv::Reset()
{
    PushUndoSnapshot();
    ReplaceFormula({});
    AfterReplace();
    PushUndoSnapshot();
}

// ---- Undo ------------------------------------------------------------------
//
// Every edit records the formula before it and after it; a record equal to
// the newest snapshot adds nothing, so each edit is one step and the newest
// snapshot is the formula as it stands. The record before an edit catches a
// formula that changed without one (the host's texts, the formula the editor
// started with), so undoing the edit returns to exactly that formula.

void CFormulaEnv::PushUndoSnapshot()
{
    // Does nothing without an undo history, as in Viewer and Transformer modes.
    if (m_undo) {
        m_undo->Push(GetLexemText());
    }
}

// False with no history or with an empty one, where Newest gives null.
bool CFormulaEnv::FormulaUnrecorded() const
{
    const std::string* newest = m_undo ? m_undo->Newest() : nullptr;
    return newest && *newest != GetLexemText();
}

// On failure the snapshot pushed just above stays recorded, and the formula is left unchanged.
bool CFormulaEnv::Undo()
{
    if (!m_undo) {
        return false;
    }
    // A change since the newest snapshot is the edit this undo takes back.
    PushUndoSnapshot();
    std::optional<std::string> restore;
    if (!m_undo->Undo(restore)) {
        return false;
    }
    Restore(*restore);
    return true;
}

bool CFormulaEnv::Redo()
{
    if (!m_undo) {
        return false;
    }
    // A change since the newest snapshot is a new edit: recording it empties
    // the redo list rather than letting a redo throw it away.
    PushUndoSnapshot();
    std::optional<std::string> restore;
    if (!m_undo->Redo(restore)) {
        return false;
    }
    Restore(*restore);
    return true;
}

// Errors from re-reading a snapshot are ignored: the snapshot was taken from this environment's
// own text.
void CFormulaEnv::Restore(const std::string& snapshot)
{
    EnvError error;
    SetLexemText(snapshot, error);
    AfterReplace();
    // A snapshot can read back as another text (an index around an indexed
    // function reads as one indexed function): the newest snapshot is the
    // formula as it now stands, or the next undo would take this one for an
    // edit and come back here.
    m_undo->ReplaceNewest(GetLexemText());
}

// An unrecorded change counts as something to undo, because Undo records it first and then steps
// back over it.
bool CFormulaEnv::CanUndo() const
{
    return m_undo && (m_undo->CanUndo() || FormulaUnrecorded());
}

// With an unrecorded change Redo would record it and empty the redo list, so nothing could be
// redone.
bool CFormulaEnv::CanRedo() const
{
    return m_undo && m_undo->CanRedo() && !FormulaUnrecorded();
}

// ---- Layout and drawing ----------------------------------------------------

void CFormulaEnv::SetPosition(Point position)
{
    // Only marks the layout stale; the new position takes effect at the next Draw or Layout.
    m_position = position;
    m_layoutStale = true;
}

// With a top-left reference, LayoutFormula places the formula from the position. Otherwise the
// canvas is prepared with the style and the root is laid out at the position's coordinates
// directly.
void CFormulaEnv::Layout(Canvas& canvas)
{
    if (m_topLeftReference) {
        LayoutFormula(canvas, m_root, m_position);
    } else {
        PrepareCanvas(canvas, Style());
        m_root.DoLayout(canvas, m_position.x, m_position.y);
    }
    m_layoutStale = false;
}

// Drawing order sets what covers what: the selection background, then each client's background,
// then the formula, then the caret on top.
void CFormulaEnv::Draw(Canvas& canvas)
{
    // Laid out first: the highlight band is drawn from the boxes.
    if (m_layoutStale) {
        Layout(canvas);
    }
    if (m_selection) {
        m_selection->DrawBackground(canvas);
    }
    for (IEnvClient* client : m_clients) {
        client->DrawBackground(canvas);
    }
    DrawFormula(canvas, m_root);
    // The caret is drawn only while the control has focus.
    if (m_hasFocus) {
        if (const std::optional<Rect> caret = CaretRect()) {
            canvas.FillRect(*caret, 0);
        }
    }
}

std::optional<Rect> CFormulaEnv::CaretRect() const
{
    // No caret without an editor, or outside Editor mode.
    if (!m_editor || Mode() != FormulaMode::Editor) {
        return std::nullopt;
    }
    return m_editor->CaretRect();
}

// ---- Messages --------------------------------------------------------------

std::string_view CFormulaEnv::GetMessageText(int id) const
{
    // Forwards to the shared message table in its current language.
    return formula::GetMessageText(id);
}

void CFormulaEnv::SetMessageSink(MessageSink sink)
{
    // Setting an empty sink brings back the default message box.
    m_messageSink = std::move(sink);
}

void CFormulaEnv::ShowMessage(std::string_view text, MessageIcon icon) const
{
    // A set sink gets every message and the default box is never shown.
    if (m_messageSink) {
        m_messageSink(text, icon);
    } else {
        DefaultSink(m_messageParent, text, icon);
    }
}

}  // namespace formula
