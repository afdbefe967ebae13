// coursewright-pupil-sim: stands for the program on a pupil's computer, to
// try the teacher's pupil server by hand and in tests. It connects to the
// server as one pupil and, as that pupil, runs the installed Stepwell: the
// first task of every set the teacher sends is opened there, and what the
// pupil saves comes back (Stepwell hands it to the lesson player, whose
// place this program takes) and goes to the teacher as the set's return.
//
//   coursewright-pupil-sim --install-root <root> --pupil-folder <folder>
//       [--server 127.0.0.1] [--port 27005] [--bind 127.0.0.2]
//       [--class <class>] [--name <name>]
//
// The pupil folder holds the pupil's own user hive (logged in, not a
// teacher) and program endpoints, so a teacher's programs on the same
// computer are left alone. Lines on standard output say what happened.
#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>

#include "coursewright/net/pupil_messages.h"
#include "coursewright/tests/pupil_sim/pupil_sim.h"
#include "platform/ipc/ipc.h"
#include "platform/text.h"
#include "shared/programs.h"
#include "shared/settings.h"

namespace {

using namespace std::chrono_literals;
using coursewright::pupil_sim::CSimulatedPupil;
using coursewright::pupil_sim::TaskSet;

std::atomic<bool> g_stop{false};

void onSignal(int)
{
    g_stop = true;
}

struct Options {
    std::string installRoot;
    std::string pupilFolder;
    std::string server = "127.0.0.1";
    std::string port = coursewright::kPupilServerPort;
    std::string bind = "127.0.0.2";
    std::string className = "7-А";
    std::string name = "Учень";
};

int usage(const char* why)
{
    std::fprintf(stderr,
                 "coursewright-pupil-sim: %s\nusage: coursewright-pupil-sim --install-root <root> --pupil-folder "
                 "<folder> [--server <address>] [--port <port>] [--bind <address>] [--class <class>] [--name <name>]\n",
                 why);
    return 2;
}

void say(const std::string& line)
{
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

// The pupil's Stepwell: started once, handed tasks.
class PupilDesk {
public:
    PupilDesk(std::string installRoot) : m_installRoot(std::move(installRoot)) {}
    ~PupilDesk()
    {
        if (m_stepwell.state() != QProcess::NotRunning) {
            m_stepwell.terminate();
            if (!m_stepwell.waitForFinished(5000)) {
                m_stepwell.kill();
                m_stepwell.waitForFinished(5000);
            }
        }
    }

    void open(const TaskSet& set)
    {
        const std::optional<std::string> task = coursewright::pupil_sim::FirstTask(set.tasks);
        if (!task) {
            say("set " + set.id + ": no task");
            return;
        }
        const std::string stepwell = shared::WindowClassName(shared::ProgramKind::Stepwell);
        if (!platform::ipc::exists(stepwell, 200ms)) {
            if (m_stepwell.state() == QProcess::NotRunning) {
                m_stepwell.setProgram(QString::fromStdString(m_installRoot + "/kernel/bin/Stepwell"));
                m_stepwell.setProcessChannelMode(QProcess::ForwardedChannels);
                m_stepwell.start();
            }
            const auto deadline = std::chrono::steady_clock::now() + 30s;
            while (!platform::ipc::exists(stepwell, 200ms) && m_stepwell.state() != QProcess::NotRunning &&
                   std::chrono::steady_clock::now() < deadline)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
        }
        const platform::ipc::SendResult result =
            platform::ipc::sendCopyData(stepwell, shared::CopyDataCode::OpenTask, *task);
        say("set " + set.id + ": first task " +
            (result == platform::ipc::SendResult::Received ? std::string("opened in Stepwell")
                                                           : std::string("not handed to Stepwell")));
    }

private:
    std::string m_installRoot;
    QProcess m_stepwell;
};

bool parse(int argc, char** argv, Options& options)
{
    const std::map<std::string, std::string*> fields{
        {"--install-root", &options.installRoot}, {"--pupil-folder", &options.pupilFolder},
        {"--server", &options.server},            {"--port", &options.port},
        {"--bind", &options.bind},                {"--class", &options.className},
        {"--name", &options.name},
    };
    for (int i = 1; i < argc; i += 2) {
        const auto field = fields.find(argv[i]);
        if (field == fields.end() || i + 1 >= argc)
            return false;
        *field->second = argv[i + 1];
    }
    return !options.installRoot.empty() && !options.pupilFolder.empty();
}

}  // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!parse(argc, argv, options))
        return usage("the install root and the pupil folder are needed");
    const std::optional<long long> port = platform::text::parseInt(options.port);
    if (!port || *port <= 0 || *port > 65535)
        return usage("not a port");

