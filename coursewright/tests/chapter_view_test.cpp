// The chapter view over a temporary root on the staged install tree, with
// the real sample pages: the navigation steps and what the frame is told,
// task links answered by the stand-in receiver under Stepwell's and
// Curvance's names, the keys, page scripts' clicks, a "#" link clicked, and
// the notes on a page (placed with the mouse, edited, deleted, kept across a
// reload and a new frame; a page without its drag image or notes column).
// Screenshots: coursewright_notes_editor.png, coursewright_notes_task.png,
// coursewright_note_menu.png, coursewright_page_menu.png.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QCursor>
#include <QMenu>
#include <QPainter>
#include <QProcess>
#include <QTest>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <memory>
#include <utility>
#include <vector>

#include "coursewright/app/command_ids.h"
#include "coursewright/app/main_frame.h"
#include "coursewright/app/tasks_dlg.h"
#include "coursewright/model/teacher_login.h"
#include "coursewright/tests/stage_root.h"
#include "coursewright/views/chapter_view.h"
#include "platform/ipc/ipc.h"
#include "platform/message_box.h"
#include "platform/shell.h"
#include "shared/language.h"
#include "coursewright/tests/page_script.h"
#include "testsupport/temp_dir.h"

namespace coursewright {
namespace {

using test::eval;
using test::waitFor;
using testsupport::readFile;

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The texts the stand-in receiver logged ("text <code> <hex>"), decoded.
std::vector<std::pair<int, std::string>> receivedTexts(const std::string& log)
{
    std::vector<std::pair<int, std::string>> texts;
    std::istringstream lines(readFile(log));
    std::string line;
    while (std::getline(lines, line)) {
        if (line.rfind("text ", 0) != 0)
            continue;
        std::istringstream fields(line.substr(5));
        int code = 0;
        std::string hex;
        fields >> code >> hex;
        texts.emplace_back(code, QByteArray::fromHex(QByteArray::fromStdString(hex)).toStdString());
    }
    return texts;
}

class ChapterView : public ::testing::Test {
protected:
    void SetUp() override
    {
        testsupport::resetHives();
        root = std::make_unique<test::StageRoot>();
        test::StageRoot::LogIn("Алгебра", "Вчитель Тест");
        teacher = root->path() + "users/teachers/Алгебра/Вчитель Тест/";
        CTeacherUsers(root->path(), "users/teachers/").CreateTeacherFolders(true, "Алгебра", "Вчитель Тест");
        ASSERT_TRUE(shared::LoadLanguageFile(root->path() + "kernel/data/lang/ua/coursewright.lng"));
        platform::setMessageRecorder(&messages);
        platform::shell::setRecorder(&shell);
        MakeFrame();
    }
    void TearDown() override
    {
        for (QProcess* sibling : siblings) {
            sibling->kill();
            sibling->waitForFinished(5000);
            delete sibling;
        }
        frame.reset();
        platform::setMessageRecorder(nullptr);
        platform::shell::setRecorder(nullptr);
        root.reset();
        testsupport::resetHives();
    }
    // A new frame; its creation's messages (a pupil port another test
    // holds) dropped unless kept.
    void MakeFrame(bool dropMessages = true)
    {
        frame.reset();
        messages.messages.clear();
        frame = std::make_unique<CCoursewrightMainFrame>(root->path());
        ASSERT_EQ(frame->OnCreate(), 0);
        for (auto at = messages.messages.begin(); dropMessages && at != messages.messages.end();)
            at = at->text.find("notes.xml") == std::string::npos ? messages.messages.erase(at) : at + 1;
        frame->resize(1000, 700);
        frame->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
        chapter = frame->chapterView();
        chapter->SetLessonActionSink([this](const std::string& reference, int flag) {
            posted.emplace_back(reference, flag);
        });
        ASSERT_TRUE(waitFor([&] { return !chapter->CurrentPagePath().empty(); }, 30000));
    }
    // Shows a page and waits until it has reported in.
    void Show(const std::string& path)
    {
        chapter->Navigate2(path);
        ASSERT_TRUE(waitFor([&] { return chapter->CurrentPagePath() == path && chapter->isVisible(); }, 30000))
            << chapter->CurrentPagePath();
        QTest::qWait(200);
    }
    QProcess* StartSibling(const char* name, const std::string& log)
    {
        auto* sibling = new QProcess;
        siblings.push_back(sibling);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("TESSALY_RECEIVER_NAME", QString::fromLatin1(name));
        environment.insert("TESSALY_RECEIVER_LOG", QString::fromStdString(log));
        sibling->setProcessEnvironment(environment);
        sibling->start(QStringLiteral(IPC_RECEIVER), {});
        EXPECT_TRUE(sibling->waitForStarted(5000));
        EXPECT_TRUE(waitFor([name] { return platform::ipc::exists(name, 100ms); }));
        return sibling;
    }
    QWidget* PageWidget() const { return chapter->webView()->focusProxy(); }
    // The centre of the first element the selector finds, in the page widget.
    QPoint CentreOf(const QString& selector)
    {
        const QVariantList box =
            eval(*chapter, QStringLiteral("(function(){var r=document.querySelector(\"%1\").getBoundingClientRect();"
                                          "return [r.left+r.width/2, r.top+r.height/2];})()")
                               .arg(selector))
                .toList();
        return box.size() == 2 ? QPoint(box[0].toInt(), box[1].toInt()) : QPoint();
    }

