// The pupil's link over loopback against a teacher of the tests: the
// identity answers the greeting, lessons, task files and sets are kept, a
// request is answered at once, the link comes back after the teacher's
// program went away, and hostile messages change nothing outside the
// pupil's folder.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

#include <chrono>
#include <filesystem>
#include <future>
#include <algorithm>

#include "coursewright/net/pupil_messages.h"
#include "coursewright/net/pupil_protocol.h"
#include "coursewright/tests/pupil_sim/loopback_teacher.h"
#include "platform/xml.h"
#include "testsupport/temp_dir.h"
#include "tutelary/model/pupil_session.h"

namespace tutelary {
namespace {

using namespace std::chrono_literals;
using coursewright::pupil_sim::LoopbackConnection;
using coursewright::pupil_sim::LoopbackTeacher;

// Two tasks, ids 1 and 2 at places 0 and 1, form the body of every task set sent below; the reply
// checks look for these ids.
const std::string kTasks = "<TASK id=\"1\" num=\"1\" title=\"Перша\"><CONDITION><TEXT>a</TEXT></CONDITION></TASK>"
                           "<TASK id=\"2\" num=\"2\" title=\"Друга\"><CONDITION><TEXT>b</TEXT></CONDITION></TASK>";

// Runs a blocking step of the teacher's side while the session's events run.
template <typename F>
auto whileEventsRun(F step)
{
    // The teacher's step blocks, so it runs on another thread while this one keeps the Qt event
    // loop turning in 5 ms waits; without those waits the session could never connect or answer,
    // and the step would not finish.
    std::future<decltype(step())> result = std::async(std::launch::async, step);
    while (result.wait_for(0ms) != std::future_status::ready)
        QTest::qWait(5);
    // get also passes on any exception the step threw.
    return result.get();
}

// The store is declared before the session, so it is built before the session that is given it and
// outlives that session.
struct Session {
    explicit Session(const testsupport::TempDir& dir, std::uint16_t port)
        : store(dir.path() + "pupil/"),
          session(store, "7-А", "Іваненко Марія", SessionOptions{"127.0.0.1", port, "127.0.0.2", 100ms, 2000ms})
    {
        // Starting in the constructor means every test finds the session already trying to reach
        // the teacher.
        session.Start();
    }
    CPupilStore store;
    CPupilSession session;
};

// Accepts the pupil's connection and waits for its first message, the identity, which callers read
// as messages[0]; gives null if either step fails.
std::unique_ptr<LoopbackConnection> acceptIdentified(LoopbackTeacher& teacher)
{
    std::unique_ptr<LoopbackConnection> pupil = whileEventsRun([&] { return teacher.accept(); });
    if (!pupil || !whileEventsRun([&] { return pupil->readMessages(1); }))
        return nullptr;
    return pupil;
}

TEST(PupilSession, IdentifiesKeepsWhatComesAndAnswersRequests)
{
    testsupport::TempDir dir;
    LoopbackTeacher teacher;
    Session pupil(dir, teacher.port());
    // The spies are in place before any message is sent, so no signal is missed.
    QSignalSpy started(&pupil.session, &CPupilSession::lessonStarted);
    QSignalSpy moved(&pupil.session, &CPupilSession::lessonNavigation);
    QSignalSpy stopped(&pupil.session, &CPupilSession::lessonStopped);

    std::unique_ptr<LoopbackConnection> link = acceptIdentified(teacher);
    ASSERT_TRUE(link);
    // The teacher sees the connection come from the third option's address, not from the one it
    // listens on.
    EXPECT_EQ(link->address, "127.0.0.2");
    EXPECT_EQ(pupil.session.state(), CPupilSession::State::Connected);
    const coursewright::PupilMessage identity = coursewright::ParseNetMessage(link->messages[0]);
    ASSERT_EQ(identity.command, coursewright::PupilCommand::Identity);
    const std::optional<coursewright::PupilIdentity> who = coursewright::ReadPupilIdentity(identity.payload);
    ASSERT_TRUE(who);
    EXPECT_EQ(who->className, "7-А");
    EXPECT_EQ(who->name, "Іваненко Марія");

    const platform::xml::Document lesson = platform::xml::Document::loadText(
        "<LESSON title=\"Дроби\"><CONTENT><TASKLINK file=\"users/teachers/7/t/task_1.xml\"/></CONTENT></LESSON>");
    // Four messages go in one send, so the session has to split them out of one stream; waiting
    // for the set, sent last, relies on all four being handled in order before the checks that
    // follow.
    ASSERT_TRUE(link->send(coursewright::BuildLessonStartMessage(lesson, true) +
                           coursewright::BuildTaskFileMessage("users/teachers/7/t/task_1.xml", "<TASK id=\"5\"/>") +
                           coursewright::BuildLessonNavigationMessage(false, "modules/a.xml") +
                           coursewright::BuildTaskSetMessage("Тема", 31, "Петро", kTasks)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return pupil.store.Sets().size() == 1; }, 5000));
    ASSERT_EQ(started.count(), 1);
    // lessonStarted carries the lesson as its first argument; lessonNavigation carries the path as
    // its second.
    EXPECT_EQ(started[0][0].value<LessonMessage>().title, "Дроби");
    ASSERT_EQ(moved.count(), 1);
    EXPECT_EQ(moved[0][1].toString(), QStringLiteral("modules/a.xml"));
    EXPECT_TRUE(pupil.store.TaskFileOf("users/teachers/7/t/task_1.xml"));
    EXPECT_TRUE(pupil.store.Lesson());

