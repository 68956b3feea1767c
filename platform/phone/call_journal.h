#pragma once
#include <string>

// Appends one line per entry-point call to the file a test names; the file is
// opened for each line, so a reader sees every call as soon as it returns.
class CallJournal {
public:
    void SetFile(const std::string& path) { file = path; }
    void Write(const std::string& line) const;

    // Journal form of a text argument: quoted, with bytes that would break
    // the line shown as \xHH.
    static std::string Quote(const char* text);

private:
    std::string file;
};
