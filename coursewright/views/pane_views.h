#pragma once
// What the lesson and library panes share (pane_views.cpp).
#include <QVariantMap>

#include <functional>
#include <string>

#include "platform/html/html_view.h"

namespace coursewright {

// Weighs the view's navigations by their local paths (true cancels), runs
// the panes' page script, hands right clicks with the element's attributes
// to `contextMenu`, and colours an empty page.
void SetUpPaneView(platform::html::HtmlView& view, std::function<bool(const std::string& url)> beforeNavigate,
                   std::function<void(const QVariantMap& element)> contextMenu);
// An attribute the page script reported of an element ("" when absent).
std::string ElementAttribute(const QVariantMap& element, const char* name);
bool HasElementAttribute(const QVariantMap& element, const char* name);

}  // namespace coursewright
