// The graph control: its pixels at two scales (screenshots in the build
// folder), odd scales and origins, and the user's mouse through QTest.
#include <gtest/gtest.h>

#include <QTest>

#include <limits>

#include "constructions/plotwise/component/plotwise_ids.h"
#include "constructions/plotwise/component/tests/plotwise_host.h"

namespace constructions::plotwise::test {
namespace {

// Tests either call activeTask first or place the control themselves; list holds the collection
// placeControl returns, and recorder holds the construction whose drawCodes the tests read.
class Control : public PlotwiseHost {
protected:
    // The control at 400 by 300 with one active task, origin (200, 150).
    ComPtr<ITask> activeTask()
    {
        // The origin set below, (200, 150), is the centre of this 400 by 300 view.
        list = placeControl(400, 300);
        ComPtr<ITask> task = newTask();
        // The recorder sits in the task, so tests read recorder->drawCodes to see which update
        // codes reached the task's constructions.
        recorder = make<TestConstruction>();
        task->Add(recorder.get());
        // The task joins the collection before it is made active, and both calls are expected to
        // succeed in that order.
        EXPECT_EQ(list->Add(task.get()), platform::S_OK);
        EXPECT_EQ(list->put_ActiveTask(task.get()), platform::S_OK);
        task->put_ClientOriginPointX(200);
        task->put_ClientOriginPointY(150);
        shot();  // the first paint hands the collection its device context
        return task;
    }
    // The grab is converted to RGB32 so pixelColor gives opaque colours that compare exactly with
    // kGrid, kWhite and the axis black.
    QImage shot() { return controlWindow->grab().toImage().convertToFormat(QImage::Format_RGB32); }

