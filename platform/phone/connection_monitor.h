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
    // The phone restarts: report a disconnect, then a connect when it is back.
    void Restart() { restartPending = true; }
    bool OnMonitorThread() const;

private:
    void Watch(P2K_ConnectCallback callback, std::function<bool()> connected);

    std::mutex lock;
    std::condition_variable wake;
    bool stopping = false;
    std::atomic<bool> restartPending{false};
    std::atomic<std::thread::id> watcher{};
    std::thread thread;
};
