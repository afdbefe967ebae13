#pragma once
// The main page pane of the lesson constructor: lesson, reference-note and
// task pages. It keeps the path of the page shown (taken when a page reports
// in), refuses a navigation to that very page, answers task links by handing
// the page's task to its program, reports every other navigation to the
// frame (the lesson mirrored on the pupils' computers), keeps the frame's
// Forward and Back items in step with its history, gives the Right arrow its
// step-by-step meaning and carries the teacher's notes on the page.
#include <QUrl>
#include <QVariantMap>

#include <functional>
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
// The colour of an empty page in the views.
inline constexpr char kBlankPageColor[] = "#9FB4C6";

class CCoursewrightChapterView : public platform::html::HtmlView {
public:
    // The delete-note command of the note icon's menu.
    static constexpr int kCmdDeleteNote = 32782;

    explicit CCoursewrightChapterView(CCoursewrightMainFrame& frame, QWidget* parent = nullptr);

    void Navigate2(const std::string& target) { NavigateView(*this, target); }

    // Only pages whose path holds the suffix get notes (".xml").
    void SetSuffix(std::string suffix) { m_suffix = std::move(suffix); }
    const std::string& Suffix() const { return m_suffix; }

    // The path of the page shown, "/" throughout; empty before the first.
    const std::string& CurrentPagePath() const { return m_currentPagePath; }
    // Forgets it, so that the page shown may be asked for again (refresh).
    void ClearCurrentPagePath() { m_currentPagePath.clear(); }

    // A navigation about to start, by the URL's text (a local path for a
    // file: URL, "#" part kept): true cancels it (the page shown asked for
    // again, a task link).
    bool OnBeforeNavigate2(const std::string& url);
    // A page has reported in.
    void OnDocumentComplete(const QUrl& url);
    // The browser's forward (1) or back (2) command became possible or not.
    void OnCommandStateChange(long command, bool enable);
    // A task link's argument ("Stepwell,17"): the page's task handed on.
    void OnTaskLink(const std::string& argument);
    // The note icon last right-clicked deleted (command 32782).
    void OnDeleteNote();
    // The page element last right-clicked (its tag, id, name and
    // attributes as the page reported them); empty before the first.
    const QVariantMap& CurrentElement() const { return m_currentElement; }

    // Where a navigation away is posted (reference, 1 for a script link):
    // the frame's lesson action (mirrored to the pupils) unless one is set.
    using LessonActionSink = std::function<void(const std::string& reference, int flag)>;
    void SetLessonActionSink(LessonActionSink sink) { m_lessonActionSink = std::move(sink); }

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnPageEvent(const QString& kind, const QVariantMap& data);
    void ShowPageNotes();
    void PostLessonAction(const std::string& reference, int flag);
    // The page's menu in the program's words: the frame's Back and Forward.
    void ShowPageMenu();

    CCoursewrightMainFrame& m_frame;
    std::string m_suffix;
    std::string m_currentPagePath;
    bool m_sinkConnected = false;
    bool m_notesShown = false;
    int m_lastWidth = 0;
    // The note icon under the last right click: its anchor.
    std::string m_noteTag;
    int m_noteIndex = -1;
    QVariantMap m_currentElement;
    LessonActionSink m_lessonActionSink;
};

}  // namespace coursewright
