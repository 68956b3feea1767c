#include "guarded_pipe.h"

#include <chrono>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

GuardedPipe::GuardedPipe(std::string path, int deadlineSeconds) : path_(std::move(path)) {
    made_ = ::mkfifo(path_.c_str(), 0600) == 0;
    if (made_)
        guard_ = std::thread(&GuardedPipe::Guard, this, deadlineSeconds);
}

GuardedPipe::~GuardedPipe() {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    stop_.notify_all();
    if (guard_.joinable())
        guard_.join();
    if (made_)
        ::unlink(path_.c_str());
}

// An open for reading and writing never waits itself, and counts as the
// writer a reader waits for (and the reader a writer waits for).
void GuardedPipe::Guard(int deadlineSeconds) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (stop_.wait_for(lock, std::chrono::seconds(deadlineSeconds), [this] { return stopping_; }))
        return;
    do {
        const int descriptor = ::open(path_.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
        if (descriptor >= 0) {
            released_ = true;
            ::close(descriptor);
        }
    } while (!stop_.wait_for(lock, std::chrono::milliseconds(100), [this] { return stopping_; }));
}
