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
#include "stepwell/tests/stepwell_test_support.h"

namespace stepwell::test {

using platform::MessageAnswer;

inline const std::string kEquation =
    "<math xmlns=\"http://www.w3.org/1998/Math/MathML\"><mi>x</mi><mo>+</mo><mn>1</mn><mo>=</mo><mn>3</mn></math>";

inline std::string task(const std::string& type, const std::string& id = "1")
{
    return "<TASK id=\"" + id + "\" type=\"" + type + "\" title=\"Задача\"><CONDITION><TEXT>Розв'яжіть рівняння"
           "</TEXT><JOBSLIST><JOB id=\"1\" asTask=\"yes\" number=\"yes\"><FORMULA>" +
           kEquation + "</FORMULA></JOB></JOBSLIST></CONDITION></TASK>";
}

inline std::vector<std::string> texts(const platform::MessageRecorder& recorder)
{
    std::vector<std::string> out;
    for (const platform::MessageRecord& message : recorder.messages)
        out.push_back(message.text);
    return out;
}

class Frame : public FrameCase {
protected:
    void SetUp() override
    {
        platform::shell::setRecorder(&shell);
        FrameCase::SetUp();
    }
    void TearDown() override
    {
        FrameCase::TearDown();
        platform::shell::setRecorder(nullptr);
    }
    std::vector<std::string> libraries() const override
    {
        // The guide stand-in first: the real controls then take their own CLSIDs back.
        return {TEST_COMPONENTS, FORMAVEL_LIBRARY, PREMISCOPE_LIBRARY};
    }

    bool send(std::uint32_t code, const std::string& text)
    {
        return platform::ipc::sendCopyData(kWindowClassName, code, text) == platform::ipc::SendResult::Received;
    }

    platform::shell::Recorder shell;
};

}  // namespace stepwell::test
