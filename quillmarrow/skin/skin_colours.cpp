/*
 * Finds the colour elements of a skin, matches them by their texts and works out a shift of them
 * all. FindColourElements scans the rows and notes where each element's values start; the other
 * functions read through that offset. Nothing here writes to the document: the plan is for the
 * caller to apply, before rows are inserted or deleted, as it refers to elements by row number.
 */
#include "skin_colours.h"

#include "colour_conversions.h"
#include "skin_document.h"
#include "typed_rows.h"

#include <algorithm>

namespace {

// The column that only an element row fills: its transparency.
constexpr int kElementRowMarkColumn = 5;

constexpr int kMaxHueShift = 180;
constexpr int kMaxChannelShift = 255;

}  // namespace

std::vector<ColourElement> FindColourElements(const SkinDocument& document)
{
    std::vector<ColourElement> elements;
    for (int row = 0; row < document.GetRowCount(); ++row) {
        if (TypedGridTypeOf(document, row) != kColourElement)
            continue;
        // An element row holds type, id, three channels and transparency in columns 0 to 5. A
        // sub-row has no id, so its transparency sits in column 4 and column 5 is empty.
        elements.push_back({row, document.GetCell(row, kElementRowMarkColumn).empty() ? 0 : 1});
    }
    return elements;
}

ColourTexts ReadColourTexts(const SkinDocument& document, const ColourElement& element)
{
    // Offset 1 reads columns 2 to 4, offset 0 columns 1 to 3.
    const int first = element.valueOffset + 1;
    return {document.GetCell(element.row, first), document.GetCell(element.row, first + 1),
            document.GetCell(element.row, first + 2)};
}

std::vector<ColourElement> FindColourElementsWith(const SkinDocument& document, const ColourTexts& texts)
{
    std::vector<ColourElement> found;
    for (const ColourElement& element : FindColourElements(document))
        if (ReadColourTexts(document, element) == texts)
            found.push_back(element);
    return found;
}

ColourShiftPlan PlanColourShift(const SkinDocument& document, const ColourShift& shift)
{
    const int hue = std::clamp(shift.hue, -kMaxHueShift, kMaxHueShift);
    const int saturation = std::clamp(shift.saturation, -kMaxChannelShift, kMaxChannelShift);
    const int brightness = std::clamp(shift.brightness, -kMaxChannelShift, kMaxChannelShift);
    ColourShiftPlan plan;
    for (const ColourElement& element : FindColourElements(document)) {
        const ColourTexts texts = ReadColourTexts(document, element);
        // Tested before Colour() is used; each element ends up in exactly one of the two lists,
        // both in row order.
        if (!texts.IsValid()) {
            plan.refused.push_back(element);
            continue;
        }
        const RgbColour colour = texts.Colour();
        plan.changes.push_back(
            {element, ShiftColour(colour.red, colour.green, colour.blue, hue, saturation, brightness)});
    }
    return plan;
}
