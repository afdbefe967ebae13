// A lesson held with simulated pupils on loopback (127.0.0.N, named "Pc-N"):
// the start in the three modes, the summary page written once, every pupil's
// task files paced 500 ms apart while the window runs on, the errors that
// send nothing, the end's stop to every row, the close that asks to end, and
// a lesson of teacher "Алгебра"/"Вчитель Тест" on a root "Tessaly Root"
// saved, reopened and started with a task of their own library.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <atomic>
#include <chrono>
#include <thread>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "coursewright/app/main_frame.h"
#include "coursewright/app/new_lesson_dlg.h"
#include "coursewright/app/pupil_dlg.h"
#include "coursewright/app/save_lesson_dlg.h"
#include "coursewright/lessons/lesson_files.h"
#include "coursewright/model/teacher_login.h"
#include "coursewright/net/pupil_messages.h"
#include "coursewright/tests/modal_steps.h"
#include "coursewright/tests/pupil_sim/pupil_sim.h"
#include "coursewright/tests/stage_root.h"
#include "shared/widgets/xlist_ctrl.h"
#include "platform/message_box.h"
#include "platform/net.h"
#include "platform/text.h"
#include "platform/xml.h"
#include "shared/language.h"
#include "testsupport/temp_dir.h"

namespace coursewright {
namespace {

namespace fs = std::filesystem;
namespace xml = platform::xml;
using namespace std::chrono_literals;
using pupil_sim::CSimulatedPupil;
using pupil_sim::PupilScript;
using test::answerNewLesson;
using test::answerNumber;
using test::saveIntoNewTheme;
using test::waitFor;
using test::whenModal;

constexpr const char* kGreeting = "<cmdID>1</cmdID>";
constexpr const char* kStop = "<cmdID>4</cmdID><data><LESSON act=\"stop\"></LESSON></data>";


void writeFile(const std::string& path, const std::string& text)
{
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// A message as the pupil reads it back (UTF-8).
std::string asRead(const std::string& wire) { return platform::text::utf8FromCp1251(wire); }

class LessonRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        testsupport::resetHives();
        root = std::make_unique<test::StageRoot>("Tessaly Root");
        CTeacherUsers users(root->path(), "users\\teachers");
        users.Load();
        ASSERT_TRUE(users.Login("Алгебра", "Вчитель Тест").refusal.empty());
        ASSERT_TRUE(shared::LoadLanguageFile(root->path() + "kernel/data/lang/ua/coursewright.lng"));
        teacher = "users/teachers/Алгебра/Вчитель Тест/blessons/tessaly/";
        kr = teacher + "libalgt/kr/tasks/";
        for (int k = 1; k <= 4; ++k)
            writeFile(root->path() + kr + "task_" + std::to_string(k) + ".xml",
                      "<?xml version=\"1.0\"?><TASK num=\"" + std::to_string(k) + "\" title=\"Задача " +
                          std::to_string(k) + "\"/>");
        std::string links;
        for (int k = 1; k <= 4; ++k)
            links += "<TASKLINK file=\"" + kr + "task_" + std::to_string(k) + ".xml\"/>";
        writeFile(root->path() + teacher + "lesson_a.xml",
                  "<LESSON title=\"Урок А\"><CONTENT><CONSPECTLINK file=\"p.xml\"/>" + links + "</CONTENT></LESSON>");
        writeFile(root->path() + teacher + "lesson_b.xml", "<LESSON title=\"Урок Б\"><CONTENT/></LESSON>");
        writeFile(root->path() + teacher + "consp.xml", "<CONSPECT title=\"Конспект\"/>");

        platform::setMessageRecorder(&messages);
        platform::net::setNameLookup([](std::uint32_t address, std::string& name) {
            const std::string dotted = platform::net::dottedAddress(address);
            name = "Pc-" + dotted.substr(dotted.rfind('.') + 1);
            return 0;
        });
        frame = std::make_unique<CCoursewrightMainFrame>(root->path());
        frame->CreatePupilPane();
        list = frame->pupilDlg();
        frame->StartPupilServer();
        ASSERT_TRUE(frame->IsServerRunning());
        list->SetLessonChooser([this]() -> std::optional<ChosenLesson> {
            auto document = std::make_shared<xml::Document>(xml::Document::loadText(
                "<LESSON file=\"" + xml::escape(chosenFile) + "\" title=\"" + xml::escape(chosenTitle) + "\"/>"));
            return ChosenLesson{document, *document->root()};
        });
    }
    void TearDown() override
    {
        pupils.clear();
        frame.reset();
        platform::net::setNameLookup({});
        platform::setMessageRecorder(nullptr);
        root.reset();
        testsupport::resetHives();
    }

