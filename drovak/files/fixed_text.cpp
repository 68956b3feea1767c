/*
 * Cuts text to fit a caller's buffer: size 4 takes "abcd" as "abc".
 */
#include "fixed_text.h"

#include <cstring>

char* CopyFixedText(char* dest, size_t size, const std::string& text)
{
    if (size == 0)
        return dest;
    size_t n = text.size() < size ? text.size() : size - 1;
    std::memcpy(dest, text.data(), n);
    dest[n] = '\0';
    return dest;
}
