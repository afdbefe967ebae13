// The engine module: the web engine's view behind an HtmlView.
#include "platform/html/html_engine.h"

#include <QWebEngineView>

#include <utility>

namespace platform::html {
namespace {

class WebEngine final : public HtmlEngine {
public:
    WebEngine(QWidget* parent, HtmlEngineEvents events) : m_view(new QWebEngineView(parent))
    {
        QObject::connect(m_view, &QWebEngineView::loadStarted, m_view,
                         [started = std::move(events.loadStarted)] { started(); });
        QObject::connect(m_view, &QWebEngineView::loadFinished, m_view,
                         [finished = std::move(events.loadFinished)](bool ok) { finished(ok); });
        QObject::connect(m_view, &QWebEngineView::printFinished, m_view,
                         [printed = std::move(events.printFinished)](bool ok) { printed(ok); });
    }

    QWidget* widget() const override { return m_view; }
    QWebEngineView* webView() const override { return m_view; }
    void load(const QUrl& url) override { m_view->load(url); }
    void reload() override { m_view->reload(); }
    QUrl url() const override { return m_view->url(); }
    void print(QPrinter* printer) override { m_view->print(printer); }

private:
    QWebEngineView* m_view;
};

}  // namespace
}  // namespace platform::html

extern "C" Q_DECL_EXPORT platform::html::HtmlEngine* tessaly_create_html_engine(QWidget* parent,
                                                                                platform::html::HtmlEngineEvents events)
{
    return new platform::html::WebEngine(parent, std::move(events));
}
