// The frame's pupil network: the server on port 27005, the connections'
// events and messages handed from the socket watcher threads to the
// user-interface thread in arrival order, the pupil list's rows they fill,
// the command switch, sending to a pupil, and lesson navigation mirrored to
// the pupils.
#include <QSocketNotifier>

#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>

#include "coursewright/app/main_frame.h"
#include "coursewright/app/pupil_dlg.h"
#include "coursewright/app/pupil_net_listener.h"
#include "coursewright/net/pupil_messages.h"
#include "coursewright/net/pupil_protocol.h"
#include "coursewright/net/pupil_stream.h"
#include "platform/text.h"
#include "shared/language.h"
#include "shared/net/net_log.h"
#include "shared/net/net_peer_socket.h"

namespace coursewright {

namespace {

constexpr const char* kStatusConnected = "Учень приєднався";
constexpr const char* kStatusDisconnected = "Учень від'єднався";
constexpr const char* kUnknownCommand = "Невідома мережева команда";
// How long a write to a pupil may take before the connection is given up.
constexpr std::uint32_t kSendTimeoutMs = 5000;

std::atomic<CPupilNetListener::WatchStarter> g_watchStarter{nullptr};

}  // namespace

CPupilNetListener::CPupilNetListener(CCoursewrightMainFrame* frame)
    : m_frame(frame), m_wakeFd(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC))
{
    if (m_wakeFd >= 0) {
        m_wake = std::make_unique<QSocketNotifier>(m_wakeFd, QSocketNotifier::Read);
        QObject::connect(m_wake.get(), &QSocketNotifier::activated, m_wake.get(), [this] { RunQueued(); });
    }
}

void CPupilNetListener::queue(Call call)
{
    {
        std::lock_guard lock(m_queueMutex);
        m_queue.emplace_back(m_generation.load(), std::move(call));
    }
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = ::write(m_wakeFd, &one, sizeof one);
}

void CPupilNetListener::RunQueued()
{
    std::uint64_t count = 0;
    [[maybe_unused]] const ssize_t read = ::read(m_wakeFd, &count, sizeof count);
    // One at a time: a call may open a box whose loop runs the rest.
    for (;;) {
        std::pair<unsigned, Call> next;
        {
            std::lock_guard lock(m_queueMutex);
            if (m_queue.empty())
                return;
            next = std::move(m_queue.front());
            m_queue.pop_front();
        }
        if (next.first == m_generation.load())
            next.second(*this);
    }
}

CPupilNetListener::~CPupilNetListener()
{
    Close();
    m_wake.reset();
    if (m_wakeFd >= 0)
        ::close(m_wakeFd);
}


void CPupilNetListener::OnPeerEvent(shared::CNetPeerSocket* peer, int code)
{
    if (code != shared::NetEvent::Established && code != shared::NetEvent::Failed &&
        code != shared::NetEvent::Abandoned)
        return;
    const std::string name = peer->GetAddress();
    {
        // Nothing more comes from a connection that failed.
        std::lock_guard lock(m_streamsMutex);
        if (code == shared::NetEvent::Established)
            m_streams[peer] = std::make_unique<CPupilStream>(name);
        else
            m_streams.erase(peer);
    }
    // Only accepted connections are shared; the listening socket's own
    // failure needs no row. The queued call holds the peer, so the server
    // dropping it meanwhile cannot delete it under the call.
    std::shared_ptr<shared::CNetPeerSocket> held = peer->weak_from_this().lock();
    if (!held)
        return;
    queue([frame = m_frame, peer = std::move(held), name, code](CPupilNetListener&) {
        if (code == shared::NetEvent::Established) {
            frame->OnPupilConnection(name, true);
            return;
        }
        frame->OnPupilConnection(name, false);
        // The socket is closed on this thread, never on its own watcher.
        peer->Close();
    });
}

void CPupilNetListener::OnPeerData(shared::CNetPeerSocket* peer, const std::string& text)
{
    CPupilStream* stream = nullptr;
    {
        std::lock_guard lock(m_streamsMutex);
        std::unique_ptr<CPupilStream>& slot = m_streams[peer];
        if (!slot)
            slot = std::make_unique<CPupilStream>(peer->GetAddress());
        stream = slot.get();
    }
    // Only this peer's watcher uses its stream.
    std::vector<std::string> messages = stream->Append(text);
    if (messages.empty())
        return;
    const std::string name = peer->GetAddress();
    for (std::string& message : messages)
        queue([frame = m_frame, name, message = std::move(message)](CPupilNetListener&) {
            frame->ParseNetMessage(name, message);
        });
}

