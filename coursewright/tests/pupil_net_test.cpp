// The frame's pupil server on port 27005 with simulated pupils on loopback
// (127.0.0.N, named "Pc-N" by the test's name service): the greeting, the
// rows a connection and an identity fill, disconnect and reconnect, lesson
// navigation in the three modes, sixty pupils at once, a pupil that stops
// reading, the port taken, the reassembly's cases through the frame and a
// hostile pupil.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QTimer>
#include <QTest>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netdb.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <utility>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "coursewright/app/main_frame.h"
#include "coursewright/app/pupil_dlg.h"
#include "coursewright/app/pupil_net_listener.h"
#include "coursewright/model/teacher_login.h"
#include "coursewright/net/pupil_messages.h"
#include "coursewright/tests/modal_steps.h"
#include "coursewright/tests/pupil_sim/pupil_sim.h"
#include "platform/message_box.h"
#include "platform/net.h"
#include "shared/language.h"
#include "shared/net/net_log.h"
#include "testsupport/temp_dir.h"

namespace coursewright {
namespace {

using namespace std::chrono_literals;
using pupil_sim::CSimulatedPupil;
using pupil_sim::Identify;
using pupil_sim::PupilScript;

constexpr const char* kUnknownCommand = "Невідома мережева команда";

#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

using test::waitFor;

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The network log of this binary, in its own temporary folder.
const std::string& netLogPath()
{
    static testsupport::TempDir* folder = new testsupport::TempDir;
    static const std::string path = [] {
        const std::string file = folder->file("netlog.log");
        shared::SetNetLogFileName(file);
        return file;
    }();
    return path;
}

std::size_t residentKiB()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stoul(line.substr(6));
    return 0;
}

// Every file under a folder with its size and time.
std::map<std::string, std::string> snapshot(const std::string& folder)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        std::string state = entry.is_regular_file() ? std::to_string(entry.file_size()) : "dir";
        state += "@" + std::to_string(entry.last_write_time().time_since_epoch().count());
        files[entry.path().string()] = state;
    }
    return files;
}

PupilScript script(int n, Identify identify = Identify::OneWrite)
{
    PupilScript s;
    s.localAddress = "127.0.0." + std::to_string(n);
    s.className = "7-А";
    s.name = "Учень " + std::to_string(n);
    s.identify = identify;
    return s;
}

class PupilNet : public ::testing::Test {
protected:
    void SetUp() override
    {
        netLogPath();
        ASSERT_TRUE(shared::LoadLanguageFile(COURSEWRIGHT_LNG));
        platform::setMessageRecorder(&messages);
        // 127.0.0.N is "Pc-N"; one address the name service does not know.
        platform::net::setNameLookup([this](std::uint32_t address, std::string& name) {
            const std::string dotted = platform::net::dottedAddress(address);
            if (dotted == "127.0.0.9" && nineUnknown.load())
                return 11001;
            name = "Pc-" + dotted.substr(dotted.rfind('.') + 1);
            return 0;
        });
        frame = std::make_unique<CCoursewrightMainFrame>(root.path());
        frame->CreatePupilPane();
        list = frame->pupilDlg();
        // The port may still be held for a moment by a program of another
        // test run on this machine.
        ASSERT_TRUE(frame->InitNetwork());
        bool started = false;
        waitFor([&] { return started || (started = frame->StartServer()); }, 60000);
        ASSERT_TRUE(started);
        ASSERT_TRUE(messages.messages.empty());
        ASSERT_TRUE(frame->IsServerRunning());
    }
    void TearDown() override
    {
        pupils.clear();
        frame.reset();
        platform::net::setNameLookup({});
        platform::setMessageRecorder(nullptr);
    }

