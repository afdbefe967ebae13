// The solver's "how to do it" window: made on the guide's first request,
// titled, sized and centred, then reused and brought to the front.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <filesystem>
#include <memory>

#include "platform/message_box.h"
#include "platform/registry.h"
#include "reckonry/guide_anim.h"
#include "reckonry/main_frame.h"
#include "shared/language.h"
#include "shared/settings.h"
#include "solvehost/anim/task_anim_frame.h"
#include "testsupport/temp_dir.h"

namespace reckonry::test {
namespace {

namespace fs = std::filesystem;

TEST(GuideAnimation, MadeOnceCentredAndReused)
{
    // The hives are reset before and after the test, so registry values such as the InstallPath
    // written below do not leak between tests.
    testsupport::resetHives();
    platform::MessageRecorder messages;
    // From here on, message boxes are recorded instead of shown. The list is emptied once the
    // frame is up, so only boxes raised by the how-to-do requests count against the empty check at
    // the end.
    platform::setMessageRecorder(&messages);
    testsupport::TempDir root;
    testsupport::TempDir workDir;
    const fs::path oldDir = fs::current_path();
    // The working folder is an empty temporary one, so the window's style sheet can only be found
    // under the install root registered below, never beside the test.
    fs::current_path(workDir.path());
    fs::create_directories(fs::path(root.path()) / "kernel/temp");
    // The install root gets its own copy of guideanim.xslt under kernel/temp, so the later check
    // of GetStyleSheet depends on the root being read from the registry.
    fs::copy_file(fs::path(TESSALY_STAGE_DIR) / "kernel/temp/guideanim.xslt",
                  fs::path(root.path()) / "kernel/temp/guideanim.xslt");
    // writeString reports success as 0.
    ASSERT_EQ(platform::registry::writeString(platform::registry::Hive::Machine, shared::kSuiteRegistryKey,
                                              "InstallPath", root.path()),
              0);
    // The title entry must be in the language table before the window is made, because the window
    // takes its title from this entry.
    shared::ProgramLanguageTable().Set("guideHowtodoExt", "Як це зробити");
    InstallGuideAnimation();
    {
        // The frame lives in its own block, so it and its window are gone before the presenter is
        // cleared and the working folder is restored.
        CReckonryMainFrame frame(Program::Reckonry);
        ASSERT_TRUE(frame.Create());
        frame.show();
        messages.messages.clear();

        frame.OnShowExtendedHowTodo("solve_linear.xml");
        // The cast fails, and the assertion stops the test, if the frame made some other kind of
        // window.
        auto* window = dynamic_cast<solvehost::CTaskAnimFrame*>(frame.GetAnimWindow());
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->GetStyleSheet(), "guideanim.xslt");
        EXPECT_EQ(window->GetAnimFile(), "solve_linear.xml");
        EXPECT_EQ(window->windowTitle(), QStringLiteral("Як це зробити"));
        EXPECT_TRUE(window->isVisible());
        EXPECT_FALSE(window->isMinimized());
        // Owned by the frame, which keeps it above itself, and given the
        // keyboard.
        ASSERT_NE(window->windowHandle(), nullptr);
        EXPECT_EQ(window->windowHandle()->transientParent(), frame.windowHandle());
        EXPECT_TRUE(QTest::qWaitForWindowActive(window));
        EXPECT_EQ(QApplication::activeWindow(), window);
        // With a work area of 1920 by 1080 at (0,0), the expected top-left is ((1920-850)/2,
        // (1080-650)/2) = (535, 215), using integer division.
        EXPECT_EQ(window->geometry().size(), QSize(850, 650));
        const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
        EXPECT_EQ(window->geometry().topLeft(),
                  QPoint(work.x() + (work.width() - 850) / 2, work.y() + (work.height() - 650) / 2));
        // The window writes the animation file it was given into the file at AnimXmlPath.
        const std::string anim = testsupport::readFile(solvehost::CTaskAnimFrame::AnimXmlPath());
        EXPECT_NE(anim.find("solve_linear.xml"), std::string::npos) << anim;

        // Minimised by the user, then asked again: the same window, restored.
        window->showMinimized();
        frame.OnShowExtendedHowTodo("factor.xml");
        EXPECT_EQ(frame.GetAnimWindow(), window);
        EXPECT_EQ(window->GetAnimFile(), "factor.xml");
        EXPECT_FALSE(window->isMinimized());
        EXPECT_TRUE(window->isVisible());
        EXPECT_TRUE(QTest::qWaitForWindowActive(window));

        // Asked from a modal hint, as the guide's hint asks: the hint closes
        // and the window comes back above the frame with the keyboard.
        frame.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
        QDialog hint(&frame);
        hint.setModal(true);
        bool timedOut = false;
        // A zero delay runs the request inside hint.exec(), while the modal hint is already up.
        QTimer::singleShot(0, &hint, [&] { frame.OnShowExtendedHowTodo("solve.xml"); });
        // If the request never closes the hint, this guard rejects it after five seconds so exec()
        // returns and the timedOut check fails. Both timers belong to the hint and go with it.
        QTimer::singleShot(5000, &hint, [&] {
            timedOut = true;
            hint.reject();
        });
        hint.exec();
        EXPECT_FALSE(timedOut);
        EXPECT_FALSE(hint.isVisible());
        EXPECT_EQ(frame.GetAnimWindow(), window);
        EXPECT_EQ(window->GetAnimFile(), "solve.xml");
        EXPECT_TRUE(QTest::qWaitForWindowActive(window));
        EXPECT_EQ(QApplication::activeWindow(), window);
        EXPECT_TRUE(messages.messages.empty());
    }
    CReckonryMainFrame::SetHowTodoPresenter({});
    fs::current_path(oldDir);
    platform::setMessageRecorder(nullptr);
    testsupport::resetHives();
}

}  // namespace
}  // namespace reckonry::test
