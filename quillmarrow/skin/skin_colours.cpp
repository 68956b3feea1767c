#include "skin_colours.h"

#include "colour_conversions.h"
#include "skin_document.h"

#include <algorithm>

namespace {

const char kColourType[] = "4";
// The column that only an element row fills: its transparency.
constexpr int kElementRowMarkColumn = 5;

constexpr int kMaxHueShift = 180;
constexpr int kMaxChannelShift = 255;

}  // namespace

std::vector<ColourElement> FindColourElements(const SkinDocument& document)
{
    std::vector<ColourElement> elements;
    for (int row = 0; row < document.GetRowCount(); ++row) {
        if (document.GetCell(row, 0) != kColourType)
            continue;
        elements.push_back({row, document.GetCell(row, kElementRowMarkColumn).empty() ? 0 : 1});
    }
    return elements;
}

ColourTexts ReadColourTexts(const SkinDocument& document, const ColourElement& element)
{
    const int first = element.valueOffset + 1;
    return {document.GetCell(element.row, first), document.GetCell(element.row, first + 1),
            document.GetCell(element.row, first + 2)};
}

void WriteColour(SkinDocument& document, const ColourElement& element, RgbColour colour)
{
    const ColourTexts texts = TextsOf(colour);
    const int first = element.valueOffset + 1;
    document.SetCell(element.row, first, texts.red);
    document.SetCell(element.row, first + 1, texts.green);
    document.SetCell(element.row, first + 2, texts.blue);
}

std::vector<ColourElement> ReplaceSkinColour(SkinDocument& document, const ColourTexts& old, RgbColour replacement)
{
    std::vector<ColourElement> changed;
    for (const ColourElement& element : FindColourElements(document)) {
        if (ReadColourTexts(document, element) != old)
            continue;
        WriteColour(document, element, replacement);
        changed.push_back(element);
    }
    return changed;
}

ColourShiftResult ShiftSkinColours(SkinDocument& document, const ColourShift& shift)
{
    const int hue = std::clamp(shift.hue, -kMaxHueShift, kMaxHueShift);
    const int saturation = std::clamp(shift.saturation, -kMaxChannelShift, kMaxChannelShift);
    const int brightness = std::clamp(shift.brightness, -kMaxChannelShift, kMaxChannelShift);
    ColourShiftResult result;
    for (const ColourElement& element : FindColourElements(document)) {
        const ColourTexts texts = ReadColourTexts(document, element);
        if (!texts.IsValid()) {
            result.refused.push_back(element);
            continue;
        }
        const RgbColour colour = texts.Colour();
        WriteColour(document, element,
                    ShiftColour(colour.red, colour.green, colour.blue, hue, saturation, brightness));
        result.changed.push_back(element);
    }
    return result;
}
