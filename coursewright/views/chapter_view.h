#pragma once
// The main page pane of the lesson constructor: lesson, reference-note and
// task pages. It keeps the path of the page shown (taken when a page reports
// in), refuses a navigation to that very page, and keeps the frame's Forward
// and Back items in step with its history.
#include <QUrl>

#include <string>

#include "platform/html/html_view.h"

namespace coursewright {

class CCoursewrightMainFrame;

// A page's path as the views keep it: a file: URL as its local path, any
// other address as it stands; "\" made "/".
std::string PagePathOf(const QUrl& url);
// A target of the views (a local path, a file: URL or "about:blank") shown
// in `view`.
void NavigateView(platform::html::HtmlView& view, const std::string& target);

class CCoursewrightChapterView : public platform::html::HtmlView {
public:
    explicit CCoursewrightChapterView(CCoursewrightMainFrame& frame, QWidget* parent = nullptr);

    void Navigate2(const std::string& target) { NavigateView(*this, target); }

    // Only pages whose path holds the suffix get notes (".xml").
    void SetSuffix(std::string suffix) { m_suffix = std::move(suffix); }
    const std::string& Suffix() const { return m_suffix; }

    // The path of the page shown, "/" throughout; empty before the first.
    const std::string& CurrentPagePath() const { return m_currentPagePath; }
    // Forgets it, so that the page shown may be asked for again (refresh).
    void ClearCurrentPagePath() { m_currentPagePath.clear(); }

    // A navigation about to start: true cancels it (the page shown asked
    // for again).
    bool OnBeforeNavigate2(const QUrl& url);
    // A page has reported in.
    void OnDocumentComplete(const QUrl& url);
    // The browser's forward (1) or back (2) command became possible or not.
    void OnCommandStateChange(long command, bool enable);

private:
    CCoursewrightMainFrame& m_frame;
    std::string m_suffix;
    std::string m_currentPagePath;
};

}  // namespace coursewright
