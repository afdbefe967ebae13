#pragma once
// The main frame's cases share this fixture: a frame with the real formula
// control and condition viewer and the host services' recording stand-in of
// the guide, on the staged module, with the program link's senders and the
// recorded message boxes and shell calls. Each case builds one frame (it
// holds a web view).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPointer>
#include <QWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QToolBar>

#include <chrono>
#include <filesystem>
#include <memory>

#include "formula/control/tests/palette_tips.h"
#include "platform/com/com.h"
#include "platform/html/html_view.h"
#include "platform/ipc/ipc.h"
#include "platform/registry.h"
#include "platform/shell.h"
#include "platform/tests/shown_buttons.h"
#include "shared/language.h"
#include "shared/print/print_html_view.h"
#include "shared/settings.h"
#include "shared/widgets/docking_pane_bar.h"
#include "shared/widgets/flat_tab_ctrl.h"
#include "solvehost/anim/task_anim_frame.h"
#include "solvehost/premiscope_ctrl.h"
#include "solvehost/proportional_splitter_wnd.h"
#include "solvehost/tests/test_component_ids.h"
#include "stepwell/app/answer_wnd.h"
#include "stepwell/app/command_ids.h"
#include "stepwell/app/condition_editor_ctrl.h"
#include "stepwell/app/main_frame.h"
#include "stepwell/app/stepwell_app.h"
#include "stepwell/app/task_dialogs.h"
#include "stepwell/model/received_task.h"
#include "testsupport/temp_dir.h"

namespace stepwell::test {

namespace registry = platform::registry;
using platform::MessageAnswer;

inline const std::string kStage = std::string(STAGE_DIR) + "/";
inline const std::string kEquation =
    "<math xmlns=\"http://www.w3.org/1998/Math/MathML\"><mi>x</mi><mo>+</mo><mn>1</mn><mo>=</mo><mn>3</mn></math>";

inline std::string task(const std::string& type, const std::string& id = "1")
{
    return "<TASK id=\"" + id + "\" type=\"" + type + "\" title=\"Задача\"><CONDITION><TEXT>Розв'яжіть рівняння"
           "</TEXT><JOBSLIST><JOB id=\"1\" asTask=\"yes\" number=\"yes\"><FORMULA>" +
           kEquation + "</FORMULA></JOB></JOBSLIST></CONDITION></TASK>";
}

inline std::string guideLog(solvehost::CPathmentorCtrl& guide, bool clear = true)
{
    platform::com::DispatchDriver driver{platform::com::ComPtr<platform::com::IDispatch>(guide.GetControl())};
    std::string log = driver.getProperty<std::string>(solvehost::test::kDispLog);
    if (clear)
        driver.invoke(solvehost::test::kDispClearLog);
    return log;
}

inline bool waitFor(const std::function<bool()>& done)
{
    // Asked once a round: the answer seen is the one returned.
    for (int i = 0; i < 300; ++i) {
        if (done())
            return true;
        QApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(5);
    }
    return false;
}

inline std::vector<std::string> texts(const platform::MessageRecorder& recorder)
{
    std::vector<std::string> out;
    for (const platform::MessageRecord& message : recorder.messages)
        out.push_back(message.text);
    return out;
}

class Frame : public ::testing::Test {
protected:
    void SetUp() override
    {
        testsupport::resetHives();
        auto absolute = [](const char* path) { return std::filesystem::absolute(path).lexically_normal().string(); };
        // The guide stand-in first: the real controls then take their own CLSIDs back.
        ASSERT_EQ(platform::com::registerLibrary(absolute(TEST_COMPONENTS)), platform::S_OK);
        ASSERT_EQ(platform::com::registerLibrary(absolute(FORMAVEL_LIBRARY)), platform::S_OK);
        ASSERT_EQ(platform::com::registerLibrary(absolute(PREMISCOPE_LIBRARY)), platform::S_OK);
        ASSERT_EQ(registry::writeString(registry::Hive::Machine, shared::kSuiteRegistryKey, "InstallPath", kStage), 0);
        ASSERT_TRUE(shared::LoadLanguageFile(kStage + "kernel/data/lang/ua/stepwell.lng"));
        platform::setMessageRecorder(&messages);
        platform::shell::setRecorder(&shell);
        frame = std::make_unique<CStepwellMainFrame>();
        ASSERT_EQ(frame->OnCreate(), 0);
        frame->resize(1000, 700);
        frame->show();
        QApplication::processEvents();
    }
    void TearDown() override
    {
        frame.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        platform::shell::setRecorder(nullptr);
        platform::setMessageRecorder(nullptr);
        testsupport::resetHives();
    }

    bool send(std::uint32_t code, const std::string& text)
    {
        return platform::ipc::sendCopyData(kWindowClassName, code, text) == platform::ipc::SendResult::Received;
    }
    // Sends from a sibling process; this one keeps handling events meanwhile.
    bool sendFromAnotherProcess(std::uint32_t code, const std::string& text)
    {
        const std::string file = outbox.write("task" + std::to_string(++sent) + ".xml", text);
        QProcess sender;
        sender.start(TASK_SENDER, {kWindowClassName, QString::number(code), QString::fromStdString(file)});
        if (!sender.waitForStarted(5000))
            return false;
        waitFor([&] { return sender.state() == QProcess::NotRunning; });
        return sender.exitStatus() == QProcess::NormalExit && sender.exitCode() == 0;
    }

    testsupport::TempDir outbox;
    int sent = 0;

    platform::MessageRecorder messages;
    platform::shell::Recorder shell;
    std::unique_ptr<CStepwellMainFrame> frame;
};

}  // namespace stepwell::test
