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
// The navigations kept for a pupil who comes back: a page and the script
// links followed on it.
constexpr std::size_t kResumedNavigations = 256;
// How long a message to a pupil may wait to be written whole before the
// connection is given up.
constexpr std::chrono::milliseconds kSendLimit{5000};

std::atomic<CPupilNetListener::WatchStarter> g_watchStarter{nullptr};

}  // namespace

CPupilSender::CPupilSender(std::shared_ptr<shared::CNetPeerSocket> peer, std::chrono::milliseconds limit,
                           std::function<void()> failed)
    : m_peer(std::move(peer)), m_limit(limit), m_failed(std::move(failed)), m_thread([this] { run(); })
{
}

CPupilSender::~CPupilSender()
{
    Stop();
    if (m_thread.joinable())
        m_thread.join();
}

void CPupilSender::Stop()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
}

void CPupilSender::Send(std::string message)
{
    {
        std::lock_guard lock(m_mutex);
        if (m_stopping || m_finishing || m_broken)
            return;
        m_queue.emplace_back(Clock::now(), std::move(message));
    }
    m_wake.notify_all();
}

void CPupilSender::Finish()
{
    {
        std::lock_guard lock(m_mutex);
        m_finishing = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

void CPupilSender::run()
{
    for (;;) {
        std::pair<Clock::time_point, std::string> next;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stopping || m_finishing || !m_queue.empty(); });
            if (m_stopping || m_queue.empty())
                return;
            next = std::move(m_queue.front());
            m_queue.pop_front();
        }
        const std::string& message = next.second;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(next.first + m_limit - Clock::now());
        const int sent = left.count() > 0
                             ? m_peer->WriteWithin(message.data(), message.size(), static_cast<std::uint32_t>(left.count()))
                             : 0;
        if (sent == static_cast<int>(message.size()))
            continue;
        {
            std::lock_guard lock(m_mutex);
            // Stopped meanwhile: the connection was closed by its owner.
            if (m_stopping)
                return;
            m_broken = true;
            m_queue.clear();
        }
        // Closed here, where waiting for its watcher to end holds up no
        // window.
        m_peer->Close();
        m_failed();
        return;
    }
}

CConnectionCloser::CConnectionCloser() : m_thread([this] { run(); }) {}

CConnectionCloser::~CConnectionCloser()
{
    {
        std::lock_guard lock(m_mutex);
        m_ending = true;
    }
    m_changed.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

void CConnectionCloser::Hand(std::shared_ptr<shared::CNetPeerSocket> peer, std::unique_ptr<CPupilSender> sender)
{
    if (sender) {
        sender->Stop();
        if (!peer)
            peer = sender->Peer();
    }
    {
        std::lock_guard lock(m_mutex);
        m_work.push_back({std::move(peer), std::move(sender)});
    }
    m_changed.notify_all();
}

void CConnectionCloser::Drain()
{
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return m_work.empty() && m_busy == 0; });
}

void CConnectionCloser::run()
{
    for (;;) {
        Work work;
        {
            std::unique_lock lock(m_mutex);
            m_changed.wait(lock, [this] { return m_ending || !m_work.empty(); });
            if (m_work.empty())
                return;
            work = std::move(m_work.front());
            m_work.pop_front();
            ++m_busy;
        }
        // The socket first: a write under way then fails at once, and the
        // sender's thread ends.
        if (work.peer)
            work.peer->Close();
        work.sender.reset();
        work.peer.reset();
        {
            std::lock_guard lock(m_mutex);
            --m_busy;
        }
        m_changed.notify_all();
    }
}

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
    const auto sliceEnd = std::chrono::steady_clock::now() + kQueueSlice;
    // One at a time: a call may open a box whose loop runs the rest.
    for (;;) {
        if (std::chrono::steady_clock::now() >= sliceEnd) {
            // The rest after the window's pending events: the descriptor
            // wakes this again.
            const std::uint64_t one = 1;
            [[maybe_unused]] const ssize_t written = ::write(m_wakeFd, &one, sizeof one);
            return;
        }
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
            m_streams[peer] = std::make_unique<Incoming>(name);
        else
            m_streams.erase(peer);
    }
    // Only accepted connections are shared; the listening socket's own
    // failure needs no row. The queued call holds the peer, so the server
    // dropping it meanwhile cannot delete it under the call.
    std::shared_ptr<shared::CNetPeerSocket> held = peer->weak_from_this().lock();
    if (!held)
        return;
    queue([frame = m_frame, peer = std::move(held), name, code](CPupilNetListener& listener) {
        if (code == shared::NetEvent::Established) {
            frame->OnPupilConnection(name, true);
            return;
        }
        frame->OnPupilConnection(name, false);
        // Closed by the closer, never on its own watcher, and without
        // holding up this thread.
        listener.StopSender(peer);
    });
}

