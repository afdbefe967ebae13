// Top-level windows on a 1024 x 768 screen: whatever their minimum size,
// size or place, they open whole inside the available area; a window already
// inside keeps its place and size.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QWidget>

#include <optional>

#include "shared/widgets/screen_fit.h"

namespace shared {
namespace {

TEST(KeepOnScreen, WindowsOpenWholeInsideTheAvailableArea)
{
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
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

}  // namespace
}  // namespace shared
