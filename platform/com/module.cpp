/*
 * Serves the entry points of an in-process component library: getClassObject hands out a class
 * factory for a listed class, canUnloadNow says whether the library may be unloaded, and
 * registerServer and unregisterServer write and remove the registry keys that let clients find the
 * classes and the type library. Each ClassFactory wraps one entry's create function. The
 * factories' LockServer calls and the count of live objects together decide canUnloadNow.
 * Registration finds the library's file from an address inside it and passes that path through the
 * optional prefix rewrite from setRegistrationPathRewrite before recording it under the machine
 * hive.
 */
#include "platform/com/module.h"

#include <dlfcn.h>

#include <atomic>
#include <exception>
#include <filesystem>
#include <mutex>
#include <new>
#include <utility>

#include "platform/com/error_info.h"
#include "platform/registry.h"

namespace platform::com {

namespace {

// Prefix of every key written here: classKey appends "CLSID\" and the clsid's text, progIdKey
// appends the ProgID itself.
constexpr std::string_view kClassesKey = "SOFTWARE\\Classes\\";
constexpr std::string_view kSource = "DllRegisterServer";

// LockServer(true) calls minus LockServer(false) calls, shared by every factory; canUnloadNow
// answers S_FALSE while this is nonzero.
std::atomic<long> g_serverLocks{0};

std::mutex g_rewriteMutex;
// A path prefix (first) and its replacement (second); an empty first turns the rewrite off. It is
// written by setRegistrationPathRewrite and read by recordedPath, both under g_rewriteMutex.
std::pair<std::string, std::string> g_rewrite;

class ClassFactory final : public Object<IClassFactory> {
public:
    explicit ClassFactory(CreateFunction create) : m_create(create) {}

    HRESULT CreateInstance(IUnknown* outer, const IID& iid, void** object) override
    {
        // The out pointer is cleared before any failure, so a caller never reads a stale value.
        if (!object)
            return E_POINTER;
        *object = nullptr;
        if (outer)
            return CLASS_E_NOAGGREGATION;
        // The create function may throw, and these handlers turn that into an HRESULT. bad_alloc
        // is caught before std::exception because it derives from it.
        try {
            return m_create(iid, object);
        } catch (const std::bad_alloc&) {
            return E_OUTOFMEMORY;
        } catch (const std::exception& error) {
            // The exception's text becomes error info against the requested iid.
            return reportError({}, iid, error.what(), E_FAIL);
        } catch (...) {
            return E_UNEXPECTED;
        }
    }