    // A request is answered at once with the tasks saved since the teacher
    // last had them; an unknown id, or a set with nothing new, gets nothing.
    ASSERT_TRUE(pupil.store.SaveTask({"31", 1}, pupil.store.FindSet("31")->tasks[1].received.xml));
    QSignalSpy handedIn(&pupil.session, &CPupilSession::setChanged);
    // The unknown id goes first: had it drawn a reply, messages[1] would be that reply and not the
    // tasks.
    ASSERT_TRUE(link->send(coursewright::BuildSolutionRequestMessage("99")));
    ASSERT_TRUE(link->send(coursewright::BuildSolutionRequestMessage("31")));
    // The two messages are the identity and one reply.
    ASSERT_TRUE(whileEventsRun([&] { return link->readMessages(2); }));
    const coursewright::PupilMessage returned = coursewright::ParseNetMessage(link->messages[1]);
    ASSERT_EQ(returned.command, coursewright::PupilCommand::Tasks);
    // The reply must start exactly with the set's header carrying class and name, followed by task
    // id 2 carrying teacherName; rfind from 0 only matches at the start.
    EXPECT_EQ(returned.payload.rfind("<TASKS fromTeacher=\"1\" TasksID=\"31\" ClassName=\"7-А\" "
                                     "UserName=\"Іваненко Марія\"><TASK  teacherName=\"Петро\" id=\"2\"",
                                     0),
              0u)
        << returned.payload;
    // Task id 1 was never saved, so it is left out.
    EXPECT_EQ(returned.payload.find("id=\"1\""), std::string::npos) << returned.payload;
    // Once the reply is out, no saves are unsent and setChanged has fired once.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !pupil.store.HasUnsentSaves(); }, 5000));
    EXPECT_EQ(handedIn.count(), 1);
    ASSERT_TRUE(link->send(coursewright::BuildSolutionRequestMessage("31")));
    // With nothing new since the last reply, a third message must not arrive within 300 ms.
    EXPECT_FALSE(whileEventsRun([&] { return link->readMessages(3, 300ms); }));

    ASSERT_TRUE(link->send(coursewright::BuildLessonStopMessage()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return stopped.count() == 1; }, 5000));
    // Stopping the lesson also drops the stored lesson.
    EXPECT_FALSE(pupil.store.Lesson());
}

TEST(PupilSession, WaitsForTheTeacherAndComesBackAfterTheTeacherWentAway)
{
    testsupport::TempDir dir;
    std::uint16_t port = 0;
    {
        // A teacher opened and closed at once leaves a port with nobody listening.
        LoopbackTeacher probe;
        port = probe.port();
    }
    Session pupil(dir, port);
    QTest::qWait(300);
    // With no teacher the session keeps waiting rather than giving up.
    EXPECT_EQ(pupil.session.state(), CPupilSession::State::Waiting);

    LoopbackTeacher teacher;
    // A second session on the same folder is pointed at a live teacher.
    Session second(dir, teacher.port());
    std::unique_ptr<LoopbackConnection> link = acceptIdentified(teacher);
    ASSERT_TRUE(link);
    // Closing the teacher's end must be noticed as the teacher gone.
    link.reset();
    ASSERT_TRUE(QTest::qWaitFor([&] { return second.session.state() == CPupilSession::State::TeacherGone; }, 5000));
    // The teacher's program started again: the pupil comes back by itself.
    link = acceptIdentified(teacher);
    ASSERT_TRUE(link);
    // The new connection opens with the identity again.
    EXPECT_NE(link->messages[0].find("Іваненко Марія"), std::string::npos);
    ASSERT_TRUE(QTest::qWaitFor([&] { return second.session.state() == CPupilSession::State::Connected; }, 5000));
}