    std::unique_ptr<test::StageRoot> root;
    std::string teacher;
    platform::MessageRecorder messages;
    platform::shell::Recorder shell;
    std::unique_ptr<CCoursewrightMainFrame> frame;
    CCoursewrightChapterView* chapter = nullptr;
    std::vector<std::pair<std::string, int>> posted;
    std::vector<QProcess*> siblings;
};

TEST_F(ChapterView, NavigationsTaskLinksKeysAndPageScripts)
{
    const std::string stepwellLog = root->path() + "stepwell.log";
    const std::string curvanceLog = root->path() + "curvance.log";
    StartSibling("Stepwell_tessaly_WindowClassName", stepwellLog);
    StartSibling("Curvance_tessaly_WindowClassName", curvanceLog);

    const std::string task = root->path() + "modules/tessaly/libalgt/tasks/task_2.xml";
    const std::string relative = "modules/tessaly/libalgt/tasks/task_2.xml";
    Show(task);
    EXPECT_TRUE(waitFor([&] { return !posted.empty(); }));
    ASSERT_FALSE(posted.empty());
    EXPECT_EQ(posted.back(), std::make_pair(relative, 0));
    EXPECT_EQ(eval(*chapter, QStringLiteral("typeof qt")).toString(), QStringLiteral("undefined"));

    // The steps before navigation, by URL.
    struct Case {
        std::string url;
        bool cancelled;
        bool hidden;
        std::vector<std::pair<std::string, int>> posted;
    };
    const Case cases[] = {
        {task, true, false, {}},  // the page shown
        {task + "#task_step2", false, false, {{relative + "#task_step2", 0}}},
        {"file://" + task + "#top", false, false, {{relative + "#top", 0}}},
        {"javascript:showhide('task_step2')", false, false, {{"javascript:showhide('task_step2')", 1}}},
        {root->path() + "sendTask,Stepwell2,a,b", true, false, {}},
        {root->path() + "x,sendTask,Stepwell,1", false, true, {{"x,sendTask,Stepwell,1", 0}}},
        {"abc,sendTask,Stepwell,1", false, true, {}},  // outside the root: nothing to mirror
        {root->path() + "modules/chapter1.xml", false, true, {{"modules/chapter1.xml", 0}}},
    };
    for (const Case& c : cases) {
        posted.clear();
        chapter->show();
        EXPECT_EQ(chapter->OnBeforeNavigate2(c.url), c.cancelled) << c.url;
        EXPECT_EQ(chapter->isHidden(), c.hidden) << c.url;
        QTest::qWait(50);
        EXPECT_EQ(posted, c.posted) << c.url;
        EXPECT_EQ(chapter->CurrentPagePath(), task) << c.url;
    }
    chapter->show();
    QTest::qWait(500);
    EXPECT_TRUE(receivedTexts(stepwellLog).empty());
    // The page again, its events connected (the navigations above were
    // weighed only).
    chapter->ClearCurrentPagePath();
    Show(task);

    // A task link clicked: Stepwell gets the page with its location, code 3.
    posted.clear();
    QTest::mouseClick(PageWidget(), Qt::LeftButton, {}, CentreOf(QStringLiteral("a[href^='sendTask']")));
    ASSERT_TRUE(waitFor([&] { return receivedTexts(stepwellLog).size() == 1; }, 15000));
    auto received = receivedTexts(stepwellLog);
    EXPECT_EQ(received[0].first, 3);
    EXPECT_NE(received[0].second.find("location=\"" + task + "\""), std::string::npos) << received[0].second;
    EXPECT_NE(received[0].second.find("<TASK id=\"2\""), std::string::npos);
    EXPECT_TRUE(posted.empty());
    EXPECT_EQ(chapter->CurrentPagePath(), task);

    // Curvance's two codes.
    chapter->OnTaskLink("Curvance,17");
    chapter->OnTaskLink("NumAxis,5");
    ASSERT_TRUE(waitFor([&] { return receivedTexts(curvanceLog).size() == 2; }, 15000));
    received = receivedTexts(curvanceLog);
    EXPECT_EQ(received[0].first, 4);
    EXPECT_EQ(received[1].first, 5);
    EXPECT_NE(received[1].second.find("location=\"" + task + "\""), std::string::npos);

    // The drill by its number, even on a page without that id.
    chapter->OnTaskLink("Rivodadi,5");
    ASSERT_EQ(shell.calls.size(), 1u);
    EXPECT_EQ(shell.calls[0].target, root->path() + "kernel/bin/Rivodadi");
    EXPECT_EQ(shell.calls[0].arguments, std::vector<std::string>{"/t:5"});
    EXPECT_TRUE(messages.messages.empty());

    // The Right arrow reveals the next step and is posted as a script link;
    // F5 does not load the page again.
    const QString visibleSteps = QStringLiteral(
        "Array.prototype.filter.call(document.querySelectorAll('div.step'), function(s){return s.offsetHeight>0;}).length");
    const int shown = eval(*chapter, visibleSteps).toInt();
    ASSERT_GE(shown, 1);
    eval(*chapter, QStringLiteral("window.tessalyMarker = 7"));
    chapter->webView()->setFocus();
    posted.clear();
    QTest::keyClick(PageWidget(), Qt::Key_Right);
    EXPECT_TRUE(waitFor([&] { return eval(*chapter, visibleSteps).toInt() == shown + 1; }));
    EXPECT_TRUE(waitFor([&] { return !posted.empty(); }));
    ASSERT_FALSE(posted.empty());
    EXPECT_EQ(posted[0], std::make_pair(std::string("javascript:showhide('task_step2')"), 1));
    QTest::keyClick(PageWidget(), Qt::Key_F5);
    QTest::qWait(1000);
    EXPECT_EQ(eval(*chapter, QStringLiteral("window.tessalyMarker")).toInt(), 7);

    // A page script's clicks do nothing: no task sent, no step opened.
    const int before = eval(*chapter, visibleSteps).toInt();
    eval(*chapter, QStringLiteral("document.querySelector(\"a[href^='sendTask']\").click();"
                                  "var l = Array.prototype.filter.call(document.querySelectorAll('a.step-link'),"
                                  " function(a){return a.offsetHeight>0;}); if (l.length) l[0].click();"));
    QTest::qWait(1000);
    EXPECT_EQ(receivedTexts(stepwellLog).size(), 1u);
    EXPECT_EQ(eval(*chapter, visibleSteps).toInt(), before);

    // Stepwell2 on a task book page: one job with the formulas and without
    // location; with checkType the whole task; a missing job says so.
    std::string book = readFile(root->path() + "modules/tessaly/lang/ua/taskbook/doc/textproblems.xml");
    const std::string pi = "../../../../../../kernel/data/common/taskbook/taskbook.v1.xslt";
    book.replace(book.find(pi), pi.size(), "../data/common/taskbook/taskbook.v1.xslt");
    const std::string checked = "<JOB id=\"1\" asTask=\"yes\" number=\"yes\" check=\"yes\" checkType=\"fromType\"";
    ASSERT_NE(book.find(checked), std::string::npos);
    book.replace(book.find(checked), checked.size(), "<JOB id=\"1\" asTask=\"yes\" number=\"yes\" check=\"yes\"");
    const std::string bookPage = root->path() + "kernel/temp/textproblems.xml";
    std::ofstream(bookPage) << book;
    Show(bookPage);
    chapter->OnTaskLink("Stepwell2,1");
    chapter->OnTaskLink("Stepwell2,2");
    ASSERT_TRUE(waitFor([&] { return receivedTexts(stepwellLog).size() == 3; }, 15000));
    received = receivedTexts(stepwellLog);
    EXPECT_EQ(received[1].first, 3);
    EXPECT_EQ(received[1].second.find("location="), std::string::npos) << received[1].second;
    EXPECT_NE(received[1].second.find("<FSTORAGE>"), std::string::npos);
    EXPECT_EQ(received[1].second.find("<ANSWER"), std::string::npos);  // the job's first child only
    EXPECT_NE(received[2].second.find("<ANSWER"), std::string::npos);  // checkType: the whole task
    EXPECT_EQ(received[2].second.find("location="), std::string::npos);
    // "AddToPupils": a row of the tasks pane.
    chapter->OnTaskLink("AddToPupils,2");
    ASSERT_NE(frame->tasksDlg(), nullptr);
    ASSERT_EQ(frame->tasksDlg()->Rows().size(), 1u) << (messages.messages.empty() ? "" : messages.messages[0].text);
    EXPECT_EQ(frame->tasksDlg()->Rows()[0].id, "2");
    chapter->OnTaskLink("Stepwell2,99");
    // Targets that are none of the six do nothing, silently.
    chapter->OnTaskLink("Stepwell2,a,b");
    chapter->OnTaskLink("stepwell,1");
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_NE(messages.messages[0].text.find("99"), std::string::npos);

    // An unreadable page: "errorSendingTask", nothing sent; the page is
    // read before the target is weighed.
    std::ofstream(bookPage) << "<Book>";
    chapter->OnTaskLink("Stepwell,1");
    chapter->OnTaskLink("stepwell,1");
    ASSERT_EQ(messages.messages.size(), 3u);
    EXPECT_EQ(messages.messages[1].text, shared::GetLangString("errorSendingTask"));
    EXPECT_EQ(messages.messages[2].text, shared::GetLangString("errorSendingTask"));
    QTest::qWait(500);
    EXPECT_EQ(receivedTexts(stepwellLog).size(), 3u);

    // A "#" link clicked: the page jumps to its anchor, stays shown, and the
    // pupils get the page's reference with the "#" part.
    const std::string jumpPage = teacher + "jump_page.html";
    std::ofstream(jumpPage) << "<html><body><p><a id=\"jump\" href=\"#far\">Далі</a></p>"
                               "<div style=\"height:3000px\"></div><p id=\"far\">Кінець</p></body></html>";
    Show(jumpPage);
    posted.clear();
    ASSERT_EQ(eval(*chapter, QStringLiteral("window.scrollY")).toInt(), 0);
    QTest::mouseClick(PageWidget(), Qt::LeftButton, {}, CentreOf(QStringLiteral("#jump")));
    ASSERT_TRUE(waitFor([&] { return !posted.empty(); }));
    EXPECT_EQ(posted, (std::vector<std::pair<std::string, int>>{
                          {"users/teachers/Алгебра/Вчитель Тест/jump_page.html#far", 0}}));
    EXPECT_TRUE(waitFor([&] { return eval(*chapter, QStringLiteral("window.scrollY")).toInt() > 1000; }));
    EXPECT_FALSE(chapter->isHidden());
    EXPECT_EQ(chapter->CurrentPagePath(), jumpPage);
}

// A page of the teacher's folder through the notes frame of the pages:
// two paragraphs that take notes (a span in the second) and one that does not.
void WriteNotesPage(const std::string& folder)
{
    std::ofstream(folder + "notes_page.xml")
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
           "<?xml-stylesheet type=\"text/xsl\" href=\"notes_page.xslt\"?><PAGE/>";
    std::string text;
    for (int i = 0; i < 12; ++i)
        text += "Рівняння першого степеня з однією змінною. ";
    std::ofstream(folder + "notes_page.xslt")
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
           "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
           "<xsl:include href=\"../../../../kernel/data/common/pagenotes.xslt\"/>"
           "<xsl:output method=\"html\" encoding=\"UTF-8\"/>"
           "<xsl:template match=\"/\"><html><head><xsl:call-template name=\"page-head\"/></head><body>"
           "<xsl:call-template name=\"notes-page\"><xsl:with-param name=\"content\">"
           "<h2>Примітки</h2><div style=\"height:40px\"></div>"
           "<p id=\"first\" notes=\"true\">" + text + "</p>"
           "<p id=\"second\" notes=\"TRUE\">Друге: <span id=\"inner\">x = 5</span></p>"
           "<p id=\"plain\">Без приміток.</p>"
           "</xsl:with-param></xsl:call-template></body></html></xsl:template></xsl:stylesheet>";
}

// A right click on a page remembers the element under the mouse and opens
// the program's own menu, the frame's Back and Forward as its menu has them,
// never the engine's. Screenshot: coursewright_page_menu.png.
TEST_F(ChapterView, RightClickOpensTheProgramsOwnMenu)
{
    const std::string first = root->path() + "modules/tessaly/libalgt/tasks/task_1.xml";
    const std::string second = root->path() + "modules/tessaly/libalgt/tasks/task_2.xml";
    Show(first);
    Show(second);
    ASSERT_TRUE(waitFor([&] { return frame->action(kCmdBack)->isEnabled(); }));
    EXPECT_FALSE(frame->action(kCmdForward)->isEnabled());

    struct Seen {
        QString name;
        std::vector<QAction*> actions;
        std::vector<std::string> texts;
        std::vector<bool> enabled;
    };
    std::vector<Seen> menus;
    const auto rightClick = [&](const QString& selector, bool chooseBack) {
        QTimer::singleShot(800, [&menus, chooseBack] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu)
                return;
            Seen seen{menu->objectName(), {}, {}, {}};
            for (QAction* action : menu->actions()) {
                seen.actions.push_back(action);
                seen.texts.push_back(action->text().toStdString());
                seen.enabled.push_back(action->isEnabled());
            }
            menus.push_back(seen);
            if (chooseBack) {
                QWidget* window = menu->parentWidget()->window();
                QImage shot = window->grab().toImage();
                QPainter painter(&shot);
                painter.drawPixmap(menu->pos() - window->mapToGlobal(QPoint(0, 0)), menu->grab());
                painter.end();
                shot.save(QStringLiteral(COURSEWRIGHT_PNG_DIR "/coursewright_page_menu.png"));
                menu->actions()[0]->trigger();
            }
            menu->close();
        });
        const QPoint at = CentreOf(selector);
        QCursor::setPos(PageWidget()->mapToGlobal(at));
        QTest::mouseClick(PageWidget(), Qt::RightButton, {}, at);
        const std::size_t before = menus.size();
        EXPECT_TRUE(waitFor([&] { return menus.size() > before; }, 10000)) << selector.toStdString();
        // Nothing else opens after it.
        QTest::qWait(600);
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    };