    // Pupils 127.0.0.2 .. 127.0.0.(count+1), identified, in that row order.
    void connectPupils(int count)
    {
        for (int n = 2; n < count + 2; ++n) {
            PupilScript script;
            script.localAddress = "127.0.0." + std::to_string(n);
            script.className = "7-А";
            script.name = "Учень " + std::to_string(n);
            pupils.push_back(std::make_unique<CSimulatedPupil>(script));
            ASSERT_TRUE(pupils.back()->Connect("127.0.0.1", 27005));
            ASSERT_TRUE(waitFor([&] { return list->GetPupilCount() == n - 1; }));
        }
        for (auto& pupil : pupils)
            ASSERT_TRUE(pupil->WaitForMessages(1, 10s));
    }
    // The rows get that lesson (their own entry of the lesson files).
    void assign(const std::vector<int>& rows, const std::string& file, const std::string& title)
    {
        chosenFile = file;
        chosenTitle = title;
        for (int row = 0; row < list->GetPupilCount(); ++row)
            list->SetPupilCheck(row, CPupilDlg::ColCheck, 0);
        for (const int row : rows)
            list->SetPupilCheck(row, CPupilDlg::ColCheck, 1);
        list->OnAddLesCheckPupils();
    }
    // Every pupil has at least `count` messages.
    void waitForAll(std::size_t count) const
    {
        for (const auto& pupil : pupils)
            ASSERT_TRUE(pupil->WaitForMessages(count, 10s)) << pupil->Script().localAddress;
    }
    // The pupil's messages so far; at least `count` of them (empty ones
    // stand for those that did not come, so a check fails and reads nothing
    // beyond).
    std::vector<std::string> received(int pupil, std::size_t count = 0) const
    {
        std::vector<std::string> messages;
        for (const std::string& message : pupils[static_cast<std::size_t>(pupil)]->Received())
            messages.push_back(message);
        if (messages.size() < count)
            messages.resize(count);
        return messages;
    }
    std::string taskFileMessage(int k) const
    {
        const std::string file = kr + "task_" + std::to_string(k) + ".xml";
        return asRead(BuildTaskFileMessage(file, xml::Document::loadFile(root->path() + file).xml()));
    }
    std::string startOf(const std::string& file, bool group) const
    {
        return asRead(BuildLessonStartMessage(xml::Document::loadFile(root->path() + file), group));
    }
    void end()
    {
        messages.answers = {platform::MessageAnswer::Yes};
        EXPECT_TRUE(frame->EndLesson());
    }

