// The control as a host uses it: Tickrule.so registered in the temporary
// machine hive, created by CLSID or ProgID, called by dispid, driven with the
// mouse. Screenshots (tickrule_*.png) in the build folder.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QWidget>

#include <filesystem>
#include <memory>

#include "constructions/tickrule/tickrule_ids.h"
#include "platform/com/com.h"
#include "platform/registry.h"
#include "testsupport/temp_dir.h"

namespace constructions::tickrule {
namespace {

using namespace platform::com;
using platform::S_OK;
namespace registry = platform::registry;

// Resolved once, at static initialisation, against the working directory of that moment and with
// dot segments removed, so SetUp's registration and the unregistration test pass the same path
// string.
const std::string kLibrary = std::filesystem::absolute(TICKRULE_LIBRARY).lexically_normal().string();

// Reads the default value of a key under SOFTWARE\Classes in the machine hive; after
// unregistration the test expects an empty optional, so a missing key comes back as none.
std::optional<std::string> machineDefault(const std::string& key)
{
    return registry::readString(registry::Hive::Machine, "SOFTWARE\\Classes\\" + key, "");
}

class TickruleHost : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Clearing the hives first means each test sees only the registration made on the next
        // line, whatever an earlier test left; the ASSERT stops the test before any creation by
        // CLSID or ProgID when registration fails.
        testsupport::resetHives();
        ASSERT_EQ(registerLibrary(kLibrary), S_OK);
    }
    void TearDown() override
    {
        // The control's reference is dropped before the parent widget, and with it the child
        // window createControl made, is destroyed; the hives are reset last so no registration
        // reaches the next test.
        control.release();
        parent.reset();
        testsupport::resetHives();
    }

    // A control in a 400 by 200 parent, with one task, origin (200, 100), active.
    void place()
    {
        // The parent owns the control's window as a child; the window member is only a raw pointer
        // into it.
        parent = std::make_unique<QWidget>();
        parent->resize(400, 200);
        ComPtr<IDispatch> object;
        // createControl hands back both the dispatch object and the window it built under the
        // parent.
        ASSERT_EQ(createControl(CLSID_Tickrule, parent.get(), &object, &window), S_OK);
        window->setGeometry(0, 0, 400, 200);
        parent->show();
        control.attach(object);
        // The list is the one the control itself holds, fetched through its TaskList dispid, so
        // the task added here is one the control draws.
        tasks.attach(control.getProperty<ComPtr<IDispatch>>(kDispTickruleTaskList));
        ComPtr<IDispatch> created;
        ASSERT_EQ(createInstance(CLSID_Task, created), S_OK);
        task.attach(created);
        // Origin (200, 100) with the task's default scale of 30 puts world x at column 200 + 30x
        // on row 100; the pixel checks below rest on this, e.g. -2 lands at column 140.
        task.setProperty(kDispTaskClientOriginPointX, std::int32_t{200});
        task.setProperty(kDispTaskClientOriginPointY, std::int32_t{100});
        // Add comes before ActiveTask, since the list keeps its active task as one of its own
        // entries.
        tasks.invoke(kDispTasksAdd, created);
        tasks.setProperty(kDispTasksActiveTask, created);
    }

    // Part of the host's exchange: an interval by the host's ProgID, left end
    // closed at -2, right end at plus infinity.
    DispatchDriver addUnboundedInterval(const Variant& included, OLE_COLOR color)
    {
        ComPtr<IDispatch> created;
        // Created by the host's ProgID, which registration maps to the same CLSID as the library's
        // own interval ProgID.
        EXPECT_EQ(createInstance(kIntervalHostProgId, created), S_OK);
        DispatchDriver item(created);
        DispatchDriver left(item.getProperty<ComPtr<IDispatch>>(kDispIntervalLeftPoint));
        // included is a Variant so a test can pass VARIANT_TRUE or any other VARIANT_BOOL value.
        left.setProperty(kDispPointIncluded, included);
        left.setProperty(kDispPointCoordinate, -2.0);
        DispatchDriver right(item.getProperty<ComPtr<IDispatch>>(kDispIntervalRightPoint));
        // Infinity 1 puts this end at plus infinity, so its coordinate is never set.
        right.setProperty(kDispPointInfinity, std::int16_t{1});
        item.setProperty(kDispIntervalColor, color);
        // Add then Update, so the interval is drawn before the caller takes a screenshot.
        task.invoke(kDispTaskAdd, created);
        task.invoke(kDispTaskUpdate);
        return item;
    }

