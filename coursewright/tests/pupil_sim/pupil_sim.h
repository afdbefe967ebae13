#pragma once
// Simulated pupils' computers for the teacher's pupil server: each one a
// TCP connection from its own loopback address (127.0.0.N) with a thread
// that reads the teacher's stream, speaking Windows-1251 through the
// pupils' program's own protocol library (tutelary_protocol). A script says how a pupil identifies itself (one write,
// two writes split anywhere, or merged into its next message), whether it
// returns a received task set at once and answers solution requests, or
// stops reading after the greeting; tests may also send raw bytes.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace coursewright::pupil_sim {

enum class Identify {
    OneWrite,        // the identity in one write
    Split,           // in two writes, the first `splitAt` bytes long
    MergedWithNext,  // held back and written in front of the next message
    Never,
};

struct PupilScript {
    std::string localAddress = "127.0.0.2";  // bound before connecting
    std::string className;                   // UTF-8
    std::string name;
    Identify identify = Identify::OneWrite;
    std::size_t splitAt = 0;
    bool returnTasksAtOnce = false;   // a command 5 is answered with its set
    bool answerRequests = true;       // a command 6 is answered with its set
    bool stopReading = false;         // nothing more is read after the greeting
};

// A task set as a command 5 brought it.
struct TaskSet {
    std::string id;     // TasksID
    std::string name;   // TasksName
    std::string tasks;  // the TASK elements, as received
};

// The set a command 5's payload carries, read by the pupils' program's own
// reader; none without a TASKS element from the teacher.
std::optional<TaskSet> ReadTaskSet(std::string_view payload);

// The first TASK element of a text, from "<TASK " to its "</TASK>".
std::optional<std::string> FirstTask(std::string_view text);

// A pupil's command 5 returning a set (wire bytes), as the pupils' program
// writes it.
std::string ReturnedSetMessage(std::string_view setId, std::string_view className, std::string_view name,
                               std::string_view tasks);
// A pupil's command 2 (wire bytes).
std::string IdentityMessage(std::string_view className, std::string_view name);

class CSimulatedPupil {
public:
    // Called on the pupil's thread for every command 5.
    using SetHandler = std::function<void(const TaskSet&)>;

    explicit CSimulatedPupil(PupilScript script);
    // Closes the connection and ends the thread.
    ~CSimulatedPupil();
    CSimulatedPupil(const CSimulatedPupil&) = delete;
    CSimulatedPupil& operator=(const CSimulatedPupil&) = delete;

    void SetSetHandler(SetHandler handler);  // before Connect
    // Connects from the script's address and starts reading; false (and the
    // reason in LastError) when that fails.
    bool Connect(const std::string& host, std::uint16_t port);
    void Close();

    // Writes bytes as they are (a held-back identity goes in front).
    bool Send(std::string_view bytes);
    // Returns the set of that id: the tasks given by SetAnswer, else those received.
    bool ReturnSet(const std::string& setId);
    // The tasks (UTF-8 TASK elements) the set of that id is returned with.
    void SetAnswer(const std::string& setId, std::string tasks);

    // The teacher's messages so far, as UTF-8.
    std::vector<std::string> Received() const;
    // Waits until `count` messages have come, or the connection has ended.
    bool WaitForMessages(std::size_t count, std::chrono::milliseconds limit) const;
    // Waits until the teacher has closed the connection.
    bool WaitForClose(std::chrono::milliseconds limit) const;
    bool IsOpen() const;
    const std::string& LastError() const { return m_error; }
    const PupilScript& Script() const { return m_script; }

private:
    void run();
    void handle(const std::string& message);
    void act(const std::string& message);
    bool writeAll(std::string_view bytes);

    PupilScript m_script;
    SetHandler m_onSet;
    std::string m_error;
    int m_fd = -1;
    std::thread m_thread;
    bool m_stop = false;  // these three under m_mutex
    bool m_connected = false;
    bool m_closedByPeer = false;
    std::mutex m_writeMutex;
    std::string m_heldIdentity;  // under m_writeMutex
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    std::vector<std::string> m_received;
    std::map<std::string, TaskSet> m_sets;
    std::map<std::string, std::string> m_answers;
};

}  // namespace coursewright::pupil_sim
