// The sample component used as a host uses the suite's components: registered
// in the (temporary) machine hive, created by CLSID or ProgID, called by dispid
// and by name, its events taken through a connection point.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QTest>
#include <QWidget>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/com/com.h"
#include "platform/dynlib.h"
#include "platform/registry.h"
#include "platform/tests/sample_component/sample_ids.h"
#include "testsupport/temp_dir.h"

namespace platform::com {
namespace {

using namespace sample;
using registry::Hive;

// Made absolute and lexically normalised, so the string matches exactly what registration writes
// under InprocServer32 and the type library's linux key, and what registeredLibrary answers.
const std::string kLibrary = std::filesystem::absolute(COM_SAMPLE_COMPONENT).lexically_normal().string();

// Reads the default (unnamed) value of a key under SOFTWARE\Classes in the machine hive. The
// optional is compared directly with expected strings, so a missing value makes the check fail
// rather than throw.
std::optional<std::string> machineDefault(const std::string& key)
{
    return registry::readString(Hive::Machine, "SOFTWARE\\Classes\\" + key, "");
}

// Each test starts from reset hives with the sample library registered, and the hives are reset
// again afterwards, so keys written by one test never reach the next.
class Component : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The reset comes before registering, so leftovers such as a hand-written ProgID cannot
        // change what registration does here.
        testsupport::resetHives();
        ASSERT_EQ(registerLibrary(kLibrary), S_OK);
    }
    // Unregistering alone would not remove keys a test wrote by hand, so the hives are reset
    // instead.
    void TearDown() override { testsupport::resetHives(); }

    // Uses EXPECT rather than ASSERT because gtest's ASSERT needs a void function. A failed
    // creation returns an empty pointer, and the test then fails at its first call.
    ComPtr<IDispatch> createControl()
    {
        ComPtr<IDispatch> control;
        EXPECT_EQ(createInstance(CLSID_SampleCtrl, control), S_OK);
        return control;
    }
};

TEST_F(Component, RegistrationWritesClassesAndProgIds)
{
    const std::string ctrl = CLSID_SampleCtrl.toString();
    const std::string list = CLSID_SampleList.toString();
    // Every class key points back to the one absolute library path, with both the versioned and
    // the version-independent ProgIDs leading back to their CLSID.
    EXPECT_EQ(machineDefault("CLSID\\" + ctrl + "\\InprocServer32"), kLibrary);
    EXPECT_EQ(machineDefault("CLSID\\" + ctrl), "Tessaly sample control");
    EXPECT_EQ(machineDefault("CLSID\\" + ctrl + "\\ProgID"), kSampleCtrlProgId);
    EXPECT_EQ(machineDefault(std::string(kSampleCtrlProgId) + "\\CLSID"), ctrl);
    EXPECT_EQ(machineDefault("CLSID\\" + list + "\\InprocServer32"), kLibrary);
    EXPECT_EQ(machineDefault("CLSID\\" + list + "\\VersionIndependentProgID"), kSampleListVersionIndependentProgId);
    EXPECT_EQ(machineDefault(std::string(kSampleListVersionIndependentProgId) + "\\CurVer"), kSampleListProgId);
    EXPECT_EQ(machineDefault(std::string(kSampleListVersionIndependentProgId) + "\\CLSID"), list);
    EXPECT_EQ(registeredLibrary(CLSID_SampleList), kLibrary);

    // The type library under its version, each class naming it; the control
    // in the categories safe for scripting and for initialisation.
    const std::string typeLib = "TypeLib\\" + LIBID_Sample.toString();
    // The type library sits under version 2.1, with its locale 0 / linux entry giving the library
    // file.
    EXPECT_EQ(machineDefault(typeLib + "\\2.1"), "TessalySampleLib");
    EXPECT_EQ(machineDefault(typeLib + "\\2.1\\0\\linux"), kLibrary);
    // Both classes name the same LIBID and version, so a host can find the type library from
    // either class.
    for (const std::string& clsid : {ctrl, list}) {
        EXPECT_EQ(machineDefault("CLSID\\" + clsid + "\\TypeLib"), LIBID_Sample.toString());
        EXPECT_EQ(machineDefault("CLSID\\" + clsid + "\\Version"), "2.1");
    }
    // Only the control declares the two categories; the list is checked to have neither key.
    for (const Guid& category : {CATID_SafeForScripting, CATID_SafeForInitializing}) {
        const std::string categories = "\\Implemented Categories\\" + category.toString();
        EXPECT_TRUE(registry::keyExists(Hive::Machine, "SOFTWARE\\Classes\\CLSID\\" + ctrl + categories));
        EXPECT_FALSE(registry::keyExists(Hive::Machine, "SOFTWARE\\Classes\\CLSID\\" + list + categories));
    }

    // Unregistering takes the library's key with its last version.
    EXPECT_EQ(unregisterLibrary(kLibrary), S_OK);
    // The whole TypeLib key goes, not only its 2.1 subkey, because 2.1 was its only version. The
    // control's CLSID key goes with it.
    EXPECT_FALSE(registry::keyExists(Hive::Machine, "SOFTWARE\\Classes\\" + typeLib));
    EXPECT_FALSE(registry::keyExists(Hive::Machine, "SOFTWARE\\Classes\\CLSID\\" + ctrl));
}