    CSimulatedPupil& connect(PupilScript s)
    {
        pupils.push_back(std::make_unique<CSimulatedPupil>(std::move(s)));
        EXPECT_TRUE(pupils.back()->Connect("127.0.0.1", 27005)) << pupils.back()->LastError();
        return *pupils.back();
    }
    int rowOf(const std::string& comp) const
    {
        for (int row = 0; row < list->GetPupilCount(); ++row)
            if (list->GetPupilText(row, CPupilDlg::ColComp) == comp)
                return row;
        return -1;
    }
    bool identified(const std::string& comp, const std::string& name) const
    {
        const int row = rowOf(comp);
        return row >= 0 && list->GetPupilText(row, CPupilDlg::ColName) == name;
    }
    std::size_t boxes() const
    {
        std::size_t count = 0;
        for (const platform::MessageRecord& record : messages.messages)
            count += record.text == kUnknownCommand ? 1 : 0;
        return count;
    }

    testsupport::TempDir root;
    // 127.0.0.9 is unknown to the name service unless a test says otherwise.
    std::atomic<bool> nineUnknown{true};
    platform::MessageRecorder messages;
    std::unique_ptr<CCoursewrightMainFrame> frame;
    CPupilDlg* list = nullptr;
    std::vector<std::unique_ptr<CSimulatedPupil>> pupils;
};

TEST_F(PupilNet, GreetingRowsAndIdentity)
{
    connect(script(2));
    PupilScript split = script(3, Identify::Split);
    split.splitAt = 19;  // inside "<data>"
    connect(split);
    connect(script(9));
    ASSERT_TRUE(waitFor([&] {
        return identified("Pc-2", "Учень 2") && identified("Pc-3", "Учень 3") && identified("127.0.0.9", "Учень 9");
    }));
    ASSERT_EQ(list->GetPupilCount(), 3);
    for (const std::string comp : {"Pc-2", "Pc-3", "127.0.0.9"}) {
        const int row = rowOf(comp);
        EXPECT_EQ(list->GetPupilText(row, CPupilDlg::ColClass), "7-А");
        EXPECT_EQ(list->GetPupilText(row, CPupilDlg::ColStatus), "Учень приєднався");
        EXPECT_EQ(list->GetPupilText(row, CPupilDlg::ColCheck), "");
        EXPECT_EQ(list->GetPupilData(row), -1);
        EXPECT_EQ(list->GetPupilCheck(row, CPupilDlg::ColGroup), 0);
        EXPECT_TRUE(list->IsPupilActive(row));
    }
    // The greeting, exactly and once.
    for (const auto& pupil : pupils) {
        EXPECT_TRUE(pupil->WaitForMessages(1, 10s));
        EXPECT_EQ(pupil->Received(), std::vector<std::string>{"<cmdID>1</cmdID>"});
    }
    EXPECT_NE(readFile(netLogPath()).find("is running on port 27005\r\n"), std::string::npos);
}

TEST_F(PupilNet, DisconnectGreysAndReconnectReusesTheRow)
{
    CSimulatedPupil& pupil = connect(script(2));
    ASSERT_TRUE(waitFor([&] { return identified("Pc-2", "Учень 2"); }));
    list->SetPupilCheck(0, CPupilDlg::ColCheck, 1);
    pupil.Close();
    ASSERT_TRUE(waitFor([&] { return !list->IsPupilActive(0); }));
    EXPECT_EQ(list->GetPupilText(0, CPupilDlg::ColStatus), "Учень від'єднався");
    EXPECT_EQ(list->GetPupilCount(), 1);

    CSimulatedPupil& again = connect(script(2, Identify::Never));
    ASSERT_TRUE(waitFor([&] { return again.Received().size() == 1; }));
    ASSERT_TRUE(waitFor([&] { return list->IsPupilActive(0); }));
    EXPECT_EQ(list->GetPupilCount(), 1);
    EXPECT_EQ(list->GetPupilText(0, CPupilDlg::ColStatus), "Учень приєднався");
    EXPECT_EQ(list->GetPupilText(0, CPupilDlg::ColName), "Учень 2");  // kept until the next identity
    EXPECT_EQ(list->GetPupilCheck(0, CPupilDlg::ColCheck), 0);
    EXPECT_EQ(again.Received(), std::vector<std::string>{"<cmdID>1</cmdID>"});
}