TEST(PupilSession, HostileMessagesChangeNothingOutsideThePupilsFolder)
{
    testsupport::TempDir dir;
    // A file outside the pupil folder that the messages below must not change.
    dir.write("keep.txt", "mine");
    LoopbackTeacher teacher;
    Session pupil(dir, teacher.port());
    std::unique_ptr<LoopbackConnection> link = acceptIdentified(teacher);
    ASSERT_TRUE(link);
    // Lists every path under the test folder that is not under pupil, so the lists from before and
    // after can be compared.
    const auto outside = [&] {
        std::vector<std::string> files;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.path()))
            if (entry.path().string().rfind(dir.path() + "pupil", 0) != 0)
                files.push_back(entry.path().string());
        return files;
    };
    const std::vector<std::string> before = outside();

    std::string hostile;
    // These paths climb out, are absolute, use backslashes or start with a drive letter.
    for (const char* path : {"../keep.txt", "../../x.xml", "/tmp/tutelary-outside.xml", "a/../../../y.xml",
                             "..\\..\\z.xml", "C:\\w.xml"})
        hostile += coursewright::BuildTaskFileMessage(path, "<TASK/>");
    // Hand-built frames follow: a set id with path parts, an unclosed TASK, a bare path, a DOCTYPE
    // naming an outside file, an unknown command with stray bytes and unmatched tags, and a 10 MiB
    // payload.
    hostile += "<cmdID>5</cmdID><data><TASKS fromTeacher=\"1\" TasksID=\"../../sets\"><TASK/></TASKS></data>";
    hostile += "<cmdID>5</cmdID><data><TASKS fromTeacher=\"1\" TasksID=\"1\"><TASK></data>";
    hostile += "<cmdID>6</cmdID><data>../../keep.txt</data>";
    hostile += "<cmdID>4</cmdID><data><LESSON act=\"start\"><!DOCTYPE x [<!ENTITY e SYSTEM \"/etc/passwd\">]></data>";
    hostile += "<cmdID>9</cmdID><data>x</data>garbage\xff\xfe<cmdID></data>";
    hostile += "<cmdID>4</cmdID><data>" + std::string(10 * 1024 * 1024, 'A') + "</data>";
    // The 10 MiB send can block until the session reads, so it runs beside the event loop.
    ASSERT_TRUE(whileEventsRun([&] { return link->send(hostile); }));
    // A set sent after all that still arrives: the link reads on.
    ASSERT_TRUE(link->send(coursewright::BuildTaskSetMessage("Тема", 8, "Петро", kTasks)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return pupil.store.FindSet("8") != nullptr; }, 10000));
    // None of the hostile frames added a set.
    EXPECT_EQ(pupil.store.Sets().size(), 1u);
    EXPECT_EQ(outside(), before);
    EXPECT_EQ(testsupport::readFile(dir.path() + "keep.txt"), "mine");
    // The absolute path was not written either.
    EXPECT_FALSE(std::filesystem::exists("/tmp/tutelary-outside.xml"));
    EXPECT_EQ(pupil.session.state(), CPupilSession::State::Connected);
    // Nothing was sent back for any of it.
    EXPECT_FALSE(whileEventsRun([&] { return link->readMessages(2, 300ms); }));
}