void CPupilNetListener::OnPeerData(shared::CNetPeerSocket* peer, const std::string& text)
{
    Incoming* incoming = nullptr;
    {
        std::lock_guard lock(m_streamsMutex);
        std::unique_ptr<Incoming>& slot = m_streams[peer];
        if (!slot)
            slot = std::make_unique<Incoming>(peer->GetAddress());
        incoming = slot.get();
    }
    // Only this peer's watcher uses its stream and its bound.
    std::vector<std::string> messages = incoming->stream.Append(text);
    if (messages.empty())
        return;
    const std::string name = peer->GetAddress();
    for (std::string& message : messages) {
        if (CommandNumberOf(message) == 5) {
            if (!incoming->returnedSets.Admit(CReturnedSetLimit::Clock::now())) {
                // The first of a run is logged at once, the rest counted:
                // a flood does not turn into a flood of log lines.
                if (incoming->dropped++ == 0)
                    shared::NetLogWrite("Task set from " + name + " dropped: more than " +
                                        std::to_string(CReturnedSetLimit::kPerMinute) +
                                        " returned within a minute; the next ones are dropped too until the "
                                        "minute has passed\r\n");
                continue;
            }
        }
        // The run of drops ends with the next message handed on.
        if (incoming->dropped > 0) {
            shared::NetLogWrite(std::to_string(incoming->dropped) + " task sets from " + name + " were dropped\r\n");
            incoming->dropped = 0;
        }
        queue([frame = m_frame, name, message = std::move(message)](CPupilNetListener&) {
            frame->ParseNetMessage(name, message);
        });
    }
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
    // What was sent before the close goes out first (the lesson's stop),
    // each connection within its limit, side by side.
    for (auto& [peer, sender] : m_senders)
        sender->Finish();
    m_closer.Drain();
    std::unique_ptr<shared::CNetPeerSocket> server;
    {
        std::lock_guard lock(m_serverMutex);
        server.swap(m_server);
        ++m_generation;
    }
    server.reset();
    m_senders.clear();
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

void CPupilNetListener::Send(const std::string& name, std::string message)
{
    const std::shared_ptr<shared::CNetPeerSocket> peer = FindPeer(name);
    if (!peer)
        return;
    std::unique_ptr<CPupilSender>& sender = m_senders[peer.get()];
    if (!sender) {
        // The failure report holds the peer, so no later connection can
        // take its address before the report is read.
        sender = std::make_unique<CPupilSender>(peer, kSendLimit, [this, peer] {
            // A pupil who does not read would hold its messages up for ever.
            shared::NetLogWrite("Could not send to " + peer->GetAddress() + " within 5 s: connection closed\r\n");
            queue([peer](CPupilNetListener& listener) { listener.onSendFailed(peer); });
        });
    }
    sender->Send(std::move(message));
}

void CPupilNetListener::StopSender(const std::shared_ptr<shared::CNetPeerSocket>& peer)
{
    const auto found = m_senders.find(peer.get());
    std::unique_ptr<CPupilSender> sender;
    if (found != m_senders.end()) {
        sender = std::move(found->second);
        m_senders.erase(found);
    }
    m_closer.Hand(peer, std::move(sender));
}

void CPupilNetListener::onSendFailed(const std::shared_ptr<shared::CNetPeerSocket>& peer)
{
    if (m_senders.find(peer.get()) == m_senders.end())
        return;
    const std::string name = peer->GetAddress();
    StopSender(peer);
    // The sender closed the connection, its watcher returned without the
    // event 2 that drops a stream: dropped here.
    ForgetPeer(peer.get());
    // Greyed, unless the pupil is back on a connection of its own.
    if (!FindPeer(name))
        m_frame->OnPupilConnection(name, false);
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

void CCoursewrightMainFrame::SendToPupil(const std::string& peerName, std::string message)
{
    if (m_net)
        m_net->Send(peerName, std::move(message));
}

void CCoursewrightMainFrame::OnPupilConnection(const std::string& peerName, bool connected)
{
    if (!m_pupilDlg)
        return;
    CPupilDlg& list = *m_pupilDlg;
    m_netReported.erase(platform::text::asciiLower(peerName));
    int row = list.FindPupil(peerName);
    // Files still queued for this computer belong to a connection that is gone.
    DropLessonFiles(peerName);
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
    } else if (!m_lessonRunning) {
        // During a lesson a pupil who comes back keeps its row's ticks: it
        // is in the lesson as it was.
        list.SetPupilCheck(row, CPupilDlg::ColCheck, 0);
        list.SetPupilCheck(row, CPupilDlg::ColGroup, 0);
    }
    list.SetPupilText(row, CPupilDlg::ColComp, peerName);
    list.SetPupilText(row, CPupilDlg::ColStatus, kStatusConnected);
    list.SetPupilActive(row, true);
    list.setUpdatesEnabled(true);
    SendToPupil(peerName, BuildGreetingMessage());
    if (m_lessonRunning)
        ResumeLesson(row, peerName);
}

void CCoursewrightMainFrame::ParseNetMessage(const std::string& peerName, const std::string& message)
{
    if (!m_pupilDlg)
        return;
    CPupilDlg& list = *m_pupilDlg;
    const int row = list.FindPupil(peerName);
    if (row < 0) {
        shared::NetLogWrite("Message from " + peerName + " dropped: the computer has no row\r\n");
        return;
    }
    const PupilMessage parsed = coursewright::ParseNetMessage(message);
    switch (parsed.command) {
    case PupilCommand::Malformed:
        shared::NetLogWrite("Message from " + peerName + " dropped: it does not begin with <cmdID> and a number (" +
                            std::to_string(message.size()) + " bytes)\r\n");
        break;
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
    if (!TellNetworkFault(peerName, kUnknownCommand))
        shared::NetLogWrite("Unknown network command " + std::to_string(command) + " from " + peerName + "\r\n");
}

bool CCoursewrightMainFrame::TellNetworkFault(const std::string& peerName, const std::string& text)
{
    // Any pupil can cause these: one box at a time and one per connection,
    // the rest to the log.
    if (m_netBoxOpen || !m_netReported.insert(platform::text::asciiLower(peerName)).second)
        return false;
    m_netBoxOpen = true;
    DoMessageBox(text);
    m_netBoxOpen = false;
    return true;
}

void CCoursewrightMainFrame::OnLessonAction(const std::string& target, bool scriptLink)
{
    if (!m_lessonRunning || m_lessonMode == 2 || !m_pupilDlg)
        return;
    if (!scriptLink && target == m_lastLessonHref)
        return;
    // A script link may be followed twice on purpose (it toggles).
    m_lastLessonHref = scriptLink ? std::string() : target;
    const std::string message = BuildLessonNavigationMessage(scriptLink, target);
    // A pupil who comes back is taken to the page and through its script
    // links (a worked solution's steps) in order; a page's links are bounded.
    if (!scriptLink)
        m_lessonNavigation.clear();
    if (m_lessonNavigation.size() < kResumedNavigations)
        m_lessonNavigation.push_back(message);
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
