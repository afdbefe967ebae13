/*
 * Runs the pupil's main window. It builds the lesson list, the task-set tree and a stacked page
 * area, then follows the pupil session's signals to show lessons, pages and set changes. ShowPage
 * resolves a page against the install root and makes the HTML view on first use; a "#" place waits
 * in m_pendingPlace until that page has loaded. Set changes coming in a burst are gathered and
 * redrawn once by showSetChanges. Solving programs are started through the launcher with the
 * task's place, and their saves come back over the IPC listener into OnSavedTask, which writes
 * them into the store.
 */
#include "tutelary/app/main_wnd.h"

#include <QCloseEvent>
#include <QFile>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

#include <utility>

#include "coursewright/model/teacher_login.h"
#include "coursewright/pages/task_link.h"
#include "platform/html/html_view.h"
#include "platform/html/page_bridge.h"
#include "platform/ipc/ipc.h"
#include "platform/message_box.h"
#include "platform/paths.h"
#include "platform/shell.h"
#include "platform/xml.h"
#include "shared/language.h"
#include "shared/launcher.h"
#include "shared/net/net_log.h"
#include "shared/programs.h"
#include "shared/settings.h"

namespace tutelary {

namespace {

// Set rows and task rows of the tree both carry the set id in this role. Only task rows carry
// kTaskIndexRole, so whether that role is valid tells a task row from a set row.
constexpr int kSetIdRole = Qt::UserRole;
constexpr int kTaskIndexRole = Qt::UserRole + 1;
// These roles belong to the lesson list. Sharing values with the tree's roles does no harm, since
// each widget reads only its own.
constexpr int kItemFileRole = Qt::UserRole;
constexpr int kItemTitleRole = Qt::UserRole + 1;

QString lang(std::string_view key)
{
    return QString::fromStdString(shared::GetLangString(key));
}

// FormatFirst is applied with first. It is applied once more with second when second is given or
// the text still holds "%s". So a two-slot key such as "pupilCaption" gets the name and then the
// class, and a second slot with no value is still passed through with an empty text.
QString langFormat(std::string_view key, std::string_view first, std::string_view second = {})
{
    std::string text = coursewright::FormatFirst(shared::GetLangString(key), first);
    if (!second.empty() || text.find("%s") != std::string::npos)
        text = coursewright::FormatFirst(text, second);
    return QString::fromStdString(text);
}

// The teacher's start page, which the teacher's view shows as a lesson
// starts: its instructions are the teacher's, not the pupils'.
bool isTeachersStartPage(const std::string& relative)
{
    // The slash in the suffix test makes "x/libofsa/default.htm" match but not
    // "mylibofsa/default.htm".
    return relative == "libofsa/default.htm" || relative.ends_with("/libofsa/default.htm");
}

// The title a lesson item's page or task gives itself (a TITLE child, the
// root's title, or a task-book page's first SECTION's title); the file name
// else.
std::string itemTitle(const std::string& path, const LessonItem& item)
{
    // A title the lesson gave wins; the file is read only when the lesson gave none.
    if (!item.title.empty())
        return item.title;
    try {
        // A load failure throws platform::xml::Error. It is swallowed, so the file name is used
        // instead.
        const platform::xml::Document doc = platform::xml::Document::loadFile(path);
        if (const std::optional<platform::xml::Node> root = doc.root()) {
            for (const platform::xml::Node& child : root->children())
                if (child.name() == "TITLE" && !child.text().empty())
                    return child.text();
            if (const std::optional<std::string> title = root->attribute("title"); title && !title->empty())
                return *title;
            // Only the first SECTION child is looked at: the break stops there even when its title
            // is empty.
            for (const platform::xml::Node& child : root->children())
                if (child.name() == "SECTION") {
                    if (const std::optional<std::string> title = child.attribute("title"); title && !title->empty())
                        return *title;
                    break;
                }
        }
    } catch (const platform::xml::Error&) {
    }
    // Example: "tasks/algebra/t1.xml" gives "t1.xml"; a name without a slash is returned whole.
    const std::size_t slash = item.file.find_last_of('/');
    return slash == std::string::npos ? item.file : item.file.substr(slash + 1);
}

}  // namespace

// Widgets are built first, then the session's signals are connected, the IPC listener is made, and
// the stored sets and lesson are replayed. This way every slot these steps reach finds its widgets
// already made.
CTutelaryMainWnd::CTutelaryMainWnd(std::string installRoot, CPupilStore& store, CPupilSession& session,
                                   QWidget* parent)
    : QMainWindow(parent), m_installRoot(std::move(installRoot)), m_store(store), m_session(session)
{
    setObjectName(QStringLiteral("CTutelaryMainWnd"));
    setWindowTitle(lang("appTitle"));
    setWindowIcon(QIcon(QStringLiteral(":/tutelary/icon/128.png")));
    const shared::CSettings& settings = shared::CSettings::Instance();

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    auto* top = new QHBoxLayout;
    // The caption is set once from the settings' user name and class; nothing here updates it
    // later.
    m_caption = new QLabel(langFormat("pupilCaption", settings.GetUserName(), settings.GetUserClass()), central);
    m_caption->setObjectName(QStringLiteral("pupilCaption"));
    QFont bold = m_caption->font();
    bold.setBold(true);
    m_caption->setFont(bold);
    m_state = new QLabel(central);
    m_state->setObjectName(QStringLiteral("stateLabel"));
    auto* help = new QPushButton(lang("helpButton"), central);
    help->setObjectName(QStringLiteral("helpButton"));
    connect(help, &QPushButton::clicked, this,
            [] { shared::CSettings::Instance().OpenHelpDocument(shared::HelpDocument::Tutelary); });
    top->addWidget(m_caption);
    top->addSpacing(20);
    top->addWidget(m_state, 1);
    top->addWidget(help);
    layout->addLayout(top);

    auto* splitter = new QSplitter(Qt::Horizontal, central);
    auto* left = new QWidget(splitter);
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);

