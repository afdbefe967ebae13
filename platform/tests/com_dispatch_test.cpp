/*
 * Tests the dispatch layer against a small Square object built here. DispatchObject supplies
 * QueryInterface, reference counting and IDispatch for the listed interfaces, dispatching through
 * a constexpr table that binds dispids and names to member functions; validDispatchTable checks
 * such tables at compile time. DispatchDriver calls Invoke with plain C++ values converted to
 * Variants, converts the answer back, and throws Error on failure. Failures leave error info that
 * errorInfoFor and takeErrorInfo read back. A parameterised suite checks that refused calls leave
 * both the result and the object untouched, and GetTypeInfo is checked to describe the table.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/com/connection_point.h"
#include "platform/com/dispatch_driver.h"
#include "platform/com/dispatch_table.h"

namespace platform::com {
namespace {

// Base names the parent interface, and iid is the identity QueryInterface answers for it.
class IShape : public IDispatch {
public:
    using Base = IDispatch;
    static constexpr IID iid = Guid::literal("{3F1B5A0E-8C2D-4E7F-9A61-2B4C6D8E0F13}");
    virtual HRESULT get_Area(double* area) = 0;
    virtual HRESULT Resize(double factor) = 0;
};

// A C++-only interface: it derives from IUnknown alone and returns std::string, so it is reached
// only through QueryInterface, never by Invoke.
class INamed : public IUnknown {
public:
    using Base = IUnknown;
    static constexpr IID iid = Guid::literal("{7D2E4F60-1A3B-4C5D-8E9F-0A1B2C3D4E5F}");
    virtual std::string name() const = 0;
};

// Members of every kind the binder takes.
class Square final : public DispatchObject<Square, IShape, INamed, ISupportErrorInfo> {
public:
    // Defined after the table, because the table takes pointers to members of the complete class.
    static std::span<const DispatchMember<Square>> dispatchMembers();

    std::string name() const override { return "square"; }
    HRESULT get_Area(double* area) override
    {
        *area = m_side * m_side;
        return S_OK;
    }
    HRESULT Resize(double factor) override
    {
        // Zero and negative factors are refused through reportError, which records the error info
        // and returns E_INVALIDARG; m_side is left as it was.
        if (factor <= 0)
            return reportError("Square", IShape::iid, "Factor must be positive", E_INVALIDARG);
        m_side *= factor;
        return S_OK;
    }

    double side() const { return m_side; }
    void setSide(double side) { m_side = side; }
    // Repeats a + b `times` times, so a count of zero or less gives "". For example, "ab", 1.5 and
    // 2 give "ab1.5ab1.5".
    std::string Concat(const std::string& a, std::string_view b, std::int16_t times) const
    {
        std::string out;
        for (int i = 0; i < times; ++i)
            out += a + std::string(b);
        return out;
    }
    // std::to_string(bool) gives "1" or "0", and rawValue gives the VARIANT_BOOL's stored number.
    // Together they show exactly what each conversion delivered.
    std::string Describe(bool flag, VARIANT_BOOL exact, std::uint8_t byte, std::uint32_t color)
    {
        return std::to_string(flag) + " " + std::to_string(rawValue(exact)) + " " + std::to_string(byte) + " " +
               std::to_string(color);
    }
    // Without a space, find returns npos and substr takes the whole text as the first word.
    void Split(const std::string& text, std::int32_t* length, std::string* firstWord)
    {
        *length = static_cast<std::int32_t>(text.size());
        *firstWord = text.substr(0, text.find(' '));
    }
    // A null argument compares unequal to this, so it gives FALSE.
    VARIANT_BOOL IsSame(IShape* other) { return toVariantBool(other == static_cast<IShape*>(this)); }
    ComPtr<IShape> Self() { return ComPtr<IShape>(this); }
    Variant Echo(const Variant& value) { return value; }
    // 1 throws the library's Error; any other value throws a std::runtime_error, so one method
    // exercises both paths.
    void Fail(std::int32_t how)
    {
        if (how == 1)
            throw Error(E_INVALIDARG, "Bad way to fail", "Square");
        throw std::runtime_error("broken");
    }

private:
    // Starts at 2, so the area is 4 until a test changes the side. The error tests check that the
    // side is still 2.
    double m_side = 2;
};

// The getter and putter share dispid 1 and one name. The dual entries wrap HRESULT-returning
// interface methods, whose retval becomes the answer.
constexpr DispatchMember<Square> kSquareMembers[] = {
    propertyGet<&Square::side>(1, "Side"),
    propertyPut<&Square::setSide>(1, "Side"),
    method<&Square::Concat>(2, "Concat"),
    method<&Square::Describe>(3, "Describe"),
    method<&Square::Split>(4, "Split"),
    method<&Square::IsSame>(5, "IsSame"),
    method<&Square::Self>(6, "Self"),
    method<&Square::Echo>(7, "Echo"),
    method<&Square::Fail>(8, "Fail"),
    dualGet<&Square::get_Area>(10, "Area"),
    dualMethod<&Square::Resize>(11, "Resize"),
};
// A table with conflicting entries would stop the build here rather than misbehave at run time.
static_assert(validDispatchTable(kSquareMembers));

std::span<const DispatchMember<Square>> Square::dispatchMembers() { return kSquareMembers; }

// What validDispatchTable refuses.
constexpr DispatchMember<Square> kTwoGetters[] = {
    propertyGet<&Square::side>(1, "Side"),
    method<&Square::Echo>(1, "Side"),
    propertyGet<&Square::side>(1, "Side"),
};
// Dispid 1 has a second PropertyGet and a method under the same name; the table is refused at
// compile time.
static_assert(!validDispatchTable(kTwoGetters));
constexpr DispatchMember<Square> kTwoNames[] = {
    propertyGet<&Square::side>(1, "Side"),
    propertyPut<&Square::setSide>(1, "Length"),
};
// One dispid under two names is refused as well.
static_assert(!validDispatchTable(kTwoNames));

TEST(Object, AnswersItsInterfacesWithOneIdentityAndDiesWithItsLastReference)
{
    // Counts are compared with the value before, so objects from other tests do not matter.
    const std::size_t before = liveObjectCount();
    IShape* shape = nullptr;
    {
        const ComPtr<Square> square = make<Square>();
        EXPECT_EQ(liveObjectCount(), before + 1);
        shape = square.as<IShape>().get();
        const ComPtr<INamed> named = square.as<INamed>();
        ASSERT_TRUE(named);
        EXPECT_EQ(named->name(), "square");
        // IUnknown is the same pointer whichever interface it is asked from.
        EXPECT_EQ(ComPtr<IShape>(shape).as<IUnknown>(), named.as<IUnknown>());
        EXPECT_EQ(square.as<IDispatch>().get(), static_cast<IDispatch*>(shape));

        ComPtr<IConnectionPoint> none;
        // The failed query leaves the out pointer empty. Setting raw to a non-null value first
        // proves that QueryInterface clears it on failure.
        EXPECT_EQ(named.query(none), E_NOINTERFACE);
        EXPECT_FALSE(none);
        void* raw = reinterpret_cast<void*>(1);
        EXPECT_EQ(shape->QueryInterface(IConnectionPointContainer::iid, &raw), E_NOINTERFACE);
        EXPECT_EQ(raw, nullptr);

        EXPECT_EQ(shape->AddRef(), 3u);  // square, named and this one
        EXPECT_EQ(shape->Release(), 2u);
    }
    // Releasing the last ComPtr destroys the object, so the live count returns to its earlier
    // value.
    EXPECT_EQ(liveObjectCount(), before);
}

TEST(Dispatch, ConvertsArgumentsAndAnswers)
{
    const ComPtr<Square> square = make<Square>();
    DispatchDriver driver(square);

    // After this put, the side is 3, so the area below is 3 × 3 = 9 and Resize(2) makes the side
    // 6.
    driver.setProperty(1, "3");  // a string converts to the double parameter
    EXPECT_EQ(driver.getProperty<double>(1), 3.0);
    // The double 1.5 becomes the string "1.5", and the I4 2 narrows to the I2 repeat count.
    EXPECT_EQ(driver.invoke<std::string>(2, "ab", 1.5, std::int32_t{2}), "ab1.5ab1.5");
    // The I4 7 converts to true ("1"), the VARIANT_BOOL 1 keeps its raw value 1, "255" parses to a
    // byte, and 0xFFFFFF prints as 16777215.
    EXPECT_EQ(driver.invoke<std::string>(3, std::int32_t{7}, VARIANT_BOOL{1}, "255", std::uint32_t{0xFFFFFF}),
              "1 1 255 16777215");

    std::int32_t length = 0;
    std::string word;
    driver.invoke(4, "hello world", &length, &word);
    EXPECT_EQ(length, 11);
    EXPECT_EQ(word, "hello");

    // The IDispatch argument is queried for IShape before the call, so the same object compares
    // equal.
    EXPECT_EQ(driver.invoke<VARIANT_BOOL>(5, ComPtr<IDispatch>(square)), VARIANT_TRUE);
    EXPECT_EQ(driver.invoke<VARIANT_BOOL>(5, Variant()), VARIANT_FALSE);  // Empty is a null interface
    // An EventSink does not implement IShape, so the conversion fails with a type mismatch before
    // Square's method runs.
    const Variant notAShape[] = {ComPtr<IDispatch>(make<EventSink>(nullptr))};
    EXPECT_EQ(square->Invoke(5, InvokeKind::Method, notAShape, nullptr), DISP_E_TYPEMISMATCH);
    EXPECT_EQ(driver.invoke<ComPtr<IShape>>(6).get(), static_cast<IShape*>(square.get()));
    EXPECT_EQ(driver.invoke<Variant>(7, std::int16_t{-4}), Variant(std::int16_t{-4}));

    // Dual members: the retval is the answer, the HRESULT the result.
    EXPECT_EQ(driver.getProperty<double>(10), 9.0);
    driver.invoke(11, 2.0);
    EXPECT_EQ(square->side(), 6.0);
}

// One refused call: its gtest name, what is invoked, and the HRESULT expected.
struct BadCall {
    const char* name;
    DISPID id;
    InvokeKind kind;
    std::vector<Variant> args;
    HRESULT hr;
};

// For example, 70000 exceeds the I2 range of Concat's count (overflow), two arguments for Concat's
// three are too few, and plain values given for Split's out parameters are a type mismatch.
const BadCall kBadCalls[] = {
    {"UnknownDispid", 99, InvokeKind::Method, {}, DISP_E_MEMBERNOTFOUND},
    {"PropertyCalledAsMethod", 1, InvokeKind::Method, {}, DISP_E_MEMBERNOTFOUND},
    {"MethodReadAsProperty", 2, InvokeKind::PropertyGet, {}, DISP_E_MEMBERNOTFOUND},
    {"PutOfReadOnlyProperty", 10, InvokeKind::PropertyPut, {1.0}, DISP_E_MEMBERNOTFOUND},
    {"TooFewArguments", 2, InvokeKind::Method, {"a", "b"}, DISP_E_BADPARAMCOUNT},
    {"TooManyArguments", 6, InvokeKind::Method, {std::int32_t{1}}, DISP_E_BADPARAMCOUNT},
    {"WordForNumber", 1, InvokeKind::PropertyPut, {"wide"}, DISP_E_TYPEMISMATCH},
    {"OutOfShortRange", 2, InvokeKind::Method, {"a", "b", std::int32_t{70000}}, DISP_E_OVERFLOW},
    {"ValueForOutParameter", 4, InvokeKind::Method, {"x", std::int32_t{1}, "y"}, DISP_E_TYPEMISMATCH},
    {"NumberForInterface", 5, InvokeKind::Method, {std::int32_t{1}}, DISP_E_TYPEMISMATCH},
};

// Lets gtest print a row by its name rather than as raw bytes.
void PrintTo(const BadCall& call, std::ostream* out) { *out << call.name; }

class DispatchErrors : public ::testing::TestWithParam<BadCall> {};

TEST_P(DispatchErrors, AreReportedAndLeaveTheResultAlone)
{
    const BadCall& call = GetParam();
    const ComPtr<Square> square = make<Square>();
    // The preset result and the starting side of 2 show that a refused call writes neither the
    // answer nor the object.
    Variant result = "untouched";
    EXPECT_EQ(square->Invoke(call.id, call.kind, call.args, &result), call.hr);
    EXPECT_EQ(result, Variant("untouched"));
    EXPECT_EQ(square->side(), 2.0);
}

// Each row's name becomes the test's suffix, so names must be unique and must be valid
// identifiers.
INSTANTIATE_TEST_SUITE_P(Table, DispatchErrors, ::testing::ValuesIn(kBadCalls),
                         [](const ::testing::TestParamInfo<BadCall>& info) { return info.param.name; });

TEST(Dispatch, FindsNamesWithoutRegardToCase)
{
    const ComPtr<Square> square = make<Square>();
    DISPID id = 0;
    // Names match without regard to case. An unknown name gives DISP_E_UNKNOWNNAME, and idOfName
    // throws for the empty name.
    EXPECT_EQ(square->GetIDsOfNames("resize", &id), S_OK);
    EXPECT_EQ(id, 11);
    EXPECT_EQ(square->GetIDsOfNames("SIDE", &id), S_OK);
    EXPECT_EQ(id, 1);
    EXPECT_EQ(square->GetIDsOfNames("Perimeter", &id), DISP_E_UNKNOWNNAME);
    EXPECT_EQ(DispatchDriver(square).idOfName("area"), 10);
    EXPECT_THROW(DispatchDriver(square).idOfName(""), Error);
}

TEST(Dispatch, FailuresLeaveErrorInfoForTheCaller)
{
    const ComPtr<Square> square = make<Square>();
    const Variant how1[] = {std::int32_t{1}};
    const Variant how2[] = {std::int32_t{2}};
    const Variant negative[] = {-1.0};

    // A thrown Error: its code and text; the default interface when it names none.
    EXPECT_EQ(square->Invoke(8, InvokeKind::Method, how1, nullptr), E_INVALIDARG);
    // The Error names no interface, so the default interface IShape is filled in.
    EXPECT_EQ(errorInfoFor(square.as<IUnknown>().get(), IShape::iid),
              (ErrorInfo{"Square", IShape::iid, "Bad way to fail"}));
    // Any other exception: E_FAIL with its text.
    EXPECT_EQ(square->Invoke(8, InvokeKind::Method, how2, nullptr), E_FAIL);
    // A non-Error exception becomes E_FAIL with an empty source and the exception's text.
    EXPECT_EQ(takeErrorInfo(), (ErrorInfo{"", IShape::iid, "broken"}));
    // A dual member's own report.
    EXPECT_EQ(square->Invoke(11, InvokeKind::Method, negative, nullptr), E_INVALIDARG);
    const std::optional<ErrorInfo> info = takeErrorInfo();
    ASSERT_TRUE(info);
    EXPECT_EQ(info->description, "Factor must be positive");

    // A later call starts clean: no stale text for the next failure.
    EXPECT_EQ(square->Invoke(8, InvokeKind::Method, how1, nullptr), E_INVALIDARG);
    // The successful call clears the info left by the failure just before it.
    EXPECT_EQ(square->Invoke(1, InvokeKind::PropertyGet, {}, nullptr), S_OK);
    EXPECT_FALSE(takeErrorInfo());

    // Only an object that supports error info has its text reported.
    setErrorInfo({"Other", {}, "stale"});
    const ComPtr<EventSink> sink = make<EventSink>(nullptr);
    // The sink does not support ISupportErrorInfo, so nothing is returned. The stale entry is also
    // gone afterwards, so it cannot be mistaken for a later failure's text.
    EXPECT_FALSE(errorInfoFor(sink.as<IUnknown>().get(), IDispatch::iid));
    EXPECT_FALSE(takeErrorInfo());
}

TEST(DispatchDriver, ThrowsWithTheCalleesErrorInfo)
{
    DispatchDriver driver(make<Square>());
    try {
        // The factor 0.0 is refused; what() is the callee's description.
        driver.invoke(11, 0.0);
        FAIL() << "no exception";
    } catch (const Error& error) {
        EXPECT_EQ(error.hr(), E_INVALIDARG);
        EXPECT_EQ(error.info(), (ErrorInfo{"Square", IShape::iid, "Factor must be positive"}));
        EXPECT_STREQ(error.what(), "Factor must be positive");
    }
    try {
        // Without error info, what() falls back to the standard message for the code.
        driver.invoke(99);
        FAIL() << "no exception";
    } catch (const Error& error) {
        EXPECT_EQ(error.hr(), DISP_E_MEMBERNOTFOUND);
        EXPECT_STREQ(error.what(), "Member not found.");
    }
    // An answer that does not convert to the type asked for.
    try {
        // Concat answers "ab", which does not convert to an I4.
        driver.invoke<std::int32_t>(2, "a", "b", std::int16_t{1});
        FAIL() << "no exception";
    } catch (const Error& error) {
        EXPECT_EQ(error.hr(), DISP_E_TYPEMISMATCH);
    }
    // A driver without an object throws instead of calling through a null pointer.
    EXPECT_THROW(DispatchDriver().invoke(1), Error);
}

TEST(StandardMessage, NamesKnownCodesAndShowsOthersInHex)
{
    EXPECT_EQ(standardMessage(E_FAIL), "Unspecified error");
    EXPECT_EQ(standardMessage(REGDB_E_CLASSNOTREG), "Class not registered");
    EXPECT_EQ(standardMessage(static_cast<HRESULT>(0x80041234u)), "Unknown error 0x80041234");
}

// Without a library of its own, an object describes its default interface
// from its table: each member's dispid, name, kind, parameter and answer types.
TEST(DispatchTypeInfo, DescribesTheTableWithItsTypes)
{
    const ComPtr<Square> square = make<Square>();
    unsigned count = 0;
    // One type info, index 0. Index 1 gives DISP_E_BADINDEX, and a null out pointer gives
    // E_POINTER.
    ASSERT_EQ(square->GetTypeInfoCount(&count), S_OK);
    EXPECT_EQ(count, 1u);
    ComPtr<ITypeInfo> info;
    EXPECT_EQ(square->GetTypeInfo(1, info.put()), DISP_E_BADINDEX);
    EXPECT_EQ(square->GetTypeInfo(0, nullptr), E_POINTER);
    ASSERT_EQ(square->GetTypeInfo(0, info.put()), S_OK);
    const TypeDescription& type = info->Description();
    EXPECT_EQ(type.guid, IShape::iid);
    EXPECT_EQ(type.kind, TypeKind::Dispatch);
    using E = ElementType;
    // Rows follow the table's order. true marks an out parameter. bool and VARIANT_BOOL both map
    // to Bool, and interface pointers map to Dispatch.
    const struct {
        DISPID id;
        InvokeKind kind;
        const char* name;
        std::vector<ParamType> params;
        ElementType result;
    } rows[] = {
        {1, InvokeKind::PropertyGet, "Side", {}, E::R8},
        {1, InvokeKind::PropertyPut, "Side", {{E::R8}}, E::Void},
        {2, InvokeKind::Method, "Concat", {{E::String}, {E::String}, {E::I2}}, E::String},
        {3, InvokeKind::Method, "Describe", {{E::Bool}, {E::Bool}, {E::UI1}, {E::UI4}}, E::String},
        {4, InvokeKind::Method, "Split", {{E::String}, {E::I4, true}, {E::String, true}}, E::Void},
        {5, InvokeKind::Method, "IsSame", {{E::Dispatch}}, E::Bool},
        {6, InvokeKind::Method, "Self", {}, E::Dispatch},
        {7, InvokeKind::Method, "Echo", {{E::Variant}}, E::Variant},
        {8, InvokeKind::Method, "Fail", {{E::I4}}, E::Void},
        {10, InvokeKind::PropertyGet, "Area", {}, E::R8},  // the dual member's retval is its answer
        {11, InvokeKind::Method, "Resize", {{E::R8}}, E::Void},
    };
    // One function per table entry, in table order, so the rows can be compared index by index.
    ASSERT_EQ(type.functions.size(), std::size(rows));
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(rows[i].name);
        const FunctionDescription& function = type.functions[i];
        EXPECT_EQ(function.id, rows[i].id);
        EXPECT_EQ(function.kind, rows[i].kind);
        EXPECT_EQ(function.name, rows[i].name);
        EXPECT_EQ(function.params, rows[i].params);
        EXPECT_EQ(function.result, rows[i].result);
    }
}

}  // namespace
}  // namespace platform::com