    DispatchDriver addInterval(double left, double right, OLE_COLOR color, const std::string& name = {})
    {
        ComPtr<IDispatch> created;
        // Unlike addUnboundedInterval this calls no Update; callers invoke it once all their
        // intervals are in.
        EXPECT_EQ(createInstance(kIntervalProgId, created), S_OK);
        DispatchDriver item(created);
        DispatchDriver(item.getProperty<ComPtr<IDispatch>>(kDispIntervalLeftPoint))
            .setProperty(kDispPointCoordinate, left);
        DispatchDriver(item.getProperty<ComPtr<IDispatch>>(kDispIntervalRightPoint))
            .setProperty(kDispPointCoordinate, right);
        item.setProperty(kDispIntervalColor, color);
        item.setProperty(kDispIntervalName, name);
        task.invoke(kDispTaskAdd, created);
        return item;
    }

    QImage shot(const char* name)
    {
        // Converting to RGB32 makes pixelColor return opaque colours that compare equal to the
        // QColor values the tests build.
        const QImage image = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
        // Written to TICKRULE_PNG_DIR as tickrule_<name>.png; a later shot with the same name
        // overwrites it.
        image.save(QStringLiteral(TICKRULE_PNG_DIR "/tickrule_%1.png").arg(QLatin1String(name)));
        return image;
    }

    std::unique_ptr<QWidget> parent;
    // Filled in by createControl during place, null before it; the widget itself is owned by
    // parent.
    QWidget* window = nullptr;
    // The drivers the tests call by dispid; each keeps its object referenced until released or
    // destroyed with the fixture.
    DispatchDriver control;
    DispatchDriver tasks;
    DispatchDriver task;
};

TEST_F(TickruleHost, RegistersBothIntervalProgIdsAndRemovesThem)
{
    const std::string interval = CLSID_Interval.toString();
    // The ProgID under the class key is the library's own one, not the host's.
    EXPECT_EQ(machineDefault("CLSID\\" + interval + "\\ProgID"), kIntervalProgId);
    EXPECT_EQ(machineDefault("CLSID\\" + interval), "intervalTessaly Class");
    // The host's ProgID resolves to the same CLSID as the library's interval ProgID.
    EXPECT_EQ(machineDefault(std::string(kIntervalHostProgId) + "\\CLSID"), interval);
    // The version-independent ProgID leads to the versioned one through CurVer.
    EXPECT_EQ(machineDefault("TickruleTessaly.Interval\\CurVer"), kIntervalProgId);
    EXPECT_EQ(machineDefault("TickruleTessaly.NumberAxisPointTessaly\\CLSID"), CLSID_NumberAxisPoint.toString());
    EXPECT_EQ(machineDefault("CLSID\\" + CLSID_Tickrule.toString()), "TickruleTessaly Class");
    // After unregistering, both interval ProgIDs and the interval's class key are gone.
    ASSERT_EQ(unregisterLibrary(kLibrary), S_OK);
    EXPECT_FALSE(machineDefault(std::string(kIntervalHostProgId) + "\\CLSID"));
    EXPECT_FALSE(machineDefault(std::string(kIntervalProgId) + "\\CLSID"));
    EXPECT_FALSE(registry::keyExists(registry::Hive::Machine, "SOFTWARE\\Classes\\CLSID\\" + interval));
}

