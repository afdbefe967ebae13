// The number-axis task (its intervals, coordinate mapping and picture) and
// the task list that names the window the tasks draw into.
#include <QImage>
#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <new>

#include "constructions/tickrule/axis_task_xml.h"
#include "constructions/tickrule/tickrule_classes.h"
#include "constructions/tickrule/tickrule_widget.h"
#include "platform/fonts.h"
#include "platform/xml.h"

namespace constructions::tickrule {

using platform::E_FAIL;
using platform::E_INVALIDARG;
using platform::E_POINTER;
using platform::S_FALSE;
using platform::S_OK;
using platform::com::dualGet;
using platform::com::dualMethod;
using platform::com::dualPut;
using platform::com::getProperty;
using platform::com::method;
using platform::com::putProperty;
using platform::com::VARIANT_FALSE;
using platform::com::VARIANT_TRUE;

namespace {

// Add and Remove return this text through taskError when the object is null or does not give
// IInterval.
constexpr const char* kBadInterval = "Interval has to implement IInterval interface \t\t\t\t\t and have to be not NULL";
// put_xml reads the attribute values by index in this order: name, scale, back colour, origin x,
// origin y, show grid. A new key shifts every index after it. Each key ends with the opening quote
// of its value.
constexpr std::string_view kTaskKeys[] = {"abscissName=\"",        "abscissScale=\"",       "backColor=\"",
                                          "clientOriginPointX=\"", "clientOriginPointY=\"", "showGrid=\""};

// The low byte is red, the next green and the third blue, so 0x0000FF gives pure red; the top byte
// is ignored.
QColor fromColorRef(OLE_COLOR color)
{
    return QColor(static_cast<int>(color & 0xFF), static_cast<int>((color >> 8) & 0xFF),
                  static_cast<int>((color >> 16) & 0xFF));
}

// Grid and tick factor: tick labels every factor units so they keep apart.
int tickFactor(int scale)
{
    if (scale >= 20)
        return 1;
    if (scale >= 10)
        return 2;
    if (scale >= 5)
        return 5;
    return 20;
}

// No scale maps the axis onto nothing or onto infinity: such a put is ignored.
HRESULT usableScale(double scale) { return scale == 0.0 || !std::isfinite(scale) ? S_FALSE : S_OK; }

// Any nonzero VARIANT_BOOL from get_IsPoint counts as a point; the call's HRESULT is not checked.
bool isPointInterval(IInterval* interval)
{
    VARIANT_BOOL point = VARIANT_FALSE;
    interval->get_IsPoint(&point);
    return point != VARIANT_FALSE;
}

}  // namespace

// --- CAxisTask ---

constexpr DispatchMember<CAxisTask> kTaskMembers[] = {
    dualGet<&CAxisTask::get_xml>(kDispXml, "xml"),
    dualPut<&CAxisTask::put_xml>(kDispXml, "xml"),
    dualGet<&CAxisTask::get_AbscissName>(kDispTaskAbscissName, "AbscissName"),
    dualPut<&CAxisTask::put_AbscissName>(kDispTaskAbscissName, "AbscissName"),
    dualGet<&CAxisTask::get_AbscissScale>(kDispTaskAbscissScale, "AbscissScale"),
    dualPut<&CAxisTask::put_AbscissScale>(kDispTaskAbscissScale, "AbscissScale"),
    dualGet<&CAxisTask::get_BackColor>(kDispTaskBackColor, "BackColor"),
    dualPut<&CAxisTask::put_BackColor>(kDispTaskBackColor, "BackColor"),
    dualGet<&CAxisTask::get_ClientOriginPointX>(kDispTaskClientOriginPointX, "ClientOriginPointX"),
    dualPut<&CAxisTask::put_ClientOriginPointX>(kDispTaskClientOriginPointX, "ClientOriginPointX"),
    dualGet<&CAxisTask::get_ClientOriginPointY>(kDispTaskClientOriginPointY, "ClientOriginPointY"),
    dualPut<&CAxisTask::put_ClientOriginPointY>(kDispTaskClientOriginPointY, "ClientOriginPointY"),
    dualGet<&CAxisTask::get_SelectedInterval>(kDispTaskSelectedInterval, "SelectedInterval"),
    dualPut<&CAxisTask::put_SelectedInterval>(kDispTaskSelectedInterval, "SelectedInterval"),
    dualGet<&CAxisTask::get_ShowGrid>(kDispTaskShowGrid, "ShowGrid"),
    dualPut<&CAxisTask::put_ShowGrid>(kDispTaskShowGrid, "ShowGrid"),
    dualGet<&CAxisTask::get_TaskList>(kDispTaskTaskList, "TaskList"),
    dualPut<&CAxisTask::put_TaskList>(kDispTaskTaskList, "TaskList"),
    dualMethod<&CAxisTask::Add>(kDispTaskAdd, "Add"),
    method<&CAxisTask::convertFromClient>(kDispTaskConvertPointFromClientToWorld, "ConvertPointFromClientToWorld"),
    method<&CAxisTask::convertFromWorld>(kDispTaskConvertPointFromWorldToClient, "ConvertPointFromWorldToClient"),
    dualMethod<&CAxisTask::GetIntersectedIntervalsCount>(kDispTaskGetIntersectedIntervalsCount,
                                                         "GetIntersectedIntervalsCount"),
    dualMethod<&CAxisTask::GetNext>(kDispTaskGetNext, "GetNext"),
    dualMethod<&CAxisTask::GetPrev>(kDispTaskGetPrev, "GetPrev"),
    dualMethod<&CAxisTask::MoveFirst>(kDispTaskMoveFirst, "MoveFirst"),
    dualMethod<&CAxisTask::MoveLast>(kDispTaskMoveLast, "MoveLast"),
    dualMethod<&CAxisTask::Remove>(kDispTaskRemove, "Remove"),
    dualMethod<&CAxisTask::RemoveAll>(kDispTaskRemoveAll, "RemoveAll"),
    dualMethod<&CAxisTask::SelectInterval>(kDispTaskSelectInterval, "SelectInterval"),
    dualMethod<&CAxisTask::SelectIntervalAt>(kDispTaskSelectIntervalAt, "SelectIntervalAt"),
    dualMethod<&CAxisTask::Update>(kDispTaskUpdate, "Update"),
    dualGet<&CAxisTask::get_IntervalCount>(kDispTaskIntervalCount, "IntervalCount"),
    dualGet<&CAxisTask::get_GridColor>(kDispTaskGridColor, "GridColor"),
    dualPut<&CAxisTask::put_GridColor>(kDispTaskGridColor, "GridColor"),
};
// The static_assert runs validDispatchTable at compile time, so a table it rejects stops the
// build.
static_assert(platform::com::validDispatchTable(kTaskMembers));

std::span<const DispatchMember<CAxisTask>> CAxisTask::dispatchMembers() { return kTaskMembers; }

// Unlike releaseInterval, this does not first check which task each interval names.
CAxisTask::~CAxisTask()
{
    // The intervals that outlive the task no longer name it.
    for (const ComPtr<IInterval>& interval : m_intervals)
        interval->put_Task(nullptr);
}

// Errors are reported with source "Task" and the ITask interface id, and E_FAIL is passed as the
// code.
HRESULT CAxisTask::taskError(const char* text) const
{
    return platform::com::reportError("Task", ITask::iid, text, E_FAIL);
}

HRESULT CAxisTask::get_xml(std::string* xml)
{
    if (!xml)
        return E_POINTER;
    const std::string separator(axisxml::kTaskAttributeSeparator);
    // Attributes go out in the same order as kTaskKeys, joined by kTaskAttributeSeparator. The
    // name is escaped, and the back colour and ShowGrid are written as integers.
    std::string text = "<na:task " + std::string(axisxml::kNamespaceDeclaration) + " abscissName=\"" +
                       platform::xml::escape(m_abscissName) + "\"" + separator + "abscissScale=\"" +
                       axisxml::formatReal(m_abscissScale) + "\"" + separator + "backColor=\"" +
                       axisxml::formatInteger(static_cast<std::int32_t>(m_backColor)) + "\"" + separator +
                       "clientOriginPointX=\"" + axisxml::formatInteger(m_originX) + "\"" + separator +
                       "clientOriginPointY=\"" + axisxml::formatInteger(m_originY) + "\"" + separator +
                       "showGrid=\"" + axisxml::formatInteger(platform::com::rawValue(m_showGrid)) + "\">";
    for (const ComPtr<IInterval>& interval : m_intervals) {
        std::string element;
        // If any interval fails to write itself, the call returns E_FAIL and *xml is left as it
        // was.
        if (platform::Failed(interval->get_xml(&element)))
            return E_FAIL;
        text += element;
    }
    *xml = text + "</na:task>";
    return S_OK;
}

HRESULT CAxisTask::put_xml(const std::string& xml)
{
    // Only the na:task start tag's attributes are read, and values is indexed in kTaskKeys' order.
    const std::string tag = axisxml::startTag(xml, "na:task", 0);
    const std::vector<std::string> values = axisxml::attributeValues(tag, kTaskKeys);
    put_AbscissName(values[0]);
    // Each value goes through its put method. A scale of 0 or a non-finite scale in the text
    // leaves the current one, and BackColor and ShowGrid each trigger an Update.
    put_AbscissScale(axisxml::readReal(values[1]));
    put_BackColor(static_cast<OLE_COLOR>(axisxml::readInteger(values[2])));
    put_ClientOriginPointX(axisxml::readInteger(values[3]));
    put_ClientOriginPointY(axisxml::readInteger(values[4]));
    put_ShowGrid(axisxml::readInteger(values[5]) != 0 ? VARIANT_TRUE : VARIANT_FALSE);
    // Intervals already in the task stay. Each na:intervalConstr element found is added after
    // them, the n-th on each pass, until none is left.
    for (int n = 0;; ++n) {
        std::string element;
        const axisxml::ElementScan scan = axisxml::element(xml, "na:intervalConstr", n, element);
        // An unclosed element stops reading with E_INVALIDARG, and intervals read before it stay
        // added.
        if (scan == axisxml::ElementScan::Unclosed)
            return E_INVALIDARG;
        if (scan == axisxml::ElementScan::Absent)
            break;
        try {
            // Made here, not through the registry; the task's list holds it from then on.
            const ComPtr<CInterval> interval = platform::com::make<CInterval>();
            // An interval whose text put_xml rejects, or one that cannot be allocated, is skipped,
            // and reading goes on with the next element.
            if (platform::Failed(interval->put_xml(element)))
                continue;
            Add(interval.get());
        } catch (const std::bad_alloc&) {
            continue;
        }
    }
    return S_OK;
}

HRESULT CAxisTask::get_AbscissName(std::string* value) { return getProperty(value, m_abscissName); }
HRESULT CAxisTask::put_AbscissName(const std::string& value) { return putProperty(m_abscissName, value); }
HRESULT CAxisTask::get_AbscissScale(double* value) { return getProperty(value, m_abscissScale); }
// usableScale turns down 0 and non-finite scales; a negative scale is stored.
HRESULT CAxisTask::put_AbscissScale(double value) { return putProperty(m_abscissScale, value, usableScale); }
HRESULT CAxisTask::get_BackColor(OLE_COLOR* value) { return getProperty(value, m_backColor); }
// The back colour, like ShowGrid below, redraws at once through Update.
HRESULT CAxisTask::put_BackColor(OLE_COLOR value)
{
    m_backColor = value;
    Update();
    return S_OK;
}
HRESULT CAxisTask::get_ClientOriginPointX(std::int32_t* value) { return getProperty(value, m_originX); }
HRESULT CAxisTask::put_ClientOriginPointX(std::int32_t value) { return putProperty(m_originX, value); }
HRESULT CAxisTask::get_ClientOriginPointY(std::int32_t* value) { return getProperty(value, m_originY); }
HRESULT CAxisTask::put_ClientOriginPointY(std::int32_t value) { return putProperty(m_originY, value); }
HRESULT CAxisTask::get_SelectedInterval(IInterval** interval) { return getProperty(interval, m_selected); }
// This goes through SelectInterval, so an interval outside the list ends with no selection.
HRESULT CAxisTask::put_SelectedInterval(IInterval* interval) { return SelectInterval(interval); }
HRESULT CAxisTask::get_ShowGrid(VARIANT_BOOL* value) { return getProperty(value, m_showGrid); }
HRESULT CAxisTask::put_ShowGrid(VARIANT_BOOL value)
{
    m_showGrid = value;
    Update();
    return S_OK;
}
HRESULT CAxisTask::get_TaskList(ITasks** list) { return getProperty(list, m_taskList); }
HRESULT CAxisTask::put_TaskList(ITasks* list) { return putProperty(m_taskList, list); }

// Returns the smallest level from 1 up that no other non-point interval holds. Levels {1, 2, 4}
// give 3 and an empty list gives 1. The joining interval is skipped so its own old level does not
// block it.
std::int32_t CAxisTask::lowestFreeLevel(IInterval* joining) const
{
    std::vector<std::int32_t> taken;
    for (const ComPtr<IInterval>& interval : m_intervals) {
        if (interval.get() == joining || isPointInterval(interval.get()))
            continue;
        std::int32_t level = 0;
        interval->get_IntervalIndex(&level);
        taken.push_back(level);
    }
    std::int32_t level = 1;
    while (std::find(taken.begin(), taken.end(), level) != taken.end())
        ++level;
    return level;
}

HRESULT CAxisTask::Add(IDispatch* object)
{
    ComPtr<IInterval> interval;
    // A null object or one without IInterval returns taskError and changes nothing.
    if (!object || platform::Failed(ComPtr<IDispatch>(object).query(interval)))
        return taskError(kBadInterval);
    m_intervals.push_back(interval);
    // The count goes up first and back down for a point interval, so m_intervalCount counts only
    // non-point intervals. Only those get a level, assigned after the interval is in the list.
    ++m_intervalCount;
    interval->put_Task(this);
    if (isPointInterval(interval.get()))
        --m_intervalCount;
    else
        interval->put_IntervalIndex(lowestFreeLevel(interval.get()));
    return S_OK;
}

// Only x is mapped. Client to world is (x − originX) / scale, so with origin 200 and scale 20, 240
// becomes 2; world to client maps 2 back to 240.
HRESULT CAxisTask::ConvertPointFromClientToWorld(double* x)
{
    if (!x)
        return E_POINTER;
    *x = (*x - m_originX) / m_abscissScale;
    return S_OK;
}
HRESULT CAxisTask::ConvertPointFromWorldToClient(double* x)
{
    if (!x)
        return E_POINTER;
    *x = m_abscissScale * *x + m_originX;
    return S_OK;
}
// Only a flag of exactly 1 from HasIntersection counts, and point intervals are asked too. The
// count is returned as a double.
HRESULT CAxisTask::GetIntersectedIntervalsCount(double left, double right, double* count)
{
    if (!count)
        return E_POINTER;
    int found = 0;
    for (const ComPtr<IInterval>& interval : m_intervals) {
        std::int32_t flag = 0;
        interval->HasIntersection(left, right, &flag);
        if (flag == 1)
            ++found;
    }
    *count = found;
    return S_OK;
}
// GetNext hands out the interval under the cursor with its own reference, then moves the cursor
// on. Once the cursor leaves the list it gives null with S_OK.
HRESULT CAxisTask::GetNext(IInterval** interval)
{
    if (!interval)
        return E_POINTER;
    *interval = nullptr;
    if (m_position >= 0 && m_position < static_cast<std::ptrdiff_t>(m_intervals.size()))
        *interval = ComPtr<IInterval>(m_intervals[static_cast<std::size_t>(m_position++)]).detach();
    return S_OK;
}
// GetPrev works the same way backwards. After index 0 the cursor is −1, and every later GetPrev or
// GetNext gives null until MoveFirst or MoveLast.
HRESULT CAxisTask::GetPrev(IInterval** interval)
{
    if (!interval)
        return E_POINTER;
    *interval = nullptr;
    if (m_position >= 0 && m_position < static_cast<std::ptrdiff_t>(m_intervals.size()))
        *interval = ComPtr<IInterval>(m_intervals[static_cast<std::size_t>(m_position--)]).detach();
    return S_OK;
}
HRESULT CAxisTask::MoveFirst()
{
    m_position = 0;
    return S_OK;
}
HRESULT CAxisTask::MoveLast()
{
    // On an empty list this sets −1, so GetPrev and GetNext give null.
    m_position = static_cast<std::ptrdiff_t>(m_intervals.size()) - 1;
    return S_OK;
}

// The interval's task is cleared only while it still names this one, so an interval already moved
// to another task keeps that task.
void CAxisTask::releaseInterval(const ComPtr<IInterval>& interval)
{
    ComPtr<ITask> named;
    interval->get_Task(named.put());
    if (named.get() == static_cast<ITask*>(this))
        interval->put_Task(nullptr);
}

HRESULT CAxisTask::Remove(IDispatch* object)
{
    ComPtr<IInterval> interval;
    if (!object || platform::Failed(ComPtr<IDispatch>(object).query(interval)))
        return taskError(kBadInterval);
    const auto found = std::find(m_intervals.begin(), m_intervals.end(), interval);
    if (found == m_intervals.end())
        return taskError("Interval must be a member of internal collection");
    // A selected interval is unselected and redrawn while it is still in the list, so that picture
    // shows it unselected.
    if (m_selected == interval.get()) {
        m_selected = nullptr;
        Update();
    }
    // Point intervals were never counted, so only the others lower the count.
    if (!isPointInterval(interval.get()))
        --m_intervalCount;
    m_intervals.erase(found);
    // It is released after the erase, and the levels of the remaining intervals stay as they were.
    releaseInterval(interval);
    return S_OK;
}

HRESULT CAxisTask::RemoveAll()
{
    // The list is swapped out first, so it is already empty while each interval is released. No
    // Update follows, so the picture is not redrawn here.
    std::vector<ComPtr<IInterval>> gone;
    gone.swap(m_intervals);
    m_selected = nullptr;
    m_intervalCount = 0;
    for (const ComPtr<IInterval>& interval : gone)
        releaseInterval(interval);
    return S_OK;
}

// This draws once with no selection, then again with the match. The last equal entry wins, and
// null or a non-member leaves no selection after both draws.
HRESULT CAxisTask::SelectInterval(IInterval* interval)
{
    m_selected = nullptr;
    Update();
    for (const ComPtr<IInterval>& entry : m_intervals)
        if (entry.get() == interval)
            m_selected = entry.get();
    Update();
    return S_OK;
}

// The first interval in list order whose HasClientPoint flag is nonzero becomes selected and is
// returned with a reference. A miss clears the selection and returns null with S_OK.
HRESULT CAxisTask::SelectIntervalAt(std::int32_t x, std::int32_t y, IInterval** interval)
{
    if (!interval)
        return E_POINTER;
    *interval = nullptr;
    for (const ComPtr<IInterval>& entry : m_intervals) {
        std::int32_t flag = 0;
        entry->HasClientPoint(x, y, &flag);
        if (flag != 0) {
            m_selected = entry.get();
            Update();
            *interval = ComPtr<IInterval>(entry).detach();
            return S_OK;
        }
    }
    m_selected = nullptr;
    Update();
    return S_OK;
}

HRESULT CAxisTask::Update()
{
    // Only the active task of a list with a window draws.
    if (!m_taskList)
        return S_FALSE;
    // The window comes from the list's TickruleHwnd, and a handle that maps to no TickruleWidget
    // gives S_FALSE.
    WindowHandle window = 0;
    m_taskList->get_TickruleHwnd(&window);
    auto* widget = dynamic_cast<TickruleWidget*>(platform::handles::widgetOf(window));
    if (!widget)
        return S_FALSE;
    ComPtr<ITask> active;
    m_taskList->get_ActiveTask(active.put());
    // Each of these early returns gives S_FALSE and draws nothing.
    if (active.get() != static_cast<ITask*>(this))
        return S_FALSE;
    const QRect client = widget->rect();
    if (client.left() < 0 || client.isEmpty())
        return S_FALSE;
    // The painter is closed by its scope before showImage, so the image is finished when it is
    // shown.
    QImage image(client.size(), QImage::Format_RGB32);
    {
        QPainter painter(&image);
        paint(painter, client.width(), client.height());
    }
    widget->showImage(image);
    return S_OK;
}

// Draws in layers: white fill, grid, the axis with its name and arrow, tick labels, then
// intervals.
void CAxisTask::paint(QPainter& painter, int width, int height)
{
    // Like a fresh device context: the stock System font, a black pen.
    painter.fillRect(0, 0, width, height, Qt::white);
    painter.setFont(platform::fonts::systemFont());

    // The grid (whatever ShowGrid says).
    if (m_abscissScale >= 1) {
        // The scale is capped at 1e6 before the int cast and is truncated, so 1e300 paints as 1e6
        // and 20.7 as 20.
        const int scale = static_cast<int>(std::min(m_abscissScale, 1e6));
        const int step = scale * tickFactor(scale);
        painter.setPen(QPen(fromColorRef(m_gridColor), 1));
        // The first line starts at the origin's remainder, which is negative for a negative
        // origin. originY −30 with step 20 starts at −10, off the view, then 10 and 30.
        for (int y = m_originY % step; y < height; y += step)
            painter.drawLine(0, y, width, y);
        for (int x = m_originX % step; x < width; x += step)
            painter.drawLine(x, 0, x, height);
    }

    // The axis, its name and its arrow.
    painter.setPen(QPen(Qt::black, 2, Qt::SolidLine, Qt::FlatCap));
    // The axis is 2 pixels wide along the origin row. The name is right-aligned in a band 10 to 22
    // pixels below it, ending 10 pixels from the right edge. The arrow is two 10-pixel strokes
    // meeting at the right edge.
    painter.drawLine(0, m_originY, width, m_originY);
    painter.setPen(Qt::black);
    painter.drawText(QRect(QPoint(0, m_originY + 10), QPoint(width - 10 - 1, m_originY + 23 - 1)),
                     Qt::AlignRight | Qt::AlignTop | Qt::TextDontClip, QString::fromStdString(m_abscissName));
    painter.setPen(QPen(Qt::black, 1));
    painter.drawLine(width, m_originY, width - 10, m_originY - 4);
    painter.drawLine(width, m_originY, width - 10, m_originY + 4);

    // Tick labels; a scale below one pixel per unit has none.
    const int scale = m_abscissScale >= 1 ? static_cast<int>(std::min(m_abscissScale, 1e6)) : 0;
    // Labels are drawn only when the axis row is strictly inside the view; an axis on row 0 or on
    // the last row gets none.
    if (scale >= 1 && m_originY > 0 && m_originY < height) {
        const QFont dcFont = painter.font();
        painter.setFont(platform::fonts::gdiFont("System", 14, 6, 700));
        const QFontMetrics metrics(painter.font());
        const int factor = tickFactor(scale);
        const int step = scale * factor;
        // For the first tick's number, C++ division truncates toward zero. Origin 245 with step 20
        // gives 12, so −12 at x = 5; origin −30 gives −1, so 1 at x = −10.
        long long value = -static_cast<long long>(factor) * (m_originX / step);
        // The loop runs in long long so x += step and the label values cannot overflow when the
        // origin is near the int32 limits.
        for (long long x = m_originX % step; x < width; x += step, value += factor) {
            const int px = static_cast<int>(x);
            painter.setPen(QPen(Qt::black, 1));
            painter.drawLine(px, m_originY - 2, px, m_originY + 2);
            const QString label = QString::number(value);
            const int textWidth = metrics.horizontalAdvance(label);
            painter.setPen(QColor(36, 18, 252));
            // A number cut by the view's edge reads as another one ("-9" as
            // "9"): only numbers that fit whole are drawn.
            const QRect box(px - textWidth / 2, m_originY + 4, textWidth, metrics.height());
            // The text's bounding rectangle must lie wholly inside the view, while the tick line
            // is drawn either way.
            if (QRect(0, 0, width, height).contains(painter.boundingRect(box, Qt::AlignCenter, label)))
                painter.drawText(box, Qt::AlignCenter | Qt::TextDontClip, label);
        }
        // The font saved before the labels is put back, so the intervals draw with the system font
        // set above.
        painter.setFont(dcFont);
    }

    // The intervals, the selected one last, through a registered device context.
    const platform::handles::DeviceContext dc(&painter);
    // Unselected intervals are drawn first and the selected one last, so it paints over the
    // others.
    for (const ComPtr<IInterval>& interval : m_intervals)
        if (interval.get() != m_selected)
            interval->Draw(dc.handle());
    if (m_selected)
        m_selected->Draw(dc.handle());
}

// Counts only non-point intervals, as kept by Add, Remove and RemoveAll.
HRESULT CAxisTask::get_IntervalCount(std::int32_t* count) { return getProperty(count, m_intervalCount); }
HRESULT CAxisTask::get_GridColor(OLE_COLOR* value) { return getProperty(value, m_gridColor); }
HRESULT CAxisTask::put_GridColor(OLE_COLOR value) { return putProperty(m_gridColor, value); }

// --- CAxisTasks ---

constexpr DispatchMember<CAxisTasks> kTasksMembers[] = {
    dualGet<&CAxisTasks::get_ActiveTask>(kDispTasksActiveTask, "ActiveTask"),
    dualPut<&CAxisTasks::put_ActiveTask>(kDispTasksActiveTask, "ActiveTask"),
    dualMethod<&CAxisTasks::Add>(kDispTasksAdd, "Add"),
    dualMethod<&CAxisTasks::GetNext>(kDispTasksGetNext, "GetNext"),
    dualMethod<&CAxisTasks::GetPrev>(kDispTasksGetPrev, "GetPrev"),
    dualGet<&CAxisTasks::get_TickruleHwnd>(kDispTasksTickruleHwnd, "TickruleHwnd"),
    dualPut<&CAxisTasks::put_TickruleHwnd>(kDispTasksTickruleHwnd, "TickruleHwnd"),
    dualMethod<&CAxisTasks::MoveFirst>(kDispTasksMoveFirst, "MoveFirst"),
    dualMethod<&CAxisTasks::MoveLast>(kDispTasksMoveLast, "MoveLast"),
    dualMethod<&CAxisTasks::Remove>(kDispTasksRemove, "Remove"),
    dualMethod<&CAxisTasks::RemoveAll>(kDispTasksRemoveAll, "RemoveAll"),
};
static_assert(platform::com::validDispatchTable(kTasksMembers));

std::span<const DispatchMember<CAxisTasks>> CAxisTasks::dispatchMembers() { return kTasksMembers; }

// Each task still in the list that names this list is told it has none.
CAxisTasks::~CAxisTasks()
{
    for (const ComPtr<ITask>& task : m_tasks)
        releaseTask(task);
}

// Errors are reported with source "Tasks" and the ITasks interface id, and E_FAIL is passed as the
// code.
HRESULT CAxisTasks::tasksError(const char* text) const
{
    return platform::com::reportError("Tasks", ITasks::iid, text, E_FAIL);
}

// The task's list is cleared only while it still names this one, so a task already moved to
// another list keeps that list.
void CAxisTasks::releaseTask(const ComPtr<ITask>& task)
{
    ComPtr<ITasks> named;
    task->get_TaskList(named.put());
    if (named.get() == static_cast<ITasks*>(this))
        task->put_TaskList(nullptr);
}

HRESULT CAxisTasks::get_ActiveTask(ITask** task) { return getProperty(task, m_active); }
// m_active is set before task->Update, because Update draws only when the list names the task as
// active. A null, non-ITask or non-member object is rejected with m_active unchanged.
HRESULT CAxisTasks::put_ActiveTask(IDispatch* object)
{
    if (!object)
        return tasksError("ActiveTask have to be not NULL");
    ComPtr<ITask> task;
    if (platform::Failed(ComPtr<IDispatch>(object).query(task)))
        return tasksError("ActiveTask has to implement ITask interface");
    if (std::find(m_tasks.begin(), m_tasks.end(), task) == m_tasks.end())
        return tasksError("ActiveTask have to be a member of a TaskList collection");
    m_active = task.get();
    task->Update();
    return S_OK;
}
// A task already in the list is rejected. After adding, MoveFirst then MoveLast leaves the cursor
// on the new last task.
HRESULT CAxisTasks::Add(IDispatch* object)
{
    if (!object)
        return tasksError("Task have to be not NULL");
    ComPtr<ITask> task;
    if (platform::Failed(ComPtr<IDispatch>(object).query(task)))
        return tasksError("Task has to implement ITask interface");
    if (std::find(m_tasks.begin(), m_tasks.end(), task) != m_tasks.end())
        return tasksError("Such task already exists in TaskList collection");
    m_tasks.push_back(task);
    task->put_TaskList(this);
    MoveFirst();
    MoveLast();
    return S_OK;
}
// The cursor follows the same rules as the task's interval cursor: the current task with a
// reference, then a step; outside the list, null with S_OK.
HRESULT CAxisTasks::GetNext(ITask** task)
{
    if (!task)
        return E_POINTER;
    *task = nullptr;
    if (m_position >= 0 && m_position < static_cast<std::ptrdiff_t>(m_tasks.size()))
        *task = ComPtr<ITask>(m_tasks[static_cast<std::size_t>(m_position++)]).detach();
    return S_OK;
}
HRESULT CAxisTasks::GetPrev(ITask** task)
{
    if (!task)
        return E_POINTER;
    *task = nullptr;
    if (m_position >= 0 && m_position < static_cast<std::ptrdiff_t>(m_tasks.size()))
        *task = ComPtr<ITask>(m_tasks[static_cast<std::size_t>(m_position--)]).detach();
    return S_OK;
}
// CAxisTask::Update reads this handle to find the widget it draws into.
HRESULT CAxisTasks::get_TickruleHwnd(WindowHandle* window) { return getProperty(window, m_window); }
HRESULT CAxisTasks::put_TickruleHwnd(WindowHandle window) { return putProperty(m_window, window); }
HRESULT CAxisTasks::MoveFirst()
{
    m_position = 0;
    return S_OK;
}
HRESULT CAxisTasks::MoveLast()
{
    m_position = static_cast<std::ptrdiff_t>(m_tasks.size()) - 1;
    return S_OK;
}
// An empty list fails first. A null object, or one without ITask, leaves task null and fails as
// not a member.
HRESULT CAxisTasks::Remove(IDispatch* object)
{
    if (m_tasks.empty())
        return tasksError("TaskList collection is empty");
    ComPtr<ITask> task;
    if (object)
        ComPtr<IDispatch>(object).query(task);
    const auto found = task ? std::find(m_tasks.begin(), m_tasks.end(), task) : m_tasks.end();
    if (found == m_tasks.end())
        return tasksError("Given task is not a member of the TaskList collection");
    // Removing the active task leaves none active, and nothing is redrawn.
    if (m_active == task.get())
        m_active = nullptr;
    m_tasks.erase(found);
    releaseTask(task);
    return S_OK;
}
// The list is swapped out first, so it is empty and no task is active while each task is released.
HRESULT CAxisTasks::RemoveAll()
{
    std::vector<ComPtr<ITask>> gone;
    gone.swap(m_tasks);
    m_active = nullptr;
    for (const ComPtr<ITask>& task : gone)
        releaseTask(task);
    return S_OK;
}

}  // namespace constructions::tickrule
