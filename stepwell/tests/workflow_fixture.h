#pragma once
// The transformation workflow's cases share this fixture: the frame with the
// real formula control and condition viewer, the stand-in kernel on the
// staged module and the guide's recording stand-in (or, for the installed
// cases, the installed tree with its real components); gestures on the
// active step, the kernel's log (solution.txt) with each request and reply,
// the recorded messages, tasks sent from another process and screenshots
// (stepwell_workflow_*.png). Each case builds one frame.
#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QApplication>
#include <QProcess>
#include <QPushButton>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QWheelEvent>
#include <QWindow>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <sstream>
#include <stdexcept>

#include "constructions/tickrule/tickrule_ids.h"
#include "formula/control/tests/control_host.h"
#include "platform/com/com.h"
#include "platform/ipc/ipc.h"
#include "platform/paths.h"
#include "platform/registry.h"
#include "shared/language.h"
#include "shared/print/print_html_view.h"
#include "shared/settings.h"
#include "shared/widgets/docking_pane_bar.h"
#include "solvehost/anim/task_anim_frame.h"
#include "solvehost/premiscope_ctrl.h"
#include "solvehost/proportional_splitter_wnd.h"
#include "solvehost/tests/test_component_ids.h"
#include "stepwell/app/additional_dialog.h"
#include "stepwell/app/answer_wnd.h"
#include "stepwell/app/command_ids.h"
#include "stepwell/app/condition_editor_ctrl.h"
#include "stepwell/app/main_frame.h"
#include "stepwell/app/task_begin_dialog.h"
#include "stepwell/app/task_dialogs.h"
#include "stepwell/tests/stepwell_test_support.h"

namespace stepwell::test {

namespace fs = std::filesystem;
using platform::MessageAnswer;

inline std::string mathml(const std::string& body)
{
    return "<math xmlns=\"http://www.w3.org/1998/Math/MathML\">" + body + "</math>";
}

// 2*x+3=7
inline const std::string kLinear =
    mathml("<mn>2</mn><mo>*</mo><mi>x</mi><mo>+</mo><mn>3</mn><mo>=</mo><mn>7</mn>");

inline std::string task(const std::string& formula, const std::string& type = "linear")
{
    return "<TASK id=\"1\" type=\"" + type + "\" title=\"Задача\"><CONDITION><TEXT>Розв'яжіть</TEXT><JOBSLIST>"
           "<JOB id=\"1\" asTask=\"yes\" number=\"yes\"><FORMULA>" + formula +
           "</FORMULA></JOB></JOBSLIST></CONDITION></TASK>";
}

class Workflow : public KernelFrameCase {
protected:
    virtual bool installed() const { return false; }
    std::string root() const override { return installed() ? std::string(TESSALY_INSTALL_ROOT) + "/" : kStage; }
    std::vector<std::string> libraries() const override
    {
        if (!installed())
            return KernelFrameCase::libraries();
        // The installed tree with all its real components, the guide too.
        std::vector<std::string> out;
        for (const char* library : {"Formavel.so", "Premiscope.so", "Tickrule.so", "Pathmentor.so", "Plotwise.so"})
            out.push_back(root() + "kernel/bin/" + library);
        return out;
    }

    // A task set and begun: its first step holds the job's formula.
    void begin(const std::string& formula, const std::string& type = "linear")
    {
        frame->SetTaskCondition(task(formula, type));
        frame->OnBeginSolution();
        QApplication::processEvents();
        ASSERT_EQ(frame->solution()->Count(), 1);
        kernelLog();
        messages.messages.clear();
    }

    // The kernel's log lines since the last call ("code request -> reply").
    std::vector<std::string> kernelLog()
    {
        frame->kernel()->solveKernel()->flush();
        std::ifstream in(platform::paths::userLogFolder() + "solution.txt");
        std::vector<std::string> lines;
        std::string line;
        int read = 0;
        for (; std::getline(in, line); ++read)
            if (read >= m_logLines && line.rfind("tarvik:", 0) != 0)
                lines.push_back(line);
        m_logLines = read;
        return lines;
    }

    std::vector<std::string> texts()
    {
        std::vector<std::string> out;
        for (const platform::MessageRecord& message : messages.messages)
            out.push_back(message.text);
        messages.messages.clear();
        return out;
    }