TEST_F(PupilNet, NavigationFollowsTheLessonMode)
{
    for (int n = 2; n <= 4; ++n)
        connect(script(n));
    ASSERT_TRUE(waitFor([&] { return identified("Pc-2", "Учень 2") && identified("Pc-3", "Учень 3") &&
                                     identified("Pc-4", "Учень 4"); }));
    const std::string href = "<cmdID>4</cmdID><data><LESSON act=\"href\">modules/a b.xml</LESSON></data>";
    const std::string script3 = "<cmdID>4</cmdID><data><LESSON act=\"javascript\">step(&quot;1&quot;)</LESSON></data>";

    // No lesson running: nothing.
    frame->SetLessonMode(1);
    frame->OnLessonAction("modules/none.xml", false);
    frame->SetLessonRunning(true);
    // Individual: nothing.
    frame->SetLessonMode(2);
    frame->PostLessonAction("modules/none2.xml", false);
    QTest::qWait(50);
    // Selective: the pupils in group mode.
    frame->SetLessonMode(3);
    list->SetPupilCheck(rowOf("Pc-3"), CPupilDlg::ColGroup, 1);
    frame->PostLessonAction("modules/a b.xml", false);
    QTest::qWait(50);
    // Group: everybody, a closed pupil skipped.
    frame->SetLessonMode(1);
    pupils[2]->Close();
    ASSERT_TRUE(waitFor([&] { return !list->IsPupilActive(rowOf("Pc-4")); }));
    frame->OnLessonAction("step(\"1\")", true);

    ASSERT_TRUE(pupils[0]->WaitForMessages(2, 10s));
    ASSERT_TRUE(pupils[1]->WaitForMessages(3, 10s));
    QTest::qWait(100);
    EXPECT_EQ(pupils[0]->Received(), (std::vector<std::string>{"<cmdID>1</cmdID>", script3}));
    EXPECT_EQ(pupils[1]->Received(), (std::vector<std::string>{"<cmdID>1</cmdID>", href, script3}));
    EXPECT_EQ(pupils[2]->Received(), (std::vector<std::string>{"<cmdID>1</cmdID>"}));
}

TEST_F(PupilNet, SixtyPupilsConnectAndIdentifyAtOnce)
{
    nineUnknown = false;
    std::vector<std::thread> starts;
    pupils.resize(60);
    for (int i = 0; i < 60; ++i)
        pupils[i] = std::make_unique<CSimulatedPupil>(script(i + 2));
    for (int i = 0; i < 60; ++i)
        starts.emplace_back([&, i] { EXPECT_TRUE(pupils[i]->Connect("127.0.0.1", 27005)); });
    for (std::thread& start : starts)
        start.join();
    ASSERT_TRUE(waitFor(
        [&] {
            for (int n = 2; n <= 61; ++n)
                if (!identified("Pc-" + std::to_string(n), "Учень " + std::to_string(n)))
                    return false;
            return true;
        },
        60000));
    EXPECT_EQ(list->GetPupilCount(), 60);
    // The greeting is written off the window's thread: awaited.
    for (const auto& pupil : pupils) {
        EXPECT_TRUE(pupil->WaitForMessages(1, 10s));
        EXPECT_EQ(pupil->Received(), std::vector<std::string>{"<cmdID>1</cmdID>"});
    }
}