// A teacher that takes the connection and never reads: a returned set that
// was not written out whole stays unsent, is not sent twice meanwhile, and
// stays unsent when the connection ends; what waits for such a teacher is
// bounded (past it the connection is made again, nothing saved is lost).
TEST(PupilSession, SavesCountHandedInOnlyOnceTheTeacherHasThemWhole)
{
    testsupport::TempDir dir;
    LoopbackTeacher teacher;
    CPupilStore store(dir.path() + "pupil/");
    SessionOptions options{"127.0.0.1", teacher.port(), "127.0.0.2", 100ms, 2000ms};
    // 4u << 20 is 4,194,304 bytes; the reply for set 31 below exceeds it, yet only another request
    // that finds it waiting brings the reconnect.
    options.maxUnsentBytes = 4u << 20;
    CPupilSession session(store, "7-А", "Іваненко Марія", options);
    session.Start();
    std::unique_ptr<LoopbackConnection> link = acceptIdentified(teacher);
    ASSERT_TRUE(link);
    ASSERT_TRUE(link->send(coursewright::BuildTaskSetMessage("Тема", 31, "Петро", kTasks) +
                           coursewright::BuildTaskSetMessage("Друга", 32, "Петро", kTasks)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return store.Sets().size() == 2; }, 5000));
    // More than the connection's buffers on both sides hold.
    const std::string large = "<TASK id=\"1\" num=\"1\" title=\"Перша\"><CONDITION><TEXT>" +
                              std::string(12u << 20, 'x') + "</TEXT></CONDITION></TASK>";
    // This save is 12u << 20, that is 12,582,912 bytes of x, about three times the bound above.
    ASSERT_TRUE(store.SaveTask({"31", 0}, large));
    ASSERT_TRUE(store.SaveTask({"31", 1}, store.FindSet("31")->tasks[1].received.xml));
    // Both sets now hold unsent saves, so a request for either has something to return.
    ASSERT_TRUE(store.SaveTask({"32", 0}, store.FindSet("32")->tasks[0].received.xml));

    // Two requests for set 31 arrive in one send: while the first reply is still going out, the
    // second must not queue another copy.
    ASSERT_TRUE(link->send(coursewright::BuildSolutionRequestMessage("31") +
                           coursewright::BuildSolutionRequestMessage("31")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return session.IsReturning("31"); }, 5000));
    // A second later the teacher still has not read, so the return is still under way and both
    // saves stay unsent.
    QTest::qWait(1000);
    EXPECT_TRUE(session.IsReturning("31"));
    EXPECT_TRUE(store.FindSet("31")->tasks[0].unsent);
    EXPECT_TRUE(store.FindSet("31")->tasks[1].unsent);

    // Another request finds more than the bound waiting: the connection is
    // made again; both sets stay unsent.
    ASSERT_TRUE(link->send(coursewright::BuildSolutionRequestMessage("32")));
    // This accept is the session's new connection after it dropped the stuck one.
    std::unique_ptr<LoopbackConnection> again = acceptIdentified(teacher);
    ASSERT_TRUE(again);
    // Dropping the connection ends the return of 31 without marking anything handed in.
    EXPECT_FALSE(session.IsReturning("31"));
    EXPECT_TRUE(store.FindSet("31")->tasks[0].unsent);
    EXPECT_TRUE(store.FindSet("31")->tasks[1].unsent);
    EXPECT_TRUE(store.FindSet("32")->tasks[0].unsent);

    // A teacher that ends the connection before reading: still unsent, at
    // the next start too.
    ASSERT_TRUE(again->send(coursewright::BuildSolutionRequestMessage("31")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return session.IsReturning("31"); }, 5000));
    // Both ends close with the reply unread.
    again.reset();
    link.reset();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !session.IsReturning("31"); }, 5000));
    // A fresh store on the same folder shows that the unsent marks were kept on disk, and that the
    // large save is there in full by its size.
    CPupilStore reread(dir.path() + "pupil/");
    reread.Load();
    EXPECT_TRUE(reread.FindSet("31")->tasks[0].unsent);
    EXPECT_TRUE(reread.FindSet("31")->tasks[1].unsent);
    EXPECT_EQ(reread.FindSet("31")->tasks[0].saved.value_or("").size(), large.size());
}

// Task sets beyond a connection's bound per minute are dropped and logged
// with the teacher's address; the link reads on.
TEST(PupilSession, SetsPastTheBoundPerMinuteAreDroppedAndLogged)
{
    testsupport::TempDir dir;
    LoopbackTeacher teacher;
    CPupilStore store(dir.path() + "pupil/");
    SessionOptions options{"127.0.0.1", teacher.port(), "127.0.0.2", 100ms, 2000ms};
    // At most five task sets a minute are taken from this connection.
    options.setsPerMinute = 5;
    CPupilSession session(store, "7-А", "Іваненко Марія", options);
    std::vector<std::string> lines;
    // Every log line is kept so the drop messages can be counted.
    QObject::connect(&session, &CPupilSession::logLine, [&](const QString& line) { lines.push_back(line.toStdString()); });
    session.Start();
    std::unique_ptr<LoopbackConnection> link = acceptIdentified(teacher);
    ASSERT_TRUE(link);
    std::string burst;
    for (int id = 1; id <= 8; ++id)
        burst += coursewright::BuildTaskSetMessage("Тема", id, "Петро", kTasks);
    // Eight sets and a stop go in one send; waiting for the stop means all eight sets were handled
    // first.
    ASSERT_TRUE(link->send(burst + coursewright::BuildLessonStopMessage()));
    QSignalSpy stopped(&session, &CPupilSession::lessonStopped);
    ASSERT_TRUE(QTest::qWaitFor([&] { return stopped.count() == 1; }, 5000));
    EXPECT_EQ(store.Sets().size(), 5u);
    EXPECT_TRUE(store.FindSet("5"));
    EXPECT_FALSE(store.FindSet("6"));
    const auto dropped = std::count(lines.begin(), lines.end(),
                                    std::string("Task set dropped: more than 5 sets a minute from 127.0.0.1"));
    EXPECT_EQ(dropped, 3);
}

}  // namespace
}  // namespace tutelary
