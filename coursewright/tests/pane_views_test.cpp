// The lesson and library panes over a temporary root on the staged install
// tree, with a teacher's own libraries: their item menus by the items'
// attributes, the lesson's delete and moves saved to curlesson.xml, and the
// library's add, edit and delete (entry and file; never outside the install
// root), and the message each pane gives when its page bridge never comes up.
// Screenshots: coursewright_lesson_menu.png, coursewright_library_menu.png
// (the window with the open popup), coursewright_panes.png.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QCursor>
#include <QMenu>
#include <QPainter>
#include <QTest>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineScriptCollection>
#include <QWebEngineView>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

#include "coursewright/app/main_frame.h"
#include "coursewright/lessons/lesson_files.h"
#include "coursewright/model/teacher_login.h"
#include "coursewright/tests/stage_root.h"
#include "coursewright/tests/page_script.h"
#include "coursewright/views/chapter_view.h"
#include "coursewright/views/content_view.h"
#include "coursewright/views/lesson_view.h"
#include "platform/message_box.h"
#include "platform/text.h"
#include "platform/shell.h"
#include "shared/language.h"
#include "shared/widgets/docking_pane_bar.h"
#include "testsupport/temp_dir.h"

namespace coursewright {
namespace {

using test::eval;
using test::waitFor;
using testsupport::readFile;

namespace fs = std::filesystem;
namespace xml = platform::xml;

using namespace std::chrono_literals;

QString lang(const char* key) { return QString::fromStdString(shared::GetLangString(key)); }

// The window the popup belongs to, with the popup drawn where it stands on
// the screen (a popup is a window of its own: a grab of its owner leaves it out).
void SaveWithPopup(QMenu& menu, const char* shot)
{
    QWidget* window = menu.parentWidget() ? menu.parentWidget()->window() : nullptr;
    ASSERT_NE(window, nullptr);
    QImage image = window->grab().toImage();
    const QPoint at = menu.pos() - window->mapToGlobal(QPoint(0, 0));
    EXPECT_TRUE(image.rect().contains(QRect(at, QSize(1, 1)))) << at.x() << "," << at.y();
    QPainter painter(&image);
    painter.drawPixmap(at, menu.grab());
    painter.end();
    image.save(QStringLiteral(COURSEWRIGHT_PNG_DIR "/") + shot);
}

// The texts of the popup `open` shows (none: no popup); the item at
// `trigger` is chosen, else the popup is closed. `shot` names a screenshot.
QStringList MenuOf(const std::function<void()>& open, int trigger = -1, const char* shot = nullptr, int waitMs = 100)
{
    QStringList texts;
    QTimer poll;
    poll.setInterval(50);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        poll.stop();
        for (QAction* action : menu->actions())
            texts << action->text();
        if (shot)
            SaveWithPopup(*menu, shot);
        if (trigger >= 0 && trigger < menu->actions().size())
            menu->actions()[trigger]->trigger();
        menu->close();
    });
    poll.start();
    open();
    waitFor([&] { return !poll.isActive(); }, waitMs);
    return texts;
}

