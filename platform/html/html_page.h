#pragma once
// The browser engine's side of an HtmlView's page: the page object that
// weighs navigations, its back and forward commands, and the page bridge's
// script and web channel. It links the engine; HtmlView reaches it only
// through this class and PageEvents.
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>

#include "platform/html/html_view.h"

class QWebEngineView;

namespace platform::html {

struct PageEvents {
    // The page's back and forward commands became possible or impossible.
    std::function<void(bool canGoBack, bool canGoForward)> backForwardChanged;
    // A navigation of the main frame was refused; `kept` is the page shown.
    std::function<void(const QUrl& kept)> refused;
};

// Gives the view a page of its own; a child of the view.
class PageLink : public QObject {
public:
    PageLink(QWebEngineView* view, PageEvents events);

    void setNavigationFilter(HtmlView::NavigationFilter filter) { m_filter = std::move(filter); }
    void back();
    void forward();
    bool canGoBack() const;
    bool canGoForward() const;
    // Registers `bridge` on a web channel of the page's application world and
    // injects the bridge script, with `pageScript`, into every page after.
    void enableBridge(QObject* bridge, const QString& pageScript);

    bool weigh(const QUrl& url, int engineType, bool isMainFrame);

private:
    void updateBackForward();

    QWebEngineView* m_view;
    PageEvents m_events;
    HtmlView::NavigationFilter m_filter;
    bool m_canBack = false;
    bool m_canForward = false;
};

}  // namespace platform::html
