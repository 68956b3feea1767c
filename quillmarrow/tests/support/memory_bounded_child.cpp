#include "memory_bounded_child.h"

#include <csignal>
#include <cstdio>
#include <new>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int kReturnedFalse = 1;
constexpr int kOutOfMemory = 3;

// The process's address space now, in bytes.
size_t AddressSpace() {
    unsigned long pages = 0;
    std::FILE* statm = std::fopen("/proc/self/statm", "r");
    if (statm) {
        if (std::fscanf(statm, "%lu", &pages) != 1)
            pages = 0;
        std::fclose(statm);
    }
    return static_cast<size_t>(pages) * static_cast<size_t>(::sysconf(_SC_PAGESIZE));
}

[[noreturn]] void RunChild(size_t budget, const std::function<bool()>& body) {
    const rlimit limit{AddressSpace() + budget, AddressSpace() + budget};
    if (::setrlimit(RLIMIT_AS, &limit) != 0)
        ::_exit(2);
    int code = kReturnedFalse;
    try {
        code = body() ? 0 : kReturnedFalse;
    } catch (const std::bad_alloc&) {
        code = kOutOfMemory;
    }
    ::_exit(code);
}

}  // namespace

ChildRun RunWithMemoryBudget(size_t budget, const std::function<bool()>& body) {
    std::fflush(nullptr);
    ChildRun run;
    const pid_t pid = ::fork();
    if (pid == 0)
        RunChild(budget, body);
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid) {
        run.how = "the child could not be started";
        return run;
    }
    if (WIFSIGNALED(status)) {
        run.how = "the child died of signal " + std::to_string(WTERMSIG(status));
        return run;
    }
    const int code = WEXITSTATUS(status);
    run.returnedTrue = code == 0;
    run.outOfMemory = code == kOutOfMemory;
    run.how = code == 0 ? "returned true"
              : code == kOutOfMemory ? "ran out of memory (std::bad_alloc)"
                                     : "exited with " + std::to_string(code);
    return run;
}
