// The web view's navigations, history and page bridge on pages in a
// temporary folder. Every case starts the browser engine (about 1.5 s and
// 0.8 GB), so the checks are gathered into two cases.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTest>
#include <QEventLoop>
#include <QTimer>
#include <QUrl>
#include <QWebChannel>
#include <QWebEnginePage>
#include <QWebEngineScriptCollection>
#include <QWebEngineView>

#include <chrono>
#include <string>
#include <vector>

#include "platform/html/html_view.h"
#include "platform/html/page_bridge.h"
#include "testsupport/temp_dir.h"

namespace platform::html {
namespace {

using namespace std::chrono_literals;

template <typename Done>
bool waitFor(Done done, std::chrono::milliseconds limit = 20s)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > limit.count())
            return false;
        QEventLoop loop;
        QTimer::singleShot(10, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

void settle(std::chrono::milliseconds time = 700ms)
{
    QEventLoop loop;
    QTimer::singleShot(time, &loop, &QEventLoop::quit);
    loop.exec();
}

std::string page(const std::string& title, const std::string& body)
{
    return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>" + title + "</title></head><body>" + body
        + "</body></html>";
}

// What a view tells its owner, in order.
struct Observed {
    explicit Observed(HtmlView& view)
    {
        QObject::connect(&view, &HtmlView::pageCompleted, [this](const QUrl& url) { completed.push_back(url); });
        QObject::connect(&view, &HtmlView::backForwardChanged,
                         [this](bool back, bool forward) { backForward.emplace_back(back, forward); });
        QObject::connect(&view, &HtmlView::bridgeFailed, [this] { ++failures; });
    }
    std::vector<QUrl> completed;
    std::vector<std::pair<bool, bool>> backForward;
    int failures = 0;
};

QString title(HtmlView& view) { return view.webView()->page()->title(); }

// Runs a script in the page's own world.
void runInPage(HtmlView& view, const QString& script) { view.webView()->page()->runJavaScript(script); }

// A link that fills the page's top left corner, where the user clicks.
std::string cornerLink(const std::string& id, const std::string& href)
{
    return "<a id=\"" + id + "\" href=\"" + href
        + "\" style=\"position:absolute;left:0;top:0;width:200px;height:100px;display:block\">" + id + "</a>";
}

// A click of the mouse in the corner, as the user's.
void clickCorner(HtmlView& view)
{
    QTest::mouseClick(view.webView()->focusProxy(), Qt::LeftButton, {}, QPoint(50, 50));
}

TEST(HtmlView, NavigationsAreWeighedAndEachPageCompletesOnceWithItsBridge)
{
    testsupport::TempDir dir;
    // Names with a space and Cyrillic letters: the report's address is the
    // page's own in another spelling.
    const std::string first = dir.write("перша сторінка.html",
                                        page("first", cornerLink("next", "second.html") + "<p id=\"end\">end</p>"));
    const std::string second = dir.write("second.html", page("second", cornerLink("bad", "refused.html")));
    dir.write("refused.html", page("refused", ""));
    // A page whose own scripts break and take the channel's names.
    const std::string broken = dir.write(
        "broken.html", page("broken", "<script>window.QWebChannel = 5; qt = null; throw new Error('boom');</script>"
                                      "<script>function (</script>"));
    const QUrl firstUrl = QUrl::fromLocalFile(QString::fromStdString(first));
    const QUrl secondUrl = QUrl::fromLocalFile(QString::fromStdString(second));
    const QUrl brokenUrl = QUrl::fromLocalFile(QString::fromStdString(broken));
    const QUrl missingUrl = QUrl::fromLocalFile(QString::fromStdString(dir.file("missing.html")));

    HtmlView view;
    view.resize(400, 300);
    view.show();
    struct Weighed {
        QString file;
        HtmlView::NavigationType type;
        bool mainFrame;
    };
    std::vector<Weighed> weighed;
    view.setNavigationFilter([&](const QUrl& url, HtmlView::NavigationType type, bool mainFrame) {
        weighed.push_back({url.fileName(), type, mainFrame});
        return url.fileName() != "refused.html";
    });
    view.enableBridge("tessalyPage.on('echo', function (data) {"
                      "    tessalyPage.report('echoed', { text: data.text, title: document.title });"
                      "});");
    view.setBridgeTimeout(3s);
    ASSERT_NE(view.bridge(), nullptr);
    Observed seen(view);
    std::vector<std::pair<QString, QVariantMap>> reports;
    QObject::connect(view.bridge(), &PageBridge::reported,
                     [&](const QString& kind, const QVariantMap& data) { reports.emplace_back(kind, data); });
    const auto completes = [&](std::size_t count) { return waitFor([&] { return seen.completed.size() >= count; }); };

    view.navigate(first);
    ASSERT_TRUE(completes(1));
    EXPECT_EQ(seen.completed.back(), firstUrl);
    EXPECT_FALSE(view.canGoBack());
    EXPECT_FALSE(view.canGoForward());

    // The bridge carries calls to the page's script and its reports back; the
    // script reads the page's document.
    emit view.bridge()->call("echo", {{"text", "привіт"}});
    ASSERT_TRUE(waitFor([&] { return reports.size() >= 2; }));
    EXPECT_EQ(reports[0].first, "ready");
    EXPECT_EQ(reports[1].first, "echoed");
    EXPECT_EQ(reports[1].second.value("text").toString(), "привіт");
    EXPECT_EQ(reports[1].second.value("title").toString(), "first");

    // A jump inside the page is no new page.
    runInPage(view, "location.hash = 'end'");
    ASSERT_TRUE(waitFor([&] { return view.webView()->url().fragment() == "end"; }));

    // A link followed: weighed, completed once, and back becomes possible.
    clickCorner(view);
    ASSERT_TRUE(completes(2));
    EXPECT_EQ(seen.completed.back(), secondUrl);
    ASSERT_TRUE(waitFor([&] { return view.canGoBack(); }));
    EXPECT_FALSE(view.canGoForward());

    // Refused, by link and by address: the page and its history stay, and it
    // counts as completed again.
    clickCorner(view);
    ASSERT_TRUE(completes(3));
    EXPECT_EQ(seen.completed.back(), secondUrl);
    view.navigate(dir.file("refused.html"));
    ASSERT_TRUE(completes(4));
    EXPECT_EQ(seen.completed.back(), secondUrl);
    EXPECT_EQ(view.webView()->url(), secondUrl);
    EXPECT_EQ(title(view), "second");

    // Back and forward follow the history: first, its jump, second. Steps
    // between the jump and its page are no new pages.
    view.back();
    ASSERT_TRUE(completes(5));
    EXPECT_EQ(seen.completed.back().adjusted(QUrl::RemoveFragment), firstUrl);
    ASSERT_TRUE(waitFor([&] { return view.canGoForward(); }));
    EXPECT_TRUE(view.canGoBack());
    view.back();
    ASSERT_TRUE(waitFor([&] { return !view.canGoBack(); }));
    EXPECT_TRUE(view.canGoForward());
    EXPECT_EQ(view.webView()->url(), firstUrl);
    view.forward();
    ASSERT_TRUE(waitFor([&] { return view.webView()->url().fragment() == "end"; }));
    view.forward();
    ASSERT_TRUE(completes(6));
    EXPECT_EQ(seen.completed.back(), secondUrl);
    ASSERT_TRUE(waitFor([&] { return !view.canGoForward(); }));
    EXPECT_TRUE(view.canGoBack());
    EXPECT_EQ(seen.completed.size(), 6u);

    // A page whose own scripts fail still completes: the bridge runs apart.
    const std::size_t before = seen.completed.size();
    view.navigate(broken);
    ASSERT_TRUE(completes(before + 1));
    EXPECT_EQ(seen.completed.back(), brokenUrl);
    // A missing file completes as its error page, under its own address.
    view.navigate(dir.file("missing.html"));
    ASSERT_TRUE(completes(before + 2));
    EXPECT_EQ(seen.completed.back(), missingUrl);

    settle(3500ms);  // past the bridge timeout
    EXPECT_EQ(seen.completed.size(), before + 2);
    EXPECT_EQ(seen.failures, 0);

    // Every navigation was weighed, the refused ones too, none in a frame.
    std::vector<QString> files;
    for (const Weighed& w : weighed) {
        files.push_back(w.file);
        EXPECT_TRUE(w.mainFrame);
    }
    const std::vector<QString> expected = {"перша сторінка.html", "second.html", "refused.html", "refused.html",
                                           "перша сторінка.html", "second.html", "broken.html", "missing.html"};
    EXPECT_EQ(files, expected);
    ASSERT_GE(weighed.size(), 4u);
    EXPECT_EQ(weighed[0].type, HtmlView::NavigationType::Typed);
    EXPECT_EQ(weighed[1].type, HtmlView::NavigationType::Link);
    EXPECT_EQ(weighed[2].type, HtmlView::NavigationType::Link);
    EXPECT_EQ(weighed[3].type, HtmlView::NavigationType::Typed);
    EXPECT_EQ(weighed[4].type, HtmlView::NavigationType::BackForward);

    // The changes of back and forward came as they happened, each once.
    ASSERT_FALSE(seen.backForward.empty());
    for (std::size_t i = 1; i < seen.backForward.size(); ++i)
        EXPECT_NE(seen.backForward[i], seen.backForward[i - 1]) << i;
    EXPECT_EQ(seen.backForward.front(), std::make_pair(true, false));
}

TEST(HtmlView, WithoutTheBridgeNothingIsAddedAndABridgeThatNeverComesUpIsReported)
{
    testsupport::TempDir dir;
    const std::string shown = dir.write("shown.html", page("shown", "<a id=\"bad\" href=\"refused.html\">x</a>"));
    dir.write("refused.html", page("refused", ""));

    // As before the bridge: no script, no channel, no completion, but
    // navigations are still weighed.
    HtmlView plain;
    Observed plainSeen(plain);
    plain.setNavigationFilter([](const QUrl& url, HtmlView::NavigationType, bool) {
        return url.fileName() != "refused.html";
    });
    EXPECT_EQ(plain.bridge(), nullptr);
    plain.navigate(shown);
    ASSERT_TRUE(plain.waitForLoad());
    EXPECT_TRUE(plain.webView()->page()->scripts().toList().isEmpty());
    EXPECT_EQ(plain.webView()->page()->webChannel(), nullptr);
    plain.navigate(dir.file("refused.html"));
    EXPECT_FALSE(plain.waitForLoad());
    EXPECT_EQ(plain.webView()->page()->title(), "shown");

    // A bridge whose script is taken away never reports in.
    HtmlView failing;
    Observed failingSeen(failing);
    failing.enableBridge();
    failing.setBridgeTimeout(500ms);
    ASSERT_EQ(failing.webView()->page()->scripts().toList().size(), 1);
    failing.webView()->page()->scripts().clear();
    failing.navigate(shown);
    ASSERT_TRUE(failing.waitForLoad());
    ASSERT_TRUE(waitFor([&] { return failingSeen.failures > 0; }, 10s));
    settle(1000ms);
    EXPECT_EQ(failingSeen.failures, 1);
    EXPECT_TRUE(failingSeen.completed.empty());
    EXPECT_TRUE(plainSeen.completed.empty());
    EXPECT_EQ(plainSeen.failures, 0);
}

}  // namespace
}  // namespace platform::html
