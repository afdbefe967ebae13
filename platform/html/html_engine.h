#pragma once
// The page widget behind an HtmlView. Only the engine module
// (tessaly_html_engine, beside tessaly_html) links the browser engine; the
// view loads it the first time one is made, so a program that shows no page
// never maps the engine nor makes an OpenGL context.
#include <QString>
#include <QUrl>

#include <functional>

#include "platform/html/html_view.h"

class QObject;
class QPainter;
class QPrinter;
class QRectF;
class QWidget;
class QWebEngineView;

namespace platform::html {

// What the page tells its view.
struct HtmlEngineEvents {
    std::function<void()> loadStarted;
    std::function<void(bool ok)> loadFinished;
    std::function<void(bool ok)> printFinished;
    // The page's back and forward commands became possible or impossible.
    std::function<void(bool canGoBack, bool canGoForward)> backForwardChanged;
    // A navigation of the main frame was refused; `kept` is the page shown.
    std::function<void(const QUrl& kept)> refused;
};

class HtmlEngine {
public:
    virtual ~HtmlEngine() = default;

    // The page widget, a child of the parent it was made for.
    virtual QWidget* widget() const = 0;
    virtual QWebEngineView* webView() const = 0;
    virtual void load(const QUrl& url) = 0;
    virtual void reload() = 0;
    virtual QUrl url() const = 0;
    // The page's title.
    virtual QString title() const = 0;
    // Starts printing; printFinished tells the end. Without a decorator the
    // engine prints the page itself; with one, every page is laid out from
    // the page printed to PDF within the printer's margins, and the decorator
    // draws into the top and bottom margins (page numbers from 1).
    using PageDecorator =
        std::function<void(QPainter& painter, const QRectF& top, const QRectF& bottom, int page, int pageCount)>;
    virtual void print(QPrinter* printer, PageDecorator decorator) = 0;
    // Forgets a print still under way: its printer may be gone.
    virtual void cancelPrint() = 0;

    // Weighs every navigation before it starts (empty: all go ahead).
    virtual void setNavigationFilter(HtmlView::NavigationFilter filter) = 0;
    virtual void back() = 0;
    virtual void forward() = 0;
    virtual bool canGoBack() const = 0;
    virtual bool canGoForward() const = 0;
    // Registers `bridge` as "tessalyBridge" on a web channel of the page's
    // application world and injects the bridge script, with `pageScript`,
    // into every page loaded after.
    virtual void enableBridge(QObject* bridge, const QString& pageScript) = 0;
};

// The module's one entry point: a page for `parent`.
using CreateHtmlEngine = HtmlEngine* (*)(QWidget* parent, HtmlEngineEvents events);
inline constexpr char kCreateHtmlEngineSymbol[] = "tessaly_create_html_engine";
// The module's file name, beside tessaly_html.
inline constexpr char kHtmlEngineModule[] = "tessaly_html_engine.so";

}  // namespace platform::html
