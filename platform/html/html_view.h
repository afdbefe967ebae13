#pragma once
// The web browser control of the suite: a widget that shows one page (a
// local file or "about:blank"), tells when a load has finished, and prints
// the page, through the print dialog or its preview, or straight to a given
// printer. The browser engine itself is a module of its own
// (tessaly_html_engine), loaded when the first view is made: a program
// starts without it and loads it only when it shows a page.
#include <QUrl>
#include <QWidget>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

class QPrinter;
class QWebEngineView;

namespace platform::html {

class HtmlEngine;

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

signals:
    void loadFinished(bool ok);
    void printFinished(bool ok);

private:
    std::unique_ptr<HtmlEngine> m_engine;
    bool m_loading = false;
    bool m_lastLoadOk = false;
};

}  // namespace platform::html
