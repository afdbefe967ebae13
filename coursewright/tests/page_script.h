#pragma once
// Scripts run in a shown page's own world, for the views' tests.
#include <QString>
#include <QVariant>
#include <QWebEnginePage>
#include <QWebEngineView>

#include "coursewright/tests/modal_steps.h"
#include "platform/html/html_view.h"

namespace coursewright::test {

// The script's value, once the page has answered (the events keep going).
inline QVariant eval(platform::html::HtmlView& view, const QString& script)
{
    QVariant result;
    bool done = false;
    view.webView()->page()->runJavaScript(script, [&](const QVariant& value) {
        result = value;
        done = true;
    });
    waitFor([&] { return done; });
    return result;
}

}  // namespace coursewright::test