class PaneViews : public ::testing::Test {
protected:
    void SetUp() override
    {
        testsupport::resetHives();
        root = std::make_unique<test::StageRoot>();
        test::StageRoot::LogIn("Алгебра", "Vchytel");
        ASSERT_TRUE(shared::LoadLanguageFile(root->path() + "kernel/data/lang/ua/coursewright.lng"));
        CTeacherUsers(root->path(), "users/teachers/").CreateTeacherFolders(true, "Алгебра", "Vchytel");
        teacher = root->path() + "users/teachers/Алгебра/Vchytel/";
        const std::string relativeTeacher = "users/teachers/Алгебра/Vchytel/";
        // A task of the teacher's own library, filed with capitals; a lesson.
        std::ofstream(teacher + "blessons/tessaly/libalgt/kr/Task_9.xml")
            << readFile(root->path() + "modules/tessaly/libalgt/tasks/task_1.xml");
        std::ofstream(teacher + "blessons/tessaly/libalgt/kr/toc.xml")
            << "<?xml version=\"1.0\"?><TOC><THEME title=\"Контрольні\"><THEMES><TASK file=\"" + relativeTeacher +
                   "blessons/tessaly/libalgt/kr/Task_9.xml\" title=\"Моя задача\" num=\"1\"/></THEMES></THEME></TOC>";
        std::ofstream(teacher + "blessons/tessaly/l1.xml")
            << "<?xml version=\"1.0\"?><LESSON title=\"Перший\" num=\"1\"><CONTENT/></LESSON>";
        std::ofstream(teacher + "blessons/tessaly/toc.xml")
            << "<?xml version=\"1.0\"?><TOC><THEME title=\"Уроки\"><THEMES><LESSON file=\"" + relativeTeacher +
                   "blessons/tessaly/l1.xml\" title=\"Перший\" num=\"1\"/></THEMES></THEME></TOC>";
        fs::create_directories(WorkFolder() + "blesson");

        platform::setMessageRecorder(&messages);
        platform::shell::setRecorder(&shell);
        frame = std::make_unique<CCoursewrightMainFrame>(root->path());
        ASSERT_EQ(frame->OnCreate(), 0);
        messages.messages.clear();  // a pupil port another test holds
        frame->resize(1000, 700);
        frame->show();
        frame->lessonBar()->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
        lesson = xml::Document::loadFile(root->path() + "kernel/templates/ltemplate.xml");
        LessonHost host;
        host.document = [this] { return lessonOpen ? &lesson : nullptr; };
        host.markChanged = [this] { ++changed; };
        host.openLesson = [this](const std::string& path) {
            opened.push_back(path);
            return openAnswer;
        };
        host.lessonFile = [this] { return lessonPath; };
        host.forgetLessonFile = [this] { lessonPath.clear(); };
        frame->SetLessonHost(host);
        content = frame->contentView();
        lessonView = frame->lessonView();
    }
    void TearDown() override
    {
        frame.reset();
        platform::setMessageRecorder(nullptr);
        platform::shell::setRecorder(nullptr);
        root.reset();
        testsupport::resetHives();
    }
    QVariantMap Item(std::initializer_list<std::pair<const char*, std::string>> attributes)
    {
        QVariantMap item;
        for (const auto& [name, value] : attributes)
            item.insert(QString::fromLatin1(name), QString::fromStdString(value));
        return item;
    }
    // The file names of a lesson's items, in order.
    static std::string OrderOf(const xml::Document& document)
    {
        std::string order;
        for (const xml::Node& item : document.root()->children().front().children())
            order += item.attribute("file").value_or("?").substr(item.attribute("file").value_or("").rfind('/') + 1) + " ";
        return order;
    }
    std::string Order() const { return OrderOf(lesson); }
    // Right-clicks the first element the selector finds in the view, the
    // mouse pointer there (where a menu opens).
    void RightClick(platform::html::HtmlView& view, const QString& selector)
    {
        const QVariantList box = eval(view, QStringLiteral("(function(){var e=document.querySelector(\"%1\");"
                                                          "e.scrollIntoView();var r=e.getBoundingClientRect();"
                                                          "return [r.left+Math.min(r.width/2,20), r.top+r.height/2];})()")
                                                   .arg(selector))
                                     .toList();
        ASSERT_EQ(box.size(), 2);
        const QPoint point(box[0].toInt(), box[1].toInt());
        QCursor::setPos(view.webView()->focusProxy()->mapToGlobal(point));
        QTest::mouseClick(view.webView()->focusProxy(), Qt::RightButton, {}, point);
    }

    std::unique_ptr<test::StageRoot> root;
    std::string teacher;
    platform::MessageRecorder messages;
    platform::shell::Recorder shell;
    std::unique_ptr<CCoursewrightMainFrame> frame;
    CContentView* content = nullptr;
    CLessonView* lessonView = nullptr;
    xml::Document lesson;
    bool lessonOpen = true;
    int changed = 0;
    std::vector<std::string> opened;
    bool openAnswer = true;
    std::string lessonPath;
};

