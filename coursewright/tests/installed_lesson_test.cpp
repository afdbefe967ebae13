// End to end over a copy of the installed tree in "Tessaly Root", teacher
// "Алгебра"/"Вчитель Тест": a task and a task book page added to a new lesson
// from the library pane by right clicks, the lesson saved into the teacher's
// library, opened again by its edit command; its task shown in the chapter
// view, whose task link starts the installed Stepwell, which opens the task
// (a second link asks to close it: the message log); the lesson deleted. In
// a lesson of mode 1 a followed link reaches every simulated pupil, and a set
// a pupil hands in meanwhile leaves the class on its page.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <chrono>
#include <signal.h>
#include <cstdlib>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <vector>

#include "coursewright/app/command_ids.h"
#include "coursewright/app/main_frame.h"
#include "coursewright/app/pupil_dlg.h"
#include "coursewright/app/save_lesson_dlg.h"
#include "coursewright/model/teacher_login.h"
#include "coursewright/tests/installed_copy.h"
#include "coursewright/tests/pupil_sim/pupil_sim.h"
#include "coursewright/tests/modal_steps.h"
#include "coursewright/views/chapter_view.h"
#include "coursewright/views/content_view.h"
#include "coursewright/views/lesson_view.h"
#include "platform/ipc/ipc.h"
#include "platform/message_box.h"
#include "platform/net.h"
#include "platform/registry.h"
#include "platform/xml.h"
#include "shared/language.h"
#include "shared/settings.h"
#include "testsupport/temp_dir.h"

namespace coursewright {
namespace {

namespace fs = std::filesystem;
namespace xml = platform::xml;
using namespace std::chrono_literals;
using test::answerNewLesson;
using test::answerNumber;
using test::saveIntoNewTheme;
using test::waitFor;
using test::whenModal;

const char* const kStepwell = "Stepwell_tessaly_WindowClassName";

QVariant eval(platform::html::HtmlView& view, const QString& script)
{
    QVariant result;
    bool done = false;
    view.webView()->page()->runJavaScript(script, [&](const QVariant& value) {
        result = value;
        done = true;
    });
    waitFor([&] { return done; }, 10000);
    return result;
}

std::size_t count(const std::string& text, const std::string& part)
{
    std::size_t found = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++found;
    return found;
}

class InstalledLesson : public ::testing::Test {
protected:
    void SetUp() override
    {
        testsupport::resetHives();
        ASSERT_NO_FATAL_FAILURE(installed.Make(dir.path()));
        root = installed.root;
        lessons = installed.lessons;
        // The programs the frame starts answer their questions into this log.
        stepwellLog = dir.file("stepwell_messages.log");
        ::setenv("TESSALY_MESSAGE_LOG", stepwellLog.c_str(), 1);
        platform::setMessageRecorder(&messages);
        frame = std::make_unique<CCoursewrightMainFrame>(root);
        ASSERT_EQ(frame->OnCreate(), 0);
        frame->resize(1000, 700);
        frame->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
    }
    void TearDown() override
    {
        // Stepwell asked to close (its question answered by the log).
        if (platform::ipc::exists(kStepwell, 100ms)) {
            platform::ipc::requestClose(kStepwell);
            waitFor([] { return !platform::ipc::exists(kStepwell, 100ms); }, 10000);
        }
        // One that did not end: the copy's own Stepwell, found by its program file.
        std::error_code error;
        for (const fs::directory_entry& entry : fs::directory_iterator("/proc", error)) {
            std::error_code unreadable;
            if (fs::read_symlink(entry.path() / "exe", unreadable) == fs::path(root + "kernel/bin/Stepwell"))
                ::kill(std::stoi(entry.path().filename().string()), SIGKILL);
        }
        frame.reset();
        platform::setMessageRecorder(nullptr);
        ::unsetenv("TESSALY_MESSAGE_LOG");
        installed.Restore();
        testsupport::resetHives();
    }

