#pragma once
#include <cstddef>
#include <functional>
#include <string>

// How a child run ended.
struct ChildRun {
    bool returnedTrue = false;  // body returned true and the child exited
    bool outOfMemory = false;   // std::bad_alloc escaped body
    size_t peakGrowth = 0;      // bytes the child's resident memory grew by at its peak
    std::string how;            // for a failed expectation's message
};

// Runs body in a child process whose address space may grow by at most
// limit bytes beyond what it starts with, and measures how far its
// resident memory grows. A reader that believes a file's claims and asks
// for more than limit fails there (std::bad_alloc or a crash); one that
// gets what it asked for shows it in peakGrowth.
ChildRun RunWithMemoryBudget(size_t limit, const std::function<bool()>& body);
