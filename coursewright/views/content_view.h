#pragma once
// The library pane: the frame that holds the content view, which shows the
// library list (kernel/temp/biblio.xml through its sheet).
#include <string>

#include "coursewright/views/pane_frame.h"
#include "platform/html/html_view.h"

namespace coursewright {

class CContentView : public platform::html::HtmlView {
public:
    explicit CContentView(QWidget* parent = nullptr);
    void Navigate2(const std::string& target);
};

class CContentFrame : public CPaneFrame<CContentView> {
public:
    explicit CContentFrame(QWidget* parent = nullptr) : CPaneFrame(QStringLiteral("CContentFrame"), parent) {}
};

}  // namespace coursewright
