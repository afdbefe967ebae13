#pragma once
// The lesson pane: the frame that holds the lesson view, which shows the
// lesson being built (curlesson.xml through its sheet). Its pages go to the
// chapter view; a right click on a lesson item offers to delete it or move
// it up or down, each change saved to curlesson.xml and shown.
#include <QVariantMap>

#include <string>

#include "coursewright/pages/lesson_items.h"
#include "coursewright/views/lesson_host.h"
#include "coursewright/views/pane_frame.h"
#include "platform/html/html_view.h"

namespace coursewright {

class CCoursewrightMainFrame;

class CLessonView : public platform::html::HtmlView {
public:
    static constexpr int kCmdDeleteItem = 32779;
    static constexpr int kCmdMoveUp = 32857;
    static constexpr int kCmdMoveDown = 32858;

    explicit CLessonView(QWidget* parent = nullptr);
    void Navigate2(const std::string& target);
    // The lesson file shown, loaded again when it is the page shown.
    void ShowLessonFile(const std::string& file);
    void SetFrame(CCoursewrightMainFrame* frame, LessonHost host);

    // True cancels the navigation (a page for the chapter view).
    bool OnBeforeNavigate2(const std::string& url);
    // A right click, with the attributes of the element under it.
    void OnContextMenu(const QVariantMap& element);
    void OnDeleteItem();
    void OnMoveItem(MoveDirection direction);

private:
    void SaveAndShow();

    CCoursewrightMainFrame* m_frame = nullptr;
    LessonHost m_host;
    std::string m_itemHref;  // the item last right-clicked
    std::string m_itemType;
};

class CLessonFrame : public CPaneFrame<CLessonView> {
public:
    explicit CLessonFrame(QWidget* parent = nullptr) : CPaneFrame(QStringLiteral("CLessonFrame"), parent) {}
};

}  // namespace coursewright