TEST_F(TickruleHost, HostExchangeDrawsAClosedEndTowardsInfinity)
{
    place();
    const OLE_COLOR color = 0x2080C0;  // red C0, green 80, blue 20
    const QColor drawn(0xC0, 0x80, 0x20);
    DispatchDriver item = addUnboundedInterval(Variant(true), color);
    QImage image = shot("unbounded_closed");
    // -2 maps to column 200 + (-2) * 30 = 140 on the axis row 100, and a closed end there is
    // filled in the interval's colour.
    EXPECT_EQ(image.pixelColor(140, 100), drawn);
    // The bar at row 86, solid from 140 to 18 pixels before the right edge, dashed over them.
    for (int x = 141; x < 382; x += 7)
        EXPECT_EQ(image.pixelColor(x, 86), drawn) << x;
    // Over the last 18 columns a dash pattern gives both ink and background; more than 4 of each
    // tells a dashed tail from a solid or missing one.
    int ink = 0;
    int gaps = 0;
    for (int x = 382; x < 400; ++x)
        (image.pixelColor(x, 86) == drawn ? ink : gaps) += 1;
    EXPECT_GT(ink, 4);
    EXPECT_GT(gaps, 4);
    EXPECT_NE(image.pixelColor(140, 80), drawn);

    // A VARIANT_BOOL of 1 is not VARIANT_TRUE: the end is open, hollow in the back colour.
    task.invoke(kDispTaskRemoveAll);
    addUnboundedInterval(Variant(VARIANT_BOOL{1}), color);
    image = shot("unbounded_open");
    EXPECT_EQ(image.pixelColor(140, 100), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(143, 100), drawn);  // the ring
}

TEST_F(TickruleHost, InOutConversionsAndErrorInfoByDispid)
{
    place();
    double x = 1.0;
    // World 1 becomes 200 + 1 * 30 = 230 in place; the reverse call turns it back into exactly 1.
    task.invoke(kDispTaskConvertPointFromWorldToClient, &x);
    EXPECT_EQ(x, 230.0);
    task.invoke(kDispTaskConvertPointFromClientToWorld, &x);
    EXPECT_EQ(x, 1.0);
    DispatchDriver item = addInterval(1, 2, 0, "");
    // Interval 1..2 spans columns 230 to 260; (245, 93) lies between them and between the bar row
    // 86 and the axis row 100, so the hit test answers 1.
    EXPECT_EQ(item.invoke<std::int32_t>(kDispIntervalHasClientPoint, std::int32_t{245}, std::int32_t{93}), 1);
    // Interval 1..2 meets the range 2..5 only at 2, and that still counts as one intersection; the
    // count comes back as a double.
    EXPECT_EQ(task.invoke<double>(kDispTaskGetIntersectedIntervalsCount, 2.0, 5.0), 1.0);
    try {
        // A null pointer makes Add fail; the driver throws an Error whose ErrorInfo carries
        // source, interface id and text, and the text must match exactly, tabs included.
        task.invoke(kDispTaskAdd, ComPtr<IDispatch>());
        ADD_FAILURE() << "a null interval was added";
    } catch (const Error& error) {
        EXPECT_EQ(error.info(), (ErrorInfo{"Task", IID_ITask,
                                           "Interval has to implement IInterval interface \t\t\t\t\t and have to be "
                                           "not NULL"}));
    }
    try {
        // place already put this task in the list, so a second Add fails with the list's own error
        // info.
        tasks.invoke(kDispTasksAdd, ComPtr<IDispatch>(task.get()));
        ADD_FAILURE() << "a task was added twice";
    } catch (const Error& error) {
        EXPECT_EQ(error.info(), (ErrorInfo{"Tasks", IID_ITasks, "Such task already exists in TaskList collection"}));
    }
}