TEST_F(PaneViews, LessonAndLibraryItemMenusAndCommands)
{
    const std::string rootPath = root->path();
    const std::string task1 = rootPath + "modules/tessaly/libalgt/tasks/task_1.xml";
    const std::string task2 = rootPath + "modules/tessaly/libalgt/tasks/task_2.xml";
    const std::string consp = rootPath + "modules/tessaly/lang/ua/libofsa/doc/consp_equations_data/consp_linear.xml";
    const std::string own = teacher + "blessons/tessaly/libalgt/kr/Task_9.xml";
    const std::string ownList = teacher + "blessons/tessaly/libalgt/kr/toc.xml";
    const std::string l1 = teacher + "blessons/tessaly/l1.xml";
    const std::string curlesson = WorkFolder() + kCurrentLessonFile;

    // The library page: an empty pane's colour first, then the libraries.
    ASSERT_TRUE(waitFor([&] { return eval(*content, QStringLiteral("document.title + document.body.innerText"))
                                         .toString().contains(QStringLiteral("Моя задача")); }, 30000));

    // Library item menus by the item's attributes.
    struct MenuCase {
        QVariantMap item;
        bool lessonIsOpen;
        QStringList texts;
    };
    const QString add = lang("addToLesson"), del = lang("deleteItem"), edit = lang("editLesson");
    const MenuCase menus[] = {
        {Item({{"tag", "A"}, {"itemType", "treeLeaf"}, {"ctType", "task"}, {"href", task1}, {"delStatus", "true"}}),
         true, {add, del}},
        {Item({{"tag", "A"}, {"itemType", "treeLeaf"}, {"ctType", "task"}, {"href", task1}, {"delStatus", "true"}}),
         false, {del}},
        {Item({{"tag", "A"}, {"itemType", "treeLeaf"}, {"ctType", "task"}, {"href", task1}}), true, {add}},
        {Item({{"tag", "A"}, {"itemType", "treeLeaf"}, {"ctType", "task"}, {"delStatus", "false"}}), true, {add}},
        {Item({{"tag", "A"}, {"itemType", "treeLeaf"}, {"ctType", "lesson"}, {"href", l1}, {"meHref", l1},
               {"editable", "true"}, {"delStatus", "true"}}), true, {add, del, edit}},
        {Item({{"tag", "A"}, {"itemType", "treeLeaf"}, {"ctType", "Book"}}), true, {}},
        {Item({{"tag", "SUMMARY"}, {"itemType", "treeLeaf"}, {"ctType", "task"}}), true, {}},
        {Item({{"tag", "A"}, {"itemType", "TreeLeaf"}, {"ctType", "task"}}), true, {}},
        {Item({{"tag", "A"}, {"ctType", "task"}}), true, {}},
    };
    for (const MenuCase& c : menus) {
        lessonOpen = c.lessonIsOpen;
        EXPECT_EQ(MenuOf([&] { content->OnContextMenu(c.item); }), c.texts) << c.item.value("ctType").toString().toStdString();
    }
    lessonOpen = true;
    // Real right clicks where no item menu applies, a library's heading (a
    // book) and an empty library's word: no menu at all, the browser's
    // neither.
    for (const QString& selector : {QStringLiteral("summary.library-name[ctType='book']"), QStringLiteral("div.empty")})
        EXPECT_EQ(MenuOf([&] { RightClick(*content, selector); }, -1, nullptr, 2000), QStringList{})
            << selector.toStdString();

    // Lesson item menus.
    const QStringList lessonMenu = {del, lang("UP"), lang("DOWN")};
    EXPECT_EQ(MenuOf([&] { lessonView->OnContextMenu(Item({{"itemType", "treeLeaf"}, {"ctType", "task"}})); }),
              lessonMenu);
    EXPECT_TRUE(MenuOf([&] { lessonView->OnContextMenu(Item({{"itemType", "treeLeaf"}, {"editable", ""}})); }).isEmpty());
    EXPECT_TRUE(MenuOf([&] { lessonView->OnContextMenu(Item({{"itemType", "leaf"}})); }).isEmpty());
    lessonOpen = false;
    EXPECT_TRUE(MenuOf([&] { lessonView->OnContextMenu(Item({{"itemType", "treeLeaf"}})); }).isEmpty());
    lessonOpen = true;

    // Added from the library by a real right click: TASKLINK, the file
    // relative and lower case, curlesson.xml saved and shown.
    EXPECT_EQ(MenuOf([&] { RightClick(*content, QStringLiteral("a[href$='task_1.xml']")); }, 0,
                     "coursewright_library_menu.png", 10000),
              (QStringList{add, del}));
    ASSERT_EQ(Order(), "task_1.xml ");
    EXPECT_EQ(lesson.root()->children().front().children()[0].name(), "TASKLINK");
    EXPECT_EQ(lesson.root()->children().front().children()[0].attribute("file"),
              "modules/tessaly/libalgt/tasks/task_1.xml");
    EXPECT_EQ(changed, 1);
    EXPECT_NE(readFile(curlesson).find("TASKLINK file=\"modules/tessaly/libalgt/tasks/task_1.xml\""), std::string::npos);
    ASSERT_TRUE(waitFor([&] { return PagePathOf(lessonView->url()) == curlesson; }));
    for (const auto& [href, kind] : {std::pair{task2, "task"}, std::pair{consp, "conspect"}, std::pair{task1, "a]"},
                                     std::pair{std::string("/elsewhere/x.xml"), "task"}}) {
        MenuOf([&] { content->OnContextMenu(Item({{"tag", "A"}, {"itemType", "treeLeaf"}, {"ctType", kind}, {"href", href}})); },
               0);
    }
    EXPECT_EQ(Order(), "task_1.xml task_2.xml consp_linear.xml ");
    EXPECT_EQ(changed, 3);

    // The lesson's items: up on the first, down on the last, down on the
    // last but one, delete; curlesson.xml after each.
    ASSERT_TRUE(waitFor([&] { return eval(*lessonView, QStringLiteral("document.querySelectorAll('a[itemType]').length"))
                                         .toInt() == 3; }));
    EXPECT_EQ(MenuOf([&] { RightClick(*lessonView, QStringLiteral("a[itemType]")); }, 1,
                     "coursewright_lesson_menu.png", 10000),
              lessonMenu);  // up on the first
    // A move that cannot be made (up on the first, down on the last) saves
    // nothing and leaves the lesson unchanged.
    EXPECT_EQ(changed, 3);
    struct Step {
        std::string href;
        const char* kind;
        int command;  // 0 delete, 1 up, 2 down
        std::string order;
        bool changes;
    };
    const Step steps[] = {
        {task1, "task", 1, "task_1.xml task_2.xml consp_linear.xml ", false},
        {consp, "conspect", 2, "task_1.xml task_2.xml consp_linear.xml ", false},
        {task2, "task", 2, "task_1.xml consp_linear.xml task_2.xml ", true},
        {task2, "task", 1, "task_1.xml task_2.xml consp_linear.xml ", true},
        {consp, "conspect", 1, "task_1.xml consp_linear.xml task_2.xml ", true},
        {"file://" + task2, "TASK", 0, "task_1.xml consp_linear.xml ", true},
    };
    for (const Step& step : steps) {
        const int changedBefore = changed;
        const std::string savedBefore = readFile(curlesson);
        MenuOf([&] { lessonView->OnContextMenu(Item({{"itemType", "treeLeaf"}, {"ctType", step.kind}, {"href", step.href}})); },
               step.command);
        EXPECT_EQ(Order(), step.order) << step.href << " " << step.command;
        EXPECT_EQ(OrderOf(xml::Document::loadFile(curlesson)), step.order) << step.href << " " << step.command;
        EXPECT_EQ(changed, changedBefore + (step.changes ? 1 : 0)) << step.href << " " << step.command;
        if (!step.changes) {
            EXPECT_EQ(readFile(curlesson), savedBefore) << step.href << " " << step.command;
        }
    }
    // The pane shows the lesson saved last.
    EXPECT_TRUE(waitFor([&] {
        return eval(*lessonView, QStringLiteral("Array.prototype.map.call(document.querySelectorAll('a[itemType]'),"
                                                " function(a){return a.getAttribute('href').split('/').pop();}).join(' ')"))
                   .toString() == QStringLiteral("task_1.xml consp_linear.xml");
    }, 20000));

    // Edit: the lesson opened by its meHref; a refusal says so.
    const QVariantMap lessonItem = Item({{"tag", "A"}, {"itemType", "treeLeaf"}, {"ctType", "lesson"}, {"href", l1},
                                         {"meHref", "file://" + l1}, {"editable", "true"}, {"delStatus", "true"},
                                         {"srchref", teacher + "blessons/tessaly/toc.xml"}});
    MenuOf([&] { content->OnContextMenu(lessonItem); }, 2);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], l1);
    openAnswer = false;
    ::testing::internal::CaptureStderr();
    MenuOf([&] { content->OnContextMenu(lessonItem); }, 2);
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("Error send Lesson\n"), std::string::npos);
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].text, "Не вдалося передати урок.");
    messages.messages.clear();

    // Delete from a library: nothing outside the root (the staged library,
    // a list elsewhere), the teacher's task by a lower-cased path, the open
    // lesson (its path cleared, the lesson changed).
    for (const auto& [list, href] : {std::pair{rootPath + "modules/tessaly/libalgt/toc.xml", task1},
                                     std::pair{std::string("/tmp/elsewhere/toc.xml"), own}}) {
        MenuOf([&] { content->OnContextMenu(Item({{"tag", "A"}, {"itemType", "treeLeaf"}, {"ctType", "task"},
                                                  {"href", href}, {"delStatus", "true"}, {"srchref", list}})); }, 1);
    }
    EXPECT_TRUE(fs::exists(task1));
    EXPECT_TRUE(fs::exists(own));
    EXPECT_EQ(messages.messages.size(), 2u);  // asked, then nothing
    const QVariantMap ownItem = Item({{"tag", "A"}, {"itemType", "treeLeaf"}, {"ctType", "task"},
                                      {"href", platform::text::asciiLower(rootPath) + "users/teachers/Алгебра/vchytel/blessons/tessaly/libalgt/kr/task_9.xml"},
                                      {"delStatus", "true"}, {"srchref", ownList}});
    // Cancel to the question: the file and its entry stay.
    const std::string ownListBefore = readFile(ownList);
    messages.answers.push_back(platform::MessageAnswer::Cancel);
    MenuOf([&] { content->OnContextMenu(ownItem); }, 1);
    EXPECT_EQ(messages.messages.size(), 3u);
    EXPECT_EQ(messages.messages.back().text, shared::GetLangString("deleteItemTask"));
    EXPECT_TRUE(fs::exists(own));
    EXPECT_EQ(readFile(ownList), ownListBefore);
    MenuOf([&] { content->OnContextMenu(ownItem); }, 1);
    EXPECT_FALSE(fs::exists(own));
    EXPECT_EQ(readFile(ownList).find("Task_9"), std::string::npos);
    EXPECT_EQ(messages.messages.back().text, shared::GetLangString("deleteItemTask"));
    EXPECT_EQ(messages.messages.back().icon, platform::MessageIcon::Question);

    lessonPath = l1;
    const int changedBefore = changed;
    openAnswer = true;
    MenuOf([&] { content->OnContextMenu(lessonItem); }, 1);
    EXPECT_FALSE(fs::exists(l1));
    EXPECT_TRUE(lessonPath.empty());
    EXPECT_EQ(changed, changedBefore + 1);
    EXPECT_TRUE(waitFor([&] { return !eval(*content, QStringLiteral("document.body.innerText"))
                                          .toString().contains(QStringLiteral("Моя задача")); }, 20000));

    // A list that does not load.
    const std::string broken = teacher + "broken.xml";
    std::ofstream(broken) << "<TOC>";
    std::ofstream(teacher + "x.xml") << "<TASK/>";
    MenuOf([&] { content->OnContextMenu(Item({{"tag", "A"}, {"itemType", "treeLeaf"}, {"ctType", "task"},
                                              {"href", teacher + "x.xml"}, {"delStatus", "true"}, {"srchref", broken}})); }, 1);
    EXPECT_NE(messages.messages.back().text.find(broken), std::string::npos);
    EXPECT_TRUE(fs::exists(teacher + "x.xml"));

    // An empty page in the panes' colour.
    lessonView->Navigate2("about:blank");
    EXPECT_TRUE(waitFor([&] {
        return eval(*lessonView, QStringLiteral("getComputedStyle(document.documentElement).backgroundColor"))
                   .toString() == QStringLiteral("rgb(159, 180, 198)");
    }));

    // A chapter page asked of a pane goes to the chapter view.
    EXPECT_TRUE(content->OnBeforeNavigate2(consp));
    EXPECT_FALSE(content->OnBeforeNavigate2("chapter1.xml"));
    EXPECT_TRUE(waitFor([&] { return frame->chapterView()->CurrentPagePath() == consp; }, 20000));

    // The frame's own lesson: no add before one is open; then the item goes
    // into the lesson opened (a lesson file as saved, with its sheet), which
    // is marked changed.
    frame->SetLessonHost(frame->OwnLessonHost());
    const QVariantMap taskItem =
        Item({{"tag", "A"}, {"itemType", "treeLeaf"}, {"ctType", "task"}, {"href", task2}, {"delStatus", "false"}});
    EXPECT_TRUE(MenuOf([&] { content->OnContextMenu(taskItem); }).isEmpty());
    const std::string l2 = teacher + "blessons/tessaly/l2.xml";
    std::ofstream(l2) << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                         "<?xml-stylesheet type=\"text/xsl\" href=\"../lesson.xslt\"?>"
                         "<LESSON title=\"Другий\" num=\"2\"><CONTENT/></LESSON>";
    ASSERT_TRUE(frame->OpenLesson(l2));
    EXPECT_FALSE(frame->IsLessonChanged());
    EXPECT_EQ(MenuOf([&] { content->OnContextMenu(taskItem); }, 0), QStringList{add});
    ASSERT_NE(frame->LessonDocument(), nullptr);
    EXPECT_TRUE(xml::selectSingle(frame->LessonDocument()->node(),
                                  "/LESSON/CONTENT/TASKLINK[@file='modules/tessaly/libalgt/tasks/task_2.xml']"));
    EXPECT_TRUE(frame->IsLessonChanged());
    EXPECT_NE(readFile(curlesson).find("href=\"../lesson.xslt\""), std::string::npos);
    // The three panes as the teacher sees them: the lesson through its sheet,
    // the libraries, the page in the chapter view.
    ASSERT_TRUE(waitFor([&] {
        return PagePathOf(lessonView->url()) == curlesson &&
               eval(*lessonView, QStringLiteral("document.querySelectorAll('a[itemType]').length")).toInt() == 1;
    }, 20000));
    EXPECT_EQ(frame->chapterView()->CurrentPagePath(), consp);
    QTest::qWait(500);
    frame->grab().save(QStringLiteral(COURSEWRIGHT_PNG_DIR "/coursewright_panes.png"));

    // A lesson pane's chapter page goes to the chapter view too.
    EXPECT_TRUE(lessonView->OnBeforeNavigate2("x/chapter1.xml"));
    EXPECT_FALSE(lessonView->OnBeforeNavigate2("chapter1.xml"));
}

