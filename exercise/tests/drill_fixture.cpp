/*
 * Builds a temporary install root for the drill tests and swaps the solve kernel's library for
 * scripted functions. DrillRoot copies the language file and exercise archive into the root, links
 * the kernel library and sample module, writes the install path to the registry, enters the root
 * as working directory and records messages; its destructor undoes the directory, recorder and
 * registry changes. ScriptedKernel resolves the kernel's entry points to functions that log each
 * request and code into the shared scriptedKernel() state and answer from its queue of replies.
 */
#include "exercise/tests/drill_fixture.h"

#include <QApplication>
#include <QWheelEvent>

#include <cstring>
#include <filesystem>

#include <unistd.h>

#include "exercise/esf_bitmap.h"
#include "platform/com/com.h"
#include "platform/registry.h"
#include "shared/language.h"
#include "shared/settings.h"

namespace exercise::testing {

namespace fs = std::filesystem;

ScriptedKernelState& scriptedKernel()
{
    // One state for the whole test program; DrillRoot resets it so replies queued by one test
    // never reach the next.
    static ScriptedKernelState state;
    return state;
}

namespace {

// Records the paths it was given (null as empty), and always reports success with handle 1.
int scriptedInit(const char* libPath, const char* args, std::int32_t* handle, std::ostream*)
{
    scriptedKernel().libraryPath = libPath ? libPath : "";
    scriptedKernel().arguments = args ? args : "";
    *handle = 1;
    return 1;
}

int scriptedGetRes(const char* request, std::int32_t code, char** reply, std::int32_t)
{
    ScriptedKernelState& state = scriptedKernel();
    state.requests.push_back(request);
    state.codes.push_back(code);
    std::string text;
    // When the queue runs dry the reply is the empty string.
    if (!state.replies.empty()) {
        text = state.replies.front();
        state.replies.pop_front();
    }
    *reply = static_cast<char*>(std::malloc(text.size() + 1));
    std::memcpy(*reply, text.c_str(), text.size() + 1);
    ++state.outstanding;
    return state.failCall ? 0 : 1;
}

void scriptedRemove(char* reply, int)
{
    std::free(reply);
    ++scriptedKernel().removed;
    // Balances the count from scriptedGetRes, so zero outstanding means every reply was released.
    --scriptedKernel().outstanding;
}

class ScriptedKernel : public solvehost::CSolveKernel {
public:
    using CSolveKernel::CSolveKernel;

protected:
    // Only the three kernel entry points resolve; any other name yields nullptr.
    void* lookupEntry(const char* name) override
    {
        if (std::strcmp(name, "exec_init") == 0)
            return reinterpret_cast<void*>(&scriptedInit);
        if (std::strcmp(name, "exec_getres") == 0)
            return reinterpret_cast<void*>(&scriptedGetRes);
        if (std::strcmp(name, "exec_remove") == 0)
            return reinterpret_cast<void*>(&scriptedRemove);
        return nullptr;
    }
};

std::string absolute(const char* path)
{
    return fs::absolute(path).lexically_normal().string();
}

}  // namespace

std::unique_ptr<solvehost::CSolveKernel> ScriptedFrame::createSolveKernel(const std::string& libraryPath)
{
    return std::make_unique<ScriptedKernel>(libraryPath);
}

DrillRoot::DrillRoot()
{
    testsupport::resetHives();
    scriptedKernel() = ScriptedKernelState{};
    const fs::path root = m_root.path();
    fs::create_directories(root / "kernel/data/lang/ua");
    fs::create_directories(root / "kernel/data/resources");
    fs::create_directories(root / "kernel/solvekernel");
    fs::create_directories(root / "modules");
    fs::copy_file(std::string(TESSALY_DATA_SOURCE) + "/lang/ua/exercise.lng", root / "kernel/data/lang/ua/exercise.lng");
    fs::copy_file(TESSALY_EXERCISE_ARCHIVE, root / "kernel/data/resources/exercise.esf");
    fs::create_symlink(absolute(TARVIK_LIBRARY), root / "kernel/solvekernel/tarvik.so");
    fs::create_directory_symlink(std::string(TESSALY_DATA_SOURCE) + "/modules/tessaly", root / "modules/tessaly");
    platform::registry::writeString(platform::registry::Hive::Machine, shared::kSuiteRegistryKey, "InstallPath",
                                    m_root.path());
    setPersonified(true);
    platform::com::registerLibrary(absolute(FORMAVEL_LIBRARY));
    char cwd[4096];
    // A failed getcwd falls back to "/".
    m_oldDirectory = ::getcwd(cwd, sizeof cwd) ? cwd : "/";
    if (::chdir(m_root.path().c_str()) != 0)
        m_oldDirectory.clear();
    platform::setMessageRecorder(&recorder);
}

DrillRoot::~DrillRoot()
{
    platform::setMessageRecorder(nullptr);
    EsfPictures& pictures = esfPictures();
    for (CEsfBitmap* picture : {&pictures.sheet, &pictures.lightOff, &pictures.green, &pictures.yellow, &pictures.red})
        picture->Release();
    if (!m_oldDirectory.empty() && ::chdir(m_oldDirectory.c_str()) != 0)
        m_oldDirectory.clear();
    testsupport::resetHives();
}

void DrillRoot::setPersonified(bool on) const
{
    shared::CSettings::Instance().SetUserPersonified(on);
}

std::vector<std::string> texts(const platform::MessageRecorder& recorder)
{
    std::vector<std::string> out;
    for (const platform::MessageRecord& record : recorder.messages)
        out.push_back(record.text);
    return out;
}

std::string lang(const char* key)
{
    return shared::GetLangString(key);
}

void turnWheel(QWidget* under, int angle)
{
    const QPoint spot = under->mapToGlobal(under->rect().center());
    // Offers the event to the widget, then to each parent up to its window, stopping at the first
    // that accepts it; each target gets the same global spot in its own coordinates, with `angle`
    // as the vertical turn.
    for (QWidget* target = under; target; target = target->isWindow() ? nullptr : target->parentWidget()) {
        QWheelEvent wheel(QPointF(target->mapFromGlobal(spot)), QPointF(spot), QPoint(), QPoint(0, angle),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(target, &wheel);
        if (wheel.isAccepted())
            return;
    }
}

}  // namespace exercise::testing