    // Right-clicks the first element the selector finds in the view and
    // chooses the popup's item of that text; the popup's texts.
    QStringList Choose(platform::html::HtmlView& view, const QString& selector, const QString& choice)
    {
        QStringList texts;
        QTimer poll;
        poll.setInterval(50);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu)
                return;
            poll.stop();
            QAction* chosen = nullptr;
            for (QAction* action : menu->actions()) {
                texts << action->text();
                if (action->text() == choice)
                    chosen = action;
            }
            if (chosen)
                chosen->trigger();
            menu->close();
        });
        poll.start();
        const QVariantList box =
            eval(view, QStringLiteral("(function(){var e=document.querySelector(\"%1\");if(!e)return [];"
                                      "e.scrollIntoView();var r=e.getBoundingClientRect();"
                                      "return [r.left+Math.min(r.width/2,20), r.top+r.height/2];})()")
                           .arg(selector))
                .toList();
        if (box.size() != 2)
            return {QStringLiteral("no element ") + selector};
        QTest::mouseClick(view.webView()->focusProxy(), Qt::RightButton, {}, QPoint(box[0].toInt(), box[1].toInt()));
        waitFor([&] { return !poll.isActive(); }, 10000);
        return texts;
    }
    bool Shows(platform::html::HtmlView& view, const QString& selector)
    {
        return waitFor([&] {
            return eval(view, QStringLiteral("document.querySelector(\"%1\") !== null").arg(selector)).toBool();
        }, 30000);
    }
    static QString lang(const char* key) { return QString::fromStdString(shared::GetLangString(key)); }

    testsupport::TempDir dir;
    test::InstalledCopy installed;
    std::string root;
    std::string lessons;
    std::string stepwellLog;
    platform::MessageRecorder messages;
    std::unique_ptr<CCoursewrightMainFrame> frame;
};

