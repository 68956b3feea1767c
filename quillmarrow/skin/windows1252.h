#pragma once
#include <wx/string.h>

#include <string>

// Editor texts are 8-bit Windows-1252 bytes in files and wxString only at the
// window. Both directions are lossless for every byte: the five bytes that
// Windows-1252 leaves undefined map to the control characters of the same
// value, as Windows itself maps them.
wxString FromWindows1252(const std::string& bytes);
// Characters that Windows-1252 cannot hold become '?'.
std::string ToWindows1252(const wxString& text);
