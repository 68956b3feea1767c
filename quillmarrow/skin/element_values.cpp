/*
 * Checks and writes the cell values of a skin's rows, and adds or deletes the item rows of a
 * structure. The offset given to the writers is the column before the first value, so values start
 * at offset + 1. A structure is a header row with its item count in column 2 and that many item
 * rows directly below. An item edit therefore changes three things together: the document's rows,
 * the header's count and the row numbers in SkinElementTables.
 */
#include "element_values.h"

#include "ski_file.h"

#include <cstdint>
#include <limits>

bool IsDecimalValue(const std::string& text) {
    const bool negative = !text.empty() && text[0] == '-';
    const std::string digits = negative ? text.substr(1) : text;
    // The length limit comes before stoll so that the conversion cannot overflow. Leading zeros
    // count towards the ten digits.
    if (!IsPlainDecimal(digits) || digits.size() > 10)
        return false;
    const int64_t magnitude = std::stoll(digits);
    // The two limits differ by one: "-2147483648" is accepted and "2147483648" is not. The 64-bit
    // magnitude can hold both.
    return negative ? -magnitude >= std::numeric_limits<int32_t>::min()
                    : magnitude <= std::numeric_limits<int32_t>::max();
}

bool HoldsDecimalValues(const SkinDocument& document, int row, int offset, int count) {
    for (int k = 1; k <= count; ++k)
        if (!IsDecimalValue(document.GetCell(row, offset + k)))
            return false;
    return true;
}

void WriteColour(SkinDocument& document, int row, int offset, RgbColour colour) {
    WriteDecimal(document, row, offset + 1, colour.red);
    WriteDecimal(document, row, offset + 2, colour.green);
    WriteDecimal(document, row, offset + 3, colour.blue);
}

void WriteDecimal(SkinDocument& document, int row, int column, int value) {
    document.SetCell(row, column, std::to_string(value));
}

void WriteRectangle(SkinDocument& document, int row, int offset, const GridRect& rect) {
    WriteDecimal(document, row, offset + 1, rect.left);
    WriteDecimal(document, row, offset + 2, rect.top);
    WriteDecimal(document, row, offset + 3, rect.right);
    WriteDecimal(document, row, offset + 4, rect.bottom);
}

int SwitchColumn(const SkinDocument& document, int row) {
    // The switch sits in column 2 when that cell has text, else in column 1. WriteSwitch asks here
    // before writing, so it replaces the existing text and does not fill a second cell.
    return document.GetCell(row, 2).empty() ? 1 : 2;
}

void WriteSwitch(SkinDocument& document, int row, bool on) {
    document.SetCell(row, SwitchColumn(document, row), on ? "true" : "false");
}

bool WriteNumber(SkinDocument& document, int row, int offset, const std::string& text) {
    if (!IsDecimalValue(text))
        return false;
    // Stored as typed, so "007" stays "007"; going through WriteDecimal would rewrite it as "7".
    document.SetCell(row, offset + 1, text);
    return true;
}

bool StructureItemCount(const SkinDocument& document, int row, int& count) {
    // The row test comes first, so no cell is read for row 0 or a negative row. The count is
    // parsed against the number of rows below the header: 10 rows with the header at row 6 leave
    // 3.
    return row > 0 && document.GetCell(row, 0) == kStructureType &&
           ParsePlainCount(document.GetCell(row, 2), document.GetRowCount() - 1 - row, count);
}

bool WriteStructureCount(SkinDocument& document, int row, const std::string& text) {
    int current = 0;
    int count = 0;
    // The current count is read only to confirm that the row is a structure header with a valid
    // count. Item rows are neither added nor removed; the new count just takes in more or fewer of
    // the rows below.
    if (!StructureItemCount(document, row, current) ||
        !ParsePlainCount(text, document.GetRowCount() - 1 - row, count))
        return false;
    document.SetCell(row, 2, text);
    return true;
}

StructureItemEdit DeleteStructureItem(SkinDocument& document, SkinElementTables& tables, int headerRow,
                                      int itemRow) {
    int count = 0;
    if (!StructureItemCount(document, headerRow, count))
        return StructureItemEdit::NoStructure;
    // With the header at row 10 and a count of 3, the items are rows 11 to 13. An empty structure
    // refuses each row.
    if (itemRow <= headerRow || itemRow > headerRow + count)
        return StructureItemEdit::NoItem;
    document.DeleteRows(itemRow, 1);
    WriteDecimal(document, headerRow, 2, count - 1);
    // The rows below the deleted one have moved up, so row numbers after the header must follow,
    // or the tables would point one row too low.
    tables.ShiftRowsAfter(headerRow, -1);
    return StructureItemEdit::Done;
}

StructureItemEdit AddStructureItem(SkinDocument& document, SkinElementTables& tables, int headerRow,
                                   const SkinDocument::Row* firstItem) {
    int count = 0;
    if (!StructureItemCount(document, headerRow, count))
        return StructureItemEdit::NoStructure;
    // An empty structure has no item to copy, so the caller must supply one. When items exist,
    // firstItem is ignored.
    if (count == 0 && !firstItem)
        return StructureItemEdit::NoItem;
    // For an empty structure this is the header itself, so the new row still lands directly below
    // it. Header row 10 inserts at 11 with no items and at 14 with three.
    const int last = headerRow + count;
    document.InsertRows(last + 1, 1);
    if (count == 0) {
        document.SetRow(last + 1, *firstItem);
    } else {
        // The new item starts as a copy of the last one, in columns 0 to 7.
        for (int col = 0; col < 8; ++col)
            document.SetCell(last + 1, col, document.GetCell(last, col));
    }
    WriteDecimal(document, headerRow, 2, count + 1);
    tables.ShiftRowsAfter(headerRow, 1);
    return StructureItemEdit::Done;
}

bool FindFirstStructureItem(const SkinDocument& document, const SkinElementTables& tables, int id,
                            SkinDocument::Row& item) {
    // Keeps the index inside elementRow; id 0 is refused as well.
    if (id <= 0 || id >= kElementIdCount)
        return false;
    const int header = tables.elementRow[static_cast<size_t>(id)];
    int count = 0;
    // StructureItemCount also refuses a header row of 0 or less. A count of at least 1 means that
    // row header + 1 exists; on failure item is left unchanged.
    if (!StructureItemCount(document, header, count) || count == 0)
        return false;
    item = document.GetRow(header + 1);
    return true;
}
