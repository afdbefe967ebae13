#pragma once
// Checks that a program's windows open whole on the test screen: a window
// shown (a modal dialog through its own event loop) lies whole inside the
// available area, and is wide enough for the window system to show its
// title whole. Tests call shared::KeepWindowsOnScreen() first, as the
// programs do at start.
#include <gtest/gtest.h>

#include <QDialog>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <string>

#include "shared/widgets/screen_fit.h"

namespace testsupport {

// Whether `window`, shown, lies whole inside the available area and is wide
// enough for its title.
inline ::testing::AssertionResult WholeOnScreen(const QWidget& window)
{
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect outer = window.frameGeometry();
    const std::string title = window.windowTitle().toStdString();
    const std::string where = "\"" + title + "\" at " + std::to_string(outer.x()) + "," + std::to_string(outer.y()) +
                              " " + std::to_string(outer.width()) + "x" + std::to_string(outer.height()) + " on " +
                              std::to_string(available.width()) + "x" + std::to_string(available.height());
    if (!window.isVisible())
        return ::testing::AssertionFailure() << "\"" << title << "\" is not shown";
    if (!available.contains(outer))
        return ::testing::AssertionFailure() << where << ": not whole on the screen";
    // A tool window's small title bar shows no title.
    const int needed = std::min(shared::TitleBarWidth(window.windowTitle()), available.width());
    if (!window.isMaximized() && window.windowType() != Qt::Tool && window.width() < needed)
        return ::testing::AssertionFailure() << where << ": narrower than its title needs (" << needed << ")";
    return ::testing::AssertionSuccess() << where;
}

// Shows `dialog` as the program does (`modal`: through exec, closed again
// once looked at) and checks it with WholeOnScreen.
inline ::testing::AssertionResult OpensWholeOnScreen(QDialog& dialog, bool modal = true)
{
    ::testing::AssertionResult result = ::testing::AssertionFailure() << "never shown";
    QPointer<QDialog> shown(&dialog);
    const auto look = [&] {
        if (!QTest::qWaitForWindowExposed(shown.data())) {
            result = ::testing::AssertionFailure() << "\"" << dialog.windowTitle().toStdString() << "\" not exposed";
            return;
        }
        result = WholeOnScreen(*shown);
    };
    if (modal) {
        QTimer::singleShot(0, &dialog, [&] {
            look();
            if (shown)
                shown->reject();
        });
        dialog.exec();
    } else {
        dialog.show();
        look();
        dialog.hide();
    }
    return result;
}

}  // namespace testsupport