// A view whose page never reports in (its page script taken away) says so
// once, and the chapter view comes back into sight to show what it has.
TEST_F(PaneViews, EachViewSaysWhenItsPageBridgeNeverComesUp)
{
    CCoursewrightChapterView* chapter = frame->chapterView();
    // The frame's first pages, each complete with its bridge.
    ASSERT_TRUE(waitFor([&] { return eval(*content, QStringLiteral("document.body.innerText"))
                                         .toString().contains(QStringLiteral("Моя задача")); }, 30000));
    ASSERT_TRUE(waitFor([&] { return !chapter->CurrentPagePath().empty(); }, 30000));
    ASSERT_TRUE(waitFor([&] {
        return eval(*lessonView, QStringLiteral("getComputedStyle(document.documentElement).backgroundColor"))
                   .toString() == QStringLiteral("rgb(159, 180, 198)");
    }, 30000));
    QTest::qWait(500);
    ASSERT_TRUE(messages.messages.empty()) << messages.messages[0].text;

    const std::string page = teacher + "blessons/tessaly/l1.xml";
    const std::pair<platform::html::HtmlView*, std::function<void()>> views[] = {
        {chapter, [&] { chapter->Navigate2(page); }},
        {lessonView, [&] { lessonView->Navigate2(page); }},
        {content, [&] { content->Navigate2(page); }},
    };
    for (const auto& [view, navigate] : views) {
        SCOPED_TRACE(view->objectName().toStdString());
        messages.messages.clear();
        ASSERT_EQ(view->webView()->page()->scripts().toList().size(), 1);
        view->webView()->page()->scripts().clear();
        view->setBridgeTimeout(500ms);
        navigate();
        ASSERT_TRUE(waitFor([&] { return !messages.messages.empty(); }, 20000));
        QTest::qWait(1500);
        ASSERT_EQ(messages.messages.size(), 1u);
        EXPECT_EQ(messages.messages[0].text, "Ошибка при подключении к событиям!");
        EXPECT_EQ(PagePathOf(view->url()), page);
    }
    EXPECT_TRUE(chapter->isVisible());
}

}  // namespace
}  // namespace coursewright