TEST_F(PupilNet, APupilWhoStopsReadingIsGreyedAndTheOthersServed)
{
    PupilScript stuck = script(2);
    stuck.stopReading = true;
    connect(stuck);
    CSimulatedPupil& reader = connect(script(3));
    ASSERT_TRUE(waitFor([&] { return identified("Pc-2", "Учень 2") && identified("Pc-3", "Учень 3"); }));

    // Lesson documents of 1 MiB, more than the connection's buffers hold:
    // queued at once, written off the window's thread.
    const std::string big = "<cmdID>4</cmdID><data><LESSON act=\"start\">" + std::string(1 << 20, 'x') +
                            "</LESSON></data>";
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < 16; ++i)
        frame->SendToPupil("pc-2", big);  // letter case ignored
    // The other pupil is served meanwhile.
    frame->SendToPupil("Pc-3", BuildLessonStopMessage());
    ASSERT_TRUE(reader.WaitForMessages(2, 10s));
    EXPECT_EQ(reader.Received()[1], "<cmdID>4</cmdID><data><LESSON act=\"stop\"></LESSON></data>");
    // Given up once a message has waited its 5 s.
    ASSERT_TRUE(waitFor([&] { return !list->IsPupilActive(rowOf("Pc-2")); }, 30000));
    EXPECT_GE(timer.elapsed(), 4900);
    EXPECT_EQ(list->GetPupilText(rowOf("Pc-2"), CPupilDlg::ColStatus), "Учень від'єднався");
    EXPECT_NE(readFile(netLogPath()).find("Could not send to Pc-2 within 5 s"), std::string::npos);
    // The closed connection's stream went with it: only Pc-3's is left.
    EXPECT_EQ(frame->ServerStreamCount(), 1u);
    // Nothing more goes to it; the reader is still served.
    frame->SendToPupil("Pc-2", big);
    frame->SendToPupil("Pc-3", BuildLessonStopMessage());
    ASSERT_TRUE(reader.WaitForMessages(3, 10s));
    EXPECT_TRUE(list->IsPupilActive(rowOf("Pc-3")));
}

TEST_F(PupilNet, ReassemblyThroughTheFrame)
{
    CSimulatedPupil& pupil = connect(script(2, Identify::Never));
    ASSERT_TRUE(waitFor([&] { return pupil.Received().size() == 1; }));
    ASSERT_TRUE(waitFor([&] { return rowOf("Pc-2") == 0; }));

    // A blank before "<cmdID>": dropped; a number outside 2, 4, 5: one box.
    pupil.Send(" <cmdID>9</cmdID><data></data>");
    pupil.Send("<cmdID>4</cmdID><data>x</data>");
    pupil.Send("<cmdID>9</cmdID><data>x</data>");
    ASSERT_TRUE(waitFor([&] { return boxes() == 1; }));
    EXPECT_EQ(messages.messages.back().caption, shared::GetLangString("messageTitle"));
    // An identity and a returned set in one piece: both handled.
    const std::size_t logged = readFile(netLogPath()).size();
    pupil.Send(pupil_sim::IdentityMessage("8-Б", "Марія") +
               pupil_sim::ReturnedSetMessage("41", "8-Б", "Марія", "<TASK num=\"1\" title=\"x ≤ 1\"/>"));
    ASSERT_TRUE(waitFor([&] { return identified("Pc-2", "Марія"); }));
    ASSERT_TRUE(waitFor([&] { return readFile(netLogPath()).find("Task set from Pc-2", logged) != std::string::npos; }));
    EXPECT_EQ(list->GetPupilText(0, CPupilDlg::ColClass), "8-Б");
    // A later unknown command of the same connection goes to the log.
    pupil.Send("<cmdID>7</cmdID><data></data>");
    ASSERT_TRUE(waitFor([&] { return readFile(netLogPath()).find("Unknown network command 7 from Pc-2") !=
                                     std::string::npos; }));
    EXPECT_EQ(boxes(), 1u);
    // From a computer without a row: dropped.
    frame->ParseNetMessage("Pc-77", "<cmdID>9</cmdID><data></data>");
    frame->ParseNetMessage("Pc-77", pupil_sim::IdentityMessage("1", "Хтось"));
    EXPECT_EQ(boxes(), 1u);
    EXPECT_EQ(list->GetPupilCount(), 1);
}

