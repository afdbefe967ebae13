// HtmlView's navigations and page bridge, over the engine module's page
// (HtmlEngine): when a page is complete, and when its bridge failed to come
// up.
#include <QTimer>

#include <memory>
#include <utility>

#include "platform/html/html_engine.h"
#include "platform/html/html_view.h"
#include "platform/html/page_bridge.h"

namespace platform::html {

void PageBridge::report(const QString& kind, const QVariantMap& data) { emit reported(kind, data); }

namespace {

// One document: the same address but for the fragment.
bool sameDocument(const QUrl& a, const QUrl& b)
{
    return !a.isEmpty()
        && a.adjusted(QUrl::RemoveFragment).toEncoded() == b.adjusted(QUrl::RemoveFragment).toEncoded();
}

}  // namespace

// The view's side: completion and the bridge's time limit; a child of the view.
class PageState : public QObject {
public:
    PageState(HtmlView* view, const std::unique_ptr<HtmlEngine>& engine, HtmlEngineEvents& events);

    QUrl url() const { return view->url(); }
    void enableBridge(const QString& pageScript);
    void report(const QString& kind, const QVariantMap& data);
    void refused(const QUrl& kept);
    void loadFinished();
    void completeKeptPage();

    HtmlView* view;
    // The view's engine, null until it is made and without the module.
    const std::unique_ptr<HtmlEngine>& engine;
    PageBridge* bridge = nullptr;
    QTimer bridgeTimer;
    QUrl completed;  // the page that reported in last
    // A page kept by a refusal: complete again once the refused load has
    // ended (its loadFinished), or after a while if that does not come.
    QUrl kept;
    QTimer keptFallback;
};

PageState::PageState(HtmlView* owner, const std::unique_ptr<HtmlEngine>& viewEngine, HtmlEngineEvents& events)
    : QObject(owner), view(owner), engine(viewEngine)
{
    events.backForwardChanged = [this](bool back, bool forward) { emit view->backForwardChanged(back, forward); };
    events.refused = [this](const QUrl& keptUrl) { refused(keptUrl); };
    bridgeTimer.setSingleShot(true);
    bridgeTimer.setInterval(std::chrono::seconds(5));
    connect(&bridgeTimer, &QTimer::timeout, this, [this] {
        // A load under way has a time limit of its own when it finishes.
        if (!view->isLoading() && !sameDocument(completed, url()))
            emit view->bridgeFailed();
    });
    keptFallback.setSingleShot(true);
    keptFallback.setInterval(std::chrono::seconds(2));
    connect(&keptFallback, &QTimer::timeout, this, [this] { completeKeptPage(); });
    connect(view, &HtmlView::loadFinished, this, [this] { loadFinished(); });
}

void PageState::enableBridge(const QString& pageScript)
{
    if (bridge)
        return;
    bridge = new PageBridge(this);
    connect(bridge, &PageBridge::reported, this,
            [this](const QString& kind, const QVariantMap& data) { report(kind, data); });
    if (engine)
        engine->enableBridge(bridge, pageScript);
}

void PageState::report(const QString& kind, const QVariantMap& data)
{
    if (kind != QLatin1String("ready"))
        return;
    // A report of a page already left is dropped; an error page reports
    // under an address of its own and stands for the address that failed.
    const QUrl reported(data.value(QStringLiteral("url")).toString());
    const QUrl current = url();
    if (reported.scheme() != QLatin1String("chrome-error") && !sameDocument(reported, current))
        return;
    completed = current;
    bridgeTimer.stop();
    emit view->pageCompleted(current);
}

void PageState::refused(const QUrl& keptUrl)
{
    // The page stays: to its owner it is complete again (a page still
    // loading completes by itself).
    if (!bridge || !sameDocument(completed, keptUrl))
        return;
    kept = keptUrl;
    keptFallback.start();
}

void PageState::loadFinished()
{
    if (bridge)
        bridgeTimer.start();
    completeKeptPage();
}

void PageState::completeKeptPage()
{
    keptFallback.stop();
    if (kept.isEmpty())
        return;
    emit view->pageCompleted(std::exchange(kept, QUrl()));
}

// ---------------------------------------------------------------------------
// HtmlView's part

void HtmlView::setUpPage(HtmlEngineEvents& events) { m_page = new PageState(this, m_engine, events); }

void HtmlView::setNavigationFilter(NavigationFilter filter)
{
    if (m_engine)
        m_engine->setNavigationFilter(std::move(filter));
}
void HtmlView::setFileMap(FileMap map)
{
    if (m_engine)
        m_engine->setFileMap(std::move(map));
}
void HtmlView::back()
{
    if (m_engine)
        m_engine->back();
}
void HtmlView::forward()
{
    if (m_engine)
        m_engine->forward();
}
bool HtmlView::canGoBack() const { return m_engine && m_engine->canGoBack(); }
bool HtmlView::canGoForward() const { return m_engine && m_engine->canGoForward(); }
void HtmlView::enableBridge(const QString& pageScript) { m_page->enableBridge(pageScript); }
PageBridge* HtmlView::bridge() const { return m_page->bridge; }
void HtmlView::setBridgeTimeout(std::chrono::milliseconds limit) { m_page->bridgeTimer.setInterval(limit); }

}  // namespace platform::html
