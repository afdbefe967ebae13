#include "shared/widgets/screen_fit.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QVariant>
#include <QStyle>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace shared {

namespace {

// The window system's frame around the window: the real one once it framed
// the window; before, the frame of the window's owner (or of another framed
// window of the program), which the same window system draws; else an estimate
// (a title bar and borders as the style draws them). None for a window that
// asks for none.
QMargins FrameOf(QWidget* window)
{
    if (window->windowFlags() & Qt::FramelessWindowHint)
        return {};
    const auto framed = [](const QWidget* widget) {
        return widget && widget->windowHandle() ? widget->windowHandle()->frameMargins() : QMargins();
    };
    if (const QMargins real = framed(window); !real.isNull())
        return real;
    if (window->parentWidget()) {
        if (const QMargins owner = framed(window->parentWidget()->window()); !owner.isNull())
            return owner;
    }
    for (const QWidget* other : QApplication::topLevelWidgets()) {
        if (other != window && other->isVisible() && !(other->windowState() & Qt::WindowMaximized)) {
            if (const QMargins margins = framed(other); !margins.isNull())
                return margins;
        }
    }
    const int border = window->style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth);
    return QMargins(border, window->style()->pixelMetric(QStyle::PM_TitleBarHeight) + border, border, border);
}

// Shows every kept window through KeepOnScreen: the show event comes before
// the window system maps the window, so it opens at its fitted size and place.
// Its frame is known only once the window system framed it: on the first
// exposure after the show a window that still reaches past the area (its
// frame was larger than foreseen) is moved inside.
class ScreenKeeper : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            auto* window = static_cast<QWidget*>(watched);
            if (window->isWindow() && Kept(window->windowType())) {
                KeepOnScreen(window);
                if (window->windowHandle())
                    window->windowHandle()->setProperty(kPending, true);
            }
        } else if (event->type() == QEvent::Expose && watched->isWindowType()) {
            auto* handle = static_cast<QWindow*>(watched);
            if (handle->property(kPending).toBool() && handle->isExposed() && handle->screen()) {
                handle->setProperty(kPending, false);
                for (QWidget* window : QApplication::topLevelWidgets()) {
                    if (window->windowHandle() == handle && window->isVisible() &&
                        !handle->screen()->availableGeometry().contains(window->frameGeometry()))
                        KeepOnScreen(window);
                }
            }
        }
        return false;
    }

private:
    static constexpr const char* kPending = "tessalyScreenFitPending";

    // Menus, drop-down lists and tool tips are placed by Qt itself.
    static bool Kept(Qt::WindowType type)
    {
        return type == Qt::Window || type == Qt::Dialog || type == Qt::Sheet || type == Qt::Drawer ||
               type == Qt::Tool;
    }
};

}  // namespace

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
    const QMargins frame = FrameOf(window);
    const QSize room = available.size().shrunkBy(frame);
    QSize minimum = window->minimumSize();
    // The title bar shows the whole title (a tool window's small bar, or none,
    // aside).
    if (window->windowType() != Qt::Tool && !(window->windowFlags() & Qt::FramelessWindowHint) &&
        !window->windowTitle().isEmpty())
        minimum.setWidth(std::max(minimum.width(), TitleBarWidth(window->windowTitle())));
    minimum = minimum.boundedTo(room);
    if (minimum != window->minimumSize())
        window->setMinimumSize(minimum);
    // The window system gives a maximized or full-screen window the area.
    if (window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized))
        return;
    // Not sized yet: the window would open at its size hint.
    QSize size = window->testAttribute(Qt::WA_Resized) || window->isVisible()
                     ? window->size()
                     : window->sizeHint().expandedTo(window->minimumSize());
    size = size.expandedTo(minimum).boundedTo(room);
    // A window widened as it shows stays centred where it was placed.
    const int widened = window->isVisible() ? std::max(0, size.width() - window->width()) : 0;
    if (size != window->size() || !window->isVisible())
        window->resize(size);

    // Not placed yet: the window system places a window that fits.
    if (!window->testAttribute(Qt::WA_Moved) && !window->isVisible())
        return;
    const QSize outer = size.grownBy(frame);
    const QPoint at = window->pos();
    const int x = std::clamp(at.x() - widened / 2, available.left(), available.left() + available.width() - outer.width());
    const int y = std::clamp(at.y(), available.top(), available.top() + available.height() - outer.height());
    if (QPoint(x, y) != at)
        window->move(x, y);
}

int TitleBarWidth(const QString& title)
{
    return QFontMetrics(QApplication::font()).horizontalAdvance(title) * 5 / 4 + 120;
}

void KeepWindowsOnScreen()
{
    static QPointer<ScreenKeeper> keeper;
    if (keeper || !qApp)
        return;
    keeper = new ScreenKeeper(qApp);
    qApp->installEventFilter(keeper);
}

}  // namespace shared