    std::unique_ptr<test::StageRoot> root;
    std::string teacher;
    std::string kr;
    std::string chosenFile;
    std::string chosenTitle;
    platform::MessageRecorder messages;
    std::unique_ptr<CCoursewrightMainFrame> frame;
    CPupilDlg* list = nullptr;
    std::vector<std::unique_ptr<CSimulatedPupil>> pupils;
};

TEST_F(LessonRun, ModesSummaryPageAndStop)
{
    connectPupils(3);
    // Group mode, then each row given a lesson of its own (which takes it
    // out of the group): no row ticked, everybody's lessonMode is 0.
    frame->SetLessonMode(1);
    assign({0}, teacher + "lesson_b.xml", "Урок Б");
    assign({1}, teacher + "consp.xml", "Конспект");
    assign({2}, teacher + "lesson_b.xml", "Урок Б");
    for (int row = 0; row < 3; ++row)
        ASSERT_EQ(list->GetPupilCheck(row, CPupilDlg::ColGroup), 0);
    const std::string summary = WorkFolder() + kLessonSummaryFile;
    frame->OnStartLesson();
    EXPECT_TRUE(frame->IsLessonRunning());
    waitForAll(2);
    EXPECT_EQ(received(0, 2)[1], startOf(teacher + "lesson_b.xml", false));
    EXPECT_EQ(received(1, 2)[1], asRead(BuildSummaryLessonStartMessage(false, "Конспект", teacher + "consp.xml")));
    EXPECT_FALSE(fs::exists(summary));
    EXPECT_EQ(messages.messages.back().text, shared::GetLangString("translationLes"));
    end();
    EXPECT_FALSE(frame->IsLessonRunning());
    for (int pupil = 0; pupil < 3; ++pupil) {
        ASSERT_TRUE(pupils[static_cast<std::size_t>(pupil)]->WaitForMessages(3, 10s));
        EXPECT_EQ(received(pupil, 3)[2], kStop);
    }
    EXPECT_EQ(messages.messages.back().text, shared::GetLangString("endLesson"));
    EXPECT_EQ(messages.messages.back().buttons, platform::MessageButtons::YesNo);

    // Selective, the summary row and the last row ticked: lessonConsp.xml
    // once, with its signature and exact text.
    frame->SetLessonMode(3);
    list->SetPupilCheck(1, CPupilDlg::ColGroup, 1);
    list->SetPupilCheck(2, CPupilDlg::ColGroup, 1);
    frame->OnStartLesson();
    waitForAll(4);
    EXPECT_EQ(received(0, 4)[3], startOf(teacher + "lesson_b.xml", false));
    EXPECT_EQ(received(1, 4)[3], asRead(BuildSummaryLessonStartMessage(true, "Конспект", teacher + "consp.xml")));
    EXPECT_EQ(received(2, 4)[3], startOf(teacher + "lesson_b.xml", true));
    EXPECT_EQ(testsupport::readFile(summary),
              "\xEF\xBB\xBF" + SummaryLessonText(true, "Конспект", teacher + "consp.xml"));
    // Running: start, the modes and the list are closed to the teacher.
    EXPECT_TRUE(list->IsLessonLocked());
    messages.answers = {platform::MessageAnswer::No};
    EXPECT_FALSE(frame->EndLesson());
    EXPECT_TRUE(frame->IsLessonRunning());
    end();
    EXPECT_FALSE(list->IsLessonLocked());

    // Individual: the pupils get theirs all the same.
    frame->SetLessonMode(2);
    const std::size_t told = messages.messages.size();
    frame->OnStartLesson();
    ASSERT_TRUE(pupils[0]->WaitForMessages(6, 10s));
    EXPECT_EQ(received(0, 6)[5], startOf(teacher + "lesson_b.xml", false));
    EXPECT_EQ(messages.messages.size(), told);  // no "translationLes"
    end();
}

TEST_F(LessonRun, FilesArePacedWhileTheWindowRunsOn)
{
    connectPupils(2);
    assign({0, 1}, teacher + "lesson_a.xml", "Урок А");
    fs::remove(root->path() + kr + "task_3.xml");  // passed over
    // A timer of the window: it keeps firing while the files go out.
    QElapsedTimer clock;
    clock.start();
    std::vector<qint64> ticks;
    QTimer uiTimer;
    QObject::connect(&uiTimer, &QTimer::timeout, [&] { ticks.push_back(clock.elapsed()); });
    uiTimer.start(20);

    // Arrivals are timed on a thread of their own, whatever the window does.
    std::vector<std::vector<qint64>> arrivals(2);
    std::atomic<bool> watching{true};
    std::thread watcher([&] {
        while (watching) {
            for (std::size_t p = 0; p < 2; ++p) {
                const std::size_t count = pupils[p]->Received().size();
                while (arrivals[p].size() < count)
                    arrivals[p].push_back(clock.elapsed());
            }
            std::this_thread::sleep_for(1ms);
        }
    });
    frame->OnStartLesson();
    const qint64 started = clock.elapsed();
    const bool all = waitFor([&] { return pupils[0]->Received().size() == 5 && pupils[1]->Received().size() == 5; });
    QTest::qWait(20);
    watching = false;
    watcher.join();
    ASSERT_TRUE(all);
    for (int p = 0; p < 2; ++p) {
        const std::vector<std::string> got = received(p, 5);
        EXPECT_EQ(got[1], startOf(teacher + "lesson_a.xml", false));
        EXPECT_EQ(got[2], taskFileMessage(1));
        EXPECT_EQ(got[3], taskFileMessage(2));
        EXPECT_EQ(got[4], taskFileMessage(4));
        // Command 4 and the first file go out together, then a file every
        // 500 ms (the first file's small write may trail command 4 on the
        // wire until it is acknowledged; on a loaded machine the watching
        // thread may see one arrival late and the next on time, which
        // shortens the gap it measures, so the floor is checked with room).
        EXPECT_GE(arrivals[p][3] - arrivals[p][1], 400);
        EXPECT_GE(arrivals[p][4] - arrivals[p][3], 400);
        EXPECT_LT(arrivals[p][2] - arrivals[p][1], 100);
    }
    // Side by side: the second pupil's files do not wait for the first's.
    EXPECT_LT(arrivals[1][4] - started, 1500);
    qint64 longestGap = 0;
    for (std::size_t i = 1; i < ticks.size(); ++i)
        longestGap = std::max(longestGap, ticks[i] - ticks[i - 1]);
    EXPECT_LT(longestGap, 200);
    end();
}

TEST_F(LessonRun, EndDropsFilesNotYetSent)
{
    connectPupils(1);
    assign({0}, teacher + "lesson_a.xml", "Урок А");
    frame->OnStartLesson();
    ASSERT_TRUE(pupils[0]->WaitForMessages(3, 10s));  // greeting, lesson, first file
    end();
    ASSERT_TRUE(pupils[0]->WaitForMessages(4, 10s));
    QTest::qWait(1200);
    const std::vector<std::string> got = received(0);
    ASSERT_EQ(got.size(), 4u);
    EXPECT_EQ(got[3], kStop);
}

TEST_F(LessonRun, ErrorsSendNothingAndTheLessonStaysStopped)
{
    // No pupils: "erCheckData".
    frame->OnStartLesson();
    EXPECT_EQ(messages.messages.back().text, shared::GetLangString("erCheckData"));
    connectPupils(2);
    assign({0}, teacher + "lesson_b.xml", "Урок Б");
    frame->OnStartLesson();  // the second row has no lesson
    EXPECT_EQ(messages.messages.back().text, shared::GetLangString("erCheckData"));

    // A missing lesson on the second row: its path, nothing sent to anyone.
    assign({1}, teacher + "gone.xml", "Зниклий");
    frame->OnStartLesson();
    EXPECT_EQ(messages.messages.back().text,
              FormatLangText("erLoadFile", root->path() + teacher + "gone.xml"));
    // An index outside the list.
    assign({1}, teacher + "lesson_b.xml", "Урок Б");
    list->SetPupilData(1, 99);
    ::testing::internal::CaptureStderr();
    frame->OnStartLesson();
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("Error send Lesson\n"), std::string::npos);
    EXPECT_EQ(messages.messages.back().text, "Не вдалося передати урок.");
    QTest::qWait(300);
    for (int p = 0; p < 2; ++p)
        EXPECT_EQ(received(p), std::vector<std::string>{kGreeting});
    EXPECT_FALSE(frame->IsLessonRunning());
    EXPECT_FALSE(list->IsLessonLocked());
}

