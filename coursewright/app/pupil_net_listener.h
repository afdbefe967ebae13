#pragma once
// The frame's pupil server and listener (main_frame_net.cpp).
#include <atomic>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "coursewright/net/pupil_stream.h"
#include "shared/net/net_peer_socket.h"

namespace coursewright {

class CCoursewrightMainFrame;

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

    // False when the wake-up descriptor could not be made: nothing could
    // reach the frame.
    bool IsUsable() const { return m_wakeFd >= 0; }
    // Runs what the watchers queued (the frame's thread).
    void RunQueued();

private:
    using Call = std::function<void(CPupilNetListener&)>;
    void queue(Call call);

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
    std::map<shared::CNetPeerSocket*, std::unique_ptr<CPupilStream>> m_streams;
};

}  // namespace coursewright
