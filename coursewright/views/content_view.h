#pragma once
// The library pane: the frame that holds the content view, which shows the
// library list (kernel/temp/biblio.xml through its sheet). Chapters,
// summaries and tasks go to the chapter view; a right click on a library
// item offers to add it to the lesson, open a lesson for editing, or delete
// the item from its library.
#include <QVariantMap>

#include <string>

#include "coursewright/views/lesson_host.h"
#include "coursewright/views/pane_frame.h"
#include "platform/html/html_view.h"

namespace coursewright {

class CCoursewrightMainFrame;

class CContentView : public platform::html::HtmlView {
public:
    static constexpr int kCmdAddToLesson = 32772;
    static constexpr int kCmdDeleteItem = 32852;
    static constexpr int kCmdEditLesson = 32854;

    explicit CContentView(QWidget* parent = nullptr);
    void Navigate2(const std::string& target);
    void SetFrame(CCoursewrightMainFrame* frame, LessonHost host);

    // The page shown in the chapter view.
    void ShowInChapterView(const std::string& reference);
    // True cancels the navigation (a page for the chapter view).
    bool OnBeforeNavigate2(const std::string& url);
    // A right click, with the attributes of the element under it.
    void OnContextMenu(const QVariantMap& element);
    void OnAddToLesson();
    void OnEditLesson();
    void OnDeleteItem();

private:
    CCoursewrightMainFrame* m_frame = nullptr;
    LessonHost m_host;
    bool m_hasItem = false;
    std::string m_itemHref;   // the item's href
    std::string m_itemType;   // its ctType
    std::string m_itemRef;    // href, or meHref of a lesson
    std::string m_listRef;    // srchref of the item or above
};

class CContentFrame : public CPaneFrame<CContentView> {
public:
    explicit CContentFrame(QWidget* parent = nullptr) : CPaneFrame(QStringLiteral("CContentFrame"), parent) {}
};

}  // namespace coursewright
