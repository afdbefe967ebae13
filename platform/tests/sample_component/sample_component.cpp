// A small component for the component-layer tests: a control with a widget,
// properties, out parameters and one event interface, and a collection class
// with a dual interface. Built as a library of its own and used only through
// the registry, CLSIDs and dispids, as hosts use the suite's components.
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>

#include <atomic>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "platform/com/com.h"
#include "platform/tests/sample_component/sample_ids.h"

namespace sample {
namespace {

using namespace platform::com;
using platform::E_INVALIDARG;
using platform::HRESULT;
using platform::S_OK;

// Gets its base through Base and its identity through iid, declaring no methods of its own, so
// every call reaches the control through dispatch.
class _DSample : public IDispatch {
public:
    using Base = IDispatch;
    static constexpr IID iid = DIID__DSample;
};

// Counts SampleCtrl objects alive in this library: the constructor adds one, the destructor takes
// one away, and InstanceCount reads it.
std::atomic<std::int32_t> g_liveControls{0};

class SampleCtrl;

// Passes mouse presses to its control through a plain pointer, which the control clears in its
// destructor.
class SampleWidget : public QWidget {
public:
    SampleWidget(QWidget* parent, SampleCtrl* control) : QWidget(parent), m_control(control) {}
    // The control is going: the widget calls it no more.
    void detach() { m_control = nullptr; }

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    SampleCtrl* m_control;
};

class SampleCtrl final : public DispatchObject<SampleCtrl, _DSample, IConnectionPointContainer, IControlWindow,
                                               ISupportErrorInfo, IPersistPropertyBag> {
public:
    SampleCtrl() { ++g_liveControls; }
    // The widget belongs to its Qt parent, so the control detaches it, hides it and leaves
    // deletion to the event loop; m_widget is a QPointer, so this is skipped if Qt already
    // destroyed the widget.
    ~SampleCtrl() override
    {
        --g_liveControls;
        if (m_widget) {
            m_widget->detach();
            m_widget->hide();
            m_widget->deleteLater();
        }
    }

    static std::span<const DispatchMember<SampleCtrl>> dispatchMembers();

    HRESULT FindConnectionPoint(const IID& events, IConnectionPoint** point) override
    {
        // m_events was made for DIID__DSampleEvents; offer decides whether the requested interface
        // matches it.
        return m_events->offer(events, point);
    }

    // A null parent gives no window; later calls return the same widget, even with another parent,
    // created at 120 by 40 and shown.
    QWidget* createWindow(QWidget* parent) override
    {
        if (!parent)
            return nullptr;
        if (!m_widget) {
            m_widget = new SampleWidget(parent, this);
            m_widget->resize(120, 40);
            m_widget->show();
        }
        return m_widget;
    }
    QWidget* window() override { return m_widget; }

    // Saved and loaded in this order: Caption, then Locked.
    HRESULT InitNew() override
    {
        m_caption.clear();
        m_locked = false;
        return S_OK;
    }
    // Assigns m_caption directly, not through setCaption, so loading fires no CaptionChanged
    // event.
    HRESULT Load(const PropertyBag& bag) override
    {
        std::string caption;
        VARIANT_BOOL locked = VARIANT_FALSE;
        bag.read("Caption", caption);
        bag.read("Locked", locked);
        m_caption = caption;
        setLocked(locked);
        return S_OK;
    }
    HRESULT Save(PropertyBag& bag) override
    {
        bag.write("Caption", m_caption);
        bag.write("Locked", locked());
        return S_OK;
    }

    std::string caption() const { return m_caption; }
    // Fires CaptionChanged with the new text to the sinks of m_events, even when the text is
    // unchanged.
    void setCaption(const std::string& caption)
    {
        m_caption = caption;
        m_events->fire(kEventCaptionChanged, {m_caption});
    }
    VARIANT_BOOL locked() const { return toVariantBool(m_locked); }
    void setLocked(VARIANT_BOOL locked) { m_locked = isVariantTrue(locked); }
    OLE_COLOR backColor() const { return m_backColor; }
    void setBackColor(OLE_COLOR color) { m_backColor = color; }

    // Adds in 64 bits so the sum cannot wrap: 2147483647 + 1 = 2147483648 is past the int32
    // maximum, so an Error carrying DISP_E_OVERFLOW is thrown.
    std::int32_t Add(std::int32_t a, std::int32_t b)
    {
        const std::int64_t sum = std::int64_t{a} + b;
        if (sum < std::numeric_limits<std::int32_t>::min() || sum > std::numeric_limits<std::int32_t>::max())
            throw Error(platform::DISP_E_OVERFLOW, "The sum is out of range", "SampleCtrl");
        return static_cast<std::int32_t>(sum);
    }
    // A zero divisor is reported with E_INVALIDARG through the error info for _DSample, and the
    // quotient is left untouched.
    HRESULT Divide(double a, double b, double* quotient)
    {
        if (b == 0)
            return reportError("SampleCtrl", DIID__DSample, "Division by zero", E_INVALIDARG);
        *quotient = a / b;
        return S_OK;
    }
    // Without a widget, both sizes read 10.
    void GetSize(std::int32_t* cx, std::int32_t* cy)
    {
        *cx = m_widget ? m_widget->width() : 10;
        *cy = m_widget ? m_widget->height() : 10;
    }
    // A point converted in place, as a coordinate plane maps world to pixels.
    void WorldToClient(double* x, double* y)
    {
        *x = 20.0 * *x + 200.0;
        *y = 150.0 - 20.0 * *y;
    }
    std::int32_t instanceCount() const { return g_liveControls; }
    // Gives VARIANT_FALSE and leaves text alone when the caption is empty; otherwise writes
    // "Sample: " plus the caption and returns 1.
    VARIANT_BOOL Describe(std::string* text)
    {
        if (m_caption.empty())
            return VARIANT_FALSE;
        *text = "Sample: " + m_caption;
        return VARIANT_BOOL{1};
    }

    // The coordinates are relative to the widget.
    void clicked(int x, int y)
    {
        // A sink may drop the last reference while the event is delivered.
        const ComPtr<SampleCtrl> keepAlive(this);
        // keepAlive holds a reference until fire returns, so the object still exists while the
        // event is delivered.
        m_events->fire(kEventClicked, {std::int32_t{x}, std::int32_t{y}});
    }

private:
    // Each control has its own connection point for DIID__DSampleEvents.
    ComPtr<ConnectionPoint> m_events = make<ConnectionPoint>(DIID__DSampleEvents);
    QPointer<SampleWidget> m_widget;
    std::string m_caption;
    bool m_locked = false;
    // Save does not write this, so a loaded control keeps its default color.
    OLE_COLOR m_backColor = 0xFFFFFF;
};

// A press after detach is dropped; the position is rounded to an integer point for each
// coordinate.
void SampleWidget::mousePressEvent(QMouseEvent* event)
{
    if (m_control)
        m_control->clicked(event->position().toPoint().x(), event->position().toPoint().y());
}

// Each writable property has a get and a put under one dispid; InstanceCount has only a get, so it
// is read-only, and BackColor uses the standard DISPID_BACKCOLOR. The static_assert below checks
// the table at compile time.
constexpr DispatchMember<SampleCtrl> kControlMembers[] = {
    propertyGet<&SampleCtrl::caption>(kDispCaption, "Caption"),
    propertyPut<&SampleCtrl::setCaption>(kDispCaption, "Caption"),
    propertyGet<&SampleCtrl::locked>(kDispLocked, "Locked"),
    propertyPut<&SampleCtrl::setLocked>(kDispLocked, "Locked"),
    method<&SampleCtrl::Add>(kDispAdd, "Add"),
    dualMethod<&SampleCtrl::Divide>(kDispDivide, "Divide"),
    method<&SampleCtrl::GetSize>(kDispGetSize, "GetSize"),
    method<&SampleCtrl::WorldToClient>(kDispWorldToClient, "WorldToClient"),
    propertyGet<&SampleCtrl::instanceCount>(kDispInstanceCount, "InstanceCount"),
    method<&SampleCtrl::Describe>(kDispDescribe, "Describe"),
    propertyGet<&SampleCtrl::backColor>(DISPID_BACKCOLOR, "BackColor"),
    propertyPut<&SampleCtrl::setBackColor>(DISPID_BACKCOLOR, "BackColor"),
};
static_assert(validDispatchTable(kControlMembers));

std::span<const DispatchMember<SampleCtrl>> SampleCtrl::dispatchMembers() { return kControlMembers; }

class ISampleList : public IDispatch {
public:
    using Base = IDispatch;
    static constexpr IID iid = IID_ISampleList;