    auto* lessonBox = new QGroupBox(lang("lessonBox"), left);
    auto* lessonLayout = new QVBoxLayout(lessonBox);
    m_lessonTitle = new QLabel(lang("noLesson"), lessonBox);
    m_lessonTitle->setObjectName(QStringLiteral("lessonTitle"));
    m_lessonTitle->setWordWrap(true);
    m_items = new QListWidget(lessonBox);
    m_items->setObjectName(QStringLiteral("lessonItems"));
    // A click shows the item's page; a double click or Enter also opens a
    // task this computer has only as the lesson's copy.
    connect(m_items, &QListWidget::itemActivated, this, &CTutelaryMainWnd::onItemActivated);
    // A single click only shows the page. Opening a kept copy of a task is left to
    // onItemActivated.
    connect(m_items, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        ShowPage(item->data(kItemFileRole).toString().toStdString());
    });
    lessonLayout->addWidget(m_lessonTitle);
    lessonLayout->addWidget(m_items);

    auto* setsBox = new QGroupBox(lang("setsBox"), left);
    auto* setsLayout = new QVBoxLayout(setsBox);
    m_sets = new QTreeWidget(setsBox);
    m_sets->setObjectName(QStringLiteral("setsTree"));
    m_sets->setColumnCount(2);
    m_sets->setHeaderLabels({lang("columnTask"), lang("columnState")});
    m_sets->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_sets->header()->setStretchLastSection(false);
    m_sets->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    // A double click goes through solveSelected, which ignores set rows.
    connect(m_sets, &QTreeWidget::itemDoubleClicked, this, [this] { solveSelected(); });
    m_solve = new QPushButton(lang("solveButton"), setsBox);
    m_solve->setObjectName(QStringLiteral("solveButton"));
    m_solve->setEnabled(false);
    connect(m_solve, &QPushButton::clicked, this, &CTutelaryMainWnd::solveSelected);
    // The Solve button is enabled only while a task row, one with a task index, is current.
    connect(m_sets, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        m_solve->setEnabled(item && item->data(0, kTaskIndexRole).isValid());
    });
    setsLayout->addWidget(m_sets);
    setsLayout->addWidget(m_solve, 0, Qt::AlignRight);

    leftLayout->addWidget(lessonBox, 2);
    leftLayout->addWidget(setsBox, 3);

    // The placeholder is added first, so it is index 0 of the stack, which clearLesson relies on.
    // The page view is added later by pageView.
    m_pages = new QStackedWidget(splitter);
    m_placeholder = new QLabel(lang("pagePlaceholder"), m_pages);
    m_placeholder->setObjectName(QStringLiteral("pagePlaceholder"));
    m_placeholder->setAlignment(Qt::AlignCenter);
    m_placeholder->setWordWrap(true);
    m_placeholder->setStyleSheet(QStringLiteral("QLabel { background: #9FB4C6; color: #203060; }"));
    m_pages->addWidget(m_placeholder);
    splitter->addWidget(left);
    splitter->addWidget(m_pages);
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({380, 640});
    layout->addWidget(splitter, 1);
    setCentralWidget(central);

    connect(&m_session, &CPupilSession::stateChanged, this, &CTutelaryMainWnd::updateState);
    connect(&m_session, &CPupilSession::setChanged, this, &CTutelaryMainWnd::onSetChanged);
    connect(&m_session, &CPupilSession::lessonStarted, this, &CTutelaryMainWnd::fillLesson);
    connect(&m_session, &CPupilSession::lessonStopped, this, &CTutelaryMainWnd::clearLesson);
    connect(&m_session, &CPupilSession::lessonNavigation, this, &CTutelaryMainWnd::onNavigation);
    connect(&m_session, &CPupilSession::taskFileReceived, this, &CTutelaryMainWnd::retitleItems);
    connect(&m_session, &CPupilSession::logLine, this, [this](const QString& line) { log(line.toStdString()); });

    // The listener is registered under the lesson player's window class name, so solving programs
    // hand their saves to this window.
    m_listener = std::make_unique<platform::ipc::Listener>(
        this, shared::WindowClassName(shared::ProgramKind::Tutelary), [this](std::uint32_t code, std::string text) {
            // The sender waits until this returns: the work is queued.
            QTimer::singleShot(0, this, [this, code, text = std::move(text)] {
                // The code is passed on unchecked; OnSavedTask drops every code but the two save
                // codes.
                OnSavedTask(static_cast<int>(code), text);
            });
        });

    // The stored sets are put in the tree before any session change arrives. Each set with saves
    // not yet handed in is noted in the log.
    updateState();
    for (const StoredSet& set : m_store.Sets()) {
        fillSet(QString::fromStdString(set.id));
        if (set.HasUnsent())
            log("Saves not handed in yet: set " + set.id);
    }
    // Files of the pupil's folder that did not read are named once; they
    // stay as they are.
    if (!m_store.Unread().empty()) {
        // Each unread file goes on its own line; files flagged tooLarge are wrapped in the
        // "fileTooLarge" text.
        QString files;
        for (const UnreadFile& file : m_store.Unread())
            files += QStringLiteral("\n") +
                     (file.tooLarge ? langFormat("fileTooLarge", file.path) : QString::fromStdString(file.path));
        // The warning is deferred to the event loop, so it is raised only after the constructor
        // has returned, with this window as its parent.
        QTimer::singleShot(0, this, [this, files] {
            platform::showMessage(langFormat("erFilesUnread", files.toStdString()).toStdString(),
                                  shared::GetLangString("messageTitle"), platform::MessageIcon::Warning,
                                  platform::MessageButtons::Ok, this);
        });
        for (const UnreadFile& file : m_store.Unread())
            log("Not read: " + file.path + (file.tooLarge ? " (too large)" : ""));
    }
    // A lesson the store kept is shown again if ReadLesson can still read it. Otherwise the
    // "noLesson" title stays.
    if (const std::optional<std::string>& lesson = m_store.Lesson())
        if (const std::optional<LessonMessage> read = ReadLesson(*lesson))
            fillLesson(*read);
}

