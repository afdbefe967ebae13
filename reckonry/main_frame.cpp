/*
 * Builds and runs the main window shared by the solver and the calculator, choosing menus,
 * captions, bitmaps and kernel codes by m_program. Create is the one ordered setup: splash, task
 * tabs, actions, menus, toolbar, status bar, kernel, captions, the first task, then the solver's
 * docked guide. Every action's trigger goes through onCommand, which dispatches and then
 * recomputes enable and check states in UpdateCommandUI, also run by a 200 ms timer and whenever a
 * menu opens. Solving sends the current page's condition to the inherited kernel binding, from the
 * calculator's Calculate command or from the solver's guide events through Solve, and writes the
 * reply as the page's answer.
 */
#include "reckonry/main_frame.h"

#include <algorithm>
#include <cstdio>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPixmap>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>

#include "platform/com/error_info.h"
#include "reckonry/dialogs.h"
#include "reckonry/task_wnd.h"
#include "reckonry/theme.h"
#include "shared/draw_text.h"
#include "shared/language.h"
#include "shared/settings.h"
#include "shared/widgets/docking_pane_bar.h"
#include "shared/widgets/splash_screen.h"

namespace reckonry {
namespace {

using platform::MessageAnswer;
using platform::MessageButtons;
using platform::MessageIcon;

// The developer's account of an extended apply event, which the solver's
// guide is told not to send.
const char* const kGuideExtNotSupported = "OnApplyingTransformationEx does not support in this module";
// Solve shows this text when the kernel's reply equals solvehost::kNoResult; it is shown as it
// stands, not looked up in the language file.
const char* const kBadTask = "Некоректна постановка задачі";
// The reply of the calculator's kernel for "no value".
const char* const kNoValue = "NORESE";

// Texts of the items the language file has no key for.
const char* const kUserManualText = "Посібник користувача";
// Only the solver creates ID_METHODICAL, so only its help menu carries this text.
const char* const kMethodicalText = "Методичні рекомендації";
// Neither caption table lists ID_APP_ABOUT, so the About item keeps this text whatever the
// language.
const char* const kAboutText = "Про програму";

// The toolbar's buttons in the order of the picture strip's images.
constexpr int kToolBarButtons[] = {ID_CALCULATE, ID_NEW_TASK, ID_REMOVE_TASK, ID_COPY_ANSWER, ID_PASTE_CONDITION, ID_HELP};
// The mask colour of the strip.
constexpr QRgb kMaskColour = qRgb(1, 241, 240);

// Pairs a command id with a language key; the tables below are walked in order, never searched.
struct KeyOfCommand {
    int id;
    const char* key;
};

// Applied by setMenuCaptions, where an entry takes effect only if its action sits in a menu;
// ID_USER_MANUAL, ID_METHODICAL and ID_APP_ABOUT are absent, so they keep the texts set in
// createActions.
constexpr KeyOfCommand kReckonryCaptions[] = {
    {ID_FILE_SAVE, "fileSave"},          {ID_EXIT, "menuExit"},
    {ID_UNDO, "menuUndo"},               {ID_REDO, "menuRedo"},
    {ID_COPY_ANSWER, "menuCopy"},        {ID_PASTE_CONDITION, "menuPaste"},
    {ID_REMOVE_TASK, "menuRemoveTask"},  {ID_EXACT_MODE, "menuExa\xd1\x81tCalc"},
    {ID_APPROXIMATE_MODE, "menuNotExa\xd1\x81tCalc"}, {ID_VIEW_STATUS_BAR, "menuStatusBar"},
    {ID_VIEW_TOOLBAR, "menuEditPanel"},  {ID_NEW_TASK, "menuNewTask"},
    {ID_TOOLS_PANEL, "menuInstrumentPanel"}, {ID_HELP, "menuHelp"},
    {ID_CALCULATE, "menuCalc"},
};

// The entries are applied in order, so the second ID_VIEW_STATUS_BAR entry decides that item's
// text ("statusBar"); ID_USER_MANUAL here replaces the fixed text, and ID_FILE_SAVE is absent
// because the calculator makes no such action.
constexpr KeyOfCommand kSumwrightCaptions[] = {
    {ID_EXIT, "menuExit"},               {ID_UNDO, "menuUndo"},
    {ID_REDO, "menuRedo"},               {ID_COPY_ANSWER, "menuCopy"},
    {ID_PASTE_CONDITION, "menuPaste"},   {ID_REMOVE_TASK, "menuRemoveTask"},
    {ID_NEW_TASK, "menuNewTask"},        {ID_CALCULATE, "menuCalc"},
    {ID_EXACT_MODE, "menuExa\xd1\x81tCalc"}, {ID_APPROXIMATE_MODE, "menuNotExa\xd1\x81tCalc"},
    {ID_VIEW_STATUS_BAR, "menuStatusBar"}, {ID_VIEW_TOOLBAR, "menuEditPanel"},
    {ID_TOOLS_PANEL, "menuInstrumentPanel"}, {ID_VIEW_STATUS_BAR, "statusBar"},
    {ID_USER_MANUAL, "menuManual"},
};

// Entry i titles m_popups[i] in the order createMenus fills them: file, edit, view, action, help;
// the five entries match the loops' bound of 5.
constexpr const char* kPopupKeys[] = {"mnFile", "mnEdit", "mnView", "mnAction", "mnHelp"};

// Every id here is in the base list of createActions, so the map lookup there finds an existing
// action in both programs.
constexpr KeyOfCommand kToolTips[] = {
    {ID_CALCULATE, "tlCalc"},     {ID_NEW_TASK, "tlNewTask"},       {ID_REMOVE_TASK, "tlRemoveTask"},
    {ID_COPY_ANSWER, "tlCopy"},   {ID_PASTE_CONDITION, "tlPaste"}, {ID_HELP, "tlHelp"},
};

// All ids are made in both programs; for the calculator the ID_HELP prompt is moved to
// ID_USER_MANUAL in createActions.
constexpr KeyOfCommand kPrompts[] = {
    {ID_CALCULATE, "sbmCalc"},          {ID_NEW_TASK, "sbmNewTask"},
    {ID_REMOVE_TASK, "sbmRemoveTask"},  {ID_TOOLS_PANEL, "sbmInstrumentBar"},
    {ID_EXACT_MODE, "sbmExactCalc"},    {ID_APPROXIMATE_MODE, "sbmNoExactCalc"},
    {ID_UNDO, "sbmUndo"},               {ID_REDO, "sbmRedo"},
    {ID_COPY_ANSWER, "sbmCopy"},        {ID_PASTE_CONDITION, "sbmPaste"},
    {ID_HELP, "sbmHelp"},               {ID_VIEW_TOOLBAR, "sbmToolBar"},
    {ID_VIEW_STATUS_BAR, "sbmStatusBar"}, {ID_EXIT, "sbmExit"},
};

// A function-local static, so the presenter exists before any frame does; it stays empty until
// SetHowTodoPresenter, and OnShowExtendedHowTodo then does nothing.
CReckonryMainFrame::HowTodoPresenter& howTodoPresenter()
{
    static CReckonryMainFrame::HowTodoPresenter presenter;
    return presenter;
}

// Language texts come as std::string and are read as UTF-8.
QString qs(const std::string& text) { return QString::fromStdString(text); }

}  // namespace


// One presenter serves every frame of the process; a later call replaces the earlier one.
void CReckonryMainFrame::SetHowTodoPresenter(HowTodoPresenter presenter) { howTodoPresenter() = std::move(presenter); }

std::string CReckonryMainFrame::Lang(const char* key) { return shared::GetLangString(key); }

const char* CReckonryMainFrame::TitleKey() const { return m_program == Program::Sumwright ? "appTitle2" : "appTitle"; }

// Both programs bind the kernel under "reckonry.clew"; nothing else is built until Create.
CReckonryMainFrame::CReckonryMainFrame(Program program)
    : CKernelFuncMgr("reckonry.clew"), m_program(program)
{
    setObjectName(program == Program::Reckonry ? QStringLiteral("Reckonry") : QStringLiteral("Sumwright"));
    setMinimumSize(kMinWidth, kMinHeight);
}

CReckonryMainFrame::~CReckonryMainFrame()
{
    // Stopped first so no tick runs UpdateCommandUI against pages being torn down.
    if (m_idleTimer)
        m_idleTimer->stop();
    // The pages (whose sinks name this frame) and the guide's sink go while
    // the frame is whole; the sink lets go before its control.
    delete m_tabs;
    m_tabs = nullptr;
    if (m_guideEvents)
        m_guideEvents->Unadvise();
    m_guideEvents.reset();
    m_guide.reset();
    // data() is null once the window has been deleted elsewhere, and deleting null does nothing.
    delete m_animWnd.data();
}

// The calculator's splash has no title text and passes -1 colour parts where the solver passes
// white. QRect from two QPoints takes both corners as inclusive, so (50,0)-(300,99) is 251 by 100
// pixels.
void CReckonryMainFrame::SetUpSplash(Program program, shared::CSplashScreen& splash, QWidget* owner)
{
    namespace fmt = shared::DrawTextFormat;
    using shared::SplashFontStyle::Bold;
    constexpr unsigned kOptions = 11;
    if (program == Program::Reckonry) {
        splash.Create(owner, qs(Lang("appTitle")), 0, kOptions);
        splash.SetBitmap(196, QStringLiteral("reckonry"), 255, 255, 255);
        splash.SetStatusFont(QStringLiteral("Arial"), 80, 0);
        splash.SetStatusRect(QRect(QPoint(50, 0), QPoint(300, 99)));
        splash.SetStatusFormat(fmt::SingleLine | fmt::Bottom);
        splash.SetTitleFont(QStringLiteral("Times"), 130, Bold);
        splash.SetTitleColor(Qt::white);
        splash.SetTitleRect(QRect(QPoint(20, 10), QPoint(300, 100)));
        splash.SetTitleFormat(fmt::SingleLine | fmt::Center);
        splash.SetStatusText(qs(Lang("splash_initclew")));
    } else {
        splash.Create(owner, QString(), 0, kOptions);
        splash.SetBitmap(136, QStringLiteral("sumwright"), -1, -1, -1);
        splash.SetStatusFont(QStringLiteral("Arial"), 80, 0);
        splash.SetStatusRect(QRect(QPoint(0, 200), QPoint(450, 340)));
        splash.SetStatusFormat(fmt::SingleLine | fmt::Bottom | fmt::Center);
        splash.SetTitleFont(QStringLiteral("Times"), 130, Bold);
        splash.SetTitleColor(Qt::white);
        splash.SetTitleRect(QRect(QPoint(250, 20), QPoint(400, 150)));
        splash.SetTitleFormat(fmt::Center | fmt::WordBreak);
        splash.SetStatusText(qs(Lang("createMainFrame")));
    }
    splash.Show();
}

// The splash is local and goes when Create returns, on success or failure.
bool CReckonryMainFrame::Create()
{
    const bool solver = m_program == Program::Reckonry;
    // The boxes the shared services show for the program carry its title.
    shared::SetProgramTitleKey(TitleKey());
    shared::CSplashScreen splash;
    SetUpSplash(m_program, splash, this);

    // Both programs hear of their conditions' changes: a changed condition
    // empties its answer, a palette closed by itself unchecks the command.
    m_tabs = new CTaskTabCtrl(m_program, *this, this, this);
    setCentralWidget(m_tabs);
    // Menus need the actions in m_actions, and captions need the menus: only an action inside a
    // popup takes a caption.
    createActions();
    createMenus();
    // createToolBar fails only when the picture strip cannot be loaded; createStatusBar never
    // fails. On false the tabs, actions and menus already made stay in place.
    if (!createToolBar() || !createStatusBar())
        return false;
    addToolBar(Qt::TopToolBarArea, m_toolBar);
    setDockNestingEnabled(false);
    setWindowIcon(QIcon(QStringLiteral(":/%1/icon/128.png").arg(solver ? "reckonry" : "sumwright")));

    if (!solver)
        splash.SetStatusText(qs(Lang("loadServer")));
    // The kernel is started before the first task, the guide and any mode command can reach it.
    InitKernel();

    m_toolsPanel = false;
    setWindowTitle(qs(Lang(TitleKey())));
    if (!solver)
        splash.SetStatusText(qs(Lang("loadMenu")));
    setMenuCaptions();

    // The first task is added without asking for a name; its failure shows "ErTaskAdd" but Create
    // goes on.
    addTask(false);
    // Set once the first page exists, so the next resizeEvent splits that page's splitter into
    // halves.
    m_firstSize = true;
    if (solver) {
        splash.SetStatusText(qs(Lang("splash_initguide")));
        createGuide();
        splash.SetStatusText(qs(Lang("splash_initother")));
        setMenuCaptions();
    } else {
        m_tabs->SetDrawMode(2);
        shared::SetFlatTabStyleFlags(true, 14);
        m_tabs->SetBkColor(ThemeQColor(1));
    }
    m_tabs->setFocus();

    // Every 200 ms the states are recomputed, so undo, answer and clipboard changes show without a
    // signal of their own; the direct call sets them before the first tick.
    m_idleTimer = new QTimer(this);
    m_idleTimer->setInterval(200);
    connect(m_idleTimer, &QTimer::timeout, this, &CReckonryMainFrame::UpdateCommandUI);
    m_idleTimer->start();
    UpdateCommandUI();
    return true;
}

// Each action carries its id in data() and its trigger calls onCommand with that id; m_actions is
// the only lookup. The calculator makes no ID_FILE_SAVE or ID_METHODICAL, so GetAction answers
// null for them there.
void CReckonryMainFrame::createActions()
{
    const bool solver = m_program == Program::Reckonry;
    std::vector<int> ids = {ID_CALCULATE,     ID_NEW_TASK, ID_REMOVE_TASK, ID_TOOLS_PANEL, ID_EXACT_MODE,
                            ID_APPROXIMATE_MODE, ID_UNDO,  ID_REDO,        ID_COPY_ANSWER, ID_PASTE_CONDITION,
                            ID_HELP,          ID_VIEW_TOOLBAR, ID_VIEW_STATUS_BAR, ID_EXIT, ID_USER_MANUAL,
                            ID_APP_ABOUT};
    if (solver) {
        ids.push_back(ID_FILE_SAVE);
        ids.push_back(ID_METHODICAL);
    }
    for (int id : ids) {
        auto* action = new QAction(this);
        action->setData(id);
        connect(action, &QAction::triggered, this, [this, id] { onCommand(id); });
        m_actions[id] = action;
    }
    // The five commands whose check marks UpdateCommandUI sets.
    for (int id : {ID_TOOLS_PANEL, ID_EXACT_MODE, ID_APPROXIMATE_MODE, ID_VIEW_TOOLBAR, ID_VIEW_STATUS_BAR})
        m_actions[id]->setCheckable(true);
    // These items have no language key, so they take fixed texts here; setMenuCaptions replaces
    // the manual's text only in the calculator.
    m_actions[ID_USER_MANUAL]->setText(QString::fromUtf8(kUserManualText));
    m_actions[ID_APP_ABOUT]->setText(QString::fromUtf8(kAboutText));
    if (solver)
        m_actions[ID_METHODICAL]->setText(QString::fromUtf8(kMethodicalText));

    for (const KeyOfCommand& tip : kToolTips)
        m_actions[tip.id]->setToolTip(qs(Lang(tip.key)));
    for (const KeyOfCommand& prompt : kPrompts) {
        // The calculator's help prompt belongs to its user manual.
        const int id = !solver && prompt.id == ID_HELP ? ID_USER_MANUAL : prompt.id;
        m_actions[id]->setStatusTip(qs(Lang(prompt.key)));
    }
}

// Five popups in the fixed order of kPopupKeys, untitled until setMenuCaptions; opening one
// recomputes the states, so a menu opened between ticks is current.
void CReckonryMainFrame::createMenus()
{
    const bool solver = m_program == Program::Reckonry;
    QMenuBar* bar = menuBar();
    for (int i = 0; i < 5; ++i) {
        m_popups[i] = bar->addMenu(QString());
        connect(m_popups[i], &QMenu::aboutToShow, this, &CReckonryMainFrame::UpdateCommandUI);
    }
    if (solver) {
        m_popups[0]->addAction(m_actions[ID_FILE_SAVE]);
        m_popups[0]->addSeparator();
    }
    m_popups[0]->addAction(m_actions[ID_EXIT]);
    m_popups[1]->addAction(m_actions[ID_UNDO]);
    m_popups[1]->addAction(m_actions[ID_REDO]);
    m_popups[1]->addSeparator();
    m_popups[1]->addAction(m_actions[ID_COPY_ANSWER]);
    m_popups[1]->addAction(m_actions[ID_PASTE_CONDITION]);
    m_popups[2]->addAction(m_actions[ID_VIEW_TOOLBAR]);
    m_popups[2]->addAction(m_actions[ID_VIEW_STATUS_BAR]);
    m_popups[2]->addAction(m_actions[ID_TOOLS_PANEL]);
    m_popups[3]->addAction(m_actions[ID_NEW_TASK]);
    m_popups[3]->addAction(m_actions[ID_REMOVE_TASK]);
    m_popups[3]->addSeparator();
    m_popups[3]->addAction(m_actions[ID_CALCULATE]);
    m_popups[3]->addSeparator();
    m_popups[3]->addAction(m_actions[ID_EXACT_MODE]);
    m_popups[3]->addAction(m_actions[ID_APPROXIMATE_MODE]);
    // The calculator's help menu holds only the manual and About; its ID_HELP sits on the toolbar
    // only.
    if (solver)
        m_popups[4]->addAction(m_actions[ID_HELP]);
    m_popups[4]->addAction(m_actions[ID_USER_MANUAL]);
    if (solver)
        m_popups[4]->addAction(m_actions[ID_METHODICAL]);
    m_popups[4]->addSeparator();
    m_popups[4]->addAction(m_actions[ID_APP_ABOUT]);
}

// The strip is one row of 16 by 15 images, image i for kToolBarButtons[i]; the third button,
// ID_REMOVE_TASK, copies x from 32 to 47. Pixels whose RGB equals the mask colour become fully
// transparent.
bool CReckonryMainFrame::createToolBar()
{
    const bool solver = m_program == Program::Reckonry;
    const QImage strip(QStringLiteral(":/%1/bitmap/%2.png").arg(solver ? "reckonry" : "sumwright").arg(solver ? 136 : 132));
    if (strip.isNull())
        return false;
    m_toolBar = new QToolBar(this);
    m_toolBar->setObjectName(QStringLiteral("toolBar"));
    m_toolBar->setProperty("dlgCtrlId", kToolBarId);
    m_toolBar->setIconSize(QSize(kImageWidth, kImageHeight));
    m_toolBar->setMovable(true);
    int image = 0;
    for (int id : kToolBarButtons) {
        // Converted to ARGB32 so that setPixel(x, y, 0) gives alpha 0, not black.
        QImage picture = strip.copy(image * kImageWidth, 0, kImageWidth, kImageHeight)
                             .convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                if ((picture.pixel(x, y) & 0xFFFFFF) == (kMaskColour & 0xFFFFFF))
                    picture.setPixel(x, y, 0);
        m_actions[id]->setIcon(QIcon(QPixmap::fromImage(picture)));
        m_toolBar->addAction(m_actions[id]);
        ++image;
    }
    return true;
}

// The prompt label gets stretch 1 and takes the spare width. Each indicator pane stays empty but
// is sized to its text's advance plus 8 pixels.
bool CReckonryMainFrame::createStatusBar()
{
    auto* bar = new QStatusBar(this);
    bar->setObjectName(QStringLiteral("statusBar"));
    bar->setProperty("dlgCtrlId", kStatusBarId);
    m_prompt = new QLabel(qs(Lang("sbmReady")), bar);
    bar->addWidget(m_prompt, 1);
    // The keyboard indicator panes, sized for their texts.
    for (const char* indicator : {"CAP", "NUM", "SCRL"}) {
        auto* pane = new QLabel(bar);
        pane->setMinimumWidth(pane->fontMetrics().horizontalAdvance(QString::fromLatin1(indicator)) + 8);
        pane->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        bar->addPermanentWidget(pane);
    }
    setStatusBar(bar);
    return true;
}

// The pane bar calls the factory while it is created; the factory makes m_guide, which the frame
// owns through the unique_ptr. If the bar fails, bar and guide go and the solver runs without a
// guide or a sink.
void CReckonryMainFrame::createGuide()
{
    using namespace solvehost;
    m_guideBar = new shared::CDockingPaneBar;
    const bool made = m_guideBar->Create(this, nullptr, qs(Lang("guideBar")), kGuideBarId, 0x50001400,
                                         [this](QWidget* parent, int) -> QWidget* {
                                             m_guide = std::make_unique<CPathmentorCtrl>();
                                             m_guide->Create(QString(), WS_CHILD | WS_VISIBLE, QRect(0, 0, 250, 400),
                                                             parent, 1);
                                             return m_guide.get();
                                         });
    if (!made) {
        delete m_guideBar;
        m_guideBar = nullptr;
        m_guide.reset();
        return;
    }
    m_guideBar->setObjectName(QStringLiteral("guideBar"));
    m_guideBar->setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
    addDockWidget(Qt::RightDockWidgetArea, m_guideBar);

    // Any platform::com::Error during setup counts as a failed load; the box is shown, yet the
    // sink is still advised and the tabs still follow the style flags.
    bool loaded = false;
    try {
        m_guide->SetForeColor(ThemeOleColor(0));
        m_guide->SetBackColor(ThemeOleColor(1));
        // With module path "app\" and language "en" the path becomes
        // "app/lang/en/reckonry/reckonry.xml" once backslashes are turned into slashes.
        std::string guideFile = shared::CSettings::Instance().GetModulePath() + "lang\\" +
                                shared::CSettings::Instance().GetLanguage() + "\\reckonry\\reckonry.xml";
        std::replace(guideFile.begin(), guideFile.end(), '\\', '/');
        m_guide->SetGuideDocFile(guideFile);
        m_guide->SetShowExtendedTransformations(1);
        m_guide->SetSendExtendedInformation(0);
        m_guide->SetShowRecomendedChapter(0);
        loaded = m_guide->InitializeGuide();
    } catch (const platform::com::Error&) {
        loaded = false;
    }
    if (!loaded)
        Message(Lang("errGuideLoad"));
    m_guideEvents = std::make_unique<CPathmentorCtrlEvents>(this);
    m_guideEvents->Advise(m_guide.get());
    // The guide's flat-tab style word holds for the task tabs too.
    m_tabs->FollowStyleFlags();
}

// Popup titles are set on every call. An action found in no popup keeps its text, as the
// calculator's toolbar-only ID_HELP does; where a table lists an id twice, the later key wins.
void CReckonryMainFrame::setMenuCaptions()
{
    for (int i = 0; i < 5; ++i)
        m_popups[i]->setTitle(qs(Lang(kPopupKeys[i])));
    auto apply = [this](const KeyOfCommand& caption) {
        const auto found = m_actions.find(caption.id);
        if (found == m_actions.end())
            return;
        // Only an item the menu holds takes a caption.
        for (QMenu* popup : m_popups)
            if (popup->actions().contains(found->second))
                found->second->setText(qs(Lang(caption.key)));
    };
    if (m_program == Program::Reckonry)
        for (const KeyOfCommand& caption : kReckonryCaptions)
            apply(caption);
    else
        for (const KeyOfCommand& caption : kSumwrightCaptions)
            apply(caption);
}

// find rather than operator[], so asking for a command the program lacks adds nothing to the map.
QAction* CReckonryMainFrame::GetAction(int id) const
{
    const auto found = m_actions.find(id);
    return found == m_actions.end() ? nullptr : found->second;
}

// Positions outside 0 to 4 answer null.
QMenu* CReckonryMainFrame::GetPopup(int position) const
{
    return position >= 0 && position < 5 ? m_popups[position] : nullptr;
}

// Null before the tab control exists and when no page is open, as after the last task is removed.
solvehost::CSymbrantCtrl* CReckonryMainFrame::currentCondition() const
{
    CReckonryTaskWnd* page = m_tabs ? m_tabs->GetCurrentPage() : nullptr;
    return page ? &page->Condition() : nullptr;
}

solvehost::CSymbrantCtrl* CReckonryMainFrame::currentAnswer() const
{
    CReckonryTaskWnd* page = m_tabs ? m_tabs->GetCurrentPage() : nullptr;
    return page ? &page->Answer() : nullptr;
}

// The set-mode, read-precision and set-precision codes differ between the programs' kernels.
const ModeCodes& CReckonryMainFrame::modeCodes() const
{
    return m_program == Program::Reckonry ? kReckonryModeCodes : kSumwrightModeCodes;
}

void CReckonryMainFrame::UpdateCommandUI()
{
    // Menus and the timer may call this while the map is still empty.
    if (m_actions.empty())
        return;
    solvehost::CSymbrantCtrl* condition = currentCondition();
    solvehost::CSymbrantCtrl* answer = currentAnswer();
    const bool task = condition != nullptr;
    bool canUndo = false, canRedo = false, hasAnswer = false, hasCondition = false;
    // A kernel error leaves the flags false, so undo, redo, copy and calculate are greyed and the
    // error does not leave a timer slot.
    try {
        if (condition) {
            canUndo = condition->CanUndo();
            canRedo = condition->CanRedo();
            hasCondition = !condition->GetAplanText().empty();
        }
        if (answer)
            hasAnswer = !answer->GetAplanText().empty();
    } catch (const platform::com::Error&) {
    }
    const QMimeData* clip = QApplication::clipboard()->mimeData();
    const bool clipText = clip && clip->hasText();

    // Both helpers skip ids the program did not create, such as the calculator's ID_FILE_SAVE and
    // ID_METHODICAL.
    auto set = [this](int id, bool enabled) {
        if (QAction* a = GetAction(id))
            a->setEnabled(enabled);
    };
    auto check = [this](int id, bool checked) {
        if (QAction* a = GetAction(id))
            a->setChecked(checked);
    };
    set(ID_NEW_TASK, true);
    set(ID_REMOVE_TASK, task);
    set(ID_TOOLS_PANEL, task);
    check(ID_TOOLS_PANEL, m_toolsPanel);
    set(ID_EXACT_MODE, true);
    set(ID_APPROXIMATE_MODE, true);
    // One flag drives both marks, so exactly one of the two modes is checked.
    check(ID_EXACT_MODE, m_exactMode);
    check(ID_APPROXIMATE_MODE, !m_exactMode);
    set(ID_UNDO, canUndo);
    set(ID_REDO, canRedo);
    set(ID_COPY_ANSWER, task && hasAnswer);
    set(ID_PASTE_CONDITION, task && clipText);
    // isHidden reads the widget's own flag, so the mark holds even while the frame itself is not
    // shown.
    check(ID_VIEW_TOOLBAR, m_toolBar && !m_toolBar->isHidden());
    check(ID_VIEW_STATUS_BAR, statusBar() && !statusBar()->isHidden());
    set(ID_EXIT, true);
    set(ID_USER_MANUAL, true);
    set(ID_METHODICAL, true);
    // Only the calculator calculates: the solver's guide does its solving.
    set(ID_CALCULATE, m_program == Program::Sumwright && task && hasCondition);
    // What nothing handles is greyed.
    set(ID_FILE_SAVE, false);
    set(ID_HELP, false);
    set(ID_APP_ABOUT, false);
}

// Every command, handled or not, ends with a fresh computation of the states.
void CReckonryMainFrame::onCommand(int id)
{
    const bool solver = m_program == Program::Reckonry;
    switch (id) {
    case ID_NEW_TASK: OnNewTask(); break;
    case ID_REMOVE_TASK: OnRemoveTask(); break;
    case ID_TOOLS_PANEL: OnToolsPanel(); break;
    case ID_EXACT_MODE: OnExactMode(); break;
    case ID_APPROXIMATE_MODE: OnApproximateMode(); break;
    case ID_UNDO:
        if (auto* c = currentCondition())
            c->Undo();
        break;
    case ID_REDO:
        if (auto* c = currentCondition())
            c->Redo();
        break;
    case ID_COPY_ANSWER:
        if (auto* a = currentAnswer())
            a->CopyAll();
        break;
    case ID_PASTE_CONDITION:
        if (auto* c = currentCondition())
            c->Paste();
        break;
    // Toggled from the widget's own hidden flag, the same one the check mark reads.
    case ID_VIEW_TOOLBAR: m_toolBar->setVisible(m_toolBar->isHidden()); break;
    case ID_VIEW_STATUS_BAR: statusBar()->setVisible(statusBar()->isHidden()); break;
    case ID_EXIT: close(); break;
    case ID_USER_MANUAL:
        shared::CSettings::Instance().OpenHelpDocument(solver ? shared::HelpDocument::ReckonryManual
                                                              : shared::HelpDocument::Sumwright);
        break;
    case ID_METHODICAL: shared::CSettings::Instance().OpenHelpDocument(shared::HelpDocument::ReckonryMethods); break;
    case ID_CALCULATE:
        // The solver has no calculation of its own: its guide solves.
        if (!solver)
            OnCalculate();
        break;
    default: break;
    }
    UpdateCommandUI();
}

// cancelled tells a dismissed name dialog from a failure; only a failure shows "ErTaskAdd".
// Answers whether a page was added.
bool CReckonryMainFrame::addTask(bool ask)
{
    bool cancelled = false;
    if (m_tabs->AddTask(ask, &cancelled))
        return true;
    if (!cancelled)
        Message(Lang("ErTaskAdd"));
    return false;
}

void CReckonryMainFrame::OnNewTask() { addTask(true); }

void CReckonryMainFrame::OnRemoveTask()
{
    if (!m_tabs->GetCurrentPage())
        return;
    // Only the calculator asks before removing.
    if (m_program == Program::Sumwright &&
        Message(Lang("removeAsk"), MessageButtons::OkCancel, MessageIcon::Question) != MessageAnswer::Ok)
        return;
    m_tabs->RemoveCurrentTask();
    // With no page left there is no condition to hold a palette, so the flag is cleared.
    if (m_tabs->GetItemCount() == 0)
        m_toolsPanel = false;
    UpdateCommandUI();
}

// Toggles from m_toolsPanel, not from the palette itself; OnToolsDialogClosed clears the flag when
// the palette closes by itself. On a kernel error the flag stays as it was.
void CReckonryMainFrame::OnToolsPanel()
{
    solvehost::CSymbrantCtrl* condition = currentCondition();
    if (!condition)
        return;
    try {
        if (m_toolsPanel) {
            condition->HideToolsDlg("");
            m_toolsPanel = false;
        } else {
            condition->ShowToolsDlg("");
            m_toolsPanel = true;
        }
    } catch (const platform::com::Error&) {
    }
    UpdateCommandUI();
}

void CReckonryMainFrame::OnExactMode()
{
    // The flag is set before the call and the kernel's reply is not read.
    m_exactMode = true;
    std::string reply;
    CallKernel(modeCodes().setMode, "0", reply);
    UpdateCommandUI();
}

// The current precision is read to prefill the dialog: the solver sends an empty argument, the
// calculator "1". On OK the mode goes to "1" before the typed precision is sent; Cancel leaves
// mode and flag as they were.
void CReckonryMainFrame::OnApproximateMode()
{
    const ModeCodes& codes = modeCodes();
    std::string precision;
    CallKernel(codes.readPrecision, m_program == Program::Reckonry ? "" : "1", precision);
    CExactDialog dialog(qs(precision), this);
    if (dialog.exec() == QDialog::Accepted) {
        std::string reply;
        CallKernel(codes.setMode, "1", reply);
        CallKernel(codes.setPrecision, dialog.GetText().toStdString(), reply);
        m_exactMode = false;
    }
    UpdateCommandUI();
}

// IsConditionValid fills condition with the page's text; the guide's function code is sent as the
// kernel's request code.
void CReckonryMainFrame::Solve(std::uint32_t code)
{
    std::string condition;
    if (!m_tabs->IsConditionValid(&condition)) {
        Message(Lang("ErINVALID"));
        return;
    }
    std::string reply;
    if (!CallKernel(static_cast<std::int32_t>(code), condition, reply)) {
        // The answer of an earlier request would stand under a request that
        // found none: it goes before the pupil reads why.
        m_tabs->SetAnswer("");
        Message(reply == solvehost::kNoResult ? std::string(kBadTask) : Lang("ErExpr"));
        return;
    }
    m_tabs->SetAnswer(reply);
    UpdateCommandUI();
}

// Uses the fixed kCalculateCode; on failure the answer already shown is left in place.
void CReckonryMainFrame::OnCalculate()
{
    std::string condition;
    if (!m_tabs->IsConditionValid(&condition)) {
        Message(Lang("ErINVALID"));
        return;
    }
    std::string reply;
    // No reply, "NORESE" and "\"NORES\"" all mean the kernel found no value.
    if (!CallKernel(kCalculateCode, condition, reply) || reply == kNoValue) {
        Message(Lang("ErExpr"));
        return;
    }
    m_tabs->SetAnswer(reply);
    UpdateCommandUI();
}

// Every argument is ignored: the developer text goes to stderr and the pupil sees
// "erApplyTransEx".
void CReckonryMainFrame::OnApplyingTransformationEx(std::uint32_t, std::uint8_t, const std::string&,
                                                    solvehost::VARIANT_BOOL, solvehost::VARIANT_BOOL,
                                                    solvehost::VARIANT_BOOL, std::uint8_t, const std::string&)
{
    std::fprintf(stderr, "%s\n", kGuideExtNotSupported);
    Message(Lang("erApplyTransEx"));
}

// The action and parameters are ignored; only the function code reaches Solve.
void CReckonryMainFrame::OnApplyingTransformation(std::uint32_t aplanFunction, const std::string&, const std::string&)
{
    Solve(aplanFunction);
}

void CReckonryMainFrame::OnShowExtendedHowTodo(const std::string& howToDo)
{
    if (!howTodoPresenter())
        return;
    // The guide asks from its modal hint, whose "..." wants the whole how-to:
    // the hint is done with. Left open it would keep the how-to window from
    // the keyboard and below the windows it blocks.
    if (QWidget* hint = QApplication::activeModalWidget(); hint && hint != this)
        hint->close();
    // m_animWnd is a QPointer, so once the window is destroyed the presenter receives null and
    // makes a new one; otherwise the same window is reused.
    m_animWnd = howTodoPresenter()(this, m_animWnd.data(), howToDo);
}

// A changed condition empties the current page's answer; kernel errors are swallowed because this
// runs inside the control's event.
void CReckonryMainFrame::OnFormulaChanged()
{
    if (CReckonryTaskWnd* page = m_tabs ? m_tabs->GetCurrentPage() : nullptr) {
        try {
            page->SetAnswerText("");
        } catch (const platform::com::Error&) {
        }
    }
}

// The palette closed by itself, so the flag and the check mark follow.
void CReckonryMainFrame::OnToolsDialogClosed()
{
    m_toolsPanel = false;
    UpdateCommandUI();
}

// With no icon given, Message(text, YesNo) shows the question icon and Message(text) the warning
// icon.
MessageAnswer CReckonryMainFrame::Message(const std::string& text, MessageButtons buttons, MessageIcon icon)
{
    if (icon == MessageIcon::None)
        icon = buttons == MessageButtons::YesNo || buttons == MessageButtons::YesNoCancel ? MessageIcon::Question
                                                                                          : MessageIcon::Warning;
    return platform::showMessage(text, Lang(TitleKey()), icon, buttons, this);
}

void CReckonryMainFrame::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    // Acts only on the first resize after Create, and only once a tab control exists.
    if (!m_firstSize || !m_tabs)
        return;
    m_firstSize = false;
    // The halves are set once the new size has reached the page.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (CReckonryTaskWnd* page = m_tabs ? m_tabs->GetCurrentPage() : nullptr) {
                const int half = std::max(page->Splitter().contentsRect().height() / 2, 1);
                page->Splitter().SetPaneSizes({half, half});
            }
        },
        Qt::QueuedConnection);
}

void CReckonryMainFrame::closeEvent(QCloseEvent* event)
{
    // The how-to window is a separate top-level window, so it is closed together with the frame.
    if (m_animWnd)
        m_animWnd->close();
    QMainWindow::closeEvent(event);
}

}  // namespace reckonry
