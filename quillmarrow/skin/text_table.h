#pragma once
#include <wx/string.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Every file the editor reads as a table (its data tables, a model's
// skin.csv, a .ski skin) holds tens of kilobytes, while each line of a .ski
// becomes a document row of a few hundred bytes. A larger file is refused
// with a message before it is read, so no file can take the editor's memory.
constexpr size_t kMaxTextTableBytes = size_t{1} << 20;

// The editor's one reader of delimited text files: the ';'-separated data
// tables and the space-separated .ski files. The whole file is read into
// memory as lines of bytes; cells are cut from a line on demand.
class TextTable {
public:
    TextTable() = default;

    // Replaces the contents by the file's lines, dropping the first skipLines
    // lines (empty ones included) and every later empty line. A line-end style
    // other than the expected one is reported and read all the same. Returns
    // false, with the table left empty and a message shown, when the file
    // cannot be read or holds more than kMaxTextTableBytes.
    bool Load(const wxString& path, char separator, bool expectUnix, int skipLines);
    // The same on text already in memory, for callers that read the bytes
    // themselves (a zip entry). Reports like Load.
    void LoadText(const std::string& text, char separator, bool expectUnix, int skipLines);

    int32_t GetLineCount() const { return lineCount_; }
    int GetColumnCount(int row) const;
    // Empty when the row or the cell does not exist.
    std::string GetCell(int row, int col) const;
    // Every cell of a row, cut from the line once: cell i is GetCell(row, i).
    // Empty when the row does not exist.
    std::vector<std::string> GetCells(int row) const;
    // The same into cells, whose storage a loop over many rows reuses.
    void GetCells(int row, std::vector<std::string>& cells) const;
    // The cell read as a decimal number, 0 when it is none.
    int GetNumber(int row, int col) const;
    std::string GetLine(int row) const;
    // Replaces a line in memory; rows outside the table change nothing.
    void SetLine(int row, const std::string& text);

private:
    bool HasRow(int row) const { return row >= 0 && row < lineCount_; }

    std::vector<std::string> lines_;
    char separator_ = ';';
    int32_t lineCount_ = 0;
};

// Cell col of a row cut by TextTable::GetCells; empty when there is none.
std::string CellOf(const std::vector<std::string>& cells, int col);

// A decimal integer read the way atoi reads one: leading white space, an
// optional sign, the leading digits; text that does not start with a number
// reads as 0. Out-of-range values clamp instead of overflowing.
int ParseDecimal(const std::string& text);
