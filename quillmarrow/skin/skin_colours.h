#pragma once
#include "colour_table.h"

#include <vector>

class SkinDocument;

// A colour element of the skin document (type "4"): its row and where its
// values start, 1 for an element row, 0 for a structure's sub-row.
struct ColourElement {
    int row = 0;
    int valueOffset = 0;

    bool operator==(const ColourElement& other) const {
        return row == other.row && valueOffset == other.valueOffset;
    }
};

// Every colour element, in row order.
std::vector<ColourElement> FindColourElements(const SkinDocument& document);
ColourTexts ReadColourTexts(const SkinDocument& document, const ColourElement& element);

// The colour elements whose red, green and blue texts equal texts.
std::vector<ColourElement> FindColourElementsWith(const SkinDocument& document, const ColourTexts& texts);

// The colour-space command's shift: hue in degrees, saturation in 255ths,
// brightness in value steps.
struct ColourShift {
    int hue = 0;
    int saturation = 0;
    int brightness = 0;

    bool IsNone() const { return hue == 0 && saturation == 0 && brightness == 0; }
};

struct ColourChange {
    ColourElement element;
    RgbColour colour;
};

struct ColourShiftPlan {
    std::vector<ColourChange> changes;
    // Elements whose values are not plain numbers 0 to 255: a shift of them
    // would start from a colour they do not hold, so they stay as they are.
    std::vector<ColourElement> refused;
};

// The new colour of every colour element under the shift. Shifts beyond the
// dialog's ranges (hue -180..180, the others -255..255) are taken at the
// range's end.
ColourShiftPlan PlanColourShift(const SkinDocument& document, const ColourShift& shift);
