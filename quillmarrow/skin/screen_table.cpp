/*
 * Links the screens of the list to the skin's rows and carries their values into the preview.
 * Build fills the slot table from the element rows and must run again when those rows move; Group
 * then gives one screen's slots, ReadScreenValues reads their cells, and ApplyScreenToPreview
 * stores what the preview keeps. Group numbers are one above the 0-based screen index, so group 5
 * feeds index 4. The last functions are separate from the table and take wallpaper phone paths
 * apart or rebuild them.
 */
#include "screen_table.h"

#include "data_tables.h"
#include "skin_document.h"
#include "text_table.h"

#include <algorithm>

namespace {

// Group returns a reference, so the answer for a bad group has to be an object that outlives the
// call.
const ScreenSlots kNoSlots{};

bool InRange(int value, int count) {
    return value >= 0 && value < count;
}

TextStyle StyleOf(const ScreenValues& v) {
    TextStyle style;
    // The order fixes the indexes in the style: 0 is the text, 1 and 2 are the outlines.
    const int colourSlots[] = {kSlotTextColour, kSlotOutlineColour1, kSlotOutlineColour2};
    for (size_t i = 0; i < 3; ++i) {
        style.colours[i] = v[static_cast<size_t>(colourSlots[i])].Colour();
        style.transparencies[i] = v[static_cast<size_t>(colourSlots[i])].Transparency();
    }
    style.outlineCount = v[kSlotOutlineCount].numbers[0];
    style.outlineOn = v[kSlotOutlineOn].Switch();
    return style;
}

TextPlacement PlacementOf(const ScreenValues& v) {
    return {v[kSlotRectangle].Rect(), v[kSlotAlignment].numbers[0]};
}

// The picture rectangles kept per screen index, normal and alternate.
PreviewRect* PictureRectOf(int index, PreviewState& s) {
    switch (index) {
    case 13: return &s.leftSoftkeyPicture[kNormal];
    case 14: return &s.leftSoftkeyPicture[kAlternate];
    case 16: return &s.rightSoftkeyPicture[kNormal];
    case 17: return &s.rightSoftkeyPicture[kAlternate];
    case 18: return &s.middleSoftkeyPicture[kNormal];
    case 19: return &s.middleSoftkeyPicture[kAlternate];
    case 22: return &s.joyUp[kNormal];
    case 23: return &s.joyUp[kAlternate];
    case 24: return &s.joyDown[kNormal];
    case 25: return &s.joyDown[kAlternate];
    case 26: return &s.joyLeft[kNormal];
    case 27: return &s.joyLeft[kAlternate];
    case 28: return &s.joyRight[kNormal];
    case 29: return &s.joyRight[kAlternate];
    default: return nullptr;
    }
}

}  // namespace

void ScreenSlotTable::Clear() {
    groups_.fill(ScreenSlots{});
}

// A sub-row whose structure the skin lacks is left absent: its row would be
// counted from -1 and land on another element.
void ScreenSlotTable::Build(const TextTable& skiList, const std::array<int32_t, kElementIdCount>& elementRow) {
    // Skipped list rows leave their slots untouched, so without this the rows of the previous skin
    // would stay in them.
    Clear();
    for (int row = 1; row < skiList.GetLineCount(); ++row) {
        const SkiListRow entry = ReadSkiListRow(skiList, row);
        if (entry.group.empty())
            continue;
        const int group = ParseDecimal(entry.group);
        // A list row with its own id names an element line; one without names an item of a
        // structure by the structure's id and the item's position.
        const bool ownRow = !entry.id.empty();
        const int id = ownRow ? ParseDecimal(entry.id) : entry.structureId;
        if (!InRange(group, kScreenGroupCount) || !InRange(entry.slot, kScreenSlotCount) ||
            !InRange(id, kElementIdCount))
            continue;
        // With base 40, an own id gives row 40 with values from column 2, while item position 3
        // gives row 43 with values from column 1. An own id the skin lacks stores row -1, which
        // reads as absent.
        const int32_t base = elementRow[static_cast<size_t>(id)];
        SlotRef slot;
        if (ownRow)
            slot = {base, 1};
        else if (base >= 0)
            slot = {base + entry.itemPosition, 0};
        // When two list rows name the same group and slot, the later one wins, even if its element
        // is absent.
        groups_[static_cast<size_t>(group)][static_cast<size_t>(entry.slot)] = slot;
    }
}

const ScreenSlots& ScreenSlotTable::Group(int group) const {
    return InRange(group, kScreenGroupCount) ? groups_[static_cast<size_t>(group)] : kNoSlots;
}

int ScreenSlotTable::FindGroupOfRow(int row, int groupCount, int currentScreen) const {
    // Absent slots hold rows below 1; they name no element.
    if (row < 1)
        return 0;
    // Keeps g inside groups_ when the screen list is longer than the table; the highest group is
    // 254.
    const int last = std::min(groupCount, kScreenGroupCount - 1);
    for (int g = 1; g <= last; ++g) {
        for (const SlotRef& slot : groups_[static_cast<size_t>(g)]) {
            if (slot.row != row)
                continue;
            // A match in a later group counts only for the current screen: group 41 is accepted
            // while currentScreen is 40. Otherwise the search goes on, and among accepted groups
            // the lowest wins.
            if (g <= kPreviewScreenCount || g == currentScreen + 1)
                return g;
        }
    }
    return 0;
}