TEST_F(Component, CreatesByClsidProgIdAndClsidText)
{
    // Versioned ProgID, version-independent ProgID and the CLSID as text all reach the list class.
    // A Count of 0 each time shows every creation gives a fresh list.
    for (const std::string& name : {std::string(kSampleListProgId), std::string(kSampleListVersionIndependentProgId),
                                    CLSID_SampleList.toString()}) {
        ComPtr<IDispatch> list;
        ASSERT_EQ(createInstance(name, list), S_OK) << name;
        EXPECT_EQ(DispatchDriver(list).getProperty<std::int32_t>(kDispListCount), 0);
    }
    ComPtr<IDispatch> control;
    ASSERT_EQ(createInstance(kSampleCtrlProgId, control), S_OK);
    // The dispatch interface by its own IID, as hosts ask for it.
    void* raw = nullptr;
    // Asks for the control's own dispatch IID. adopt takes over the reference that QueryInterface
    // added, so no extra AddRef leaks.
    ASSERT_EQ(control->QueryInterface(DIID__DSample, &raw), S_OK);
    const auto dispatch = ComPtr<IDispatch>::adopt(static_cast<IDispatch*>(raw));
    // COM identity is compared through IUnknown: both pointers must lead to the same object.
    EXPECT_EQ(dispatch.as<IUnknown>(), control.as<IUnknown>());
}

TEST_F(Component, CallsMembersByDispidAndByName)
{
    DispatchDriver control(createControl());
    EXPECT_EQ(control.invoke<std::int32_t>(kDispAdd, 2, 3), 5);
    // The name is found without regard to case, and the string "40" and the double 2.0 are
    // converted to the member's integer parameters: 40 + 2 = 42.
    EXPECT_EQ(control.invoke<std::int32_t>(control.idOfName("add"), "40", 2.0), 42);
    // 7 / 2 gives 3.5, so Divide answers a double rather than dividing integers.
    EXPECT_EQ(control.invoke<double>(kDispDivide, 7, 2), 3.5);

    // Out parameters: a control without a window is 10 by 10.
    std::int32_t cx = 0;
    std::int32_t cy = 0;
    // Pointer arguments are passed by reference, and the member's answers are written back through
    // them.
    control.invoke(kDispGetSize, &cx, &cy);
    EXPECT_EQ(cx, 10);
    EXPECT_EQ(cy, 10);

    // In/out doubles: the member reads the caller's values and writes back.
    double x = 1.5;
    double y = -2.25;
    control.invoke(kDispWorldToClient, &x, &y);
    EXPECT_EQ(x, 230.0);
    EXPECT_EQ(y, 195.0);
    const Variant byValue[] = {1.5, -2.25};
    // The same doubles passed by value are refused with DISP_E_TYPEMISMATCH, because the member
    // needs references to write into.
    EXPECT_EQ(control.get()->Invoke(kDispWorldToClient, InvokeKind::Method, byValue, nullptr), DISP_E_TYPEMISMATCH);

    // Nothing to describe: FALSE, the out value untouched; then TRUE as 1, exactly.
    std::string text = "kept";
    EXPECT_EQ(control.invoke<VARIANT_BOOL>(kDispDescribe, &text), VARIANT_FALSE);
    EXPECT_EQ(text, "kept");
    control.setProperty(control.idOfName("Caption"), "x+1");
    // rawValue exposes the stored number, so the check proves the answer is exactly 1. As the
    // Locked checks below show, 1 is a different value from VARIANT_TRUE.
    EXPECT_EQ(rawValue(control.invoke<VARIANT_BOOL>(kDispDescribe, &text)), 1);
    EXPECT_EQ(text, "Sample: x+1");

    // A property that stores true only for VARIANT_TRUE, and a stock property.
    control.setProperty(kDispLocked, VARIANT_BOOL{1});
    // Setting VARIANT_BOOL{1} reads back as FALSE. Setting C++ true stores VARIANT_TRUE, which
    // reads back as TRUE.
    EXPECT_EQ(control.getProperty<VARIANT_BOOL>(kDispLocked), VARIANT_FALSE);
    control.setProperty(kDispLocked, true);
    EXPECT_EQ(control.getProperty<VARIANT_BOOL>(kDispLocked), VARIANT_TRUE);
    // BackColor is reached by its standard dispid, not by a dispid of the sample's own.
    control.setProperty(DISPID_BACKCOLOR, OLE_COLOR{0x123456});
    EXPECT_EQ(control.getProperty<OLE_COLOR>(DISPID_BACKCOLOR), 0x123456u);
}

