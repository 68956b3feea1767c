#pragma once
// Real write failures for tests, also when they run as root.
#include <csignal>
#include <string>
#include <sys/resource.h>

// Files cannot grow beyond bytes while the object lives: a write past the
// limit fails with EFBIG, as on a full disk.
class ScopedFileSizeLimit {
public:
    explicit ScopedFileSizeLimit(rlim_t bytes) {
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &previous_);
        rlimit limited = previous_;
        limited.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~ScopedFileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &previous_);
        std::signal(SIGXFSZ, previousHandler_);
    }
    ScopedFileSizeLimit(const ScopedFileSizeLimit&) = delete;
    ScopedFileSizeLimit& operator=(const ScopedFileSizeLimit&) = delete;

private:
    rlimit previous_{};
    void (*previousHandler_)(int) = nullptr;
};

// No file can be created in, renamed into or removed from the folder while
// the object lives: read-only for users, immutable for root. Ok() tells
// whether it took effect.
class ScopedReadOnlyFolder {
public:
    explicit ScopedReadOnlyFolder(std::string folder);
    ~ScopedReadOnlyFolder();
    ScopedReadOnlyFolder(const ScopedReadOnlyFolder&) = delete;
    ScopedReadOnlyFolder& operator=(const ScopedReadOnlyFolder&) = delete;
    bool Ok() const { return ok_; }

private:
    std::string folder_;
    bool immutable_ = false;
    bool ok_ = false;
};
