/*
 * Runs the lesson pane's view, which shows the lesson being built. Chapter pages are sent to the
 * chapter view. A right click on a lesson item records its href and type and offers Delete, Up and
 * Down. Each successful change is saved to the current lesson file, shown again and marked as
 * changed through the lesson host.
 */
#include "coursewright/views/lesson_view.h"

#include <QCursor>
#include <QMenu>

#include "coursewright/app/main_frame.h"
#include "coursewright/views/chapter_view.h"
#include "coursewright/views/pane_views.h"
#include "shared/language.h"

namespace coursewright {

CLessonView::CLessonView(QWidget* parent) : HtmlView(parent)
{
    setObjectName(QStringLiteral("CLessonView"));
    SetUpPaneView(
        *this, [this](const std::string& url) { return OnBeforeNavigate2(url); },
        [this](const QVariantMap& element) { OnContextMenu(element); });
    connect(this, &HtmlView::bridgeFailed, this, [this] {
        if (m_frame)
            m_frame->DoMessageBox("Ошибка при подключении к событиям!");
    });
}

void CLessonView::Navigate2(const std::string& target) { NavigateView(*this, target); }

void CLessonView::ShowLessonFile(const std::string& file)
{
    // When the file is already the page shown, reload reads the saved changes again; any other
    // file is navigated to.
    if (PagePathOf(url()) == file)
        reload();
    else
        Navigate2(file);
}

void CLessonView::SetFrame(CCoursewrightMainFrame* frame, LessonHost host)
{
    m_frame = frame;
    m_host = std::move(host);
}

bool CLessonView::OnBeforeNavigate2(const std::string& url)
{
    if (!m_frame || !IsChapterPage(url, m_frame->InstallRoot()) || !m_frame || !m_frame->chapterView())
        return false;
    m_frame->chapterView()->Navigate2(url);
    return true;
}

void CLessonView::OnContextMenu(const QVariantMap& element)
{
    // The menu appears only while a lesson is open, and only for a leaf that has no editable
    // attribute, whatever its value.
    if (!m_host.OpenDocument() || ElementAttribute(element, "itemType") != "treeLeaf" ||
        HasElementAttribute(element, "editable"))
        return;
    m_itemHref = ElementAttribute(element, "href");
    m_itemType = ElementAttribute(element, "ctType");
    // Menu 136's first popup.
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("lessonItemMenu"));
    const auto add = [&](int id, const char* key, auto handler) {
        QAction* action = menu.addAction(QString::fromStdString(shared::GetLangString(key)));
        action->setData(id);
        connect(action, &QAction::triggered, this, handler);
    };
    // The menu always holds all three items, in this order.
    add(kCmdDeleteItem, "deleteItem", [this] { OnDeleteItem(); });
    add(kCmdMoveUp, "UP", [this] { OnMoveItem(MoveDirection::Up); });
    add(kCmdMoveDown, "DOWN", [this] { OnMoveItem(MoveDirection::Down); });
    menu.exec(QCursor::pos());
}

void CLessonView::SaveAndShow()
{
    // Precondition: a lesson is open. Both callers check OpenDocument before they reach this
    // point.
    const std::string file = CurrentLessonFile();
    m_host.OpenDocument()->save(file);
    ShowLessonFile(file);
    if (m_host.markChanged)
        m_host.markChanged();
}

void CLessonView::OnDeleteItem()
{
    platform::xml::Document* lesson = m_host.OpenDocument();
    if (!lesson || !m_frame)
        return;
    try {
        // A false result means the lesson was not changed, so it is neither saved nor reloaded.
        if (DeleteLessonItem(*lesson, m_itemHref, m_itemType, m_frame->InstallRoot()))
            SaveAndShow();
    } catch (const platform::xml::Error& error) {
        m_frame->DoMessageBox(error.what());
    } catch (const std::exception&) {
        // Any other std::exception shows only a generic text.
        m_frame->DoMessageBox("error");
    }
}

void CLessonView::OnMoveItem(MoveDirection direction)
{
    platform::xml::Document* lesson = m_host.OpenDocument();
    if (!lesson || !m_frame)
        return;
    try {
        if (MoveLessonItem(*lesson, m_itemHref, m_itemType, direction, m_frame->InstallRoot()))
            SaveAndShow();
    } catch (const std::exception&) {
        // A move that fails leaves the lesson as it was, without a word.
    }
}

}  // namespace coursewright