    // The pupil's own hive, endpoints and folders, before anything reads
    // them; the started Stepwell inherits them.
    const std::filesystem::path folder = std::filesystem::absolute(options.pupilFolder);
    std::error_code error;
    for (const char* sub : {"config", "data", "state", "cache", "ipc"})
        std::filesystem::create_directories(folder / sub, error);
    ::setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (folder / "data").c_str(), 1);
    ::setenv("XDG_STATE_HOME", (folder / "state").c_str(), 1);
    ::setenv("XDG_CACHE_HOME", (folder / "cache").c_str(), 1);
    ::setenv("TESSALY_IPC_DIR", (folder / "ipc").c_str(), 1);
    ::setenv("TESSALY_MACHINE_HIVE", (options.installRoot + "/kernel/data/machine.ini").c_str(), 1);
    const shared::CSettings& settings = shared::CSettings::Instance();
    if (settings.SetUser(options.className, options.name) != 0 || settings.SetUserPersonified(true) != 0 ||
        settings.SetPupil() != 0)
        return usage("the pupil's hive cannot be written");

    QCoreApplication application(argc, argv);
    std::signal(SIGTERM, onSignal);
    std::signal(SIGINT, onSignal);

    PupilDesk desk(options.installRoot);
    coursewright::pupil_sim::PupilScript script;
    script.localAddress = options.bind;
    script.className = options.className;
    script.name = options.name;
    CSimulatedPupil pupil(script);

    // The set whose task is open: what Stepwell saves is returned as it.
    std::mutex currentMutex;
    std::string current;
    pupil.SetSetHandler([&](const TaskSet& set) {
        {
            std::lock_guard lock(currentMutex);
            current = set.id;
        }
        say("set " + set.id + " received: " + set.name);
        QMetaObject::invokeMethod(&application, [&desk, set] { desk.open(set); }, Qt::QueuedConnection);
    });

    const platform::ipc::Listener player(
        nullptr, shared::WindowClassName(shared::ProgramKind::Tutelary),
        [&](std::uint32_t code, std::string text) {
            if (code != shared::CopyDataCode::SavedFormulaTask)
                return;
            const std::size_t task = text.find("<TASK");
            std::string id;
            {
                std::lock_guard lock(currentMutex);
                id = current;
            }
            if (task == std::string::npos || id.empty()) {
                say("a saved task without a set: not returned");
                return;
            }
            pupil.SetAnswer(id, text.substr(task));
            // The sender waits until this returns: the set goes out later.
            QMetaObject::invokeMethod(
                &application, [&pupil, id] { say("set " + id + (pupil.ReturnSet(id) ? ": returned" : ": not returned")); },
                Qt::QueuedConnection);
        });
    if (!player.isListening())
        return usage("cannot listen for saved tasks");

    if (!pupil.Connect(options.server, static_cast<std::uint16_t>(*port))) {
        std::fprintf(stderr, "coursewright-pupil-sim: %s\n", pupil.LastError().c_str());
        return 1;
    }
    say("connected from " + options.bind);

    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (g_stop || !pupil.IsOpen())
            application.quit();
    });
    watch.start(100);
    application.exec();
    say(g_stop ? "stopped" : "the teacher closed the connection");
    return 0;
}
