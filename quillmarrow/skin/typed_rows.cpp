/*
 * Turns the rows of a skin document into display rows for six per-type grids, and reads a grid
 * row's ID cell back into the structure and column offset behind it. DistributeElements walks the
 * document from top to bottom, remembers the id of the last structure line, and hands each row of
 * a wanted type to MakeTypedRow, which picks a builder by type. The document is only read, and
 * nothing is kept between calls.
 */
#include "typed_rows.h"

#include "colour_table.h"
#include "picture_extraction.h"
#include "text_table.h"

#include <cstdint>

namespace {

const RgbColour kSwitchOn{100, 255, 100};
const RgbColour kSwitchOff{255, 100, 100};
constexpr char kItemIdPrefix[] = "- ";

// The grdSki cells of a row as one element's ID and values: an element line
// holds its id in column 1 and its values from column 2 on, an item of a
// structure its values from column 1 on.
struct RowValues {
    // A reference, so a RowValues must not outlive the document row it was made from.
    const SkinDocument::Row& row;
    std::string id;
    int offset;

    // k counts from 1: Value(1) is row[2] on an element line (offset 1) and row[1] on an item
    // (offset 0).
    const std::string& Value(int k) const { return row[static_cast<size_t>(offset + k)]; }
};

RowValues ValuesOf(const SkinDocument::Row& row, bool item, const std::string& structureId) {
    return {row, item ? kItemIdPrefix + structureId : row[1], item ? 0 : 1};
}

std::string Decimal(int64_t value) {
    return std::to_string(value);
}

// A side of a rectangle given by its first and last pixel, wider than int
// so values near its ends do not overflow.
int64_t Side(const std::string& first, const std::string& last) {
    // Both end pixels count: first 10 and last 19 give 10. A last pixel before the first gives
    // zero or less, which is shown as it is.
    return int64_t{ParseDecimal(last)} - ParseDecimal(first) + 1;
}

TypedRow PictureRow(const SkinDocument::Row& row, const std::string& line, const SkinElementTables& tables) {
    int id = 0;
    const std::string name = ParseElementId(row[1], id)
                                 ? PictureFileBase(id) + tables.pictureType[static_cast<size_t>(id)]
                                 : row[1];
    return {{name, line, "DAT " + row[4], row[3], row[7], row[8]}, std::nullopt};
}

TypedRow ColourRow(const RowValues& v, const std::string& line) {
    // The empty third cell is column 2, which shows only the marker's colour. Columns 7 and 8 are
    // read from the row itself, as they do not shift for an item.
    return {{v.id, line, "", v.Value(1), v.Value(2), v.Value(3), v.Value(4), v.row[7], v.row[8]},
            ColourTexts{v.Value(1), v.Value(2), v.Value(3)}.Colour()};
}

TypedRow RectangleRow(const RowValues& v, const std::string& line) {
    return {{v.id, line, v.Value(1), v.Value(2), v.Value(3), v.Value(4), Decimal(Side(v.Value(1), v.Value(3))),
             Decimal(Side(v.Value(2), v.Value(4))), v.row[7], v.row[8]},
            std::nullopt};
}

TypedRow SingleValueRow(const RowValues& v, const std::string& line, bool isSwitch) {
    TypedRow typed{{v.id, line, v.Value(1), v.row[7], v.row[8]}, std::nullopt};
    if (isSwitch)
        typed.marker = v.Value(1) == "true" ? kSwitchOn : kSwitchOff;
    return typed;
}

TypedRow StructureRow(const SkinDocument& document, int row, const std::string& line) {
    const SkinDocument::Row& header = document.GetRow(row);
    // An emptied structure is followed by the next element, not by an item:
    // it has no item type to show.
    const int itemRow = ParseDecimal(header[2]) > 0 ? row + 1 : -1;
    return {{header[1], line, header[2], document.GetCell(itemRow, 0), document.GetCell(itemRow, 6), header[7]},
            std::nullopt};
}

}  // namespace

int TypedColumnCount(int type) {
    // Indexed by type. Each count equals the number of cells that type's builder makes, so the two
    // must change together.
    static constexpr int kColumns[kElementTypeCount] = {6, 10, 5, 5, 9, 6};
    return type >= 0 && type < kElementTypeCount ? kColumns[type] : 0;
}

int TypedGridTypeOf(const SkinDocument& document, int row) {
    const std::string& type = document.GetCell(row, 0);
    // Exactly one digit is accepted, so "", "6" and "05" all give -1.
    if (type.size() != 1 || type[0] < '0' || type[0] > '5')
        return -1;
    return type[0] - '0';
}

TypedRow MakeTypedRow(const SkinDocument& document, int row, const std::string& structureId,
                      const SkinElementTables& tables) {
    const SkinDocument::Row& cells = document.GetRow(row);
    const std::string line = Decimal(row + 1);
    switch (TypedGridTypeOf(document, row)) {
    case kPictureElement:
        return PictureRow(cells, line, tables);
    case kColourElement:
        // An element line fills columns 2 to 5 with its four values, an item columns 1 to 4, so an
        // empty column 5 marks an item.
        return ColourRow(ValuesOf(cells, cells[5].empty(), structureId), line);
    case kRectangleElement:
        return RectangleRow(ValuesOf(cells, cells[5].empty(), structureId), line);
    case kNumberElement:
        // With a single value, an element line has it in column 2 and an item in column 1, so here
        // column 2 tells them apart.
        return SingleValueRow(ValuesOf(cells, cells[2].empty(), structureId), line, false);
    case kSwitchElement:
        return SingleValueRow(ValuesOf(cells, cells[2].empty(), structureId), line, true);
    case kStructureElement:
        return StructureRow(document, row, line);
    default:
        return {};
    }
}

std::array<std::vector<TypedRow>, kElementTypeCount> DistributeElements(const SkinDocument& document, int type,
                                                                        const SkinElementTables& tables) {
    std::array<std::vector<TypedRow>, kElementTypeCount> grids;
    std::string structureId;
    for (int row = 0; row < document.GetRowCount(); ++row) {
        const int rowType = TypedGridTypeOf(document, row);
        // Done before the type filter, so items still get their structure's id when only their own
        // type is asked for.
        if (rowType == kStructureElement)
            structureId = document.GetCell(row, 1);
        if (rowType >= 0 && (type == -1 || type == rowType))
            grids[static_cast<size_t>(rowType)].push_back(MakeTypedRow(document, row, structureId, tables));
    }
    return grids;
}

bool IsItemIdCell(const std::string& idCell) {
    return !idCell.empty() && idCell[0] == '-';
}

std::string StructureIdOfIdCell(const std::string& idCell) {
    if (!IsItemIdCell(idCell))
        return std::string();
    // Both "- 12" and "-12" give "12"; a lone "-" gives an empty id.
    const size_t start = idCell.compare(0, 2, kItemIdPrefix) == 0 ? 2 : 1;
    return idCell.substr(start);
}

int ValueOffsetOfIdCell(const std::string& idCell) {
    // Must agree with the offsets ValuesOf sets, or values would be looked up one column off.
    return IsItemIdCell(idCell) ? 0 : 1;
}