TEST_F(Component, FailuresCarryTheComponentsErrorInfo)
{
    const ComPtr<IDispatch> control = createControl();
    const Variant byZero[] = {1.0, 0.0};
    // Division by zero fails with E_INVALIDARG. errorInfoFor then returns the source, the
    // interface and the text the control recorded.
    EXPECT_EQ(control->Invoke(kDispDivide, InvokeKind::Method, byZero, nullptr), E_INVALIDARG);
    EXPECT_EQ(errorInfoFor(control.get(), DIID__DSample), (ErrorInfo{"SampleCtrl", DIID__DSample, "Division by zero"}));

    // Thrown inside the component: the interface filled in by the dispatcher.
    const Variant big[] = {std::int32_t{2147483647}, std::int32_t{1}};
    EXPECT_EQ(control->Invoke(kDispAdd, InvokeKind::Method, big, nullptr), DISP_E_OVERFLOW);
    EXPECT_EQ(errorInfoFor(control.get(), DIID__DSample),
              (ErrorInfo{"SampleCtrl", DIID__DSample, "The sum is out of range"}));

    DispatchDriver list;
    ComPtr<IDispatch> object;
    ASSERT_EQ(createInstance(kSampleListProgId, object), S_OK);
    // A default-constructed driver becomes usable once it is attached to an object.
    list.attach(object);
    try {
        // An empty Variant as the item is refused. The driver turns the failure into an Error
        // carrying both the HRESULT and the list's error info on ISampleList.
        list.invoke(kDispListAdd, Variant());
        FAIL() << "a null item was accepted";
    } catch (const Error& error) {
        EXPECT_EQ(error.hr(), E_INVALIDARG);
        EXPECT_EQ(error.info(), (ErrorInfo{"SampleList", IID_ISampleList, "Item must not be NULL pointer!"}));
    }
}

TEST_F(Component, DualCollectionTakesAndAnswersObjects)
{
    const ComPtr<IDispatch> control = createControl();
    ComPtr<IDispatch> object;
    ASSERT_EQ(createInstance(kSampleListProgId, object), S_OK);
    DispatchDriver list(object);
    // The list holds the control itself: Item(0) has the control's identity, and Item(1) is past
    // the single entry, so the driver throws.
    list.invoke(kDispListAdd, control);
    EXPECT_EQ(list.getProperty<std::int32_t>(kDispListCount), 1);
    const ComPtr<IDispatch> item = list.invoke<ComPtr<IDispatch>>(kDispListItem, 0);
    EXPECT_EQ(item.as<IUnknown>(), control.as<IUnknown>());
    EXPECT_THROW(list.invoke<ComPtr<IDispatch>>(kDispListItem, 1), Error);
}

