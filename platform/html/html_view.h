#pragma once
// The web browser control of the suite: a widget that shows one page (a
// local file or "about:blank"), tells when a load has finished, and prints
// the page, through the print dialog or its preview, or straight to a given
// printer. Its owner may weigh every navigation, go back and forward, and
// switch on the page bridge, which tells when a page is complete and carries
// page events and calls. The browser engine itself is a module of its own
// (tessaly_html_engine), loaded when the first view is made: a program
// starts without it and loads it only when it shows a page.
#include <QUrl>
#include <QWidget>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>

class QPrinter;
class QWebEngineView;

namespace platform::html {

class HtmlEngine;
struct HtmlEngineEvents;
class PageBridge;
class PageState;

// Runs before the QApplication is made. As root it switches off the
// engine's sandbox (without which the engine refuses to start). It starts no
// engine and makes no OpenGL context: the first view does.
void prepareApplication();

// Asks for a printer (the print dialog); tests replace it. False: cancelled.
using PrinterChooser = std::function<bool(QPrinter& printer, QWidget* parent)>;
void setPrinterChooser(PrinterChooser chooser);  // empty: the print dialog again

class HtmlView : public QWidget {
    Q_OBJECT
public:
    // Loads the engine module when it is the first view; without the module
    // (a broken installation, told on standard error) the view stays empty
    // and its loads and prints fail.
    explicit HtmlView(QWidget* parent = nullptr);
    ~HtmlView() override;

    // A local path (shown as its file: URL) or "about:blank".
    void navigate(const std::string& target);
    // Loads the page shown again (a file that changed on disk).
    void reload();
    // Runs events until the load started last has finished; its success, or
    // false when it did not finish within `limit`.
    bool waitForLoad(std::chrono::milliseconds limit = std::chrono::seconds(30));
    bool isLoading() const { return m_loading; }
    // The page's address (empty before the first load).
    QUrl url() const;

    // Prints the page and waits for the printer to be done; its success.
    bool print(QPrinter& printer);
    // The print dialog (the chooser), then printing; false when cancelled.
    bool printWithDialog();
    // A print preview of the page.
    void printPreview();

    // The engine's view; null without the engine module.
    QWebEngineView* webView() const;

    // Navigations and the page bridge (html_view_bridge.cpp, over the
    // engine module's page). Without the engine module nothing is refused,
    // there is no history and no page reports in.
    enum class NavigationType { Link, Typed, FormSubmitted, BackForward, Reload, Redirect, Other };
    // Weighs a navigation before it starts: false refuses it and the page
    // shown stays. Fragment jumps and "javascript:" links never come here.
    using NavigationFilter = std::function<bool(const QUrl& url, NavigationType type, bool isMainFrame)>;
    void setNavigationFilter(NavigationFilter filter);  // empty: every navigation goes ahead
    void back();
    void forward();
    bool canGoBack() const;
    bool canGoForward() const;

    // Local files this view shows in place of others: each key (a local
    // path) is loaded from its value wherever a page, a sheet or a sheet's
    // document() names it, for this view alone; the files stay as they are.
    using FileMap = std::map<std::string, std::string>;
    void setFileMap(FileMap map);

    // The page bridge, off until switched on (before the first navigation):
    // a script injected into every page in a world of its own (the page's own
    // scripts neither see nor break it) reports in over a web channel, and
    // only then is the page complete (pageCompleted). `pageScript` runs in
    // that world once the bridge is up, with `tessalyPage.report(kind, data)`
    // and `tessalyPage.on(kind, handler)` for the bridge's calls.
    void enableBridge(const QString& pageScript = {});
    PageBridge* bridge() const;  // null while off
    // How long after a finished load the page may take to report in before
    // bridgeFailed.
    void setBridgeTimeout(std::chrono::milliseconds limit);

signals:
    void loadFinished(bool ok);
    void printFinished(bool ok);
    // The page's back and forward commands became possible or impossible.
    void backForwardChanged(bool canGoBack, bool canGoForward);
    // The page shown has come up with its bridge (once per page), or a
    // navigation away from it was refused and it stays.
    void pageCompleted(const QUrl& url);
    // A finished page did not report in within the bridge timeout.
    void bridgeFailed();

private:
    // Makes the page state and adds what it hears of the engine to `events`.
    void setUpPage(HtmlEngineEvents& events);

    std::unique_ptr<HtmlEngine> m_engine;
    bool m_loading = false;
    bool m_lastLoadOk = false;
    PageState* m_page = nullptr;  // navigations and the bridge; a child of the view
};

}  // namespace platform::html
