// coursewright-pupil-sim end to end with the installed Stepwell: a small
// teacher's server of this test sends it a set of two task-book tasks over
// loopback; the program, as a logged-in pupil, opens the first in Stepwell,
// which starts without a message and starts its kernel (its log appears in
// kernel/bin). A task saved to the program (as Stepwell saves to the lesson
// player) goes back to the teacher as the set.
#include <gtest/gtest.h>

#include <QApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>

#include <sys/socket.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "coursewright/net/pupil_messages.h"
#include "coursewright/net/pupil_protocol.h"
#include "coursewright/tests/pupil_sim/loopback_teacher.h"
#include "coursewright/tests/pupil_sim/pupil_sim.h"
#include "platform/ipc/ipc.h"
#include "platform/xml.h"
#include "shared/programs.h"
#include "testsupport/temp_dir.h"

namespace coursewright::pupil_sim {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

const std::string kRoot = std::string(TESSALY_INSTALL_ROOT) + "/";

// The first two tasks of a task-book file, as their XML texts.
std::string twoTasks(const std::string& file)
{
    const platform::xml::Document book = platform::xml::Document::loadFile(file);
    const std::vector<platform::xml::Node> tasks = platform::xml::selectList(book.node(), "//TASK");
    return tasks.size() < 2 ? std::string() : tasks[0].xml() + tasks[1].xml();
}

class PupilProgram : public ::testing::Test {
protected:
    void TearDown() override
    {
        if (program.state() != QProcess::NotRunning) {
            program.terminate();
            if (!program.waitForFinished(15000)) {
                program.kill();
                program.waitForFinished(5000);
            }
        }
    }

    // Runs `act` with the pupil's endpoint folder as this process's own.
    template <typename Act>
    auto withPupilEndpoints(Act act)
    {
        const char* own = std::getenv("TESSALY_IPC_DIR");
        const std::string ownFolder = own ? own : "";
        ::setenv("TESSALY_IPC_DIR", (pupilFolder.path() + "ipc").c_str(), 1);
        auto result = act();
        ::setenv("TESSALY_IPC_DIR", ownFolder.c_str(), 1);
        return result;
    }

    // Waits (keeping events running) until the program's output holds `line`.
    bool waitForOutput(const std::string& line, std::chrono::milliseconds limit)
    {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (output.find(line) == std::string::npos && std::chrono::steady_clock::now() < deadline &&
               program.state() != QProcess::NotRunning) {
            program.waitForReadyRead(100);
            output += program.readAllStandardOutput().toStdString();
        }
        output += program.readAllStandardOutput().toStdString();
        return output.find(line) != std::string::npos;
    }

    testsupport::TempDir pupilFolder;
    testsupport::TempDir logs;
    QProcess program;
    std::string output;
};

TEST_F(PupilProgram, OpensTheFirstTaskOfASetInStepwellAndReturnsWhatIsSaved)
{
    ASSERT_TRUE(fs::exists(kRoot + "kernel/bin/Stepwell")) << "install root missing: " << kRoot;
    const std::string tasks = twoTasks(kRoot + "modules/tessaly/lang/ua/taskbook/doc/linear.xml");
    ASSERT_FALSE(tasks.empty());
    // Stepwell's kernel log, in the pupil's own log folder.
    const std::string kernelLog = pupilFolder.path() + "state/Pelmarin/Tessaly/Stepwell/solution.txt";
    const std::string messageLog = logs.file("messages.log");

    LoopbackTeacher teacher;
    ASSERT_NE(teacher.port(), 0);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("TESSALY_MESSAGE_LOG", QString::fromStdString(messageLog));
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::SeparateChannels);
    program.start(PUPIL_SIM, {"--install-root", QString::fromStdString(kRoot), "--pupil-folder",
                              QString::fromStdString(pupilFolder.path()), "--server", "127.0.0.1", "--port",
                              QString::number(teacher.port()), "--bind", "127.0.0.5", "--class", "7-А", "--name",
                              "Іван Петренко"});
    ASSERT_TRUE(program.waitForStarted(5000));

    const std::unique_ptr<LoopbackConnection> pupil = teacher.accept(15s);
    ASSERT_TRUE(pupil) << program.readAllStandardError().toStdString();
    EXPECT_EQ(pupil->address, "127.0.0.5");
    ASSERT_TRUE(pupil->readMessages(1));
    const std::optional<PupilIdentity> identity = ReadPupilIdentity(ParseNetMessage(pupil->messages[0]).payload);
    ASSERT_TRUE(identity) << pupil->messages[0];
    EXPECT_EQ(identity->className, "7-А");
    EXPECT_EQ(identity->name, "Іван Петренко");

    ASSERT_TRUE(pupil->send(BuildTaskSetMessage("Нова тема", 4242, "Петро", tasks)));
    ASSERT_TRUE(waitForOutput("set 4242: first task opened in Stepwell", 60s))
        << output << program.readAllStandardError().toStdString();
    for (int i = 0; i < 100 && !fs::exists(kernelLog); ++i)
        QTest::qWait(100);
    EXPECT_TRUE(fs::exists(kernelLog));
    EXPECT_FALSE(fs::exists(kRoot + "kernel/bin/solution.txt"));
    QTest::qWait(1000);
    EXPECT_EQ(testsupport::readFile(messageLog), "");

    // A save as Stepwell sends it to the lesson player, in the pupil's
    // endpoint folder: the set goes back with the saved task.
    const std::string saved = "<?xml version='1.0'?>\n<TASK id=\"1\" num=\"1\" title=\"Лінійне рівняння\">"
                              "<CONDITION/><SOLUTION/></TASK>";
    const platform::ipc::SendResult sent = withPupilEndpoints([&] {
        return platform::ipc::sendCopyData(shared::WindowClassName(shared::ProgramKind::Tutelary),
                                           shared::CopyDataCode::SavedFormulaTask, saved);
    });
    ASSERT_EQ(sent, platform::ipc::SendResult::Received);
    ASSERT_TRUE(pupil->readMessages(2, 10s));
    const PupilMessage returned = ParseNetMessage(pupil->messages[1]);
    ASSERT_EQ(returned.command, PupilCommand::Tasks);
    EXPECT_EQ(returned.payload, "<TASKS fromTeacher=\"1\" TasksID=\"4242\" ClassName=\"7-А\" UserName=\"Іван "
                                "Петренко\"><TASK id=\"1\" num=\"1\" title=\"Лінійне рівняння\"><CONDITION/>"
                                "<SOLUTION/></TASK></TASKS>");

    // The teacher closes: the program ends, and its Stepwell with it.
    ::shutdown(pupil->fd, SHUT_RDWR);
    ASSERT_TRUE(program.waitForFinished(20000));
    EXPECT_EQ(program.exitCode(), 0);
    EXPECT_FALSE(withPupilEndpoints(
        [] { return platform::ipc::exists(shared::WindowClassName(shared::ProgramKind::Stepwell), 200ms); }));
    EXPECT_EQ(testsupport::readFile(messageLog), "");
}

}  // namespace
}  // namespace coursewright::pupil_sim
