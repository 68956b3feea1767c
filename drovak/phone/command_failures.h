#pragma once
#include <string>

// What a command could not do, named one by one. Its last log line is
// "Ready" when nothing failed, else the failures in red, so that the status
// bar ends with them.
class CommandFailures {
public:
    explicit CommandFailures(const char* heading) : heading(heading) {}
    void Add(const std::string& name) { names += (names.empty() ? "" : ", ") + name; }
    bool Any() const { return !names.empty(); }
    // "Ready", or the heading and the names: "Not uploaded: a.gif, b.gif".
    void LogEnd() const;

private:
    const char* heading;
    std::string names;
};