    rightClick(QStringLiteral("h1"), false);
    ASSERT_EQ(menus.size(), 1u);
    EXPECT_EQ(menus[0].name, QStringLiteral("pageMenu"));
    EXPECT_EQ(menus[0].actions, (std::vector<QAction*>{frame->action(kCmdBack), frame->action(kCmdForward)}));
    EXPECT_EQ(menus[0].texts,
              (std::vector<std::string>{shared::GetLangString("navMenuBack"), shared::GetLangString("navMenuForw")}));
    EXPECT_EQ(menus[0].enabled, (std::vector<bool>{true, false}));
    EXPECT_EQ(chapter->CurrentElement().value(QStringLiteral("tag")).toString(), QStringLiteral("H1"));
    EXPECT_EQ(chapter->CurrentPagePath(), second);

    // On a link: the link is the current element; Back leaves for the page before.
    rightClick(QStringLiteral("a[href^='sendTask']"), true);
    ASSERT_EQ(menus.size(), 2u);
    EXPECT_EQ(menus[1].name, QStringLiteral("pageMenu"));
    EXPECT_EQ(chapter->CurrentElement().value(QStringLiteral("tag")).toString(), QStringLiteral("A"));
    EXPECT_TRUE(waitFor([&] { return chapter->CurrentPagePath() == first && chapter->isVisible(); }, 30000));
    EXPECT_TRUE(waitFor([&] { return frame->action(kCmdForward)->isEnabled(); }));
    EXPECT_TRUE(messages.messages.empty());
}