TEST_F(Component, LibraryStateIsOneForTheProcess)
{
    DispatchDriver first(createControl());
    // The count is read first rather than assumed, so the test depends only on the difference
    // between instances.
    const std::int32_t before = first.getProperty<std::int32_t>(kDispInstanceCount);
    {
        DispatchDriver second(createControl());
        // Both instances see the raised count, so the counter is shared library state rather than
        // per-object state. It drops again when the second driver releases its control at the end
        // of the scope.
        EXPECT_EQ(second.getProperty<std::int32_t>(kDispInstanceCount), before + 1);
        EXPECT_EQ(first.getProperty<std::int32_t>(kDispInstanceCount), before + 1);
    }
    EXPECT_EQ(first.getProperty<std::int32_t>(kDispInstanceCount), before);
}

TEST_F(Component, CanUnloadOnlyWhenNoObjectLives)
{
    // DllCanUnloadNow answers S_FALSE while any object lives, so an object left over from an
    // earlier test would make the S_OK check below fail.
    ASSERT_EQ(liveObjectCount(), 0u) << "an earlier test left objects alive";
    DynamicLibrary library;
    // The test loads the library itself to reach its DllCanUnloadNow export directly.
    ASSERT_TRUE(library.load(kLibrary));
    const auto canUnload = library.function<DllCanUnloadNowFunction>("DllCanUnloadNow");
    ASSERT_NE(canUnload, nullptr);
    {
        const ComPtr<IDispatch> control = createControl();
        // S_FALSE while the control lives. Once the scope ends and the control is released, the
        // answer is S_OK.
        EXPECT_EQ(canUnload(), S_FALSE);
    }
    EXPECT_EQ(canUnload(), S_OK);
}

TEST_F(Component, EventsReachTheHostsSink)
{
    ComPtr<IDispatch> control;
    QWidget parent;
    QWidget* window = nullptr;
    // Places the control in the parent widget and hands back its window, so the test can send
    // mouse input to it.
    ASSERT_EQ(com::createControl(CLSID_SampleCtrl, &parent, &control, &window), S_OK);
    ASSERT_NE(window, nullptr);

    std::vector<std::string> heard;
    // Records each event as its dispid followed by each argument's description, so the whole event
    // stream is compared as strings.
    const ComPtr<EventSink> sink = make<EventSink>([&heard](DISPID id, std::span<const Variant> args) {
        std::string line = std::to_string(id);
        for (const Variant& arg : args)
            line += " " + arg.describe();
        heard.push_back(line);
    });
    std::uint32_t cookie = 0;
    // The cookie identifies this connection; unadvising needs it.
    ASSERT_EQ(connectionAdvise(control.get(), DIID__DSampleEvents, sink.get(), &cookie), S_OK);

    // Setting Caption fires event 1 with the new text. The click at (7, 9) fires event 2 with both
    // coordinates as I4.
    DispatchDriver(control).setProperty(kDispCaption, "x-y");
    QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(7, 9));
    EXPECT_EQ(heard, (std::vector<std::string>{"1 String \"x-y\"", "2 I4 7 I4 9"}));

    // After unadvising, a further click reaches nothing, so the record stays at two entries.
    ASSERT_EQ(connectionUnadvise(control.get(), DIID__DSampleEvents, cookie), S_OK);
    QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(1, 1));
    EXPECT_EQ(heard.size(), 2u);
}

TEST_F(Component, AControlHasAWindowOnlyOncePlaced)
{
    ComPtr<IControlWindow> object;
    ASSERT_EQ(createInstance(CLSID_SampleCtrl, object), S_OK);
    // A control that has not been placed has no window, and createWindow with a null parent
    // creates none.
    EXPECT_EQ(object->window(), nullptr);
    EXPECT_EQ(object->createWindow(nullptr), nullptr);

    auto parent = std::make_unique<QWidget>();
    // With a parent, the control creates a child widget. A second call answers that same widget
    // instead of creating another.
    QWidget* window = object->createWindow(parent.get());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->parentWidget(), parent.get());
    EXPECT_EQ(object->createWindow(parent.get()), window);
    // GetSize follows the widget's size: 200 by 30 after the resize.
    window->resize(200, 30);
    DispatchDriver control(object.as<IDispatch>());
    std::int32_t cx = 0;
    std::int32_t cy = 0;
    control.invoke(kDispGetSize, &cx, &cy);
    EXPECT_EQ(cx, 200);
    EXPECT_EQ(cy, 30);

    // The host's widget goes first: the object lives on, windowless.
    parent.reset();
    EXPECT_EQ(object->window(), nullptr);
    control.invoke(kDispGetSize, &cx, &cy);
    EXPECT_EQ(cx, 10);

    // A class that is no control cannot be placed.
    QWidget host;
    ComPtr<IDispatch> list;
    // The list class is not a control: E_NOINTERFACE, and the out pointer is left empty. A null
    // parent is refused with E_INVALIDARG.
    EXPECT_EQ(com::createControl(CLSID_SampleList, &host, &list), E_NOINTERFACE);
    EXPECT_FALSE(list);
    EXPECT_EQ(com::createControl(CLSID_SampleCtrl, nullptr, &list), E_INVALIDARG);
}

