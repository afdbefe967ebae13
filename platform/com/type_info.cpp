/*
 * Serves type information as ITypeInfo objects over a shared, read-only library description. Each
 * TypeInfo keeps the library alive through a shared_ptr and refers to one of its types by
 * reference, so the type it reports is always inside the library it reports.
 */
#include "platform/com/type_info.h"

#include <utility>

#include "platform/com/unknown.h"
#include "platform/text.h"

namespace platform::com {

namespace {

class TypeInfo final : public Object<ITypeInfo> {
public:
    TypeInfo(std::shared_ptr<const TypeLibraryDescription> library, const TypeDescription& type)
        : m_library(std::move(library)), m_type(type)
    {
    }

    const TypeDescription& Description() override { return m_type; }
    const TypeLibraryDescription& ContainingLibrary() override { return *m_library; }

private:
    std::shared_ptr<const TypeLibraryDescription> m_library;
    // Stays valid while m_library holds the description, which is const and so never reallocates
    // its types.
    const TypeDescription& m_type;  // one of the library's
};

}  // namespace

const TypeDescription* TypeLibraryDescription::find(const Guid& guid) const
{
    // A null id never matches, so asking for it answers null even when a type carries it.
    for (const TypeDescription& type : types)
        if (!guid.isNull() && type.guid == guid)
            return &type;
    return nullptr;
}

const TypeDescription* TypeLibraryDescription::find(std::string_view name) const
{
    // Case-insensitive; the first type with that name wins.
    for (const TypeDescription& type : types)
        if (text::equalsIgnoreCase(type.name, name))
            return &type;
    return nullptr;
}

HRESULT makeTypeInfo(std::shared_ptr<const TypeLibraryDescription> library, const Guid& guid, ITypeInfo** info)
{
    if (!info)
        return E_POINTER;
    *info = nullptr;
    // A null library and an id the library lacks both give E_INVALIDARG, with *info already
    // cleared.
    const TypeDescription* type = library ? library->find(guid) : nullptr;
    if (!type)
        return E_INVALIDARG;
    return make<TypeInfo>(library, *type)->QueryInterface(ITypeInfo::iid, reinterpret_cast<void**>(info));
}

HRESULT makeTypeInfo(TypeDescription own, ITypeInfo** info)
{
    auto library = std::make_shared<TypeLibraryDescription>();
    library->types.push_back(std::move(own));
    if (!info)
        return E_POINTER;
    *info = nullptr;
    // Taken before the shared_ptr is moved: moving the pointer leaves the description, and so this
    // reference, in place.
    const TypeDescription& type = library->types.front();
    return make<TypeInfo>(std::move(library), type)->QueryInterface(ITypeInfo::iid, reinterpret_cast<void**>(info));
}

TypeDescription describeEvents(std::string_view name, const Guid& iid, std::span<const EventMember> events)
{
    TypeDescription type{std::string(name), iid, TypeKind::Events, {}, {}};
    for (const EventMember& event : events)
        type.functions.push_back({event.id, std::string(event.name), InvokeKind::Method,
                                  std::vector<ParamType>(event.params.begin(), event.params.end()),
                                  ElementType::Void});
    return type;
}

TypeDescription describeEnumeration(std::string_view name, std::span<const EnumValue> values)
{
    // The values are copied, but their names remain views into the caller's strings, which must
    // outlive the description.
    return {std::string(name), Guid{}, TypeKind::Enumeration, {}, std::vector<EnumValue>(values.begin(), values.end())};
}

}  // namespace platform::com
