#pragma once
#include "p2kapi2.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

// Watches whether a phone is connected and reports each change to the
// connect callback from a thread of its own. The callback runs with no lock
// of the library held, so it may call the entry points.
class ConnectionMonitor {
public:
    ~ConnectionMonitor() { Stop(); }

    // The first look that finds a phone reports a connect. False when the
    // thread cannot be started.
    bool Start(P2K_ConnectCallback callback, std::function<bool()> connected);
    void Stop();
    // The phone went away (it restarts, or its line dropped): report a
    // disconnect even when it is back before the next look, then a connect.
    void Dropped() { dropPending = true; }
    bool OnMonitorThread() const;

private:
    void Watch(P2K_ConnectCallback callback, std::function<bool()> connected);

    std::mutex lock;
    std::condition_variable wake;
    bool stopping = false;
    std::atomic<bool> dropPending{false};
    std::atomic<std::thread::id> watcher{};
    std::thread thread;
};
