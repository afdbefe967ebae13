/*
 * Turns a QDockWidget into a pane bar with a painted gripper as its title, a frame that wraps the
 * pane in a border plus a raised sizing edge on the side facing the main window, and its own
 * resize tracking. Create builds the frame and the gripper, swaps the main window's style so the
 * dock separators take no room, and watches the main window's events. A left press on the edge
 * calls startTracking, which lays a halftone line over the main window and grabs the mouse and
 * keys. Moves slide that line, and a release calls endTracking, which resizes the dock with
 * resizeDocks. Escape, window deactivation or hiding, the application going inactive and
 * updateFrame all cancel tracking without a resize. Docking changes run updateGripper, which turns
 * the gripper to suit the side or removes it once the bar floats.
 */
#include "shared/widgets/docking_pane_bar.h"

#include <QApplication>
#include <QMainWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QProxyStyle>
#include <QTimer>
#include <QVBoxLayout>

#include "platform/sys_colors.h"
#include "shared/settings.h"

namespace shared {
namespace {

constexpr int kButtonSize = 12;
// The toggle is translated by kButtonStep + 1 = 14 pixels, so two 12-pixel buttons leave a 2-pixel
// gap between them.
constexpr int kButtonStep = 13;  // from the close button to the docking toggle
constexpr int kButtonInset = 4;
// Create keeps only the bits of `style` under this mask in m_style.
constexpr unsigned kBarStyleMask = 0x40FFFF;
// Marks the main window's style as already swapped, so that a second bar on the same window does
// not wrap the proxy style again.
constexpr auto kSeparatorStyleName = "dockingPaneSeparator";

QColor themeColor(int index)
{
    const Rgb colour = GetThemeColor(index);
    return QColor(colour.red, colour.green, colour.blue);
}

// The bars size themselves by their own edges: the main window's separators
// take no room and cannot be dragged.
class SeparatorStyle : public QProxyStyle {
public:
    // With a zero separator extent the main window has no draggable gap, so DockingSizingEdge is
    // the only way to resize a bar.
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override
    {
        if (metric == PM_DockWidgetSeparatorExtent)
            return 0;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
};

void useOwnSizingEdges(QMainWindow& window)
{
    if (window.style()->objectName() == QLatin1String(kSeparatorStyleName))
        return;
    auto* style = new SeparatorStyle;
    style->setObjectName(QLatin1String(kSeparatorStyleName));
    // QWidget::setStyle does not take ownership of the style, so parenting it to the window
    // deletes it together with the window.
    style->setParent(&window);
    window.setStyle(style);
}

// Inverts every other pixel under it, as a halftone pattern drawn with
// exclusive or: white flips a pixel, black leaves it.
class TrackingLine : public QWidget {
public:
    explicit TrackingLine(QWidget* parent) : QWidget(parent)
    {
        // The line only shows where the edge will go and never catches a click, since the edge
        // holds the mouse grab while tracking.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setObjectName(QStringLiteral("dockingTrackingLine"));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        // Built once: an 8×8 checkerboard that is black where x + y is odd and white elsewhere.
        static const QImage halftone = [] {
            QImage pattern(8, 8, QImage::Format_RGB32);
            for (int y = 0; y < 8; ++y)
                for (int x = 0; x < 8; ++x)
                    pattern.setPixel(x, y, (x + y) % 2 ? 0xFF000000u : 0xFFFFFFFFu);
            return pattern;
        }();
        QPainter painter(this);
        painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        // The pattern keeps to the window's pixel grid wherever the line is.
        QBrush brush(halftone);
        // The brush is shifted by the line's own position, which anchors the checkerboard to the
        // parent's origin. The pattern then stays put on screen as the line moves a pixel at a
        // time.
        brush.setTransform(QTransform::fromTranslate(-pos().x(), -pos().y()));
        painter.fillRect(rect(), brush);
    }
};

// Draws inclusive endpoints, so callers pass a widget's rect shrunk by one pixel on the right and
// bottom to keep the lines inside it.
void draw3dRect(QPainter& painter, const QRect& r, const QColor& topLeft, const QColor& bottomRight)
{
    painter.setPen(topLeft);
    painter.drawLine(r.topLeft(), r.topRight());
    painter.drawLine(r.topLeft(), r.bottomLeft());
    painter.setPen(bottomRight);
    painter.drawLine(r.bottomLeft(), r.bottomRight());
    painter.drawLine(r.topRight(), r.bottomRight());
}

}  // namespace

// The raised edge the bar is sized by.
class DockingSizingEdge : public QWidget {
public:
    DockingSizingEdge(CDockingPaneBar& bar, QWidget* parent) : QWidget(parent), m_bar(bar)
    {
        setObjectName(QStringLiteral("dockingSizingEdge"));
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        draw3dRect(painter, rect().adjusted(0, 0, -1, -1), platform::sysColor(platform::COLOR_BTNHIGHLIGHT),
                   platform::sysColor(platform::COLOR_BTNSHADOW));
    }
    void mousePressEvent(QMouseEvent* event) override
    {
        // A second press during tracking, for example with another button held, must not restart
        // the tracking from a new origin.
        if (event->button() == Qt::LeftButton && !m_bar.isTracking())
            m_bar.startTracking(event->globalPosition().toPoint());
    }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        if (m_bar.isTracking())
            m_bar.moveTracking(event->globalPosition().toPoint());
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton && m_bar.isTracking()) {
            // Applies the release position before ending, so a release without a last move still
            // counts the full distance.
            m_bar.moveTracking(event->globalPosition().toPoint());
            m_bar.endTracking(true);
        }
    }
    void keyPressEvent(QKeyEvent* event) override
    {
        // Escape reaches this widget only because startTracking grabs the keyboard for the edge.
        if (event->key() == Qt::Key_Escape && m_bar.isTracking())
            m_bar.endTracking(false);
    }

private:
    CDockingPaneBar& m_bar;
};

