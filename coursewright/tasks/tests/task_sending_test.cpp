/*
 * Tests CTaskSending::SendTasksToPupils end to end against a task book written into a fixture
 * folder, with every dialog, the network send and the random seed replaced by hooks. The send
 * helper answers the yes/no/cancel questions from a queue in order and returns a preset name from
 * the name dialog. It records each address and message handed to the send hook. Because the seed
 * is fixed, tests can call std::srand and std::rand themselves to replay the set's number and the
 * sub-tasks drawn. Cases cover dealing single-job tasks, drawing sub-tasks of multi-job tasks,
 * every cancelling path, the message layout, and recording the set in the themes file, including
 * themes files that cannot be read or written.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>

#include "coursewright/net/pupil_messages.h"
#include "coursewright/tasks/task_sending.h"
#include "platform/text.h"
#include "tasks_fixture.h"

namespace coursewright {
namespace {

using platform::MessageAnswer;
using platform::MessageButtons;
using testing::TasksFixture;

// Returned by the seed hook; tests reseed std::srand with it to replay the draws the sender made.
constexpr unsigned kSeed = 4242;

std::string SingleTask(const std::string& id)
{
    // Every field comes from the id, so "1" gives num="1", title="T1" and formula f1, and each
    // such task has exactly one JOB.
    return "<TASK id=\"" + id + "\" type=\"linear\" title=\"T" + id + "\" num=\"" + id +
           "\"><CONDITION><TEXT>Розв'яжіть.</TEXT><JOBSLIST><JOB id=\"" + id +
           "\" asTask=\"yes\"><FORMULA>f" + id + "</FORMULA></JOB></JOBSLIST></CONDITION></TASK>";
}

// Multi-job tasks: 7 with two sub-tasks; 8 with its formula store before the
// list, a comment among three sub-tasks and a saved solution; 9 without a
// sub-task; 10 with its formula store after the list.
const std::string kBook =
    SingleTask("1") + SingleTask("2") + SingleTask("3") +
    "<TASK id=\"7\" title=\"M\" num=\"7\"><CONDITION><TEXT>t</TEXT><JOBSLIST><JOB id=\"a\">A</JOB>"
    "<JOB id=\"b\">B</JOB></JOBSLIST></CONDITION></TASK>"
    "<TASK id=\"8\" title=\"S\" num=\"8\"><CONDITION><TEXT>t</TEXT><FSTORAGE><FORMULA id=\"1\">F</FORMULA></FSTORAGE>"
    "<JOBSLIST><!-- first --><JOB id=\"p\">P</JOB><JOB id=\"q\">Q</JOB><JOB id=\"r\">R</JOB></JOBSLIST></CONDITION>"
    "<SOLUTION><STEP id=\"1\"/></SOLUTION></TASK>"
    "<TASK id=\"9\" title=\"E\" num=\"9\"><CONDITION><TEXT>t</TEXT><JOBSLIST><!-- none --></JOBSLIST></CONDITION></TASK>"
    "<TASK id=\"10\" title=\"A\" num=\"10\"><CONDITION><JOBSLIST><JOB id=\"x\">X</JOB><JOB id=\"y\">Y</JOB></JOBSLIST>"
    "<FSTORAGE><FORMULA id=\"2\">G</FORMULA></FSTORAGE></CONDITION></TASK>";

// One call of the send hook, kept in call order.
struct Sent {
    std::string address;
    std::string message;
};

struct Outcome {
    std::vector<std::string> messages;           // every box's text
    std::vector<MessageButtons> buttons;
    std::deque<MessageAnswer> answers;           // for the questions, in order
    std::vector<Sent> sent;
    std::optional<std::string> name;             // typed into the name dialog
    // What SendTasksToPupils returned; tests read its outcome, setId, setName and recorded flag.
    SendResult result;
};

// The defaults give a pupil that gets a message; the tests show that a row that is unticked or
// inactive gets none.
PupilRow Pupil(const std::string& address, bool checked = true, bool active = true)
{
    PupilRow row;
    row.address = address;
    row.checked = checked;
    row.active = active;
    return row;
}

// The id doubles as the task number, and jobs is the count text MakeTaskListRow reads, where only
// exactly "1" marks a single-job task. The file defaults to the book every test writes.
TaskListRow Task(const std::string& id, const std::string& jobs, bool checked = true, const std::string& file = "t.xml")
{
    TaskListRow row = MakeTaskListRow(id, id, file, jobs);
    row.checked = checked;
    return row;
}

struct SendingTest : ::testing::Test {
    TasksFixture fixture;
    // Task rows with the default file resolve against this book, so every test starts with it in
    // place.
    SendingTest() { fixture.writeBook("t.xml", kBook); }

    Outcome send(std::vector<PupilRow> pupils, std::vector<TaskListRow> tasks, std::deque<MessageAnswer> answers = {},
             std::optional<std::string> name = std::nullopt)
    {
        Outcome run;
        run.answers = std::move(answers);
        run.name = std::move(name);
        // The teacher name given here must show up in each sent TASK, as the command-five test
        // checks.
        TaskSendingInput input{std::move(pupils), std::move(tasks), fixture.root, fixture.places.ThemesPath(), "Коваль"};
        TaskSendingHooks hooks;
        hooks.messageBox = [&run](const std::string& text, MessageButtons buttons) {
            run.messages.push_back(text);
            run.buttons.push_back(buttons);
            // Ok-only boxes are plain notices and never use up an answer; a question asked after
            // the queue is empty also gets Ok, so a case may list fewer answers than questions.
            if (buttons == MessageButtons::Ok || run.answers.empty())
                return MessageAnswer::Ok;
            const MessageAnswer answer = run.answers.front();
            run.answers.pop_front();
            return answer;
        };
        // The dialog must be offered the default name; returning nullopt stands for declining it,
        // and the name-dialog test shows the default is then kept.
        hooks.askName = [&run](const std::string& preset) {
            EXPECT_EQ(preset, "Нова тема");
            return run.name;
        };
        hooks.send = [&run](const std::string& address, const std::string& message) {
            run.sent.push_back({address, message});
        };
        hooks.seed = [] { return kSeed; };
        CTaskSending sending(std::move(input), std::move(hooks));
        run.result = sending.SendTasksToPupils();
        return run;
    }

    // The task ids of a sent message, in order.
    static std::vector<std::string> idsOf(const std::string& message)
    {
        std::vector<std::string> ids;
        // Each "<TASK " start counts (the space rules out <TASKS), and the id is the text after
        // the first ` id="` that follows it, up to the next quote.
        for (std::size_t at = message.find("<TASK "); at != std::string::npos; at = message.find("<TASK ", at + 1)) {
            const std::size_t id = message.find(" id=\"", at) + 5;
            ids.push_back(message.substr(id, message.find('"', id) - id));
        }
        return ids;
    }

    // Read before and after a run to prove whether a set was recorded.
    std::string themes() const { return testsupport::readFile(fixture.places.ThemesPath()); }
};

TEST_F(SendingTest, SingleJobTasksDealtInTurnOrAllToEveryone)
{
    // got lists the task ids each pupil should receive, and fewerAsked says whether the
    // fewer-tasks question should come after the first answer.
    struct Case {
        int pupils;
        std::vector<std::string> ticked;
        std::deque<MessageAnswer> answers;
        std::vector<std::vector<std::string>> got;
        bool fewerAsked;
    };
    // Answering No deals the ticked tasks one per pupil in turn: 2 pupils and 3 tasks give 1 and
    // 2. With 4 pupils the tasks run out, the fewer question comes, and Yes wraps the fourth pupil
    // back to task 1. Answering Yes gives every pupil all ticked tasks.
    const Case cases[] = {
        {2, {"1", "2", "3"}, {MessageAnswer::No}, {{"1"}, {"2"}}, false},
        {4, {"1", "2", "3"}, {MessageAnswer::No, MessageAnswer::Yes}, {{"1"}, {"2"}, {"3"}, {"1"}}, true},
        {3, {"2"}, {MessageAnswer::No, MessageAnswer::Yes}, {{"2"}, {"2"}, {"2"}}, true},
        {2, {"1", "3"}, {MessageAnswer::Yes}, {{"1", "3"}, {"1", "3"}}, false},
    };
    for (const Case& c : cases) {
        std::vector<PupilRow> pupils;
        for (int i = 0; i < c.pupils; ++i)
            pupils.push_back(Pupil("pc" + std::to_string(i)));
        std::vector<TaskListRow> tasks;
        // All three rows are always listed and only their ticks change, so unticked rows are shown
        // to be skipped.
        for (const char* id : {"1", "2", "3"})
            tasks.push_back(Task(id, "1", std::find(c.ticked.begin(), c.ticked.end(), id) != c.ticked.end()));
        const Outcome run = send(pupils, tasks, c.answers);
        ASSERT_EQ(run.sent.size(), static_cast<std::size_t>(c.pupils));
        for (int i = 0; i < c.pupils; ++i) {
            EXPECT_EQ(run.sent[i].address, "pc" + std::to_string(i));
            EXPECT_EQ(idsOf(run.sent[i].message), c.got[i]) << "pupil " << i;
        }
        std::vector<std::string> expected = {sending_text::kSingleJobQuestion};
        if (c.fewerAsked)
            expected.push_back(sending_text::FewerSingleTasksQuestion());
        expected.push_back(sending_text::kSent);
        EXPECT_EQ(run.messages, expected);
        // Only the first question, which chooses dealing or sending all, offers Cancel.
        EXPECT_EQ(run.buttons[0], MessageButtons::YesNoCancel);
    }
}

TEST_F(SendingTest, TheMessageIsCommandFiveWithTheTeacherInEveryTask)
{
    // The quotes in the name check that it is escaped in the themes record.
    const Outcome run = send({Pupil("pc1")}, {Task("1", "1")}, {MessageAnswer::Yes}, "Рівняння \"лінійні\"");
    ASSERT_EQ(run.sent.size(), 1u);
    const std::string& message = run.sent[0].message;
    // The whole message is rebuilt from the returned set id, so the layout is pinned by
    // BuildTaskSetMessage.
    EXPECT_EQ(message, BuildTaskSetMessage("Рівняння \"лінійні\"", std::stoi(run.result.setId), "Коваль", SingleTask("1")));
    EXPECT_EQ(message.rfind("<cmdID>5</cmdID><data><TASKS fromTeacher=\"1\" TasksName=\"", 0), 0u);
    // The teacher attribute is inserted first in each copied TASK tag, ahead of the book's own
    // attributes.
    EXPECT_NE(message.find("<TASK  teacherName=\""), std::string::npos);
    // The set's number: the first draw after seeding, 15 bits.
    std::srand(kSeed);
    // The set's number is the first draw after seeding, reduced to 15 bits.
    EXPECT_EQ(run.result.setId, platform::text::formatInt(std::rand() % 32768));
    // The record stores the name with its quotes escaped as &quot;.
    EXPECT_NE(themes().find("<Task ID=\"" + run.result.setId + "\" name=\"Рівняння &quot;лінійні&quot;\"/>"),
              std::string::npos);
}

TEST_F(SendingTest, EveryCancelShowsOneMessageSendsNothingAndRecordsNothing)
{
    struct Case {
        const char* what;
        std::vector<PupilRow> pupils;
        std::vector<TaskListRow> tasks;
        std::deque<MessageAnswer> answers;
        std::vector<std::string> messages;
    };
    const std::vector<PupilRow> two = {Pupil("a"), Pupil("b")};
    const std::vector<PupilRow> three = {Pupil("a"), Pupil("b"), Pupil("c")};
    // Each case stops at a different point: no ticked active pupil, no ticked task, Cancel, No to
    // either fewer question, or a task whose JOBSLIST holds only a comment. For that last case a
    // message naming task 9 comes after the Yes. Task 7 alone has two jobs for three pupils, so
    // only the fewer-jobs question comes.
    const Case cases[] = {
        {"no pupil", {Pupil("a", false), Pupil("b", true, false)}, {Task("1", "1")}, {}, {sending_text::kNoPupils}},
        {"no task", two, {Task("1", "1", false)}, {}, {sending_text::kNoTasks}},
        {"cancel", two, {Task("1", "1")}, {MessageAnswer::Cancel},
         {sending_text::kSingleJobQuestion, sending_text::kCancelled}},
        {"fewer tasks, no", two, {Task("1", "1")}, {MessageAnswer::No, MessageAnswer::No},
         {sending_text::kSingleJobQuestion, sending_text::FewerSingleTasksQuestion(), sending_text::kCancelled}},
        {"fewer jobs, no", three, {Task("7", "2")}, {MessageAnswer::No},
         {sending_text::FewerJobsQuestion(), sending_text::kCancelled}},
        {"without a job", two, {Task("1", "1"), Task("9", "3")}, {MessageAnswer::Yes},
         {sending_text::kSingleJobQuestion, "Задача 9 не містить підзадач.", sending_text::kCancelled}},
    };
    for (const Case& c : cases) {
        const std::string before = themes();
        const Outcome run = send(c.pupils, c.tasks, c.answers);
        EXPECT_EQ(run.messages, c.messages) << c.what;
        EXPECT_TRUE(run.sent.empty()) << c.what;
        // Cancelling must leave the themes file byte for byte as it was.
        EXPECT_EQ(themes(), before) << c.what;
        EXPECT_NE(run.result.outcome, SendOutcome::Sent);
    }
}

TEST_F(SendingTest, TheQuestionsTextsAreExact)
{
    // Tabs and line breaks are part of the expected text, so the questions must be reproduced
    // exactly.
    EXPECT_EQ(sending_text::FewerSingleTasksQuestion(),
              "Виділенних задач,що містять тільки одне завдання, менше ніж учнів.\n"
              "\t\t\t\t\t\t\t\t\t\t\t\t\t\t   Деякі задачі можуть бути отримані більш ніж одним учнем.\n"
              "\t\t\t\t\t\t\t\t\t\t\t\t\t\t   Продовжити?");
    EXPECT_EQ(sending_text::FewerJobsQuestion(),
              "Одна або декілька з виділенних задач містить формул менше ніж учнів.\n"
              "\t\t\t\t\t\t\t\t\t\t   Деякі формули можуть бути отримані більш ніж одним учнем.\n"
              "\t\t\t\t\t\t\t\t\t\t   Продовжити?");
}

TEST_F(SendingTest, MultiJobTasksGiveEachPupilOneSubTaskWithoutRepetition)
{
    // Task 7 has two sub-tasks for three pupils, so the fewer-jobs question comes first.
    const Outcome run = send({Pupil("a"), Pupil("b"), Pupil("c")}, {Task("7", "2")}, {MessageAnswer::Yes});
    // Only multi-job tasks: no single-job question.
    EXPECT_EQ(run.messages, (std::vector<std::string>{sending_text::FewerJobsQuestion(), sending_text::kSent}));
    ASSERT_EQ(run.sent.size(), 3u);
    std::vector<std::string> jobs;
    for (const Sent& sent : run.sent) {
        const std::string& m = sent.message;
        const bool a = m.find("<JOB id=\"a\">") != std::string::npos;
        const bool b = m.find("<JOB id=\"b\">") != std::string::npos;
        // Each copy keeps exactly one of the two sub-tasks.
        EXPECT_NE(a, b) << m;
        jobs.push_back(a ? "a" : "b");
    }
    // The first two pupils empty the pool between them, so they must differ; the third draws from
    // the full pool again.
    EXPECT_NE(jobs[0], jobs[1]);
    // The number: N, a point and the drawn place in the pool (the second
    // pupil draws from one left: 0).
    std::srand(kSeed);
    std::rand();  // the set's number
    std::srand(kSeed);
    // The first pupil's place is the first draw after seeding again, taken modulo the pool of two.
    // The second pupil draws from a pool of one, so its place is always 0.
    const int first = std::rand() % 2;
    EXPECT_NE(run.sent[0].message.find("num=\"7." + std::to_string(first) + "\""), std::string::npos);
    EXPECT_NE(run.sent[1].message.find("num=\"7.0\""), std::string::npos);
}

TEST_F(SendingTest, APupilsCopyKeepsEverythingButTheOtherSubTasksWhereItStood)
{
    // Four pupils for task 8's three sub-tasks, so the pool of p, q and r refills for the last
    // pupil.
    const Outcome run = send({Pupil("a"), Pupil("b"), Pupil("c"), Pupil("d")}, {Task("8", "3"), Task("10", "2")},
                         {MessageAnswer::Yes});
    ASSERT_EQ(run.sent.size(), 4u);
    std::vector<std::string> drawn8;
    for (const Sent& sent : run.sent) {
        const std::string& m = sent.message;
        // Task 8: store before the list, the comment kept, one job, the solution kept, all once.
        const std::size_t store = m.find("<FSTORAGE><FORMULA id=\"1\">F</FORMULA></FSTORAGE><JOBSLIST><!-- first --><JOB id=\"");
        ASSERT_NE(store, std::string::npos) << m;
        // The next FSTORAGE after task 8's is task 10's, so task 8's store is not copied twice.
        EXPECT_EQ(m.find("<FSTORAGE>", store + 1), m.find("<FSTORAGE><FORMULA id=\"2\">"));
        const std::size_t job = store + std::string("<FSTORAGE><FORMULA id=\"1\">F</FORMULA></FSTORAGE><JOBSLIST><!-- first --><JOB id=\"").size();
        // Sub-task ids in kBook are one character, so a single character is enough.
        drawn8.push_back(m.substr(job, 1));
        EXPECT_NE(m.find("</JOB></JOBSLIST></CONDITION><SOLUTION><STEP id=\"1\"/></SOLUTION></TASK>"), std::string::npos);
        // Task 10: one job, then the store after the list, once.
        EXPECT_NE(m.find("</JOB></JOBSLIST><FSTORAGE><FORMULA id=\"2\">G</FORMULA></FSTORAGE></CONDITION></TASK>"),
                  std::string::npos);
        EXPECT_EQ(idsOf(m).size(), 2u);
    }
    // Three pupils take the three sub-tasks; the fourth draws from all again.
    std::vector<std::string> firstThree(drawn8.begin(), drawn8.begin() + 3);
    std::sort(firstThree.begin(), firstThree.end());
    // The first three draws empty the pool, so between them they cover each sub-task once.
    EXPECT_EQ(firstThree, (std::vector<std::string>{"p", "q", "r"}));
}

TEST_F(SendingTest, TheTaskFileMapKeepsTheOrderFilesWereFirstTicked)
{
    fixture.writeBook("b.xml", SingleTask("5") + SingleTask("6"));
    // Rows mix two books. One row is unticked, id 99 is missing from b.xml, and one file name
    // carries a folder.
    const Outcome run = send({Pupil("a")},
                         {Task("5", "1", true, "b.xml"), Task("2", "1", true, "t.xml"), Task("3", "1", false, "t.xml"),
                          Task("6", "1", true, "b.xml"), Task("99", "1", true, "b.xml"), Task("1", "1", true, "../t.xml")},
                         {MessageAnswer::Yes});
    ASSERT_EQ(run.sent.size(), 1u);
    // Ids missing from their book, and file names with folders, give nothing.
    EXPECT_EQ(idsOf(run.sent[0].message), (std::vector<std::string>{"5", "6", "2"}));
}

TEST_F(SendingTest, AGraphTaskPageOfTheTaskBookGoesOutWhole)
{
    // Pages of one task beside the books and in the textbook; a book of the
    // same name wins.
    const std::string graph = "<TASK id=\"11\" type=\"graph\" title=\"G\" num=\"8\"><CONDITION><TEXT>Побудуйте."
                              "</TEXT></CONDITION><GRAPH><gr:task xmlns:gr=\"urn:g\"><gr:pointConstr X=\"1\"/>"
                              "</gr:task></GRAPH></TASK>";
    // A task page in the pages folder beside the books.
    fixture.write(fixture.root + kTaskPagesFolder + "g.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + graph);
    // A page named like the book t.xml; the book must win.
    fixture.write(fixture.root + kTaskPagesFolder + "t.xml", "<TASK id=\"2\" title=\"not this\"/>");
    fixture.write(fixture.root + kTextbookTaskPagesFolder + "q.xml", "<TASK id=\"12\"><GRAPH/></TASK>");
    // This textbook page shares its name with a pages-folder page; the pages-folder page must win,
    // while q.xml exists only among the textbook pages.
    fixture.write(fixture.root + kTextbookTaskPagesFolder + "g.xml", "<TASK id=\"11\" title=\"not this\"/>");
    const Outcome run = send({Pupil("a")},
                             {Task("11", "1", true, "g.xml"), Task("2", "1", true, "t.xml"), Task("12", "1", true, "q.xml")},
                             {MessageAnswer::Yes});
    ASSERT_EQ(run.sent.size(), 1u);
    EXPECT_EQ(idsOf(run.sent[0].message), (std::vector<std::string>{"11", "2", "12"}));
    // The graph part, namespace prefix included, goes out unchanged.
    EXPECT_NE(run.sent[0].message.find("<gr:pointConstr X=\"1\"/>"), std::string::npos) << run.sent[0].message;
    // None of the losing pages' text may reach the message.
    EXPECT_EQ(run.sent[0].message.find("not this"), std::string::npos);
}

TEST_F(SendingTest, SpreadingWithNoTaskFoundSendsEmptySets)
{
    // No chooses dealing, but neither id is in the book.
    const Outcome run = send({Pupil("a"), Pupil("b")}, {Task("42", "1"), Task("43", "1")}, {MessageAnswer::No});
    ASSERT_EQ(run.sent.size(), 2u);
    for (const Sent& sent : run.sent)
        EXPECT_NE(sent.message.find("\"></TASKS></data>"), std::string::npos) << sent.message;
}

TEST_F(SendingTest, AZeroPaddedOneIsAMultiJobTaskForTheQuestionAndTheDealing)
{
    // "01" is not exactly "1", so task 7 counts as multi-job. No single-job question is asked, and
    // one pupil needs no fewer-jobs question.
    const Outcome run = send({Pupil("a")}, {Task("7", "01")}, {});
    EXPECT_EQ(run.messages, (std::vector<std::string>{sending_text::kSent}));
    ASSERT_EQ(run.sent.size(), 1u);
    // The "7." prefix shows that a sub-task was drawn.
    EXPECT_NE(run.sent[0].message.find("num=\"7."), std::string::npos);
}

TEST_F(SendingTest, TheNameDialogAnsweredNoKeepsTheDefaultName)
{
    const Outcome run = send({Pupil("a")}, {Task("1", "1")}, {MessageAnswer::Yes}, std::nullopt);
    EXPECT_EQ(run.result.setName, "Нова тема");
    // The message is compared in the form cp1251FromUtf8WithReferences produces, so the name is
    // searched for after that conversion.
    EXPECT_NE(run.sent[0].message.find(platform::text::cp1251FromUtf8WithReferences("TasksName=\"Нова тема\"")),
              std::string::npos);
    EXPECT_NE(themes().find("name=\"Нова тема\""), std::string::npos);
}

TEST_F(SendingTest, ANumberOnRecordIsDrawnAgain)
{
    std::srand(kSeed);
    // The first two values after seeding; recording the first one forces the sender to take the
    // second.
    const std::string first = platform::text::formatInt(std::rand() % 32768);
    const std::string second = platform::text::formatInt(std::rand() % 32768);
    TasksFixture::write(fixture.places.ThemesPath(),
                        "<?xml version=\"1.0\"?><Themes><Task ID=\"" + first + "\" name=\"old\"/></Themes>");
    const Outcome run = send({Pupil("a")}, {Task("1", "1")}, {MessageAnswer::Yes});
    EXPECT_EQ(run.result.setId, second);
}

TEST_F(SendingTest, AThemesFileThatCannotTakeTheRecordIsNamedAfterTheSetWentOut)
{
    // A missing file, a declaration with no root, and an unclosed root.
    for (const char* text : {static_cast<const char*>(nullptr), "<?xml version=\"1.0\"?>", "<Themes>"}) {
        std::filesystem::remove(fixture.places.ThemesPath());
        if (text)
            TasksFixture::write(fixture.places.ThemesPath(), text);
        const Outcome run = send({Pupil("a")}, {Task("1", "1")}, {MessageAnswer::Yes});
        // Failing to record comes after sending, so the set still goes out.
        EXPECT_EQ(run.sent.size(), 1u);
        EXPECT_EQ(run.messages.back(), "Не вдалося завантажити файл " + fixture.places.ThemesPath() + ".");
        EXPECT_FALSE(run.result.recorded);
    }
}

TEST_F(SendingTest, AThemesFileThatCannotBeWrittenIsNamedAndKeptWhole)
{
    // A themes.xml the disk cannot take again: read for the number, not written.
    const std::string old = "<?xml version=\"1.0\"?><Themes><Task ID=\"5\" name=\"old\"/><!--" +
                            std::string(32 * 1024, 'x') + "--></Themes>";
    TasksFixture::write(fixture.places.ThemesPath(), old);
    Outcome run;
    {
        // The limit applies only while the send runs and is lifted before the file is checked.
        const testing::FileSizeLimit disk(16 * 1024);
        run = send({Pupil("a")}, {Task("1", "1")}, {MessageAnswer::Yes});
    }
    EXPECT_EQ(run.sent.size(), 1u);
    EXPECT_EQ(run.result.outcome, SendOutcome::Sent);
    EXPECT_FALSE(run.result.recorded);
    ASSERT_GE(run.messages.size(), 2u);
    // The sent notice comes before the error, which shows that recording is tried only after
    // sending.
    EXPECT_EQ(run.messages[run.messages.size() - 2], sending_text::kSent);
    EXPECT_EQ(run.messages.back(), "Не вдалося завантажити файл " + fixture.places.ThemesPath() + ".");
    EXPECT_EQ(themes(), old);
    // Besides keeping themes.xml whole, the failed write must leave no side file named after it in
    // the user folder.
    for (const auto& entry : std::filesystem::directory_iterator(fixture.userFolder))
        EXPECT_EQ(entry.path().filename().string().find("themes.xml."), std::string::npos) << entry.path();
}

TEST_F(SendingTest, PupilsAreVisitedInRowOrderOnceEach)
{
    // alpha is unticked, gamma is inactive, and ZETA differs from zeta only in case.
    const Outcome run = send({Pupil("zeta"), Pupil("alpha", false), Pupil("Beta"), Pupil("ZETA"), Pupil("gamma", true, false)},
                         {Task("1", "1")}, {MessageAnswer::Yes});
    ASSERT_EQ(run.sent.size(), 2u);
    // Row order is kept rather than sorted, and ZETA gets nothing after zeta, so addresses are
    // treated as one pupil regardless of case.
    EXPECT_EQ(run.sent[0].address, "zeta");
    EXPECT_EQ(run.sent[1].address, "Beta");
}

}  // namespace
}  // namespace coursewright
