#pragma once
// The pupils' program: one copy per user (a second start brings the first
// forward), the pupil's login, the store and the link to the teacher, the
// main window. At its end the pupil is recorded as not logged in.
#include <memory>
#include <optional>

namespace platform::ipc {
class NamedMutex;
}

namespace tutelary {

class CPupilStore;
class CPupilSession;
class CTutelaryMainWnd;

inline constexpr const char* kPlayerMutexName = "APP_TUTELARY_KVT_V1";

class CTutelaryApp {
public:
    CTutelaryApp();
    ~CTutelaryApp();
    CTutelaryApp(const CTutelaryApp&) = delete;
    CTutelaryApp& operator=(const CTutelaryApp&) = delete;

    // The exit code when the program ends at once; none when the window stands.
    std::optional<int> InitInstance();

private:
    std::unique_ptr<platform::ipc::NamedMutex> m_mutex;
    std::unique_ptr<CPupilStore> m_store;
    std::unique_ptr<CPupilSession> m_session;
    std::unique_ptr<CTutelaryMainWnd> m_window;
    bool m_logoutAtExit = false;
};

}  // namespace tutelary
