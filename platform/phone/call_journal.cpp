/*
 * Appends lines to the journal file, or does nothing while no file is set, and quotes text
 * arguments so that a line break in one cannot split its line.
 */
#include "call_journal.h"

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

void CallJournal::Write(const std::string& line) const
{
    if (file.empty())
        return;
    int fd = open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        return;
    std::string text = line + "\n";
    // write may take only part of the text, so the loop goes on from where it stopped.
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n <= 0)
            break;
        done += size_t(n);
    }
    close(fd);
}

std::string CallJournal::Quote(const char* text)
{
    if (!text)
        return "null";
    std::string quoted = "\"";
    for (const char* p = text; *p; ++p) {
        // Unsigned, so that bytes from 0x80 up are not taken for negative values below 0x20.
        unsigned char c = static_cast<unsigned char>(*p);
        if (c < 0x20 || c == '"' || c == '\\' || c == 0x7F) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            quoted += hex;
        } else {
            quoted += char(c);
        }
    }
    return quoted + "\"";
}
