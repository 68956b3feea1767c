#pragma once
#include <cstdint>

// Raises one of the main window's re-entry counters (the select guard, the
// programmatic-update counter) for a scope and lowers it on every way out,
// never below 0: a handler may have reset it to 0 meanwhile.
class RaisedCounter {
public:
    explicit RaisedCounter(int32_t& counter) : counter_(counter) { ++counter_; }
    ~RaisedCounter() {
        if (counter_ > 0)
            --counter_;
    }
    RaisedCounter(const RaisedCounter&) = delete;
    RaisedCounter& operator=(const RaisedCounter&) = delete;

private:
    int32_t& counter_;
};
