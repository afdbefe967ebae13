// The browser engine's side of an HtmlView's page (html_page.h).
#include "platform/html/html_page.h"

#include <QAction>
#include <QFile>
#include <QWebChannel>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineView>

#include <utility>

namespace platform::html {

namespace {

// Same mapping as the engine's: anything not listed, NavigationTypeOther included, becomes Other.
HtmlView::NavigationType navigationType(QWebEnginePage::NavigationType type)
{
    switch (type) {
    case QWebEnginePage::NavigationTypeLinkClicked: return HtmlView::NavigationType::Link;
    case QWebEnginePage::NavigationTypeTyped: return HtmlView::NavigationType::Typed;
    case QWebEnginePage::NavigationTypeFormSubmitted: return HtmlView::NavigationType::FormSubmitted;
    case QWebEnginePage::NavigationTypeBackForward: return HtmlView::NavigationType::BackForward;
    case QWebEnginePage::NavigationTypeReload: return HtmlView::NavigationType::Reload;
    case QWebEnginePage::NavigationTypeRedirect: return HtmlView::NavigationType::Redirect;
    case QWebEnginePage::NavigationTypeOther: break;
    }
    return HtmlView::NavigationType::Other;
}

// The page is a child of its PageLink, which is a child of the view, so the page is deleted when
// the link or the view goes.
class NavigationPage : public QWebEnginePage {
public:
    // The link pointer is not owned; it is the page's own parent, so it outlives the page.
    explicit NavigationPage(PageLink* link) : QWebEnginePage(link), m_link(link) {}

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override
    {
        return m_link->weigh(url, type, isMainFrame);
    }

private:
    PageLink* m_link;
};

// The bridge script: the web channel's client, the page's access to the
// bridge (`tessalyPage`), the owner's page script, then the report-in.
QString bridgeScript(const QString& pageScript)
{
    // The channel client comes first so QWebChannel exists. A throwing page script is logged to
    // the console, and 'ready' is still reported afterwards.
    QFile channelClient(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
    channelClient.open(QIODevice::ReadOnly);
    return QString::fromUtf8(channelClient.readAll()) + QStringLiteral(R"JS(
(function () {
    'use strict';
    if (typeof qt === 'undefined' || !qt.webChannelTransport)
        return;
    var handlers = {};
    new QWebChannel(qt.webChannelTransport, function (channel) {
        var bridge = channel.objects.tessalyBridge;
        var tessalyPage = {
            report: function (kind, data) { bridge.report(String(kind), data || {}); },
            on: function (kind, handler) { handlers[kind] = handler; }
        };
        window.tessalyPage = tessalyPage;
        bridge.call.connect(function (kind, data) {
            var handler = handlers[kind];
            if (handler)
                handler(data);
        });
        try {
            (function (tessalyPage) {
)JS") + pageScript
        + QStringLiteral(R"JS(
            })(tessalyPage);
        } catch (error) {
            console.error('page script: ' + error);
        }
        tessalyPage.report('ready', { url: String(location.href) });
    });
})();
)JS");
}

}  // namespace

PageLink::PageLink(QWebEngineView* view, PageEvents events)
    : QObject(view), m_view(view), m_events(std::move(events))
{
    // The page is set on the view before the actions are connected. The link is the connection
    // context, so the updates end with it.
    auto* page = new NavigationPage(this);
    view->setPage(page);
    for (auto action : {QWebEnginePage::Back, QWebEnginePage::Forward})
        connect(page->action(action), &QAction::changed, this, [this] { updateBackForward(); });
}

// The engine's navigation type arrives as an int and is cast back to the engine's enum before
// mapping. An empty filter accepts everything. A refusal is reported only for the main frame and
// only when the callback is set.
bool PageLink::weigh(const QUrl& url, int engineType, bool isMainFrame)
{
    const bool accepted
        = !m_filter || m_filter(url, navigationType(static_cast<QWebEnginePage::NavigationType>(engineType)), isMainFrame);
    if (!accepted && isMainFrame && m_events.refused)
        m_events.refused(m_view->url());
    return accepted;
}

// Back, forward and their availability always go through the view's current page, not a stored
// pointer.
void PageLink::back() { m_view->page()->triggerAction(QWebEnginePage::Back); }
void PageLink::forward() { m_view->page()->triggerAction(QWebEnginePage::Forward); }
bool PageLink::canGoBack() const { return m_view->page()->action(QWebEnginePage::Back)->isEnabled(); }
bool PageLink::canGoForward() const { return m_view->page()->action(QWebEnginePage::Forward)->isEnabled(); }

// Reports only when the pair of back and forward availability differs from the last one reported;
// both start false.
void PageLink::updateBackForward()
{
    const bool back = canGoBack();
    const bool forward = canGoForward();
    if (back == m_canBack && forward == m_canForward)
        return;
    m_canBack = back;
    m_canForward = forward;
    if (m_events.backForwardChanged)
        m_events.backForwardChanged(back, forward);
}

void PageLink::enableBridge(QObject* bridge, const QString& pageScript)
{
    QWebEnginePage* page = m_view->page();
    // The channel is a child of the link, not of the page. The script is inserted into the page's
    // collection, so it runs in loads begun after this call, deferred and in the main frame only.
    auto* channel = new QWebChannel(this);
    channel->registerObject(QStringLiteral("tessalyBridge"), bridge);
    page->setWebChannel(channel, QWebEngineScript::ApplicationWorld);
    QWebEngineScript script;
    script.setName(QStringLiteral("tessaly-page-bridge"));
    script.setSourceCode(bridgeScript(pageScript));
    script.setInjectionPoint(QWebEngineScript::Deferred);
    script.setWorldId(QWebEngineScript::ApplicationWorld);
    script.setRunsOnSubFrames(false);
    page->scripts().insert(script);
}

}  // namespace platform::html
