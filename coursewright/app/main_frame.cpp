// The main frame: creation behind the splash screen, the panes, the menus
// built from the language table, full screen and the close that takes the
// sibling programs along.
#include "coursewright/app/main_frame.h"
#include "coursewright/lessons/lesson_files.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QIcon>
#include <QMenu>
#include <QMenuBar>
#include <QMetaObject>
#include <QWindowStateChangeEvent>

#include <cstdio>
#include <ctime>
#include <iterator>

#include "coursewright/app/command_ids.h"
#include "coursewright/app/coursewright_app.h"
#include "coursewright/app/pupil_dlg.h"
#include "coursewright/app/tasks_dlg.h"
#include "coursewright/app/pupil_net_listener.h"
#include "coursewright/model/library_list.h"
#include "coursewright/model/start_steps.h"
#include "coursewright/tasks/returned_sets.h"
#include "coursewright/views/chapter_view.h"
#include "coursewright/views/content_view.h"
#include "coursewright/views/lesson_view.h"
#include "platform/ipc/ipc.h"
#include "platform/xml.h"
#include "shared/language.h"
#include "shared/net/net_log.h"
#include "shared/print/print_html_view.h"
#include "shared/programs.h"
#include "shared/widgets/docking_pane_bar.h"
#include "shared/widgets/splash_screen.h"

