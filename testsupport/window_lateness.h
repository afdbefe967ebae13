#pragma once
// How long a window's thread kept its own 10 ms timer waiting by its own
// work, the machine's share taken off: the measure the window tests hold
// below 100 ms while traffic arrives.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <optional>
#include <thread>

namespace testsupport {

// A 10 ms timer of the window, and how long the window kept it waiting by
// its own work: between two ticks, the time less what the machine took, that
// is what the window's thread spent waiting for a processor while other work
// had them (its run-queue wait, /proc/thread-self/schedstat) and waiting for
// a disk shared with other builds to take a file it wrote (fsync), and less
// its idle sleeps between rounds of events, however late the machine woke it
// from them. What remains is the window running, or blocked in what it
// called: a write to a pupil, a lock, a thread it joined. Where the system
// keeps no run-queue times, those are not taken off.
class WindowLateness {
public:
    WindowLateness()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(kIntervalMs);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { tick(); });
    }
    // `diskWaits`: the window thread's time waiting for the disk so far, in
    // ns, where the test counts it.
    void start(std::function<qint64()> diskWaits = {})
    {
        m_diskWaits = std::move(diskWaits);
        m_clock.start();
        m_knowsWaits = readRunQueueWait().has_value();
        m_last = now();
        m_timer.start();
    }
    // The stretch since the last tick counts too.
    void stop()
    {
        tick();
        m_timer.stop();
    }
    // Runs the window's events until `done` holds (true) or the limit
    // passes (false), sleeping 2 ms between rounds.
    bool runUntil(const std::function<bool()>& done, int limitMs)
    {
        QElapsedTimer limit;
        limit.start();
        for (;;) {
            if (done())
                return true;
            if (limit.elapsed() >= limitMs)
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            const Times before = now();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            const Times after = now();
            m_idle += (after.clock - before.clock) - (after.waited - before.waited);
        }
    }
    // The longest the window kept its timer waiting by its own work, and
    // the largest lateness of a tick by the clock, in milliseconds.
    qint64 own() const { return m_own / 1000000; }
    qint64 byTheClock() const { return m_byClock / 1000000; }
    bool knowsRunQueueWaits() const { return m_knowsWaits; }

private:
    static constexpr int kIntervalMs = 10;
    struct Times {
        qint64 clock = 0;   // ns
        qint64 waited = 0;  // ns ready to run but not running, or waiting for the disk
    };
    static std::optional<qint64> readRunQueueWait()
    {
        // Time on a processor, time waiting for one, time slices.
        std::ifstream stat("/proc/thread-self/schedstat");
        qint64 running = 0;
        qint64 waiting = 0;
        if (!(stat >> running >> waiting))
            return std::nullopt;
        return waiting;
    }
    // The clock and the waits as of one moment: a wait for a processor
    // between the two readings would be counted in the waits but not yet in
    // the clock, so the pair is read again until no wait came between.
    Times now() const
    {
        if (!m_knowsWaits)
            return {m_clock.nsecsElapsed(), diskWaited()};
        for (;;) {
            const qint64 waitedBefore = readRunQueueWait().value_or(0);
            const qint64 clock = m_clock.nsecsElapsed();
            const qint64 waitedAfter = readRunQueueWait().value_or(0);
            if (waitedAfter == waitedBefore)
                return {clock, waitedAfter + diskWaited()};
        }
    }
    qint64 diskWaited() const { return m_diskWaits ? m_diskWaits() : 0; }
    void tick()
    {
        const Times t = now();
        const qint64 gap = t.clock - m_last.clock;
        m_byClock = std::max(m_byClock, gap - qint64{kIntervalMs} * 1000000);
        m_own = std::max(m_own, gap - (t.waited - m_last.waited) - m_idle);
        m_idle = 0;
        m_last = t;
    }

    std::function<qint64()> m_diskWaits;
    QTimer m_timer;
    QElapsedTimer m_clock;
    bool m_knowsWaits = false;
    Times m_last;
    qint64 m_idle = 0;  // ns idle since the last tick
    qint64 m_own = 0;
    qint64 m_byClock = 0;
};

}  // namespace testsupport
