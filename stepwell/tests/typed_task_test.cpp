// A task a pupil makes in the frame by typing its start formula into the new
// task dialog, key by key as on a keyboard (no arrow keys), with the real
// formula control, the stand-in kernel on the staged module and the guide's
// recording stand-in: the task begins with the formula typed.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <string>
#include <vector>

#include "stepwell/app/command_ids.h"
#include "stepwell/app/main_frame.h"
#include "stepwell/app/solution_step.h"
#include "stepwell/app/task_dialogs.h"
#include "stepwell/app/task_solution.h"
#include "stepwell/tests/stepwell_test_support.h"

namespace stepwell {
namespace {

class TypedTask : public test::KernelFrameCase {};

// The menu's quadratic equation, its start formula typed "x^2=2x": the
// exponent ends at "=", so the task begins with x²=2x (not x to the power
// 2=2x, which the dialog would refuse).
TEST_F(TypedTask, AQuadraticEquationTypedLinearlyBegins)
{
    const int command = test::newTaskCommand(*frame, "quadratic");
    ASSERT_NE(command, 0);
    QAction* item = frame->action(command);
    ASSERT_NE(item, nullptr);

    std::string typed;
    bool accepted = false;
    QTimer::singleShot(0, [&] {
        auto* dialog = dynamic_cast<CNewTaskDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        ASSERT_NE(dialog->startControl(), nullptr);
        QWidget* start = dialog->startControl()->GetControlWindow();
        ASSERT_NE(start, nullptr);
        start->setFocus();
        for (const char key : std::string("x^2=2x"))
            QTest::keyClick(start, key);
        typed = dialog->startControl()->GetLexemText();
        auto* ok = dialog->findChild<QPushButton*>(QString::number(CNewTaskDialog::kOk));
        ASSERT_NE(ok, nullptr);
        QTest::mouseClick(ok, Qt::LeftButton);
        accepted = !dialog->isVisible();
    });
    item->trigger();
    EXPECT_EQ(typed, "@index_up$x$2#=2*x");
    EXPECT_TRUE(accepted);
    EXPECT_TRUE(messages.messages.empty());
    ASSERT_NE(frame->solution(), nullptr);
    EXPECT_NE(frame->solution()->GetTaskText().find("type=\"quadratic\""), std::string::npos);

    frame->action(kCmdSolveBegin)->trigger();
    QApplication::processEvents();
    ASSERT_EQ(frame->solution()->Count(), 1);
    EXPECT_EQ(frame->solution()->StepAt(1)->control()->GetLexemText(), "@index_up$x$2#=2*x");
    EXPECT_TRUE(messages.messages.empty());
}

}  // namespace
}  // namespace stepwell