namespace coursewright {

namespace {

// Every text the frame shows from the language table comes through here, turned into a QString;
// the key is passed to shared::GetLangString unchanged.
QString lang(const char* key) { return QString::fromStdString(shared::GetLangString(key)); }

// Menu 128: the popups by position and their items by id with their keys;
// 0 is a separator, -1 the popup "ModeMenu".
struct MenuItem {
    int id;
    // A null key marks an item whose text comes from resourceText: AddCommand then sets no
    // languageKey property, so BuildMenus leaves that text as it is.
    const char* key;
};
struct Popup {
    const char* key;
    std::vector<MenuItem> items;
};

// Built once, on the first call, and kept for the program's life. The popups' order is their order
// on the menu bar, and BuildMenuBar reaches the view menu as m_menus[1], so "viewMenu" must stay
// second.
const std::vector<Popup>& menuResource()
{
    static const std::vector<Popup> popups = {
        {"fileMenu", {{kCmdNewLesson, "fileNewLesson"}, {kCmdSaveLesson, "fileSaveLesson"}, {0, nullptr},
                      {kCmdPrintPreview, "versionPrint"}, {0, nullptr}, {kCmdExit, "fileMenuExit"}}},
        {"viewMenu", {{kCmdViewLesson, "viewLesson"}, {kCmdViewContent, "viewMenuCnt"},
                      {kCmdViewPupils, "viewMenuPupil"}, {kCmdViewTasks, nullptr}, {0, nullptr},
                      {kCmdFullScreen, "viewFullScrean"}}},
        {"navMenu", {{kCmdForward, "navMenuForw"}, {kCmdBack, "navMenuBack"}, {0, nullptr},
                     {kCmdRefresh, "navMenuRefresh"}}},
        {"LManagerMenu", {{-1, "ModeMenu"}, {0, nullptr}, {kCmdStartLesson, "ctrlStartLesson"},
                          {kCmdEndLesson, "ctrlEndLesson"}, {kCmdGetSolution, nullptr}}},
        {"InstrumentMenu", {{kCmdRunCurvance, "curvance"}, {kCmdRunStepwell, "stepwell"},
                            {kCmdRunReckonry, "reckonry"}, {kCmdRunSumwright, "calc"}}},
        {"helpMenu", {{kCmdLessonPlanning, "helpLessonPlan"}, {kCmdDictionary, "helpLexivane"},
                      {kCmdMethodicalNotes, "helpMetodRec"}, {0, nullptr}, {kCmdUserManual, "helpUser"},
                      {0, nullptr}, {kCmdAbout, "helpAboutAuthor"}}},
    };
    return popups;
}

// The position of each entry gives its mode number, index plus one: Group is 1, Individual 2,
// Selective 3. SetLessonMode and the mode items' handlers both count this way.
constexpr MenuItem kModeItems[] = {
    {kCmdModeGroup, "GroupMode"}, {kCmdModeIndividual, "IndividualMode"}, {kCmdModeSelective, "SelectiveMode"}};

// The two items whose texts are the menu resource's own.
QString resourceText(int id)
{
    // Only the two keyless items get a text here; every other id gets an empty one and is named
    // later by BuildMenus.
    if (id == kCmdViewTasks)
        return QStringLiteral("Задачі учням");
    if (id == kCmdGetSolution)
        return QStringLiteral("Отримати розв'язання");
    return {};
}

}  // namespace

// The frame takes only the application's install root; everything else is set up by the other
// constructor and by OnCreate.
CCoursewrightMainFrame::CCoursewrightMainFrame(const CCoursewrightApp& app)
    : CCoursewrightMainFrame(app.InstallRoot())
{
}

CCoursewrightMainFrame::CCoursewrightMainFrame(std::string installRoot)
    : m_installRoot(std::move(installRoot)), m_tempFolder(WorkFolder())
{
    // The object name is the same class name the IPC listener below is registered under.
    setObjectName(QString::fromLatin1(kWindowClassName));
    // Closing the window does not delete the frame: the destructor's clean-up runs only when
    // whoever holds the frame destroys it.
    setAttribute(Qt::WA_DeleteOnClose, false);
    setWindowIcon(QIcon(QStringLiteral(":/coursewright/icon/128.png")));
    setMinimumSize(kMinimumWidth, kMinimumHeight);
    // The sibling programs find this window by its endpoint from its creation on.
    m_listener = std::make_unique<platform::ipc::Listener>(
        this, kWindowClassName, [this](std::uint32_t code, std::string text) { OnCopyData(code, std::move(text)); });
}

CCoursewrightMainFrame::~CCoursewrightMainFrame()
{
    // The network is closed here as well as in closeEvent, which covers a frame destroyed without
    // a close event.
    CloseNetwork();
    // Sets filed since the window's events last came round are listed
    // before the frame goes; kept in the teacher's data folder when toc.xml
    // cannot be written (logged: no box any more).
    if (m_setFiler)
        if (const std::optional<std::string> error = m_setFiler->Flush())
            for (const auto& [peer, payload] : m_unflushedSets) {
                // Each set not listed is kept on its own, named with the current time, and the
                // name it was kept under goes into the net log along with the flush error.
                const std::string kept = KeepReturnedSet(payload, ReturnedSetsKeptFolder(), std::time(nullptr));
                shared::NetLogWrite("Task set from " + peer + " not listed: " + *error + "; kept as " + kept + "\r\n");
            }
    // After closeEvent has restored the page setup this does nothing, since RestorePageSetup
    // clears m_savedPageSetup once it has written it back.
    RestorePageSetup();
    // The listener's callback captures this; it is reset here, before the panes are deleted.
    m_listener.reset();
    // The bars do not own their panes: they go with the frame.
    for (shared::CDockingPaneBar* bar : {m_contentBar, m_lessonBar, m_pupilBar, m_tasksBar})
        if (bar)
            delete bar->child();
    // A pupil list made without its pane is the frame's own.
    if (!m_pupilBar)
        delete m_pupilDlg;
    // The same rule as for the pupil list: without its bar, the tasks dialog is deleted here.
    if (!m_tasksBar)
        delete m_tasksDlg;
}

// Every box is parented to the frame; the answer is passed back so callers like EndLesson and
// OnClose can act on Yes or No.
platform::MessageAnswer CCoursewrightMainFrame::DoMessageBox(const std::string& text,
                                                             platform::MessageButtons buttons)
{
    return ShowProgramMessage(text, buttons, this);
}

// Each status key is recorded in m_splashStatuses in the order shown, and its translated text is
// put on the splash.
void CCoursewrightMainFrame::SetSplashStatus(shared::CSplashScreen& splash, const char* key)
{
    m_splashStatuses.emplace_back(key);
    splash.SetStatusText(lang(key));
}

// Creation order matters: BuildMenus sets the content bar's title, so CreatePanes must come first.
// EnableCommand and SetLessonMode find nothing before BuildMenuBar has made the actions. Always
// returns 0; failures are only reported in boxes.
int CCoursewrightMainFrame::OnCreate()
{
    // The splash is local, so it lasts only until OnCreate returns.
    shared::CSplashScreen splash;
    splash.Create(this, lang("messageTitle"), 0, 0x0B);
    splash.SetBitmap(kSplashBitmapId, QStringLiteral("coursewright"), -1, -1, -1);
    splash.SetStatusFormat(0x29);
    splash.SetStatusFont(QStringLiteral("Arial"), 80, 0);
    splash.SetStatusRect(QRect(QPoint(0, 200), QPoint(450, 340)));
    splash.SetTitleFormat(0x11);
    splash.SetTitleFont(QStringLiteral("Times"), 130, shared::SplashFontStyle::Bold);
    splash.SetTitleColor(Qt::white);
    splash.SetTitleRect(QRect(QPoint(250, 20), QPoint(400, 150)));
    SetSplashStatus(splash, "createMainFrame");
    splash.Show();

    StartPupilServer();

    // The print window is made at the first print or preview.
    SetSplashStatus(splash, "loadContent");
    // The chapter view is the central widget; the panes created next dock around it.
    m_chapterView = new CCoursewrightChapterView(*this, this);
    setCentralWidget(m_chapterView);
    m_chapterView->SetSuffix(".xml");
    m_chapterView->setFileMap(TeacherViewFileMap(m_installRoot));

    CreatePanes();
    SetLessonHost(OwnLessonHost());

    SetSplashStatus(splash, "loadMenu");
    BuildMenuBar();
    // BuildMenuBar makes the actions with empty titles and BuildMenus fills them from the language
    // table, so the enabling below runs after both.
    BuildMenus();
    EnableCommand(kCmdSaveLesson, false);
    EnableCommand(kCmdEndLesson, false);
    // No history yet: the view enables them as it gets one.
    EnableCommand(kCmdBack, false);
    EnableCommand(kCmdForward, false);

    // A failed library load is reported in a box and creation goes on with whatever views exist.
    LoadLibraries();
    LoadNotes();
    // Mode 3 is Selective. This call comes after BuildMenuBar and CreatePanes, so both the mode
    // items and the pupil dialog are there to be set.
    SetLessonMode(3);
    SetOwnPageSetup();
    return 0;
}

// The teacher's own setup is read before anything is written. If the write fails, the saved setup
// is still kept, and RestorePageSetup writes it back later.
void CCoursewrightMainFrame::SetOwnPageSetup()
{
    // Pages print with their title on top and "page(count)" centred below.
    m_savedPageSetup = platform::html::readPageSetup();
    if (const long rc = platform::html::writePageSetup({"&w", "&b&p(&P)"}); rc != 0)
        std::fprintf(stderr, "Coursewright: the print header and footer are not written (error %ld)\n", rc);
}

// Writes the saved setup back at most once: the reset below makes any later call return at once.
void CCoursewrightMainFrame::RestorePageSetup()
{
    if (!m_savedPageSetup)
        return;
    if (const long rc = platform::html::writePageSetup(*m_savedPageSetup); rc != 0)
        std::fprintf(stderr, "Coursewright: the print header and footer are not written back (error %ld)\n", rc);
    m_savedPageSetup.reset();
}

void CCoursewrightMainFrame::CreatePanes()
{
    setDockOptions(dockOptions() | QMainWindow::AllowNestedDocks);

    // The content pane goes in the left area; its view starts blank until LoadLibraries navigates
    // it to the library list.
    m_contentFrame = new CContentFrame;
    m_contentBar = new shared::CDockingPaneBar;
    m_contentBar->setObjectName(QStringLiteral("contentBar"));
    m_contentBar->Create(this, m_contentFrame, lang("contentTitle"), kContentBarId, 0);
    m_contentBar->setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
    m_contentFrame->View()->setFileMap(TeacherViewFileMap(m_installRoot));
    m_contentFrame->View()->Navigate2("about:blank");
    addDockWidget(Qt::LeftDockWidgetArea, m_contentBar);

    // The lesson bar is created here but added to the right area only after the tasks bar, so it
    // is placed after it there; it starts hidden.
    m_lessonFrame = new CLessonFrame;
    m_lessonBar = new shared::CDockingPaneBar;
    m_lessonBar->setObjectName(QStringLiteral("lessonBar"));
    m_lessonBar->Create(this, m_lessonFrame, lang("lessonTitle"), kLessonBarId, 0);
    m_lessonBar->setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea | Qt::BottomDockWidgetArea);

