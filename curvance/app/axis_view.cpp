/*
 * Wraps the axis library's control, driven through dispatch calls by id. Create makes the control
 * in a holder window, Load replaces its task and reads back the intervals, Add and Remove change
 * the pupil's marks, and TaskXml returns the task's text. m_items mirrors the task's interval list
 * in order, with the first m_given flagged given. Each item keeps the control's interval object so
 * Remove can hand it back. Create must run before Load, Add or TaskXml, which use m_control and
 * m_task. centre, resizeEvent and showEvent keep the holder filling the widget and the origin in
 * the middle.
 */
#include "curvance/app/axis_view.h"

#include <QResizeEvent>
#include <QShowEvent>

#include "constructions/tickrule/tickrule_ids.h"
#include "curvance/model/task_page.h"
#include "platform/com/com.h"

namespace curvance {

namespace tickrule = constructions::tickrule;
using platform::com::ComPtr;
using platform::com::DispatchDriver;
using platform::com::IDispatch;

namespace {

// Set on each new task in Load.
constexpr double kAxisScale = 40.0;  // pixels a unit
// Colour set on each interval Add makes.
constexpr platform::com::OLE_COLOR kPupilColor = 0xB04010;

// Turns a failing HRESULT into platform::com::Error labelled `what`, which the panels and main
// window catch and show.
void check(platform::HRESULT hr, const char* what)
{
    if (platform::Failed(hr))
        throw platform::com::Error(hr, what);
}

// Reads one end point; any non-zero infinity value counts as infinite.
AxisEnd readEnd(DispatchDriver point)
{
    AxisEnd end;
    end.value = point.getProperty<double>(tickrule::kDispPointCoordinate);
    end.infinite = point.getProperty<std::int16_t>(tickrule::kDispPointInfinity) != 0;
    end.included = platform::com::isVariantTrue(point.getProperty<platform::com::VARIANT_BOOL>(tickrule::kDispPointIncluded));
    return end;
}

// `infinity` is the sign written for an infinite end: Add passes -1 for the left end and 1 for the
// right. An infinite end is written as not included, and its coordinate is not written.
void writeEnd(DispatchDriver point, const AxisEnd& end, std::int16_t infinity)
{
    point.setProperty(tickrule::kDispPointIncluded, platform::com::toVariantBool(end.included && !end.infinite));
    if (end.infinite)
        point.setProperty(tickrule::kDispPointInfinity, infinity);
    else
        point.setProperty(tickrule::kDispPointCoordinate, end.value);
}

}  // namespace

CAxisView::CAxisView(QWidget* parent) : QWidget(parent) { setObjectName(QStringLiteral("axis")); }

// Items and task are dropped before the control is released.
CAxisView::~CAxisView()
{
    m_items.clear();
    m_task.reset();
    m_control.release();
}

void CAxisView::Create()
{
    ComPtr<IDispatch> control;
    // createControl fills both the dispatch pointer and m_window, the holder widget that shows the
    // control.
    check(platform::com::createControl(tickrule::CLSID_Tickrule, this, &control, &m_window), "Tickrule");
    m_control.attach(control);
    m_window->setGeometry(rect());
    m_window->show();
    // Starts with a bare axis.
    Load({});
}

DispatchDriver CAxisView::activeTask() { return DispatchDriver(m_task); }

void CAxisView::Load(const std::string& taskXml, std::optional<std::size_t> givenRecord)
{
    // The control's list and m_items are emptied first, so nothing of the previous task remains.
    DispatchDriver tasks(m_control.getProperty<ComPtr<IDispatch>>(tickrule::kDispTickruleTaskList));
    tasks.invoke(tickrule::kDispTasksRemoveAll);
    m_items.clear();
    ComPtr<IDispatch> task;
    check(platform::com::createInstance(tickrule::CLSID_Task, task), "Tickrule.Task");
    m_task = task;
    DispatchDriver driver(task);
    // The task reads its text only once it belongs to the list.
    tasks.invoke(tickrule::kDispTasksAdd, task);
    tasks.setProperty(tickrule::kDispTasksActiveTask, task);
    driver.setProperty(tickrule::kDispTaskAbscissScale, kAxisScale);
    driver.setProperty(tickrule::kDispTaskAbscissName, std::string("x"));
    if (!taskXml.empty())
        driver.setProperty(tickrule::kDispXml, taskXml);
    // The intervals in list order: the given ones first, then the pupil's
    // marks as a saved page records them.
    std::vector<ComPtr<IDispatch>> intervals;
    // MoveFirst, then GetNext until it yields a null pointer; this order is the one the given
    // count counts from.
    driver.invoke(tickrule::kDispTaskMoveFirst);
    while (ComPtr<IDispatch> interval = driver.invoke<ComPtr<IDispatch>>(tickrule::kDispTaskGetNext))
        intervals.push_back(interval);
    // GivenAmong takes the record and the interval count and yields how many leading intervals are
    // given; items with a lower index are flagged given.
    m_given = GivenAmong(givenRecord, intervals.size());
    for (std::size_t i = 0; i < intervals.size(); ++i) {
        DispatchDriver read(intervals[i]);
        AxisMark mark;
        mark.left = readEnd(DispatchDriver(read.getProperty<ComPtr<IDispatch>>(tickrule::kDispIntervalLeftPoint)));
        mark.right = readEnd(DispatchDriver(read.getProperty<ComPtr<IDispatch>>(tickrule::kDispIntervalRightPoint)));
        m_items.push_back({intervals[i], mark, i < m_given});
    }
    // Reset so a new task is centred now if visible, else at the next show or resize.
    m_centred = false;
    centre();
}

void CAxisView::centre()
{
    // Without a task, or while hidden or of zero size, m_centred stays false so a later event
    // retries. For an 800×600 view the origin goes to (400, 300).
    if (!m_task || !isVisible() || width() <= 0 || height() <= 0)
        return;
    DispatchDriver task = activeTask();
    task.setProperty(tickrule::kDispTaskClientOriginPointX, std::int32_t{width() / 2});
    task.setProperty(tickrule::kDispTaskClientOriginPointY, std::int32_t{height() / 2});
    m_centred = true;
    Redraw();
}

std::string CAxisView::TaskXml() { return activeTask().getProperty<std::string>(tickrule::kDispXml); }

void CAxisView::Add(const AxisMark& mark)
{
    ComPtr<IDispatch> created;
    check(platform::com::createInstance(tickrule::CLSID_Interval, created), "Tickrule.Interval");
    DispatchDriver interval(created);
    writeEnd(DispatchDriver(interval.getProperty<ComPtr<IDispatch>>(tickrule::kDispIntervalLeftPoint)), mark.left,
             std::int16_t{-1});
    writeEnd(DispatchDriver(interval.getProperty<ComPtr<IDispatch>>(tickrule::kDispIntervalRightPoint)), mark.right,
             std::int16_t{1});
    interval.setProperty(tickrule::kDispIntervalColor, kPupilColor);
    activeTask().invoke(tickrule::kDispTaskAdd, created);
    m_items.push_back({created, mark, false});
    Redraw();
}

void CAxisView::Remove(std::size_t index)
{
    if (index >= m_items.size() || m_items[index].given)
        return;
    // Both the control's list and m_items lose the same entry, keeping them aligned by index.
    activeTask().invoke(tickrule::kDispTaskRemove, m_items[index].object);
    m_items.erase(m_items.begin() + static_cast<std::ptrdiff_t>(index));
    Redraw();
}

void CAxisView::Redraw()
{
    // Does nothing before a task exists.
    if (m_task)
        activeTask().invoke(tickrule::kDispTaskUpdate);
}

void CAxisView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_window)
        m_window->setGeometry(rect());
    if (!m_task || !isVisible() || width() <= 0 || height() <= 0)
        return;
    // A size given while hidden arrives as one event without its old size:
    // the view is laid out anew and centred.
    if (!m_centred || event->oldSize() == event->size() || !event->oldSize().isValid()) {
        centre();
        return;
    }
    // What the pupil sees stays in the middle as the view grows or shrinks.
    DispatchDriver task = activeTask();
    // The origin moves by half the size change. Growing from 800 to 900 wide adds 50 to X;
    // shrinking by 101 subtracts 50, since integer division truncates toward zero.
    const QSize change = event->size() - event->oldSize();
        task.setProperty(tickrule::kDispTaskClientOriginPointX,
                         task.getProperty<std::int32_t>(tickrule::kDispTaskClientOriginPointX) + change.width() / 2);
        task.setProperty(tickrule::kDispTaskClientOriginPointY,
                         task.getProperty<std::int32_t>(tickrule::kDispTaskClientOriginPointY) +
                             change.height() / 2);
    Redraw();
}

void CAxisView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_window)
        m_window->setGeometry(rect());
    // A task loaded while hidden is centred on its first show.
    if (!m_centred)
        centre();
}

}  // namespace curvance