    HRESULT LockServer(bool lock) override
    {
        g_serverLocks += lock ? 1 : -1;
        return S_OK;
    }

private:
    CreateFunction m_create;
};

std::string classKey(const CLSID& clsid) { return std::string(kClassesKey) + "CLSID\\" + clsid.toString(); }
std::string progIdKey(std::string_view progId) { return std::string(kClassesKey) + std::string(progId); }

// A plain string-prefix swap: with the rewrite ("/build/out", "/usr/lib"), "/build/out/x.so"
// becomes "/usr/lib/x.so", and a path without the prefix comes back unchanged.
std::string recordedPath(std::string path)
{
    const std::lock_guard lock(g_rewriteMutex);
    const auto& [from, to] = g_rewrite;
    if (!from.empty() && path.starts_with(from))
        path = to + path.substr(from.size());
    return path;
}

// Every write of one class; false at the first that fails.
bool writeClass(const ClassEntry& entry, const std::string& libraryPath, const TypeLibraryEntry* library)
{
    using namespace registry;
    const std::string clsid = entry.clsid.toString();
    const std::string key = classKey(entry.clsid);
    const auto put = [](const std::string& at, std::string_view text) {
        return writeString(Hive::Machine, at, "", text) == kOk;
    };
    // The && chains stop at the first failed write, but the keys already written are left in
    // place.
    bool ok = put(key, entry.description) && put(key + "\\InprocServer32", libraryPath);
    if (ok && !entry.progId.empty()) {
        ok = put(key + "\\ProgID", entry.progId) && put(progIdKey(entry.progId), entry.description) &&
             put(progIdKey(entry.progId) + "\\CLSID", clsid);
    }
    // When there is no versioned ProgID, the version-independent one gets no CurVer key.
    if (ok && !entry.versionIndependentProgId.empty()) {
        const std::string viKey = progIdKey(entry.versionIndependentProgId);
        ok = put(key + "\\VersionIndependentProgID", entry.versionIndependentProgId) &&
             put(viKey, entry.description) && put(viKey + "\\CLSID", clsid) &&
             (entry.progId.empty() || put(viKey + "\\CurVer", entry.progId));
    }
    if (ok && library) {
        // The version is written as "major.minor"; for example, major 2 and minor 1 give "2.1".
        ok = put(key + "\\TypeLib", library->libid.toString()) &&
             put(key + "\\Version", std::to_string(library->major) + "." + std::to_string(library->minor));
    }
    if (ok && entry.safeForScripting) {
        // The ok && in the loop stops the second category key from being created once the first
        // has failed.
        for (const Guid& category : {CATID_SafeForScripting, CATID_SafeForInitializing})
            ok = ok && createKey(Hive::Machine, key + "\\Implemented Categories\\" + category.toString()) == kOk;
    }
    return ok;
}

bool writeTypeLibrary(const TypeLibraryEntry& library, const std::string& libraryPath)
{
    using namespace registry;
    const std::string key = typeLibraryKey(library);
    // HELPDIR records the folder that holds the library file.
    const std::string folder = std::filesystem::path(libraryPath).parent_path().string();
    return writeString(Hive::Machine, key, "", library.name) == kOk &&
           writeString(Hive::Machine, key + "\\0\\linux", "", libraryPath) == kOk &&
           writeString(Hive::Machine, key + "\\FLAGS", "", "0") == kOk &&
           writeString(Hive::Machine, key + "\\HELPDIR", "", folder) == kOk;
}

// Removes a ProgID key only while it still names this class.
bool removeProgId(std::string_view progId, const CLSID& clsid)
{
    using namespace registry;
    if (progId.empty())
        return true;
    // A missing CLSID value, or one naming another class, leaves the ProgID alone and counts as
    // success, so another class's ProgID is never deleted.
    const std::optional<std::string> named = readString(Hive::Machine, progIdKey(progId) + "\\CLSID", "");
    if (!named || Guid::parse(*named) != clsid)
        return true;
    return deleteKeyTree(Hive::Machine, progIdKey(progId)) == kOk;
}

}  // namespace

HRESULT getClassObject(std::span<const ClassEntry> classes, const CLSID* clsid, const IID* iid,
                       void** object) noexcept
{
    if (!clsid || !iid || !object)
        return E_POINTER;
    *object = nullptr;
    try {
        for (const ClassEntry& entry : classes) {
            if (entry.clsid == *clsid)
                return make<ClassFactory>(entry.create)->QueryInterface(*iid, object);
        }
        return CLASS_E_CLASSNOTAVAILABLE;
    } catch (...) {
        return E_OUTOFMEMORY;
    }
}

// S_OK only when no objects are alive and the lock count is back to zero.
HRESULT canUnloadNow() noexcept { return liveObjectCount() == 0 && g_serverLocks == 0 ? S_OK : S_FALSE; }

std::string typeLibraryKey(const TypeLibraryEntry& library)
{
    // For example, major 2 and minor 1 give "SOFTWARE\Classes\TypeLib\" plus the libid's text plus
    // "\2.1".
    return std::string(kClassesKey) + "TypeLib\\" + library.libid.toString() + "\\" + std::to_string(library.major) +
           "." + std::to_string(library.minor);
}

HRESULT registerServer(std::span<const ClassEntry> classes, const void* addressInLibrary,
                       const TypeLibraryEntry* library) noexcept
{
    try {
        const std::string path = libraryPathOf(addressInLibrary);
        // An empty path means dladdr found no loaded file for the address.
        if (path.empty())
            return reportError(std::string(kSource), {}, "Cannot find the library's own path", SELFREG_E_CLASS);
        const std::string recorded = recordedPath(path);
        // Classes are written in order, and the first failure returns at once. Classes written
        // before it stay registered.
        for (const ClassEntry& entry : classes) {
            if (!writeClass(entry, recorded, library)) {
                return reportError(std::string(kSource), {},
                                   "Cannot register class " + entry.clsid.toString() + " in " +
                                       registry::hivePath(registry::Hive::Machine),
                                   SELFREG_E_CLASS);
            }
        }
        // The type library is written only after every class has succeeded.
        if (library && !writeTypeLibrary(*library, recorded)) {
            return reportError(std::string(kSource), {},
                               "Cannot register type library " + library->libid.toString() + " in " +
                                   registry::hivePath(registry::Hive::Machine),
                               SELFREG_E_CLASS);
        }
        return S_OK;
    } catch (const std::exception& error) {
        return reportError(std::string(kSource), {}, error.what(), SELFREG_E_CLASS);
    }
}

HRESULT unregisterServer(std::span<const ClassEntry> classes, const TypeLibraryEntry* library) noexcept
{
    try {
        for (const ClassEntry& entry : classes) {
            // Both ProgIDs go before the class key; any failure ends the loop and reports that
            // class.
            const bool ok = removeProgId(entry.progId, entry.clsid) &&
                            removeProgId(entry.versionIndependentProgId, entry.clsid) &&
                            registry::deleteKeyTree(registry::Hive::Machine, classKey(entry.clsid)) == registry::kOk;
            if (!ok) {
                return reportError("DllUnregisterServer", {},
                                   "Cannot unregister class " + entry.clsid.toString() + " in " +
                                       registry::hivePath(registry::Hive::Machine),
                                   SELFREG_E_CLASS);
            }
        }
        if (library) {
            using namespace registry;
            const std::string key = typeLibraryKey(*library);
            // The key without its last segment, that is the libid's key above the "major.minor"
            // version key.
            const std::string parent = key.substr(0, key.rfind('\\'));
            bool ok = deleteKeyTree(Hive::Machine, key) == kOk;
            // The library's key goes with its last version.
            if (ok && subKeys(Hive::Machine, parent).empty())
                ok = deleteKeyTree(Hive::Machine, parent) == kOk;
            if (!ok)
                return reportError("DllUnregisterServer", {},
                                   "Cannot unregister type library " + library->libid.toString() + " in " +
                                       registry::hivePath(registry::Hive::Machine),
                                   SELFREG_E_CLASS);
        }
        return S_OK;
    } catch (const std::exception& error) {
        return reportError("DllUnregisterServer", {}, error.what(), SELFREG_E_CLASS);
    }
}

std::string libraryPathOf(const void* address)
{
    Dl_info info{};
    // dladdr names the loaded file that contains the address; a null address, a failed lookup or
    // an empty name gives an empty path.
    if (!address || ::dladdr(address, &info) == 0 || !info.dli_fname || !*info.dli_fname)
        return {};
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(info.dli_fname, error);
    // A relative name is made absolute and normalized; if that fails, the name comes back exactly
    // as dladdr gave it.
    return error ? std::string(info.dli_fname) : absolute.lexically_normal().string();
}

void setRegistrationPathRewrite(std::string from, std::string to)
{
    // Replaces any earlier pair, so only one rewrite is in force at a time.
    const std::lock_guard lock(g_rewriteMutex);
    g_rewrite = {std::move(from), std::move(to)};
}

}  // namespace platform::com