// A pupil whose program comes back during a lesson keeps its row's ticks
// and is sent its row's start again, its task files paced as at the start;
// in the group, then the page the group is on and the script links followed
// on it since, and the group's next pages. Outside a lesson a returning
// pupil's ticks are cleared and it is only greeted.
TEST_F(LessonRun, APupilWhoComesBackIsInTheLessonAgain)
{
    connectPupils(3);
    frame->SetLessonMode(3);
    // Rows 0 and 1 in the group with lesson A, row 2 on its own with B.
    assign({0}, teacher + "lesson_a.xml", "Урок А");
    list->SetPupilCheck(0, CPupilDlg::ColGroup, 1);
    list->SetPupilCheck(1, CPupilDlg::ColGroup, 1);
    list->OnGroupCheckClicked(1, CPupilDlg::ColGroup);
    assign({2}, teacher + "lesson_b.xml", "Урок Б");
    for (int row = 0; row < 3; ++row)
        list->SetPupilCheck(row, CPupilDlg::ColCheck, row == 1 || row == 2 ? 1 : 0);
    ASSERT_EQ(list->GetLessonFile(list->GetPupilData(1)), teacher + "lesson_a.xml");

    // The files go out on the window's timers: events run while waiting.
    const auto has = [this](std::size_t pupil, std::size_t count) {
        return waitFor([&] { return pupils[pupil]->Received().size() >= count; }, 10000);
    };
    frame->OnStartLesson();
    ASSERT_TRUE(frame->IsLessonRunning());
    ASSERT_TRUE(has(0, 6));
    ASSERT_TRUE(has(1, 6));
    const auto href = [](const std::string& target) { return asRead(BuildLessonNavigationMessage(false, target)); };
    const auto script = [](const std::string& target) { return asRead(BuildLessonNavigationMessage(true, target)); };
    frame->OnLessonAction("modules/p1.xml", false);
    frame->OnLessonAction("javascript:showhide('task_step2')", true);
    frame->OnLessonAction("modules/p2.xml", false);
    frame->OnLessonAction("javascript:showhide('task_step2')", true);
    frame->OnLessonAction("javascript:showhide('task_step3')", true);
    ASSERT_TRUE(has(1, 11));
    const std::string startA = startOf(teacher + "lesson_a.xml", true);
    const std::string startB = startOf(teacher + "lesson_b.xml", false);

    // Rows 1 (in the group) and 2 (on its own) go and come back.
    for (const int row : {1, 2}) {
        const std::size_t pupil = static_cast<std::size_t>(row);
        PupilScript script = pupils[pupil]->Script();
        pupils[pupil].reset();
        ASSERT_TRUE(waitFor([&] { return !list->IsPupilActive(row); }));
        pupils[pupil] = std::make_unique<CSimulatedPupil>(script);
        ASSERT_TRUE(pupils[pupil]->Connect("127.0.0.1", 27005));
        ASSERT_TRUE(waitFor([&] { return list->IsPupilActive(row); }));
        EXPECT_EQ(list->GetPupilCount(), 3);
        EXPECT_EQ(list->GetPupilCheck(row, CPupilDlg::ColCheck), 1);
        EXPECT_EQ(list->GetPupilCheck(row, CPupilDlg::ColGroup), row == 1 ? 1 : 0);
    }
    std::vector<std::string> expected = {kGreeting, startA};
    for (int k = 1; k <= 4; ++k)
        expected.push_back(taskFileMessage(k));
    for (const std::string& navigation : {href("modules/p2.xml"), script("javascript:showhide('task_step2')"),
                                          script("javascript:showhide('task_step3')")})
        expected.push_back(navigation);
    ASSERT_TRUE(has(1, expected.size()));
    EXPECT_EQ(received(1), expected);
    // The pupil on its own gets its lesson and nothing of the group's.
    ASSERT_TRUE(has(2, 2));
    QTest::qWait(700);
    EXPECT_EQ(received(2), (std::vector<std::string>{kGreeting, startB}));
    // The group's next page reaches the pupil who came back.
    frame->OnLessonAction("modules/p3.xml", false);
    ASSERT_TRUE(has(1, expected.size() + 1));
    EXPECT_EQ(received(1).back(), href("modules/p3.xml"));
    EXPECT_EQ(received(2).size(), 2u);

    // Gone during the start's files: those left are not sent on the new
    // connection twice.
    end();
    list->SetPupilCheck(0, CPupilDlg::ColGroup, 1);
    frame->OnStartLesson();
    ASSERT_TRUE(has(1, expected.size() + 4));  // the stop, the start, a file
    {
        PupilScript script = pupils[1]->Script();
        pupils[1].reset();
        ASSERT_TRUE(waitFor([&] { return !list->IsPupilActive(1); }));
        pupils[1] = std::make_unique<CSimulatedPupil>(script);
        ASSERT_TRUE(pupils[1]->Connect("127.0.0.1", 27005));
        ASSERT_TRUE(has(1, 6));
        QTest::qWait(1500);
        const std::vector<std::string> again = received(1);
        ASSERT_GE(again.size(), 6u);
        EXPECT_EQ(std::vector<std::string>(again.begin(), again.begin() + 6),
                  std::vector<std::string>(expected.begin(), expected.begin() + 6));
        // Only the start's own page navigation: none was made in this lesson.
        EXPECT_EQ(again.size(), 6u);
    }

    // After the lesson a pupil who comes back is only greeted, its ticks cleared.
    end();
    {
        PupilScript script = pupils[1]->Script();
        pupils[1].reset();
        ASSERT_TRUE(waitFor([&] { return !list->IsPupilActive(1); }));
        pupils[1] = std::make_unique<CSimulatedPupil>(script);
        ASSERT_TRUE(pupils[1]->Connect("127.0.0.1", 27005));
        ASSERT_TRUE(waitFor([&] { return list->IsPupilActive(1); }));
        ASSERT_TRUE(has(1, 1));
        QTest::qWait(700);
        EXPECT_EQ(received(1), std::vector<std::string>{kGreeting});
        EXPECT_EQ(list->GetPupilCheck(1, CPupilDlg::ColCheck), 0);
        EXPECT_EQ(list->GetPupilCheck(1, CPupilDlg::ColGroup), 0);
    }
}

