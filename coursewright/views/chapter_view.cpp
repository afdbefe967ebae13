#include "coursewright/views/chapter_view.h"

#include <QCursor>
#include <QFile>
#include <QKeyEvent>
#include <QMenu>
#include <QMetaObject>
#include <QResizeEvent>
#include <QTimer>
#include <QVariantList>
#include <QVariantMap>

#include <algorithm>

#include "coursewright/app/command_ids.h"
#include "coursewright/app/main_frame.h"
#include "coursewright/lessons/lesson_files.h"
#include "coursewright/pages/notes_store.h"
#include "coursewright/pages/page_paths.h"
#include "coursewright/pages/task_link.h"
#include "platform/html/page_bridge.h"
#include "platform/paths.h"
#include "platform/shell.h"
#include "shared/language.h"
#include "shared/launcher.h"
#include "shared/settings.h"

namespace coursewright {

namespace {

// The text the views weigh a URL by: a file: URL's local path with its "#"
// part, any other URL as it stands; "\" made "/".
std::string NavigationText(const QUrl& url)
{
    std::string text = PagePathOf(url);
    if (url.isLocalFile() && url.hasFragment())
        text += "#" + url.fragment(QUrl::FullyDecoded).toStdString();
    return text;
}

// The chapter view's page script (chapter_page.js, a resource).
QString ChapterPageScript()
{
    QFile file(QStringLiteral(":/coursewright/chapter_page.js"));
    file.open(QIODevice::ReadOnly);
    return QString::fromUtf8(file.readAll());
}

}  // namespace

std::string PagePathOf(const QUrl& url)
{
    std::string path = (url.isLocalFile() ? url.toLocalFile() : url.toString()).toStdString();
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

void NavigateView(platform::html::HtmlView& view, const std::string& target)
{
    if (target.rfind("file:", 0) == 0)
        view.navigate(QUrl(QString::fromStdString(target)).toLocalFile().toStdString());
    else
        view.navigate(target);
}

CCoursewrightChapterView::CCoursewrightChapterView(CCoursewrightMainFrame& frame, QWidget* parent)
    : HtmlView(parent), m_frame(frame)
{
    setObjectName(QStringLiteral("CCoursewrightChapterView"));
    // The view hides itself while a page loads. Once the teacher has sized a
    // bar by its edge, the main window keeps the bars' sizes as they are: a
    // layout pass while the view is hidden would hand its room to the bars
    // for good, and it would come back with no width, out of sight. Hidden,
    // it keeps its place.
    QSizePolicy policy = sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    setSizePolicy(policy);
    setNavigationFilter([this](const QUrl& url, NavigationType /*type*/, bool isMainFrame) {
        return !isMainFrame || !OnBeforeNavigate2(NavigationText(url));
    });
    connect(this, &HtmlView::backForwardChanged, this, [this](bool canGoBack, bool canGoForward) {
        OnCommandStateChange(kCscNavigateForward, canGoForward);
        OnCommandStateChange(kCscNavigateBack, canGoBack);
    });
    // A page is complete once its bridge reports in, never at the end of
    // its load.
    connect(this, &HtmlView::pageCompleted, this, [this](const QUrl& url) { OnDocumentComplete(url); });
    connect(this, &HtmlView::bridgeFailed, this, [this] {
        show();
        m_frame.DoMessageBox("Ошибка при подключении к событиям!");
    });
    enableBridge(ChapterPageScript());
    connect(bridge(), &platform::html::PageBridge::reported, this,
            [this](const QString& kind, const QVariantMap& data) { OnPageEvent(kind, data); });
}

bool CCoursewrightChapterView::OnBeforeNavigate2(const std::string& rawUrl)
{
    const std::string url = platform::paths::toSlashes(rawUrl);
    if (url == m_currentPagePath)
        return true;
    // A task link is told by its path below the install root: the root's own
    // name may hold commas.
    if (const auto argument = TaskLinkArgument(PagePathBelow(url, {m_frame.InstallRoot(), WorkFolder()}))) {
        // The program is started once the engine has had its answer.
        QTimer::singleShot(0, this, [this, argument = *argument] { OnTaskLink(argument); });
        return true;
    }
    bool jump = false;
    const std::size_t hash = url.rfind('#');
    if (hash != std::string::npos) {
        std::string page = url.substr(0, hash);
        // A file: URL's local path (the leading "/" is the path's own).
        if (page.rfind("file:", 0) == 0)
            page = PagePathOf(QUrl(QString::fromStdString(page)));
        if (m_currentPagePath.find(page) != std::string::npos) {
            m_currentPagePath = page;
            jump = true;
        }
    }
    const bool script = url.find("javascript:") != std::string::npos;
    if (!script && !jump) {
        hide();
        m_sinkConnected = false;
    }
    if (script) {
        PostLessonAction(url, 1);
    } else {
        // A page outside the install root has no reference a pupil's
        // computer could follow: nothing is posted for it.
        const std::string reference = shared::MakeRelativePath(url, m_frame.InstallRoot());
        if (!reference.empty())
            PostLessonAction(reference, 0);
    }
    return false;
}

void CCoursewrightChapterView::PostLessonAction(const std::string& reference, int flag)
{
    // Posted: the frame takes it after the navigation's own handling.
    if (!m_lessonActionSink) {
        m_frame.PostLessonAction(reference, flag == 1);
        return;
    }
    QMetaObject::invokeMethod(
        this, [sink = m_lessonActionSink, reference, flag] { sink(reference, flag); }, Qt::QueuedConnection);
}

void CCoursewrightChapterView::OnDocumentComplete(const QUrl& url)
{
    const std::string path = PagePathOf(url);
    if (path == m_currentPagePath) {
        m_sinkConnected = true;
        show();
        return;
    }
    m_currentPagePath = path;
    m_notesShown = false;
    if (path.find(m_suffix) != std::string::npos && !m_suffix.empty())
        ShowPageNotes();
    if (path == "about:blank")
        emit bridge()->call(QStringLiteral("background"), {{QStringLiteral("color"), QString(kBlankPageColor)}});
    m_sinkConnected = true;
    // Keys reach the page's widget (the engine's focus proxy, made with the
    // first page): the view sees them first.
    for (QWidget* child : findChildren<QWidget*>())
        child->installEventFilter(this);
    show();
}

void CCoursewrightChapterView::ShowPageNotes()
{
    QVariantList notes;
    for (const PageNote& note : m_frame.GetPageNotes(m_currentPagePath)) {
        notes.append(QVariantMap{{QStringLiteral("tag"), QString::fromStdString(note.anchorTag)},
                                 {QStringLiteral("index"), note.anchorIndex},
                                 {QStringLiteral("type"), note.type},
                                 {QStringLiteral("description"), QString::fromStdString(note.description)}});
    }
    emit bridge()->call(QStringLiteral("showNotes"),
                        {{QStringLiteral("root"), QString::fromStdString(m_frame.InstallRoot())},
                         {QStringLiteral("notes"), notes}});
    m_notesShown = true;
}

void CCoursewrightChapterView::OnPageEvent(const QString& kind, const QVariantMap& data)
{
    if (!m_sinkConnected)
        return;
    if (kind == QLatin1String("navigate")) {
        // "#" and "javascript:" links: the page follows them by itself.
        OnBeforeNavigate2(NavigationText(QUrl(data.value(QStringLiteral("url")).toString())));
    } else if (kind == QLatin1String("noteError")) {
        m_frame.DoMessageBox("Error");
    } else if (kind == QLatin1String("noteDropped")) {
        const std::string tag = data.value(QStringLiteral("tag")).toString().toStdString();
        const int index = data.value(QStringLiteral("index")).toInt();
        const int kind = data.value(QStringLiteral("kind")).toInt();
        if (m_frame.HasNote(m_currentPagePath, tag, index)) {
            m_frame.DoMessageBox(shared::GetLangString("noteExists"));
            return;
        }
        emit bridge()->call(QStringLiteral("addNote"), {{QStringLiteral("kind"), kind},
                                                        {QStringLiteral("tag"), QString::fromStdString(tag)},
                                                        {QStringLiteral("index"), index}});
        m_frame.AddPageNote(m_currentPagePath, tag, index, kind, "");
    } else if (kind == QLatin1String("noteEdited")) {
        m_frame.AddPageNote(m_currentPagePath, data.value(QStringLiteral("tag")).toString().toStdString(),
                            data.value(QStringLiteral("index")).toInt(), kKeepNoteKind,
                            data.value(QStringLiteral("description")).toString().toStdString());
    } else if (kind == QLatin1String("contextmenu")) {
        // The element under the mouse becomes the current one, then the
        // page's own menu opens (the engine's was refused by the page).
        m_currentElement = data;
        ShowPageMenu();
    } else if (kind == QLatin1String("noteMenu")) {
        m_noteTag = data.value(QStringLiteral("anchorTagName")).toString().toStdString();
        m_noteIndex = data.value(QStringLiteral("anchorIndex")).toInt();
        // Menu 4: one popup with the delete-note command.
        QMenu menu(this);
        QAction* remove = menu.addAction(QString::fromStdString(shared::GetLangString("deleteItem")));
        remove->setData(kCmdDeleteNote);
        connect(remove, &QAction::triggered, this, [this] { OnDeleteNote(); });
        menu.setObjectName(QStringLiteral("noteMenu"));
        menu.exec(QCursor::pos());
    }
}

void CCoursewrightChapterView::ShowPageMenu()
{
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("pageMenu"));
    // The frame's own commands, enabled as its menu has them: the view's
    // history, never a page of the engine's.
    for (const int id : {kCmdBack, kCmdForward})
        if (QAction* command = m_frame.action(id))
            menu.addAction(command);
    if (!menu.isEmpty())
        menu.exec(QCursor::pos());
}

void CCoursewrightChapterView::OnDeleteNote()
{
    if (m_noteIndex < 0)
        return;
    m_frame.RemovePageNote(m_currentPagePath, m_noteTag, m_noteIndex);
    emit bridge()->call(QStringLiteral("removeNote"), {{QStringLiteral("tag"), QString::fromStdString(m_noteTag)},
                                                       {QStringLiteral("index"), m_noteIndex}});
    m_noteTag.clear();
    m_noteIndex = -1;
}

void CCoursewrightChapterView::OnTaskLink(const std::string& argument)
{
    // The page is read first: an unreadable page says so whatever the link.
    platform::xml::Document page;
    try {
        page = LoadTaskPage(platform::paths::resolve(m_currentPagePath), m_currentPagePath);
    } catch (const platform::xml::Error&) {
        m_frame.DoMessageBox(shared::GetLangString("errorSendingTask"));
        return;
    }
    const auto link = SplitTaskLink(argument);
    static const char* const kTargets[] = {"Curvance", "NumAxis", "Stepwell", "Stepwell2", "Rivodadi", "AddToPupils"};
    if (!link || std::none_of(std::begin(kTargets), std::end(kTargets),
                              [&](const char* target) { return link->target == target; }))
        return;
    const std::string& target = link->target;
    try {
        if (target == "Curvance")
            m_frame.LaunchTaskProgram(2, 4, page.xml());
        else if (target == "NumAxis")
            m_frame.LaunchTaskProgram(2, 5, page.xml());
        else if (target == "Stepwell")
            m_frame.LaunchTaskProgram(1, 3, page.xml());
        else if (target == "Stepwell2")
            m_frame.LaunchTaskProgram(1, 3, OneJobTaskDocument(page, link->id).xml());
        else if (target == "Rivodadi")
            platform::shell::startProgram(m_frame.InstallRoot() + "kernel/bin/Rivodadi", {"/t:" + link->id});
        else if (target == "AddToPupils") {
            const auto task = FindPageTask(page, link->id);
            m_frame.AddTaskToTasksPane(task ? task->xml() : std::string(), m_currentPagePath);
        }
    } catch (const TaskLinkError& error) {
        m_frame.DoMessageBox(error.what());
    } catch (const platform::xml::Error& error) {
        m_frame.DoMessageBox(error.what());
    }
}

void CCoursewrightChapterView::OnCommandStateChange(long command, bool enable)
{
    if (command == kCscNavigateForward)
        m_frame.EnableCommand(kCmdForward, enable);
    else if (command == kCscNavigateBack)
        m_frame.EnableCommand(kCmdBack, enable);
}

void CCoursewrightChapterView::resizeEvent(QResizeEvent* event)
{
    HtmlView::resizeEvent(event);
    const int width = event->size().width();
    if (m_lastWidth == 0)
        m_lastWidth = width;
    if (width != m_lastWidth) {
        if (m_notesShown)
            emit bridge()->call(QStringLiteral("reposition"), {});
        m_lastWidth = width;
    }
}

bool CCoursewrightChapterView::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // F5 would load the page again.
        if (key == Qt::Key_F5)
            return true;
        if (key == Qt::Key_Right && event->type() == QEvent::KeyPress)
            emit bridge()->call(QStringLiteral("nextStep"), {});
    }
    return HtmlView::eventFilter(watched, event);
}

}  // namespace coursewright
