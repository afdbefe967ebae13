// The frame with the real guide: its document and a task type's content,
// and its extended how-to above the maximised frame. Screenshots:
// stepwell_frame_guide.png, stepwell_howto_{frame,anim}.png.
#include "stepwell/tests/main_frame_fixture.h"

namespace stepwell::test {
namespace {

#if defined(PATHMENTOR_LIBRARY)
// The real guide, the formula control, the condition viewer and the plotter
// on the staged module, the message boxes recorded; each case makes its frame.
class FrameWithGuide : public ::testing::Test {
protected:
    void SetUp() override
    {
        testsupport::resetHives();
        ASSERT_NO_FATAL_FAILURE(
            useInstallTree(kStage, {PATHMENTOR_LIBRARY, FORMAVEL_LIBRARY, PREMISCOPE_LIBRARY, PLOTWISE_LIBRARY}));
        platform::setMessageRecorder(&messages);
    }
    void TearDown() override
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        platform::setMessageRecorder(nullptr);
        testsupport::resetHives();
    }

    platform::MessageRecorder messages;
};

// With the real guide: it loads the module's guide, takes a task type's
// content and asks for nothing. Screenshot: stepwell_frame_guide.png.
TEST_F(FrameWithGuide, TheRealGuideLoadsAndTakesTheTaskTypesContent)
{
    CStepwellMainFrame frame;
    ASSERT_EQ(frame.OnCreate(), 0);
    frame.resize(1100, 700);
    frame.show();
    ASSERT_NE(frame.guide()->GetControl(), nullptr);
    frame.SetTaskCondition(task("linear"));
    waitFor([] { return false; }, 300);
    EXPECT_TRUE(messages.messages.empty()) << texts(messages).front();
    EXPECT_EQ(frame.guide()->GetGuideDocFile(),
              shared::CSettings::Instance().GetModulePath() + "lang/ua/guide/stepwell.xml");
    frame.grab().save(STEPWELL_PNG_DIR "/stepwell_frame_guide.png");
}

// The real guide's how-to dialog over the maximised frame: "..." closes the
// dialog and brings the animation up above the frame with the keyboard,
// and again after it was minimised. Screenshot: stepwell_howto_anim.png.
TEST_F(FrameWithGuide, TheExtendedHowToComesAboveTheFrame)
{
    CStepwellMainFrame frame;
    ASSERT_EQ(frame.OnCreate(), 0);
    frame.showMaximized();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    frame.SetTaskCondition(task("quadratic"));
    QWidget* guide = frame.guide()->GetControlWindow();
    ASSERT_NE(guide, nullptr);
    // The quadratic chapter's item with extended help, its group opened.
    auto* tabs = guide->findChild<shared::CFlatTabCtrl*>(QStringLiteral("101"));
    ASSERT_NE(tabs, nullptr);
    QPushButton* howto = nullptr;
    for (int tab = 0; tab < tabs->GetItemCount() && !howto; ++tab) {
        const QPoint at = tabs->GetItemRect(tab).center();
        QWidget* target = tabs->childAt(at) ? tabs->childAt(at) : tabs;
        QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(tabs, at));
        QApplication::processEvents();
        for (QWidget* chapter : guide->findChildren<QWidget*>(QStringLiteral("chapter"))) {
            if (!chapter->isVisible())
                continue;
            for (QLabel* label : chapter->findChildren<QLabel*>(QStringLiteral("1001")))
                if (label->text() == QStringLiteral("Розв'язати квадратне рівняння")) {
                    if (!label->isVisible())
                        for (QPushButton* title : chapter->findChildren<QPushButton*>(QStringLiteral("rollupTitle")))
                            if (!label->isVisible()) {
                                QTest::mouseClick(title, Qt::LeftButton);
                                QApplication::processEvents();
                            }
                    howto = label->parentWidget()->findChild<QPushButton*>(QStringLiteral("1002"));
                }
        }
    }
    ASSERT_NE(howto, nullptr);
    ASSERT_TRUE(howto->isVisible());

    QPointer<QDialog> dialog;
    bool pressed = false;
    QTimer::singleShot(0, [&] {
        dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        auto* more = dialog->findChild<QPushButton*>(QStringLiteral("203"));
        if (!more || !more->isVisible()) {
            dialog->reject();
            return;
        }
        pressed = true;
        QTest::mouseClick(more, Qt::LeftButton);
    });
    // Should "..." leave the dialog open, OK ends it after a while.
    QTimer::singleShot(5000, [&] {
        if (QDialog* open = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            open->accept();
    });
    QTest::mouseClick(howto, Qt::LeftButton);
    ASSERT_TRUE(pressed);
    EXPECT_TRUE(!dialog || !dialog->isVisible());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    solvehost::CTaskAnimFrame* anim = frame.animFrame();
    ASSERT_NE(anim, nullptr);
    EXPECT_EQ(anim->GetAnimFile(), "quadratic");
    // Owned by the frame, which the window system keeps it above; shown
    // restored, with the keyboard.
    ASSERT_NE(anim->windowHandle(), nullptr);
    EXPECT_EQ(anim->windowHandle()->transientParent(), frame.windowHandle());
    EXPECT_TRUE(anim->isVisible());
    EXPECT_FALSE(anim->isMinimized());
    EXPECT_TRUE(QTest::qWaitForWindowActive(anim));
    EXPECT_EQ(QApplication::activeWindow(), anim);
    frame.grab().save(STEPWELL_PNG_DIR "/stepwell_howto_frame.png");
    anim->grab().save(STEPWELL_PNG_DIR "/stepwell_howto_anim.png");

    // Minimised, the frame active again, asked once more from the dialog.
    anim->showMinimized();
    frame.activateWindow();
    QTimer::singleShot(0, [&] {
        if (QDialog* open = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            QTest::mouseClick(open->findChild<QPushButton*>(QStringLiteral("203")), Qt::LeftButton);
    });
    QTest::mouseClick(howto, Qt::LeftButton);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(frame.animFrame(), anim);
    EXPECT_FALSE(anim->isMinimized());
    EXPECT_TRUE(QTest::qWaitForWindowActive(anim));
    EXPECT_EQ(QApplication::activeWindow(), anim);
    EXPECT_TRUE(messages.messages.empty()) << texts(messages).front();
}
#endif

}  // namespace
}  // namespace stepwell::test
