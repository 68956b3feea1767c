/*
 * Finds and loads the program's data tables and picks names and settings out of their rows. FileOf
 * ties each DataTable to its file name and its number of leading lines, and both the path lookup
 * and the loading go through it. No table is kept here: the caller loads one and passes it back to
 * the readers. Names are looked up through LocalisedCell, which adds the language number to the
 * column where a table's names begin.
 */
#include "data_tables.h"

#include "file_name_lookup.h"

#include <algorithm>

namespace {

struct DataTableFile {
    const char* name;
    int skipLines;
};

DataTableFile FileOf(DataTable table)
{
    switch (table) {
    case DataTable::Groups:
        return {"Groups.csv", 2};
    case DataTable::SkiList:
        return {"SkiList.csv", 0};
    case DataTable::Text:
        return {"Text.csv", 1};
    case DataTable::Types:
        return {"Types.csv", 1};
    case DataTable::GroupTypes:
        return {"GroupTypes.csv", 1};
    // Leaves the switch for the return below it, which also serves a value outside the enum. With
    // no default label, compilers can warn when a new table is not handled.
    case DataTable::GuiTranslation:
        break;
    }
    return {"GuiTranslation.csv", 0};
}

const char kSeparatorLabel[] = "----------";

}  // namespace

wxString DataFilePath(const wxString& programDirectory, const wxString& name)
{
    // Two lookups, because the Data folder itself may also be spelled in another letter case.
    return FindFileIgnoringCase(FindFileIgnoringCase(programDirectory, "Data"), name);
}

wxString DataTablePath(const wxString& programDirectory, DataTable table)
{
    return DataFilePath(programDirectory, FileOf(table).name);
}

bool LoadDataTable(const wxString& programDirectory, DataTable which, TextTable& table)
{
    return table.Load(DataTablePath(programDirectory, which), ';', false, FileOf(which).skipLines);
}

std::string LocalisedCell(const TextTable& table, int row, int offset, int language, int fallbackColumn)
{
    // Offset 2 and language 3 read column 5. The fallback is a column of the table, not a language
    // number, and without one an empty cell is returned as it is.
    std::string cell = table.GetCell(row, offset + language);
    if (cell.empty() && fallbackColumn >= 0)
        cell = table.GetCell(row, fallbackColumn);
    return cell;
}

std::string LocalisedCell(const std::vector<std::string>& cells, int offset, int language, int fallbackColumn)
{
    std::string cell = CellOf(cells, offset + language);
    if (cell.empty() && fallbackColumn >= 0)
        cell = CellOf(cells, fallbackColumn);
    return cell;
}

ScreenKind ScreenKindOf(const TextTable& groups, int row)
{
    // The cell is compared as text, so "01", " 1" or an empty cell is Unknown, not a number that
    // happens to match.
    const std::string kind = groups.GetCell(row, 1);
    if (kind == "-1")
        return ScreenKind::Separator;
    if (kind == "0")
        return ScreenKind::Texts;
    if (kind == "1")
        return ScreenKind::Wallpaper;
    if (kind == "2")
        return ScreenKind::Clock;
    return ScreenKind::Unknown;
}

std::string ScreenLabel(const TextTable& groups, int row, int language)
{
    if (ScreenKindOf(groups, row) == ScreenKind::Separator)
        return kSeparatorLabel;
    // Names begin in column 2, so the fallback column 3 is language 1.
    return LocalisedCell(groups, row, 2, language, 3);
}

void ApplyModelScreenRows(TextTable& groups, const TextTable& modelSkin)
{
    // Group numbers count from 1 and table rows from 0, so a model row numbered 5 replaces row 4,
    // its kind cell included. The range is not checked here; ignoring a number outside the table
    // is left to SetLine. The groups must be loaded before this runs.
    for (int row = 2; row < modelSkin.GetLineCount(); ++row)
        groups.SetLine(modelSkin.GetNumber(row, 0) - 1, modelSkin.GetLine(row));
}

std::string PreviewText(const TextTable& texts, PreviewTextRow row, int language)
{
    // The enumerator's value is the row number, so the enum must keep the order of the file's
    // rows.
    return LocalisedCell(texts, static_cast<int>(row), 1, language);
}

ClockTime ParseClockTime(const std::string& text)
{
    ClockTime time;
    const size_t colon = text.find(':');
    // Without a colon, substr takes the whole text: "7" gives 7 hours and 0 minutes, "12:30" gives
    // 12 and 30.
    time.hours = ParseDecimal(text.substr(0, colon));
    if (colon != std::string::npos)
        time.minutes = ParseDecimal(text.substr(colon + 1));
    return time;
}

std::string TypeName(const TextTable& types, int type, int language)
{
    return LocalisedCell(types, type, 1, language);
}

std::string SlotName(const TextTable& groupTypes, int slot, int language)
{
    return LocalisedCell(groupTypes, slot, 1, language, 2);
}

SkiListRow ReadSkiListRow(const TextTable& skiList, int row)
{
    std::vector<std::string> cells = skiList.GetCells(row);
    // Pads a short row with empty cells so that indexes 1 to 5 exist; a longer row keeps its
    // length.
    cells.resize(std::max<size_t>(cells.size(), 6));
    SkiListRow result;
    result.id = cells[1];
    result.structureId = ParseDecimal(cells[2]);
    result.itemPosition = ParseDecimal(cells[3]);
    result.group = cells[4];
    result.slot = ParseDecimal(cells[5]);
    return result;
}

// The German name, then the others in language order; English stands in
// for a name a language lacks.
constexpr int kElementNameColumn = 6;
// Column 6 is language 0, so this is the column of language 1.
constexpr int kElementNameFallback = 7;

std::string ElementName(const std::vector<std::string>& skiListCells, int language)
{
    return LocalisedCell(skiListCells, kElementNameColumn, language, kElementNameFallback);
}

std::string ElementName(const TextTable& skiList, int row, int language)
{
    return LocalisedCell(skiList, row, kElementNameColumn, language, kElementNameFallback);
}
