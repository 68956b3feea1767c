#pragma once
#include "skin_document.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// The element lines of a .ski file: type digit, element id, the type's
// values; sub-rows of a structure carry no id. Element ids index the
// editor's tables of kElementIdCount entries.
constexpr int kSkiFieldCount = 6;
constexpr int kElementIdCount = 2048;

constexpr char kStructureType[] = "0";
constexpr char kColourType[] = "4";
constexpr char kPictureType[] = "5";
constexpr char kTextType[] = "6";

using SkiFields = std::array<std::string, kSkiFieldCount>;

// A line's cells as TextTable::GetCells gives them: a load cuts each line once.
using SkiCells = std::vector<std::string>;

// Fields 0 to 5 of a kept line, missing ones empty. A text line keeps its
// whole text, the cells from the third on joined by single spaces, in field 2
// and leaves fields 3 to 5 empty.
SkiFields ReadSkiFields(const SkiCells& cells);

// Whether a line has the fields its type needs: an element line (withId)
// counts type and id, a sub-row only its type. On success fieldCount is how
// many of the line's fields belong to it; a picture line may end after its
// offset and length (empty archive number) or carry one kept extra field.
bool CheckSkiFieldCount(const SkiCells& cells, bool withId, int& fieldCount);

// Digits only, so a number from a stranger's file can neither carry a sign
// nor spell a path.
bool IsPlainDecimal(const std::string& text);
// An element id as the file writes it: plain decimal, 0 to 2047.
bool ParseElementId(const std::string& text, int& id);
// A plain decimal count not above max.
bool ParsePlainCount(const std::string& text, int64_t max, int& count);

// A phone path "/x/..." gets the configured partition letter as its second
// character; other texts stay as they are.
std::string WithPartition(const std::string& text, char partitionLetter);

// One document row as a .ski line: cells 0 to 5, each non-empty cell after
// the first preceded by one space, stopping at the first empty cell, then LF.
std::string FormatSkiLine(const SkinDocument::Row& row);

// The whole document as .ski text, every text row given the partition
// letter; picture rows keep the offsets they hold.
std::string FormatSkiText(const SkinDocument& document, char partitionLetter);
