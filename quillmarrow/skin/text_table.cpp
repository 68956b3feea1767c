#include "text_table.h"

#include "dialogs_seam.h"

#include <wx/filefn.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <fstream>
#include <iterator>
#include <utility>

bool TextTable::Load(const wxString& path, char separator, bool expectUnix, int skipLines)
{
    lines_.clear();
    lineCount_ = 0;
    separator_ = separator;

    std::ifstream file;
    if (wxFileExists(path))
        file.open(static_cast<const char*>(path.fn_str()), std::ios::binary);
    std::string text;
    if (file.is_open())
        text.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    if (!file.is_open() || file.bad()) {
        CurrentDialogs().Message("Cannot read the file \"" + path + "\".", "Error",
                                 wxOK | wxICON_ERROR, nullptr);
        return false;
    }
    LoadText(text, separator, expectUnix, skipLines);
    return true;
}

void TextTable::LoadText(const std::string& text, char separator, bool expectUnix, int skipLines)
{
    lines_.clear();
    separator_ = separator;

    const bool isUnix = text.find("\r\n") == std::string::npos;
    if (isUnix != expectUnix)
        CurrentDialogs().Message("File not in correct format (UNIX/DOS). Choosing the right one!",
                                 "File Format!", wxOK | wxICON_INFORMATION, nullptr);

    // In a DOS file a line ends at CR LF or at a bare LF, whichever comes
    // first; in a Unix file only LF ends a line and a CR stays in the text.
    int toSkip = skipLines;
    size_t start = 0;
    for (size_t lf = text.find('\n'); lf != std::string::npos; lf = text.find('\n', start)) {
        size_t end = lf;
        if (!isUnix && end > start && text[end - 1] == '\r')
            --end;
        if (toSkip > 0)
            --toSkip;
        else if (end > start)
            lines_.emplace_back(text, start, end - start);
        start = lf + 1;
    }
    lineCount_ = static_cast<int32_t>(lines_.size());
}

std::vector<std::string> TextTable::Cells(const std::string& line) const
{
    std::vector<std::string> cells;
    const char sep = separator_;
    // No line holds more cells than separators plus one.
    cells.reserve(static_cast<size_t>(std::count(line.begin(), line.end(), sep)) + 1);
    if (std::isspace(static_cast<unsigned char>(sep))) {
        size_t pos = 0;
        while (pos < line.size()) {
            size_t begin = line.find_first_not_of(sep, pos);
            if (begin == std::string::npos)
                break;
            size_t end = line.find(sep, begin);
            if (end == std::string::npos)
                end = line.size();
            cells.emplace_back(line, begin, end - begin);
            pos = end;
        }
        return cells;
    }
    size_t pos = 0;
    for (;;) {
        size_t end = line.find(sep, pos);
        if (end == std::string::npos) {
            cells.emplace_back(line, pos);
            break;
        }
        cells.emplace_back(line, pos, end - pos);
        pos = end + 1;
        // Empty cells at the end of a line do not count.
        if (line.find_first_not_of(sep, pos) == std::string::npos)
            break;
    }
    return cells;
}

int TextTable::GetColumnCount(int row) const
{
    return static_cast<int>(GetCells(row).size());
}

std::string TextTable::GetCell(int row, int col) const
{
    return col < 0 ? std::string() : CellOf(GetCells(row), col);
}

std::string CellOf(const std::vector<std::string>& cells, int col)
{
    return col >= 0 && col < static_cast<int>(cells.size()) ? cells[static_cast<size_t>(col)] : std::string();
}

std::vector<std::string> TextTable::GetCells(int row) const
{
    return HasRow(row) ? Cells(lines_[row]) : std::vector<std::string>();
}

int TextTable::GetNumber(int row, int col) const
{
    return ParseDecimal(GetCell(row, col));
}

std::string TextTable::GetLine(int row) const
{
    return HasRow(row) ? lines_[row] : std::string();
}

void TextTable::SetLine(int row, const std::string& text)
{
    if (HasRow(row))
        lines_[row] = text;
}

int ParseDecimal(const std::string& text)
{
    size_t pos = 0;
    while (pos < text.size() && std::isspace(static_cast<unsigned char>(text[pos])))
        ++pos;
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-'))
        negative = text[pos++] == '-';
    long long value = 0;
    for (; pos < text.size() && std::isdigit(static_cast<unsigned char>(text[pos])); ++pos) {
        value = value * 10 + (text[pos] - '0');
        if (value > static_cast<long long>(INT_MAX) + 1)
            value = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative)
        value = -value;
    if (value > INT_MAX)
        return INT_MAX;
    return static_cast<int>(value);
}
