#pragma once
// The lesson pane: the frame that holds the lesson view, which shows the
// lesson being built.
#include <QWidget>

#include <string>

#include "platform/html/html_view.h"

namespace coursewright {

class CLessonView : public platform::html::HtmlView {
public:
    explicit CLessonView(QWidget* parent = nullptr);
    void Navigate2(const std::string& target);
};

class CLessonFrame : public QWidget {
public:
    explicit CLessonFrame(QWidget* parent = nullptr);
    CLessonView* View() const { return m_view; }

private:
    CLessonView* m_view;
};

}  // namespace coursewright