    // The pupil list and the pupils' tasks: their dialogs' places.
    CreatePupilPane();
    // The bar takes the pane's size as its own: a low strip with room for a
    // few rows, so the views above keep most of the window.
    m_pupilDlg->resize(640, 170);
    m_pupilBar = new shared::CDockingPaneBar;
    m_pupilBar->setObjectName(QStringLiteral("pupilBar"));
    m_pupilBar->Create(this, m_pupilDlg, lang("pupilListTitle"), kPupilDialogId, 0);
    m_pupilBar->setAllowedAreas(Qt::AllDockWidgetAreas);
    addDockWidget(Qt::BottomDockWidgetArea, m_pupilBar);
    m_pupilBar->hide();

    m_tasksBar = new shared::CDockingPaneBar;
    m_tasksBar->setObjectName(QStringLiteral("tasksBar"));
    // The tasks bar's title is a fixed text; BuildMenus does not retitle it.
    m_tasksBar->Create(this, CreateTasksPane(), QStringLiteral("Задачі"), kTasksDialogId, 0);
    m_tasksBar->setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
    addDockWidget(Qt::RightDockWidgetArea, m_tasksBar);
    m_tasksBar->hide();

    m_lessonFrame->View()->setFileMap(TeacherViewFileMap(m_installRoot));
    m_lessonFrame->View()->Navigate2("about:blank");
    addDockWidget(Qt::RightDockWidgetArea, m_lessonBar);
    m_lessonBar->hide();
}

