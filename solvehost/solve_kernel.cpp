/*
 * Binds an external solving kernel held in a shared library. CSolveKernel loads the library when
 * it is built, and it is also the kernel's log file. It looks up each entry point on first use.
 * initClew calls exec_init, which fills the handle that every GetResult then passes to
 * exec_getres. CKernelFuncMgr builds the library path and the "-l" rule argument from the
 * settings. It makes the executor through a factory that subclasses can override and records
 * whether the kernel started. CallKernel copies each reply and hands the kernel's buffer back
 * before it returns.
 */
#include "solvehost/solve_kernel.h"

#include <cstdio>
#include <exception>
#include <utility>

#include "platform/message_box.h"
#include "platform/paths.h"
#include "shared/language.h"
#include "shared/settings.h"

namespace solvehost {

namespace {

constexpr const char* kInitError = "CKernelFuncMgr::m_pSolveKernel->initClew error";
// The pupil's text of a kernel that does not start: the host's language
// table, else the same words held here (a host whose table did not load).
constexpr const char* kInitErrorKey = "erKernelStart";
constexpr const char* kInitErrorText = "Сервер обчислень не запущено: перевірте встановлення.";
constexpr const char* kServerError = "Помилка в сервері обчислень";

// Only bits 0–7 of the kernel's answer count: 0x100 gives false and 0x101 gives true.
bool lowByte(int result) { return (result & 0xFF) != 0; }

}  // namespace

// The ofstream base opens and truncates the log before m_libraryPath is set, because bases are
// built before members.
CSolveKernel::CSolveKernel(std::string_view libraryPath)
    : std::ofstream(platform::paths::userLogFile("solution.txt"), std::ios::out | std::ios::trunc), m_libraryPath(libraryPath)
{
    // The load result is not checked here; isLoaded gates initClew and GetResult instead.
    m_library.load(m_libraryPath);
}

CSolveKernel::~CSolveKernel() = default;

void* CSolveKernel::lookupEntry(const char* name) { return m_library.symbol(name); }

bool CSolveKernel::initClew(const std::string& arguments)
{
    if (!m_library.isLoaded())
        return false;
    // The look-up is repeated while exec_init stays null. Once exec_init is found, exec_remove is
    // looked up only this once, and it may be null.
    if (!m_execInit) {
        m_execInit = reinterpret_cast<ExecInitFn>(lookupEntry("exec_init"));
        if (!m_execInit)
            return false;
        m_execRemove = reinterpret_cast<ExecRemoveFn>(lookupEntry("exec_remove"));
    }
    // The executor itself goes in as the kernel's std::ostream log. The kernel writes m_handle,
    // which every later GetResult passes on.
    return lowByte(m_execInit(m_libraryPath.c_str(), arguments.c_str(), &m_handle, this));
}

bool CSolveKernel::GetResult(const char* text, std::int32_t code, char** reply)
{
    if (!m_library.isLoaded())
        return false;
    if (!m_execGetRes) {
        m_execGetRes = reinterpret_cast<ExecGetResFn>(lookupEntry("exec_getres"));
        if (!m_execGetRes)
            return false;
    }
    // The kernel may set `reply` even when it answers false, so callers must still hand it back.
    return lowByte(m_execGetRes(text, code, reply, m_handle));
}

void CSolveKernel::RemoveResult(char* reply)
{
    if (m_execRemove)
        m_execRemove(reply, 0);
}

CKernelFuncMgr::CKernelFuncMgr(std::string ruleFile) : m_ruleFile(std::move(ruleFile)) {}

CKernelFuncMgr::~CKernelFuncMgr() = default;

std::unique_ptr<CSolveKernel> CKernelFuncMgr::createSolveKernel(const std::string& libraryPath)
{
    return std::make_unique<CSolveKernel>(libraryPath);
}

bool CKernelFuncMgr::InitKernel()
{
    const shared::CSettings& settings = shared::CSettings::Instance();
    // The install path is joined without a separator, so it must end with one.
    const std::string libraryPath = settings.GetInstallPath() + "kernel/solvekernel/tarvik.so";
    // The path stays relative and in the hosts' own form: where the rule
    // file lies is the kernel's concern.
    const std::string ruleFile = "modules\\" + settings.GetModule() + "\\" + m_ruleFile;
    bool started = false;
    try {
        // A repeated InitKernel replaces and destroys any earlier executor.
        m_pSolveKernel = createSolveKernel(libraryPath);
        started = m_pSolveKernel->initClew("-l " + ruleFile);
    } catch (const std::exception&) {
        // Any std::exception from building or starting the executor counts as a kernel that did
        // not start.
        started = false;
    }
    m_started = started;
    if (!started) {
        // The developer's account goes to the error stream, the pupil reads
        // what to do.
        std::fprintf(stderr, "%s (%s)\n", kInitError, libraryPath.c_str());
        ShowKernelMessage(shared::GetLangString(kInitErrorKey, kInitErrorText));
    }
    // Start-up is not stopped by a failed kernel; m_started carries the outcome.
    return true;
}

void CKernelFuncMgr::ShowKernelMessage(const std::string& text)
{
    platform::showMessage(text, "", platform::MessageIcon::Warning);
}

bool CKernelFuncMgr::CallKernel(std::int32_t code, const std::string& text, std::string& out)
{
    if (!m_pSolveKernel)
        return false;
    // The reply buffer belongs to the kernel, so it is copied first and then handed back on every
    // path.
    char* reply = nullptr;
    try {
        const bool ok = m_pSolveKernel->GetResult(text.c_str(), code, &reply);
        if (!ok) {
            if (reply)
                m_pSolveKernel->RemoveResult(reply);
            return false;
        }
        // If the answer is true but there is no reply, the call gives false and `out` keeps its
        // old value.
        if (!reply)
            return false;
        std::string copy(reply);
        m_pSolveKernel->RemoveResult(reply);
        reply = nullptr;
        out = std::move(copy);
        // `out` is set even for the no-result marker: "\"NORES\"" is stored, and the call returns
        // false.
        return out != kNoResult;
    } catch (...) {
        if (reply)
            m_pSolveKernel->RemoveResult(reply);
        // A request that throws shows the server message. The executor stays, so the next request
        // can still succeed.
        ShowKernelMessage(kServerError);
        return false;
    }
}

}  // namespace solvehost
