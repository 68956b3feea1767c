/*
 * Converts text one character at a time, with one table serving both directions: indexed by byte
 * on the way in, searched by code point on the way out.
 */
#include "windows1252.h"

namespace {

// Unicode code points of the bytes 0x80 to 0x9F.
const wchar_t kHighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

}  // namespace

wxString FromWindows1252(const std::string& bytes)
{
    wxString text;
    text.reserve(bytes.size());
    for (char c : bytes) {
        // Where char is signed, byte 0x80 would be -128 and miss the range test below.
        const unsigned char byte = static_cast<unsigned char>(c);
        if (byte >= 0x80 && byte < 0xA0)
            text += wxUniChar(kHighControls[byte - 0x80]);
        else
            text += wxUniChar(static_cast<unsigned>(byte));
    }
    return text;
}

std::string ToWindows1252(const wxString& text)
{
    std::string bytes;
    bytes.reserve(text.length());
    for (wxUniChar ch : text) {
        const unsigned code = ch.GetValue();
        char byte = '?';
        // Codes 0x80 to 0x9F are left to the table search: U+0081 is found at index 1 and gives
        // 0x81, but U+0080 has no entry and stays '?'.
        if (code < 0x80 || (code >= 0xA0 && code < 0x100)) {
            byte = static_cast<char>(code);
        } else {
            // The index is the byte's distance from 0x80: U+2122 at index 25 gives 0x99.
            for (int i = 0; i < 32; ++i) {
                if (static_cast<unsigned>(kHighControls[i]) == code) {
                    byte = static_cast<char>(0x80 + i);
                    break;
                }
            }
        }
        bytes += byte;
    }
    return bytes;
}
