/*
 * Forks a child that limits its own address space, runs body and sends its resident memory growth
 * back through a pipe. The exit code carries the outcome and the pipe the number, and the parent
 * combines both into a ChildRun. Failures to set up the run are reported in its text, not thrown.
 */
#include "memory_bounded_child.h"

#include <cstdio>
#include <new>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Exit codes of the child; 0 is kept for a body that returned true.
constexpr int kReturnedFalse = 1;
constexpr int kNoLimit = 2;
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

// The largest resident set the process had so far, in bytes.
size_t PeakResident() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    // Linux gives ru_maxrss in KiB.
    return static_cast<size_t>(usage.ru_maxrss) * 1024;
}

[[noreturn]] void RunChild(size_t limit, const std::function<bool()>& body, int report) {
    // The limit is added to what is already mapped: at 200 MiB, a limit of 64 MiB gives a ceiling
    // of 264 MiB.
    const size_t ceiling = AddressSpace() + limit;
    const rlimit bound{ceiling, ceiling};
    if (::setrlimit(RLIMIT_AS, &bound) != 0)
        ::_exit(kNoLimit);
    const size_t before = PeakResident();
    int code = kReturnedFalse;
    try {
        code = body() ? 0 : kReturnedFalse;
    } catch (const std::bad_alloc&) {
        code = kOutOfMemory;
    }
    // Both readings are peaks, so memory use that stays below the earlier peak counts as 0.
    const size_t growth = PeakResident() - before;
    if (::write(report, &growth, sizeof growth) != static_cast<ssize_t>(sizeof growth))
        code = kReturnedFalse;
    ::_exit(code);
}

}  // namespace

ChildRun RunWithMemoryBudget(size_t limit, const std::function<bool()>& body) {
    ChildRun run;
    int pipe[2];
    if (::pipe(pipe) != 0) {
        run.how = "no pipe to the child";
        return run;
    }
    // Empties the stdio buffers so that the child has no copy of pending output to write again.
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(pipe[0]);
        RunChild(limit, body, pipe[1]);
    }
    ::close(pipe[1]);
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid) {
        ::close(pipe[0]);
        run.how = "the child could not be started";
        return run;
    }
    // The value fits in the pipe's buffer, so the child can exit before it is read. A child that
    // died early wrote nothing, and the growth stays 0.
    if (::read(pipe[0], &run.peakGrowth, sizeof run.peakGrowth) != static_cast<ssize_t>(sizeof run.peakGrowth))
        run.peakGrowth = 0;
    ::close(pipe[0]);
    if (WIFSIGNALED(status)) {
        run.how = "the child died of signal " + std::to_string(WTERMSIG(status));
        return run;
    }
    const int code = WEXITSTATUS(status);
    run.returnedTrue = code == 0;
    run.outOfMemory = code == kOutOfMemory;
    run.how = code == 0 ? "returned true"
              : code == kOutOfMemory ? "ran out of memory (std::bad_alloc)"
              : code == kNoLimit     ? "the memory limit could not be set"
                                     : "exited with " + std::to_string(code);
    // Shifting by 20 rounds down to whole MiB: 3,500,000 bytes show as 3.
    run.how += ", resident memory grew by " + std::to_string(run.peakGrowth >> 20) + " MiB";
    return run;
}
