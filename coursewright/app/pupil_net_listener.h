#pragma once
// The frame's pupil server and listener (main_frame_net.cpp).
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "coursewright/net/pupil_protocol.h"
#include "coursewright/net/pupil_stream.h"
#include "shared/net/net_peer_socket.h"

namespace coursewright {

class CCoursewrightMainFrame;

// One connection's messages, written in the order given on a thread of its
// own, so the window never waits for a pupil. Each message must be written
// whole within the limit of its being queued; when one is not (a pupil who
// stopped reading, or reads too slowly), nothing more is written, the
// connection is closed on the writing thread (its watcher ended there) and
// `failed` is called once, on that thread. A sender stopped first never
// calls it. The connection must be shut down before the sender is
// destroyed, or its last write may hold the destruction up to the limit.
class CPupilSender {
public:
    CPupilSender(std::shared_ptr<shared::CNetPeerSocket> peer, std::chrono::milliseconds limit,
                 std::function<void()> failed);
    ~CPupilSender();
    CPupilSender(const CPupilSender&) = delete;
    CPupilSender& operator=(const CPupilSender&) = delete;

    void Send(std::string message);
    // Lets the thread end without waiting for it, writing nothing more: what
    // is queued goes with the sender (freed where it is destroyed); a write
    // under way still fails or ends by itself.
    void Stop();
    // Writes what is queued (each message within its limit), then ends the
    // thread; Send queues nothing after it.
    void Finish();
    const std::shared_ptr<shared::CNetPeerSocket>& Peer() const { return m_peer; }

private:
    using Clock = std::chrono::steady_clock;
    void run();

    std::shared_ptr<shared::CNetPeerSocket> m_peer;
    const std::chrono::milliseconds m_limit;
    std::function<void()> m_failed;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::pair<Clock::time_point, std::string>> m_queue;
    bool m_stopping = false;   // drop what is queued and end
    bool m_finishing = false;  // end once the queue is written
    bool m_broken = false;
    std::thread m_thread;
};

// Closes connections that are done with and ends their senders on a thread
// of its own: closing waits for the connection's watcher and joining waits
// for its writer, neither of which the window may wait for.
class CConnectionCloser {
public:
    CConnectionCloser();
    // Closes everything handed over, then ends its thread.
    ~CConnectionCloser();
    CConnectionCloser(const CConnectionCloser&) = delete;
    CConnectionCloser& operator=(const CConnectionCloser&) = delete;

    // Stops the sender, closes the connection, then lets the sender's
    // thread end; either may be null.
    void Hand(std::shared_ptr<shared::CNetPeerSocket> peer, std::unique_ptr<CPupilSender> sender);
    // Waits until everything handed over so far is closed.
    void Drain();

private:
    struct Work {
        std::shared_ptr<shared::CNetPeerSocket> peer;
        std::unique_ptr<CPupilSender> sender;
    };
    void run();

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Work> m_work;
    std::size_t m_busy = 0;  // work taken off the queue, not yet done
    bool m_ending = false;
    std::thread m_thread;
};

// The server and the frame's listener. Watcher threads only append to their
// connection's stream and queue what is complete, with the connection
// events, in arrival order; they call nothing of Qt's. A wake-up descriptor
// tells the frame's thread, which runs the queue and does everything else.
// A queued call carries the server's generation: one queued before the
// server closed is dropped.
class CPupilNetListener : public shared::INetListener {
public:
    explicit CPupilNetListener(CCoursewrightMainFrame* frame);
    ~CPupilNetListener();

    void OnPeerEvent(shared::CNetPeerSocket* peer, int code) override;
    void OnPeerData(shared::CNetPeerSocket* peer, const std::string& text) override;

    // The listening socket on port 27005 with its watcher; false when
    // either cannot be made.
    bool Start();
    // What starts the listening socket's watcher (the socket's StartWatch);
    // tests put a failing one in its place. Null restores StartWatch.
    using WatchStarter = bool (*)(shared::CNetPeerSocket& server);
    static void SetWatchStarter(WatchStarter starter);
    // Ends every watcher and connection; nothing queued before runs after.
    void Close();
    bool IsRunning() const;
    // The open connection of that name; user-interface thread.
    std::shared_ptr<shared::CNetPeerSocket> FindPeer(const std::string& name) const;
    // The connections the server still holds (0 without a server).
    std::size_t PeerCount() const;
    // Lets go of a connection's stream once the frame has closed it (its
    // watcher has returned; a connection lost drops its own at event 2).
    void ForgetPeer(shared::CNetPeerSocket* peer);
    // Connections that have a stream (tests).
    std::size_t StreamCount();

    // Queues a message for the open connection of that name, written off
    // this thread (see CPupilSender); nothing when there is none. A
    // connection whose message misses the limit is closed and reported to
    // the frame as gone. User-interface thread.
    void Send(const std::string& name, std::string message);
    // Hands the connection with its sender to the closer: closed and ended
    // off this thread (user-interface thread).
    void StopSender(const std::shared_ptr<shared::CNetPeerSocket>& peer);

    // False when the wake-up descriptor could not be made: nothing could
    // reach the frame.
    bool IsUsable() const { return m_wakeFd >= 0; }
    // Runs what the watchers queued (the frame's thread), a slice of
    // kQueueSlice at a time: the rest waits for the window's next round of
    // events, so a burst of messages never holds the window.
    void RunQueued();
    static constexpr std::chrono::milliseconds kQueueSlice{20};

private:
    using Call = std::function<void(CPupilNetListener&)>;
    void queue(Call call);
    // A sender's message missed its limit and the sender has closed the
    // connection: its row is greyed.
    void onSendFailed(const std::shared_ptr<shared::CNetPeerSocket>& peer);

    CCoursewrightMainFrame* m_frame;
    // An eventfd the watchers write to wake the frame's thread.
    int m_wakeFd = -1;
    std::unique_ptr<class QSocketNotifier> m_wake;
    std::mutex m_queueMutex;
    std::deque<std::pair<unsigned, Call>> m_queue;
    mutable std::mutex m_serverMutex;
    std::unique_ptr<shared::CNetPeerSocket> m_server;
    std::atomic<unsigned> m_generation{0};
    std::mutex m_streamsMutex;
    // A connection's stream and the bound of the sets it returns, used by
    // its watcher only.
    struct Incoming {
        explicit Incoming(const std::string& name) : stream(name) {}
        CPupilStream stream;
        CReturnedSetLimit returnedSets;
        std::size_t dropped = 0;  // returned sets dropped since the last message handed on
    };
    std::map<shared::CNetPeerSocket*, std::unique_ptr<Incoming>> m_streams;
    // Used on the user-interface thread only.
    std::map<shared::CNetPeerSocket*, std::unique_ptr<CPupilSender>> m_senders;
    CConnectionCloser m_closer;
};

}  // namespace coursewright
