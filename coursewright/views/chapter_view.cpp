#include "coursewright/views/chapter_view.h"

#include <algorithm>

#include "coursewright/app/command_ids.h"
#include "coursewright/app/main_frame.h"

namespace coursewright {

std::string PagePathOf(const QUrl& url)
{
    std::string path = (url.isLocalFile() ? url.toLocalFile() : url.toString()).toStdString();
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

void NavigateView(platform::html::HtmlView& view, const std::string& target)
{
    if (target.rfind("file:", 0) == 0)
        view.navigate(QUrl(QString::fromStdString(target)).toLocalFile().toStdString());
    else
        view.navigate(target);
}

CCoursewrightChapterView::CCoursewrightChapterView(CCoursewrightMainFrame& frame, QWidget* parent)
    : HtmlView(parent), m_frame(frame)
{
    setObjectName(QStringLiteral("CCoursewrightChapterView"));
    setNavigationFilter([this](const QUrl& url, NavigationType /*type*/, bool isMainFrame) {
        return !isMainFrame || !OnBeforeNavigate2(url);
    });
    connect(this, &HtmlView::backForwardChanged, this, [this](bool canGoBack, bool canGoForward) {
        OnCommandStateChange(kCscNavigateForward, canGoForward);
        OnCommandStateChange(kCscNavigateBack, canGoBack);
    });
    // A page is complete once its bridge reports in, never at the end of
    // its load.
    connect(this, &HtmlView::pageCompleted, this, [this](const QUrl& url) { OnDocumentComplete(url); });
    enableBridge();
}

bool CCoursewrightChapterView::OnBeforeNavigate2(const QUrl& url)
{
    return PagePathOf(url) == m_currentPagePath;
}

void CCoursewrightChapterView::OnDocumentComplete(const QUrl& url)
{
    const std::string path = PagePathOf(url);
    if (path == m_currentPagePath)
        return;
    m_currentPagePath = path;
}

void CCoursewrightChapterView::OnCommandStateChange(long command, bool enable)
{
    if (command == kCscNavigateForward)
        m_frame.EnableCommand(kCmdForward, enable);
    else if (command == kCscNavigateBack)
        m_frame.EnableCommand(kCmdBack, enable);
}

}  // namespace coursewright
