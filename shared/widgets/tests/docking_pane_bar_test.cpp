// The docking pane bar in a main window: its minimum size, the gripper's
// buttons and double click, the pane inside its border and sizing edge, the
// edge's tracking line and sizing, dragging by its own area, what happens to
// the pane when the bar goes first, and screenshots docked, tracking and
// floating.
#include <QApplication>
#include <QMainWindow>
#include <QMouseEvent>
#include <QStyle>
#include <QPainter>
#include <QTest>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>

#include "shared/widgets/docking_pane_bar.h"

namespace shared {
namespace {

struct Frame {
    QMainWindow window;
    QTextEdit* central = new QTextEdit;
    Frame()
    {
        window.setCentralWidget(central);
        window.resize(700, 500);
    }
    // A bar with a pane docked in area, the frame shown.
    CDockingPaneBar* dock(Qt::DockWidgetArea area, QWidget* pane = nullptr)
    {
        auto* bar = new CDockingPaneBar;
        EXPECT_TRUE(bar->Create(&window, pane, QStringLiteral("Довідник"), 101, 0x50001400));
        bar->setAllowedAreas(Qt::AllDockWidgetAreas);
        window.addDockWidget(area, bar);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        return bar;
    }
};

TEST(CDockingPaneBar, StaysAtLeastFiftyPixels)
{
    Frame frame;
    CDockingPaneBar* bar = frame.dock(Qt::LeftDockWidgetArea);
    frame.window.resizeDocks({bar}, {10}, Qt::Horizontal);
    QApplication::processEvents();
    EXPECT_EQ(bar->width(), CDockingPaneBar::kMinimumSize);
    bar->setFloating(true);
    bar->resize(10, 10);
    EXPECT_GE(bar->width(), CDockingPaneBar::kMinimumSize);
    EXPECT_GE(bar->height(), CDockingPaneBar::kMinimumSize);
    // The bars' own edges size them: the window's separators take no room.
    EXPECT_EQ(frame.window.style()->pixelMetric(QStyle::PM_DockWidgetSeparatorExtent, nullptr, &frame.window), 0);
}

TEST(CDockingPaneBar, CloseButtonHidesItAndUnchecksItsAction)
{
    Frame frame;
    CDockingPaneBar* bar = frame.dock(Qt::LeftDockWidgetArea);
    QAction* menuItem = bar->toggleViewAction();
    ASSERT_TRUE(menuItem->isChecked());
    DockingGripper* gripper = bar->gripper();
    ASSERT_NE(gripper, nullptr);
    EXPECT_FALSE(gripper->isVertical());  // along the top when docked left
    EXPECT_EQ(gripper->height(), CDockingPaneBar::kGripperWidth);
    QTest::mouseClick(gripper, Qt::LeftButton, {}, gripper->closeButtonRect().center());
    EXPECT_FALSE(bar->isVisible());
    EXPECT_FALSE(menuItem->isChecked());
    menuItem->trigger();
    EXPECT_TRUE(bar->isVisible());
}

TEST(CDockingPaneBar, ToggleFloatsItAndADoubleClickDocksItOnItsSide)
{
    for (const auto area : {Qt::LeftDockWidgetArea, Qt::BottomDockWidgetArea}) {
        Frame frame;
        CDockingPaneBar* bar = frame.dock(area);
        DockingGripper* gripper = bar->gripper();
        ASSERT_NE(gripper, nullptr);
        EXPECT_EQ(gripper->isVertical(), area == Qt::BottomDockWidgetArea);
        QTest::mouseClick(gripper, Qt::LeftButton, {}, gripper->toggleButtonRect().center());
        ASSERT_TRUE(bar->isFloating());
        // The floating window's title bar shows the title (once the button is up).
        EXPECT_TRUE(QTest::qWaitFor([&] { return bar->gripper() == nullptr; }, 2000));
        // A double click on the floating window's title bar.
        const QPoint title(20, -5);
        QMouseEvent doubleClick(QEvent::NonClientAreaMouseButtonDblClick, QPointF(title),
                                QPointF(bar->mapToGlobal(title)), Qt::LeftButton, Qt::LeftButton, {});
        QApplication::sendEvent(bar, &doubleClick);
        EXPECT_FALSE(bar->isFloating());
        EXPECT_EQ(frame.window.dockWidgetArea(bar), area);
        ASSERT_NE(bar->gripper(), nullptr);
        // A double click on the gripper floats it again.
        gripper = bar->gripper();
        const QPoint grip = gripper->isVertical() ? QPoint(10, gripper->height() - 10) : QPoint(10, 10);
        QTest::mouseDClick(gripper, Qt::LeftButton, {}, grip);
        EXPECT_TRUE(bar->isFloating());
    }
}

TEST(CDockingPaneBar, DraggingTheGripperMovesTheBar)
{
    Frame frame;
    CDockingPaneBar* bar = frame.dock(Qt::LeftDockWidgetArea);
    DockingGripper* gripper = bar->gripper();
    ASSERT_NE(gripper, nullptr);
    const QPoint grip(30, 10);
    QTest::mousePress(gripper, Qt::LeftButton, {}, grip);
    for (int step = 1; step <= 10; ++step)
        QTest::mouseMove(gripper, grip + QPoint(30 * step, 20 * step));
    QTest::mouseRelease(QWidget::mouseGrabber() ? QWidget::mouseGrabber() : gripper, Qt::LeftButton, {},
                        grip + QPoint(300, 200));
    EXPECT_TRUE(bar->isFloating());
    EXPECT_GT(bar->pos().x(), frame.window.pos().x() + 100);
}

// Where the pane lies in the bar: inside the gripper, the sizing edge and the
// border of the side the bar is docked on.
TEST(CDockingPaneBar, PaneFillsItInsideItsGripperEdgeAndBorder)
{
    constexpr int g = CDockingPaneBar::kGripperWidth;
    constexpr int e = CDockingPaneBar::kSizingEdge;
    constexpr int b = CDockingPaneBar::kBorderWidth;
    const struct {
        Qt::DockWidgetArea area;
        QMargins around;  // left, top, right, bottom
    } rows[] = {
        {Qt::LeftDockWidgetArea, {b, g, e, b}},
        {Qt::RightDockWidgetArea, {e, g, b, b}},
        {Qt::TopDockWidgetArea, {g, b, b, e}},
        {Qt::BottomDockWidgetArea, {g, e, b, b}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.area);
        QTextEdit pane;  // the bar does not own it
        Frame frame;
        pane.resize(240, 150);
        CDockingPaneBar* bar = frame.dock(row.area, &pane);
        EXPECT_EQ(bar->child(), &pane);
        EXPECT_EQ(bar->dockSide(), row.area);
        const bool across = row.area == Qt::TopDockWidgetArea || row.area == Qt::BottomDockWidgetArea;
        // The bar starts from the pane's size, with its edge and border.
        if (across)
            EXPECT_EQ(bar->height(), 150 + e + b);
        else
            EXPECT_EQ(bar->width(), 240 + e + b);
        const auto filled = [&] {
            const QRect inBar(pane.mapTo(bar, QPoint(0, 0)), pane.size());
            EXPECT_EQ(inBar.left(), row.around.left());
            EXPECT_EQ(inBar.top(), row.around.top());
            EXPECT_EQ(bar->width() - 1 - inBar.right(), row.around.right());
            EXPECT_EQ(bar->height() - 1 - inBar.bottom(), row.around.bottom());
            // The sizing edge runs the whole side facing the window's middle.
            QWidget* edge = bar->sizingEdge();
            ASSERT_TRUE(edge->isVisible());
            const QRect edgeInBar(edge->mapTo(bar, QPoint(0, 0)), edge->size());
            EXPECT_EQ(across ? edgeInBar.height() : edgeInBar.width(), e);
            EXPECT_EQ(edgeInBar.contains(inBar.center()), false);
            EXPECT_EQ(across ? edgeInBar.top() : edgeInBar.left(),
                      row.area == Qt::TopDockWidgetArea    ? bar->height() - e
                      : row.area == Qt::LeftDockWidgetArea ? bar->width() - e
                      : row.area == Qt::RightDockWidgetArea ? 0
                                                           : 0);
        };
        filled();
        frame.window.resizeDocks({bar}, {200}, across ? Qt::Vertical : Qt::Horizontal);
        QApplication::processEvents();
        EXPECT_EQ(across ? bar->height() : bar->width(), 200);
        filled();
    }
    // Floating: no edge, no border.
    QTextEdit pane;
    Frame frame;
    CDockingPaneBar* bar = frame.dock(Qt::LeftDockWidgetArea, &pane);
    bar->setFloating(true);
    EXPECT_EQ(bar->dockSide(), Qt::NoDockWidgetArea);
    EXPECT_FALSE(bar->sizingEdge()->isVisible());
    EXPECT_EQ(pane.mapTo(bar->widget(), QPoint(0, 0)), QPoint(0, 0));
}

// Presses, moves and releases on the sizing edge, at points of the edge.
struct EdgeDrag {
    CDockingPaneBar* bar;
    QWidget* edge;
    QPoint start;
    explicit EdgeDrag(CDockingPaneBar* b) : bar(b), edge(b->sizingEdge()), start(edge->rect().center())
    {
        QTest::mousePress(edge, Qt::LeftButton, {}, start);
    }
    void moveBy(const QPoint& by) { QTest::mouseMove(edge, start + by); }
    void release(const QPoint& by) { QTest::mouseRelease(edge, Qt::LeftButton, {}, start + by); }
};

// Whether the band inverts every other pixel of what lay under it.
bool invertedHalftone(const QImage& before, const QImage& during, const QRect& band)
{
    int inverted = 0;
    int kept = 0;
    for (int y = band.top(); y <= band.bottom(); ++y) {
        for (int x = band.left(); x <= band.right(); ++x) {
            const QRgb was = before.pixel(x, y) & 0xFFFFFF;
            const QRgb is = during.pixel(x, y) & 0xFFFFFF;
            inverted += is == (~was & 0xFFFFFF);
            kept += is == was;
        }
    }
    const int all = band.width() * band.height();
    return inverted >= all / 2 - band.height() && kept >= all / 2 - band.height() && inverted + kept == all;
}

TEST(CDockingPaneBar, DraggingTheEdgeShowsTheTrackingLineAndSizesOnRelease)
{
    const struct {
        Qt::DockWidgetArea area;
        QPoint outward;  // away from the window's side: the bar grows
    } rows[] = {
        {Qt::LeftDockWidgetArea, {60, 0}},
        {Qt::RightDockWidgetArea, {-60, 0}},
        {Qt::TopDockWidgetArea, {0, 60}},
        {Qt::BottomDockWidgetArea, {0, -60}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.area);
        QTextEdit pane;
        pane.resize(200, 120);
        Frame frame;
        CDockingPaneBar* bar = frame.dock(row.area, &pane);
        const bool across = row.area == Qt::TopDockWidgetArea || row.area == Qt::BottomDockWidgetArea;
        const auto extent = [&] { return across ? bar->height() : bar->width(); };
        const int before = extent();
        const QImage still = frame.window.grab().toImage();
        EdgeDrag drag(bar);
        ASSERT_TRUE(bar->isTracking());
        QWidget* line = bar->trackingLine();
        ASSERT_NE(line, nullptr);
        const QRect start = line->geometry();
        // Over the edge, a pixel inside it (and 4 shorter along a side bar).
        const QRect edge(bar->sizingEdge()->mapTo(&frame.window, QPoint(0, 0)), bar->sizingEdge()->size());
        EXPECT_EQ(start, across ? edge.adjusted(1, 1, -1, -1) : edge.adjusted(1, 3, -1, -3));
        // Only along the sizing direction; the bar keeps its size meanwhile.
        drag.moveBy(row.outward / 2 + (across ? QPoint(25, 0) : QPoint(0, 25)));
        drag.moveBy(row.outward + (across ? QPoint(40, 0) : QPoint(0, 40)));
        EXPECT_EQ(line->geometry(), start.translated(row.outward));
        EXPECT_EQ(extent(), before);
        const QImage during = frame.window.grab().toImage();
        EXPECT_TRUE(invertedHalftone(still, during, line->geometry()));
        if (row.area == Qt::LeftDockWidgetArea)
            ASSERT_TRUE(during.save(QStringLiteral(FURNITURE_PNG_DIR "/furniture_dock_tracking.png")));
        drag.release(row.outward);
        QApplication::processEvents();
        EXPECT_FALSE(bar->isTracking());
        EXPECT_EQ(frame.window.findChild<QWidget*>(QStringLiteral("dockingTrackingLine")), nullptr);
        EXPECT_EQ(extent(), before + 60);
        EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
        EXPECT_EQ(QWidget::keyboardGrabber(), nullptr);
    }
}

TEST(CDockingPaneBar, EdgeDraggedBeyondItsMinimumLeavesFiftyPixels)
{
    Frame frame;
    CDockingPaneBar* bar = frame.dock(Qt::LeftDockWidgetArea);
    EdgeDrag drag(bar);
    drag.moveBy({-600, 0});
    drag.release({-600, 0});
    QApplication::processEvents();
    EXPECT_EQ(bar->width(), CDockingPaneBar::kMinimumSize);
}

TEST(CDockingPaneBar, TrackingThatLosesTheMouseLeavesTheSize)
{
    const std::pair<const char*, std::function<void(Frame&, EdgeDrag&)>> losses[] = {
        {"Escape", [](Frame&, EdgeDrag& drag) { QTest::keyClick(drag.edge, Qt::Key_Escape); }},
        {"window deactivated",
         [](Frame& frame, EdgeDrag&) {
             QEvent deactivate(QEvent::WindowDeactivate);
             QApplication::sendEvent(&frame.window, &deactivate);
         }},
        {"bar floated", [](Frame&, EdgeDrag& drag) { drag.bar->setFloating(true); }},
    };
    for (const auto& [name, lose] : losses) {
        SCOPED_TRACE(name);
        Frame frame;
        CDockingPaneBar* bar = frame.dock(Qt::LeftDockWidgetArea);
        const int before = bar->width();
        EdgeDrag drag(bar);
        drag.moveBy({80, 0});
        ASSERT_TRUE(bar->isTracking());
        lose(frame, drag);
        EXPECT_FALSE(bar->isTracking());
        EXPECT_EQ(frame.window.findChild<QWidget*>(QStringLiteral("dockingTrackingLine")), nullptr);
        EXPECT_EQ(QWidget::keyboardGrabber(), nullptr);
        // The release that follows changes nothing either.
        drag.release({80, 0});
        QApplication::processEvents();
        if (!bar->isFloating())
            EXPECT_EQ(bar->width(), before);
    }
}

// The bar's own area where the pane leaves it: a press and a move drag the
// bar as its gripper does, a double click toggles docking.
TEST(CDockingPaneBar, ItsOwnAreaBesideThePaneDragsAndToggles)
{
    const auto make = [](Frame& frame) {
        auto* pane = new QTextEdit;  // the bar does not own it; the frame's window does at the end
        pane->setMaximumSize(120, 100);
        pane->resize(120, 100);
        CDockingPaneBar* bar = frame.dock(Qt::LeftDockWidgetArea, pane);
        frame.window.resizeDocks({bar}, {300}, Qt::Horizontal);
        QApplication::processEvents();
        return std::pair{bar, pane};
    };
    {
        Frame frame;
        auto [bar, pane] = make(frame);
        QWidget* area = bar->widget();
        const QPoint free = area->contentsRect().bottomRight() - QPoint(20, 20);
        ASSERT_EQ(area->childAt(free), nullptr);  // neither the pane nor the edge
        QTest::mousePress(area, Qt::LeftButton, {}, free);
        for (int step = 1; step <= 10; ++step)
            QTest::mouseMove(QWidget::mouseGrabber() ? QWidget::mouseGrabber() : area,
                             (QWidget::mouseGrabber() ? QWidget::mouseGrabber() : area)
                                 ->mapFromGlobal(area->mapToGlobal(free) + QPoint(30 * step, 20 * step)));
        QWidget* grabber = QWidget::mouseGrabber() ? QWidget::mouseGrabber() : area;
        QTest::mouseRelease(grabber, Qt::LeftButton, {},
                            grabber->mapFromGlobal(area->mapToGlobal(free) + QPoint(300, 200)));
        EXPECT_TRUE(bar->isFloating());
        pane->setParent(nullptr);
        delete pane;
    }
    {
        Frame frame;
        auto [bar, pane] = make(frame);
        QWidget* area = bar->widget();
        const QPoint free = area->contentsRect().bottomRight() - QPoint(20, 20);
        QTest::mouseDClick(area, Qt::LeftButton, {}, free);
        EXPECT_TRUE(bar->isFloating());
        ASSERT_TRUE(QTest::qWaitFor([&] { return bar->gripper() == nullptr; }, 2000));
        area = bar->widget();
        QTest::mouseDClick(area, Qt::LeftButton, {}, area->contentsRect().bottomRight() - QPoint(20, 20));
        EXPECT_FALSE(bar->isFloating());
        EXPECT_EQ(frame.window.dockWidgetArea(bar), Qt::LeftDockWidgetArea);
        // A click in the border is no drag.
        QTest::mouseClick(area, Qt::LeftButton, {}, QPoint(1, area->height() / 2));
        EXPECT_FALSE(bar->isFloating());
        pane->setParent(nullptr);
        delete pane;
    }
}

TEST(CDockingPaneBar, ThePaneOutlivesABarThatGoesFirst)
{
    QTextEdit pane;  // a host's member
    {
        Frame frame;
        frame.dock(Qt::LeftDockWidgetArea, &pane);
        EXPECT_NE(pane.parentWidget(), nullptr);
    }
    EXPECT_EQ(pane.parentWidget(), nullptr);
    pane.setPlainText(QStringLiteral("still here"));
}

TEST(CDockingPaneBar, MakesItsPaneByFactoryOrAPlainGuide)
{
    QMainWindow window;
    std::unique_ptr<QWidget> madePane;  // the bar does not own what the factory makes
    CDockingPaneBar made;
    QWidget* parentGiven = nullptr;
    int idGiven = 0;
    ASSERT_TRUE(made.Create(&window, nullptr, QStringLiteral("Guide"), 101, 0, [&](QWidget* parent, int id) {
        parentGiven = parent;
        idGiven = id;
        madePane = std::make_unique<QWidget>(parent);
        madePane->resize(200, 300);
        return madePane.get();
    }));
    EXPECT_EQ(idGiven, 101);
    EXPECT_TRUE(made.isAncestorOf(parentGiven));
    EXPECT_EQ(made.child()->parentWidget(), parentGiven);
    CDockingPaneBar plain;
    ASSERT_TRUE(plain.Create(&window, nullptr, QStringLiteral("Guide"), 101, 0xFFFFFFFF));
    EXPECT_EQ(plain.child()->objectName(), QStringLiteral("Guide"));
    EXPECT_EQ(plain.widget()->sizeHint(), QSize(350, 500));  // the bar starts from it
    EXPECT_EQ(plain.GetBarStyle(), 0x40FFFFu);
    EXPECT_FALSE(plain.Create(&window, nullptr, QString(), 1, 0));  // once only
    CDockingPaneBar refused;
    EXPECT_FALSE(refused.Create(&window, nullptr, QString(), 1, 0, [](QWidget*, int) { return nullptr; }));
    EXPECT_FALSE(refused.Create(nullptr, nullptr, QString(), 1, 0));
}

TEST(CDockingPaneBar, Screenshots)
{
    for (const auto& [area, name] : {std::pair{Qt::LeftDockWidgetArea, "left"},
                                    std::pair{Qt::BottomDockWidgetArea, "bottom"}}) {
        QTextEdit pane;  // the bar does not own it
        Frame frame;
        pane.setPlainText(QStringLiteral("Перетворення"));
        pane.resize(220, 160);
        frame.dock(area, &pane);
        const QImage shot = frame.window.grab().toImage();
        ASSERT_TRUE(shot.save(QStringLiteral(FURNITURE_PNG_DIR "/furniture_dock_%1.png").arg(name)));
    }
    QTextEdit pane;
    Frame frame;
    pane.setPlainText(QStringLiteral("Перетворення"));
    pane.resize(220, 160);
    CDockingPaneBar* bar = frame.dock(Qt::LeftDockWidgetArea, &pane);
    bar->setFloating(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return bar->gripper() == nullptr; }, 2000));
    const QImage shot = bar->grab().toImage();
    ASSERT_TRUE(shot.save(QStringLiteral(FURNITURE_PNG_DIR "/furniture_dock_floating.png")));
}

}  // namespace
}  // namespace shared
