#pragma once
#include <cstddef>
#include <string>

// Puts the text into a fixed buffer of size bytes, cut where it does not fit,
// always zero-terminated; nothing for a buffer of size 0. Returns dest.
char* CopyFixedText(char* dest, size_t size, const std::string& text);
