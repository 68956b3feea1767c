#pragma once
#include "text_table.h"

#include <wx/string.h>

#include <string>
#include <vector>

// The ';'-separated tables in the program folder's Data/ folder, with CR LF
// line ends. Each has a fixed number of leading lines that are not data.
enum class DataTable { Groups, SkiList, Text, Types, GroupTypes, GuiTranslation };

// A file of the program folder's Data/ folder (tables, the phone font),
// found ignoring letter case.
wxString DataFilePath(const wxString& programDirectory, const wxString& name);
// "Data/Groups.csv" and so on, below the program folder.
wxString DataTablePath(const wxString& programDirectory, DataTable table);
// Reads a data table with its own skip count; false (reported, table left
// empty) when the file cannot be read.
bool LoadDataTable(const wxString& programDirectory, DataTable which, TextTable& table);

// The cell of language L at column offset + L; when that is empty and a
// fallback column is given (>= 0), the cell of the fallback column.
std::string LocalisedCell(const TextTable& table, int row, int offset, int language, int fallbackColumn = -1);
// The same on a row's cells as TextTable::GetCells gives them.
std::string LocalisedCell(const std::vector<std::string>& cells, int offset, int language, int fallbackColumn = -1);

// Groups.csv: row r is screen r of the screen list, group number r + 1.
enum class ScreenKind { Separator, Texts, Wallpaper, Clock, Unknown };

ScreenKind ScreenKindOf(const TextTable& groups, int row);
// The screen's name in language L, "----------" for a separator row.
std::string ScreenLabel(const TextTable& groups, int row, int language);
// A model's skin.csv rows from row 2 on replace the Groups.csv row of their
// group number; group numbers outside the table change nothing.
void ApplyModelScreenRows(TextTable& groups, const TextTable& modelSkin);

// Text.csv: the preview's sample texts, one row each, no fallback.
enum class PreviewTextRow { Title = 0, SecondLine = 1, ClockTime = 2, LeftSoftkey = 3, RightSoftkey = 4 };

std::string PreviewText(const TextTable& texts, PreviewTextRow row, int language);

struct ClockTime {
    int hours = 0;
    int minutes = 0;
};
// "hh:mm": the number before the first ':' and the number after it; a part
// that is missing or holds no number reads as 0.
ClockTime ParseClockTime(const std::string& text);

// Types.csv: the name of element type t, no fallback.
std::string TypeName(const TextTable& types, int type, int language);
// GroupTypes.csv: the name of slot number s, column 2 as fallback.
std::string SlotName(const TextTable& groupTypes, int slot, int language);

// SkiList.csv: row 0 is a header; each further row is an element or a
// sub-row of the structure element above it.
struct SkiListRow {
    std::string id;           // empty for a structure sub-row
    int structureId = 0;      // sub-rows only
    int itemPosition = 0;     // sub-rows only, from 1
    std::string group;        // empty when no screen shows the element
    int slot = 0;
};

SkiListRow ReadSkiListRow(const TextTable& skiList, int row);
// The name of a SkiList.csv row, from the row's cells or from the table.
std::string ElementName(const std::vector<std::string>& skiListCells, int language);
std::string ElementName(const TextTable& skiList, int row, int language);
