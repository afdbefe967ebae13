// The installed Curvance in its own process, started from another folder
// with the install root's machine hive, as the tools commands of Stepwell
// and Coursewright start it (platform::shell::startProgram of
// kernel/bin/Curvance.exe): it listens with nothing to say, takes the
// textbook's graph page and the task book's axis page as the chapter view's
// "Curvance" and "NumAxis" links send them (codes 4 and 5 through the
// launcher), loads no browser engine, and closes when asked.
#include <gtest/gtest.h>

#include <QApplication>
#include <QProcess>
#include <QTest>
#include <QWidget>


#include <chrono>
#include <cstdint>
#include <csignal>
#include <cstdlib>
#include <filesystem>

#include "platform/ipc/ipc.h"
#include "platform/registry.h"
#include "platform/shell.h"
#include "platform/xml.h"
#include "shared/launcher.h"
#include "shared/programs.h"
#include "shared/settings.h"
#include "testsupport/process_maps.h"
#include "testsupport/temp_dir.h"

namespace {

using namespace std::chrono_literals;
namespace xml = platform::xml;

const std::string kRoot = std::string(TESSALY_INSTALL_ROOT) + "/";
constexpr const char* kCurvance = "Curvance_tessaly_WindowClassName";

// The page file as the chapter view sends it for a "Curvance" or "NumAxis"
// link: the whole document with `location` on its root.
std::string linkedPage(const std::string& path)
{
    xml::Document page = xml::Document::loadFile(path);
    page.root()->setAttribute("location", path);
    return page.xml();
}

class InstalledCurvance : public ::testing::Test {
protected:
    void SetUp() override
    {
        testsupport::resetHives();
        ASSERT_TRUE(std::filesystem::exists(kRoot + "kernel/bin/Curvance")) << "install root missing: " << kRoot;
        log = elsewhere.file("messages.log");
        // What the started program inherits: the installed machine hive, a
        // message log, and the test's screen.
        saved = {std::getenv("TESSALY_MACHINE_HIVE"), std::getenv("QT_QPA_PLATFORM")};
        ::setenv("TESSALY_MACHINE_HIVE", (kRoot + "kernel/data/machine.ini").c_str(), 1);
        ::setenv("TESSALY_MESSAGE_LOG", log.c_str(), 1);
    }
    void TearDown() override
    {
        if (platform::ipc::exists(kCurvance, 200ms))
            platform::ipc::requestClose(kCurvance);
        if (pid > 0)
            ::kill(static_cast<pid_t>(pid), SIGKILL);
        restore("TESSALY_MACHINE_HIVE", saved[0]);
        restore("QT_QPA_PLATFORM", saved[1]);
        ::unsetenv("TESSALY_MESSAGE_LOG");
        testsupport::resetHives();
    }
    static void restore(const char* name, const char* value)
    {
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }

    // As the tools commands start it; true once its window listens.
    bool start()
    {
        if (!platform::shell::startProgram(kRoot + "kernel/bin/Curvance.exe", {}, {}, &pid))
            return false;
        const auto begin = std::chrono::steady_clock::now();
        while (std::chrono::steady_clock::now() - begin < 15s)
            if (platform::ipc::exists(kCurvance, 200ms))
                return true;
        return false;
    }

    testsupport::TempDir elsewhere;
    std::string log;
    std::array<const char*, 2> saved{};
    std::int64_t pid = 0;
};

TEST_F(InstalledCurvance, ToolsCommandStartsItQuietlyAndTheChapterViewsLinkOpensThePage)
{
    ASSERT_TRUE(start()) << testsupport::readFile(log);
    QWidget sender;
    shared::CProgramLauncher& launcher = shared::CProgramLauncher::Instance();
    const std::string page = kRoot + "modules/tessaly/lang/ua/textbook/tasks/graph_task_quadratic.xml";
    EXPECT_TRUE(launcher.Launch(&sender, shared::ProgramKind::Curvance, shared::CopyDataCode::CurvanceGraphTask,
                                linkedPage(page)));
    EXPECT_TRUE(launcher.Launch(&sender, shared::ProgramKind::Curvance, shared::CopyDataCode::CurvanceAxisTask,
                                linkedPage(kRoot + "modules/tessaly/lang/ua/taskbook/tasks/axis_task_linear.xml")));
    QTest::qWait(500);
    EXPECT_TRUE(platform::ipc::exists(kCurvance, 1s));
    // Nothing to say: no message box at start, nor for the pages.
    EXPECT_EQ(testsupport::readFile(log), "");
    // It shows no web page: neither the browser engine nor an OpenGL driver is loaded.
    EXPECT_EQ(testsupport::webEngineAndGlLibrariesMapped(pid), std::vector<std::string>{});
    EXPECT_EQ(platform::ipc::requestClose(kCurvance), platform::ipc::SendResult::Received);
}

}  // namespace