CTutelaryMainWnd::~CTutelaryMainWnd() = default;

bool CTutelaryMainWnd::isListening() const
{
    // False before the listener is made, and whenever the listener reports it is not listening.
    return m_listener && m_listener->isListening();
}

void CTutelaryMainWnd::log(const std::string& line) const
{
    // Each log line is ended with CR LF before it goes to the net log.
    shared::NetLogWrite(line + "\r\n");
}

void CTutelaryMainWnd::updateState()
{
    switch (m_session.state()) {
    case CPupilSession::State::Waiting:
        // Waiting with no teacher host set is told apart from waiting for a known one.
        m_state->setText(m_session.options().teacherHost.empty() ? lang("stateNoTeacher") : lang("stateWaiting"));
        break;
    case CPupilSession::State::Connected:
        m_state->setText(lang("stateConnected") + QStringLiteral(" (") +
                         QString::fromStdString(m_session.options().teacherHost) + QStringLiteral(")"));
        break;
    case CPupilSession::State::TeacherGone:
        m_state->setText(lang("stateTeacherGone"));
        break;
    }
}

// Called for a new lesson from the session and for the kept lesson at start. The list is rebuilt
// from scratch each time.
void CTutelaryMainWnd::fillLesson(const LessonMessage& lesson)
{
    m_lessonTitle->setText(langFormat("lessonTitle", lesson.title));
    // The placeholder may still hold the ended-lesson text from clearLesson, so it is reset here.
    m_placeholder->setText(lang("pagePlaceholder"));
    log("Lesson shown: " + lesson.title);
    m_items->clear();
    for (const LessonItem& item : lesson.items) {
        // Items whose file SafeRelativePath refuses are dropped and logged. The rest keep their
        // relative path and the lesson's title in the item's data roles.
        const std::optional<std::string> relative = SafeRelativePath(item.file);
        if (!relative) {
            log("Lesson item refused: " + item.file);
            continue;
        }
        auto* row = new QListWidgetItem(m_items);
        row->setData(kItemFileRole, QString::fromStdString(*relative));
        row->setData(kItemTitleRole, QString::fromStdString(item.title));
    }
    // Titles are filled only after every row exists, since retitleItems walks the whole list.
    retitleItems();
    if (m_items->count() > 0) {
        m_items->setCurrentRow(0);
        // The first item is made current and its page shown. A lesson with no accepted item leaves
        // the page area as it was.
        ShowPage(m_items->item(0)->data(kItemFileRole).toString().toStdString());
    }
}

