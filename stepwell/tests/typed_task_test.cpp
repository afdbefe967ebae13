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

#include <filesystem>
#include <memory>
#include <string>

#include "platform/com/com.h"
#include "platform/message_box.h"
#include "platform/registry.h"
#include "shared/language.h"
#include "shared/settings.h"
#include "stepwell/app/command_ids.h"
#include "stepwell/app/main_frame.h"
#include "stepwell/app/solution_step.h"
#include "stepwell/app/task_dialogs.h"
#include "stepwell/app/task_solution.h"
#include "testsupport/temp_dir.h"

namespace stepwell {
namespace {

namespace fs = std::filesystem;
namespace registry = platform::registry;

const std::string kStage = std::string(STAGE_DIR) + "/";

class TypedTask : public ::testing::Test {
protected:
    void SetUp() override
    {
        testsupport::resetHives();
        m_oldDir = fs::current_path();
        fs::current_path(m_workDir.path());
        const auto absolute = [](const std::string& path) { return fs::absolute(path).lexically_normal().string(); };
        // The guide's recording stand-in first: the real controls then take their own CLSIDs back.
        for (const char* library : {TEST_COMPONENTS, FORMAVEL_LIBRARY, PREMISCOPE_LIBRARY, TICKRULE_LIBRARY})
            ASSERT_EQ(platform::com::registerLibrary(absolute(library)), platform::S_OK) << library;
        ASSERT_EQ(registry::writeString(registry::Hive::Machine, shared::kSuiteRegistryKey, "InstallPath", kStage), 0);
        ASSERT_TRUE(shared::LoadLanguageFile(kStage + "kernel/data/lang/ua/stepwell.lng"));
        platform::setMessageRecorder(&messages);
        frame = std::make_unique<CStepwellMainFrame>();
        ASSERT_EQ(frame->OnCreate(), 0);
        frame->resize(1000, 700);
        frame->show();
        QApplication::processEvents();
        ASSERT_TRUE(frame->kernel()->solveKernel());
    }
    void TearDown() override
    {
        frame.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        platform::setMessageRecorder(nullptr);
        fs::current_path(m_oldDir);
        testsupport::resetHives();
    }

    testsupport::TempDir m_workDir;
    fs::path m_oldDir;
    platform::MessageRecorder messages;
    std::unique_ptr<CStepwellMainFrame> frame;
};

// The menu's quadratic equation, its start formula typed "x^2=2x": the
// exponent ends at "=", so the task begins with x²=2x (not x to the power
// 2=2x, which the dialog would refuse).
TEST_F(TypedTask, AQuadraticEquationTypedLinearlyBegins)
{
    int command = 0;
    for (const auto& [id, item] : frame->config().itemsByCommand)
        if (item.taskType == "quadratic")
            command = id;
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