bool CPupilNetListener::Start()
{
    auto server = std::make_unique<shared::CNetPeerSocket>();
    server->SetServerMode(true);
    server->SetListener(this);
    server->SetSmartAddressing(false);
    if (!server->CreateSocket(kPupilServerPort, AF_INET, shared::CNetSocket::kStream,
                              shared::CNetSocket::kReuseAddress))
        return false;
    const WatchStarter starter = g_watchStarter.load();
    if (!(starter ? starter(*server) : server->StartWatch())) {
        // A server nobody accepts on is not running.
        server->Close();
        return false;
    }
    std::lock_guard lock(m_serverMutex);
    m_server = std::move(server);
    return true;
}

void CPupilNetListener::SetWatchStarter(WatchStarter starter) { g_watchStarter = starter; }

void CPupilNetListener::Close()
{
    std::unique_ptr<shared::CNetPeerSocket> server;
    {
        std::lock_guard lock(m_serverMutex);
        server.swap(m_server);
        ++m_generation;
    }
    server.reset();
    {
        std::lock_guard lock(m_streamsMutex);
        m_streams.clear();
    }
    std::lock_guard lock(m_queueMutex);
    m_queue.clear();
}

bool CPupilNetListener::IsRunning() const
{
    std::lock_guard lock(m_serverMutex);
    return m_server && m_server->IsOpen();
}

std::shared_ptr<shared::CNetPeerSocket> CPupilNetListener::FindPeer(const std::string& name) const
{
    std::lock_guard lock(m_serverMutex);
    return m_server ? m_server->FindPeer(name) : nullptr;
}

void CPupilNetListener::ForgetPeer(shared::CNetPeerSocket* peer)
{
    std::lock_guard lock(m_streamsMutex);
    m_streams.erase(peer);
}

std::size_t CPupilNetListener::StreamCount()
{
    std::lock_guard lock(m_streamsMutex);
    return m_streams.size();
}

std::size_t CPupilNetListener::PeerCount() const
{
    std::lock_guard lock(m_serverMutex);
    return m_server ? m_server->GetPeerCount() : 0;
}

void CCoursewrightMainFrame::CreatePupilPane()
{
    if (!m_pupilDlg)
        m_pupilDlg = new CPupilDlg(this);
}

void CCoursewrightMainFrame::StartPupilServer()
{
    if (!InitNetwork())
        DoMessageBox(shared::GetLangString("netInitFailed"));
    else if (!StartServer())
        DoMessageBox(shared::GetLangString("netSrvFailed"));
}

int CCoursewrightMainFrame::GetPupilCount() const { return m_pupilDlg ? m_pupilDlg->GetPupilCount() : 0; }

bool CCoursewrightMainFrame::InitNetwork()
{
    // POSIX sockets need no start-up: the listener is the frame's.
    if (!m_net)
        m_net = std::make_unique<CPupilNetListener>(this);
    if (m_net->IsUsable())
        return true;
    m_net.reset();
    return false;
}

bool CCoursewrightMainFrame::StartServer()
{
    if (!m_net || !m_net->Start())
        return false;
    char host[256] = {};
    char address[256] = {};
    shared::CNetSocket::GetLocalHostName(host, sizeof host);
    shared::CNetSocket::GetLocalHostAddress(address, sizeof address);
    shared::NetLogWrite(std::string("Server: ") + host + ", @Address: " + address + " is running on port " +
                        kPupilServerPort + "\r\n");
    return true;
}

void CCoursewrightMainFrame::CloseNetwork()
{
    if (m_net)
        m_net->Close();
}

bool CCoursewrightMainFrame::IsServerRunning() const { return m_net && m_net->IsRunning(); }

std::size_t CCoursewrightMainFrame::ServerConnectionCount() const { return m_net ? m_net->PeerCount() : 0; }

std::size_t CCoursewrightMainFrame::ServerStreamCount() const { return m_net ? m_net->StreamCount() : 0; }

