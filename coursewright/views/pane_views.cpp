// What the lesson and library panes share: the pages they send to the
// chapter view, their page script, and an empty page's colour.
#include <QFile>
#include <QMenu>

#include "coursewright/pages/page_paths.h"
#include "coursewright/views/chapter_view.h"
#include "coursewright/views/lesson_host.h"
#include "coursewright/views/pane_views.h"
#include "platform/html/page_bridge.h"

namespace coursewright {

bool IsChapterPage(const std::string& url, const std::string& installRoot)
{
    return IsChapterPagePath(url, {installRoot, WorkFolder()});
}

void SetUpPaneView(platform::html::HtmlView& view, std::function<bool(const std::string& url)> beforeNavigate,
                   std::function<void(const QVariantMap& element)> contextMenu)
{
    QFile script(QStringLiteral(":/coursewright/pane_page.js"));
    script.open(QIODevice::ReadOnly);
    // The filter returns true to let a load go ahead. Loads in subframes always proceed, while a
    // main-frame load is cancelled when beforeNavigate returns true for its path.
    view.setNavigationFilter([beforeNavigate = std::move(beforeNavigate)](
                                 const QUrl& url, platform::html::HtmlView::NavigationType, bool isMainFrame) {
        return !isMainFrame || !beforeNavigate(PagePathOf(url));
    });
    view.enableBridge(QString::fromUtf8(script.readAll()));
    // Of the page's reports, only "contextmenu" reaches the pane; any other kind is dropped.
    QObject::connect(view.bridge(), &platform::html::PageBridge::reported, &view,
                     [contextMenu = std::move(contextMenu)](const QString& kind, const QVariantMap& data) {
                         if (kind == QLatin1String("contextmenu"))
                             contextMenu(data);
                     });
    // The lambda captures the view by reference; using the view as the context ends the connection
    // when the view is destroyed.
    QObject::connect(&view, &platform::html::HtmlView::pageCompleted, &view, [&view](const QUrl& url) {
        // An about:blank page, in any letter case, is painted in the shared empty-page colour
        // through the bridge.
        if (url.toString().compare(QLatin1String("about:blank"), Qt::CaseInsensitive) == 0)
            emit view.bridge()->call(QStringLiteral("background"),
                                     {{QStringLiteral("color"), QString(kBlankPageColor)}});
    });
}

std::string ElementAttribute(const QVariantMap& element, const char* name)
{
    // A missing attribute yields an empty string, the same as an attribute present with an empty
    // value.
    return element.value(QString::fromLatin1(name)).toString().toStdString();
}

bool HasElementAttribute(const QVariantMap& element, const char* name)
{
    // This is the only way to tell a missing attribute apart from an empty one.
    return element.contains(QString::fromLatin1(name));
}

}  // namespace coursewright
