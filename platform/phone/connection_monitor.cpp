/*
 * Runs one thread that looks for a phone every 50 ms and calls back when the answer differs from
 * what it last reported. Start and Stop talk to it through the stopping flag under the lock, while
 * drops arrive through an atomic flag. Stop joins the thread, so it must not be called from the
 * callback.
 */
#include "connection_monitor.h"

#include <chrono>
#include <system_error>

namespace {
constexpr std::chrono::milliseconds kLookInterval(50);
}

bool ConnectionMonitor::Start(P2K_ConnectCallback callback, std::function<bool()> connected)
{
    // Assigning to a std::thread that is still joinable would end the program, so the old thread
    // is joined first.
    Stop();
    {
        std::lock_guard<std::mutex> hold(lock);
        stopping = false;
    }
    dropPending = false;
    try {
        thread = std::thread(&ConnectionMonitor::Watch, this, callback, std::move(connected));
    } catch (const std::system_error&) {
        return false;
    }
    return true;
}

void ConnectionMonitor::Stop()
{
    {
        std::lock_guard<std::mutex> hold(lock);
        stopping = true;
    }
    wake.notify_all();
    if (thread.joinable())
        thread.join();
}

bool ConnectionMonitor::OnMonitorThread() const
{
    return watcher.load() == std::this_thread::get_id();
}

void ConnectionMonitor::Watch(P2K_ConnectCallback callback, std::function<bool()> connected)
{
    watcher = std::this_thread::get_id();
    bool reported = false;
    std::unique_lock<std::mutex> hold(lock);
    while (!stopping) {
        hold.unlock();
        // The flag is consumed even when no connect was reported, so a callback never gets a
        // disconnect without a connect before it. With the phone back already, the look below
        // reports 1 straight after this 0.
        if (dropPending.exchange(false) && reported) {
            reported = false;
            callback(0);
        }
        bool now = connected();
        if (now != reported) {
            reported = now;
            callback(now ? 1 : 0);
        }
        hold.lock();
        // The predicate ends the wait early on Stop and also catches a stop set before the wait
        // began.
        wake.wait_for(hold, kLookInterval, [this] { return stopping; });
    }
    watcher = std::thread::id();
}