// The id is stored in the action's data and in m_actions. A repeated id replaces the map entry,
// while the earlier action stays in its menu. The languageKey property is set only when a key is
// given, and BuildMenus keys off that property.
QAction* CCoursewrightMainFrame::AddCommand(QMenu* menu, int id, const char* key, const QString& text)
{
    auto* command = new QAction(text, this);
    command->setData(id);
    if (key)
        command->setProperty("languageKey", QString::fromLatin1(key));
    menu->addAction(command);
    m_actions[id] = command;
    return command;
}

void CCoursewrightMainFrame::BuildMenuBar()
{
    QMenuBar* bar = menuBar();
    for (const Popup& popup : menuResource()) {
        QMenu* menu = bar->addMenu(QString());
        menu->setProperty("languageKey", QString::fromLatin1(popup.key));
        m_menus.push_back(menu);
        for (const MenuItem& item : popup.items) {
            if (item.id == 0) {
                menu->addSeparator();
            } else if (item.id == -1) {
                // The mode submenu is not added to m_menus, which is why BuildMenus titles it
                // separately; its three items are checkable, with a tick on one mode at a time.
                m_modeMenu = menu->addMenu(QString());
                m_modeMenu->setProperty("languageKey", QString::fromLatin1(item.key));
                for (const MenuItem& mode : kModeItems)
                    AddCommand(m_modeMenu, mode.id, mode.key)->setCheckable(true);
            } else {
                AddCommand(menu, item.id, item.key, resourceText(item.id));
            }
        }
    }
    // Print has no item in the menu: a command of the frame that, like the
    // preview, shows the page in the print window, which prints it.
    auto* print = new QAction(this);
    print->setData(kCmdPrint);
    print->setProperty("languageKey", QStringLiteral("fileMenuPrint"));
    addAction(print);
    // Stored in m_actions like the menu items, so BuildMenus names it and the handler table below
    // connects it.
    m_actions[kCmdPrint] = print;
    // m_menus[1] is the view menu by position; its ticks are brought up to date just before it
    // opens.
    connect(m_menus[1], &QMenu::aboutToShow, this, [this] { UpdateCommandUI(); });
    // These lookups assume every item exists already: action returns null for an unknown id, and
    // null would be dereferenced here.
    for (const int id : {kCmdViewLesson, kCmdViewContent, kCmdViewPupils, kCmdViewTasks, kCmdFullScreen})
        action(id)->setCheckable(true);

    // Print and Print preview share a handler: both show the page in the print window.
    const std::pair<int, void (CCoursewrightMainFrame::*)()> handlers[] = {
        {kCmdViewLesson, &CCoursewrightMainFrame::OnViewLesson},
        {kCmdViewContent, &CCoursewrightMainFrame::OnViewContent},
        {kCmdViewPupils, &CCoursewrightMainFrame::OnViewPupils},
        {kCmdViewTasks, &CCoursewrightMainFrame::OnViewTasks},
        {kCmdFullScreen, &CCoursewrightMainFrame::OnFullScreen},
        {kCmdBack, &CCoursewrightMainFrame::OnBack},
        {kCmdForward, &CCoursewrightMainFrame::OnForward},
        {kCmdRefresh, &CCoursewrightMainFrame::OnRefresh},
        {kCmdPrintPreview, &CCoursewrightMainFrame::OnPrintPreview},
        {kCmdPrint, &CCoursewrightMainFrame::OnPrintPreview},
        {kCmdRunCurvance, &CCoursewrightMainFrame::OnRunCurvance},
        {kCmdRunStepwell, &CCoursewrightMainFrame::OnRunStepwell},
        {kCmdRunReckonry, &CCoursewrightMainFrame::OnRunReckonry},
        {kCmdRunSumwright, &CCoursewrightMainFrame::OnRunSumwright},
        {kCmdLessonPlanning, &CCoursewrightMainFrame::OnLessonPlanning},
        {kCmdDictionary, &CCoursewrightMainFrame::OnDictionary},
        {kCmdMethodicalNotes, &CCoursewrightMainFrame::OnMethodicalNotes},
        {kCmdUserManual, &CCoursewrightMainFrame::OnUserManual},
        {kCmdAbout, &CCoursewrightMainFrame::OnAbout},
        {kCmdNewLesson, &CCoursewrightMainFrame::OnNewLesson},
        {kCmdSaveLesson, &CCoursewrightMainFrame::OnSaveLesson},
        {kCmdStartLesson, &CCoursewrightMainFrame::OnStartLesson},
        {kCmdEndLesson, &CCoursewrightMainFrame::OnEndLesson},
        {kCmdGetSolution, &CCoursewrightMainFrame::OnGetSolution},
    };
    for (const auto& [id, handler] : handlers) {
        // The menu's tick is the handler's to set, not the click's.
        connect(action(id), &QAction::triggered, this, [this, handler = handler] {
            (this->*handler)();
            UpdateCommandUI();
        });
    }
    // Exit goes through close, so closeEvent and OnClose decide whether the window really goes.
    connect(action(kCmdExit), &QAction::triggered, this, &QWidget::close);
    for (const MenuItem& mode : kModeItems) {
        // The pointer difference gives the entry's index: GroupMode gets 1, IndividualMode 2 and
        // SelectiveMode 3.
        const int number = static_cast<int>(&mode - kModeItems) + 1;
        connect(action(mode.id), &QAction::triggered, this, [this, number] { SetLessonMode(number); });
    }
}

