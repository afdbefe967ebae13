// The frame's lesson: a new lesson, saving it through the save dialog, the
// save question, opening a saved lesson; and tasks that sibling programs
// deliver by copy-data, written back or filed through the save dialog. Over a
// temporary root "Tessaly Root" on the staged tree with the module's task
// libraries copied, teacher "Алгебра"/"Вчитель Тест" logged in.
#include <algorithm>
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QPointer>
#include <QProcess>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QUrl>

#include <QElapsedTimer>

#include <filesystem>
#include <fstream>
#include <memory>
#include <ostream>
#include <utility>
#include <vector>

#include "coursewright/app/command_ids.h"
#include "coursewright/app/main_frame.h"
#include "coursewright/lessons/lesson_files.h"
#include "coursewright/app/pupil_dlg.h"
#include "coursewright/app/save_lesson_dlg.h"
#include "coursewright/model/teacher_login.h"
#include "coursewright/tests/modal_steps.h"
#include "coursewright/tests/pupil_sim/pupil_sim.h"
#include "coursewright/tests/stage_root.h"
#include "coursewright/views/chapter_view.h"
#include "coursewright/views/lesson_view.h"
#include "platform/net.h"
#include "shared/widgets/xlist_ctrl.h"
#include "platform/ipc/ipc.h"
#include "platform/message_box.h"
#include "platform/shell.h"
#include "platform/xml.h"
#include "shared/language.h"
#include "shared/widgets/docking_pane_bar.h"
#include "testsupport/temp_dir.h"

// Rectangles in failure messages: left, top, width x height.
static void PrintTo(const QRect& rect, std::ostream* out)
{
    *out << rect.left() << "," << rect.top() << " " << rect.width() << "x" << rect.height();
}

namespace coursewright {
namespace {

// The test teacher's lesson folder, below the install root.
constexpr const char* kLessonFolder = "users/teachers/Алгебра/Вчитель Тест/blessons/tessaly/";

namespace fs = std::filesystem;
namespace xml = platform::xml;
using test::answerNewLesson;
using test::answerNumber;
using test::saveIntoNewTheme;
using test::waitFor;
using test::whenModal;


// Drags a bar's sizing edge by `by`, as the teacher does with the mouse.
void dragSizingEdge(shared::CDockingPaneBar& bar, const QPoint& by)
{
    QWidget* edge = bar.sizingEdge();
    const QPoint grip = edge->rect().center();
    QTest::mousePress(edge, Qt::LeftButton, {}, grip);
    QTest::mouseMove(edge, grip + by);
    QTest::mouseRelease(edge, Qt::LeftButton, {}, grip + by);
}

class LessonFrame : public ::testing::Test {
protected:
    void SetUp() override
    {
        testsupport::resetHives();
        root = std::make_unique<test::StageRoot>("Tessaly Root", true);
        CTeacherUsers users(root->path(), "users\\teachers");
        users.Load();
        ASSERT_TRUE(users.Login("Алгебра", "Вчитель Тест").refusal.empty());
        shared::CSettings::Instance().SetTeacher();
        ASSERT_TRUE(shared::LoadLanguageFile(root->path() + "kernel/data/lang/ua/coursewright.lng"));
        lessons = root->path() + kLessonFolder;
        platform::setMessageRecorder(&messages);
        platform::shell::setRecorder(&shell);
        frame = std::make_unique<CCoursewrightMainFrame>(root->path());
        ASSERT_EQ(frame->OnCreate(), 0);
        frame->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
    }
    void TearDown() override
    {
        frame.reset();
        platform::setMessageRecorder(nullptr);
        platform::shell::setRecorder(nullptr);
        root.reset();
        testsupport::resetHives();
    }

