/*
 * Hosts the graph library's control and a single task inside it, reading and writing both through
 * IDispatch properties and methods addressed by dispid. Create must run first: it makes the
 * control and its window and loads an empty plane. Load replaces the task and rebuilds m_items
 * from the task's construction list, marking the leading given ones. Add, Remove and the setters
 * change the COM objects directly and then call Redraw. Centring waits until the view is visible
 * with a real size, tracked by m_centred; later resizes shift the origin by half the change in
 * size.
 */
#include "curvance/app/plane_view.h"

#include <QResizeEvent>
#include <QShowEvent>

#include "constructions/plotwise/component/plotwise_ids.h"
#include "curvance/model/task_page.h"
#include "platform/com/com.h"

namespace curvance {

namespace plot = constructions::plotwise;
using platform::com::ComPtr;
using platform::com::DispatchDriver;
using platform::com::IDispatch;

namespace {

// The pupil's constructions are dark blue (COLORREF: 0x00BBGGRR), the task's
// keep their own colours.
constexpr std::int32_t kPupilColor = 0xB04010;
// Used as the scale of both axes when Load gets no text.
constexpr double kEmptyPlaneScale = 30.0;

// Turns a failed HRESULT into a thrown platform::com::Error named by `what`, which the panel's
// onAdd catches and shows.
void check(platform::HRESULT hr, const char* what)
{
    if (platform::Failed(hr))
        throw platform::com::Error(hr, what);
}

}  // namespace

CPlaneView::CPlaneView(QWidget* parent) : QWidget(parent) { setObjectName(QStringLiteral("plane")); }

// The items' and the task's references are dropped first, and the control's last.
CPlaneView::~CPlaneView()
{
    m_items.clear();
    m_task.reset();
    m_control.release();
}

void CPlaneView::Create()
{
    ComPtr<IDispatch> control;
    // createControl fills both the dispatch pointer and m_window, the control's own widget, which
    // is sized to cover the whole view.
    check(platform::com::createControl(plot::CLSID_ZezidoziBuilder, this, &control, &m_window), "ZezidoziBuilder");
    m_control.attach(control);
    m_window->setGeometry(rect());
    m_window->show();
    Load({});
}

DispatchDriver CPlaneView::activeTask() { return DispatchDriver(m_task); }

void CPlaneView::Load(const std::string& taskXml, std::optional<std::size_t> givenRecord)
{
    // Every load empties the control's task list and m_items, and only one new task is added back.
    DispatchDriver tasks(m_control.getProperty<ComPtr<IDispatch>>(plot::disp::builder::Tasks));
    tasks.invoke(plot::disp::tasks::RemoveAll);
    m_items.clear();
    ComPtr<IDispatch> task;
    check(platform::com::createInstance(plot::CLSID_Task, task), "Task");
    m_task = task;
    tasks.invoke(plot::disp::tasks::Add, task);
    DispatchDriver driver(task);
    // Text given to the xml property replaces the task as a whole; only an empty plane gets its
    // scales set here.
    if (taskXml.empty()) {
        // An empty plane: a unit of 30 pixels, as the module's pages have it.
        driver.setProperty(plot::disp::task::AbscissScale, kEmptyPlaneScale);
        driver.setProperty(plot::disp::task::OrdinateScale, kEmptyPlaneScale);
    } else {
        driver.setProperty(plot::disp::xml, taskXml);
    }
    // The task's constructions in list order: the given ones first, then
    // the pupil's own as a saved page records them.
    std::vector<ComPtr<IDispatch>> constructions;
    // MoveFirst rewinds the task's list. GetNext yields a null pointer after the last
    // construction, which ends the loop.
    driver.invoke(plot::disp::task::MoveFirst);
    while (ComPtr<IDispatch> construction = driver.invoke<ComPtr<IDispatch>>(plot::disp::task::GetNext))
        constructions.push_back(construction);
    m_given = GivenAmong(givenRecord, constructions.size());
    for (std::size_t i = 0; i < constructions.size(); ++i) {
        const std::string text = DispatchDriver(constructions[i]).getProperty<std::string>(plot::disp::xml);
        // A construction whose element is not in the spec table stays in the task but not in
        // m_items. The given flag uses the task's index i, so with two given constructions and the
        // first one unknown, m_items starts with the second, still given.
        if (const ConstructionSpec* spec = SpecOfElement(text))
            m_items.push_back({constructions[i], spec, i < m_given});
    }
    tasks.setProperty(plot::disp::tasks::ActiveTask, task);
    // Clearing the flag makes the new task centre now or, if the view is hidden, on the next show
    // or resize.
    m_centred = false;
    centre();
}

void CPlaneView::centre()
{
    // With no task, a hidden view or a zero size, centring is put off: m_centred stays false and
    // only a redraw happens.
    if (!m_task || !isVisible() || width() <= 0 || height() <= 0) {
        Redraw();
        return;
    }
    activeTask().invoke(plot::disp::task::RepositionToCenter);
    m_centred = true;
    Redraw();
}

std::string CPlaneView::TaskXml() { return activeTask().getProperty<std::string>(plot::disp::xml); }

void CPlaneView::Add(ConstructionKind kind)
{
    const ConstructionSpec& spec = SpecOf(kind);
    ComPtr<IDispatch> construction;
    check(platform::com::createInstance(spec.clsid, construction), spec.element);
    DispatchDriver driver(construction);
    driver.setProperty(plot::disp::construction::Color, kPupilColor);
    if (kind == ConstructionKind::Point) {
        // Points are named A, B, C, ... in the order the pupil adds them.
        int points = 0;
        for (const Item& item : m_items)
            points += item.spec->kind == ConstructionKind::Point ? 1 : 0;
        driver.setProperty(plot::disp::construction::Name, std::string(1, static_cast<char>('A' + points % 26)));
    } else {
        driver.setProperty(plot::disp::construction::Name, std::string());
    }
    // The item is pushed before its parameters are set, because owner() looks the construction up
    // in m_items by index.
    m_items.push_back({construction, &spec, false});
    const std::size_t index = m_items.size() - 1;
    for (const ParameterSpec& parameter : spec.parameters)
        owner(index, parameter).setProperty(parameter.dispid, parameter.initial);
    if (kind == ConstructionKind::Expression) {
        // The graph library draws nothing for an expression without its
        // variable: the panel's functions are of x, as a task's text gives them.
        driver.setProperty(plot::disp::arbitrary::VarName, std::string(kExpressionVariable));
        driver.setProperty(plot::disp::arbitrary::Expression, std::string(kInitialExpression));
    }
    // The construction joins the task only after its colour, name and starting values are set.
    activeTask().invoke(plot::disp::task::Add, construction);
    Redraw();
}

void CPlaneView::Remove(std::size_t index)
{
    // An index past the end, or a given item, is ignored.
    if (index >= m_items.size() || m_items[index].given)
        return;
    activeTask().invoke(plot::disp::task::Remove, m_items[index].object);
    m_items.erase(m_items.begin() + static_cast<std::ptrdiff_t>(index));
    Redraw();
}

DispatchDriver CPlaneView::owner(std::size_t index, const ParameterSpec& parameter)
{
    DispatchDriver construction(m_items.at(index).object);
    // A parameter on an end point is read from the point object held in that property. For
    // example, a segment's x₂ is property x of the point in PointB.
    if (parameter.endPoint == 0)
        return construction;
    return DispatchDriver(construction.getProperty<ComPtr<IDispatch>>(parameter.endPoint));
}

double CPlaneView::Parameter(std::size_t index, const ParameterSpec& parameter)
{
    return owner(index, parameter).getProperty<double>(parameter.dispid);
}

void CPlaneView::SetParameter(std::size_t index, const ParameterSpec& parameter, double value)
{
    owner(index, parameter).setProperty(parameter.dispid, value);
    Redraw();
}

std::string CPlaneView::Expression(std::size_t index)
{
    return DispatchDriver(m_items.at(index).object).getProperty<std::string>(plot::disp::arbitrary::Expression);
}

void CPlaneView::SetExpression(std::size_t index, const std::string& text)
{
    DispatchDriver(m_items.at(index).object).setProperty(plot::disp::arbitrary::Expression, text);
    Redraw();
}

void CPlaneView::Redraw()
{
    // Before Create has made a task, there is nothing to draw.
    if (m_task)
        activeTask().invoke(plot::disp::task::Update, std::int32_t{plot::kPaintUpdate});
}

void CPlaneView::resizeEvent(QResizeEvent* event)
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
    // Half the change keeps the middle in place: growing by 200×100 moves the origin 100 right and
    // 50 down. Integer division drops the odd pixel, so a change of 3 moves by 1.
    const QSize change = event->size() - event->oldSize();
        task.setProperty(plot::disp::task::ClientOriginPointX,
                         task.getProperty<std::int32_t>(plot::disp::task::ClientOriginPointX) + change.width() / 2);
        task.setProperty(plot::disp::task::ClientOriginPointY,
                         task.getProperty<std::int32_t>(plot::disp::task::ClientOriginPointY) + change.height() / 2);
    Redraw();
}

void CPlaneView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_window)
        m_window->setGeometry(rect());
    // Centring put off while the view was hidden happens on its first show.
    if (!m_centred)
        centre();
}

}  // namespace curvance