void CCoursewrightMainFrame::BuildMenus()
{
    for (QMenu* menu : m_menus)
        menu->setTitle(lang(menu->property("languageKey").toString().toLatin1().constData()));
    // m_modeMenu is not in m_menus, so its title is set here rather than in the loop above.
    m_modeMenu->setTitle(lang("ModeMenu"));
    for (const auto& [id, command] : m_actions) {
        const QString key = command->property("languageKey").toString();
        // Actions without a key, the two from resourceText, keep the text they were given.
        if (!key.isEmpty())
            command->setText(lang(key.toLatin1().constData()));
    }
    // Replaces the title given at Create with the "cntBar" text; this needs CreatePanes to have
    // run already.
    m_contentBar->setWindowTitle(lang("cntBar"));
    setWindowTitle(lang("appTitle"));
}

// Returns null for an id with no action; EnableCommand and SetLessonMode rely on this and skip
// such ids.
QAction* CCoursewrightMainFrame::action(int id) const
{
    const auto it = m_actions.find(id);
    return it == m_actions.end() ? nullptr : it->second;
}

void CCoursewrightMainFrame::EnableCommand(int id, bool enable)
{
    if (QAction* command = action(id))
        command->setEnabled(enable);
}

// With three modes, 1 to 3 are taken. For example, mode 2 stores 2, ticks kModeItems[1]
// (Individual) and unticks the other two; the pupil dialog is then told the mode too.
void CCoursewrightMainFrame::SetLessonMode(int mode)
{
    // Only the three modes exist: any other number changes nothing.
    if (mode < 1 || mode > static_cast<int>(std::size(kModeItems)))
        return;
    m_lessonMode = mode;
    for (const MenuItem& item : kModeItems)
        if (QAction* command = action(item.id))
            command->setChecked(item.id == kModeItems[mode - 1].id);
    if (m_pupilDlg)
        m_pupilDlg->SetMode(mode);
}

CContentView* CCoursewrightMainFrame::contentView() const
{
    return m_contentFrame ? m_contentFrame->View() : nullptr;
}

// Both view getters give null until CreatePanes has made the frames.
CLessonView* CCoursewrightMainFrame::lessonView() const { return m_lessonFrame ? m_lessonFrame->View() : nullptr; }

// The chapter view's current page path, or empty when there is no chapter view.
std::string CCoursewrightMainFrame::GetCurrentUrl() const
{
    return m_chapterView ? m_chapterView->CurrentPagePath() : std::string();
}

// ---- libraries ----