RgbColour SlotValue::Colour() const {
    return {ColourChannel(numbers[0]), ColourChannel(numbers[1]), ColourChannel(numbers[2])};
}

ScreenValues ReadScreenValues(const SkinDocument& document, const ScreenSlots& slots) {
    ScreenValues values;
    for (size_t i = 0; i < values.size(); ++i) {
        const SlotRef& slot = slots[i];
        if (!slot.IsPresent())
            continue;
        SlotValue& value = values[i];
        value.present = true;
        // Offset 1 reads columns 2 to 5 and offset 0 columns 1 to 4. The four numbers are read
        // whatever the slot holds; the user of the value picks those that have a meaning.
        for (int k = 0; k < 4; ++k)
            value.numbers[static_cast<size_t>(k)] = ParseDecimal(document.GetCell(slot.row, slot.valueOffset + 1 + k));
        value.text = document.GetCell(slot.row, slot.valueOffset + 1);
    }
    return values;
}

// Absent slots are stored too, as zero, black or an empty rectangle, so a screen's fields keep
// nothing from an earlier load.
void ApplyScreenToPreview(int index, const ScreenValues& v, PreviewState& s) {
    switch (index) {
    case 1:
        s.backgroundColour = v[kSlotTextColour].Colour();
        return;
    case 2:
        s.titleStyle = StyleOf(v);
        s.title = PlacementOf(v);
        return;
    case 3:
        s.secondTextStyle = StyleOf(v);
        s.secondText = PlacementOf(v);
        return;
    case 4:
        s.hourColour = v[kSlotHourColour].Colour();
        s.hourTransparency = v[kSlotHourColour].Transparency();
        s.hourShadowColour = v[kSlotHourShadow].Colour();
        s.hourShadowTransparency = v[kSlotHourShadow].Transparency();
        s.minuteColour = v[kSlotMinuteColour].Colour();
        s.minuteTransparency = v[kSlotMinuteColour].Transparency();
        s.minuteShadowColour = v[kSlotMinuteShadow].Colour();
        s.minuteShadowTransparency = v[kSlotMinuteShadow].Transparency();
        s.hourLength = v[kSlotHourLength].numbers[0];
        s.minuteLength = v[kSlotMinuteLength].numbers[0];
        s.clockRect = v[kSlotRectangle].Rect();
        return;
    case 5:
        s.digitalClockStyle = StyleOf(v);
        s.digitalClock = PlacementOf(v);
        return;
    // Paired screens share a case, and the subtraction turns the index into the array place: 6
    // becomes 0, 7 becomes 1. A new pair needs its own first index here.
    case 6:
    case 7:
        s.softkeyStyle[static_cast<size_t>(index - 6)] = StyleOf(v);
        return;
    case 8:
    case 9:
        s.leftSoftkeyText[static_cast<size_t>(index - 8)] = PlacementOf(v);
        return;
    case 10:
    case 11:
        s.rightSoftkeyText[static_cast<size_t>(index - 10)] = PlacementOf(v);
        return;
    default:
        if (PreviewRect* rect = PictureRectOf(index, s))
            *rect = v[kSlotRectangle].Rect();
        return;
    }
}

std::string ApplyStandardPartition(const std::string& phonePath, const std::string& partition) {
    // The letter is the second character of partition, so a shorter setting has none to give and
    // the path stays unchanged. With "/a/", the path "/c/x.gif" becomes "/a/x.gif".
    if (partition.size() < 2)
        return phonePath;
    return WithPartition(phonePath, partition[1]);
}

// The partition must end in "/", since the folder is appended directly: "/a/" gives
// "/a/mobile/picture". The shared folder does not depend on the partition.
std::string WallpaperFolderOf(WallpaperLocation location, const std::string& partition,
                              const std::string& skinName) {
    switch (location) {
    case WallpaperLocation::PictureFolder: return partition + "mobile/picture";
    case WallpaperLocation::SkinFolder: return partition + "mobile/skins/" + skinName;
    case WallpaperLocation::SharedFolder: return "/motorola/shared/picture";
    case WallpaperLocation::None: break;
    }
    return {};
}

WallpaperLocation WallpaperLocationOf(const std::string& phonePath, const std::string& partition,
                                      const std::string& skinName) {
    const size_t slash = phonePath.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : phonePath.substr(0, slash);
    for (WallpaperLocation location :
         {WallpaperLocation::PictureFolder, WallpaperLocation::SkinFolder, WallpaperLocation::SharedFolder})
        if (folder == WallpaperFolderOf(location, partition, skinName))
            return location;
    return WallpaperLocation::None;
}

std::string WithWallpaperFileName(const std::string& phonePath, const std::string& fileName) {
    const size_t slash = phonePath.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : phonePath.substr(0, slash);
    // A path without any "/" has an empty folder, so the result is "/" and the new name.
    return folder + "/" + fileName;
}

// The phone path is the skin's own text: a name that climbs out of the
// skin's folder or names a sub-folder must not be read from the disk.
std::string WallpaperFileName(const std::string& phonePath) {
    const size_t slash = phonePath.rfind('/');
    const std::string name = slash == std::string::npos ? phonePath : phonePath.substr(slash + 1);
    // No "/" can be left after the cut at the last one. The backslash separates folders on
    // Windows, and a NUL would end the name early in C file calls.
    if (name.empty() || name == "." || name == ".." || name.find('\\') != std::string::npos ||
        name.find('\0') != std::string::npos)
        return {};
    return name;
}
