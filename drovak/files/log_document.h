#pragma once
#include <wx/string.h>

#include <string>
#include <vector>

// The lines of the manager's log with their colours (0xRRGGBB), as bytes in
// Windows-1251, and their rich-text form for "Save log...".
class LogDocument {
public:
    struct Entry {
        int colour;
        std::string text;
        // The line as written when it holds characters Windows-1251 lacks
        // (local names), which text shows as '?'; empty otherwise.
        wxString unicode;
    };

    void Add(int colour, const std::string& text) { entries.push_back(Entry{colour, text, wxString()}); }
    // A line that may hold characters Windows-1251 lacks.
    void AddShown(int colour, const wxString& text);
    const std::vector<Entry>& Entries() const { return entries; }

    // RTF in code page 1251 with the log's font, one paragraph per line.
    std::string ToRtf() const;
    // Empty when saved; else why the file was left as it was.
    std::string SaveRtf(const std::string& path) const;

private:
    std::vector<Entry> entries;
};
