// The engine module: the web engine's view behind an HtmlView, with its page
// that weighs navigations, its back and forward commands, and the page
// bridge's script and web channel.
#include "platform/html/html_engine.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QWebChannel>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineUrlRequestInfo>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineView>

#include <map>
#include <utility>

namespace platform::html {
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

// The bridge script: the web channel's client, the page's access to the
// bridge (`tessalyPage`), the owner's page script, then the report-in.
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

// Loads mapped local files from their stand-ins (the keys and values are
// clean absolute paths).
class FileMapInterceptor final : public QWebEngineUrlRequestInterceptor {
public:
    explicit FileMapInterceptor(QObject* parent) : QWebEngineUrlRequestInterceptor(parent) {}
    void setMap(HtmlView::FileMap map)
    {
        m_map.clear();
        for (const auto& [from, to] : map)
            m_map.emplace(QDir::cleanPath(QString::fromStdString(from)), QString::fromStdString(to));
    }
    void interceptRequest(QWebEngineUrlRequestInfo& info) override
    {
        const QUrl url = info.requestUrl();
        if (!url.isLocalFile())
            return;
        const auto found = m_map.find(QDir::cleanPath(url.toLocalFile()));
        if (found != m_map.end())
            info.redirect(QUrl::fromLocalFile(found->second));
    }

private:
    std::map<QString, QString> m_map;
};

class WebEngine;

// The view's page: hands every navigation to the engine's filter first.
class NavigationPage final : public QWebEnginePage {
public:
    NavigationPage(WebEngine* engine, QObject* parent) : QWebEnginePage(parent), m_engine(engine) {}

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;

private:
    WebEngine* m_engine;
};

class WebEngine final : public HtmlEngine {
public:
    WebEngine(QWidget* parent, HtmlEngineEvents events)
        : m_view(new QWebEngineView(parent)), m_page(new NavigationPage(this, m_view)), m_events(std::move(events))
    {
        m_view->setPage(m_page);
        QObject::connect(m_view, &QWebEngineView::loadStarted, m_view, [this] { m_events.loadStarted(); });
        QObject::connect(m_view, &QWebEngineView::loadFinished, m_view, [this](bool ok) { m_events.loadFinished(ok); });
        QObject::connect(m_view, &QWebEngineView::printFinished, m_view,
                         [this](bool ok) { m_events.printFinished(ok); });
        for (auto action : {QWebEnginePage::Back, QWebEnginePage::Forward})
            QObject::connect(m_page->action(action), &QAction::changed, m_page, [this] { updateBackForward(); });
    }

    QWidget* widget() const override { return m_view; }
    QWebEngineView* webView() const override { return m_view; }
    void load(const QUrl& url) override { m_view->load(url); }
    void reload() override { m_view->reload(); }
    QUrl url() const override { return m_view->url(); }
    void print(QPrinter* printer) override { m_view->print(printer); }

    void setNavigationFilter(HtmlView::NavigationFilter filter) override { m_filter = std::move(filter); }
    void back() override { m_page->triggerAction(QWebEnginePage::Back); }
    void forward() override { m_page->triggerAction(QWebEnginePage::Forward); }
    bool canGoBack() const override { return m_page->action(QWebEnginePage::Back)->isEnabled(); }
    bool canGoForward() const override { return m_page->action(QWebEnginePage::Forward)->isEnabled(); }

    void enableBridge(QObject* bridge, const QString& pageScript) override
    {
        auto* channel = new QWebChannel(m_page);
        channel->registerObject(QStringLiteral("tessalyBridge"), bridge);
        m_page->setWebChannel(channel, QWebEngineScript::ApplicationWorld);
        QWebEngineScript script;
        script.setName(QStringLiteral("tessaly-page-bridge"));
        script.setSourceCode(bridgeScript(pageScript));
        script.setInjectionPoint(QWebEngineScript::Deferred);
        script.setWorldId(QWebEngineScript::ApplicationWorld);
        script.setRunsOnSubFrames(false);
        m_page->scripts().insert(script);
    }

    void setFileMap(HtmlView::FileMap map) override
    {
        if (!m_interceptor) {
            m_interceptor = new FileMapInterceptor(m_page);
            m_page->setUrlRequestInterceptor(m_interceptor);
        }
        m_interceptor->setMap(std::move(map));
    }

    bool weigh(const QUrl& url, QWebEnginePage::NavigationType type, bool isMainFrame)
    {
        const bool accepted = !m_filter || m_filter(url, navigationType(type), isMainFrame);
        if (!accepted && isMainFrame)
            m_events.refused(m_view->url());
        return accepted;
    }

private:
    void updateBackForward()
    {
        const bool back = canGoBack();
        const bool forward = canGoForward();
        if (back == m_canBack && forward == m_canForward)
            return;
        m_canBack = back;
        m_canForward = forward;
        m_events.backForwardChanged(back, forward);
    }

    QWebEngineView* m_view;
    NavigationPage* m_page;  // a child of the view
    HtmlEngineEvents m_events;
    HtmlView::NavigationFilter m_filter;
    FileMapInterceptor* m_interceptor = nullptr;  // a child of the page, made with the first map
    bool m_canBack = false;
    bool m_canForward = false;
};

bool NavigationPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame)
{
    return m_engine->weigh(url, type, isMainFrame);
}

}  // namespace
}  // namespace platform::html

extern "C" Q_DECL_EXPORT platform::html::HtmlEngine* tessaly_create_html_engine(QWidget* parent,
                                                                                platform::html::HtmlEngineEvents events)
{
    return new platform::html::WebEngine(parent, std::move(events));
}
