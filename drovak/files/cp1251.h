#pragma once
#include <wx/string.h>

#include <string>

// The manager's texts (log lines, script descriptions, phone names) are
// Windows-1251 bytes. These convert them for the window and back without
// loss: the one byte the code page leaves undefined (0x98) maps to U+0098.
wxString Cp1251ToWx(const std::string& bytes);
// Characters outside the code page become '?'.
std::string WxToCp1251(const wxString& text);
// The same, but false for a text holding a character outside the code page:
// names so written would all read '?' there, and two could become one.
bool WxToCp1251Exactly(const wxString& text, std::string& bytes);
