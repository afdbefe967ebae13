// HtmlView's page: navigations weighed by the owner, back and forward, and
// the page bridge (a script in a world of its own and a web channel).
#include <QAction>
#include <QFile>
#include <QTimer>
#include <QWebChannel>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineView>

#include "platform/html/html_view.h"
#include "platform/html/page_bridge.h"

#include <utility>

namespace platform::html {

void PageBridge::report(const QString& kind, const QVariantMap& data) { emit reported(kind, data); }

namespace {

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

// One document: the same address but for the fragment.
bool sameDocument(const QUrl& a, const QUrl& b)
{
    return !a.isEmpty()
        && a.adjusted(QUrl::RemoveFragment).toEncoded() == b.adjusted(QUrl::RemoveFragment).toEncoded();
}

// The bridge script: the web channel's client, then the page's access to the
// bridge, the owner's page script, and the report-in.
QString bridgeScript(const QString& pageScript)
{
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

// The page, its navigations and its bridge; a child of its HtmlView.
class PageLink : public QObject {
public:
    PageLink(HtmlView* view, QWebEngineView* web);

    bool weigh(const QUrl& url, QWebEnginePage::NavigationType type, bool isMainFrame);
    void enableBridge(const QString& pageScript);
    void onReport(const QString& kind, const QVariantMap& data);
    void updateBackForward();
    void completeKeptPage();

    HtmlView* view;
    QWebEnginePage* page = nullptr;
    HtmlView::NavigationFilter filter;
    PageBridge* bridge = nullptr;
    QTimer bridgeTimer;
    QUrl completed;  // the page that reported in last
    // A page kept by a refusal: complete again once the refused load has
    // ended (its loadFinished), or after a while if that does not come.
    QUrl kept;
    QTimer keptFallback;
    bool canBack = false;
    bool canForward = false;
};

namespace {

class NavigationPage : public QWebEnginePage {
public:
    NavigationPage(PageLink* link) : QWebEnginePage(link), m_link(link) {}

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override
    {
        return m_link->weigh(url, type, isMainFrame);
    }

private:
    PageLink* m_link;
};

}  // namespace

PageLink::PageLink(HtmlView* owner, QWebEngineView* web) : QObject(owner), view(owner)
{
    page = new NavigationPage(this);
    web->setPage(page);
    for (auto action : {QWebEnginePage::Back, QWebEnginePage::Forward})
        connect(page->action(action), &QAction::changed, this, [this] { updateBackForward(); });
    bridgeTimer.setSingleShot(true);
    bridgeTimer.setInterval(std::chrono::seconds(5));
    connect(&bridgeTimer, &QTimer::timeout, this, [this] {
        if (!sameDocument(completed, page->url()))
            emit view->bridgeFailed();
    });
    connect(page, &QWebEnginePage::loadStarted, this, [this] { bridgeTimer.stop(); });
    connect(page, &QWebEnginePage::loadFinished, this, [this] {
        if (bridge)
            bridgeTimer.start();
        completeKeptPage();
    });
    keptFallback.setSingleShot(true);
    keptFallback.setInterval(std::chrono::seconds(2));
    connect(&keptFallback, &QTimer::timeout, this, [this] { completeKeptPage(); });
}

void PageLink::completeKeptPage()
{
    keptFallback.stop();
    if (kept.isEmpty())
        return;
    const QUrl url = std::exchange(kept, QUrl());
    emit view->pageCompleted(url);
}

bool PageLink::weigh(const QUrl& url, QWebEnginePage::NavigationType type, bool isMainFrame)
{
    const bool accepted = !filter || filter(url, navigationType(type), isMainFrame);
    // The page stays: to its owner it is complete again.
    if (!accepted && isMainFrame && bridge && sameDocument(completed, page->url())) {
        kept = page->url();
        keptFallback.start();
    }
    return accepted;
}

void PageLink::enableBridge(const QString& pageScript)
{
    if (bridge)
        return;
    bridge = new PageBridge(this);
    connect(bridge, &PageBridge::reported, this,
            [this](const QString& kind, const QVariantMap& data) { onReport(kind, data); });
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

void PageLink::onReport(const QString& kind, const QVariantMap& data)
{
    if (kind != QLatin1String("ready"))
        return;
    // A report of a page already left is dropped; an error page reports
    // under an address of its own and stands for the address that failed.
    const QUrl reported(data.value(QStringLiteral("url")).toString());
    const QUrl current = page->url();
    if (reported.scheme() != QLatin1String("chrome-error") && !sameDocument(reported, current))
        return;
    completed = current;
    bridgeTimer.stop();
    emit view->pageCompleted(current);
}

void PageLink::updateBackForward()
{
    const bool back = page->action(QWebEnginePage::Back)->isEnabled();
    const bool forward = page->action(QWebEnginePage::Forward)->isEnabled();
    if (back == canBack && forward == canForward)
        return;
    canBack = back;
    canForward = forward;
    emit view->backForwardChanged(back, forward);
}

// ---------------------------------------------------------------------------
// HtmlView's part

void HtmlView::setUpPage() { m_link = new PageLink(this, m_view); }

void HtmlView::setNavigationFilter(NavigationFilter filter) { m_link->filter = std::move(filter); }
void HtmlView::back() { m_link->page->triggerAction(QWebEnginePage::Back); }
void HtmlView::forward() { m_link->page->triggerAction(QWebEnginePage::Forward); }
bool HtmlView::canGoBack() const { return m_link->page->action(QWebEnginePage::Back)->isEnabled(); }
bool HtmlView::canGoForward() const { return m_link->page->action(QWebEnginePage::Forward)->isEnabled(); }
void HtmlView::enableBridge(const QString& pageScript) { m_link->enableBridge(pageScript); }
PageBridge* HtmlView::bridge() const { return m_link->bridge; }
void HtmlView::setBridgeTimeout(std::chrono::milliseconds limit) { m_link->bridgeTimer.setInterval(limit); }

}  // namespace platform::html
