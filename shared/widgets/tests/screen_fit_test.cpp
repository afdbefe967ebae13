// Top-level windows on a 1024 x 768 screen: whatever their minimum size,
// size or place, they open whole inside the available area; a window already
// inside keeps its place and size. With KeepWindowsOnScreen every dialog
// does so as it shows, wide enough for its title.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <optional>

#include "shared/widgets/screen_fit.h"

namespace shared {
namespace {

// Each case applies KeepOnScreen before the window shows. Once exposed, the whole frame,
// decorations included, must lie inside the available area. Only the case already inside also
// checks that its place and size are unchanged.
TEST(KeepOnScreen, WindowsOpenWholeInsideTheAvailableArea)
{
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    // The expected geometry depends on a 1024 x 768 available area, so any other screen stops the
    // test here.
    ASSERT_EQ(available.size(), QSize(1024, 768));
    const struct {
        const char* name;
        QSize minimum;
        std::optional<QSize> size;
        std::optional<QPoint> place;
        bool keeps;  // place and size as they were
    } cases[] = {
        {"minimum taller than the screen", {640, 900}, std::nullopt, std::nullopt, false},
        {"minimum wider and taller", {1400, 1000}, std::nullopt, std::nullopt, false},
        {"sized past the bottom right", {200, 100}, QSize(900, 700), QPoint(600, 500), false},
        {"placed left of the screen", {200, 100}, QSize(400, 300), QPoint(-300, 100), false},
        {"already inside", {200, 100}, QSize(400, 300), QPoint(100, 100), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget window;
        // A minimum larger than the screen cannot be met, so those cases check that the window
        // still ends up inside.
        window.setMinimumSize(c.minimum);
        if (c.size)
            window.resize(*c.size);
        if (c.place)
            window.move(*c.place);
        KeepOnScreen(&window);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        const QRect outer = window.frameGeometry();
        EXPECT_TRUE(available.contains(outer)) << outer.x() << "," << outer.y() << " " << outer.width() << "x"
                                               << outer.height();
        if (c.keeps) {
            EXPECT_EQ(window.pos(), *c.place);
            EXPECT_EQ(window.size(), *c.size);
        }
    }
}

TEST(KeepWindowsOnScreen, DialogsShowWholeAndWideEnoughForTheirTitles)
{
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    // Installed once for the whole process; the second call checks that repeating it does no harm.
    KeepWindowsOnScreen();
    KeepWindowsOnScreen();  // once is enough
    QWidget owner;
    owner.setWindowTitle(QStringLiteral("Власник"));
    owner.resize(600, 400);
    // The dialogs are parented to this shown window.
    owner.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
    const QString longTitle = QString::fromUtf8("Виберіть номер уроку, який треба отримати від учня");
    const struct {
        const char* name;
        QSize minimum;
        std::optional<QSize> fixed;
        QString title;
        bool modal;
    } cases[] = {
        {"minimum larger than the screen", {1300, 1000}, std::nullopt, QStringLiteral("Завдання"), false},
        {"fixed narrower than its title", {0, 0}, QSize(200, 120), longTitle, false},
        {"fixed narrower than its title, modal", {0, 0}, QSize(200, 120), longTitle, true},
        {"fixed taller than the screen, modal", {0, 0}, QSize(500, 900), QStringLiteral("Учні"), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QDialog dialog(&owner);
        dialog.setWindowTitle(c.title);
        if (c.fixed)
            dialog.setFixedSize(*c.fixed);
        else
            dialog.setMinimumSize(c.minimum);
        QRect outer;
        int width = 0;
        const auto look = [&] {
            outer = dialog.frameGeometry();
            width = dialog.width();
        };
        // exec blocks in its own event loop, so a zero-delay timer fires inside it, records the
        // geometry, then rejects the dialog to let exec return.
        if (c.modal) {
            QTimer::singleShot(0, &dialog, [&] {
                ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
                look();
                dialog.reject();
            });
            dialog.exec();
        } else {
            dialog.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
            look();
        }
        EXPECT_TRUE(available.contains(outer)) << outer.x() << "," << outer.y() << " " << outer.width() << "x"
                                               << outer.height();
        // The width must reach the title bar width, capped at the screen width, because a title
        // needing more than 1024 pixels cannot fit.
        EXPECT_GE(width, std::min(TitleBarWidth(c.title), available.width()));
        // TitleBarWidth must give at least the title's text width plus 100 pixels.
        EXPECT_GE(TitleBarWidth(c.title), QFontMetrics(QApplication::font()).horizontalAdvance(c.title) + 100);
    }
}

}  // namespace
}  // namespace shared