// What the rules drop, and returned sets that cannot be read, go to the
// network log with the pupil; the teacher is told of a bad set once; the
// good message after each is kept.
TEST_F(PupilNet, DroppedAndUnreadableMessagesAreLoggedAndTheNextKept)
{
    CSimulatedPupil& pupil = connect(script(2));
    ASSERT_TRUE(waitFor([&] { return identified("Pc-2", "Учень 2"); }));
    const std::string unreadable = FormatLangText("erTaskSetUnreadable", "Учень 2 (Pc-2)");
    const struct {
        const char* what;
        std::string bytes;
        const char* logged;
    } cases[] = {
        {"a blank before <cmdID>", " " + pupil_sim::IdentityMessage("X", "Учень 2"),
         "Message from Pc-2 dropped: it does not begin with <cmdID>"},
        {"text before <cmdID>", "hello" + pupil_sim::IdentityMessage("X", "Учень 2"),
         "Message from Pc-2 dropped: it does not begin with <cmdID>"},
        {"beyond the bound, no end", "<cmdID>2</cmdID><data><class>" + std::string(5 << 20, 'z'),
         "Message of Pc-2 longer than 4194304 bytes dropped"},
        {"a NUL in a task's title",
         pupil_sim::ReturnedSetMessage("41", "7-А", "Учень 2", std::string("<TASK num=\"1\" title=\"a") + '\0' + "b\"/>"),
         "Task set from Учень 2 (Pc-2) could not be read"},
        {"broken XML in a set", pupil_sim::ReturnedSetMessage("41", "7-А", "Учень 2", "<TASK num=\"1\"></TSK>"),
         "Task set from Учень 2 (Pc-2) could not be read"},
    };
    int next = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::size_t logged = readFile(netLogPath()).size();
        ASSERT_TRUE(pupil.Send(c.bytes));
        // The message after it counts.
        const std::string className = "K" + std::to_string(++next);
        ASSERT_TRUE(pupil.Send(pupil_sim::IdentityMessage(className, "Учень 2")));
        ASSERT_TRUE(waitFor([&] { return list->GetPupilText(0, CPupilDlg::ColClass) == className; }, 30000));
        EXPECT_NE(readFile(netLogPath()).find(c.logged, logged), std::string::npos) << readFile(netLogPath()).substr(logged);
    }
    std::size_t told = 0;
    for (const platform::MessageRecord& record : messages.messages)
        told += record.text == unreadable ? 1 : 0;
    EXPECT_EQ(told, 1u);
    EXPECT_EQ(messages.messages.size(), 1u);
    EXPECT_TRUE(list->IsPupilActive(0));
}

// A real modal box: while it is open, another pupil's unknown command goes
// to the log instead of a second box.
TEST_F(PupilNet, OneNetworkBoxIsOpenAtATime)
{
    platform::setMessageRecorder(nullptr);
    CSimulatedPupil& first = connect(script(2, Identify::Never));
    CSimulatedPupil& second = connect(script(3, Identify::Never));
    ASSERT_TRUE(waitFor([&] { return first.Received().size() == 1 && second.Received().size() == 1; }));
    ASSERT_TRUE(waitFor([&] { return list->GetPupilCount() == 2; }));

    int boxesSeen = 0;
    QWidget* open = nullptr;
    bool secondSent = false;
    int ticksOpen = 0;
    QTimer watch;
    watch.setInterval(20);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        if (box != open) {
            open = box;
            ++boxesSeen;
            EXPECT_EQ(box->text().toStdString(), kUnknownCommand);
        }
        if (!secondSent) {
            secondSent = second.Send("<cmdID>8</cmdID><data></data>");
            return;
        }
        // Closed once the second command is logged (or after 3 s, failing).
        if (readFile(netLogPath()).find("Unknown network command 8 from Pc-3") != std::string::npos ||
            ++ticksOpen > 150)
            box->reject();
    });
    watch.start();
    first.Send("<cmdID>9</cmdID><data></data>");
    ASSERT_TRUE(waitFor([&] { return secondSent && !QApplication::activeModalWidget(); }));
    QTest::qWait(200);
    EXPECT_EQ(boxesSeen, 1);
    EXPECT_NE(readFile(netLogPath()).find("Unknown network command 8 from Pc-3"), std::string::npos);
}

