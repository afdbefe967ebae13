// The main frame's creation behind the splash screen: the panes, the menus
// and the tool bar with their commands, the guide bar; the configuration
// with the new-task menu built from it, and a new task from that menu.
#include "stepwell/app/main_frame.h"

#include <QAction>
#include <QActionGroup>
#include <QBitmap>
#include <QDialog>
#include <QLabel>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>

#include <algorithm>
#include <cstdio>

#include "platform/com/font.h"
#include "platform/fonts.h"
#include "platform/xml.h"
#include "shared/language.h"
#include "shared/settings.h"
#include "shared/widgets/docking_pane_bar.h"
#include "shared/widgets/splash_screen.h"
#include "solvehost/premiscope_ctrl.h"
#include "solvehost/proportional_splitter_wnd.h"
#include "stepwell/app/answer_wnd.h"
#include "stepwell/app/command_ids.h"
#include "stepwell/app/theme.h"

namespace stepwell {

namespace {

// Each of these ids is also the child id or command id that the frame passes when it creates the
// matching window or control below.
constexpr int kSplitterId = 59648;  // the frame's first pane
constexpr int kGuideBarId = 0xE810;
constexpr int kGuideControlId = 1001;
constexpr int kSplitterBarWidth = 5;
constexpr int kLanguageControlId = 1002;
constexpr int kPanesLeastWidth = 360;

// Texts of missing controls, shown even when the language file did not load.
constexpr const char* kNoConditionViewerText = "Не встановлено переглядач умови задачі: перевірте встановлення.";
constexpr const char* kNoGuideText = "Не встановлено довідник перетворень: перевірте встановлення.";

// Looks a text up in the loaded language file by key and converts it for Qt; every menu title,
// command text and tool tip in this file goes through it.
QString lang(const char* key) { return QString::fromStdString(shared::GetLangString(key)); }

// Converts a Qt font into the description the condition viewer takes: family name, size in points
// and a weight of 700 for bold or 400 otherwise.
platform::com::FontDescription fontDescription(const QFont& font)
{
    platform::com::FontDescription description;
    description.name = font.family().toStdString();
    // 14 pixels at 96 dots per inch
    description.size = font.pixelSize() > 0 ? font.pixelSize() * 72.0 / 96.0 : font.pointSizeF();
    description.weight = font.bold() ? 700 : 400;
    return description;
}

}  // namespace

// ---- creation ----

int CStepwellMainFrame::OnCreate()
{
    shared::CSplashScreen splash;
    // The splash is a local, so it stays up only while OnCreate runs; the status texts below
    // report each stage of start-up.
    splash.Create(this, lang("appTitle"), 0, 1 | 2 | 8);
    splash.SetBitmap(137, QStringLiteral("stepwell"), -1, -1, -1);
    splash.SetStatusFormat(41);
    splash.SetStatusFont(QStringLiteral("Arial"), 80, 0);
    splash.SetStatusRect(QRect(QPoint(0, 200), QPoint(450, 340)));
    splash.SetTitleFormat(17);
    splash.SetTitleFont(QStringLiteral("Times"), 130, 1);
    splash.SetTitleColor(Qt::white);
    splash.SetTitleRect(QRect(QPoint(250, 20), QPoint(400, 150)));
    splash.Show();
    splash.SetStatusText(QStringLiteral("Створення головного вікна"));
    setWindowTitle(lang("appTitle"));

    m_font = platform::fonts::defaultGuiFont();
    m_font.setPixelSize(14);
    m_font.setBold(true);

    // The splitter holds three panes: condition, solution and answer.
    m_splitter = new solvehost::CProportionalSplitterWnd(3, 0, 30, kSplitterBarWidth);
    m_splitter->Create(this, kSplitterId);
    setCentralWidget(m_splitter);
    m_conditionWnd = new solvehost::CStepwellConditionWnd(m_splitter);
    // The condition viewer is the one control the frame cannot do without: if it cannot be
    // created, OnCreate returns -1 before any menu, kernel or guide exists.
    if (!m_conditionWnd->viewer().Create(QStringLiteral("Condition Viewer"), solvehost::WS_CHILD | solvehost::WS_VISIBLE,
                                         m_conditionWnd->rect(), m_conditionWnd, kConditionViewerId)) {
        std::fputs("Condition Viewer not installed\n", stderr);
        DoMessageBox(shared::GetLangString("erNoConditionViewer", kNoConditionViewerText));
        return -1;
    }
    m_conditionWnd->installEventFilter(this);
    // Called right after the condition viewer is created and before the solve and answer windows
    // are built.
    setFormulaLanguage();
    m_solveWnd = new CStepwellSolveWnd(m_splitter, this, m_font);
    m_answerWnd = new CStepwellAnswerWnd(m_splitter, m_font);
    m_splitter->CreatePane(0, m_conditionWnd);
    m_splitter->CreatePane(1, m_solveWnd);
    m_splitter->CreatePane(2, m_answerWnd);
    m_splitter->SetPaneSizes({40, 100, 10});
    // The viewer gets the same bold 14-pixel font that the solve and answer windows were given.
    m_conditionWnd->viewer().SetGuiFont(fontDescription(m_font));
    // The panes keep a width to show a step in; a narrow window narrows the guide first.
    m_splitter->setMinimumWidth(kPanesLeastWidth);
    m_splitter->installEventFilter(this);
    // When the answer window's best height changes, the pane sizes are queued to be redone rather
    // than set inside the callback.
    m_answerWnd->SetOptimalHeightListener([this] { queuePaneSizes(); });

    // The menus must exist before the tool bar, which looks up their actions by id, and before
    // LoadConfig, which fills the new-task submenu made here.
    buildMenus();
    buildToolBar();
    // The first status pane is added with stretch 1 and takes the spare width on the left; the
    // other three are permanent panes on the right.
    for (int i = 0; i < 4; ++i) {
        auto* pane = new QLabel(statusBar());
        m_statusPanes.push_back(pane);
        if (i == 0)
            statusBar()->addWidget(pane, 1);
        else
            statusBar()->addPermanentWidget(pane);
    }

    splash.SetStatusText(QStringLiteral("Завантаження сервера обчислень"));
    // Loading the configuration also builds the new-task menu, so it must follow buildMenus.
    LoadConfig();
    m_kernel = std::make_unique<solvehost::CKernelFuncMgr>("stepwell.clew");
    m_kernel->InitKernel();

    splash.SetStatusText(QStringLiteral("Завантаження довідника"));
    createGuideBar();
    m_conditionWnd->SetColors(oleColor(Qt::white), oleColor(Qt::black), themeOle(2));

    splash.SetStatusText(QStringLiteral("Налаштування меню"));
    // Menus and actions are created with empty or provisional texts; this pass sets them all from
    // their language keys.
    setMenuTexts();
    // Runs last, once the guide bar, tool bar and solve window exist, because the check marks are
    // read from them.
    initMenuState();
    return 0;
}

// Builds the guide control and its docking bar, then points the control at the language's guide
// document and applies the theme colours.
void CStepwellMainFrame::createGuideBar()
{
    m_guide = new solvehost::CPathmentorCtrl;
    const shared::CSettings& settings = shared::CSettings::Instance();
    if (!m_guide->Create(QStringLiteral("Pathmentor"), solvehost::WS_CHILD | solvehost::WS_VISIBLE,
                         QRect(0, 0, 350, 500), this, kGuideControlId)) {
        std::fputs("Guide control not installed\n", stderr);
        DoMessageBox(shared::GetLangString("erNoGuide", kNoGuideText));
    }
    // The dock bar is created even when the control failed, so the frame has a guide bar for the
    // view command to show or hide.
    m_guideBar = new shared::CDockingPaneBar;
    m_guideBar->Create(this, m_guide, lang("guideBar"), kGuideBarId, 0);
    m_guideBar->setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
    addDockWidget(Qt::LeftDockWidgetArea, m_guideBar);
    // Everything after this talks to the control, so nothing more is set when there is no control.
    if (!m_guide->GetControl())
        return;  // the program goes on without a guide
    std::string document = settings.GetModulePath() + "lang/" + settings.GetLanguage() + "/guide/stepwell.xml";
    // The module path may use backslashes; all of them are turned into forward slashes so the path
    // has one kind of separator.
    std::replace(document.begin(), document.end(), '\\', '/');
    m_guide->SetGuideDocFile(document);
    m_guide->SetForeColor(themeOle(0));
    m_guide->SetBackColor(themeOle(1));
    m_guide->SetBarFrameColor(themeOle(4));
    m_guide->ParseLanguageFile(settings.GetLanguageFilePath(shared::LanguageFile::Guide));
    m_guide->SetShowExtendedTransformations(1);
    m_guide->SetSendExtendedInformation(1);
    m_guide->SetShowRecomendedChapter(255);
    m_guide->InitializeGuide();
    // The guide's events are connected only after the guide has been initialised.
    m_guideEvents.Advise(m_guide);
}

void CStepwellMainFrame::setFormulaLanguage()
{
    // The formula control keeps its language for the whole process (its
    // library stays loaded): one call makes the palette's tips and the
    // messages of every formula control the pupil's.
    solvehost::CSymbrantCtrl control;
    // The control is a local and is destroyed when the method returns; if it cannot be created,
    // the language is not set.
    if (control.Create(QStringLiteral("Language"), solvehost::WS_CHILD, QRect(0, 0, 10, 10), this, kLanguageControlId))
        control.SetLanguge(solvehost::PupilFormulaLanguage());
}

// Creates an action carrying its command id, keeps its language key so setMenuTexts can set its
// text again, and registers it by id; an existing entry with the same id is replaced in the map.
QAction* CStepwellMainFrame::addCommand(QMenu* menu, int id, const char* key)
{
    auto* command = new QAction(lang(key), this);
    command->setData(id);
    command->setProperty("languageKey", QString::fromLatin1(key));
    // With a null menu the action exists only in the map, for the tool bar or the frame itself.
    if (menu)
        menu->addAction(command);
    m_actions[id] = command;
    return command;
}

void CStepwellMainFrame::buildMenus()
{
    QMenuBar* bar = menuBar();
    // Top-level menus start with empty titles; setMenuTexts fills them from the languageKey
    // property.
    QMenu* file = bar->addMenu(QString());
    file->setProperty("languageKey", QStringLiteral("fileMenu"));
    connect(addCommand(file, kCmdFileSave, "fileSave"), &QAction::triggered, this, [this] { OnSaveTask(); });
    connect(addCommand(file, kCmdFilePrintVersion, "filePrintVersion"), &QAction::triggered, this,
            [this] { OnPrintTask(); });
    file->addSeparator();
    connect(addCommand(file, kCmdFileExit, "fileMenuExit"), &QAction::triggered, this, &QWidget::close);

    QMenu* view = bar->addMenu(QString());
    view->setProperty("languageKey", QStringLiteral("viewMenu"));
    // The view menu's switches, in menu order. 32814 (the number-axis bar)
    // has no menu item; the action toggles the bar.
    struct Switch {
        int id;
        const char* key;
        void (CStepwellMainFrame::*toggle)();
        bool inMenu;
    };
    const Switch switches[] = {
        {kCmdViewEditor, "viewEditor", &CStepwellMainFrame::onViewEditor, true},
        {kCmdViewGuide, "viewGuide", &CStepwellMainFrame::onViewGuide, true},
        {kCmdViewToolbar, "viewToolbar", &CStepwellMainFrame::onViewToolbar, true},
        {kCmdViewNumAxis, "viewNumAxis", &CStepwellMainFrame::onViewNumberAxis, false},
        {kCmdViewExGuide, "viewExGuide", &CStepwellMainFrame::onViewExGuide, true},
        {kCmdViewAutoScroll, "viewAutoScroll", &CStepwellMainFrame::onViewAutoScroll, true},
        {kCmdViewStepScroll, "viewStepScroll", &CStepwellMainFrame::onViewStepScroll, true},
    };
    // Every switch is checkable, and the lambda copies the member pointer, so each action calls
    // its own toggle method.
    for (const Switch& option : switches) {
        QAction* command = addCommand(option.inMenu ? view : nullptr, option.id, option.key);
        command->setCheckable(true);
        // An action with no menu is added to the frame widget, so it belongs to the window even
        // though no menu shows it.
        if (!option.inMenu)
            addAction(command);
        connect(command, &QAction::triggered, this, [this, toggle = option.toggle] { (this->*toggle)(); });
    }

    QMenu* task = bar->addMenu(QString());
    task->setProperty("languageKey", QStringLiteral("taskMenu"));
    m_newTaskMenu = task->addMenu(QString());
    m_newTaskMenu->setProperty("languageKey", QStringLiteral("taskNew"));
    QMenu* modes = task->addMenu(QString());
    modes->setProperty("languageKey", QStringLiteral("taskSolveMode"));
    m_modeGroup = new QActionGroup(this);
    // In an exclusive group, checking one mode unchecks the other two.
    m_modeGroup->setExclusive(true);
    const std::pair<int, const char*> modeCommands[] = {
        {kCmdSmodeAuto, "taskSmodeAuto"}, {kCmdSmodeIndep, "taskSmodeIndep"}, {kCmdSmodeMixed, "taskSmodeMixed"}};
    // Mode numbers 1 to 3 index the table at mode-1 and choose the handler in the lambda;
    // initMenuState relies on mode 3 being mixed.
    for (int mode = 1; mode <= 3; ++mode) {
        QAction* command = addCommand(modes, modeCommands[mode - 1].first, modeCommands[mode - 1].second);
        command->setCheckable(true);
        m_modeGroup->addAction(command);
        connect(command, &QAction::triggered, this, [this, mode] {
            if (mode == 1)
                OnModeAuto();
            else if (mode == 2)
                OnModeIndependent();
            else
                OnModeMixed();
        });
    }

    QMenu* solve = bar->addMenu(QString());
    solve->setProperty("languageKey", QStringLiteral("solveMenu"));
    connect(addCommand(solve, kCmdSolveBegin, "solveBegin"), &QAction::triggered, this, [this] { OnBeginSolution(); });
    // 32795 (continue) has no action and is not offered.
    connect(addCommand(solve, kCmdSolveStepCheck, "solveStepCheck"), &QAction::triggered, this, [this] {
        // When the transformation is not carried out, the check command is disabled until
        // something enables it again.
        if (!ExecuteTransformation())
            EnableCommand(kCmdSolveStepCheck, false);
    });
    connect(addCommand(solve, kCmdSolveStepExecute, "solveStepExecute"), &QAction::triggered, this,
            [this] { StartIndependentStep(); });

    QMenu* tools = bar->addMenu(QString());
    tools->setProperty("languageKey", QStringLiteral("toolsMenu"));
    connect(addCommand(tools, kCmdToolsCurvance, "toolsCurvance"), &QAction::triggered, this,
            [this] { onStartSibling("Curvance", "toolsCurvance"); });
    connect(addCommand(tools, kCmdToolsReckonry, "toolsReckonry"), &QAction::triggered, this,
            [this] { onStartSibling("Reckonry", "toolsReckonry"); });
    connect(addCommand(tools, kCmdToolsCalc, "toolsCalc"), &QAction::triggered, this,
            [this] { onStartSibling("Sumwright", "toolsCalc"); });

    QMenu* help = bar->addMenu(QString());
    help->setProperty("languageKey", QStringLiteral("helpMenu"));
    connect(addCommand(help, kCmdHelpLexivane, "helpLexivane"), &QAction::triggered, this,
            [this] { onHelpLexivane(); });
    connect(addCommand(help, kCmdHelpMethodRecommend, "helpMethodRecommend"), &QAction::triggered, this,
            [] { shared::CSettings::Instance().OpenHelpDocument(shared::HelpDocument::Stepwell); });
    connect(addCommand(help, kCmdHelpContent, "helpContent"), &QAction::triggered, this,
            [] { shared::CSettings::Instance().OpenHelpDocument(shared::HelpDocument::StepwellManual); });

    // The help button of the tool bar has no command and stays disabled.
    QAction* helpButton = addCommand(nullptr, kCmdHelp, "tlHelp");
    // The action is only a tool-bar button; it has no triggered handler.
    helpButton->setEnabled(false);
}

void CStepwellMainFrame::buildToolBar()
{
    m_toolBar = addToolBar(QStringLiteral("toolBar"));
    m_toolBar->setObjectName(QStringLiteral("toolBar"));
    m_toolBar->setIconSize(QSize(24, 24));
    m_toolBar->setAllowedAreas(Qt::AllToolBarAreas);
    m_toolBar->setMovable(true);
    // The strip holds the 24-pixel button images side by side; pixels of this one background
    // colour become transparent.
    QPixmap strip(QStringLiteral(":/stepwell/bitmap/136.png"));
    strip.setMask(strip.createMaskFromColor(QColor(243, 241, 240), Qt::MaskInColor));
    // A zero id marks a separator; the other eight entries take the strip images in order.
    const std::pair<int, const char*> buttons[] = {
        {kCmdFileSave, "tlSave"},   {0, nullptr},           {kCmdSmodeAuto, "tlAuto"},
        {kCmdSmodeIndep, "tlInd"},  {kCmdSmodeMixed, "tlMixed"}, {0, nullptr},
        {kCmdSolveBegin, "tlBegin"}, {kCmdSolveStepCheck, "tlCheck"}, {kCmdSolveStepExecute, "tlStep"},
        {0, nullptr},               {kCmdHelp, "tlHelp"},
    };
    int image = 0;
    for (const auto& [id, tip] : buttons) {
        if (!id) {
            m_toolBar->addSeparator();
            continue;
        }
        // action() looks the id up among the commands made by buildMenus, so every id in the table
        // must have been created there.
        QAction* command = action(id);
        // The image index advances only for real buttons, so separators take no image: "tlBegin",
        // the fifth button, gets image 4, cut at x = 96.
        command->setIcon(QIcon(strip.copy(image++ * 24, 0, 24, 24)));
        command->setToolTip(lang(tip));
        command->setProperty("tipKey", QString::fromLatin1(tip));
        m_toolBar->addAction(command);
    }
}

void CStepwellMainFrame::setMenuTexts()
{
    // findChildren searches recursively, so the mode and new-task submenus are retitled too;
    // submenus from the configuration have no key and keep their captions.
    for (QMenu* menu : menuBar()->findChildren<QMenu*>())
        if (const QVariant key = menu->property("languageKey"); key.isValid())
            menu->setTitle(lang(key.toString().toLatin1().constData()));
    // New-task actions carry no languageKey and keep their configured captions; the help button is
    // skipped, so its text stays as set at creation.
    for (const auto& [id, command] : m_actions)
        if (const QVariant key = command->property("languageKey"); key.isValid() && id != kCmdHelp)
            command->setText(lang(key.toString().toLatin1().constData()));
}

void CStepwellMainFrame::initMenuState()
{
    // Commands that need an open task start disabled; SetTaskCondition enables them.
    for (int id : {kCmdFileSave, kCmdFilePrintVersion, kCmdSolveBegin, kCmdSolveStepCheck, kCmdSolveStepExecute})
        EnableCommand(id, false);
    action(kCmdSmodeMixed)->setChecked(m_mode == 3);
    action(kCmdViewGuide)->setChecked(m_guideBar && !m_guideBar->isHidden());
    action(kCmdViewToolbar)->setChecked(m_toolBar && !m_toolBar->isHidden());
    action(kCmdViewAutoScroll)->setChecked(m_solveWnd && m_solveWnd->GetAutoScroll());
    action(kCmdViewStepScroll)->setChecked(m_solveWnd && m_solveWnd->GetStepMode());
    // The extended-guide mark is read from the control only when the control exists.
    action(kCmdViewExGuide)->setChecked(m_guide && m_guide->GetControl() && m_guide->GetShowExtendedTransformations());
    action(kCmdViewEditor)->setChecked(m_editorPanel);
}

// ---- configuration ----

void CStepwellMainFrame::LoadConfig()
{
    const shared::CSettings& settings = shared::CSettings::Instance();
    // The configuration file lies in the folder of the current language under the module path.
    LoadConfig(settings.GetModulePath() + "lang//" + settings.GetLanguage() + "//stepwellcfg.xml");
}

void CStepwellMainFrame::LoadConfig(const std::string& path)
{
    try {
        // Only XML errors are caught here; the configuration is replaced as a whole or, on error,
        // emptied.
        m_config = LoadStepwellConfig(path);
    } catch (const platform::xml::Error& error) {
        // No types and no items; the program goes on.
        m_config = {};
        std::fprintf(stderr, "%s\n", error.what());
        DoMessageBox(shared::GetLangString("erConfigRead") + "\n" + path);
    }
    // Rebuilt on every load, so calling LoadConfig again replaces the new-task menu with the new
    // configuration's items.
    buildNewTaskMenu();
}

void CStepwellMainFrame::buildNewTaskMenu()
{
    if (!m_newTaskMenu)
        return;
    // Entries in the new-task id range are removed before the menu is cleared, because clear
    // deletes the actions the menu owns and the map would otherwise keep pointers to them.
    for (auto it = m_actions.begin(); it != m_actions.end();)
        it = it->first >= kFirstNewTaskCommand && it->first <= kLastNewTaskCommand ? m_actions.erase(it) : std::next(it);
    m_newTaskMenu->clear();
    // The configuration's menu tree is added under the submenu; an empty configuration leaves it
    // empty.
    appendMenuGroup(m_newTaskMenu, m_config.menu);
}

void CStepwellMainFrame::appendMenuGroup(QMenu* menu, const NewTaskGroup& group)
{
    // Subgroups come first as nested submenus, built recursively, and then the group's own items
    // follow at this level.
    for (const NewTaskGroup& child : group.groups)
        appendMenuGroup(menu->addMenu(QString::fromStdString(child.caption)), child);
    for (const NewTaskItem& item : group.items) {
        QAction* command = menu->addAction(QString::fromStdString(item.caption));
        if (!item.commandId) {
            command->setEnabled(false);  // past the last new-task command
            continue;
        }
        command->setData(item.commandId);
        m_actions[item.commandId] = command;
        const int id = item.commandId;
        // The id is copied into the lambda, so each item opens its own task type and content.
        connect(command, &QAction::triggered, this, [this, id] { OnNewTask(id); });
    }
}

const TaskTypeRecord* CStepwellMainFrame::GetCurrentTaskType() const
{
    return m_config.FindTaskType(m_currentTaskType);
}

void CStepwellMainFrame::OnNewTask(int commandId)
{
    // An id without a configured item, as after a reload that dropped it, only shows a message.
    const NewTaskItem* item = m_config.FindItem(commandId);
    if (!item) {
        AskUser("erUnknNewTask", platform::MessageButtons::Ok);
        return;
    }
    CNewTaskDialog dialog(this, this, item->taskType, item->content);
    // The pupil fills in the dialog first; the open task is questioned only after the dialog was
    // accepted.
    if (dialog.exec() != QDialog::Accepted)
        return;
    // With no open solution, the new task is set without asking.
    if (m_solution && !ConfirmReplaceTask())
        return;
    SetTaskCondition(dialog.BuildTaskXml());
}

bool CStepwellMainFrame::ConfirmReplaceTask()
{
    // Work not yet sent is never given up on a plain Yes: saved and sent
    // first (Yes), given up (No), or the open task stays (Cancel, or nothing
    // could be delivered or kept).
    if (HasUnsentSteps()) {
        switch (AskUser("msgUnsentStepsNewTask", platform::MessageButtons::YesNoCancel)) {
        case platform::MessageAnswer::Yes: return SaveAndSend();
        case platform::MessageAnswer::No: return true;
        default: return false;
        }
    }
    // With nothing unsent, a plain Yes/No decides, and only Yes replaces the task.
    return AskUser("msgCloseTask", platform::MessageButtons::YesNo) == platform::MessageAnswer::Yes;
}

}  // namespace stepwell