// A number the window's edge would cut ("-9" read as "9") is left out; the
// whole one a tick further in stays. Scale 30: ticks 30 pixels apart, the
// numbers from 4 pixels under the axis, 14 pixels high.
TEST_F(TickruleHost, NoTickNumberIsCutByTheWindowsEdge)
{
    place();
    // Counts pixels with blue above 200 and red and green under 170; the grid colour 0xFFC8C8 has
    // red and green at 200 and never counts, leaving only number ink. Clipping to the image lets a
    // rectangle reach past the edge.
    auto labelInk = [](const QImage& image, QRect area) {
        int ink = 0;
        area &= image.rect();
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x) {
                const QColor c = image.pixelColor(x, y);
                ink += c.blue() > 200 && c.red() < 170 && c.green() < 170 ? 1 : 0;
            }
        return ink;
    };
    // cut must hold no number ink; whole, when not null, must hold some.
    struct Case {
        const char* name;
        std::int32_t originX, originY;
        QRect cut, whole;
    };
    // Origin x 272 puts -9 at 272 - 270 = 2 and origin x 95 puts 10 at 95 + 300 = 395, each too
    // close to an edge for the whole number; origin y 190 starts numbers at 194, and 14 pixels
    // high they would run past row 199.
    for (const Case& c : {
             // "-9" centred on x = 2, "-8" on x = 32.
             Case{"edge_left", 272, 100, QRect(0, 104, 7, 16), QRect(26, 104, 13, 16)},
             // "10" centred on x = 395, "9" on x = 365.
             Case{"edge_right", 95, 100, QRect(392, 104, 8, 16), QRect(360, 104, 12, 16)},
             // The numbers from y = 194 are all cut; none stays.
             Case{"edge_bottom", 200, 190, QRect(0, 192, 400, 8), QRect()},
         }) {
        SCOPED_TRACE(c.name);
        task.setProperty(kDispTaskClientOriginPointX, c.originX);
        task.setProperty(kDispTaskClientOriginPointY, c.originY);
        // Update redraws at the new origin before the screenshot.
        task.invoke(kDispTaskUpdate);
        const QImage image = shot(c.name);
        EXPECT_EQ(labelInk(image, c.cut), 0) << "a cut number";
        // The bottom case has no whole rectangle, because every number there is cut.
        if (!c.whole.isNull())
            EXPECT_GT(labelInk(image, c.whole), 0) << "the whole number beside it";
        // In every case, ink in the outermost left or right column or the bottom row would be a
        // number touching the window's edge.
        EXPECT_EQ(labelInk(image, QRect(0, 0, 1, 200)) + labelInk(image, QRect(399, 0, 1, 200)) +
                      labelInk(image, QRect(0, 199, 400, 1)),
                  0);
    }
}

TEST_F(TickruleHost, WholeLineIsDashedAtBothEnds)
{
    place();
    DispatchDriver item = addInterval(0, 0, 0x0000C0, "R");
    // Both ends are made infinite after creation, overriding the coordinates 0 and 0 given to
    // addInterval.
    DispatchDriver(item.getProperty<ComPtr<IDispatch>>(kDispIntervalLeftPoint))
        .setProperty(kDispPointInfinity, std::int16_t{-1});
    DispatchDriver(item.getProperty<ComPtr<IDispatch>>(kDispIntervalRightPoint))
        .setProperty(kDispPointInfinity, std::int16_t{1});
    task.invoke(kDispTaskUpdate);
    const QImage image = shot("whole_line");
    // 0x0000C0 as OLE_COLOR is blue 00, green 00, red C0, hence this colour.
    const QColor red(0xC0, 0, 0);
    auto inkIn = [&](int from, int to) {
        int ink = 0;
        for (int x = from; x < to; ++x)
            ink += image.pixelColor(x, 86) == red ? 1 : 0;
        return ink;
    };
    // Between columns 18 and 382 the bar on row 86 is solid: all 364 columns are red.
    EXPECT_EQ(inkIn(18, 382), 382 - 18);
    // In each 18-column tail the dashes leave between 5 and 13 columns red.
    for (const auto& [from, to] : {std::pair{0, 18}, {382, 400}}) {
        EXPECT_GT(inkIn(from, to), 4) << from;
        EXPECT_LT(inkIn(from, to), 14) << from;
    }
    // No end point is finite: no circle on the axis, no selection line.
    EXPECT_NE(image.pixelColor(200, 100), red);
}

