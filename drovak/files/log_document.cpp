/*
 * Keeps log lines with their colours and turns them into one RTF text. A line added through
 * AddShown also keeps its original characters when code page 1251 cannot hold them; ToRtf picks
 * the escape routine by whether that copy is empty. SaveRtf hands the finished text to
 * ReplaceLocalFile and passes its answer on.
 */
#include "log_document.h"

#include "cp1251.h"
#include "local_file_replace.h"

#include <cstdint>
#include <cstdio>

namespace {

void AppendEscaped(std::string& rtf, const std::string& text)
{
    static const char hex[] = "0123456789abcdef";
    for (char c : text) {
        unsigned char b = static_cast<unsigned char>(c);
        if (c == '\\' || c == '{' || c == '}') {
            rtf += '\\';
            rtf += c;
        } else if (c == '\n') {
            rtf += "\\line ";
        } else if (c == '\t') {
            rtf += "\\tab ";
        } else if (b >= 0x80 || b < 0x20) {
            // Bytes stay bytes: the reader maps them through the code page.
            rtf += "\\'";
            // High half first: 0xE9 gives \'e9.
            rtf += hex[b >> 4];
            rtf += hex[b & 15];
        } else {
            rtf += c;
        }
    }
}

// A character outside the code page goes as its UTF-16 units, each a signed
// number, with a '?' for readers that take no Unicode.
void AppendUnicode(std::string& rtf, const wxString& text)
{
    for (wxUniChar c : text) {
        std::string byte;
        if (WxToCp1251Exactly(wxString(c), byte)) {
            AppendEscaped(rtf, byte);
            continue;
        }
        unsigned long point = c.GetValue();
        std::vector<unsigned long> units{point};
        if (point > 0xFFFF)
            units = {0xD800 + ((point - 0x10000) >> 10), 0xDC00 + ((point - 0x10000) & 0x3FF)};
        for (unsigned long unit : units)
            rtf += "\\u" + std::to_string(int16_t(uint16_t(unit))) + "?";
    }
}

}  // namespace

void LogDocument::AddShown(int colour, const wxString& text)
{
    std::string bytes;
    bool exact = WxToCp1251Exactly(text, bytes);
    entries.push_back(Entry{colour, bytes, exact ? wxString() : text});
}

std::string LogDocument::ToRtf() const
{
    std::vector<int> colours;
    for (const Entry& e : entries) {
        bool known = false;
        for (int c : colours)
            known = known || c == e.colour;
        if (!known)
            colours.push_back(e.colour);
    }
    std::string rtf = "{\\rtf1\\ansi\\ansicpg1251\\deff0{\\fonttbl{\\f0\\fmodern\\fcharset204 Courier New;}}\r\n";
    // The empty first entry is the reader's default colour, number 0, so the colours found above
    // count from 1.
    rtf += "{\\colortbl ;";
    for (int c : colours) {
        char colour[64];
        // 0xFF8000 gives \red255\green128\blue0.
        std::snprintf(colour, sizeof colour, "\\red%d\\green%d\\blue%d;", (c >> 16) & 255, (c >> 8) & 255, c & 255);
        rtf += colour;
    }
    rtf += "}\r\n\\f0\\fs20 ";
    for (const Entry& e : entries) {
        size_t index = 0;
        // Needs no end check: the loop above put the colour of every entry into the list.
        while (colours[index] != e.colour)
            ++index;
        rtf += "\\cf" + std::to_string(index + 1) + ' ';
        if (e.unicode.empty()) {
            std::string text = e.text;
            // \par already ends the paragraph, so a line end kept here would add an empty line
            // through \line.
            if (!text.empty() && text.back() == '\n')
                text.pop_back();
            AppendEscaped(rtf, text);
        } else {
            AppendUnicode(rtf, e.unicode);
        }
        rtf += "\\par\r\n";
    }
    rtf += "}\r\n";
    return rtf;
}

std::string LogDocument::SaveRtf(const std::string& path) const
{
    return ReplaceLocalFile(path, ToRtf());
}