TEST_F(PupilNet, HostilePupilIsBoundedAndOthersAreServed)
{
    const auto before = snapshot(root.path());
    const std::size_t residentBefore = residentKiB();
    CSimulatedPupil& hostile = connect(script(2, Identify::Never));
    ASSERT_TRUE(waitFor([&] { return hostile.Received().size() == 1; }));
    // 10 MB without "</data>", then its end and a message that counts.
    const std::string chunk(64 * 1024, 'z');
    ASSERT_TRUE(hostile.Send("<cmdID>2</cmdID><data><class>"));
    for (int i = 0; i < 160; ++i)
        ASSERT_TRUE(hostile.Send(chunk));
    ASSERT_TRUE(hostile.Send("</data>"));
    // Floods of unknown commands and odd numbers.
    std::string flood;
    for (int i = 0; i < 2000; ++i)
        flood += "<cmdID>9</cmdID><data>" + std::to_string(i) + "</data>";
    for (const char* odd : {"<cmdID>-2</cmdID><data></data>", "<cmdID>99999999999999999999</cmdID><data></data>",
                            "<cmdID></cmdID><data></data>", "<cmdID>2x</cmdID><data></data>",
                            "<cmdID>5</cmdID></data>"})
        flood += odd;
    ASSERT_TRUE(hostile.Send(flood));
    ASSERT_TRUE(hostile.Send(pupil_sim::IdentityMessage("Z", "Після")));
    ASSERT_TRUE(waitFor([&] { return identified("Pc-2", "Після"); }, 60000));

    // A reconnect flood: one computer connects and leaves 300 times. Its row
    // is reused, and the server lets go of every finished connection.
    const std::size_t floodLog = readFile(netLogPath()).size();
    const auto abandoned = [&] {
        const std::string log = readFile(netLogPath()).substr(floodLog);
        std::size_t count = 0;
        for (std::size_t at = log.find("Connection Abandonned"); at != std::string::npos;
             at = log.find("Connection Abandonned", at + 1))
            ++count;
        return count;
    };
    for (int i = 0; i < 300; ++i) {
        CSimulatedPupil again(script(4, Identify::Never));
        ASSERT_TRUE(again.Connect("127.0.0.1", 27005)) << again.LastError();
        again.Close();
    }
    ASSERT_TRUE(waitFor([&] { return abandoned() == 300; }, 60000)) << abandoned();
    ASSERT_TRUE(waitFor([&] { return rowOf("Pc-4") >= 0 && !list->IsPupilActive(rowOf("Pc-4")); }));
    QTest::qWait(200);

    // A later pupil is served (its connection drops the finished ones).
    connect(script(3));
    ASSERT_TRUE(waitFor([&] { return identified("Pc-3", "Учень 3"); }));
    EXPECT_EQ(list->GetPupilCount(), 3);
    EXPECT_LE(frame->ServerConnectionCount(), 3u);
    EXPECT_EQ(boxes(), 1u);
    EXPECT_NE(readFile(netLogPath()).find("Message of Pc-2 longer than"), std::string::npos);
    // Memory: the 10 MB were never held whole (nor copied on). A sanitizer's
    // shadow memory grows with every byte touched: measured without one.
    const std::size_t grown = residentKiB() - std::min(residentKiB(), residentBefore);
    if (!kSanitized) {
        EXPECT_LT(grown, 24u * 1024u) << grown << " KiB";
    }
    EXPECT_EQ(snapshot(root.path()), before);
}

TEST_F(PupilNet, TheFramesCloseClosesTheServerAndEveryConnection)
{
    CSimulatedPupil& pupil = connect(script(2));
    ASSERT_TRUE(waitFor([&] { return identified("Pc-2", "Учень 2"); }));
    EXPECT_TRUE(frame->close());
    EXPECT_FALSE(frame->IsServerRunning());
    EXPECT_TRUE(pupil.WaitForClose(10s));
    // Nobody is accepted after it.
    pupil_sim::PupilScript late = script(3);
    CSimulatedPupil stranger(late);
    EXPECT_FALSE(stranger.Connect("127.0.0.1", 27005));
    QTest::qWait(50);
    EXPECT_EQ(list->GetPupilCount(), 1);
}

