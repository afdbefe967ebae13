#pragma once
// The lesson pane: the frame that holds the lesson view, which shows the
// lesson being built.
#include <string>

#include "coursewright/views/pane_frame.h"
#include "platform/html/html_view.h"

namespace coursewright {

class CLessonView : public platform::html::HtmlView {
public:
    explicit CLessonView(QWidget* parent = nullptr);
    void Navigate2(const std::string& target);
};

class CLessonFrame : public CPaneFrame<CLessonView> {
public:
    explicit CLessonFrame(QWidget* parent = nullptr) : CPaneFrame(QStringLiteral("CLessonFrame"), parent) {}
};

}  // namespace coursewright
