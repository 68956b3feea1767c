#pragma once
#include <wx/string.h>

#include <string>

// What a command could not do, named one by one. Its last log line is
// "Ready" when nothing failed, else the failures in red, so that the status
// bar ends with them.
class CommandFailures {
public:
    explicit CommandFailures(const char* heading) : heading(heading) {}
    // A name from the phone, in Windows-1251.
    void Add(const std::string& name);
    // A local name, as written.
    void Add(const wxString& name);
    bool Any() const { return !names.empty(); }
    // "Ready", or the heading and the names: "Not uploaded: a.gif, b.gif".
    void LogEnd() const;

private:
    const char* heading;
    wxString names;
};