// Also runs when the session reports a received task file, so an item first named by its file name
// gets its real title once the copy arrives.
void CTutelaryMainWnd::retitleItems()
{
    for (int row = 0; row < m_items->count(); ++row) {
        QListWidgetItem* entry = m_items->item(row);
        LessonItem item;
        item.file = entry->data(kItemFileRole).toString().toStdString();
        item.title = entry->data(kItemTitleRole).toString().toStdString();
        // A task of the teacher's own folder is titled from the copy the
        // lesson brought, once it has come.
        std::string path = m_installRoot + item.file;
        // The install root is joined without a separator, so it must end in one. When the file is
        // not there, the copy the store kept is read instead; if neither exists, itemTitle falls
        // back to the file name.
        if (!platform::paths::fileExists(path))
            if (const std::optional<std::string> kept = m_store.TaskFileOf(item.file))
                path = *kept;
        entry->setText(QString::fromStdString(itemTitle(path, item)));
    }
}

void CTutelaryMainWnd::clearLesson()
{
    m_lessonTitle->setText(lang("lessonEnded"));
    m_items->clear();
    m_placeholder->setText(lang("lessonEndedPage"));
    // Index 0 of the stack is the placeholder.
    m_pages->setCurrentIndex(0);
    // Clearing the path makes a later ShowPage of the same page navigate anew, rather than count
    // as already shown.
    m_pagePath.clear();
    log("Lesson ended");
}

// ShowPage is tried first. Only when the page is refused or missing here is the store's kept copy
// read whole and sent to Stepwell. With no kept copy or a failed read, nothing happens.
void CTutelaryMainWnd::onItemActivated(QListWidgetItem* item)
{
    if (!item)
        return;
    const std::string file = item->data(kItemFileRole).toString().toStdString();
    if (ShowPage(file))
        return;
    // A task of the teacher's own folder, which this computer lacks: the
    // copy the lesson brought opens in Stepwell.
    if (const std::optional<std::string> kept = m_store.TaskFileOf(file)) {
        if (const std::optional<std::string> text = ReadWholeFile(*kept))
            shared::CProgramLauncher::Instance().Launch(this, shared::ProgramKind::Stepwell,
                                                        shared::CopyDataCode::OpenLibraryTask, *text);
    }
}