TEST_F(ChapterView, NotesPlacedEditedDeletedAndKept)
{
    WriteNotesPage(teacher);
    const std::string page = teacher + "notes_page.xml";
    Show(page);
    const QString iconCount = QStringLiteral("document.getElementsByName('notesNameReserved').length");
    ASSERT_EQ(eval(*chapter, iconCount).toInt(), 0);

    // A note dragged from the palette and dropped level with a place.
    const auto dropAt = [&](int y) {
        const QPoint palette = CentreOf(QStringLiteral("#note_exlam"));
        QTest::mousePress(PageWidget(), Qt::LeftButton, {}, palette);
        QTest::mouseMove(PageWidget(), QPoint(palette.x(), (palette.y() + y) / 2));
        QTest::mouseMove(PageWidget(), QPoint(palette.x(), y));
        QTest::mouseRelease(PageWidget(), Qt::LeftButton, {}, QPoint(palette.x(), y));
        QTest::qWait(400);
    };
    dropAt(CentreOf(QStringLiteral("#first")).y());
    ASSERT_TRUE(waitFor([&] { return frame->HasNote(page, "P", 1); }));
    dropAt(CentreOf(QStringLiteral("#inner")).y());
    ASSERT_TRUE(waitFor([&] { return frame->HasNote(page, "P", 2); }));
    dropAt(CentreOf(QStringLiteral("#plain")).y());
    dropAt(2);
    EXPECT_EQ(frame->GetPageNotes(page).size(), 2u);
    EXPECT_TRUE(messages.messages.empty()) << messages.messages[0].text;
    dropAt(CentreOf(QStringLiteral("#first")).y());
    ASSERT_TRUE(waitFor([&] { return messages.messages.size() == 1; }));
    EXPECT_EQ(messages.messages[0].text, shared::GetLangString("noteExists"));
    EXPECT_EQ(eval(*chapter, iconCount).toInt(), 2);
    EXPECT_EQ(eval(*chapter, QStringLiteral("document.getElementsByName('notesNameReserved')[0].getAttribute('src')"))
                  .toString()
                  .toStdString(),
              root->path() + "kernel/data/common/note_exlam.gif");

    // The icons stand level with their places: a wider view reflows the
    // first paragraph and moves the second's icon; a taller one moves none.
    const QString iconTop = QStringLiteral(
        "(function(){var i=document.querySelector(\"img[name=notesNameReserved][anchorIndex='2']\");"
        "return i ? parseInt(i.style.top) : -1;})()");
    const QString secondTop = QStringLiteral("document.getElementById('second').offsetTop");
    const int narrowTop = eval(*chapter, iconTop).toInt();
    EXPECT_EQ(narrowTop, eval(*chapter, secondTop).toInt());
    frame->resize(1400, 700);
    ASSERT_TRUE(waitFor([&] { return eval(*chapter, iconTop).toInt() != narrowTop; }));
    EXPECT_EQ(eval(*chapter, iconTop).toInt(), eval(*chapter, secondTop).toInt());
    eval(*chapter, QStringLiteral("document.getElementById('first').style.fontSize = '30pt'"));
    const int wideTop = eval(*chapter, iconTop).toInt();
    frame->resize(1400, 800);
    QTest::qWait(500);
    EXPECT_EQ(eval(*chapter, iconTop).toInt(), wideTop);

    // A click opens the description editor; leaving it keeps the text, the
    // kind stays.
    frame->resize(1000, 700);
    QTest::qWait(500);
    QTest::mouseClick(PageWidget(), Qt::LeftButton, {}, CentreOf(QStringLiteral("img[anchorIndex='1']")));
    ASSERT_TRUE(waitFor([&] {
        return eval(*chapter, QStringLiteral("document.getElementById('noteDescriptionReserved').style.display"))
                   .toString() == QStringLiteral("block");
    }));
    QTest::keyClicks(PageWidget(), QStringLiteral("Uvaga <b>1</b>"));
    QTest::qWait(300);
    chapter->grab().save(QStringLiteral(COURSEWRIGHT_PNG_DIR "/coursewright_notes_editor.png"));
    // A page script's focusout on the editor neither closes it nor stores.
    eval(*chapter, QStringLiteral("document.querySelector('textarea[name=noteEditReserved]')"
                                  ".dispatchEvent(new FocusEvent('focusout', {bubbles: true}))"));
    QTest::qWait(500);
    EXPECT_EQ(eval(*chapter, QStringLiteral("document.getElementById('noteDescriptionReserved').style.display"))
                  .toString(),
              QStringLiteral("block"));
    EXPECT_EQ(frame->GetPageNotes(page)[0].description, "");
    QTest::mouseClick(PageWidget(), Qt::LeftButton, {}, CentreOf(QStringLiteral("#plain")));
    ASSERT_TRUE(waitFor([&] {
        const auto notes = frame->GetPageNotes(page);
        return !notes.empty() && notes[0].description == "Uvaga <b>1</b>";
    }));
    EXPECT_EQ(frame->GetPageNotes(page)[0].type, 1);

    // Kept across a reload: the icons again, the description as a title.
    Show(root->path() + "modules/tessaly/libalgt/tasks/task_1.xml");
    Show(page);
    ASSERT_TRUE(waitFor([&] { return eval(*chapter, iconCount).toInt() == 2; }));
    EXPECT_EQ(eval(*chapter, QStringLiteral("document.querySelector(\"img[anchorIndex='1']\").title")).toString(),
              QStringLiteral("Uvaga <b>1</b>"));
    EXPECT_EQ(eval(*chapter, QStringLiteral("document.querySelectorAll('b').length")).toInt(), 0);

    // Deleted through the icon's menu.
    QTimer::singleShot(800, [] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            // The window with the popup drawn where it stands on the screen.
            QWidget* window = menu->parentWidget()->window();
            QImage shot = window->grab().toImage();
            QPainter painter(&shot);
            painter.drawPixmap(menu->pos() - window->mapToGlobal(QPoint(0, 0)), menu->grab());
            painter.end();
            shot.save(QStringLiteral(COURSEWRIGHT_PNG_DIR "/coursewright_note_menu.png"));
            EXPECT_EQ(menu->actions().size(), 1);
            EXPECT_EQ(menu->actions()[0]->text().toStdString(), shared::GetLangString("deleteItem"));
            menu->actions()[0]->trigger();
            menu->close();
        }
    });
    const QPoint icon = CentreOf(QStringLiteral("img[anchorIndex='2']"));
    QCursor::setPos(PageWidget()->mapToGlobal(icon));
    QTest::mouseClick(PageWidget(), Qt::RightButton, {}, icon);
    ASSERT_TRUE(waitFor([&] { return !frame->HasNote(page, "P", 2); }));
    EXPECT_TRUE(waitFor([&] { return eval(*chapter, iconCount).toInt() == 1; }));

    // A task page with a note on its worked solution and the editor open:
    // the formulas as the page's sheets draw them.
    Show(root->path() + "modules/tessaly/libalgt/tasks/task_2.xml");
    dropAt(CentreOf(QStringLiteral("div.step")).y());
    ASSERT_TRUE(waitFor([&] { return eval(*chapter, iconCount).toInt() == 1; }));
    QTest::mouseClick(PageWidget(), Qt::LeftButton, {}, CentreOf(QStringLiteral("img[name=notesNameReserved]")));
    QTest::keyClicks(PageWidget(), QStringLiteral("x > 0 ?"));
    QTest::qWait(500);
    chapter->grab().save(QStringLiteral(COURSEWRIGHT_PNG_DIR "/coursewright_notes_task.png"));
    QTest::mouseClick(PageWidget(), Qt::LeftButton, {}, CentreOf(QStringLiteral("h1")));
    EXPECT_TRUE(waitFor([&] {
        const auto notes = frame->GetPageNotes(root->path() + "modules/tessaly/libalgt/tasks/task_2.xml");
        return notes.size() == 1 && notes[0].description == "x > 0 ?";
    }));

    // A new frame reads them back, kind and text.
    MakeFrame();
    Show(page);
    ASSERT_TRUE(waitFor([&] { return eval(*chapter, iconCount).toInt() == 1; }));
    EXPECT_NE(eval(*chapter, QStringLiteral("document.querySelector(\"img[anchorIndex='1']\").src")).toString().indexOf(
                  QStringLiteral("note_exlam.gif")),
              -1);

    // A page without a drag image, then without its notes column: a press
    // on the palette says "Error" and starts no drag.
    const struct {
        const char* breakPage;
        const char* palette;
    } broken[] = {
        {"document.getElementById('note_quest_move').remove()", "#note_quest"},
        {"document.getElementById('notesCol').id = 'elsewhere'", "#note_exlam"},
    };
    for (const auto& c : broken) {
        messages.messages.clear();
        eval(*chapter, QString::fromLatin1(c.breakPage));
        const QPoint palette = CentreOf(QString::fromLatin1(c.palette));
        QTest::mousePress(PageWidget(), Qt::LeftButton, {}, palette);
        QTest::mouseMove(PageWidget(), QPoint(palette.x(), CentreOf(QStringLiteral("#second")).y()));
        QTest::mouseRelease(PageWidget(), Qt::LeftButton, {}, QPoint(palette.x(), CentreOf(QStringLiteral("#second")).y()));
        ASSERT_TRUE(waitFor([&] { return !messages.messages.empty(); })) << c.palette;
        QTest::qWait(300);
        ASSERT_EQ(messages.messages.size(), 1u) << c.palette;
        EXPECT_EQ(messages.messages[0].text, "Error");
        EXPECT_EQ(frame->GetPageNotes(page).size(), 1u) << c.palette;
    }

    // A notes.xml that does not load is kept aside, with a message.
    std::ofstream(teacher + "notes.xml") << "<NOTES><NOTE";
    MakeFrame(false);
    ASSERT_FALSE(messages.messages.empty());
    EXPECT_NE(messages.messages.back().text.find(teacher + "notes.xml"), std::string::npos);
    EXPECT_EQ(readFile(teacher + "notes.xml.bad"), "<NOTES><NOTE");
    EXPECT_TRUE(frame->GetPageNotes(page).empty());
}

}  // namespace
}  // namespace coursewright
