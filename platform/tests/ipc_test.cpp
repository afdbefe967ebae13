/*
 * Tests the ipc layer from its wire format up. The frame tests encode and decode bytes directly.
 * The IpcListener fixture runs a Listener inside this process with a second window in front, so
 * that a raised main window can be seen through QApplication::activeWindow(). IpcCloseSibling and
 * the mutex tests start the receiver program as a Receiver, steer it by mode and read what it did
 * from its log file. Every endpoint lives in ipcFolder(), which the IpcFolder test requires to be
 * $TESSALY_IPC_DIR plus a slash.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QLocalSocket>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <signal.h>
#include <sys/stat.h>

#include "platform/ipc/ipc.h"
#include "platform/tests/ipc_test_util.h"
#include "testsupport/temp_dir.h"

namespace platform::ipc {
namespace {

using namespace std::chrono_literals;
using ipctest::logHas;
using ipctest::Receiver;
using ipctest::waitFor;

TEST(IpcFrame, ReadsWhatItWritesAndWaitsForTheRest)
{
    // The length argument keeps the NUL and the "c" after it, so the payload is four bytes.
    const std::string text("ab\0c", 4);
    const std::string wire = encodeFrame(FrameKind::CopyData, 0x01020304u, text);
    ASSERT_EQ(wire.size(), kFrameHeaderSize + 4);
    // The expected bytes are the kind byte 1, then the code with its least significant byte first,
    // then the length 4 in the same order.
    EXPECT_EQ(wire.substr(0, 9), std::string("\x01\x04\x03\x02\x01\x04\x00\x00\x00", 9));
    Frame frame;
    std::size_t consumed = 0;
    // Every proper prefix, including the empty one, must be Incomplete, so a frame is never
    // reported before its last payload byte arrives.
    for (std::size_t n = 0; n < wire.size(); ++n)
        EXPECT_EQ(readFrame(wire.substr(0, n), frame, consumed), FrameState::Incomplete) << n;
    // Bytes after a whole frame are left alone: consumed counts only the frame, so a caller can
    // drop that many bytes and read the next frame.
    ASSERT_EQ(readFrame(wire + "tail", frame, consumed), FrameState::Complete);
    EXPECT_EQ(consumed, wire.size());
    EXPECT_EQ(frame.kind, FrameKind::CopyData);
    EXPECT_EQ(frame.code, 0x01020304u);
    EXPECT_EQ(frame.bytes, text);
    // textBeforeNul cuts at the first NUL, so "ab\0c" gives "ab".
    EXPECT_EQ(textBeforeNul(frame.bytes), "ab");
}

TEST(IpcFrame, RefusesUnknownKindsAndOversizedLengths)
{
    struct Case {
        std::string wire;
        FrameState state;
    };
    // The kind byte and the four code bytes of an empty Activate frame; each case below appends
    // the four length bytes. Little-endian "\x00\x00\x00\x01" is 0x01000000, which is 16777216,
    // and "\x01\x00\x00\x01" is one more.
    const std::string limit = encodeFrame(FrameKind::Activate, 0, {}).substr(0, 5);
    // A single byte is enough for UnknownKind, as the "\xff" case shows, and kind 4 is refused
    // even when its header is whole and its length is zero.
    const std::vector<Case> cases = {
        {std::string("\x00", 1), FrameState::UnknownKind},
        {std::string("\x04\x00\x00\x00\x00\x00\x00\x00\x00", 9), FrameState::UnknownKind},
        {"\xff", FrameState::UnknownKind},
        // 16 MiB is allowed (more bytes awaited), one more is refused at once.
        {limit + std::string("\x00\x00\x00\x01", 4), FrameState::Incomplete},
        {limit + std::string("\x01\x00\x00\x01", 4), FrameState::Oversized},
        {limit + std::string("\xff\xff\xff\xff", 4), FrameState::Oversized},
    };
    for (const Case& c : cases) {
        Frame frame;
        // Starts at 7 so that the check below shows readFrame resetting consumed to 0 on every
        // result that is not Complete.
        std::size_t consumed = 7;
        EXPECT_EQ(readFrame(c.wire, frame, consumed), c.state);
        EXPECT_EQ(consumed, 0u);
    }
}

TEST(IpcFolder, IsPrivateToTheUser)
{
    const std::string folder = ipcFolder();
    ASSERT_EQ(folder, std::string(std::getenv("TESSALY_IPC_DIR")) + "/");
    struct stat info {};
    ASSERT_EQ(::stat(folder.c_str(), &info), 0);
    // Only the owner may read, write or enter the folder.
    EXPECT_EQ(info.st_mode & 07777, 0700u);

    // An existing folder that others could read is narrowed.
    testsupport::TempDir dir;
    const std::string wide = dir.file("wide");
    std::filesystem::create_directory(wide);
    ::chmod(wide.c_str(), 0755);
    ::setenv("TESSALY_IPC_DIR", wide.c_str(), 1);
    // ipcFolder() accepts a folder that already exists at mode 0755 and narrows it, as the stat
    // below checks.
    EXPECT_EQ(ipcFolder(), wide + "/");
    ::setenv("TESSALY_IPC_DIR", folder.substr(0, folder.size() - 1).c_str(), 1);
    ASSERT_EQ(::stat(wide.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0700u);
}

// A main window and another window of the program in front of it.
class IpcListener : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.resize(200, 100);
        window.show();
        other.resize(100, 50);
        other.show();
        other.activateWindow();
        // Waits until the window system reports other as active, so a later switch to window can
        // only come from the listener raising it.
        ASSERT_TRUE(waitFor([&] { return QApplication::activeWindow() == &other; }));
    }
    Listener::CopyDataHandler recorder()
    {
        // Records each handed-over code and text in received, in order of arrival.
        return [this](std::uint32_t code, std::string text) { received.emplace_back(code, std::move(text)); };
    }
    // Writes raw bytes to the endpoint and returns the status byte, or -1.
    static int rawStatus(const std::string& name, const std::string& bytes)
    {
        QLocalSocket socket;
        socket.connectToServer(QString::fromStdString(ipcFolder() + name + ".socket"));
        if (!waitFor([&] { return socket.state() == QLocalSocket::ConnectedState; }, 10s))
            return -1;
        socket.write(bytes.data(), static_cast<qint64>(bytes.size()));
        if (!waitFor([&] { return socket.bytesAvailable() > 0 || socket.state() != QLocalSocket::ConnectedState; }))
            return -1;
        char status = 0;
        // The status byte is unsigned so that it can be compared with the Status values; -1 means
        // no byte came.
        return socket.read(&status, 1) == 1 ? static_cast<unsigned char>(status) : -1;
    }

    QWidget window;
    QWidget other;
    std::vector<std::pair<std::uint32_t, std::string>> received;
};

TEST_F(IpcListener, HandsTheTextOverAfterRaisingTheWindow)
{
    Listener listener(&window, "Sample_tessaly_WindowClassName", recorder());
    ASSERT_TRUE(listener.isListening());
    EXPECT_TRUE(exists("Sample_tessaly_WindowClassName"));
    EXPECT_FALSE(exists("Other_tessaly_WindowClassName"));

    // The payload is "<TASK/>", a NUL and then "x". The handler sees only the text before the NUL,
    // and it has already run by the time sendCopyData returns.
    EXPECT_EQ(sendCopyData("Sample_tessaly_WindowClassName", 3, std::string("<TASK/>\0x", 9)),
              SendResult::Received);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].first, 3u);
    EXPECT_EQ(received[0].second, "<TASK/>");
    EXPECT_TRUE(waitFor([&] { return QApplication::activeWindow() == &window; }));

    // Activation alone hands nothing over.
    other.activateWindow();
    ASSERT_TRUE(waitFor([&] { return QApplication::activeWindow() == &other; }));
    // An Activate frame raises the window but never reaches the handler, so received stays at one
    // entry.
    EXPECT_EQ(activate("Sample_tessaly_WindowClassName"), SendResult::Received);
    EXPECT_TRUE(waitFor([&] { return QApplication::activeWindow() == &window; }));
    EXPECT_EQ(received.size(), 1u);

    EXPECT_EQ(sendCopyData("Missing_tessaly_WindowClassName", 1, "x"), SendResult::NoEndpoint);
    // A name made of path parts is answered NoEndpoint, just like a name nobody listens on.
    EXPECT_EQ(sendCopyData("../escape", 1, "x"), SendResult::NoEndpoint);
}

TEST_F(IpcListener, BadFramesGetAnErrorStatusAndChangeNothing)
{
    Listener listener(&window, "Sample_tessaly_WindowClassName", recorder());
    // Keeps the truncated cases short: a partial frame is answered only once the sender has gone
    // quiet.
    listener.setStallLimit(300ms);
    ASSERT_TRUE(listener.isListening());
    // A whole CopyData frame with a 10-byte payload; the cases below cut it, and the last check
    // sends it unchanged.
    const std::string header = encodeFrame(FrameKind::CopyData, 1, "0123456789");
    struct Case {
        const char* what;
        std::string bytes;
        Status status;
    };
    // In "oversized" the length bytes 01 00 00 01 read as 0x01000001, one past the limit. In
    // "unknown kind" the kind is 7, the code is 1, and one payload byte follows.
    const std::vector<Case> cases = {
        {"truncated", header.substr(0, header.size() - 4), Status::Truncated},
        {"truncated header", header.substr(0, 5), Status::Truncated},
        {"oversized", std::string("\x01\x01\x00\x00\x00\x01\x00\x00\x01", 9) + "abc", Status::Oversized},
        {"unknown kind", std::string("\x07\x01\x00\x00\x00\x01\x00\x00\x00x", 10), Status::UnknownKind},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rawStatus("Sample_tessaly_WindowClassName", c.bytes), static_cast<int>(c.status)) << c.what;
    EXPECT_TRUE(received.empty());
    // A bad frame neither reaches the handler nor raises the window.
    EXPECT_EQ(QApplication::activeWindow(), &other);

    // The endpoint still serves whole frames.
    EXPECT_EQ(rawStatus("Sample_tessaly_WindowClassName", header), static_cast<int>(Status::Received));
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].second, "0123456789");
}

TEST_F(IpcListener, ALiveEndpointKeepsItsFirstOwner)
{
    {
        Listener first(&window, "Sample_tessaly_WindowClassName", recorder());
        ASSERT_TRUE(first.isListening());
        std::vector<std::string> seconds;
        Listener second(&other, "Sample_tessaly_WindowClassName",
                        [&](std::uint32_t, std::string text) { seconds.push_back(text); });
        // A second listener under a live name does not listen, and messages still reach the first
        // one.
        EXPECT_FALSE(second.isListening());
        EXPECT_EQ(sendCopyData("Sample_tessaly_WindowClassName", 1, "one"), SendResult::Received);
        EXPECT_EQ(received.size(), 1u);
        EXPECT_TRUE(seconds.empty());
    }
    // Once the owner is gone, so is the endpoint, and a new one can listen.
    EXPECT_FALSE(exists("Sample_tessaly_WindowClassName"));
    Listener third(&window, "Sample_tessaly_WindowClassName", recorder());
    EXPECT_TRUE(third.isListening());
}

TEST_F(IpcListener, AHandlerMayEndItsListener)
{
    std::unique_ptr<Listener> listener;
    listener = std::make_unique<Listener>(&window, "Sample_tessaly_WindowClassName",
                                          [&](std::uint32_t, std::string text) {
                                              received.emplace_back(0, text);
                                              // Destroys the listener while its own handler is
                                              // running; the sender then gets NoAnswer instead of
                                              // a status.
                                              listener.reset();  // the window closes at once
                                          });
    ASSERT_TRUE(listener->isListening());
    EXPECT_EQ(sendCopyData("Sample_tessaly_WindowClassName", 1, "last"), SendResult::NoAnswer);
    EXPECT_EQ(received.size(), 1u);
    EXPECT_FALSE(listener);
    EXPECT_FALSE(exists("Sample_tessaly_WindowClassName"));
}

TEST_F(IpcListener, OtherProcessKeepsItsEndpointUntilKilled)
{
    testsupport::TempDir dir;
    const std::string log = dir.file("receiver.log");
    // The receiver program, listening under this name in a process of its own.
    Receiver receiver(log, "listen", "Taken_tessaly_WindowClassName");
    ASSERT_TRUE(waitFor([&] { return logHas(log, "listening"); })) << testsupport::readFile(log);

    {
        Listener mine(&window, "Taken_tessaly_WindowClassName", recorder());
        EXPECT_FALSE(mine.isListening());
        EXPECT_EQ(sendCopyData("Taken_tessaly_WindowClassName", 5, "to the first"), SendResult::Received);
        EXPECT_TRUE(received.empty());
        // The receiver writes its payload as hex, and these are the twelve bytes of "to the
        // first".
        EXPECT_TRUE(waitFor([&] { return logHas(log, "text 5 746f20746865206669727374"); }))
            << testsupport::readFile(log);
    }

    // Killed: its endpoint file stays behind, stale, and is taken over.
    receiver.kill();
    // The socket file outlives the killed process, but exists() reports no live endpoint, and a
    // new listener takes the file over.
    EXPECT_TRUE(std::filesystem::exists(ipcFolder() + "Taken_tessaly_WindowClassName.socket"));
    EXPECT_FALSE(exists("Taken_tessaly_WindowClassName"));
    Listener mine(&window, "Taken_tessaly_WindowClassName", recorder());
    ASSERT_TRUE(mine.isListening());
    EXPECT_EQ(sendCopyData("Taken_tessaly_WindowClassName", 5, "now mine"), SendResult::Received);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].second, "now mine");
}

// A main window whose close button does what the test says.
class ClosableWindow : public QWidget {
public:
    // Decides whether to accept or ignore each close; closeEvents counts how often the window was
    // asked.
    std::function<void(QCloseEvent*)> onClose;
    int closeEvents = 0;

protected:
    void closeEvent(QCloseEvent* event) override
    {
        ++closeEvents;
        if (onClose)
            onClose(event);
    }
};

TEST_F(IpcListener, CloseRequestsCloseTheWindowAsItsCloseButtonDoes)
{
    const std::string name = "Sample_tessaly_WindowClassName";
    ClosableWindow target;
    target.resize(200, 100);
    target.show();
    other.activateWindow();
    ASSERT_TRUE(waitFor([&] { return QApplication::activeWindow() == &other; }));
    auto listener = std::make_unique<Listener>(&target, name, recorder());
    ASSERT_TRUE(listener->isListening());

    // Refused: kept open, brought to the front, still listening.
    target.onClose = [](QCloseEvent* event) { event->ignore(); };
    // An ignored close is reported as KeptOpen; the window stays shown, is raised and keeps its
    // endpoint.
    EXPECT_EQ(requestClose(name), SendResult::KeptOpen);
    EXPECT_EQ(target.closeEvents, 1);
    EXPECT_TRUE(target.isVisible());
    EXPECT_TRUE(waitFor([&] { return QApplication::activeWindow() == &target; }));
    EXPECT_TRUE(exists(name));

    // A modal window open: kept open at once, the window is not asked.
    {
        QDialog modal(&target);
        modal.setWindowModality(Qt::ApplicationModal);
        modal.show();
        ASSERT_TRUE(waitFor([&] { return QApplication::activeModalWidget() == &modal; }));
        EXPECT_EQ(requestClose(name), SendResult::KeptOpen);
        // While an application-modal dialog is open, the answer is KeptOpen and closeEvent is
        // never called, as the unchanged count shows.
        EXPECT_EQ(target.closeEvents, 1);
    }

    // Asked first (a question of its own), then closed: the endpoint is gone
    // with the answer, before anything else happens.
    target.onClose = [&](QCloseEvent* event) {
        QMessageBox box(QMessageBox::Question, "t", "Close?", QMessageBox::Yes | QMessageBox::No, &target);
        QTimer::singleShot(300, &box, [&box] { box.done(QMessageBox::Yes); });
        // The nested question blocks closeEvent for about 300 ms, and requestClose waits through
        // it.
        box.exec();
        event->accept();
    };
    EXPECT_EQ(requestClose(name), SendResult::Received);
    EXPECT_EQ(target.closeEvents, 2);
    EXPECT_FALSE(target.isVisible());
    EXPECT_FALSE(listener->isListening());
    // Once requestClose has returned Received, the endpoint is already gone and the listener no
    // longer listens.
    EXPECT_FALSE(exists(name));
    EXPECT_EQ(requestClose(name), SendResult::NoEndpoint);
    EXPECT_TRUE(received.empty());

    // A window that takes its listener with it as it closes.
    target.show();
    listener = std::make_unique<Listener>(&target, name, recorder());
    ASSERT_TRUE(listener->isListening());
    target.onClose = [&](QCloseEvent* event) {
        // Destroys the listener during closeEvent; the close is still reported as Received.
        listener.reset();
        event->accept();
    };
    EXPECT_EQ(requestClose(name), SendResult::Received);
    EXPECT_FALSE(listener);

    // A listener without its window keeps nothing to close.
    {
        auto gone = std::make_unique<QWidget>();
        Listener orphan(gone.get(), name, recorder());
        // Deletes the window while its listener lives on, so the request finds nothing to close
        // and answers KeptOpen.
        gone.reset();
        EXPECT_EQ(requestClose(name), SendResult::KeptOpen);
    }
    EXPECT_EQ(requestClose("../escape"), SendResult::NoEndpoint);
}

// The sibling program in a process of its own: closing, refusing, asking for
// longer than the silence limit, stopped, with a modal box open.
class IpcCloseSibling : public ::testing::Test {
protected:
    using Clock = std::chrono::steady_clock;
    static constexpr const char* kName = "Stepwell_tessaly_WindowClassName";

    // Starts a receiver with a log of its own (`log`).
    std::unique_ptr<Receiver> start(const std::string& mode, const Receiver::Environment& extra = {})
    {
        // Each mode gets a log file of its own, and log always names the newest one; a test can
        // start two receivers, listen and then refuse, without their lines mixing.
        log = dir.file(mode + ".log");
        auto receiver = std::make_unique<Receiver>(log, mode, kName, std::string(), extra);
        // In modal mode the wait is for "modal", which is written only after "listening" and once
        // the box is open.
        const std::string ready = mode == "modal" ? "modal" : "listening";
        EXPECT_TRUE(waitFor([&] { return logHas(log, ready); })) << testsupport::readFile(log);
        return receiver;
    }
    static double secondsSince(Clock::time_point start)
    {
        return std::chrono::duration<double>(Clock::now() - start).count();
    }

    testsupport::TempDir dir;
    std::string log;
};

TEST_F(IpcCloseSibling, ClosesAndEndsOrRefuses)
{
    auto closing = start("listen");
    EXPECT_EQ(requestClose(kName), SendResult::Received);
    // Gone for its siblings at once, and its program ends.
    EXPECT_FALSE(exists(kName));
    // Checked without waiting: "closed" is already written and the endpoint is gone by the time
    // the reply arrives.
    EXPECT_TRUE(logHas(log, "closed"));
    EXPECT_TRUE(waitFor([&] { return closing->process().state() == QProcess::NotRunning; }));
    // The accepted close queues quit, so the receiver ends normally with exit code 0.
    EXPECT_EQ(closing->process().exitCode(), 0);
    EXPECT_EQ(requestClose(kName), SendResult::NoEndpoint);

    auto refusing = start("refuse");
    EXPECT_EQ(requestClose(kName), SendResult::KeptOpen);
    EXPECT_TRUE(logHas(log, "kept"));
    EXPECT_TRUE(exists(kName));
    EXPECT_EQ(refusing->process().state(), QProcess::Running);
}

TEST_F(IpcCloseSibling, WaitsWhileItAsksLongerThanTheSilenceLimit)
{
    // The question answers itself after 7 s, and with the default limits requestClose still waits
    // for it and returns Received.
    auto receiver = start("ask", {{"TESSALY_RECEIVER_ASK_MS", "7000"}});
    const auto begin = Clock::now();
    EXPECT_EQ(requestClose(kName), SendResult::Received);
    EXPECT_GE(secondsSince(begin), 6.5);
    const std::vector<std::string> expected = {"asking", "answered", "closed"};
    std::vector<std::string> seen;
    // Other lines, such as start and activated, are filtered out; only the order of these three is
    // compared.
    for (const std::string& line : ipctest::logLines(log))
        if (line == "asking" || line == "answered" || line == "closed")
            seen.push_back(line);
    EXPECT_EQ(seen, expected);
    EXPECT_FALSE(exists(kName));
}

TEST_F(IpcCloseSibling, GivesUpAfterTheOverallLimitAndTheQuestionMakesItModal)
{
    auto receiver = start("ask", {{"TESSALY_RECEIVER_ASK_MS", "4000"}});
    const auto begin = Clock::now();
    // With these limits the request gives up with NoAnswer in under 3.5 s, while the 4 s question
    // is still open.
    EXPECT_EQ(requestClose(kName, std::chrono::seconds(5), std::chrono::milliseconds(1500)), SendResult::NoAnswer);
    EXPECT_LT(secondsSince(begin), 3.5);
    ASSERT_TRUE(logHas(log, "asking"));
    // Its question is still open: a second request is kept open at once.
    const auto second = Clock::now();
    // The open question is modal, so a second request is answered KeptOpen at once.
    EXPECT_EQ(requestClose(kName), SendResult::KeptOpen);
    EXPECT_LT(secondsSince(second), 1.5);
    // The first close still goes its way.
    EXPECT_TRUE(waitFor([&] { return logHas(log, "closed"); })) << testsupport::readFile(log);
}

TEST_F(IpcCloseSibling, GivesUpOnAStoppedSiblingAfterFiveSilentSeconds)
{
    auto receiver = start("listen");
    const auto pid = static_cast<pid_t>(receiver->process().processId());
    // A stopped process accepts the connection but never answers.
    ASSERT_EQ(::kill(pid, SIGSTOP), 0);
    const auto begin = Clock::now();
    // Otherwise, whether it was stopped still ("T"), and what it did.
    EXPECT_EQ(requestClose(kName), SendResult::NoAnswer)
        << "state " << testsupport::readFile("/proc/" + std::to_string(pid) + "/stat") << "log "
        << testsupport::readFile(log);
    const double waited = secondsSince(begin);
    EXPECT_GE(waited, 4.9);
    // The lower bound is the five silent seconds the test name gives; the upper bound catches a
    // wait that runs too long.
    EXPECT_LT(waited, 8.0);
    ::kill(pid, SIGCONT);
}

TEST_F(IpcCloseSibling, AModalBoxOpenKeepsItOpenAtOnce)
{
    auto receiver = start("modal");
    const auto begin = Clock::now();
    EXPECT_EQ(requestClose(kName), SendResult::KeptOpen);
    EXPECT_LT(secondsSince(begin), 1.5);
    EXPECT_TRUE(exists(kName));
    // Neither "closed" nor "kept" is written, so the receiver's closeEvent never ran.
    EXPECT_FALSE(logHas(log, "closed"));
    EXPECT_FALSE(logHas(log, "kept"));
}

TEST(IpcMutex, HeldUntilItsHolderEndsOrDies)
{
    {
        NamedMutex first("APP_SAMPLE_V1");
        EXPECT_EQ(first.result(), NamedMutex::Result::Acquired);
        NamedMutex second("APP_SAMPLE_V1");
        EXPECT_EQ(second.result(), NamedMutex::Result::AlreadyHeld);
        // A second holder in the same process is refused and does not own the mutex.
        EXPECT_FALSE(second.owned());
    }
    // Leaving the scope released the mutex, so a fresh one owns it at once.
    EXPECT_TRUE(NamedMutex("APP_SAMPLE_V1").owned());

    testsupport::TempDir dir;
    const std::string log = dir.file("receiver.log");
    Receiver holder(log, "mutex", {}, "APP_HELD_V1");
    ASSERT_TRUE(waitFor([&] { return logHas(log, "mutex acquired"); })) << testsupport::readFile(log);
    EXPECT_EQ(NamedMutex("APP_HELD_V1").result(), NamedMutex::Result::AlreadyHeld);
    holder.kill();
    // Killing the holding process frees the mutex for this one.
    EXPECT_EQ(NamedMutex("APP_HELD_V1").result(), NamedMutex::Result::Acquired);
}

TEST(IpcMutex, ALockFileThatCannotBeOpenedCountsAsHeld)
{
    // A directory stands where the lock file for this name goes, so it cannot be opened as a file.
    std::filesystem::create_directory(ipcFolder() + "APP_BLOCKED_V1.lock");
    EXPECT_EQ(NamedMutex("APP_BLOCKED_V1").result(), NamedMutex::Result::AccessDenied);
    // A name with path parts, or an empty name, also gives AccessDenied.
    EXPECT_EQ(NamedMutex("../APP_V1").result(), NamedMutex::Result::AccessDenied);
    EXPECT_EQ(NamedMutex("").result(), NamedMutex::Result::AccessDenied);
}

}  // namespace
}  // namespace platform::ipc