// The view is made on first use and reused afterwards. m_page stays null until then, which jumpTo
// and onNavigation check.
platform::html::HtmlView& CTutelaryMainWnd::pageView()
{
    if (m_page)
        return *m_page;
    m_page = new platform::html::HtmlView(m_pages);
    m_page->setObjectName(QStringLiteral("pageView"));
    // The engine's own menu (Back, Reload, View page source, in English)
    // would leave or show the teacher's page: the page view has none.
    // (The engine's view is found by its class: the engine module is
    // loaded only with the first view.)
    for (QWidget* child : m_page->findChildren<QWidget*>())
        if (child->inherits("QWebEngineView"))
            child->setContextMenuPolicy(Qt::NoContextMenu);
    // The bridge script comes from the application's resources. It is installed before ShowPage
    // first navigates, so every page shown gets it.
    QFile script(QStringLiteral(":/tutelary/pupil_page.js"));
    script.open(QIODevice::ReadOnly);
    m_page->enableBridge(QString::fromUtf8(script.readAll()));
    // Task links are never followed: the navigation is refused, and the link's argument goes to
    // onTaskLink on a later event-loop turn, after the filter has returned. Every other URL is
    // allowed.
    m_page->setNavigationFilter([this](const QUrl& url, platform::html::HtmlView::NavigationType, bool mainFrame) {
        const std::string text = url.isLocalFile() ? url.toLocalFile().toStdString() : url.toString().toStdString();
        if (const std::optional<std::string> argument = coursewright::TaskLinkArgument(text)) {
            QTimer::singleShot(0, this, [this, argument = *argument] { onTaskLink(argument); });
            return false;
        }
        // Local main-frame navigations, including links clicked inside the page, update
        // m_pagePath. It then names the page actually shown, not only the one ShowPage asked for.
        if (mainFrame && url.isLocalFile())
            m_pagePath = url.toLocalFile().toStdString();
        return true;
    });
    // The pupil's log tells what the teacher's lesson showed on this computer.
    connect(m_page, &platform::html::HtmlView::pageCompleted, this, [this](const QUrl& url) {
        const std::string path = url.toLocalFile().toStdString();
        // Paths under the install root are logged relative to it; other paths are logged whole.
        log("Page shown: " + (path.starts_with(m_installRoot) ? path.substr(m_installRoot.size()) : path));
        // A page left before it came up reports in late: the place waits for its own page.
        if (path == m_pagePath && !m_pendingPlace.empty())
            jumpTo(std::exchange(m_pendingPlace, std::string()));
    });
    // The page's script reports what it would not do: "refused" for a script navigation that is
    // not one of the page's links, and "noPlace" for a jump to a place the page lacks. Other kinds
    // are ignored.
    connect(m_page->bridge(), &platform::html::PageBridge::reported, this,
            [this](const QString& kind, const QVariantMap& data) {
                if (kind == QLatin1String("refused"))
                    log("Script navigation that is no link of the page ignored: " +
                        data.value(QStringLiteral("target")).toString().toStdString());
                else if (kind == QLatin1String("noPlace"))
                    log("No such place on the page shown: " +
                        data.value(QStringLiteral("place")).toString().toStdString());
            });
    m_pages->addWidget(m_page);
    return *m_page;
}

bool CTutelaryMainWnd::ShowPage(const std::string& reference)
{
    // Example: "tasks/a.htm#ex2" splits at index 11 into the page "tasks/a.htm" and the place
    // "ex2". With no "#", find gives npos, and substr keeps the whole reference.
    const std::size_t hash = reference.find('#');
    const std::optional<std::string> relative = SafeRelativePath(reference.substr(0, hash));
    // A refused or missing page leaves the current page, m_pagePath and any pending place
    // untouched.
    if (!relative) {
        log("Page refused: " + reference);
        return false;
    }
    const std::string path = m_installRoot + *relative;
    if (!platform::paths::fileExists(path)) {
        log("Page not on this computer: " + reference);
        return false;
    }
    // The view is made on first need and brought to the front before any navigation.
    platform::html::HtmlView& view = pageView();
    m_pages->setCurrentWidget(&view);
    // A place of the page ("#" part) is jumped to once the page is up.
    const std::string place = hash == std::string::npos ? std::string() : reference.substr(hash + 1);
    // There are three cases. A different page is navigated to, and its place is kept for
    // pageCompleted. The same page, still loading, only has its pending place replaced. The same
    // page, already up, jumps at once, or stays put when there is no place.
    if (path != m_pagePath) {
        m_pagePath = path;
        m_pendingPlace = place;
        view.navigate(path);
    } else if (view.isLoading()) {
        m_pendingPlace = place;
    } else if (!place.empty()) {
        jumpTo(place);
    }
    return true;
}

