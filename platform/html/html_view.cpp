#include "platform/html/html_view.h"

#include <QApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QOpenGLContext>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include <dlfcn.h>
#include <unistd.h>

#include "platform/dynlib.h"
#include "platform/html/html_engine.h"
#include "platform/html/page_setup.h"
#include "platform/qt_translation.h"

QT_BEGIN_NAMESPACE
// Qt Gui's global share context, which the web engine's views draw with (the
// engine sets it itself when it is linked into the program).
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext* context);
QT_END_NAMESPACE

namespace platform::html {

namespace {

PrinterChooser& chooser()
{
    static PrinterChooser instance;
    return instance;
}

bool printDialog(QPrinter& printer, QWidget* parent)
{
    const UkrainianNumbers numbers;
    QPrintDialog dialog(&printer, parent);
    return dialog.exec() == QDialog::Accepted;
}

// Printing a page can take long, but not for ever.
constexpr int kPrintLimitMs = 120000;

QOpenGLContext*& shareContext()
{
    static QOpenGLContext* context = nullptr;
    return context;
}

void deleteShareContext()
{
    if (QOpenGLContext::globalShareContext() == shareContext())
        qt_gl_set_global_share_context(nullptr);
    delete shareContext();
    shareContext() = nullptr;
}

// What the engine does when the application is made with it linked in, done
// before the module is loaded (which would otherwise warn that the engine
// came late): the OpenGL context the views share their pages' textures
// through. Qt::AA_ShareOpenGLContexts stays unset: set before the
// application it makes that context at start, set later it only warns; the
// views are never moved to another window, the one case it changes.
void shareOpenGLContexts()
{
    if (QOpenGLContext::globalShareContext() || !qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return;
    shareContext() = new QOpenGLContext;
    shareContext()->create();
    qt_gl_set_global_share_context(shareContext());
    qAddPostRoutine(deleteShareContext);
}

std::string moduleFolder()
{
    Dl_info info{};
    if (::dladdr(reinterpret_cast<void*>(&shareOpenGLContexts), &info) == 0 || !info.dli_fname)
        return {};
    return std::filesystem::path(info.dli_fname).parent_path().string();
}

// The engine module's entry point, loaded once per process and kept to its
// end; null (told once on standard error) when it cannot be loaded.
CreateHtmlEngine engineFactory()
{
    static const CreateHtmlEngine factory = [] {
        shareOpenGLContexts();
        DynamicLibrary module;
        const std::string path = moduleFolder() + "/" + kHtmlEngineModule;
        auto create = module.load(path) ? module.function<CreateHtmlEngine>(kCreateHtmlEngineSymbol) : nullptr;
        if (!create) {
            std::fprintf(stderr, "The web engine module %s is not loaded: %s\n", path.c_str(),
                         module.errorText().c_str());
            return create;
        }
        // The engine is never unloaded: its pages and threads live as long
        // as the process.
        module.keepLoaded();
        return create;
    }();
    return factory;
}

}  // namespace

void prepareApplication()
{
    if (::geteuid() == 0 && !std::getenv("QTWEBENGINE_DISABLE_SANDBOX"))
        ::setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 1);
}

void setPrinterChooser(PrinterChooser newChooser) { chooser() = std::move(newChooser); }

HtmlView::HtmlView(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    HtmlEngineEvents events;
    setUpPage(events);
    const CreateHtmlEngine create = engineFactory();
    if (!create)
        return;
    events.loadStarted = [this] { m_loading = true; };
    events.loadFinished = [this](bool ok) {
        m_loading = false;
        m_lastLoadOk = ok;
        emit loadFinished(ok);
    };
    events.printFinished = [this](bool ok) { emit printFinished(ok); };
    m_engine.reset(create(this, std::move(events)));
    layout->addWidget(m_engine->widget());
}

HtmlView::~HtmlView()
{
    // The page goes first, while the view it reports to is whole.
    if (m_engine)
        delete m_engine->widget();
}

QWebEngineView* HtmlView::webView() const { return m_engine ? m_engine->webView() : nullptr; }

QUrl HtmlView::url() const { return m_engine ? m_engine->url() : QUrl(); }

void HtmlView::navigate(const std::string& target)
{
    if (!m_engine)
        return;
    const QString text = QString::fromStdString(target);
    m_loading = true;
    m_engine->load(text == "about:blank" ? QUrl(text) : QUrl::fromLocalFile(QFileInfo(text).absoluteFilePath()));
}

void HtmlView::reload()
{
    if (!m_engine)
        return;
    m_loading = true;
    m_engine->reload();
}

bool HtmlView::waitForLoad(std::chrono::milliseconds limit)
{
    if (!m_loading)
        return m_lastLoadOk;
    QEventLoop loop;
    connect(this, &HtmlView::loadFinished, &loop, &QEventLoop::quit);
    QTimer::singleShot(limit, &loop, &QEventLoop::quit);
    loop.exec();
    return !m_loading && m_lastLoadOk;
}

bool HtmlView::print(QPrinter& printer)
{
    if (!m_engine)
        return false;
    bool finished = false;
    bool success = false;
    QEventLoop loop;
    auto connection = connect(this, &HtmlView::printFinished, &loop, [&](bool ok) {
        finished = true;
        success = ok;
        loop.quit();
    });
    QTimer::singleShot(kPrintLimitMs, &loop, &QEventLoop::quit);
    // The user's header and footer as they stand now; none: the engine's own
    // printing.
    HtmlEngine::PageDecorator decorator;
    if (const PageSetup setup = readPageSetup(); !setup.empty())
        decorator = [setup, title = m_engine->title()](QPainter& painter, const QRectF& top,
                                                                   const QRectF& bottom, int page, int pageCount) {
            drawPageMargins(painter, top, bottom, setup, title, page, pageCount);
        };
    m_engine->print(&printer, std::move(decorator));
    if (!finished) {
        loop.exec();
        if (!finished)
            m_engine->cancelPrint();
    }
    disconnect(connection);
    return finished && success;
}

bool HtmlView::printWithDialog()
{
    QPrinter printer(QPrinter::HighResolution);
    const bool chosen = chooser() ? chooser()(printer, window()) : printDialog(printer, window());
    return chosen && print(printer);
}

void HtmlView::printPreview()
{
    QPrinter printer(QPrinter::HighResolution);
    const UkrainianNumbers numbers;
    QPrintPreviewDialog dialog(&printer, window());
    connect(&dialog, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter* target) { print(*target); });
    dialog.exec();
}

}  // namespace platform::html
