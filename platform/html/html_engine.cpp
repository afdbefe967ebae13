// The engine module: the web engine's view behind an HtmlView, with its page
// that weighs navigations, its back and forward commands, and the page
// bridge's script and web channel.
#include "platform/html/html_engine.h"

#include <QAction>
#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QPageLayout>
#include <QPainter>
#include <QPageRanges>
#include <QPdfDocument>
#include <QPrinter>
#include <QWebChannel>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineView>

#include <algorithm>
#include <utility>

namespace platform::html {
namespace {

// Maps the engine's navigation kind onto the view's own. NavigationTypeOther, and any value not
// listed in the switch, falls out of it and becomes Other; for example, NavigationTypeRedirect
// becomes Redirect.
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
    // The web channel's client is read from Qt's resource path and placed first, so QWebChannel is
    // defined before the wrapper below runs.
    QFile channelClient(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
    channelClient.open(QIODevice::ReadOnly);
    // The page script is pasted as the body of a function that takes `tessalyPage`, inside a try.
    // If it throws, the error goes to the console and 'ready' is still reported. Because 'ready'
    // comes after the page script, handlers registered with on() exist before the owner hears the
    // report-in. Without the channel transport, nothing below runs and no report comes.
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

// The least top and bottom margin of a page with a header or footer, which
// are drawn there.
constexpr double kMarginTextBandMm = 15.0;
// Pages laid out from PDF are drawn as pictures of at most this resolution.
constexpr int kLayoutDpi = 300;

// Copies the printer's layout in millimetres and raises only the top and bottom margins to the
// text band. For example, a 10 mm top margin becomes 15 mm, while a 20 mm one stays 20 mm. The
// minimum margins are cleared first, so the margins set next are not held to the printer's
// minimum.
QPageLayout decoratedLayout(const QPrinter& printer)
{
    QPageLayout layout = printer.pageLayout();
    layout.setUnits(QPageLayout::Millimeter);
    QMarginsF margins = layout.margins();
    margins.setTop(std::max(margins.top(), kMarginTextBandMm));
    margins.setBottom(std::max(margins.bottom(), kMarginTextBandMm));
    layout.setMinimumMargins(QMarginsF());
    layout.setMargins(margins);
    return layout;
}

// Lays the printed pages out onto the printer, each with what the decorator
// draws into its margins; false when the PDF does not read or the printer
// does not start.
bool layOutPages(QPrinter& printer, const QByteArray& pdf, const QPageLayout& layout,
                 const HtmlEngine::PageDecorator& decorator)
{
    // The buffer is declared before the document, so it is destroyed after it and outlives every
    // render that reads from it.
    QBuffer buffer;
    buffer.setData(pdf);
    buffer.open(QIODevice::ReadOnly);
    QPdfDocument document;
    document.load(&buffer);
    const int count = document.pageCount();
    // Fails before a painter begins, so the printer is left untouched.
    if (document.status() != QPdfDocument::Status::Ready || count == 0)
        return false;

    // The printer's own full-page setting is put back on every exit from here on.
    const bool fullPage = printer.fullPage();
    printer.setFullPage(true);  // the PDF pages hold their margins already
    QPainter painter;
    if (!painter.begin(&printer)) {
        printer.setFullPage(fullPage);
        return false;
    }
    // With full page, the window is the whole sheet in device pixels. The top band runs between
    // the left and right margins from the paper's top edge, and the bottom band mirrors it.
    const QRectF paper = painter.window();
    const QMarginsF margins = layout.marginsPixels(printer.resolution());
    const QRectF top(paper.left() + margins.left(), paper.top(), paper.width() - margins.left() - margins.right(),
                     margins.top());
    const QRectF bottom(top.left(), paper.bottom() - margins.bottom(), top.width(), margins.bottom());
    // The render resolution is capped: a 1200 dpi printer gets 300, and a 72 dpi one stays at 72.
    // An A4 page of 595×842 points at 300 dpi gives 2479×3508 pixels.
    const double dpi = std::min(printer.resolution(), kLayoutDpi);
    const QPageRanges ranges = printer.pageRanges();
    bool first = true;
    for (int page = 0; page < count; ++page) {
        // Page ranges count from 1 and empty means all pages. For example, a range of 2–3 over
        // five pages draws indices 1 and 2.
        if (!ranges.isEmpty() && !ranges.contains(page + 1))
            continue;
        // A new page is started only between drawn pages, so the first drawn page uses the one the
        // painter began on and no blank sheet comes first.
        if (!first)
            printer.newPage();
        first = false;
        const QSize size = (document.pagePointSize(page) * dpi / 72.0).toSize();
        // The page on white paper: the PDF leaves its margins transparent.
        QImage sheet(size, QImage::Format_RGB32);
        sheet.fill(Qt::white);
        QPainter(&sheet).drawImage(0, 0, document.render(page, size));
        // The sheet is scaled to the whole paper rectangle.
        painter.drawImage(paper, sheet);
        // The number and total are those of the PDF, not of the selection: printing only page 3 of
        // 5 passes 3 and 5.
        decorator(painter, top, bottom, page + 1, count);
    }
    const bool ended = painter.end();
    printer.setFullPage(fullPage);
    return ended;
}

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

// Owns the web view, made as a child of the given parent, together with its NavigationPage. It
// turns the view's signals and the page's back and forward actions into HtmlEngineEvents calls.
class WebEngine final : public HtmlEngine {
public:
    // The page is a child of the view, so both are deleted with the view. Every connection uses
    // the view or page as context, so the lambdas stop when those objects go.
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
    QString title() const override { return m_view->title(); }
    void print(QPrinter* printer, PageDecorator decorator) override
    {
        // Without a decorator, the view prints itself, and its printFinished reaches the events
        // through the connection in the constructor.
        if (!decorator) {
            m_view->print(printer);
            return;
        }
        const QPageLayout layout = decoratedLayout(*printer);
        // Each print takes a new job number, and cancelPrint bumps the counter so a stale answer
        // is dropped. For example, print takes job 1, cancel makes the counter 2, and then the
        // answer for job 1 returns early. After an answer, the counter is bumped again, so a
        // repeated answer for the same job is ignored.
        const int job = ++m_printJob;
        m_page->printToPdf(
            [this, job, printer, layout, decorator = std::move(decorator)](const QByteArray& pdf) {
                if (job != m_printJob)
                    return;  // cancelled: the printer may be gone
                ++m_printJob;
                // An empty PDF fails at once; the && keeps layOutPages from running on it.
                m_events.printFinished(!pdf.isEmpty() && layOutPages(*printer, pdf, layout, decorator));
            },
            layout);
    }
    void cancelPrint() override { ++m_printJob; }

    void setNavigationFilter(HtmlView::NavigationFilter filter) override { m_filter = std::move(filter); }
    void back() override { m_page->triggerAction(QWebEnginePage::Back); }
    void forward() override { m_page->triggerAction(QWebEnginePage::Forward); }
    bool canGoBack() const override { return m_page->action(QWebEnginePage::Back)->isEnabled(); }
    bool canGoForward() const override { return m_page->action(QWebEnginePage::Forward)->isEnabled(); }

    void enableBridge(QObject* bridge, const QString& pageScript) override
    {
        // The channel is a child of the page and goes with it. The script is inserted into the
        // page's collection, so it applies to loads that start after this call, in the main frame
        // only and deferred until the document is loaded.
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

    bool weigh(const QUrl& url, QWebEnginePage::NavigationType type, bool isMainFrame)
    {
        // An empty filter accepts everything. A refused main-frame navigation reports the URL
        // still shown; refused subframe navigations are not reported.
        const bool accepted = !m_filter || m_filter(url, navigationType(type), isMainFrame);
        if (!accepted && isMainFrame)
            m_events.refused(m_view->url());
        return accepted;
    }

private:
    void updateBackForward()
    {
        // Runs whenever either action changes. It reports only when the pair differs from the last
        // one reported; both start false, so the first enabled action is reported.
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
    bool m_canBack = false;
    bool m_canForward = false;
    int m_printJob = 0;  // the print whose answer is awaited
};

bool NavigationPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame)
{
    return m_engine->weigh(url, type, isMainFrame);
}

}  // namespace
}  // namespace platform::html

// Exported with C linkage, so the view finds it by the name in kCreateHtmlEngineSymbol. The caller
// owns the returned engine, and HtmlView keeps it in a unique_ptr.
extern "C" Q_DECL_EXPORT platform::html::HtmlEngine* tessaly_create_html_engine(QWidget* parent,
                                                                                platform::html::HtmlEngineEvents events)
{
    return new platform::html::WebEngine(parent, std::move(events));
}
