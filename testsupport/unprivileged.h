#pragma once
// The calling thread's file access as an unprivileged user's: run as root,
// a test's read-only folder would not refuse anything. While the guard
// lives, the thread's filesystem ids are "nobody"'s (65534), which also drops
// root's right to write anywhere; run as another user, nothing changes. The
// folders above a fixture must be open to others (chmod 0755) for "nobody"
// to reach it.
#include <sys/fsuid.h>
#include <unistd.h>

namespace testsupport {

class AsUnprivilegedUser {
public:
    static constexpr unsigned kNobody = 65534;

    AsUnprivilegedUser() : m_switched(::geteuid() == 0)
    {
        if (m_switched) {
            ::setfsgid(kNobody);
            ::setfsuid(kNobody);
        }
    }
    ~AsUnprivilegedUser()
    {
        if (m_switched) {
            ::setfsuid(0);
            ::setfsgid(::getegid());
        }
    }
    AsUnprivilegedUser(const AsUnprivilegedUser&) = delete;
    AsUnprivilegedUser& operator=(const AsUnprivilegedUser&) = delete;

private:
    bool m_switched;
};

}  // namespace testsupport