    virtual HRESULT Add(IDispatch* item) = 0;
    virtual HRESULT get_Count(std::int32_t* count) = 0;
    virtual HRESULT Item(std::int32_t index, IDispatch** item) = 0;
};

// Holds IDispatch items in ComPtr slots and serves them through both the ISampleList methods and
// dispatch.
class SampleList final : public DispatchObject<SampleList, ISampleList, ISupportErrorInfo> {
public:
    static std::span<const DispatchMember<SampleList>> dispatchMembers();

    HRESULT Add(IDispatch* item) override
    {
        if (!item)
            return reportError("SampleList", ISampleList::iid, "Item must not be NULL pointer!", E_INVALIDARG);
        // The same item can be added more than once, taking a slot each time.
        m_items.emplace_back(item);
        return S_OK;
    }
    HRESULT get_Count(std::int32_t* count) override
    {
        *count = static_cast<std::int32_t>(m_items.size());
        return S_OK;
    }
    HRESULT Item(std::int32_t index, IDispatch** item) override
    {
        // Indices are zero-based: with 2 items, 0 and 1 are served and 2 is refused with
        // E_INVALIDARG. The copy into a temporary ComPtr, then detach, hands the caller a
        // reference of its own.
        if (index < 0 || static_cast<std::size_t>(index) >= m_items.size())
            return reportError("SampleList", ISampleList::iid, "Index out of range", E_INVALIDARG);
        *item = ComPtr<IDispatch>(m_items[static_cast<std::size_t>(index)]).detach();
        return S_OK;
    }

private:
    std::vector<ComPtr<IDispatch>> m_items;
};

constexpr DispatchMember<SampleList> kListMembers[] = {
    dualMethod<&SampleList::Add>(kDispListAdd, "Add"),
    dualGet<&SampleList::get_Count>(kDispListCount, "Count"),
    dualMethod<&SampleList::Item>(kDispListItem, "Item"),
};
static_assert(validDispatchTable(kListMembers));

std::span<const DispatchMember<SampleList>> SampleList::dispatchMembers() { return kListMembers; }

constexpr TypeLibraryEntry kLibrary{LIBID_Sample, 2, 1, "TessalySampleLib"};

// Only the control sets the final flag true and has no version-independent ProgID; the list has
// one.
constexpr ClassEntry kClasses[] = {
    {CLSID_SampleCtrl, kSampleCtrlProgId, "", "Tessaly sample control", &createObject<SampleCtrl>, true},
    {CLSID_SampleList, kSampleListProgId, kSampleListVersionIndependentProgId, "Tessaly sample list",
     &createObject<SampleList>},
};

}  // namespace
}  // namespace sample

// Passes kClasses and kLibrary to the export macro, the only way code outside this library reaches
// the classes in the anonymous namespace above.
TESSALY_COM_EXPORTS_WITH_LIBRARY(sample::kClasses, &sample::kLibrary)