// The port taken by another program: "netSrvFailed", and the frame runs on
// without a server.
TEST(PupilServer, PortTakenIsReportedAndTheFrameRunsOn)
{
    netLogPath();
    ASSERT_TRUE(shared::LoadLanguageFile(COURSEWRIGHT_LNG));
    const int blocker = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(blocker, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(27005);
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    // Earlier cases' connections may linger in TIME_WAIT on the port; a
    // listener, as the server's own, binds past them and still keeps the
    // server out.
    const int on = 1;
    ASSERT_EQ(::setsockopt(blocker, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on), 0);
    ASSERT_EQ(::bind(blocker, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(blocker, 1), 0);

    platform::MessageRecorder messages;
    platform::setMessageRecorder(&messages);
    testsupport::TempDir root;
    CCoursewrightMainFrame frame(root.path());
    frame.CreatePupilPane();
    frame.StartPupilServer();
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].text, shared::GetLangString("netSrvFailed"));
    EXPECT_FALSE(frame.IsServerRunning());
    // The list and sending go on: nobody to send to.
    frame.OnPupilConnection("Pc-5", true);
    EXPECT_EQ(frame.GetPupilCount(), 1);
    frame.SendToPupil("Pc-5", BuildGreetingMessage());
    EXPECT_TRUE(frame.pupilDlg()->IsPupilActive(0));
    ::close(blocker);
    platform::setMessageRecorder(nullptr);
}

// The machine's name and its first IPv4 address as the system resolver
// gives them (empty when the name does not resolve).
std::pair<std::string, std::string> localHostAndAddress()
{
    char host[256] = {};
    if (::gethostname(host, sizeof host - 1) != 0)
        return {};
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(host, nullptr, &hints, &found) != 0)
        return {host, ""};
    char dotted[INET_ADDRSTRLEN] = {};
    ::inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr, dotted, sizeof dotted);
    ::freeaddrinfo(found);
    return {host, dotted};
}

// A server whose accepting watcher cannot start is not running: the frame
// says "netSrvFailed", logs no server line and lets the port go; the next
// start runs and logs its whole line.
TEST(PupilServer, AWatcherThatCannotStartIsNotARunningServer)
{
    netLogPath();
    ASSERT_TRUE(shared::LoadLanguageFile(COURSEWRIGHT_LNG));
    platform::MessageRecorder messages;
    platform::setMessageRecorder(&messages);
    testsupport::TempDir root;
    CCoursewrightMainFrame frame(root.path());
    frame.CreatePupilPane();
    ASSERT_TRUE(frame.InitNetwork());
    // The port may still be held for a moment by a program of another test run.
    const auto portFree = [] {
        const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(27005);
        address.sin_addr.s_addr = htonl(INADDR_ANY);
        const int on = 1;
        ::setsockopt(probe, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        const bool bound = ::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                           ::listen(probe, 1) == 0;
        ::close(probe);
        return bound;
    };
    ASSERT_TRUE(waitFor(portFree, 60000));

    std::size_t logStart = readFile(netLogPath()).size();
    static std::atomic<int> starts{0};
    starts = 0;
    CPupilNetListener::SetWatchStarter([](shared::CNetPeerSocket&) {
        ++starts;
        return false;
    });
    frame.StartPupilServer();
    CPupilNetListener::SetWatchStarter(nullptr);
    EXPECT_EQ(starts.load(), 1);
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].text, shared::GetLangString("netSrvFailed"));
    EXPECT_FALSE(frame.IsServerRunning());
    EXPECT_EQ(readFile(netLogPath()).substr(logStart).find("is running"), std::string::npos);
    EXPECT_TRUE(portFree()) << "the failed server kept the port";

    logStart = readFile(netLogPath()).size();
    ASSERT_TRUE(frame.StartServer());
    EXPECT_TRUE(frame.IsServerRunning());
    const auto [host, address] = localHostAndAddress();
    // The log's own header may come first when this opens it.
    const std::string logged = readFile(netLogPath()).substr(logStart);
    const std::string line = "Server: " + host + ", @Address: " + address + " is running on port 27005\r\n";
    ASSERT_GE(logged.size(), line.size()) << logged;
    EXPECT_EQ(logged.substr(logged.size() - line.size()), line);
    EXPECT_TRUE(logged.size() == line.size() || logged[logged.size() - line.size() - 1] == '\n') << logged;
    frame.CloseNetwork();
    EXPECT_FALSE(frame.IsServerRunning());
    platform::setMessageRecorder(nullptr);
}

}  // namespace
}  // namespace coursewright