void CTutelaryMainWnd::jumpTo(const std::string& place)
{
    // Does nothing before the page view exists; the jump itself is done by the page's script.
    if (m_page && m_page->bridge())
        emit m_page->bridge()->call(QStringLiteral("jump"), {{QStringLiteral("place"), QString::fromStdString(place)}});
}

// script is false for a page target and true for a script the teacher ran. Only page targets are
// resolved here.
void CTutelaryMainWnd::onNavigation(bool script, const QString& target)
{
    if (!script) {
        // The teacher's start page: the lesson's first page instead, or a
        // welcome when there is none here.
        if (const std::optional<std::string> page = SafeRelativePath(target.section(QLatin1Char('#'), 0, 0).toStdString());
            page && isTeachersStartPage(*page)) {
            // The teacher's start page is replaced by the lesson's first item when that can be
            // shown here, and otherwise by the welcome text on the placeholder.
            if (m_items->count() > 0 && ShowPage(m_items->item(0)->data(kItemFileRole).toString().toStdString())) {
                m_items->setCurrentRow(0);
                return;
            }
            m_placeholder->setText(lang("lessonWelcome"));
            m_pages->setCurrentWidget(m_placeholder);
            // Clearing the path makes a later ShowPage of the previous page load it again.
            m_pagePath.clear();
            log("Welcome shown for the teacher's start page");
            return;
        }
        // A refused or missing target changes neither the page nor the list's selection.
        if (!ShowPage(target.toStdString()))
            return;
        // The item of that page is marked when it is one of the lesson's;
        // else none is.
        const std::optional<std::string> relative =
            SafeRelativePath(target.section(QLatin1Char('#'), 0, 0).toStdString());
        const QString page = QString::fromStdString(relative.value_or(std::string()));
        int current = -1;
        for (int row = 0; row < m_items->count() && current < 0; ++row)
            if (m_items->item(row)->data(kItemFileRole).toString() == page)
                current = row;
        // Row -1 clears the current row, so no item stays marked for a page outside the lesson.
        m_items->setCurrentRow(current);
        return;
    }
    // A script runs only as one of the shown page's own links.
    if (!m_page || !m_page->bridge()) {
        log("Script navigation without a page ignored: " + target.toStdString());
        return;
    }
    // The page's script decides whether the target is one of its own links; a refusal comes back
    // as a "refused" report.
    emit m_page->bridge()->call(QStringLiteral("follow"), {{QStringLiteral("target"), target}});
}