TEST_F(InstalledLesson, BuiltSavedEditedTaskSentToStepwellAndDeleted)
{
    CContentView& content = *frame->contentView();
    CLessonView& lessonView = *frame->lessonView();
    const std::string task1 = "modules/tessaly/libalgt/tasks/task_1.xml";
    const std::string bookPage = "modules/tessaly/lang/ua/taskbook/doc/textproblems.xml";

    // A new lesson.
    answerNewLesson(QStringLiteral("5"), QStringLiteral("Рівняння"));
    frame->action(kCmdNewLesson)->trigger();
    ASSERT_NE(frame->LessonDocument(), nullptr);

    // The task and the task book page added from the library pane.
    const QString task1Item = QStringLiteral("a[href$='task_1.xml']");
    const QString bookItem = QStringLiteral("a[href$='textproblems.xml']");
    ASSERT_TRUE(Shows(content, task1Item));
    ASSERT_TRUE(Shows(content, bookItem));
    EXPECT_TRUE(Choose(content, task1Item, lang("addToLesson")).contains(lang("addToLesson")));
    EXPECT_TRUE(Choose(content, bookItem, lang("addToLesson")).contains(lang("addToLesson")));
    const auto* lesson = frame->LessonDocument();
    ASSERT_NE(lesson, nullptr);
    EXPECT_TRUE(xml::selectSingle(lesson->node(), "/LESSON/CONTENT/*[@file='" + task1 + "']"));
    EXPECT_TRUE(xml::selectSingle(lesson->node(), "/LESSON/CONTENT/*[@file='" + bookPage + "']"));
    EXPECT_TRUE(frame->IsLessonChanged());

    // Saved as lesson 5 of a new theme: listed in the teacher's library.
    saveIntoNewTheme(QStringLiteral("5"));
    frame->action(kCmdSaveLesson)->trigger();
    const std::string saved = lessons + "lesson_5.xml";
    ASSERT_EQ(frame->SavedLessonPath(), saved);
    EXPECT_NE(testsupport::readFile(saved).find(task1), std::string::npos);
    const QString lessonItem = QStringLiteral("a[href$='lesson_5.xml']");
    ASSERT_TRUE(Shows(content, lessonItem));

    // Opened again by the library's edit command: the lesson view shows it
    // anew (the page seen before is marked, so it is not taken for the new one).
    eval(lessonView, QStringLiteral("document.documentElement.setAttribute('data-before-edit','')"));
    EXPECT_TRUE(Choose(content, lessonItem, lang("editLesson")).contains(lang("editLesson")));
    ASSERT_TRUE(waitFor([&] { return frame->CurrentLessonPath() == saved; }));
    EXPECT_FALSE(frame->IsLessonChanged());

    // Its task item shown in the chapter view.
    CCoursewrightChapterView& chapter = *frame->chapterView();
    ASSERT_TRUE(Shows(lessonView, QStringLiteral("html:not([data-before-edit]) ") + task1Item));
    EXPECT_TRUE(lessonView.OnBeforeNavigate2(root + task1));
    ASSERT_TRUE(waitFor([&] { return chapter.CurrentPagePath() == root + task1; }, 30000)) << chapter.CurrentPagePath();
    QTest::qWait(300);

    // Its task link starts the installed Stepwell, which opens the task: a
    // second link asks to close it.
    ASSERT_FALSE(platform::ipc::exists(kStepwell, 100ms));
    shared::CLanguageTable stepwellWords;
    ASSERT_TRUE(stepwellWords.Load(root + "kernel/data/lang/ua/stepwell.lng"));
    const std::string closeTask = stepwellWords.Get("msgCloseTask");
    ASSERT_FALSE(closeTask.empty());
    EXPECT_TRUE(chapter.OnBeforeNavigate2(root + "sendTask,Stepwell,1"));
    ASSERT_TRUE(waitFor([] { return platform::ipc::exists(kStepwell, 100ms); }, 30000))
        << (messages.messages.empty() ? std::string() : messages.messages.back().text);
    EXPECT_EQ(count(testsupport::readFile(stepwellLog), closeTask), 0u);
    EXPECT_TRUE(chapter.OnBeforeNavigate2(root + "sendTask,Stepwell,1"));
    EXPECT_TRUE(waitFor([&] {
        return count(testsupport::readFile(stepwellLog), closeTask) == 1;
    }, 20000)) << testsupport::readFile(stepwellLog);

    // The lesson deleted from the library: entry and file gone, the open
    // lesson's path cleared.
    messages.answers.clear();
    EXPECT_TRUE(Choose(content, lessonItem, lang("deleteItem")).contains(lang("deleteItem")));
    EXPECT_TRUE(waitFor([&] { return !fs::exists(saved); }));
    EXPECT_EQ(testsupport::readFile(lessons + "toc.xml").find("lesson_5.xml"), std::string::npos);
    EXPECT_NE(frame->CurrentLessonPath(), saved);
    EXPECT_NE(frame->LessonFile(), saved);
    EXPECT_TRUE(frame->IsLessonChanged());
    EXPECT_TRUE(waitFor([&] {
        return !eval(content, QStringLiteral("document.querySelector(\"%1\") !== null").arg(lessonItem)).toBool();
    }, 20000));
}