TEST_F(Component, ReleasingAControlInItsOwnEventRemovesItsWidgetSafely)
{
    QWidget parent;
    ComPtr<IDispatch> control;
    QWidget* created = nullptr;
    ASSERT_EQ(com::createControl(CLSID_SampleCtrl, &parent, &control, &created), S_OK);
    // QPointer becomes null when the widget is deleted, so the test can watch the deletion without
    // holding a dangling pointer.
    const QPointer<QWidget> window = created;
    // The sink drops the host's only reference to the control while the control is still
    // delivering the event.
    const ComPtr<EventSink> sink = make<EventSink>([&control](DISPID, std::span<const Variant>) { control.reset(); });
    std::uint32_t cookie = 0;
    ASSERT_EQ(connectionAdvise(control.get(), DIID__DSampleEvents, sink.get(), &cookie), S_OK);
    // The host drops the control inside the click's event without unadvising:
    // the connection (control -> sink) dies with the control.
    QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_FALSE(control);
    ASSERT_TRUE(window);
    // At first the widget is only hidden. Its deletion is posted, so it still exists while the
    // click's handling is on the stack.
    EXPECT_TRUE(window->isHidden());
    // Delivering the posted DeferredDelete events carries out the deletion, and the QPointer
    // becomes null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(window);
}

TEST_F(Component, PropertiesSaveAndLoadInTheirOrder)
{
    ComPtr<IPersistPropertyBag> saved;
    ASSERT_EQ(createInstance(CLSID_SampleCtrl, saved), S_OK);
    DispatchDriver(saved.as<IDispatch>()).setProperty(kDispCaption, "2*x");
    DispatchDriver(saved.as<IDispatch>()).setProperty(kDispLocked, true);
    PropertyBag bag;
    // Save writes exactly two entries, in the control's own order: Caption, then Locked.
    ASSERT_EQ(saved->Save(bag), S_OK);
    ASSERT_EQ(bag.entries().size(), 2u);
    EXPECT_EQ(bag.entries()[0].first, "Caption");
    EXPECT_EQ(bag.entries()[1].first, "Locked");

    ComPtr<IPersistPropertyBag> loaded;
    ASSERT_EQ(createInstance(CLSID_SampleCtrl, loaded), S_OK);
    // Loading the bag into a fresh instance restores both values.
    ASSERT_EQ(loaded->Load(bag), S_OK);
    DispatchDriver control(loaded.as<IDispatch>());
    EXPECT_EQ(control.getProperty<std::string>(kDispCaption), "2*x");
    EXPECT_EQ(control.getProperty<VARIANT_BOOL>(kDispLocked), VARIANT_TRUE);
}

