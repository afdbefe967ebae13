#pragma once
// What the frame's, the workflow's and the typed task's cases share: the
// components registered and the suite pointed at an install tree, a fixture
// with one frame shown on it, waiting with events handled, tasks sent from a
// sibling process, the guide stand-in's log and the new-task menu's commands.
#include <gtest/gtest.h>

#include <QApplication>
#include <QProcess>
#include <QThread>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/com/com.h"
#include "platform/ipc/ipc.h"
#include "platform/message_box.h"
#include "platform/registry.h"
#include "shared/language.h"
#include "shared/settings.h"
#include "solvehost/tests/test_component_ids.h"
#include "stepwell/app/main_frame.h"
#include "testsupport/temp_dir.h"

namespace stepwell::test {

namespace registry = platform::registry;

inline const std::string kStage = std::string(STAGE_DIR) + "/";

// Registers the component libraries in this order (a later one takes back a
// CLSID an earlier one claimed) and points the suite at the install tree
// `root`, whose Stepwell language file is loaded.
inline void useInstallTree(const std::string& root, const std::vector<std::string>& libraries)
{
    for (const std::string& library : libraries)
        ASSERT_EQ(platform::com::registerLibrary(std::filesystem::absolute(library).lexically_normal().string()),
                  platform::S_OK)
            << library;
    ASSERT_EQ(registry::writeString(registry::Hive::Machine, shared::kSuiteRegistryKey, "InstallPath", root), 0);
    ASSERT_TRUE(shared::LoadLanguageFile(root + "kernel/data/lang/ua/stepwell.lng"));
}

// Handles events until `done` holds, for `rounds` rounds of at least 5 ms.
inline bool waitFor(const std::function<bool()>& done, int rounds = 600)
{
    // Asked once a round: the answer seen is the one returned.
    for (int i = 0; i < rounds; ++i) {
        if (done())
            return true;
        QApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(5);
    }
    return false;
}

// The calls the guide's recording stand-in logged, cleared when `clear`.
inline std::string guideLog(solvehost::CPathmentorCtrl& guide, bool clear = true)
{
    platform::com::DispatchDriver driver{platform::com::ComPtr<platform::com::IDispatch>(guide.GetControl())};
    std::string log = driver.getProperty<std::string>(solvehost::test::kDispLog);
    if (clear)
        driver.invoke(solvehost::test::kDispClearLog);
    return log;
}

// The new-task menu's command that makes a task of `type` (the last of them);
// 0 when there is none.
inline int newTaskCommand(const CStepwellMainFrame& frame, std::string_view type)
{
    int command = 0;
    for (const auto& [id, item] : frame.config().itemsByCommand)
        if (item.taskType == type)
            command = id;
    return command;
}

// A case with one frame on the install tree `root()` with the components of
// `libraries()`: the hives emptied around it, a temporary working folder, its
// message boxes recorded, and the frame made by `makeFrame()`, shown at
// 1000x700 and deleted at the end with what it posted for deletion.
class FrameCase : public ::testing::Test {
protected:
    void SetUp() override
    {
        testsupport::resetHives();
        m_oldDir = std::filesystem::current_path();
        std::filesystem::current_path(m_workDir.path());
        ASSERT_NO_FATAL_FAILURE(useInstallTree(root(), libraries()));
        platform::setMessageRecorder(&messages);
        frame = makeFrame();
        ASSERT_EQ(frame->OnCreate(), 0);
        frame->resize(1000, 700);
        frame->show();
        QApplication::processEvents();
    }
    void TearDown() override
    {
        frame.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        platform::setMessageRecorder(nullptr);
        std::filesystem::current_path(m_oldDir);
        testsupport::resetHives();
    }
    virtual std::string root() const { return kStage; }
    virtual std::vector<std::string> libraries() const = 0;
    virtual std::unique_ptr<CStepwellMainFrame> makeFrame() { return std::make_unique<CStepwellMainFrame>(); }

#if defined(TASK_SENDER)
    // Sends from a sibling process; this one keeps handling events meanwhile.
    bool sendFromAnotherProcess(std::uint32_t code, const std::string& text)
    {
        const std::string file = m_outbox.write("task" + std::to_string(++m_sent) + ".xml", text);
        QProcess sender;
        sender.start(TASK_SENDER, {kWindowClassName, QString::number(code), QString::fromStdString(file)});
        if (!sender.waitForStarted(5000) || !waitFor([&] { return sender.state() == QProcess::NotRunning; }))
            return false;
        return sender.exitStatus() == QProcess::NormalExit && sender.exitCode() == 0;
    }
#endif

    testsupport::TempDir m_workDir;
    testsupport::TempDir m_outbox;
    int m_sent = 0;
    std::filesystem::path m_oldDir;
    platform::MessageRecorder messages;
    std::unique_ptr<CStepwellMainFrame> frame;
};

#if defined(TICKRULE_LIBRARY)
// A frame on the staged module with the stand-in kernel, the guide's
// recording stand-in and the real formula control, condition viewer and
// number axis; its kernel started.
class KernelFrameCase : public FrameCase {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(FrameCase::SetUp());
        ASSERT_TRUE(frame->kernel()->solveKernel());
    }
    std::vector<std::string> libraries() const override
    {
        // The guide's recording stand-in first: the real controls then take their own CLSIDs back.
        return {TEST_COMPONENTS, FORMAVEL_LIBRARY, PREMISCOPE_LIBRARY, TICKRULE_LIBRARY};
    }
};
#endif

}  // namespace stepwell::test