    ComPtr<ITasks> list;
    ComPtr<TestConstruction> recorder;
};

// kGrid is the grid line colour the tests expect. Its red and green of 200 also keep it out of
// bluePixels' count.
const QColor kGrid(200, 200, 255);
const QColor kWhite(Qt::white);

// Pixels of the tick-label blue (text may be blended with white).
int bluePixels(const QImage& image, QRect area)
{
    int count = 0;
    // Clipping to the image keeps pixelColor inside it, whatever rectangle a test passes.
    area &= image.rect();
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Label ink needs blue above 200 with red and green below 170. The grid (200, 200,
            // 255) fails on red, white fails on red and black fails on blue.
            if (c.blue() > 200 && c.red() < 170 && c.green() < 170)
                ++count;
        }
    return count;
}

TEST_F(Control, GridAndTicksAtScales20And4)
{
    // At scale 20 with origin (200, 150), vertical grid lines fall every 20 pixels from 0. Column
    // 20 is a line and column 30 is not, and row 45 lies between the horizontal lines at 30 and
    // 50.
    const ComPtr<ITask> task = activeTask();
    QImage image = shot();
    image.save(PLOTWISE_PNG_DIR "/plotwise_scale20.png");
    EXPECT_EQ(image.pixelColor(20, 45), kGrid);
    EXPECT_EQ(image.pixelColor(30, 45), kWhite);
    EXPECT_EQ(image.pixelColor(100, 150), QColor(Qt::black)) << "the x axis";
    EXPECT_EQ(image.pixelColor(200, 100), QColor(Qt::black)) << "the y axis";
    EXPECT_GT(bluePixels(image, QRect(210, 160, 190, 14)), 0) << "labels under the x axis";

    // At scale 4, grid lines and labels are expected every 80 pixels from the origin, at 40, 120,
    // 280 and 360. The columns checked after them, such as 160 and 240, stay white.
    task->put_AbscissScale(4.0);
    task->put_OrdinateScale(4.0);
    image = shot();
    image.save(PLOTWISE_PNG_DIR "/plotwise_scale4.png");
    for (int column : {40, 120, 280, 360}) {
        SCOPED_TRACE(column);
        EXPECT_EQ(image.pixelColor(column, 45), kGrid);
        EXPECT_EQ(image.pixelColor(column, 148), QColor(Qt::black)) << "tick";
        EXPECT_GT(bluePixels(image, QRect(column - 12, 160, 25, 14)), 0) << "label";
    }
    for (int column : {20, 80, 160, 240, 320})
        EXPECT_EQ(image.pixelColor(column, 45), kWhite) << column;
    // The band just right of the origin, from 205 to 235, must be empty: the origin's column
    // carries no 0.
    EXPECT_EQ(bluePixels(image, QRect(205, 160, 30, 14)), 0) << "no label at 0";
}

TEST_F(Control, AnOriginOutsideGivesItsAxisNoLabels)
{
    const ComPtr<ITask> task = activeTask();
    // With the x axis on the top row, the test expects no blue in the band under it. The y axis,
    // still at column 200, keeps its numbers in the strip to its left.
    task->put_ClientOriginPointY(0);
    const QImage image = shot();
    EXPECT_EQ(bluePixels(image, QRect(215, 0, 185, 40)), 0);
    EXPECT_GT(bluePixels(image, QRect(150, 0, 50, 300)), 0) << "the y axis keeps its labels";
}

// A number the view's edge would cut ("-12" read as "12") is left out; its
// whole neighbour one tick further in is still drawn. The view is 400 by 300
// at scale 20, so ticks are 20 pixels apart.
TEST_F(Control, NoTickNumberIsCutByTheViewsEdge)
{
    const ComPtr<ITask> task = activeTask();
    struct Case {
        const char* edge;
        std::int32_t originX, originY;
        QRect cut;    // where the edge's number would show its cut part
        QRect whole;  // the neighbour's number
    };
    // Each case only moves the origin. For "left", 245 % 20 = 5 puts the first tick at x = 5, and
    // (5 − 245) / 20 = −12 is its number.
    for (const Case& c : {
             // "-12" centred on x = 5; "-11" on x = 25.
             Case{"left", 245, 150, QRect(0, 160, 12, 14), QRect(17, 160, 16, 14)},
             // "10" centred on x = 395; "9" on x = 375.
             Case{"right", 195, 150, QRect(390, 160, 10, 14), QRect(370, 160, 10, 14)},
             // "8" on y = 2, its box from y = -3; "7" on y = 22.
             Case{"top", 200, 162, QRect(180, 0, 18, 12), QRect(180, 17, 18, 14)},
             // "-7" on y = 298, its box from y = 293; "-6" on y = 278.
             Case{"bottom", 200, 158, QRect(180, 292, 18, 8), QRect(180, 272, 18, 14)},
             // The x numbers' boxes from y = 295: all cut; the y axis's "1" on y = 265.
             Case{"bottom x", 200, 285, QRect(0, 293, 400, 7), QRect(180, 258, 18, 14)},
         }) {
        SCOPED_TRACE(c.edge);
        task->put_ClientOriginPointX(c.originX);
        task->put_ClientOriginPointY(c.originY);
        const QImage image = shot();
        // Spaces in the case name become underscores in the screenshot's file name, so "bottom x"
        // is saved as plotwise_edge_bottom_x.png.
        image.save(QString(PLOTWISE_PNG_DIR "/plotwise_edge_%1.png").arg(QString(c.edge).replace(' ', '_')));
        EXPECT_EQ(bluePixels(image, c.cut), 0) << "a cut number";
        EXPECT_GT(bluePixels(image, c.whole), 0) << "the whole number beside it";
        // No number's ink touches the view's border.
        EXPECT_EQ(bluePixels(image, QRect(0, 0, 400, 1)) + bluePixels(image, QRect(0, 299, 400, 1)) +
                      bluePixels(image, QRect(0, 0, 1, 300)) + bluePixels(image, QRect(399, 0, 1, 300)),
                  0);
    }
}

TEST_F(Control, UpdateEndsAtOddScalesAndFarOrigins)
{
    const ComPtr<ITask> task = activeTask();
    struct Case {
        double scale;
        std::int32_t originX, originY;
    };
    // The cases are a fraction of a pixel per unit, a negative scale, the int32 extremes as
    // origin, and a scale far past any pixel range.
    for (const Case c : {Case{0.5, 200, 150}, Case{-20.0, 200, 150},
                         Case{20.0, std::numeric_limits<std::int32_t>::max(), std::numeric_limits<std::int32_t>::min()},
                         Case{1e300, -5, 7}}) {
        SCOPED_TRACE(c.scale);
        task->put_ClientOriginPointX(c.originX);
        task->put_ClientOriginPointY(c.originY);
        // The codes are cleared after the origin puts, so only the two scale puts are counted.
        // Each is expected to log exactly one draw with code 0.
        recorder->drawCodes.clear();
        task->put_AbscissScale(c.scale);
        task->put_OrdinateScale(c.scale);
        EXPECT_EQ(recorder->drawCodes, (std::vector<std::int32_t>{0, 0}));
        const QImage image = shot();
        // The −20.0 case is also below 1, so it too is expected to draw no grid.
        if (c.scale < 1) {
            EXPECT_EQ(image.pixelColor(20, 45), kWhite) << "no grid below a scale of 1";
        }
    }
}

TEST_F(Control, DragPaintAndResizeReachTheConstructionsAs100_200_300)
{
    const ComPtr<ITask> task = activeTask();
    recorder->drawCodes.clear();
    // A press inside the view with an active task is expected to show the move cursor until the
    // release.
    QTest::mousePress(controlWindow, Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
    EXPECT_EQ(controlWindow->cursor().shape(), Qt::SizeAllCursor);
    QTest::mouseMove(controlWindow, QPoint(130, 90));
    QTest::mouseRelease(controlWindow, Qt::LeftButton, Qt::NoModifier, QPoint(130, 90));
    std::int32_t x = 0, y = 0;
    task->get_ClientOriginPointX(&x);
    task->get_ClientOriginPointY(&y);
    // The drag moved by (+30, −10), so the origin goes from (200, 150) to (230, 140).
    EXPECT_EQ(std::tuple(x, y), std::tuple(230, 140));
    EXPECT_NE(controlWindow->cursor().shape(), Qt::SizeAllCursor);
    ASSERT_FALSE(recorder->drawCodes.empty());
    EXPECT_EQ(recorder->drawCodes.front(), kDragUpdate);

    recorder->drawCodes.clear();
    controlWindow->repaint();
    // A repaint alone is expected to log exactly one kPaintUpdate.
    EXPECT_EQ(recorder->drawCodes, (std::vector<std::int32_t>{kPaintUpdate}));

    recorder->drawCodes.clear();
    controlWindow->resize(300, 200);
    ASSERT_FALSE(recorder->drawCodes.empty());
    EXPECT_EQ(recorder->drawCodes.front(), kSizeUpdate);
}

TEST_F(Control, WithoutAnActiveTaskNoDragAndAWhitePaint)
{
    list = placeControl(400, 300);
    // The press happens while the collection has no active task, so no move cursor is expected.
    QTest::mousePress(controlWindow, Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
    EXPECT_NE(controlWindow->cursor().shape(), Qt::SizeAllCursor);
    // A task made active now is not dragged by the press that came before.
    const ComPtr<ITask> task = newTask();
    list->Add(task.get());
    list->put_ActiveTask(task.get());
    task->put_ClientOriginPointX(5);
    QTest::mouseMove(controlWindow, QPoint(150, 120));
    QTest::mouseRelease(controlWindow, Qt::LeftButton, Qt::NoModifier, QPoint(150, 120));
    std::int32_t x = 0;
    task->get_ClientOriginPointX(&x);
    // The origin keeps the 5 set after the press: the later move and release do not drag it.
    EXPECT_EQ(x, 5);

    list->RemoveAll();
    controlWindow->resize(380, 280);  // no task: nothing runs
    const QImage image = shot();
    int notWhite = 0;
    // Every pixel is counted: with the list emptied, the whole view is expected to be white.
    for (int py = 0; py < image.height(); ++py)
        for (int px = 0; px < image.width(); ++px)
            notWhite += image.pixelColor(px, py) != kWhite;
    EXPECT_EQ(notWhite, 0);
}

TEST_F(Control, TasksAndTheWindowReachTheCollection)
{
    const ComPtr<ITask> task = activeTask();
    DispatchDriver driver(control);
    // The control's Tasks property, read by dispatch, is expected to be the very collection
    // placeControl returned.
    const ComPtr<ITasks> viaDispatch = driver.getProperty<ComPtr<ITasks>>(disp::builder::Tasks);
    EXPECT_EQ(viaDispatch.get(), list.get());
    WindowHandle window = 0;
    list->get_hWND(&window);
    EXPECT_EQ(platform::handles::widgetOf(window), controlWindow);
    // Events connect, though none is ever fired.
    ComPtr<IConnectionPointContainer> container;
    ASSERT_EQ(control.query(container), platform::S_OK);
    ComPtr<IConnectionPoint> point;
    EXPECT_EQ(container->FindConnectionPoint(DIID__IZezidoziBuilderEvents, point.put()), platform::S_OK);
    double l = 0, t = 0, w = 0, h = 0;
    // The task is expected to report a client rectangle matching the 400 by 300 view.
    task->Get_ClientRect(&l, &t, &w, &h);
    EXPECT_EQ(std::tuple(w, h), std::tuple(400.0, 300.0));
}

}  // namespace
}  // namespace constructions::plotwise::test

namespace constructions::plotwise::test {
namespace {

bool redNear(const QImage& image, int x, int y)
{
    // The 3 by 3 neighbourhood allows one pixel of placement error. image.valid skips neighbours
    // outside the view, so points on the border can be tested.
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (image.valid(x + dx, y + dy) && image.pixelColor(x + dx, y + dy) == QColor(255, 0, 0))
                return true;
    return false;
}

// A guide's graph page: the control placed by CLSID, then everything by
// dispid, the task's text with line breaks between its elements.
TEST_F(Control, TheGuidesOrderShowsTheParabolaOnTheNextPaint)
{
    // The collection returned here is not kept; this test reaches it only through the Tasks
    // dispatch property.
    placeControl(200, 180);
    DispatchDriver builder(control);
    const ComPtr<IDispatch> tasksObject = builder.getProperty<ComPtr<IDispatch>>(disp::builder::Tasks);
    ASSERT_TRUE(tasksObject);
    ComPtr<IDispatch> taskObject;
    ASSERT_EQ(createInstance(CLSID_Task, taskObject), platform::S_OK);
    DispatchDriver task(taskObject);
    // The text sets origin (100, 90) at scale 20 and the parabola y = x^2 with A = 1, B = 0 and C
    // = 0.
    task.setProperty(disp::xml, std::string(
        "<gr:task xmlns:gr=\"urn:pelmarin:tessaly:graph\" abscissName=\"x\" ordinateName=\"y\" "
        "abscissScale=\"20.000000\" ordinateScale=\"20.000000\" gridColor=\"16763080\" clientOriginPointX=\"100\" "
        "clientOriginPointY=\"90\" gridWidth=\"1\" showGrid=\"1\">\n"
        "<gr:quadricConstr color=\"255\" lineWidth=\"2\" name=\"y=x^2\" showName=\"1\" visible=\"1\" "
        "useInterval=\"0\" A=\"1.000000\" B=\"0.000000\" C=\"0.000000\"/>\n"
        "</gr:task>"));
    DispatchDriver tasks(tasksObject);
    tasks.invoke(disp::tasks::Add, taskObject);
    tasks.setProperty(disp::tasks::ActiveTask, taskObject);
    // The window is grabbed with no explicit repaint after the task became active.
    const QImage image = controlWindow->grab().toImage().convertToFormat(QImage::Format_RGB32);
    image.save(PLOTWISE_PNG_DIR "/plotwise_guide_page.png");
    // At origin (100, 90) and scale 20, (1, 1) maps to (100 + 20, 90 − 20) = (120, 70), (−1, 1) to
    // (80, 70) and the vertex to (100, 90). The point (100, 120) lies below the vertex, where the
    // parabola never goes.
    EXPECT_TRUE(redNear(image, 120, 70)) << "(1, 1)";
    EXPECT_TRUE(redNear(image, 80, 70)) << "(-1, 1)";
    EXPECT_TRUE(redNear(image, 100, 90)) << "the vertex";
    EXPECT_FALSE(redNear(image, 100, 120));
}

}  // namespace
}  // namespace constructions::plotwise::test

namespace constructions::plotwise::test {
namespace {

// y = 2 drawn by the arbitrary construction, looked for along its row.
bool redRowAt(const QImage& image, std::initializer_list<int> columns, int row)
{
    // Every listed column must have red within one pixel of the row; a single miss fails the whole
    // row.
    for (int column : columns)
        if (!redNear(image, column, row))
            return false;
    return true;
}

TEST_F(Control, AResizeAndLongDragsKeepTheArbitraryGraphAcrossTheView)
{
    list = placeControl(400, 300);
    const ComPtr<ITask> task = newTask();
    list->Add(task.get());
    list->put_ActiveTask(task.get());
    task->put_ClientOriginPointX(200);
    // With this origin and the task's scale of 20, y = 2 lies on row 150 − 2 × 20 = 110, the row
    // checked below.
    task->put_ClientOriginPointY(150);
    ComPtr<IArbitraryConstruction> graph;
    ASSERT_EQ(createInstance(CLSID_ArbitraryConstruction, graph), platform::S_OK);
    graph->put_VarName("x");
    // x*0+2 still uses the variable x but is 2 everywhere, so the graph is a horizontal line that
    // must reach both edges.
    graph->put_Expression("x*0+2");
    task->Add(graph.get());
    const auto shot = [&] { return controlWindow->grab().toImage().convertToFormat(QImage::Format_RGB32); };
    EXPECT_TRUE(redRowAt(shot(), {5, 200, 395}, 110));

    controlWindow->resize(700, 300);
    QImage image = shot();
    image.save(PLOTWISE_PNG_DIR "/plotwise_arbitrary_resized.png");
    EXPECT_TRUE(redRowAt(image, {5, 350, 690}, 110)) << "filled to the new edges";

    // Four view widths to the left, in drags of 600 pixels.
    for (int i = 0; i < 5; ++i) {
        // Each drag moves 600 pixels left in two steps. Five of them give 3000, past the 2800 of
        // four 700-pixel view widths that the check below asks for.
        QTest::mousePress(controlWindow, Qt::LeftButton, Qt::NoModifier, QPoint(650, 200));
        QTest::mouseMove(controlWindow, QPoint(350, 200));
        QTest::mouseMove(controlWindow, QPoint(50, 200));
        QTest::mouseRelease(controlWindow, Qt::LeftButton, Qt::NoModifier, QPoint(50, 200));
    }
    std::int32_t originX = 0;
    task->get_ClientOriginPointX(&originX);
    // 200 − 4 × 700 = −2600, so the origin must have moved at least four view widths left.
    EXPECT_LE(originX, 200 - 4 * 700);
    image = shot();
    image.save(PLOTWISE_PNG_DIR "/plotwise_arbitrary_dragged.png");
    EXPECT_TRUE(redRowAt(image, {5, 350, 690}, 110)) << "the graph in the new view";
}

}  // namespace
}  // namespace constructions::plotwise::test