TEST_F(TickruleHost, MouseDragsTheAxisAndSelectsWithTheRightButton)
{
    place();
    DispatchDriver first = addInterval(1, 2, 0x0000C0, "A");
    DispatchDriver second = addInterval(-3, -1, 0x008000, "B");
    task.invoke(kDispTaskUpdate);

    // (245, 86) is on the bar of the first interval, 1..2 at columns 230 to 260; the second,
    // -3..-1, lies at columns 110 to 170.
    QTest::mouseClick(window, Qt::RightButton, {}, QPoint(245, 86));
    ComPtr<IDispatch> selected = task.getProperty<ComPtr<IDispatch>>(kDispTaskSelectedInterval);
    EXPECT_EQ(selected.get(), first.get());
    EXPECT_EQ(first.getProperty<VARIANT_BOOL>(kDispIntervalIsSelected), VARIANT_TRUE);
    shot("selected");
    // A right click away from every interval clears the selection.
    QTest::mouseClick(window, Qt::RightButton, {}, QPoint(300, 30));
    EXPECT_FALSE(task.getProperty<ComPtr<IDispatch>>(kDispTaskSelectedInterval));

    window->setCursor(Qt::CrossCursor);  // the host's cursor comes back after the drag
    // A left press starts a drag and shows the size-all cursor.
    QTest::mousePress(window, Qt::LeftButton, {}, QPoint(50, 50));
    EXPECT_EQ(window->cursor().shape(), Qt::SizeAllCursor);
    QTest::mouseMove(window, QPoint(80, 70));
    QTest::mouseRelease(window, Qt::LeftButton, {}, QPoint(80, 70));
    // The mouse moved by (30, 20) and the origin follows it: 200 + 30 = 230, 100 + 20 = 120.
    EXPECT_EQ(task.getProperty<std::int32_t>(kDispTaskClientOriginPointX), 230);
    EXPECT_EQ(task.getProperty<std::int32_t>(kDispTaskClientOriginPointY), 120);
    EXPECT_EQ(window->cursor().shape(), Qt::CrossCursor);
    const QImage image = shot("dragged");
    // After the drag the first interval spans columns 260 to 290; column 275 on row 106, 14 above
    // the new axis, is on its bar.
    EXPECT_EQ(image.pixelColor(230 + 45, 120 - 14), QColor(0xC0, 0, 0));
}

TEST_F(TickruleHost, PlaceholderWithoutAnActiveTaskAndAListOutlivingItsControl)
{
    place();
    // With its only task removed the list has no active task, so the control paints its
    // placeholder.
    tasks.invoke(kDispTasksRemove, ComPtr<IDispatch>(task.get()));
    const QImage image = shot("placeholder");
    EXPECT_EQ(image.pixelColor(0, 0), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(5, 5), QColor(Qt::white));
    // A right press or a drag without an active task does nothing.
    QTest::mouseClick(window, Qt::RightButton, {}, QPoint(20, 20));
    QTest::mousePress(window, Qt::LeftButton, {}, QPoint(50, 50));
    QTest::mouseMove(window, QPoint(80, 70));
    QTest::mouseRelease(window, Qt::LeftButton, {}, QPoint(80, 70));

    // A new list takes the control's window from the old one.
    ComPtr<IDispatch> newList;
    ASSERT_EQ(createInstance(CLSID_Tasks, newList), S_OK);
    // Setting the list through the control moves the window handle: the old list reports 0
    // afterwards and the new one a non-zero handle.
    control.setProperty(kDispTickruleTaskList, newList);
    EXPECT_EQ(tasks.getProperty<std::uint32_t>(kDispTasksTickruleHwnd), 0u);
    EXPECT_NE(DispatchDriver(newList).getProperty<std::uint32_t>(kDispTasksTickruleHwnd), 0u);

    // The list outlives its control: its task redraws into nothing.
    tasks.invoke(kDispTasksAdd, ComPtr<IDispatch>(task.get()));
    // Dropping the control and destroying its widgets leaves tasks and task held only by the
    // fixture's drivers.
    control.release();
    parent.reset();
    tasks.setProperty(kDispTasksActiveTask, ComPtr<IDispatch>(task.get()));
    // Update has to return with no window to draw into; no interval was ever added, so the count
    // stays 0.
    task.invoke(kDispTaskUpdate);
    EXPECT_EQ(task.getProperty<std::int32_t>(kDispTaskIntervalCount), 0);
}

}  // namespace
}  // namespace constructions::tickrule