void CCoursewrightMainFrame::LoadLibraries()
{
    // RefreshViews runs only once the list has been built; the content view then loads biblio.xml
    // from the temp folder, and the chapter view loads the start page.
    try {
        BuildLibraryList();
        RefreshViews();
    } catch (const LessonText& text) {
        // A working folder the teacher may not write into, named.
        DoMessageBox(text.what());
    } catch (const std::exception& error) {
        // The technical detail goes to the error stream; the teacher gets only the general
        // "erXmlDoc" text.
        std::fprintf(stderr, "Coursewright: the library list: %s\n", error.what());
        DoMessageBox(shared::GetLangString("erXmlDoc"));
    }
}

void CCoursewrightMainFrame::RefreshViews()
{
    if (CContentView* view = contentView())
        view->Navigate2(m_tempFolder + "biblio.xml");
    if (m_chapterView)
        m_chapterView->Navigate2(GetStartPageUrl());
}

std::string CCoursewrightMainFrame::GetStartPageUrl() const { return StartPageUrl(m_installRoot); }

// Both wrappers name the namespace-level function in full, so the call does not come back to the
// member of the same name.
void CCoursewrightMainFrame::BuildLibraryList() { coursewright::BuildLibraryList(m_installRoot); }

void CCoursewrightMainFrame::CreateTempFolders() { coursewright::CreateTempFolders(); }

// ---- full screen ----

void CCoursewrightMainFrame::EnterFullScreen()
{
    // The flag is set before the state changes, so changeEvent already sees full screen when the
    // event arrives.
    m_fullScreen = true;
    showFullScreen();
}

void CCoursewrightMainFrame::LeaveFullScreen()
{
    // Cleared first, so the WindowStateChange that showMaximized causes is not turned back into
    // full screen.
    m_fullScreen = false;
    showMaximized();
}

void CCoursewrightMainFrame::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange || !m_fullScreen)
        return;
    // In full screen a restore or maximise returns to full screen; a
    // minimised window stays so until it comes back.
    const Qt::WindowStates state = windowState();
    // For example, a restore from full screen to maximised is neither minimised nor full screen,
    // so full screen is queued again. Running after the event loop returns, the lambda checks the
    // flag and the state once more, so a LeaveFullScreen in between wins.
    if (!(state & Qt::WindowMinimized) && !(state & Qt::WindowFullScreen))
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (m_fullScreen && !(windowState() & (Qt::WindowMinimized | Qt::WindowFullScreen)))
                    showFullScreen();
            },
            Qt::QueuedConnection);
}

// ---- close ----

void CCoursewrightMainFrame::closeEvent(QCloseEvent* event)
{
    // If OnClose declines, the event is ignored and the window stays open with everything intact.
    if (!OnClose()) {
        event->ignore();
        return;
    }
    CloseNetwork();
    RestorePageSetup();
    // The program ends with its main window: the print window goes too.
    if (m_printView)
        m_printView->hide();
    event->accept();
}

// The order is fixed: the save question first, then EndLesson's own yes/no. A No at either step
// cancels the whole close.
bool CCoursewrightMainFrame::OnClose()
{
    // A changed lesson may be saved, and a running lesson ended, first.
    if (!QuestionSaveLesson())
        return false;
    if (m_lessonRunning && !EndLesson())
        return false;
    // The sibling programs a teacher may have started go with this one.
    std::vector<std::string> siblings;
    // Only these two kinds of sibling are looked for, each by its window class name.
    for (const int kind : {shared::ProgramKind::Curvance, shared::ProgramKind::Stepwell}) {
        const std::string name = shared::WindowClassName(kind);
        if (platform::ipc::exists(name))
            siblings.push_back(name);
    }
    if (siblings.empty())
        return true;
    // Answering No here keeps this program open too, not only the siblings.
    if (DoMessageBox(shared::GetLangString("ConfirmCloseAll"), platform::MessageButtons::YesNo) !=
        platform::MessageAnswer::Yes)
        return false;
    bool allClosed = true;
    for (const std::string& name : siblings) {
        // Every sibling is asked in turn, whatever the others answered. NoEndpoint counts as
        // closed, since that window is already gone; any other result except Received keeps this
        // window open.
        const platform::ipc::SendResult result = platform::ipc::requestClose(name);
        if (result != platform::ipc::SendResult::Received && result != platform::ipc::SendResult::NoEndpoint)
            allClosed = false;
    }
    return allClosed;
}

}  // namespace coursewright