// Returns whether a program was started. With no page shown, or an argument SplitTaskLink rejects,
// nothing is started.
bool CTutelaryMainWnd::onTaskLink(const std::string& argument)
{
    const std::optional<coursewright::TaskLinkTarget> link = coursewright::SplitTaskLink(argument);
    if (!link || m_pagePath.empty())
        return false;
    platform::xml::Document page;
    try {
        // The task page is read from the shown file, so a link acts on the page the pupil is
        // looking at.
        page = coursewright::LoadTaskPage(m_pagePath, m_pagePath);
    } catch (const platform::xml::Error&) {
        platform::showMessage(shared::GetLangString("errorSendingTask"), shared::GetLangString("messageTitle"),
                              platform::MessageIcon::Warning, platform::MessageButtons::Ok, this);
        return false;
    }
    auto& launcher = shared::CProgramLauncher::Instance();
    try {
        // "Curvance" and "NumAxis" both start Curvance, told apart by the copy-data code.
        // "Stepwell" sends the whole page, while "Stepwell2" sends only the task the link's id
        // names.
        if (link->target == "Curvance")
            return launcher.Launch(this, shared::ProgramKind::Curvance, shared::CopyDataCode::CurvanceGraphTask,
                                   page.xml());
        if (link->target == "NumAxis")
            return launcher.Launch(this, shared::ProgramKind::Curvance, shared::CopyDataCode::CurvanceAxisTask,
                                   page.xml());
        if (link->target == "Stepwell")
            return launcher.Launch(this, shared::ProgramKind::Stepwell, shared::CopyDataCode::OpenLibraryTask,
                                   page.xml());
        if (link->target == "Stepwell2")
            return launcher.Launch(this, shared::ProgramKind::Stepwell, shared::CopyDataCode::OpenLibraryTask,
                                   coursewright::OneJobTaskDocument(page, link->id).xml());
        if (link->target == "Rivodadi")
            return platform::shell::startProgram(m_installRoot + "kernel/bin/Rivodadi", {"/t:" + link->id});
    } catch (const coursewright::TaskLinkError& error) {
        platform::showMessage(error.what(), shared::GetLangString("messageTitle"), platform::MessageIcon::Warning,
                              platform::MessageButtons::Ok, this);
    }
    // "AddToPupils" is the teacher's alone; other targets do nothing.
    return false;
}

// Example: changes for A, B, then A in one burst leave m_changedSets as [A, B] and queue a single
// showSetChanges.
void CTutelaryMainWnd::onSetChanged(const QString& setId)
{
    if (!m_changedSet.contains(setId)) {
        m_changedSet.insert(setId);
        m_changedSets.append(setId);
    }
    if (m_setChangesQueued)
        return;
    m_setChangesQueued = true;
    QTimer::singleShot(0, this, &CTutelaryMainWnd::showSetChanges);
}

void CTutelaryMainWnd::showSetChanges()
{
    // The flag and set are cleared before redrawing, so a change arriving during the redraw queues
    // a new pass instead of being lost.
    m_setChangesQueued = false;
    m_changedSet.clear();
    const QList<QString> changed = std::exchange(m_changedSets, {});
    // Painting is held off while several sets are rebuilt, so the tree repaints once.
    m_sets->setUpdatesEnabled(false);
    for (const QString& id : changed)
        fillSet(id);
    m_sets->setUpdatesEnabled(true);
}

void CTutelaryMainWnd::fillSet(const QString& setId)
{
    // The store decides: a set it no longer has loses its tree item. Deleting a null item, for a
    // set never shown, does nothing.
    const StoredSet* set = m_store.FindSet(setId.toStdString());
    QTreeWidgetItem* top = m_setItems.value(setId);
    if (!set) {
        m_setItems.remove(setId);
        delete top;
        return;
    }
    int currentTask = -1;
    // The current task of this set is remembered by index, because its row is deleted and rebuilt
    // below. The "&& top" check stops a set not yet in the tree from matching top-level rows,
    // whose parent is null.
    if (QTreeWidgetItem* current = m_sets->currentItem(); current && current->parent() == top && top)
        currentTask = current->data(0, kTaskIndexRole).toInt();
    if (!top) {
        top = new QTreeWidgetItem(m_sets);
        top->setData(0, kSetIdRole, setId);
        m_setItems.insert(setId, top);
    }
    qDeleteAll(top->takeChildren());
    // A damaged set is named only by its number; any other set by its name, with the teacher when
    // one is known.
    if (set->damaged)
        top->setText(0, langFormat("damagedSet", set->number));
    else
        top->setText(0, set->teacher.empty() ? QString::fromStdString(set->name)
                                             : langFormat("setCaption", set->name, set->teacher));
    QTreeWidgetItem* restore = nullptr;
    for (std::size_t k = 0; k < set->tasks.size(); ++k) {
        const StoredTask& task = set->tasks[k];
        if (!task.saved && task.received.xml.empty())
            continue;  // a place of a damaged set without a save
        auto* row = new QTreeWidgetItem(top);
        row->setText(0, task.received.title.empty() ? langFormat("taskFallbackTitle", task.received.num)
                                                    : QString::fromStdString(task.received.title));
        // Not saved shows "received"; saved with unsent work shows "with saves"; saved and sent
        // shows "handed in".
        row->setText(1, !task.saved    ? lang("taskReceived")
                        : task.unsent  ? lang("taskWithSaves")
                                       : lang("taskHandedIn"));
        row->setData(0, kSetIdRole, setId);
        // The index kept is the task's index in the store, not the row number, since skipped
        // places leave gaps.
        row->setData(0, kTaskIndexRole, static_cast<int>(k));
        if (currentTask == static_cast<int>(k))
            restore = row;
    }
    top->setExpanded(true);
    // The current row is restored only if that task is still listed.
    if (restore)
        m_sets->setCurrentItem(restore);
}

