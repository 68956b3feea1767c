#pragma once
#include "preview_state.h"
#include "ski_file.h"

#include <array>
#include <cstdint>
#include <string>

class SkinDocument;
class TextTable;

// One slot of a screen: the grdSki row of its element and where the
// element's values start in that row.
struct SlotRef {
    // Below 1: the screen has no such slot (row 0 is the .ski header).
    int32_t row = 0;
    // 1 for an element row (first value in column 2), 0 for a sub-row of a
    // structure (first value in column 1).
    int32_t valueOffset = 0;

    bool IsPresent() const { return row >= 1; }
    bool operator==(const SlotRef& other) const { return row == other.row && valueOffset == other.valueOffset; }
};

constexpr int kScreenGroupCount = 255;
constexpr int kScreenSlotCount = 16;
// Only the first screens of the list feed the preview.
constexpr int kPreviewScreenCount = 30;

using ScreenSlots = std::array<SlotRef, kScreenSlotCount>;

// What each slot number of a screen holds.
enum ScreenSlot {
    kSlotAnyElement = 0,
    kSlotTextColour = 1,
    kSlotOutlineColour1 = 2,
    kSlotOutlineColour2 = 3,
    kSlotOutlineCount = 4,
    kSlotUnderline = 5,
    kSlotAlignment = 6,
    kSlotOutlineOn = 7,
    kSlotWallpaper = 8,
    kSlotRectangle = 9,
    kSlotHourColour = 10,
    kSlotHourShadow = 11,
    kSlotHourLength = 12,
    kSlotMinuteColour = 13,
    kSlotMinuteShadow = 14,
    kSlotMinuteLength = 15,
};

// Maps (group, slot) to the grdSki row of the element a screen shows there.
// Group g belongs to item g - 1 of the screen list.
class ScreenSlotTable {
public:
    // Rebuilds the table from SkiList.csv (row 0 a header) and the loaded
    // skin's element rows (-1 for elements the skin lacks).
    void Build(const TextTable& skiList, const std::array<int32_t, kElementIdCount>& elementRow);
    void Clear();

    // All absent for a group outside the table.
    const ScreenSlots& Group(int group) const;

    // The group that SelectScreenOfRow re-loads for an edited row: the first
    // (group, slot) entry from group 1 to groupCount holding the row whose
    // group feeds the preview or is the current screen's; 0 when none.
    int FindGroupOfRow(int row, int groupCount, int currentScreen) const;

private:
    std::array<ScreenSlots, kScreenGroupCount> groups_{};
};

// A slot's element as read from grdSki; absent slots read as zero, false,
// black and the empty rectangle.
struct SlotValue {
    bool present = false;
    // The four values of a colour (red, green, blue taken modulo 256, then the
    // transparency) or a rectangle (left, top, right, bottom); a number in [0].
    std::array<int, 4> numbers{};
    // The first value as text (switches and strings).
    std::string text;

    RgbColour Colour() const;
    int Transparency() const { return numbers[3]; }
    bool Switch() const { return text == "true"; }
    // The empty rectangle (0, 0, 0, 0) when absent, so nothing is drawn for it.
    PreviewRect Rect() const {
        return present ? MakeRect(numbers[0], numbers[1], numbers[2], numbers[3]) : PreviewRect{};
    }
};

using ScreenValues = std::array<SlotValue, kScreenSlotCount>;

ScreenValues ReadScreenValues(const SkinDocument& document, const ScreenSlots& slots);

// Stores what the preview keeps of screen index (0-based list item) into the
// preview state; screens that feed nothing change nothing.
void ApplyScreenToPreview(int index, const ScreenValues& values, PreviewState& state);

// The phone path with its partition letter replaced by the configured one
// ("/a/" or "/c/") when it starts with "/", one character and "/".
std::string ApplyStandardPartition(const std::string& phonePath, const std::string& partition);

enum class WallpaperLocation { None, PictureFolder, SkinFolder, SharedFolder };

// Which of the three standard phone folders holds the wallpaper.
WallpaperLocation WallpaperLocationOf(const std::string& phonePath, const std::string& partition,
                                      const std::string& skinName);
// The phone folder of a standard location, without its last "/"; empty for None.
std::string WallpaperFolderOf(WallpaperLocation location, const std::string& partition, const std::string& skinName);
// The phone path with its file name (the part after the last "/") replaced.
std::string WithWallpaperFileName(const std::string& phonePath, const std::string& fileName);

// The wallpaper's name on the phone (after the last "/") when it is one
// plain file name that may be looked up beside the skin; empty otherwise.
std::string WallpaperFileName(const std::string& phonePath);
