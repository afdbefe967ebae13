#pragma once
// The frame's pupil server and listener (main_frame_net.cpp).
#include <QMetaObject>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "coursewright/net/pupil_stream.h"
#include "shared/net/net_peer_socket.h"

namespace coursewright {

class CCoursewrightMainFrame;

// The server and the frame's listener. Watcher threads only append to their
// connection's stream and queue what is complete to the frame; the frame's
// thread does everything else. A queued call carries the server's
// generation: one that arrives after the server closed is dropped.
class CPupilNetListener : public shared::INetListener {
public:
    explicit CPupilNetListener(CCoursewrightMainFrame* frame) : m_frame(frame) {}
    ~CPupilNetListener();

    void OnPeerEvent(shared::CNetPeerSocket* peer, int code) override;
    void OnPeerData(shared::CNetPeerSocket* peer, const std::string& text) override;

    // The listening socket on port 27005 with its watcher; false when
    // either cannot be made.
    bool Start();
    // Ends every watcher and connection; nothing queued before runs after.
    void Close();
    bool IsRunning() const;
    // The open connection of that name; user-interface thread.
    shared::CNetPeerSocket* FindPeer(const std::string& name) const;

private:
    template <typename Call>
    void queue(Call call);

    CCoursewrightMainFrame* m_frame;
    mutable std::mutex m_serverMutex;
    std::unique_ptr<shared::CNetPeerSocket> m_server;
    std::atomic<unsigned> m_generation{0};
    std::mutex m_streamsMutex;
    std::map<shared::CNetPeerSocket*, std::unique_ptr<CPupilStream>> m_streams;
};

}  // namespace coursewright
