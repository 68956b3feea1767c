#pragma once
#include "preview_state.h"
#include "skin_document.h"
#include "skin_element_tables.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

// The element types that have a typed grid, 0 to 5: structure, rectangle,
// number, switch, colour, picture. Text lines (type 6) have none.
constexpr int kElementTypeCount = 6;
constexpr int kRectangleElement = 1;
constexpr int kNumberElement = 2;
constexpr int kSwitchElement = 3;
constexpr int kColourElement = 4;
constexpr int kPictureElement = 5;
constexpr int kStructureElement = 0;

// Columns of the typed grid of each type.
int TypedColumnCount(int type);

// One row of a typed grid, made from one grdSki row. Column 1 is the line
// number (the grdSki row + 1); an item of a structure shows "- " and its
// structure's id as its ID.
struct TypedRow {
    std::vector<std::string> cells;
    // Background of column 2: a colour's swatch, green or red for a switch.
    std::optional<RgbColour> marker;
};

// The typed grid type (0 to 5) of a grdSki row, -1 for a row without one.
int TypedGridTypeOf(const SkinDocument& document, int row);

// The typed row of grdSki row `row`; structureId is the id of the structure
// the row is an item of, if it is one.
TypedRow MakeTypedRow(const SkinDocument& document, int row, const std::string& structureId,
                      const SkinElementTables& tables);

// The rows of the typed grid of type (0 to 5), or of all six for -1, in
// grdSki order; the other grids' lists stay empty.
std::array<std::vector<TypedRow>, kElementTypeCount> DistributeElements(const SkinDocument& document, int type,
                                                                        const SkinElementTables& tables);

// A typed row's ID cell: whether it names a structure item, and which
// structure. The value offset is the grdSki column before the first value:
// 0 for an item, 1 for an element line.
bool IsItemIdCell(const std::string& idCell);
std::string StructureIdOfIdCell(const std::string& idCell);
int ValueOffsetOfIdCell(const std::string& idCell);