// The bar's content: the border and the sizing edge around the pane, which
// fills the rest. Its preferred size is the pane's size when the bar took it.
// A press where the pane leaves it starts dragging the bar, as a press on the
// gripper does; a double click toggles docking.
class DockingPaneFrame : public QWidget {
public:
    explicit DockingPaneFrame(CDockingPaneBar& bar) : QWidget(&bar), m_bar(bar)
    {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        setMinimumSize(CDockingPaneBar::kMinimumSize, CDockingPaneBar::kMinimumSize);
        m_edge = new DockingSizingEdge(bar, this);
        // Stays hidden until setSide gives it a docked side.
        m_edge->hide();
    }
    QSize sizeHint() const override
    {
        const QMargins m = contentsMargins();
        // For example, with m_size 350×500 on a left bar the hint is 350 + b + e wide and 500 + b
        // tall.
        return m_size + QSize(m.left() + m.right(), m.top() + m.bottom());
    }

    // The border and the edge for the side the bar is docked on.
    void setSide(Qt::DockWidgetArea side)
    {
        constexpr int b = CDockingPaneBar::kBorderWidth;
        constexpr int e = CDockingPaneBar::kSizingEdge;
        switch (side) {
        // The border lies on the sides away from the main window and the sizing edge lies on the
        // side facing its centre. A top bar, for instance, has its edge along its bottom.
        case Qt::TopDockWidgetArea: setContentsMargins(0, b, b, e); break;
        case Qt::LeftDockWidgetArea: setContentsMargins(b, 0, e, b); break;
        case Qt::RightDockWidgetArea: setContentsMargins(e, 0, b, b); break;
        case Qt::BottomDockWidgetArea: setContentsMargins(0, e, b, b); break;
        default: setContentsMargins(0, 0, 0, 0); break;
        }
        m_side = side;
        // A floating bar (NoDockWidgetArea) gets all-zero margins, and the edge hides.
        m_edge->setVisible(contentsMargins() != QMargins());
        m_edge->setCursor(side == Qt::TopDockWidgetArea || side == Qt::BottomDockWidgetArea ? Qt::SizeVerCursor
                                                                                            : Qt::SizeHorCursor);
        placeEdge();
        updateGeometry();
    }
    QWidget* edge() const { return m_edge; }

