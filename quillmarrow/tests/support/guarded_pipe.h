#pragma once
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

// A pipe (FIFO) at path for tests of code that must never wait on one. Code
// that opens it and waits for a writer would hang the suite; so after a
// deadline a guard opens the pipe itself, again and again until the object
// goes, which ends every such wait. The test then fails on Released()
// instead of hanging. The pipe is removed with the object.
class GuardedPipe {
public:
    explicit GuardedPipe(std::string path, int deadlineSeconds = 10);
    ~GuardedPipe();
    GuardedPipe(const GuardedPipe&) = delete;
    GuardedPipe& operator=(const GuardedPipe&) = delete;

    bool Made() const { return made_; }
    const std::string& Path() const { return path_; }
    // Whether the deadline passed while the object lived and the guard
    // opened the pipe: something waited on it.
    bool Released() const { return released_; }

private:
    void Guard(int deadlineSeconds);

    std::string path_;
    bool made_ = false;
    std::atomic<bool> released_{false};
    std::mutex mutex_;
    std::condition_variable stop_;
    bool stopping_ = false;
    std::thread guard_;
};