void CCoursewrightMainFrame::SendToPupil(const std::string& peerName, const std::string& message)
{
    const std::shared_ptr<shared::CNetPeerSocket> peer = m_net ? m_net->FindPeer(peerName) : nullptr;
    if (!peer)
        return;
    const int sent = peer->Write(message.data(), message.size(), kSendTimeoutMs);
    if (sent == static_cast<int>(message.size()))
        return;
    // A pupil who does not read would hold the teacher up at every message.
    shared::NetLogWrite("Could not send to " + peerName + " within 5 s: connection closed\r\n");
    peer->Close();
    // Its watcher has returned without event 2, which would drop its stream.
    m_net->ForgetPeer(peer.get());
    OnPupilConnection(peerName, false);
}

void CCoursewrightMainFrame::OnPupilConnection(const std::string& peerName, bool connected)
{
    if (!m_pupilDlg)
        return;
    CPupilDlg& list = *m_pupilDlg;
    m_netReported.erase(platform::text::asciiLower(peerName));
    int row = list.FindPupil(peerName);
    if (!connected) {
        if (row >= 0) {
            list.SetPupilText(row, CPupilDlg::ColStatus, kStatusDisconnected);
            list.SetPupilActive(row, false);
        }
        return;
    }
    // The list is redrawn once, with the row complete.
    list.setUpdatesEnabled(false);
    if (row < 0) {
        row = list.InsertPupil(list.GetPupilCount(), "");
        list.SetPupilData(row, -1);
    }
    list.SetPupilCheck(row, CPupilDlg::ColCheck, 0);
    list.SetPupilCheck(row, CPupilDlg::ColGroup, 0);
    list.SetPupilText(row, CPupilDlg::ColComp, peerName);
    list.SetPupilText(row, CPupilDlg::ColStatus, kStatusConnected);
    list.SetPupilActive(row, true);
    list.setUpdatesEnabled(true);
    SendToPupil(peerName, BuildGreetingMessage());
}

void CCoursewrightMainFrame::ParseNetMessage(const std::string& peerName, const std::string& message)
{
    if (!m_pupilDlg)
        return;
    CPupilDlg& list = *m_pupilDlg;
    const int row = list.FindPupil(peerName);
    if (row < 0)
        return;
    const PupilMessage parsed = coursewright::ParseNetMessage(message);
    switch (parsed.command) {
    case PupilCommand::Malformed:
    case PupilCommand::Lesson:
        break;
    case PupilCommand::Identity:
        if (const std::optional<PupilIdentity> identity = ReadPupilIdentity(parsed.payload)) {
            list.SetPupilText(row, CPupilDlg::ColName, identity->name);
            list.SetPupilText(row, CPupilDlg::ColClass, identity->className);
        }
        break;
    case PupilCommand::Tasks:
        shared::NetLogWrite("Task set from " + peerName + ": " + std::to_string(parsed.payload.size()) +
                            " bytes\r\n");
        OnPupilTasks(parsed.payload, peerName);
        break;
    case PupilCommand::Unknown:
        OnNetworkMessageBox(peerName, parsed.number);
        break;
    }
}

void CCoursewrightMainFrame::OnNetworkMessageBox(const std::string& peerName, long long command)
{
    // Any pupil can send these: one box at a time and one per connection,
    // the rest to the log.
    if (m_netBoxOpen || !m_netReported.insert(platform::text::asciiLower(peerName)).second) {
        shared::NetLogWrite("Unknown network command " + std::to_string(command) + " from " + peerName + "\r\n");
        return;
    }
    m_netBoxOpen = true;
    DoMessageBox(kUnknownCommand);
    m_netBoxOpen = false;
}

void CCoursewrightMainFrame::OnLessonAction(const std::string& target, bool scriptLink)
{
    if (!m_lessonRunning || m_lessonMode == 2 || !m_pupilDlg)
        return;
    const std::string message = BuildLessonNavigationMessage(scriptLink, target);
    for (int row = 0; row < m_pupilDlg->GetPupilCount(); ++row)
        if (m_lessonMode == 1 || m_pupilDlg->GetPupilCheck(row, CPupilDlg::ColGroup) == 1)
            SendToPupil(m_pupilDlg->GetPupilText(row, CPupilDlg::ColComp), message);
}

void CCoursewrightMainFrame::PostLessonAction(std::string target, bool scriptLink)
{
    QMetaObject::invokeMethod(
        this, [this, target = std::move(target), scriptLink] { OnLessonAction(target, scriptLink); },
        Qt::QueuedConnection);
}

}  // namespace coursewright
