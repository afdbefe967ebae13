// The editor palette on a 1024 x 768 desktop with a window manager: beside a
// maximized window with the formula high in it no place holds the tall
// palette clear of the window and the formula, so it goes where it covers
// least, flush with the bottom of the screen. The window manager frames the
// palette with a title bar and borders larger than the maximized owner's
// frame it was foreseen from: it still opens whole on the screen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QWidget>

#include <filesystem>

#include "platform/com/com.h"
#include "shared/widgets/screen_fit.h"
#include "solvehost/symbrant_ctrl.h"
#include "testsupport/screen_fit_check.h"
#include "testsupport/temp_dir.h"

namespace stepwell {
namespace {

TEST(EditorPaletteOnADesktop, OpensWholeOverAMaximizedWindow)
{
    if (QGuiApplication::platformName() != QStringLiteral("xcb"))
        GTEST_SKIP() << "needs a desktop with a window manager (tools/tests/on_a_desktop.sh)";
    testsupport::resetHives();
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    ASSERT_EQ(available.size(), QSize(1024, 768));
    ASSERT_EQ(platform::com::registerLibrary(std::filesystem::absolute(FORMAVEL_LIBRARY).string()), platform::S_OK);
    shared::KeepWindowsOnScreen();
    QWidget window;
    window.setWindowTitle(QString::fromUtf8("Середовище перетворень"));
    solvehost::CSymbrantCtrl formula;
    ASSERT_TRUE(formula.Create(QString(), solvehost::WS_CHILD | solvehost::WS_VISIBLE, QRect(380, 240, 300, 40),
                               &window, 1001));
    window.showMaximized();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // The window manager maximizes and frames the window.
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.frameGeometry() == available; }, 5000))
        << window.frameGeometry().height();
    formula.ShowToolsDlg("");
    QWidget* palette = nullptr;
    for (QWidget* shown : QApplication::topLevelWidgets()) {
        if (shown->isVisible() && shown->objectName() == QStringLiteral("templatesPalette"))
            palette = shown;
    }
    ASSERT_NE(palette, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(palette));
    // Framed: its frame is larger than its client.
    ASSERT_TRUE(QTest::qWaitFor([&] { return palette->frameGeometry().height() > palette->height(); }, 5000));
    QTest::qWait(300);
    EXPECT_TRUE(testsupport::WholeOnScreen(*palette));
    // Flush with the bottom, the place that covers least.
    EXPECT_GE(palette->frameGeometry().bottom(), available.bottom() - 8);
    palette->grab().save(QStringLiteral(STEPWELL_PNG_DIR "/stepwell_palette_on_a_desktop.png"));
    formula.HideToolsDlg("");
    testsupport::resetHives();
}

}  // namespace
}  // namespace stepwell
