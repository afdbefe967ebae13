#pragma once
// Type information: what a component publishes of its interfaces for
// browsers of objects and scripting hosts. A component describes its type
// library once (its LIBID, version, dispatch and event interfaces and
// enumerations); the dispatch interfaces' members come from the classes' own
// dispatch tables, so the description never drifts from what Invoke serves.
// IDispatch::GetTypeInfo answers an ITypeInfo of the object's default
// dispatch interface, from which the whole library is reachable.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/com/dispatch.h"

namespace platform::com {

// What crosses the interface in one parameter or answer.
enum class ElementType : std::uint8_t { Void, Bool, UI1, I2, I4, UI4, R8, String, Variant, Dispatch };

struct ParamType {
    ElementType type = ElementType::Void;
    bool byRef = false;  // an out or in/out parameter
    bool operator==(const ParamType&) const = default;
};

struct FunctionDescription {
    DISPID id = 0;
    std::string name;
    InvokeKind kind = InvokeKind::Method;
    std::vector<ParamType> params;
    ElementType result = ElementType::Void;
};

struct EnumValue {
    std::string_view name;
    std::int32_t value;
};

enum class TypeKind { Dispatch, Events, Enumeration };

struct TypeDescription {
    std::string name;
    Guid guid;  // the interface's id; null for an enumeration
    TypeKind kind = TypeKind::Dispatch;
    std::vector<FunctionDescription> functions;  // interfaces
    std::vector<EnumValue> values;               // enumerations
};

struct TypeLibraryDescription {
    Guid libid;
    std::uint16_t major = 1;
    std::uint16_t minor = 0;
    std::string name;
    std::vector<TypeDescription> types;

    // The type of that interface id, or null.
    const TypeDescription* find(const Guid& guid) const;
    const TypeDescription* find(std::string_view name) const;
};

class ITypeInfo : public IUnknown {
public:
    using Base = IUnknown;
    static constexpr IID iid = Guid::literal("{6C3F4B1E-2A8D-4E5B-9F0C-7D21A3B84E61}");

    virtual const TypeDescription& Description() = 0;
    // The library the type belongs to (every type the component publishes).
    virtual const TypeLibraryDescription& ContainingLibrary() = 0;
};

// An ITypeInfo of the library's type with that id (E_INVALIDARG when the
// library has none), or of `own` when the library is null.
HRESULT makeTypeInfo(std::shared_ptr<const TypeLibraryDescription> library, const Guid& guid, ITypeInfo** info);
HRESULT makeTypeInfo(TypeDescription own, ITypeInfo** info);

// An event of an event interface: its dispid, name and parameter types.
struct EventMember {
    DISPID id;
    std::string_view name;
    std::span<const ParamType> params;
};

TypeDescription describeEvents(std::string_view name, const Guid& iid, std::span<const EventMember> events);
TypeDescription describeEnumeration(std::string_view name, std::span<const EnumValue> values);

}  // namespace platform::com
