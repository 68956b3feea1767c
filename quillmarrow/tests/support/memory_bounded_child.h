#pragma once
#include <cstddef>
#include <functional>
#include <string>

// How a child run ended.
struct ChildRun {
    bool returnedTrue = false;  // body returned true and the child exited
    bool outOfMemory = false;   // std::bad_alloc escaped body
    std::string how;            // for a failed expectation's message
};

// Runs body in a child process whose address space may grow by at most
// budget bytes beyond what it starts with, so a reader that believes a
// file's claims and asks for gigabytes fails there (std::bad_alloc or a
// crash), even on a machine that has them to spare.
ChildRun RunWithMemoryBudget(size_t budget, const std::function<bool()>& body);
