#include "text_table.h"

#include "dialogs_seam.h"
#include "whole_file.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <utility>

namespace {

// Hands each cell of a line, as its first and past-the-end positions, to
// visit until visit returns false. A white-space separator joins its runs
// and makes no cells at the line's ends; any other separator makes an
// empty cell between two of it, but none after the line's last text.
// Between spaces a CR separates too: it stays inside a line only in a Unix
// file, and a cell that ended with it would, written back at a line's end,
// turn the line into a DOS one.
template <typename Visit>
void ForEachCell(const std::string& line, char sep, Visit visit)
{
    const size_t size = line.size();
    if (std::isspace(static_cast<unsigned char>(sep))) {
        const auto separates = [sep](char c) { return c == sep || (sep == ' ' && c == '\r'); };
        for (size_t pos = 0; pos < size;) {
            if (separates(line[pos])) {
                ++pos;
                continue;
            }
            const size_t begin = pos;
            while (pos < size && !separates(line[pos]))
                ++pos;
            if (!visit(begin, pos))
                return;
        }
        return;
    }
    size_t end = size;
    while (end > 0 && line[end - 1] == sep)
        --end;
    for (size_t begin = 0;; ) {
        size_t next = begin;
        while (next < end && line[next] != sep)
            ++next;
        if (!visit(begin, next) || next == end)
            return;
        begin = next + 1;
    }
}

}  // namespace

bool TextTable::Load(const wxString& path, char separator, bool expectUnix, int skipLines)
{
    lines_.clear();
    lineCount_ = 0;
    separator_ = separator;

    std::string text;
    const WholeFileRead read = ReadWholeFile(std::string(path.fn_str()), kMaxTextTableBytes, text);
    if (!read.Ok()) {
        const wxString tooLarge = read.status == WholeFileStatus::TooLarge ? ", more than any skin or table" : "";
        CurrentDialogs().Message("Cannot read the file \"" + path + "\": " + read.Why() + tooLarge + ".", "Error",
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

int TextTable::GetColumnCount(int row) const
{
    return static_cast<int>(GetCells(row).size());
}

std::string TextTable::GetCell(int row, int col) const
{
    std::string cell;
    if (col < 0 || !HasRow(row))
        return cell;
    const std::string& line = lines_[static_cast<size_t>(row)];
    int index = 0;
    ForEachCell(line, separator_, [&](size_t begin, size_t end) {
        if (index++ < col)
            return true;
        cell.assign(line, begin, end - begin);
        return false;
    });
    return cell;
}

std::string CellOf(const std::vector<std::string>& cells, int col)
{
    return col >= 0 && col < static_cast<int>(cells.size()) ? cells[static_cast<size_t>(col)] : std::string();
}

std::vector<std::string> TextTable::GetCells(int row) const
{
    std::vector<std::string> cells;
    GetCells(row, cells);
    return cells;
}

void TextTable::GetCells(int row, std::vector<std::string>& cells) const
{
    size_t count = 0;
    if (HasRow(row)) {
        const std::string& line = lines_[static_cast<size_t>(row)];
        // No line holds more cells than separators plus one.
        cells.reserve(static_cast<size_t>(std::count(line.begin(), line.end(), separator_)) + 1);
        ForEachCell(line, separator_, [&](size_t begin, size_t end) {
            if (count < cells.size())
                cells[count].assign(line, begin, end - begin);
            else
                cells.emplace_back(line, begin, end - begin);
            ++count;
            return true;
        });
    }
    cells.resize(count);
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