    // The steps' formulas as lexeme text, the answer marked "answer:".
    std::vector<std::string> steps()
    {
        std::vector<std::string> out;
        for (int i = 1; i <= frame->solution()->Count(); ++i) {
            CSolutionStep* step = frame->solution()->StepAt(i);
            const std::string text = step->control() ? step->control()->GetLexemText() : "";
            out.push_back(step->GetKind() == StepKind::Answer ? "answer:" + text : text);
        }
        return out;
    }

    int checkState() { return frame->solveWnd()->GetCheckState(); }
    CSolutionStep* active() { return frame->solution()->GetActiveStep(); }
    QWidget* activeWindow() { return active()->control()->GetControlWindow(); }
    QPoint at(std::string_view lexeme, int nth)
    {
        return formula::control::test::pointOf(active()->control()->GetLexemText(), lexeme, nth);
    }

    void doubleClick(std::string_view lexeme, int nth)
    {
        const QPoint point = at(lexeme, nth);
        QTest::mouseMove(activeWindow(), point);
        QTest::mouseDClick(activeWindow(), Qt::LeftButton, {}, point);
        QApplication::processEvents();
    }
    void rightClick(std::string_view lexeme, int nth)
    {
        const QPoint point = at(lexeme, nth);
        QTest::mouseMove(activeWindow(), point);
        QTest::mouseClick(activeWindow(), Qt::RightButton, {}, point);
        QApplication::processEvents();
    }
    void drag(std::string_view from, int fromNth, std::string_view to, int toNth)
    {
        const QPoint source = at(from, fromNth);
        const QPoint target = at(to, toNth);
        QWidget* window = activeWindow();
        QTest::mousePress(window, Qt::LeftButton, {}, source);
        QTest::mouseMove(window, (source + target) / 2);
        QTest::mouseMove(window, target);
        QTest::mouseRelease(window, Qt::LeftButton, {}, target);
        QApplication::processEvents();
    }
    // A double click on the nth `lexeme` of the active step, or with a
    // target a drop of it onto the targetNth `target`.
    struct Gesture {
        const char* lexeme;
        int nth;
        const char* target = "";
        int targetNth = 0;
    };
    void perform(const Gesture& gesture)
    {
        if (*gesture.target)
            drag(gesture.lexeme, gesture.nth, gesture.target, gesture.targetNth);
        else
            doubleClick(gesture.lexeme, gesture.nth);
    }

    // A click at the right end of step `index` (from 1), as the pupil picks
    // an earlier step.
    void clickStep(int index)
    {
        const QRect rect = frame->solution()->StepAt(index)->rect;
        QTest::mouseClick(frame->solveWnd(), Qt::LeftButton, {}, QPoint(frame->solveWnd()->width() - 40, rect.top() + 5));
    }
    // The pupil's own step from the "=" picked: `keys` typed, then checked.
    void checkOwnStep(const char* keys)
    {
        rightClick("=", 0);
        frame->action(kCmdSolveStepExecute)->trigger();
        QTest::keyClicks(activeWindow(), keys);
        frame->action(kCmdSolveStepCheck)->trigger();
    }

    void shot(const char* name)
    {
        QApplication::processEvents();
        frame->grab().save(QStringLiteral(STEPWELL_PNG_DIR "/stepwell_workflow_%1.png").arg(QLatin1String(name)));
    }

    int m_logLines = 0;
};

// The task book's task `id` of `file`, as the task book holds it; empty
// when there is none.
inline std::string moduleTask(const std::string& file, const std::string& id)
{
    std::ifstream in(kStage + "modules/tessaly/lang/ua/taskbook/doc/" + file);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::size_t start = text.find("<TASK id=\"" + id + "\"");
    const std::size_t end = start == std::string::npos ? start : text.find("</TASK>", start);
    return end == std::string::npos ? std::string() : text.substr(start, end + 7 - start);
}

inline void clickId(QDialog& dialog, int id)
{
    auto* button = dialog.findChild<QPushButton*>(QString::number(id));
    ASSERT_NE(button, nullptr) << id;
    QTest::mouseClick(button, Qt::LeftButton);
}

}  // namespace stepwell::test