TEST_F(Component, UnregistrationRemovesOnlyWhatNamesItsClasses)
{
    // Another class has taken the list's version-independent ProgID meanwhile.
    const std::string other = "{00000000-1111-2222-3333-444444444444}";
    // Before unregistering, the list's version-independent ProgID is pointed at another CLSID.
    ASSERT_EQ(registry::writeString(Hive::Machine,
                                    "SOFTWARE\\Classes\\" + std::string(kSampleListVersionIndependentProgId) + "\\CLSID",
                                    "", other),
              registry::kOk);
    // Unregistering removes the class keys and every ProgID that still names one of the library's
    // CLSIDs. The ProgID now naming the other class keeps its value.
    ASSERT_EQ(unregisterLibrary(kLibrary), S_OK);

    EXPECT_FALSE(registry::keyExists(Hive::Machine, "SOFTWARE\\Classes\\CLSID\\" + CLSID_SampleCtrl.toString()));
    EXPECT_FALSE(registry::keyExists(Hive::Machine, "SOFTWARE\\Classes\\" + std::string(kSampleCtrlProgId)));
    EXPECT_FALSE(registry::keyExists(Hive::Machine, "SOFTWARE\\Classes\\" + std::string(kSampleListProgId)));
    EXPECT_EQ(machineDefault(std::string(kSampleListVersionIndependentProgId) + "\\CLSID"), other);

    ComPtr<IDispatch> object;
    // Once unregistered, creation by CLSID fails with REGDB_E_CLASSNOTREG and leaves the out
    // pointer empty. Creation by ProgID fails the same way, with error info naming the ProgID.
    EXPECT_EQ(createInstance(CLSID_SampleCtrl, object), REGDB_E_CLASSNOTREG);
    EXPECT_FALSE(object);
    EXPECT_EQ(createInstance(kSampleCtrlProgId, object), REGDB_E_CLASSNOTREG);
    const std::optional<ErrorInfo> info = takeErrorInfo();
    ASSERT_TRUE(info);
    EXPECT_EQ(info->description, "ProgID TessalySample.SampleCtrl.1 is not registered");
}

// A class registered by hand to a library, to see how creation fails.
void registerByHand(const Guid& clsid, const std::string& library)
{
    // Writes only the InprocServer32 default value: no ProgID, type library or categories.
    ASSERT_EQ(registry::writeString(Hive::Machine, "SOFTWARE\\Classes\\CLSID\\" + clsid.toString() + "\\InprocServer32",
                                    "", library),
              registry::kOk);
}

TEST(ComponentCreation, SaysWhyItFails)
{
    // This test has no fixture, so it resets the hives itself at the start and again at the end.
    testsupport::resetHives();
    constexpr Guid kStray = Guid::literal("{DEADBEEF-0000-4000-8000-000000000001}");
    ComPtr<IDispatch> object;

    // Each step below registers a little more, so each failure code belongs to a different stage
    // of creation.
    EXPECT_EQ(createInstance(kStray, object), REGDB_E_CLASSNOTREG);
    EXPECT_EQ(takeErrorInfo()->description, "Class {DEADBEEF-0000-4000-8000-000000000001} is not registered");

    registerByHand(kStray, "/nonexistent/Missing.so");
    // A missing file gives CO_E_DLLNOTFOUND. Only the start of the text is checked, because the
    // rest is the loader's own message.
    EXPECT_EQ(createInstance(kStray, object), CO_E_DLLNOTFOUND);
    EXPECT_TRUE(takeErrorInfo()->description.starts_with(
        "Cannot load /nonexistent/Missing.so for class {DEADBEEF-0000-4000-8000-000000000001}: "));

    registerByHand(kStray, TEST_PLUGIN);
    // A library that loads but has no DllGetClassObject export gives CO_E_ERRORINDLL.
    EXPECT_EQ(createInstance(kStray, object), CO_E_ERRORINDLL);
    EXPECT_EQ(takeErrorInfo()->description, std::string(TEST_PLUGIN) + " exports no DllGetClassObject");

    registerByHand(kStray, kLibrary);
    // The real library does not serve this CLSID, so it answers CLASS_E_CLASSNOTAVAILABLE and no
    // object is made.
    EXPECT_EQ(createInstance(kStray, object), CLASS_E_CLASSNOTAVAILABLE);
    EXPECT_FALSE(object);

    ASSERT_EQ(registry::writeString(Hive::Machine, "SOFTWARE\\Classes\\Broken.ProgId\\CLSID", "", "not a guid"),
              registry::kOk);
    // A ProgID whose CLSID value is not a GUID gives CO_E_CLASSSTRING.
    EXPECT_EQ(createInstance("Broken.ProgId", object), CO_E_CLASSSTRING);

    // Libraries that are no components, or are not there.
    EXPECT_EQ(registerLibrary(TEST_PLUGIN), S_FALSE);
    // The plugin loads but registers nothing (S_FALSE). A missing file fails as creation does,
    // with CO_E_DLLNOTFOUND.
    EXPECT_EQ(registerLibrary("/nonexistent/Missing.so"), CO_E_DLLNOTFOUND);
    testsupport::resetHives();
}

}  // namespace
}  // namespace platform::com
