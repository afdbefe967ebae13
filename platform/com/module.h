#pragma once
// Component libraries: the classes a library serves, their class factories
// and the library's four exports.
//
// A component library lists its classes once, in a constant table, and gets
// the exports DllGetClassObject, DllCanUnloadNow, DllRegisterServer and
// DllUnregisterServer from one macro:
//
//   constexpr com::ClassEntry kClasses[] = {
//       {CLSID_Formavel, "FORMAVELTessaly.FormavelCtrlTessaly.2", "", "Formavel Control",
//        &com::createObject<CFormavelCtrl>},
//   };
//   TESSALY_COM_EXPORTS(kClasses)
//
// DllRegisterServer writes into the machine hive, under SOFTWARE\Classes
// (every value is the key's default value):
//   CLSID\{clsid}                          the description
//   CLSID\{clsid}\InprocServer32           the library's absolute path
//   CLSID\{clsid}\ProgID                   the ProgID
//   <ProgID>                               the description
//   <ProgID>\CLSID                         {clsid}
// and with a version-independent ProgID also
//   CLSID\{clsid}\VersionIndependentProgID that ProgID
//   <VIProgID>, <VIProgID>\CLSID           as above
//   <VIProgID>\CurVer                      the ProgID
// A library that publishes a type library (TESSALY_COM_EXPORTS_WITH_LIBRARY)
// also writes
//   TypeLib\{libid}\<major>.<minor>           the library's name
//   TypeLib\{libid}\<major>.<minor>\0\linux   the library's absolute path
//   TypeLib\{libid}\<major>.<minor>\FLAGS     0
//   CLSID\{clsid}\TypeLib, CLSID\{clsid}\Version  for each class
// and a class safe for scripting gets the keys
//   CLSID\{clsid}\Implemented Categories\{the categories' ids}
// of the categories "safe for scripting" and "safe for initialisation".
// DllUnregisterServer removes the class's key and each ProgID key that still
// names the class (never one that another class has taken over), and the
// type library's version key.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/com/unknown.h"

namespace platform::com {

class IClassFactory : public IUnknown {
public:
    using Base = IUnknown;
    static constexpr IID iid = Guid::literal("{0DCCADA6-FD9E-4658-B77D-3FE8D2CF2643}");

    // A new object of the factory's class; outer must be null (no aggregation).
    virtual HRESULT CreateInstance(IUnknown* outer, const IID& iid, void** object) = 0;
    // Keeps the library in use (DllCanUnloadNow answers S_FALSE) while locked.
    virtual HRESULT LockServer(bool lock) = 0;
};

// Makes one object and answers the interface asked for.
using CreateFunction = HRESULT (*)(const IID& iid, void** object);

template <class T>
HRESULT createObject(const IID& iid, void** object)
{
    const ComPtr<T> created = make<T>();
    return created->QueryInterface(iid, object);
}

struct ClassEntry {
    CLSID clsid;
    std::string_view progId;                    // "" for none
    std::string_view versionIndependentProgId;  // "" for none
    std::string_view description;
    CreateFunction create;
    // Registered as safe for scripting and safe for initialisation.
    bool safeForScripting = false;
};

struct TypeLibraryEntry {
    Guid libid;
    std::uint16_t major = 1;
    std::uint16_t minor = 0;
    std::string_view name;
};

// The component categories a class safe for scripting is registered in.
constexpr Guid CATID_SafeForScripting = Guid::literal("{7DD95801-9882-11CF-9FA9-00AA006C0B1B}");
constexpr Guid CATID_SafeForInitializing = Guid::literal("{7DD95802-9882-11CF-9FA9-00AA006C0B1B}");

// The machine hive key of a registered type library's version.
std::string typeLibraryKey(const TypeLibraryEntry& library);

// The exports, as a loader looks them up.
using DllGetClassObjectFunction = HRESULT (*)(const CLSID* clsid, const IID* iid, void** object);
using DllCanUnloadNowFunction = HRESULT (*)();
using DllRegisterServerFunction = HRESULT (*)();
using DllUnregisterServerFunction = HRESULT (*)();

// What the exports do. No exception leaves them.
// CLASS_E_CLASSNOTAVAILABLE for a class the table lacks.
HRESULT getClassObject(std::span<const ClassEntry> classes, const CLSID* clsid, const IID* iid,
                       void** object) noexcept;
// S_OK when no object is alive in the process and no factory is locked. A
// process-wide answer, so never S_OK while any component object lives.
HRESULT canUnloadNow() noexcept;
// SELFREG_E_CLASS, with error info, when the hive cannot be written.
HRESULT registerServer(std::span<const ClassEntry> classes, const void* addressInLibrary,
                       const TypeLibraryEntry* library = nullptr) noexcept;
HRESULT unregisterServer(std::span<const ClassEntry> classes, const TypeLibraryEntry* library = nullptr) noexcept;

// The absolute path of the loaded library holding an address; "" if none.
std::string libraryPathOf(const void* address);

// A staged install (DESTDIR) registers libraries where they will live: a
// library path beginning with `from` is recorded with `to` in its place.
void setRegistrationPathRewrite(std::string from, std::string to);

}  // namespace platform::com

#define TESSALY_COM_EXPORT extern "C" __attribute__((visibility("default")))

#define TESSALY_COM_EXPORTS(classes) TESSALY_COM_EXPORTS_WITH_LIBRARY(classes, nullptr)

#define TESSALY_COM_EXPORTS_WITH_LIBRARY(classes, library)                                               \
    TESSALY_COM_EXPORT platform::HRESULT DllGetClassObject(                                              \
        const platform::com::CLSID* clsid, const platform::com::IID* iid, void** object)                 \
    {                                                                                                    \
        return platform::com::getClassObject(classes, clsid, iid, object);                              \
    }                                                                                                    \
    TESSALY_COM_EXPORT platform::HRESULT DllCanUnloadNow() { return platform::com::canUnloadNow(); }     \
    TESSALY_COM_EXPORT platform::HRESULT DllRegisterServer()                                             \
    {                                                                                                    \
        return platform::com::registerServer(classes, reinterpret_cast<const void*>(&DllRegisterServer), \
                                             library);                                                   \
    }                                                                                                    \
    TESSALY_COM_EXPORT platform::HRESULT DllUnregisterServer()                                           \
    {                                                                                                    \
        return platform::com::unregisterServer(classes, library);                                       \
    }