TEST_F(InstalledLesson, GroupLessonLinkReachesEveryPupil)
{
    platform::net::setNameLookup([](std::uint32_t address, std::string& name) {
        const std::string dotted = platform::net::dottedAddress(address);
        name = "Pc-" + dotted.substr(dotted.rfind('.') + 1);
        return 0;
    });
    const std::string lessonFile = "users/teachers/Алгебра/Вчитель Тест/blessons/tessaly/lesson_7.xml";
    std::ofstream(root + lessonFile) << "<LESSON title=\"Сьомий\"><CONTENT/></LESSON>";
    std::vector<std::unique_ptr<pupil_sim::CSimulatedPupil>> pupils;
    for (const char* address : {"127.0.0.2", "127.0.0.3"}) {
        pupil_sim::PupilScript script;
        script.localAddress = address;
        script.className = "7-А";
        script.name = std::string("Учень ") + address;
        pupils.push_back(std::make_unique<pupil_sim::CSimulatedPupil>(script));
        ASSERT_TRUE(pupils.back()->Connect("127.0.0.1", 27005));
    }
    CPupilDlg* list = frame->pupilDlg();
    ASSERT_TRUE(waitFor([&] { return list->GetPupilCount() == 2; }));
    list->SetLessonChooser([&]() -> std::optional<ChosenLesson> {
        auto document = std::make_shared<xml::Document>(
            xml::Document::loadText("<LESSON file=\"" + lessonFile + "\" title=\"Сьомий\"/>"));
        return ChosenLesson{document, *document->root()};
    });
    // Group mode: every row shares the lesson given to the group.
    frame->action(kCmdModeGroup)->trigger();
    ASSERT_EQ(frame->LessonMode(), 1);
    list->OnAddLessonGroupPupil();
    ASSERT_TRUE(list->AllPupilsHaveLesson());
    frame->action(kCmdStartLesson)->trigger();
    ASSERT_TRUE(frame->action(kCmdEndLesson)->isEnabled())
        << (messages.messages.empty() ? std::string() : messages.messages.back().text);

    // A link followed in the chapter view: every pupil is sent its path
    // relative to the root.
    const std::string task1 = "modules/tessaly/libalgt/tasks/task_1.xml";
    const auto sent = [](const std::string& path) {
        return "<cmdID>4</cmdID><data><LESSON act=\"href\">" + path + "</LESSON></data>";
    };
    const auto allReceived = [&](const std::string& message) {
        return waitFor([&] {
            return std::all_of(pupils.begin(), pupils.end(), [&](const auto& pupil) {
                const std::vector<std::string> received = pupil->Received();
                return std::count(received.begin(), received.end(), message) == 1;
            });
        }, 30000);
    };
    // The chapter view went to the start page as the lesson began.
    ASSERT_TRUE(allReceived(sent("modules/tessaly/lang/ua/libofsa/default.htm")));
    frame->chapterView()->Navigate2(root + task1);
    EXPECT_TRUE(allReceived(sent(task1)));

    // A set handed in during the lesson is filed; the library is refreshed,
    // but the page the class is on stays: neither the teacher's view nor any
    // pupil is sent back to the start page.
    const std::string krFolder = root + "users/teachers/Алгебра/Вчитель Тест/blessons/tessaly/libalgt/kr/";
    pupils[0]->Send(pupil_sim::ReturnedSetMessage(
        "31999", "7-А", "Учень 127.0.0.2", "<TASK id=\"1\" num=\"1\" title=\"Своя\"><CONDITION/></TASK>"));
    ASSERT_TRUE(waitFor([&] { return fs::exists(krFolder + "31999/7-А/Учень 127.0.0.2/task1.xml"); }, 20000));
    const auto startSent = [&] {
        return std::any_of(pupils.begin(), pupils.end(), [&](const auto& pupil) {
            const std::vector<std::string> received = pupil->Received();
            return std::count(received.begin(), received.end(), sent("modules/tessaly/lang/ua/libofsa/default.htm")) > 1;
        });
    };
    EXPECT_FALSE(waitFor(startSent, 3000)) << "the filing's refresh moved the class to the start page";
    EXPECT_EQ(frame->chapterView()->CurrentPagePath(), root + task1);
    messages.answers = {platform::MessageAnswer::Yes};
    frame->action(kCmdEndLesson)->trigger();
    for (const auto& pupil : pupils)
        pupil->Close();
    platform::net::setNameLookup({});
}

}  // namespace
}  // namespace coursewright