    QSize m_size{100, 100};

protected:
    void resizeEvent(QResizeEvent*) override { placeEdge(); }
    void mousePressEvent(QMouseEvent* event) override
    {
        const QPoint at = event->position().toPoint();
        DockingGripper* gripper = m_bar.gripper();
        // Ignored presses propagate to the bar. These are right or middle presses, presses on the
        // margins, and any press after the gripper has been removed from a floating bar.
        if (event->button() != Qt::LeftButton || !gripper || !contentsRect().contains(at))
            return event->ignore();
        // The bar's drag begins on its title area: the press is handed to it
        // there, and the moves that follow keep their distance from it.
        m_dragOffset = gripper->geometry().center() - mapTo(&m_bar, at);
        m_dragging = true;
        forward(*event);
    }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        if (m_dragging)
            forward(*event);
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (!m_dragging)
            return;
        m_dragging = false;
        forward(*event);
    }
    void mouseDoubleClickEvent(QMouseEvent* event) override
    {
        if (event->button() != Qt::LeftButton || !contentsRect().contains(event->position().toPoint()))
            return event->ignore();
        // Clears the drag, so the release that follows the double click is not forwarded to the
        // bar.
        m_dragging = false;
        m_bar.setFloating(!m_bar.isFloating());
    }

private:
    void placeEdge()
    {
        constexpr int e = CDockingPaneBar::kSizingEdge;
        switch (m_side) {
        // The edge goes into the margin that setSide reserved for it, on the same side, so the two
        // switches must change together.
        case Qt::TopDockWidgetArea: m_edge->setGeometry(0, height() - e, width(), e); break;
        case Qt::LeftDockWidgetArea: m_edge->setGeometry(width() - e, 0, e, height()); break;
        case Qt::RightDockWidgetArea: m_edge->setGeometry(0, 0, e, height()); break;
        case Qt::BottomDockWidgetArea: m_edge->setGeometry(0, 0, width(), e); break;
        default: break;
        }
        // Raised above the pane child, so the edge stays on top and receives its own presses.
        m_edge->raise();
    }
    void forward(const QMouseEvent& event)
    {
        const QPoint at = mapTo(&m_bar, event.position().toPoint()) + m_dragOffset;
        // Only the local position is remapped; the global position, buttons and modifiers pass
        // through unchanged.
        QMouseEvent moved(event.type(), QPointF(at), event.globalPosition(), event.button(), event.buttons(),
                          event.modifiers());
        QApplication::sendEvent(&m_bar, &moved);
    }

    CDockingPaneBar& m_bar;
    DockingSizingEdge* m_edge = nullptr;
    Qt::DockWidgetArea m_side = Qt::NoDockWidgetArea;
    QPoint m_dragOffset;
    bool m_dragging = false;
};

CDockingPaneBar::CDockingPaneBar()
{
    setMinimumSize(kMinimumSize, kMinimumSize);
    QPalette background = palette();
    // Theme brush 1 paints the bar's background; the frame copies this palette in Create.
    background.setBrush(QPalette::Window, CSettings::Instance().GetThemeBrush(1));
    setPalette(background);
    setAutoFillBackground(true);
}

CDockingPaneBar::~CDockingPaneBar()
{
    if (!m_child)
        return;
    // The placeholder pane that Create made is deleted. A pane the caller gave or a factory made
    // is detached instead, so it outlives the bar.
    if (m_ownsChild)
        delete m_child.data();
    else
        m_child->setParent(nullptr);
}

