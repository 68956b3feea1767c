#pragma once
#include "ski_file.h"

#include <array>
#include <cstdint>
#include <string>

// The main window's four tables by element id, filled while a skin loads.
struct SkinElementTables {
    // grdSki row of the element's line (a structure's header line), -1 when none.
    std::array<int32_t, kElementIdCount> elementRow;
    // SkiList.csv row describing the element, -1 when none.
    std::array<int32_t, kElementIdCount> skiListRow;
    // Checksum of the stock skin's picture, 0 when none.
    std::array<uint32_t, kElementIdCount> pictureChecksum;
    // ".gif" or ".jpg": the extension of the element's picture in the working folder.
    std::array<std::string, kElementIdCount> pictureType;
    // The type of a structure's first sub-row in the stock skin, empty when
    // it had none: what the structure's items are, even once a skin has
    // emptied it.
    std::array<std::string, kElementIdCount> structureItemType;

    SkinElementTables() {
        elementRow.fill(-1);
        skiListRow.fill(-1);
        pictureChecksum.fill(0);
    }

    // Rows were inserted (delta > 0) or deleted after row: the element rows
    // behind it move. By position, not by id order, so a template that does
    // not list its ids in increasing order keeps pointing at the right rows.
    void ShiftRowsAfter(int row, int delta) {
        for (int32_t& entry : elementRow)
            if (entry > row)
                entry += delta;
    }
};
