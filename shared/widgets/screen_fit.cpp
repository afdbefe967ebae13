#include "shared/widgets/screen_fit.h"

#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace shared {

void KeepOnScreen(QWidget* window)
{
    if (!window)
        return;
    QScreen* screen = window->windowHandle() ? window->windowHandle()->screen() : window->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect available = screen->availableGeometry();
    QMargins frame;
    if (window->windowHandle() && window->isVisible()) {
        frame = window->windowHandle()->frameMargins();
    } else {
        const int border = window->style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth);
        frame = QMargins(border, window->style()->pixelMetric(QStyle::PM_TitleBarHeight) + border, border, border);
    }
    const QSize room = available.size().shrunkBy(frame);
    window->setMinimumSize(window->minimumSize().boundedTo(room));
    // Not sized yet: the window would open at its size hint.
    QSize size = window->testAttribute(Qt::WA_Resized) || window->isVisible()
                     ? window->size()
                     : window->sizeHint().expandedTo(window->minimumSize());
    size = size.boundedTo(room);
    window->resize(size);

    // Not placed yet: the window system places a window that fits.
    if (!window->testAttribute(Qt::WA_Moved) && !window->isVisible())
        return;
    const QSize outer = size.grownBy(frame);
    const QPoint at = window->pos();
    const int x = std::clamp(at.x(), available.left(), available.left() + available.width() - outer.width());
    const int y = std::clamp(at.y(), available.top(), available.top() + available.height() - outer.height());
    if (QPoint(x, y) != at)
        window->move(x, y);
}

}  // namespace shared