TEST_F(LessonRun, ClosingWhileRunningAsksToEnd)
{
    connectPupils(1);
    assign({0}, teacher + "lesson_b.xml", "Урок Б");
    frame->OnStartLesson();
    ASSERT_TRUE(pupils[0]->WaitForMessages(2, 10s));
    messages.answers = {platform::MessageAnswer::No};
    frame->show();
    EXPECT_FALSE(frame->close());
    EXPECT_EQ(messages.messages.back().text, shared::GetLangString("endLesson"));
    EXPECT_TRUE(frame->IsLessonRunning());
    messages.answers = {platform::MessageAnswer::Yes};
    EXPECT_TRUE(frame->close());
    ASSERT_TRUE(pupils[0]->WaitForMessages(3, 10s));
    EXPECT_EQ(received(0, 3)[2], kStop);
}

TEST_F(LessonRun, TeachersLessonSavedReopenedAndStarted)
{
    // A new lesson with a task of the teacher's own library, saved.
    answerNewLesson(QStringLiteral("1"), QStringLiteral("Квадратні рівняння"));
    frame->OnNewLesson();
    const std::string current = WorkFolder() + kCurrentLessonFile;
    {
        xml::Document lesson = xml::Document::loadFile(current);
        xml::Node link = lesson.createElement("TASKLINK");
        link.setAttribute("file", kr + "task_2.xml");
        xml::selectSingle(*lesson.root(), "CONTENT")->appendChild(link);
        lesson.save(current);
    }
    saveIntoNewTheme(QStringLiteral("1"));
    frame->OnSaveLesson();
    const std::string saved = root->path() + teacher + "lesson_1.xml";
    ASSERT_EQ(frame->SavedLessonPath(), saved);

    // Reopened, then chosen for the pupil from the teacher's toc.xml.
    ASSERT_TRUE(frame->OpenLesson(saved));
    const xml::Document toc = xml::Document::loadFile(root->path() + teacher + "toc.xml");
    const std::optional<xml::Node> entry = xml::selectSingle(*toc.root(), "//LESSON");
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->attribute("file"), teacher + "lesson_1.xml");  // Cyrillic as typed
    connectPupils(1);
    assign({0}, *entry->attribute("file"), *entry->attribute("title"));
    frame->OnStartLesson();
    ASSERT_TRUE(pupils[0]->WaitForMessages(3, 10s));
    const std::vector<std::string> got = received(0, 3);
    EXPECT_EQ(got[1], startOf(teacher + "lesson_1.xml", false));
    EXPECT_NE(got[1].find("title=\"Квадратні рівняння\""), std::string::npos);
    EXPECT_EQ(got[2], taskFileMessage(2));
    EXPECT_NE(got[2].find("filePath=\"" + kr + "task_2.xml\""), std::string::npos);
    end();
}

}  // namespace
}  // namespace coursewright
