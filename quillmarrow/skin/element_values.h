#pragma once
#include "preview_state.h"
#include "skin_document.h"
#include "skin_element_tables.h"

#include <string>

// What the value editors do to the rows of the document. Values are
// written as decimal text; an edit that cannot be stored whole changes
// nothing and says so.

// A value as the phone reads one: an optional minus and decimal digits,
// within 32 bits.
bool IsDecimalValue(const std::string& text);
// Whether the count cells from column offset + 1 on all hold such values.
bool HoldsDecimalValues(const SkinDocument& document, int row, int offset, int count);

// Red, green and blue into columns offset + 1 to offset + 3.
void WriteColour(SkinDocument& document, int row, int offset, RgbColour colour);
void WriteDecimal(SkinDocument& document, int row, int column, int value);
// Left, top, right and bottom into columns offset + 1 to offset + 4.
void WriteRectangle(SkinDocument& document, int row, int offset, const GridRect& rect);

// A switch's value column: 2 on an element line, 1 on a structure item
// (whose column 2 is empty).
int SwitchColumn(const SkinDocument& document, int row);
void WriteSwitch(SkinDocument& document, int row, bool on);

// The text as typed into column offset + 1; false, writing nothing, when it
// is no decimal value.
bool WriteNumber(SkinDocument& document, int row, int offset, const std::string& text);

// The item count of the structure whose header is row: plain decimal, no
// more than the rows after the header. False when row is no structure header
// or its count is not such a number.
bool StructureItemCount(const SkinDocument& document, int row, int& count);
// A new item count typed for the header at row; false, writing nothing,
// when it is no such count.
bool WriteStructureCount(SkinDocument& document, int row, const std::string& text);

enum class StructureItemEdit {
    Done,
    NoStructure,  // the row is no structure header with a sound count
    NoItem,       // an add on a structure without items, a delete of a row that is none of its items
};

// Deletes the item at itemRow of the structure headed at headerRow; the
// count goes down by one and the element rows after the structure move up.
StructureItemEdit DeleteStructureItem(SkinDocument& document, SkinElementTables& tables, int headerRow, int itemRow);
// Appends a copy of the structure's last item (its type, values and name,
// no item name) after it, or firstItem whole when the structure has none
// left (null: refused); the count goes up by one and the element rows after
// the structure move down.
StructureItemEdit AddStructureItem(SkinDocument& document, SkinElementTables& tables, int headerRow,
                                   const SkinDocument::Row* firstItem = nullptr);

// The first item of the structure with this id, as another document of the
// same model (its stock skin) holds it; false when it has none.
bool FindFirstStructureItem(const SkinDocument& document, const SkinElementTables& tables, int id,
                            SkinDocument::Row& item);
