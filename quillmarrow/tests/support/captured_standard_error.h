#pragma once
#include <cstdio>
#include <string>

// What is written to standard error while it lives: GTK's warnings go there.
class CapturedStandardError {
public:
    CapturedStandardError();
    ~CapturedStandardError();
    CapturedStandardError(const CapturedStandardError&) = delete;
    CapturedStandardError& operator=(const CapturedStandardError&) = delete;

    std::string Text() const;

private:
    std::FILE* file_ = std::tmpfile();
    int saved_ = -1;
};