    // The save dialog's item of that label.
    static QTreeWidgetItem* item(CSaveLessonDlg& dialog, const QString& label)
    {
        const QList<QTreeWidgetItem*> found = dialog.tree()->findItems(label, Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : found.front();
    }

    // A lesson file of the teacher's, offered by the pupil list's chooser,
    // and one simulated pupil joined from 127.0.0.2; null when it did not join.
    std::unique_ptr<pupil_sim::CSimulatedPupil> joinPupilWithLesson(const std::string& name, const std::string& title)
    {
        const std::string lessonFile = kLessonFolder + name;
        std::ofstream(lessons + name) << "<LESSON title=\"" << title << "\"><CONTENT/></LESSON>";
        pupil_sim::PupilScript script;
        script.localAddress = "127.0.0.2";
        script.className = "7-А";
        script.name = "Учень";
        auto pupil = std::make_unique<pupil_sim::CSimulatedPupil>(script);
        CPupilDlg* list = frame->pupilDlg();
        if (!pupil->Connect("127.0.0.1", 27005) || !waitFor([&] { return list->GetPupilCount() == 1; }))
            return nullptr;
        list->SetLessonChooser([lessonFile, title]() -> std::optional<ChosenLesson> {
            auto document = std::make_shared<xml::Document>(
                xml::Document::loadText("<LESSON file=\"" + lessonFile + "\" title=\"" + title + "\"/>"));
            return ChosenLesson{document, *document->root()};
        });
        return pupil;
    }

    std::unique_ptr<test::StageRoot> root;
    std::string lessons;
    platform::MessageRecorder messages;
    platform::shell::Recorder shell;
    std::unique_ptr<CCoursewrightMainFrame> frame;
};

TEST_F(LessonFrame, NewSaveChangeSaveAgainAndOpen)
{
    EXPECT_FALSE(frame->action(kCmdSaveLesson)->isEnabled());
    EXPECT_TRUE(frame->QuestionSaveLesson());  // nothing to ask yet

    // New lesson: an empty theme keeps the dialog open.
    bool emptyThemeRefused = false;
    whenModal(QStringLiteral("133"), [&](QDialog& dialog) {
        auto& ask = static_cast<CNewLessonDlg&>(dialog);
        ask.numberEdit()->setText(QStringLiteral("5"));
        ask.OnOK();
        emptyThemeRefused = ask.isVisible();
        ask.titleEdit()->setText(QStringLiteral(" Лінійні рівняння "));
        ask.OnOK();
    });
    frame->action(kCmdNewLesson)->trigger();
    EXPECT_TRUE(emptyThemeRefused);
    const std::string current = WorkFolder() + kCurrentLessonFile;
    EXPECT_EQ(frame->CurrentLessonPath(), current);
    const xml::Document made = xml::Document::loadFile(current);
    EXPECT_EQ(made.root()->attribute("title"), "Лінійні рівняння");
    EXPECT_EQ(made.root()->attribute("num"), "5");
    EXPECT_TRUE(frame->action(kCmdSaveLesson)->isEnabled());
    EXPECT_TRUE(frame->lessonBar()->isVisible());
    EXPECT_TRUE(frame->IsLessonChanged());

    // Save: a new theme under the root takes lesson 5.
    whenModal(QStringLiteral("136"), [&](QDialog& dialog) {
        auto& save = static_cast<CSaveLessonDlg&>(dialog);
        EXPECT_EQ(save.tree()->topLevelItem(0)->text(0), QStringLiteral("Бібліотека уроків вчителя"));
        save.tree()->setCurrentItem(save.tree()->topLevelItem(0));
        save.OnAddNode();
        answerNumber(QStringLiteral("5"));
        save.OnSave();
    });
    frame->action(kCmdSaveLesson)->trigger();
    const std::string first = lessons + "lesson_5.xml";
    EXPECT_EQ(frame->SavedLessonPath(), first);
    EXPECT_FALSE(frame->IsLessonChanged());
    const std::string toc = testsupport::readFile(lessons + "toc.xml");
    EXPECT_NE(toc.find("<LESSON file=\"users/teachers/Алгебра/Вчитель Тест/blessons/tessaly/lesson_5.xml\" "
                       "title=\"Лінійні рівняння\" num=\"5\"/>"),
              std::string::npos)
        << toc;

    // Saved once: the command does nothing more.
    bool dialogShown = false;
    QTimer* watch = whenModal(QStringLiteral("136"), [&](QDialog& dialog) {
        dialogShown = true;
        dialog.reject();
    });
    frame->action(kCmdSaveLesson)->trigger();
    QTest::qWait(100);
    EXPECT_FALSE(dialogShown);
    if (!dialogShown)
        delete watch;

    // A change, then a save under a new number: the first file stays.
    const std::string firstText = testsupport::readFile(first);
    {
        xml::Document lesson = xml::Document::loadFile(current);
        xml::Node link = lesson.createElement("TASKLINK");
        link.setAttribute("file", "modules/tessaly/libalgt/tasks/task_1.xml");
        xml::selectSingle(*lesson.root(), "CONTENT")->appendChild(link);
        lesson.save(current);
    }
    frame->SetLessonChanged(true);
    whenModal(QStringLiteral("136"), [&](QDialog& dialog) {
        auto& save = static_cast<CSaveLessonDlg&>(dialog);
        save.tree()->setCurrentItem(item(save, QStringLiteral("Нова тема")));
        answerNumber(QStringLiteral("5"), {}, [] {
            whenModal(QStringLiteral("1333"), [](QDialog& again) {
                auto& ask = static_cast<CSNewLessonDlg&>(again);
                ask.numberEdit()->setText(QStringLiteral("6"));
                ask.titleEdit()->setText(QStringLiteral("Рівняння, частина 2"));
                ask.OnOK();
            });
        });
        save.OnSave();
    });
    frame->action(kCmdSaveLesson)->trigger();
    const std::string second = lessons + "lesson_6.xml";
    EXPECT_EQ(frame->SavedLessonPath(), second);
    EXPECT_EQ(testsupport::readFile(first), firstText);
    EXPECT_NE(testsupport::readFile(second).find("task_1.xml"), std::string::npos);

    // Yes to the question, then the dialog cancelled: false.
    frame->SetLessonChanged(true);
    messages.answers = {platform::MessageAnswer::Yes};
    whenModal(QStringLiteral("136"), [](QDialog& dialog) { static_cast<CSaveLessonDlg&>(dialog).OnNo(); });
    EXPECT_FALSE(frame->QuestionSaveLesson());
    EXPECT_EQ(messages.messages.back().text, "Урок змінено. Зберегти його?");
    EXPECT_EQ(messages.messages.back().buttons, platform::MessageButtons::YesNoCancel);

    // Opening: a missing or malformed file changes nothing; a saved one
    // leaves nothing to ask.
    frame->SetLessonChanged(false);
    const std::string before = frame->LessonDocument()->xml();
    std::ofstream(lessons + "broken.xml") << "<LESSON><CONTENT>";
    std::ofstream(lessons + "task.xml") << "<TASK/>";
    for (const std::string& bad : {lessons + "lesson_99.xml", lessons + "broken.xml", lessons + "task.xml"}) {
        EXPECT_FALSE(frame->OpenLesson(bad)) << bad;
        EXPECT_EQ(frame->LessonDocument()->xml(), before);
        EXPECT_EQ(frame->CurrentLessonPath(), current);
    }
    const std::size_t asked = messages.messages.size();
    EXPECT_TRUE(frame->OpenLesson(first));
    EXPECT_EQ(frame->CurrentLessonPath(), first);
    EXPECT_FALSE(frame->IsLessonChanged());
    EXPECT_TRUE(frame->QuestionSaveLesson());
    EXPECT_EQ(messages.messages.size(), asked);
    EXPECT_EQ(frame->LessonDocument()->root()->attribute("num"), "5");
}

// A new lesson saved into the library is the open lesson's file there: the
// library pane, deleting that entry, finds it through the frame's host, and
// the lesson is unsaved again with its working file kept.
TEST_F(LessonFrame, DeletingTheSavedFileOfANewLessonLeavesItUnsaved)
{
    answerNewLesson(QStringLiteral("4"), QStringLiteral("Квадратні рівняння"));
    frame->action(kCmdNewLesson)->trigger();
    saveIntoNewTheme(QStringLiteral("4"));
    frame->action(kCmdSaveLesson)->trigger();
    const std::string saved = lessons + "lesson_4.xml";
    const std::string working = WorkFolder() + kCurrentLessonFile;
    ASSERT_EQ(frame->SavedLessonPath(), saved);
    ASSERT_EQ(frame->CurrentLessonPath(), working);

    const LessonHost host = frame->OwnLessonHost();
    EXPECT_EQ(host.lessonFile(), saved);
    host.markChanged();
    host.forgetLessonFile();
    EXPECT_TRUE(frame->IsLessonChanged());
    EXPECT_TRUE(frame->SavedLessonPath().empty());
    EXPECT_EQ(frame->CurrentLessonPath(), working);
    EXPECT_EQ(host.lessonFile(), working);
    // Closing asks again.
    messages.answers = {platform::MessageAnswer::Cancel};
    EXPECT_FALSE(frame->QuestionSaveLesson());
    EXPECT_EQ(messages.messages.back().text, shared::GetLangString("QuestionSaveLesson"));
}

// A template that is missing, malformed or no lesson: "errNewLesCreate",
// the lesson being built and its working file as they were. Yes to the save
// question and OK in the dialog: true, the lesson saved. A working file that
// does not load: "erLoadFile" with its path, no dialog.
TEST_F(LessonFrame, BadTemplatesKeepTheLessonAndYesThenOkSaves)
{
    namespace fs = std::filesystem;
    // The root's own templates in place of the stage's.
    const std::string templates = root->path() + "kernel/templates";
    const std::string stageTemplate = testsupport::readFile(templates + "/ltemplate.xml");
    ASSERT_FALSE(stageTemplate.empty());
    fs::remove(templates);
    fs::create_directory(templates);
    const std::string templateFile = templates + "/ltemplate.xml";
    std::ofstream(templateFile) << stageTemplate;
    const auto newLesson = [&](const QString& number, const QString& title) {
        whenModal(QStringLiteral("133"), [=](QDialog& dialog) {
            auto& ask = static_cast<CNewLessonDlg&>(dialog);
            ask.numberEdit()->setText(number);
            ask.titleEdit()->setText(title);
            ask.OnOK();
        });
        frame->action(kCmdNewLesson)->trigger();
    };
    newLesson(QStringLiteral("5"), QStringLiteral("Перший"));
    ASSERT_NE(frame->LessonDocument(), nullptr);
    const std::string current = WorkFolder() + kCurrentLessonFile;
    const std::string lesson = frame->LessonDocument()->xml();
    const std::string working = testsupport::readFile(current);

    const struct {
        const char* name;
        const char* text;  // none: no template
    } cases[] = {
        {"missing", nullptr},
        {"malformed", "<LESSON title=\"\" num=\"\"><CONTENT>"},
        {"without CONTENT", "<LESSON title=\"\" num=\"\"/>"},
        {"no lesson", "<TASK title=\"\" num=\"\"><CONTENT/></TASK>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(templateFile);
        if (c.text)
            std::ofstream(templateFile) << c.text;
        messages.messages.clear();
        messages.answers = {platform::MessageAnswer::No};  // the lesson is not saved first
        newLesson(QStringLiteral("6"), QStringLiteral("Другий"));
        ASSERT_EQ(messages.messages.size(), 2u);
        EXPECT_EQ(messages.messages[1].text, shared::GetLangString("errNewLesCreate"));
        ASSERT_NE(frame->LessonDocument(), nullptr);
        EXPECT_EQ(frame->LessonDocument()->xml(), lesson);
        EXPECT_EQ(frame->CurrentLessonPath(), current);
        EXPECT_EQ(testsupport::readFile(current), working);
        EXPECT_TRUE(frame->IsLessonChanged());
    }

    // Yes, then OK in the save dialog: true.
    messages.answers = {platform::MessageAnswer::Yes};
    whenModal(QStringLiteral("136"), [&](QDialog& dialog) {
        auto& save = static_cast<CSaveLessonDlg&>(dialog);
        save.tree()->setCurrentItem(save.tree()->topLevelItem(0));
        save.OnAddNode();
        answerNumber(QStringLiteral("5"));
        save.OnSave();
    });
    EXPECT_TRUE(frame->QuestionSaveLesson());
    EXPECT_EQ(frame->SavedLessonPath(), lessons + "lesson_5.xml");
    EXPECT_NE(testsupport::readFile(lessons + "lesson_5.xml").find("Перший"), std::string::npos);
    EXPECT_FALSE(frame->IsLessonChanged());

    // The working file broken: its path told, no dialog, still unsaved.
    frame->SetLessonChanged(true);
    std::ofstream(current) << "<LESSON><CONTENT>";
    bool dialogShown = false;
    QTimer* watch = whenModal(QStringLiteral("136"), [&](QDialog& dialog) {
        dialogShown = true;
        dialog.reject();
    });
    messages.messages.clear();
    frame->action(kCmdSaveLesson)->trigger();
    QTest::qWait(100);
    EXPECT_FALSE(dialogShown);
    if (!dialogShown)
        delete watch;
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].text, FormatLangText("erLoadFile", current));
    EXPECT_TRUE(frame->IsLessonChanged());
}

TEST_F(LessonFrame, TasksFromSiblingPrograms)
{
    const std::string library = root->path() + "modules/tessaly/libalgt/";
    const std::string moduleTask = library + "tasks/task_1.xml";
    const std::string sheet = "<?xml-stylesheet type=\"text/xsl\" href=\"task.xslt\"?>";
    ASSERT_NE(testsupport::readFile(moduleTask).find(sheet), std::string::npos);
    const std::string outside = root->path() + "outside.xml";
    std::ofstream(outside) << "<TASK num=\"9\"/>";
    fs::create_symlink(outside, library + "tasks/link_out.xml");

    // Every save dialog that opens: its root label, then closed.
    std::vector<std::string> dialogs;
    std::function<void()> whileOpen;
    std::function<void()> watch;
    // The watch for the next dialog; the last one ends with the test (it
    // refers to this test's locals).
    QPointer<QTimer> pending;
    const auto endWatch = qScopeGuard([&] { delete pending; });
    watch = [&] {
        pending = whenModal(QStringLiteral("136"), [&](QDialog& dialog) {
            auto& save = static_cast<CSaveLessonDlg&>(dialog);
            dialogs.push_back(save.tree()->topLevelItem(0)->text(0).toStdString() + " | " +
                              save.windowTitle().toStdString());
            // What runs while this dialog is open runs before the next watch.
            if (whileOpen)
                std::exchange(whileOpen, nullptr)();
            watch();
            save.OnNo();
        });
    };
    watch();
    const auto send = [](std::uint32_t code, const std::string& text) {
        return platform::ipc::sendCopyData("Coursewright_tessaly_WindowClassName", code, text);
    };
    const auto task = [](const std::string& location) {
        return "<TASK num=\"1\"" + (location.empty() ? std::string() : " location=\"" + location + "\"") +
               "><CONDITION/><SOLUTION><STEP>x=5</STEP></SOLUTION></TASK>";
    };

    // Written back without `location`, the prologue kept, no dialog.
    EXPECT_EQ(send(6, task(moduleTask)), platform::ipc::SendResult::Received);
    ASSERT_TRUE(waitFor([&] { return testsupport::readFile(moduleTask).find("x=5") != std::string::npos; }));
    EXPECT_LT(testsupport::readFile(moduleTask).find(sheet), testsupport::readFile(moduleTask).find("<TASK"));
    EXPECT_EQ(testsupport::readFile(moduleTask).find("location"), std::string::npos);
    QTest::qWait(200);
    EXPECT_TRUE(dialogs.empty());

    // Outside, "../" and a link out: the dialog files it; nothing is written.
    const std::string algebra = "Бібліотека алгебраїчних задач | Збереження до бібліотеки: TASK";
    for (const std::string& location :
         {outside, library + "../../../outside.xml", library + "tasks/link_out.xml", std::string()}) {
        const std::size_t seen = dialogs.size();
        EXPECT_EQ(send(6, task(location)), platform::ipc::SendResult::Received);
        ASSERT_TRUE(waitFor([&] { return dialogs.size() == seen + 1; })) << location;
        EXPECT_EQ(dialogs.back(), algebra);
        EXPECT_EQ(testsupport::readFile(outside), "<TASK num=\"9\"/>");
    }

    // Code 8: the graphic constructions; code 7: nothing.
    EXPECT_EQ(send(8, "<TASK><GRAPH/></TASK>"), platform::ipc::SendResult::Received);
    ASSERT_TRUE(waitFor([&] { return dialogs.size() == 5; }));
    EXPECT_EQ(dialogs.back(), "Бібліотека графічних побудувань | Збереження до бібліотеки: TASK");
    EXPECT_EQ(send(7, task("")), platform::ipc::SendResult::Received);
    QTest::qWait(300);
    EXPECT_EQ(dialogs.size(), 5u);

    // A second text while the first one's dialog is open: two dialogs in turn.
    whileOpen = [&] { EXPECT_EQ(send(8, "<TASK title=\"b\"/>"), platform::ipc::SendResult::Received); };
    EXPECT_EQ(send(6, "<TASK title=\"a\"/>"), platform::ipc::SendResult::Received);
    ASSERT_TRUE(waitFor([&] { return dialogs.size() == 7; }));
    EXPECT_EQ(dialogs[5], algebra);
    EXPECT_EQ(dialogs[6], "Бібліотека графічних побудувань | Збереження до бібліотеки: TASK");

    // Not XML: "erXmlDoc", nothing filed.
    const std::size_t told = messages.messages.size();
    EXPECT_EQ(send(6, "not xml"), platform::ipc::SendResult::Received);
    ASSERT_TRUE(waitFor([&] { return messages.messages.size() == told + 1; }));
    EXPECT_EQ(messages.messages.back().text, shared::GetLangString("erXmlDoc"));
    EXPECT_EQ(dialogs.size(), 7u);

    // Stepwell's save of task_2.xml, handed over by tessaly-send-text.
    const std::string task2 = library + "tasks/task_2.xml";
    std::string saved = testsupport::readFile(task2);
    const std::size_t open = saved.find("<TASK ");
    ASSERT_NE(open, std::string::npos);
    saved.insert(open + 6, "location=\"" + task2 + "\" ");
    saved.insert(saved.rfind("</TASK>"), "<SOLUTION><STEP>x=2</STEP></SOLUTION>");
    const std::string textFile = root->path() + "kernel/temp/saved_task.xml";
    std::ofstream(textFile) << saved;
    QProcess sender;
    sender.start(QStringLiteral(SEND_TEXT_TOOL),
                 {QStringLiteral("Coursewright_tessaly_WindowClassName"), QStringLiteral("6"),
                  QString::fromStdString(textFile)});
    ASSERT_TRUE(waitFor([&] { return sender.state() == QProcess::NotRunning; }, 15000));
    EXPECT_EQ(sender.exitCode(), 0);
    ASSERT_TRUE(waitFor([&] { return testsupport::readFile(task2).find("<SOLUTION>") != std::string::npos; }));
    EXPECT_EQ(testsupport::readFile(task2).find("location"), std::string::npos);
    EXPECT_EQ(dialogs.size(), 7u);
}

TEST_F(LessonFrame, StartSwitchesTheTeachersViewsAndEndRestoresThem)
{
    platform::net::setNameLookup([](std::uint32_t address, std::string& name) {
        const std::string dotted = platform::net::dottedAddress(address);
        name = "Pc-" + dotted.substr(dotted.rfind('.') + 1);
        return 0;
    });
    auto pupil = joinPupilWithLesson("lesson_7.xml", "Сьомий");
    ASSERT_TRUE(pupil);
    CPupilDlg* list = frame->pupilDlg();
    list->SetPupilCheck(0, CPupilDlg::ColCheck, 1);
    list->OnAddLesCheckPupils();
    list->SetPupilCheck(0, CPupilDlg::ColGroup, 1);
    ASSERT_TRUE(waitFor([&] { return !frame->GetStartPageUrl().empty() && !frame->lessonView()->url().isEmpty(); }));
    const QUrl lessonBefore = frame->lessonView()->url();
    const bool contentShown = frame->contentBar()->isVisible();
    CCoursewrightChapterView& chapter = *frame->chapterView();
    ASSERT_TRUE(waitFor([&] { return chapter.isVisible() && !chapter.CurrentPagePath().empty(); }, 30000));

    // Selective mode, the row ticked: the teacher sees the pupil's lesson.
    frame->action(kCmdStartLesson)->trigger();
    ASSERT_TRUE(pupil->WaitForMessages(2, std::chrono::seconds(10)));
    EXPECT_EQ(messages.messages.back().text, shared::GetLangString("translationLes"));
    EXPECT_TRUE(waitFor([&] {
        return frame->lessonView()->url().toLocalFile().toStdString() == lessons + "lesson_7.xml";
    }));
    EXPECT_FALSE(frame->contentBar()->isVisible());
    EXPECT_TRUE(frame->lessonBar()->isVisible());
    EXPECT_FALSE(frame->action(kCmdViewContent)->isEnabled());
    EXPECT_TRUE(frame->action(kCmdViewLesson)->isChecked());
    EXPECT_FALSE(frame->action(kCmdStartLesson)->isEnabled());
    EXPECT_FALSE(frame->action(kCmdModeGroup)->isEnabled());
    EXPECT_TRUE(frame->action(kCmdEndLesson)->isEnabled());
    EXPECT_TRUE(list->IsLessonLocked());

    // A page followed during the lesson: the end takes the view back.
    const std::string startPage = chapter.CurrentPagePath();
    const std::string followed = root->path() + "modules/tessaly/libalgt/tasks/task_1.xml";
    chapter.Navigate2(followed);
    ASSERT_TRUE(waitFor([&] { return chapter.isVisible() && chapter.CurrentPagePath() == followed; }, 30000));
    ASSERT_TRUE(pupil->WaitForMessages(4, std::chrono::seconds(10)));

    messages.answers = {platform::MessageAnswer::Yes};
    frame->action(kCmdEndLesson)->trigger();
    // The chapter view went to the start page as the lesson began, which
    // the group pupil followed, then to the page; then the stop.
    ASSERT_TRUE(pupil->WaitForMessages(5, std::chrono::seconds(10)));
    const std::vector<std::string> received = pupil->Received();
    EXPECT_EQ(std::count(received.begin(), received.end(),
                         "<cmdID>4</cmdID><data><LESSON act=\"href\">modules/tessaly/lang/ua/libofsa/default.htm</LESSON></data>"),
              1);
    EXPECT_EQ(received.back(), "<cmdID>4</cmdID><data><LESSON act=\"stop\"></LESSON></data>");
    EXPECT_TRUE(waitFor([&] { return frame->lessonView()->url() == lessonBefore; }));
    EXPECT_EQ(frame->contentBar()->isVisible(), contentShown);
    EXPECT_FALSE(frame->lessonBar()->isVisible());
    EXPECT_TRUE(frame->action(kCmdViewContent)->isEnabled());
    EXPECT_FALSE(frame->action(kCmdViewLesson)->isChecked());
    EXPECT_TRUE(frame->action(kCmdStartLesson)->isEnabled());
    EXPECT_FALSE(frame->action(kCmdEndLesson)->isEnabled());
    EXPECT_FALSE(list->IsLessonLocked());
    // The view goes back to its page.
    ASSERT_TRUE(waitFor([&] { return chapter.isVisible() && chapter.CurrentPagePath() == startPage; }, 30000));

    // Individual mode: the teacher's views stay as they are.
    frame->action(kCmdModeIndividual)->trigger();
    list->SetPupilCheck(0, CPupilDlg::ColCheck, 1);
    list->OnAddLesCheckPupils();
    const std::size_t told = messages.messages.size();
    frame->action(kCmdStartLesson)->trigger();
    ASSERT_TRUE(pupil->WaitForMessages(6, std::chrono::seconds(10)));
    QTest::qWait(200);
    EXPECT_EQ(messages.messages.size(), told);
    EXPECT_EQ(frame->lessonView()->url(), lessonBefore);
    EXPECT_EQ(frame->contentBar()->isVisible(), contentShown);
    EXPECT_TRUE(frame->action(kCmdViewContent)->isEnabled());
    messages.answers = {platform::MessageAnswer::Yes};
    frame->action(kCmdEndLesson)->trigger();
    ASSERT_TRUE(pupil->WaitForMessages(7, std::chrono::seconds(10)));
    platform::net::setNameLookup({});
}

TEST_F(LessonFrame, PageViewKeepsItsPlaceAtTheEndOfGroupLessonsWhateverTheOrder)
{
    // Once a bar was sized by its edge the window keeps the bars' sizes, and
    // the page view hides while it loads a page: it must come back where it
    // was, never squeezed or pushed out of the window by the bars.
    const struct {
        const char* name;
        QPoint by;            // the edge dragged sideways sizes the library pane, up the pupil list
        bool hiddenFirst;     // hidden before the panes change, else as it loads
        bool resizedHidden;   // the window changes size while it is hidden
    } rows[] = {
        {"library pane wider", {40, 0}, false, false},
        {"pupil list taller, view hidden first", {0, -60}, true, false},
        {"library pane narrower, window resized meanwhile", {-30, 0}, true, true},
    };
    platform::net::setNameLookup([](std::uint32_t, std::string& name) {
        name = "Pc-2";
        return 0;
    });
    auto pupil = joinPupilWithLesson("lesson_8.xml", "Восьмий");
    ASSERT_TRUE(pupil);
    CPupilDlg* list = frame->pupilDlg();
    frame->resize(1024, 738);
    frame->action(kCmdViewPupils)->trigger();
    CCoursewrightChapterView& chapter = *frame->chapterView();
    ASSERT_TRUE(waitFor([&] { return chapter.isVisible() && !chapter.CurrentPagePath().empty(); }, 30000));
    const std::string library = root->path() + "modules/tessaly/libalgt/tasks/";

    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        shared::CDockingPaneBar& bar = row.by.y() ? *frame->pupilBar() : *frame->contentBar();
        ASSERT_TRUE(waitFor([&] { return bar.isVisible() && bar.sizingEdge()->isVisible(); }));
        QApplication::processEvents();
        const QSize barSize = bar.size();
        dragSizingEdge(bar, row.by);
        ASSERT_TRUE(waitFor([&] { return bar.size() == barSize + QSize(row.by.x(), -row.by.y()); }));
        const std::string before = chapter.CurrentPagePath();
        const QRect chapterPlace = chapter.geometry();
        const QRect contentPlace = frame->contentBar()->geometry();
        ASSERT_TRUE(frame->rect().contains(chapterPlace));
        ASSERT_GT(chapterPlace.width(), 300);

        list->SetPupilCheck(0, CPupilDlg::ColCheck, 1);
        list->OnAddLesCheckPupils();
        list->SetPupilCheck(0, CPupilDlg::ColGroup, 1);
        QApplication::processEvents();
        frame->action(kCmdModeGroup)->trigger();
        ASSERT_EQ(frame->LessonMode(), 1);
        frame->action(kCmdStartLesson)->trigger();
        ASSERT_TRUE(waitFor([&] { return frame->lessonBar()->isVisible() && chapter.isVisible(); }));
        // A page the teacher follows during the lesson: the end goes back.
        const std::string followed = library + "task_1.xml";
        chapter.Navigate2(followed);
        ASSERT_TRUE(waitFor([&] { return chapter.isVisible() && chapter.CurrentPagePath() == followed; }, 30000));
        EXPECT_TRUE(frame->rect().contains(chapter.geometry()));
        EXPECT_GT(chapter.width(), chapterPlace.width() * 3 / 4);

        if (row.hiddenFirst)
            chapter.hide();
        if (row.resizedHidden) {
            frame->resize(1180, 780);
            QTest::qWait(50);
            frame->resize(1024, 738);
        }
        messages.answers = {platform::MessageAnswer::Yes};
        frame->action(kCmdEndLesson)->trigger();
        EXPECT_EQ(frame->LessonMode(), 1);
        ASSERT_FALSE(frame->lessonBar()->isVisible());
        ASSERT_TRUE(waitFor([&] { return chapter.isVisible() && chapter.CurrentPagePath() == before; }, 30000));
        QTest::qWait(100);
        EXPECT_EQ(chapter.geometry(), chapterPlace);
        EXPECT_EQ(frame->contentBar()->geometry(), contentPlace);

        // A library page clicked after the lesson shows where the view was.
        const std::string page = library + "task_2.xml";
        chapter.Navigate2(page);
        ASSERT_TRUE(waitFor([&] { return chapter.isVisible() && chapter.CurrentPagePath() == page; }, 30000));
        QTest::qWait(100);
        EXPECT_EQ(chapter.geometry(), chapterPlace);
        EXPECT_EQ(frame->contentBar()->geometry(), contentPlace);
    }
    ASSERT_TRUE(frame->grab().save(QStringLiteral(COURSEWRIGHT_PNG_DIR "/coursewright_lesson_ended.png")));
    platform::net::setNameLookup({});
}

}  // namespace
}  // namespace coursewright