bool CDockingPaneBar::Create(QMainWindow* parent, QWidget* child, const QString& title, int id, unsigned style,
                             const ChildFactory& createChild)
{
    // Fails for a null parent and on any second call, since m_content is then already set.
    if (!parent || m_content)
        return false;
    auto* content = new DockingPaneFrame(*this);
    content->setPalette(palette());
    content->setAutoFillBackground(true);
    if (child) {
        // The pane's size is read before the layout resizes it, so that it becomes the frame's
        // preferred size.
        content->m_size = child->size();
        child->setParent(content);
    } else if (createChild) {
        child = createChild(content, id);
        // A factory that returns null leaves nothing behind: the frame is deleted and the bar
        // stays uncreated.
        if (!child) {
            delete content;
            return false;
        }
        content->m_size = child->size();
    } else {
        child = new QWidget(content);
        child->setObjectName(QStringLiteral("Guide"));
        child->resize(350, 500);
        content->m_size = child->size();
        // Only this placeholder is owned by the bar, and the destructor deletes only this one.
        m_ownsChild = true;
    }
    content->layout()->addWidget(child);
    child->show();
    m_content = content;
    m_child = child;
    m_id = id;
    m_style = style & kBarStyleMask;
    setParent(parent);
    setWindowTitle(title);
    setWidget(content);
    m_gripper = new DockingGripper(*this);
    setTitleBarWidget(m_gripper);
    useOwnSizingEdges(*parent);
    // Lets eventFilter see the main window's deactivation and hiding while tracking.
    parent->installEventFilter(this);
    connect(this, &QDockWidget::topLevelChanged, this, [this] { updateGripper(); });
    connect(this, &QDockWidget::dockLocationChanged, this, [this] { updateGripper(); });
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        // A grab left over from tracking must not outlive the application losing activity, so
        // tracking ends without a resize.
        if (state != Qt::ApplicationActive && isTracking())
            endTracking(false);
    });
    updateFrame();
    return true;
}

Qt::DockWidgetArea CDockingPaneBar::dockSide() const
{
    auto* window = qobject_cast<QMainWindow*>(parentWidget());
    if (isFloating() || !window)
        return Qt::NoDockWidgetArea;
    // dockWidgetArea takes a non-const pointer, hence the cast.
    return window->dockWidgetArea(const_cast<CDockingPaneBar*>(this));
}

QWidget* CDockingPaneBar::sizingEdge() const
{
    return m_content ? m_content->edge() : nullptr;
}

void CDockingPaneBar::updateFrame()
{
    // The tracking band was measured for the old side, so it is dropped before the margins change.
    if (isTracking())
        endTracking(false);
    if (m_content)
        m_content->setSide(dockSide());
}

bool CDockingPaneBar::eventFilter(QObject* watched, QEvent* event)
{
    // The main window losing the mouse and the keys ends tracking unchanged.
    if (watched == parentWidget() && isTracking() &&
        (event->type() == QEvent::WindowDeactivate || event->type() == QEvent::Hide))
        endTracking(false);
    return QDockWidget::eventFilter(watched, event);
}

int CDockingPaneBar::trackedDistance(const QPoint& at) const
{
    const Qt::DockWidgetArea side = dockSide();
    // For example, tracking that started at y = 300 on a top bar and reaches y = 340 gives 40. Top
    // and bottom bars count vertical movement, and side bars count horizontal movement.
    return side == Qt::TopDockWidgetArea || side == Qt::BottomDockWidgetArea ? at.y() - m_trackStart.y()
                                                                            : at.x() - m_trackStart.x();
}

void CDockingPaneBar::startTracking(const QPoint& at)
{
    auto* window = qobject_cast<QMainWindow*>(parentWidget());
    QWidget* edge = sizingEdge();
    if (!window || !edge || dockSide() == Qt::NoDockWidgetArea)
        return;
    // The edge's band over the main window (4 pixels shorter along a side
    // bar), shrunk by a pixel.
    QRect band(edge->mapTo(window, QPoint(0, 0)), edge->size());
    if (dockSide() == Qt::LeftDockWidgetArea || dockSide() == Qt::RightDockWidgetArea)
        band.adjust(0, 2, 0, -2);
    band.adjust(1, 1, -1, -1);
    m_trackStart = at;
    m_trackDistance = 0;
    m_trackLineStart = band.topLeft();
    m_trackingLine = new TrackingLine(window);
    m_trackingLine->setGeometry(band);
    m_trackingLine->show();
    m_trackingLine->raise();
    // The grabs keep moves outside the edge, and Escape, arriving at the edge until endTracking
    // releases them.
    edge->grabMouse();
    edge->grabKeyboard();
}

