/*
 * Runs the library pane's view. Navigations to chapter, summary or task pages are cancelled here
 * and shown in the chapter view instead. A right click on a library item builds a menu whose
 * actions act on that item. OnContextMenu must run before the three item handlers, because it
 * records the href, type, reference and list reference they read. Lesson changes go through the
 * lesson host: adding an item saves the current lesson file and reloads the lesson view, and
 * deleting the open lesson's library file makes the host forget that file.
 */
#include "coursewright/views/content_view.h"

#include <QCursor>
#include <QMenu>

#include <cstdio>

#include "coursewright/app/main_frame.h"
#include "coursewright/lessons/lesson_files.h"
#include "coursewright/pages/lesson_items.h"
#include "coursewright/pages/page_paths.h"
#include "coursewright/views/chapter_view.h"
#include "coursewright/views/lesson_view.h"
#include "coursewright/views/pane_views.h"
#include "coursewright/model/teacher_login.h"
#include "platform/message_box.h"
#include "platform/text.h"
#include "shared/language.h"

namespace coursewright {

CContentView::CContentView(QWidget* parent) : HtmlView(parent)
{
    setObjectName(QStringLiteral("CContentView"));
    // The library pane shows no browser menu.
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        child->setContextMenuPolicy(Qt::NoContextMenu);
    SetUpPaneView(
        *this, [this](const std::string& url) { return OnBeforeNavigate2(url); },
        [this](const QVariantMap& element) { OnContextMenu(element); });
    connect(this, &HtmlView::bridgeFailed, this, [this] {
        // Without a frame, a failed bridge goes unreported.
        if (m_frame)
            m_frame->DoMessageBox("Ошибка при подключении к событиям!");
    });
}

void CContentView::Navigate2(const std::string& target) { NavigateView(*this, target); }

void CContentView::SetFrame(CCoursewrightMainFrame* frame, LessonHost host)
{
    m_frame = frame;
    m_host = std::move(host);
}

void CContentView::ShowInChapterView(const std::string& reference)
{
    if (m_frame && m_frame->chapterView())
        m_frame->chapterView()->Navigate2(reference);
}

bool CContentView::OnBeforeNavigate2(const std::string& url)
{
    // A page that is not a chapter page loads in this pane as usual; a chapter page is cancelled
    // here and shown in the chapter view.
    if (!m_frame || !IsChapterPage(url, m_frame->InstallRoot()))
        return false;
    ShowInChapterView(url);
    return true;
}

void CContentView::OnContextMenu(const QVariantMap& element)
{
    // The item is cleared first, so a click on anything other than a leaf leaves the handlers with
    // an empty reference and they do nothing.
    m_hasItem = false;
    m_itemRef.clear();
    m_listRef.clear();
    // ctType is compared in lower case, so "Book" and "BOOK" are skipped too.
    if (ElementAttribute(element, "tag") != "A" || ElementAttribute(element, "itemType") != "treeLeaf" ||
        platform::text::asciiLower(ElementAttribute(element, "ctType")) == "book")
        return;
    m_hasItem = true;
    m_itemHref = ElementAttribute(element, "href");
    m_itemType = ElementAttribute(element, "ctType");
    m_listRef = ElementAttribute(element, "srchref");
    const bool editable = ElementAttribute(element, "editable") == "true";
    // An editable lesson is referred to by its meHref and any other item by its href; the delete
    // and edit handlers use this reference.
    m_itemRef = editable ? ElementAttribute(element, "meHref") : m_itemHref;
    const std::string deletable = ElementAttribute(element, "delStatus");

    // Menu 131: add, delete, edit, each where it applies.
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("libraryItemMenu"));
    const auto add = [&](int id, const char* key, auto handler) {
        QAction* action = menu.addAction(QString::fromStdString(shared::GetLangString(key)));
        // The command id is kept on the action; the work itself is done by the connected handler.
        action->setData(id);
        connect(action, &QAction::triggered, this, handler);
    };
    if (m_host.OpenDocument())
        add(kCmdAddToLesson, "addToLesson", [this] { OnAddToLesson(); });
    // A delStatus that is present but empty still offers Delete; only a missing attribute or
    // "false" withholds it.
    if (HasElementAttribute(element, "delStatus") && deletable != "false")
        add(kCmdDeleteItem, "deleteItem", [this] { OnDeleteItem(); });
    if (editable)
        add(kCmdEditLesson, "editLesson", [this] { OnEditLesson(); });
    if (!menu.isEmpty())
        menu.exec(QCursor::pos());
}

void CContentView::OnAddToLesson()
{
    platform::xml::Document* lesson = m_host.OpenDocument();
    // The checks run again here because a lesson may no longer be open, or no item recorded, when
    // the action fires.
    if (!m_hasItem || !lesson || !m_frame)
        return;
    try {
        // False means nothing was added, so nothing is saved or marked as changed.
        if (!AddLessonItem(*lesson, m_itemHref, m_itemType, m_frame->InstallRoot()))
            return;
        const std::string file = CurrentLessonFile();
        lesson->save(file);
        // ShowLessonFile reloads the view when it already shows this file, so the added item
        // appears.
        if (CLessonView* view = m_frame->lessonView())
            view->ShowLessonFile(file);
        if (m_host.markChanged)
            m_host.markChanged();
    } catch (const platform::xml::Error& error) {
        m_frame->DoMessageBox(error.what());
    }
}

void CContentView::OnEditLesson()
{
    if (m_itemRef.empty() || !m_frame || !m_host.openLesson)
        return;
    // A failed open is written to stderr and also shown to the teacher.
    if (!m_host.openLesson(NormalizeFileRef(m_itemRef))) {
        std::fputs("Error send Lesson\n", stderr);
        m_frame->DoMessageBox(shared::GetLangString("erSendLesson"));
    }
}

void CContentView::OnDeleteItem()
{
    if (m_itemRef.empty() || m_listRef.empty() || !m_frame)
        return;
    if (platform::showMessage(shared::GetLangString("deleteItemTask"), shared::GetLangString("messageTitle"),
                              platform::MessageIcon::Question, platform::MessageButtons::OkCancel,
                              m_frame) != platform::MessageAnswer::Ok)
        return;
    try {
        const LibraryDelete outcome = DeleteLibraryItem(m_listRef, m_itemRef, m_frame->InstallRoot());
        // Only a list that could not be loaded is reported; any other result besides Deleted ends
        // quietly.
        if (outcome.result == LibraryDeleteResult::ListNotLoaded) {
            m_frame->DoMessageBox(FormatLangText("erLoadFile", outcome.listPath));
            return;
        }
        if (outcome.result != LibraryDeleteResult::Deleted)
            return;
        m_frame->RefreshViews();
    } catch (const platform::xml::Error& error) {
        m_frame->DoMessageBox(SaveFailureText(error));
        return;
    }
    // The lesson open was deleted: it must be saved anew.
    if (m_host.lessonFile &&
        platform::text::asciiLower(NormalizeFileRef(m_itemRef)) == platform::text::asciiLower(m_host.lessonFile())) {
        if (m_host.markChanged)
            m_host.markChanged();
        if (m_host.forgetLessonFile)
            m_host.forgetLessonFile();
    }
}

}  // namespace coursewright
