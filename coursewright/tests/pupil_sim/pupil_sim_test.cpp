// The simulated pupils against a small teacher's server of this test (one
// listening socket on loopback, blocking reads through the teacher's
// stream): they connect from their own addresses, identify as scripted,
// return sets, stop reading or send raw bytes, and cut the teacher's stream
// as the pupils' program does.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/socket.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "coursewright/net/pupil_messages.h"
#include "coursewright/net/pupil_protocol.h"
#include "coursewright/net/pupil_stream.h"
#include "coursewright/tests/pupil_sim/loopback_teacher.h"
#include "coursewright/tests/pupil_sim/pupil_sim.h"
#include "tutelary/protocol/teacher_stream.h"

namespace coursewright::pupil_sim {
namespace {

using namespace std::chrono_literals;

PupilScript script(int n, Identify identify, std::size_t splitAt = 0)
{
    PupilScript s;
    s.localAddress = "127.0.0." + std::to_string(n);
    s.className = "7-А";
    s.name = "Учень " + std::to_string(n);
    s.identify = identify;
    s.splitAt = splitAt;
    return s;
}

// Two TASK elements used as a teacher's set. The "≤" in the second title comes back in a returned
// set as "&#8804;", as the second test expects.
const std::string kTasks = "<TASK id=\"1\" num=\"1\" title=\"Перша\"><CONDITION/></TASK>"
                           "<TASK id=\"2\" num=\"2\" title=\"x ≤ 1\"><CONDITION/></TASK>";

// The pupils connect one at a time. Each is accepted before the next connects, so the i-th
// accepted connection must come from 127.0.0.(i+2), matching script(i+2, ...).
TEST(PupilSim, PupilsIdentifyFromTheirOwnAddressesAsScripted)
{
    LoopbackTeacher server;
    ASSERT_NE(server.port(), 0);
    std::vector<std::unique_ptr<CSimulatedPupil>> pupils;
    pupils.push_back(std::make_unique<CSimulatedPupil>(script(2, Identify::OneWrite)));
    pupils.push_back(std::make_unique<CSimulatedPupil>(script(3, Identify::Split, 21)));
    pupils.push_back(std::make_unique<CSimulatedPupil>(script(4, Identify::MergedWithNext)));
    // Set 77 is never sent to this pupil, so its answer to the request for 77 can only carry the
    // tasks given here.
    pupils[2]->SetAnswer("77", "<TASK num=\"1\" title=\"Розв'язана\"/>");
    for (std::size_t i = 0; i < pupils.size(); ++i) {
        ASSERT_TRUE(pupils[i]->Connect("127.0.0.1", server.port())) << pupils[i]->LastError();
        const std::unique_ptr<LoopbackConnection> teacher = server.accept();
        ASSERT_TRUE(teacher);
        EXPECT_EQ(teacher->address, "127.0.0." + std::to_string(i + 2));
        // Before writing anything, each pupil must have read the loopback server's own greeting,
        // and nothing else.
        ASSERT_TRUE(pupils[i]->WaitForMessages(1, 5s));
        EXPECT_EQ(pupils[i]->Received(), std::vector<std::string>{"<cmdID>1</cmdID>"});
        // The merged pupil holds its identity back. The teacher sees nothing for 300 ms; the
        // solution request then makes the pupil write its identity and the returned set together,
        // which the teacher cuts into two messages.
        if (i == 2) {
            // Nothing until its next message, then both in one write.
            ASSERT_FALSE(teacher->readMessages(1, 300ms));
            ASSERT_TRUE(teacher->send(BuildSolutionRequestMessage("77")));
            ASSERT_TRUE(teacher->readMessages(2));
        } else {
            ASSERT_TRUE(teacher->readMessages(1));
        }
        const PupilMessage identity = ParseNetMessage(teacher->messages[0]);
        ASSERT_EQ(identity.command, PupilCommand::Identity) << teacher->messages[0];
        const std::optional<PupilIdentity> read = ReadPupilIdentity(identity.payload);
        ASSERT_TRUE(read);
        EXPECT_EQ(read->className, "7-А");
        EXPECT_EQ(read->name, "Учень " + std::to_string(i + 2));
        if (i == 2) {
            // The returned set carries the pupil's class and name as attributes and wraps the
            // answer given by SetAnswer in TASKS.
            EXPECT_EQ(teacher->messages[1], "<cmdID>5</cmdID><data><TASKS fromTeacher=\"1\" TasksID=\"77\" "
                                            "ClassName=\"7-А\" UserName=\"Учень 4\"><TASK num=\"1\" "
                                            "title=\"Розв'язана\"/></TASKS></data>");
        }
    }
}

// The first pupil returns a set as soon as it arrives. The second only records it, passes it to
// its handler and waits for a solution request.
TEST(PupilSim, SetsAreReturnedAtOnceOrOnRequest)
{
    LoopbackTeacher server;
    PupilScript atOnce = script(5, Identify::OneWrite);
    atOnce.returnTasksAtOnce = true;
    CSimulatedPupil first(atOnce);
    CSimulatedPupil second(script(6, Identify::OneWrite));
    std::vector<TaskSet> handled;
    second.SetSetHandler([&](const TaskSet& set) { handled.push_back(set); });

    ASSERT_TRUE(first.Connect("127.0.0.1", server.port()));
    const std::unique_ptr<LoopbackConnection> one = server.accept();
    ASSERT_TRUE(second.Connect("127.0.0.1", server.port()));
    const std::unique_ptr<LoopbackConnection> two = server.accept();
    ASSERT_TRUE(one && two);
    // Both identities are read before any set goes out, so messages[1] on each connection can only
    // be a returned set.
    ASSERT_TRUE(one->readMessages(1) && two->readMessages(1));

    // The topic name holds a quote, an ampersand and a less-than sign. The handler below must see
    // them unescaped.
    const std::string set = BuildTaskSetMessage("Тема \"&<", 31, "Петро", kTasks);
    ASSERT_TRUE(one->send(set));
    ASSERT_TRUE(one->readMessages(2));
    const PupilMessage returned = ParseNetMessage(one->messages[1]);
    ASSERT_EQ(returned.command, PupilCommand::Tasks);
    // The returned tasks are the ones received, and they include the teacherName attribute the set
    // carried.
    EXPECT_EQ(returned.payload, "<TASKS fromTeacher=\"1\" TasksID=\"31\" ClassName=\"7-А\" UserName=\"Учень 5\">"
                                "<TASK  teacherName=\"Петро\" id=\"1\" num=\"1\" title=\"Перша\"><CONDITION/></TASK>"
                                "<TASK  teacherName=\"Петро\" id=\"2\" num=\"2\" title=\"x &#8804; 1\"><CONDITION/>"
                                "</TASK></TASKS>");

    // The second keeps the set until it is asked for it; an unknown id
    // gets nothing.
    ASSERT_TRUE(two->send(set));
    // Two messages here are the greeting and the set.
    ASSERT_TRUE(second.WaitForMessages(2, 5s));
    ASSERT_EQ(handled.size(), 1u);
    EXPECT_EQ(handled[0].id, "31");
    EXPECT_EQ(handled[0].name, "Тема \"&<");
    EXPECT_EQ(FirstTask(handled[0].tasks).value_or(""),
              "<TASK  teacherName=\"Петро\" id=\"1\" num=\"1\" title=\"Перша\"><CONDITION/></TASK>");
    // No request has come yet, so nothing beyond the identity may arrive within 300 ms.
    EXPECT_FALSE(two->readMessages(2, 300ms));
    // A request for 32, an id the pupil never received, gets no answer. Only the request for 31 is
    // answered, and the check for a third message confirms that.
    ASSERT_TRUE(two->send(BuildSolutionRequestMessage("32")));
    ASSERT_TRUE(two->send(BuildSolutionRequestMessage("31")));
    ASSERT_TRUE(two->readMessages(2));
    EXPECT_NE(two->messages[1].find("TasksID=\"31\" ClassName=\"7-А\" UserName=\"Учень 6\"><TASK  teacherName="),
              std::string::npos);
    EXPECT_FALSE(two->readMessages(3, 300ms));
}

TEST(PupilSim, TheTeachersStreamIsCutAsThePupilsProgramCutsIt)
{
    // The stream ends with a cut-off "<cmdID>6". It must stay pending rather than count as a fifth
    // message: four complete messages with eight bytes left over.
    const std::string stream = BuildGreetingMessage() + BuildLessonNavigationMessage(false, "сторінка.xml") +
                               BuildGreetingMessage() + BuildTaskSetMessage("Тема", 1, "Петро", kTasks) + "<cmdID>6";
    const std::vector<std::string> whole = [&] {
        tutelary::CTeacherStream cutter;
        std::vector<std::string> cut = cutter.Append(stream);
        EXPECT_EQ(cutter.PendingBytes(), std::string_view("<cmdID>6").size());
        return cut;
    }();
    ASSERT_EQ(whole.size(), 4u);
    EXPECT_EQ(whole[0], "<cmdID>1</cmdID>");
    EXPECT_EQ(whole[2], "<cmdID>1</cmdID>");

    // Over a connection, in 3-byte pieces: the same messages, as UTF-8.
    LoopbackTeacher server;
    // Identify::Never keeps the pupil silent, so only the teacher's side of the stream is
    // exercised.
    CSimulatedPupil pupil(script(7, Identify::Never));
    ASSERT_TRUE(pupil.Connect("127.0.0.1", server.port()));
    const std::unique_ptr<LoopbackConnection> teacher = server.accept();
    ASSERT_TRUE(teacher);
    // Three-byte writes put most message boundaries inside a read, so the pupil's cutting has to
    // join pieces.
    for (std::size_t at = 0; at < stream.size(); at += 3)
        ASSERT_TRUE(teacher->send(stream.substr(at, 3)));
    // Five messages: the server's greeting plus the four complete ones in the stream. The
    // unfinished "<cmdID>6" never completes, so a sixth must not appear.
    ASSERT_TRUE(pupil.WaitForMessages(5, 5s));
    const std::vector<std::string> received = pupil.Received();
    // The server's own greeting comes first.
    EXPECT_EQ(received[0], "<cmdID>1</cmdID>");
    // The pupil records messages after decoding from Windows-1251, so the Cyrillic file name
    // compares equal to this UTF-8 literal.
    EXPECT_EQ(received[2], "<cmdID>4</cmdID><data><LESSON act=\"href\">сторінка.xml</LESSON></data>");
    EXPECT_EQ(received[3], "<cmdID>1</cmdID>");
    EXPECT_EQ(received[4].rfind("<cmdID>5</cmdID><data><TASKS fromTeacher=\"1\" TasksName=\"Тема\"", 0), 0u);
    EXPECT_FALSE(pupil.WaitForMessages(6, 300ms));
}

TEST(PupilSim, APupilThatStopsReadingFillsTheTeachersBufferAndRawBytesGoAsTheyAre)
{
    LoopbackTeacher server;
    PupilScript stops = script(8, Identify::OneWrite);
    stops.stopReading = true;
    CSimulatedPupil pupil(stops);
    ASSERT_TRUE(pupil.Connect("127.0.0.1", server.port()));
    const std::unique_ptr<LoopbackConnection> teacher = server.accept();
    ASSERT_TRUE(teacher && teacher->readMessages(1));
    ASSERT_TRUE(pupil.WaitForMessages(1, 5s));

    // The raw byte goes out without re-encoding. Command 9 is not one the protocol knows, so it
    // parses as Unknown.
    ASSERT_TRUE(pupil.Send("<cmdID>9</cmdID><data>\xFF</data>"));
    ASSERT_TRUE(teacher->readMessages(2));
    EXPECT_EQ(teacher->messages[1], "<cmdID>9</cmdID><data>я</data>");
    EXPECT_EQ(ParseNetMessage(teacher->messages[1]).command, PupilCommand::Unknown);

    // The teacher's writes stop moving once the buffers between are full.
    ::fcntl(teacher->fd, F_SETFL, ::fcntl(teacher->fd, F_GETFL) | O_NONBLOCK);
    // The socket is non-blocking and the pupil no longer reads. Up to 1000 writes of 64 KiB must
    // run into EAGAIN once the kernel buffers fill, well before all 64 MiB are accepted.
    const std::string block(64 * 1024, 'x');
    std::size_t sent = 0;
    bool blocked = false;
    for (int i = 0; i < 1000 && !blocked; ++i) {
        const ssize_t n = ::send(teacher->fd, block.data(), block.size(), MSG_NOSIGNAL);
        if (n < 0)
            blocked = errno == EAGAIN || errno == EWOULDBLOCK;
        else
            sent += static_cast<std::size_t>(n);
    }
    EXPECT_TRUE(blocked) << sent;
    EXPECT_LT(sent, 64u * 1024u * 1000u);
    // Only the greeting was read, and a pupil that stops reading still keeps its connection open.
    EXPECT_EQ(pupil.Received(), std::vector<std::string>{"<cmdID>1</cmdID>"});
    EXPECT_TRUE(pupil.IsOpen());
}

TEST(PupilSim, APupilSeesTheTeacherClose)
{
    LoopbackTeacher server;
    CSimulatedPupil pupil(script(9, Identify::Never));
    ASSERT_TRUE(pupil.Connect("127.0.0.1", server.port()));
    std::unique_ptr<LoopbackConnection> teacher = server.accept();
    ASSERT_TRUE(teacher);
    // Destroying the teacher's connection closes it, which the pupil's reading thread must notice
    // as a close by the peer.
    teacher.reset();
    EXPECT_TRUE(pupil.WaitForClose(5s));
    EXPECT_FALSE(pupil.IsOpen());
    EXPECT_FALSE(CSimulatedPupil(script(300, Identify::Never)).Connect("127.0.0.1", server.port()));
}

}  // namespace
}  // namespace coursewright::pupil_sim