void CDockingPaneBar::moveTracking(const QPoint& at)
{
    if (!m_trackingLine)
        return;
    m_trackDistance = trackedDistance(at);
    const Qt::DockWidgetArea side = dockSide();
    const bool across = side == Qt::TopDockWidgetArea || side == Qt::BottomDockWidgetArea;
    // The line moves only across the edge's length, keeping its start offset by the tracked
    // distance.
    m_trackingLine->move(m_trackLineStart + (across ? QPoint(0, m_trackDistance) : QPoint(m_trackDistance, 0)));
}

void CDockingPaneBar::endTracking(bool accept)
{
    if (!m_trackingLine)
        return;
    // The line and the grabs are cleared even for a cancel or a lost window, before any resize
    // decision.
    delete m_trackingLine;
    m_trackingLine = nullptr;
    if (QWidget* edge = sizingEdge()) {
        edge->releaseKeyboard();
        edge->releaseMouse();
    }
    auto* window = qobject_cast<QMainWindow*>(parentWidget());
    const Qt::DockWidgetArea side = dockSide();
    if (!accept || !window || side == Qt::NoDockWidgetArea)
        return;
    const bool across = side == Qt::TopDockWidgetArea || side == Qt::BottomDockWidgetArea;
    const int current = across ? height() : width();
    // The edge moves away from the window's side: the bar grows by as much.
    const int grown = side == Qt::TopDockWidgetArea || side == Qt::LeftDockWidgetArea ? m_trackDistance
                                                                                      : -m_trackDistance;
    const int limit = (across ? window->height() : window->width()) + current;
    // The result is clamped to at least kMinimumSize and at most the window's extent plus the
    // current size. If that upper bound is below kMinimumSize, the minimum wins.
    const int extent = std::clamp(current + grown, kMinimumSize, std::max(kMinimumSize, limit));
    window->resizeDocks({this}, {extent}, across ? Qt::Vertical : Qt::Horizontal);
}

DockingGripper* CDockingPaneBar::gripper() const
{
    // Null when a floating bar has shed its gripper; DockingPaneFrame then ignores presses instead
    // of forwarding them.
    return titleBarWidget() == m_gripper ? m_gripper : nullptr;
}

void CDockingPaneBar::updateGripper()
{
    if (!m_gripper)
        return;
    if (isFloating()) {
        updateFrame();
        if (titleBarWidget() != m_gripper)
            return;
        // Not while the bar is being dragged by its gripper: the gripper goes
        // once the drag is over.
        QTimer::singleShot(0, this, [this] {
            if (!isFloating() || titleBarWidget() != m_gripper)
                return;
            // While the bar holds the mouse grab it is still being dragged, so the check is
            // retried every 50 ms until the drag ends.
            if (QWidget::mouseGrabber() == this)
                QTimer::singleShot(50, this, [this] { updateGripper(); });
            else
                setTitleBarWidget(nullptr);
        });
        return;
    }
    updateFrame();
    auto* window = qobject_cast<QMainWindow*>(parentWidget());
    // Without a main window parent the bar is treated as docked on the left.
    const Qt::DockWidgetArea area = window ? window->dockWidgetArea(this) : Qt::LeftDockWidgetArea;
    const bool across = area == Qt::TopDockWidgetArea || area == Qt::BottomDockWidgetArea;
    // Top and bottom bars get the vertical title bar down their side, and side bars get a
    // horizontal one across the top. isVertical reads this same flag.
    setFeatures(across ? features() | DockWidgetVerticalTitleBar : features() & ~DockWidgetVerticalTitleBar);
    if (titleBarWidget() != m_gripper)
        setTitleBarWidget(m_gripper);
    m_gripper->update();
}

// DockingGripper

DockingGripper::DockingGripper(CDockingPaneBar& bar) : QWidget(&bar), m_bar(bar) {}

bool DockingGripper::isVertical() const
{
    return m_bar.features().testFlag(QDockWidget::DockWidgetVerticalTitleBar);
}

QSize DockingGripper::sizeHint() const
{
    return QSize(CDockingPaneBar::kGripperWidth, CDockingPaneBar::kGripperWidth);
}

QSize DockingGripper::minimumSizeHint() const
{
    return sizeHint();
}

