/*
 * Points descriptor 2 itself at a temporary file, so output that bypasses the stderr stream is
 * caught too, and restores it on destruction.
 */
#include "captured_standard_error.h"

#include <unistd.h>

CapturedStandardError::CapturedStandardError()
{
    std::fflush(stderr);
    saved_ = ::dup(2);
    ::dup2(::fileno(file_), 2);
}

CapturedStandardError::~CapturedStandardError()
{
    std::fflush(stderr);
    ::dup2(saved_, 2);
    ::close(saved_);
    std::fclose(file_);
}

std::string CapturedStandardError::Text() const
{
    std::fflush(stderr);
    std::string text;
    std::rewind(file_);
    // Reading to the end also leaves the offset shared with descriptor 2 there, so later output is
    // appended.
    for (int c = std::fgetc(file_); c != EOF; c = std::fgetc(file_))
        text += static_cast<char>(c);
    return text;
}