void CTutelaryMainWnd::solveSelected()
{
    QTreeWidgetItem* item = m_sets->currentItem();
    // Set rows have no task index and are ignored, as is an empty selection.
    if (!item || !item->data(0, kTaskIndexRole).isValid())
        return;
    SolveTask(item->data(0, kSetIdRole).toString().toStdString(),
              static_cast<std::size_t>(item->data(0, kTaskIndexRole).toInt()));
}

// Returns false for an unknown set or an out-of-range index. It also returns false, with a
// message, when no text could be made or the program did not start.
bool CTutelaryMainWnd::SolveTask(const std::string& setId, std::size_t index)
{
    const StoredSet* set = m_store.FindSet(setId);
    if (!set || index >= set->tasks.size())
        return false;
    const StoredTask& task = set->tasks[index];
    // The pupil's own save is preferred to the task as received. WithPlace stamps it with the set
    // and index, so the program's save comes back to this place.
    const std::optional<std::string> text = WithPlace(task.saved ? *task.saved : task.received.xml, {setId, index});
    // A graph or number-axis task opens in Curvance, which hands it back with its place as code 8.
    const SolvingProgram program = text ? SolvingProgramOf(*text) : SolvingProgram{};
    if (!text || !shared::CProgramLauncher::Instance().Launch(this, program.kind, program.code, *text)) {
        platform::showMessage(shared::GetLangString("erOpenStepwell"), shared::GetLangString("messageTitle"),
                              platform::MessageIcon::Warning, platform::MessageButtons::Ok, this);
        return false;
    }
    return true;
}

void CTutelaryMainWnd::OnSavedTask(int code, const std::string& text)
{
    // Only the two save codes are handled; any other copy-data code is dropped silently.
    if (code != shared::CopyDataCode::SavedFormulaTask && code != shared::CopyDataCode::SavedGraphicTask)
        return;
    const std::optional<SavedTask> saved = ReadSavedTask(text);
    if (!saved) {
        log("A saved task that holds no task ignored");
        return;
    }
    // A save is kept in its set when it names a place the store accepts. Otherwise, or when it has
    // no place, it is kept loose. Only when that also fails is the pupil told the save was not
    // kept.
    bool kept = false;
    if (saved->place) {
        kept = m_store.SaveTask(*saved->place, saved->taskXml);
        if (!kept)
            log("A saved task for no place of a set kept apart");
    }
    if (!kept && !m_store.KeepLooseSave(saved->taskXml)) {
        platform::showMessage(shared::GetLangString("erSaveNotKept"), shared::GetLangString("messageTitle"),
                              platform::MessageIcon::Error, platform::MessageButtons::Ok, this);
        return;
    }
    // Only a save stored in its set changes the tree; a loose save does not.
    if (kept)
        onSetChanged(QString::fromStdString(saved->place->setId));
}

void CTutelaryMainWnd::closeEvent(QCloseEvent* event)
{
    // With unsent saves, any answer but Yes keeps the window open. Without them, the window closes
    // without asking.
    if (m_store.HasUnsentSaves() &&
        platform::showMessage(shared::GetLangString("unsentOnClose"), shared::GetLangString("messageTitle"),
                              platform::MessageIcon::Question, platform::MessageButtons::YesNo,
                              this) != platform::MessageAnswer::Yes) {
        event->ignore();
        return;
    }
    // The session is stopped before the close is accepted.
    m_session.Stop();
    event->accept();
}

}  // namespace tutelary