QRect DockingGripper::closeButtonRect() const
{
    // Vertical: the close button sits at the top-left, at (4,2). Horizontal: it sits at the right
    // end, 2 pixels from the right and 4 from the top.
    if (isVertical())
        return QRect(kButtonInset, 2, kButtonSize, kButtonSize);
    return QRect(width() - 2 - kButtonSize, kButtonInset, kButtonSize, kButtonSize);
}

QRect DockingGripper::toggleButtonRect() const
{
    const QRect close = closeButtonRect();
    // The toggle sits 14 pixels below the close button, or 14 pixels to its left.
    return isVertical() ? close.translated(0, kButtonStep + 1) : close.translated(-kButtonStep - 1, 0);
}

void DockingGripper::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const bool vertical = isVertical();
    const QColor first = themeColor(0);
    const QColor second = themeColor(1);
    // Line by line across the gripper's length.
    const int length = vertical ? height() : width();
    for (int line = 0; line < length; ++line) {
        const auto mix = [&](int from, int to) { return from + (to - from) * line / std::max(1, length); };
        painter.setPen(QColor(mix(first.red(), second.red()), mix(first.green(), second.green()),
                              mix(first.blue(), second.blue())));
        if (vertical)
            painter.drawLine(0, line, width() - 1, line);
        else
            painter.drawLine(line, 0, line, height() - 1);
    }
    const QColor ink = themeColor(4);
    const QRect close = closeButtonRect();
    const QRect toggle = toggleButtonRect();
    painter.setPen(ink);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(close.adjusted(0, 0, -1, -1));
    painter.drawRect(toggle.adjusted(0, 0, -1, -1));
    QPen cross(ink, 2);
    cross.setCapStyle(Qt::FlatCap);
    painter.setPen(cross);
    painter.drawLine(QPoint(close.left() + 2, close.top() + 2), QPoint(close.right() - 2, close.bottom() - 2));
    painter.drawLine(QPoint(close.right() - 2, close.top() + 2), QPoint(close.left() + 2, close.bottom() - 2));
    // A 2-pixel bar, 3 pixels below the toggle's top, inset 2 pixels on each side.
    painter.fillRect(QRect(toggle.left() + 2, toggle.top() + 3, toggle.width() - 4, 2), ink);

    const QColor highlight = platform::sysColor(platform::COLOR_BTNHIGHLIGHT);
    const QColor shadow = platform::sysColor(platform::COLOR_BTNSHADOW);
    if (vertical) {
        const int top = toggle.bottom() + 5;
        const int bottom = height() - 5;
        // The two ridges fill the length past the toggle and are drawn only when there is room for
        // them.
        if (bottom > top) {
            draw3dRect(painter, QRect(6, top, 3, bottom - top), highlight, shadow);
            draw3dRect(painter, QRect(10, top, 3, bottom - top), highlight, shadow);
        }
    } else {
        const int left = 4;
        const int right = toggle.left() - 5;
        if (right > left) {
            draw3dRect(painter, QRect(left, 6, right - left, 3), highlight, shadow);
            draw3dRect(painter, QRect(left, 10, right - left, 3), highlight, shadow);
        }
    }
}

void DockingGripper::mousePressEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    if (event->button() == Qt::LeftButton && closeButtonRect().contains(at)) {
        m_bar.hide();
        return;
    }
    if (event->button() == Qt::LeftButton && toggleButtonRect().contains(at)) {
        // The toggle only makes the bar float; docking again happens by dragging or by a double
        // click.
        m_bar.setFloating(true);
        return;
    }
    // The bar moves when the gripper is dragged.
    event->ignore();
}

void DockingGripper::mouseReleaseEvent(QMouseEvent* event)
{
    // Releases and moves pass to the bar as well, so its drag started by the press can complete.
    event->ignore();
}

void DockingGripper::mouseMoveEvent(QMouseEvent* event)
{
    event->ignore();
}

void DockingGripper::mouseDoubleClickEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    // Double clicks on either button are swallowed, so a quick second click on a button does not
    // also toggle docking.
    if (closeButtonRect().contains(at) || toggleButtonRect().contains(at))
        return;
    // The bar toggles docking.
    event->ignore();
}

}  // namespace shared
