#include "skin_loader.h"

#include "data_tables.h"
#include "file_name_lookup.h"
#include "file_transaction.h"
#include "skin_writer.h"
#include "text_table.h"

#include <algorithm>
#include <utility>

namespace {

// Written into one string that every line of a load reuses.
const std::string& ProgressMessage(std::string& message, const std::string& id, const std::string& type) {
    return message.assign("ID: ").append(id).append("  Type: ").append(type);
}

// A structure's sub-row count as the file gives it; a count that is not a
// plain number, or that claims more lines than follow, takes none.
int SubRowCount(const std::string& text, int linesLeft) {
    int count = 0;
    return ParsePlainCount(text, linesLeft, count) ? count : -1;
}

// Walks the element lines of a skin in order: each row is an element line
// or the next sub-row of the structure above it.
class ElementWalk {
public:
    // Row j with its type, id and count cells; rowsAfter rows follow it.
    void Next(int j, const std::string& type, const std::string& idText, const std::string& countText,
              int rowsAfter) {
        if (pending_ > 0) {
            --pending_;
            ++subRowIndex_;
            return;
        }
        subRowIndex_ = 0;
        elementRow_ = j;
        if (!ParseElementId(idText, id_))
            id_ = -1;
        pending_ = 0;
        if (type == kStructureType)
            pending_ = std::max(SubRowCount(countText, rowsAfter), 0);
    }
    bool IsElementLine() const { return subRowIndex_ == 0; }
    // The element's id, -1 when its line gives none.
    int Id() const { return id_; }
    int SubRowIndex() const { return subRowIndex_; }
    // The element's line (a sub-row's structure header).
    int ElementRow() const { return elementRow_; }

private:
    int pending_ = 0;
    int subRowIndex_ = 0;
    int id_ = -1;
    int elementRow_ = -1;
};

// Names the template's rows in one language. The type, screen and slot
// tables are small and each of their names serves many rows, so each is
// looked up once.
class RowNamer {
public:
    explicit RowNamer(const SkinNameTables& names)
        : skiList_(names.skiList), language_(names.language),
          typeNames_(NamesByRow(names.types, [&](int r) { return TypeName(names.types, r, language_); })),
          screenNames_(
              NamesByRow(names.groups, [&](int r) { return LocalisedCell(names.groups, r, 2, language_, 3); })),
          slotNames_(NamesByRow(names.groupTypes, [&](int r) { return SlotName(names.groupTypes, r, language_); })) {}

    // Column 6: the name of the row's type, for a type written as a number.
    std::string TypeNameOf(const std::string& type) const {
        return IsPlainDecimal(type) ? NameAt(typeNames_, ParseDecimal(type)) : std::string();
    }

    // Columns 7 and 8: screen and slot for an element shown on a screen,
    // else the element's name (a sub-row: its structure's name and its own
    // name). A row whose element SkiList.csv does not describe keeps them.
    void NameRow(const ElementWalk& walk, const SkinElementTables& tables, const SkinDocument& document,
                 SkinDocument::Row& row) const {
        const int id = walk.Id();
        if (id < 0 || tables.skiListRow[static_cast<size_t>(id)] < 0)
            return;
        const int subRowIndex = walk.SubRowIndex();
        // Only the cells a name needs are cut from the SkiList row.
        const int skiListRow = tables.skiListRow[static_cast<size_t>(id)] + subRowIndex;
        const std::string group = skiList_.GetCell(skiListRow, 4);
        if (!group.empty()) {
            row[7] = NameAt(screenNames_, static_cast<int64_t>(ParseDecimal(group)) - 1);
            row[8] = NameAt(slotNames_, ParseDecimal(skiList_.GetCell(skiListRow, 5)));
        } else if (subRowIndex == 0) {
            row[7] = ElementName(skiList_, skiListRow, language_);
            row[8].clear();
        } else {
            row[7] = document.GetCell(walk.ElementRow(), 7);
            row[8] = ElementName(skiList_, skiListRow, language_);
        }
    }

private:
    template <typename NameOfRow>
    static std::vector<std::string> NamesByRow(const TextTable& table, NameOfRow nameOfRow) {
        std::vector<std::string> names;
        for (int r = 0; r < table.GetLineCount(); ++r)
            names.push_back(nameOfRow(r));
        return names;
    }
    // Empty for a row the table does not have, as the table's own lookup gives.
    static std::string NameAt(const std::vector<std::string>& names, int64_t row) {
        return row >= 0 && row < static_cast<int64_t>(names.size()) ? names[static_cast<size_t>(row)] : std::string();
    }

    const TextTable& skiList_;
    int language_;
    std::vector<std::string> typeNames_;
    std::vector<std::string> screenNames_;
    std::vector<std::string> slotNames_;
};

// The line's first six cells, missing ones empty, joined by single spaces.
std::string JoinCells(const SkiCells& cells) {
    std::string joined;
    for (size_t col = 0; col < static_cast<size_t>(kSkiFieldCount); ++col) {
        if (col > 0)
            joined += ' ';
        if (col < cells.size())
            joined += cells[col];
    }
    return joined;
}

// The merge's running state: the structure whose sub-rows are being read.
class Merger {
public:
    Merger(const TextTable& ski, const MergeOptions& options, SkinDocument& document, SkinElementTables& tables,
           SkinLoadObserver& observer)
        : ski_(ski), options_(options), document_(document), tables_(tables), observer_(observer) {}

    MergeResult Run();

private:
    struct Structure {
        int row = -1;              // the structure's header row in the document
        int templateCount = 0;     // t: sub-rows the document had
        int fileCount = 0;         // n: sub-rows the file gives
        bool present = false;      // the template has this structure
        // The item type the template gave it, empty when it had no items.
        std::string itemType;
        // Sub-rows placed beyond t, put into the document at the
        // structure's end in one insertion.
        std::vector<SkinDocument::Row> grown;
    };

    bool StartElementLine(int line, const SkiCells& cells, const SkiFields& fields);
    void PlaceLine(int line, const SkiCells& cells, const SkiFields& fields);
    bool IsGrownSubRow() const;
    bool PlaceGrownSubRow(const SkiCells& cells, const SkiFields& fields);
    bool TypeFits(int target, const std::string& type) const;
    void EndStructure();
    void Report(int line, const SkiCells& cells);

    const TextTable& ski_;
    const MergeOptions& options_;
    SkinDocument& document_;
    SkinElementTables& tables_;
    SkinLoadObserver& observer_;
    MergeResult result_;

    int pending_ = 0;
    int subRowIndex_ = 0;
    bool skipping_ = false;  // sub-rows of a structure the template lacks
    bool idValid_ = false;
    int id_ = 0;
    std::string idText_;
    Structure structure_;
    std::string progress_;
};

MergeResult Merger::Run() {
    const int lineCount = ski_.GetLineCount();
    result_.lineCount = lineCount;
    SkiCells cells;
    for (int line = 1; line < lineCount; ++line) {
        ski_.GetCells(line, cells);
        const SkiFields fields = ReadSkiFields(cells);
        bool place = false;
        if (pending_ > 0) {
            --pending_;
            ++subRowIndex_;
            place = !skipping_;
        } else {
            place = StartElementLine(line, cells, fields);
        }
        if (place)
            PlaceLine(line, cells, fields);
        if (subRowIndex_ > 0 && pending_ == 0 && !skipping_)
            EndStructure();
        observer_.Progress(line + 1, ProgressMessage(progress_, fields[1], fields[0]));
    }
    return result_;
}

// A line that is no sub-row: takes its id and, for a structure, its count;
// shrinks the template's structure to the file's (it grows as its sub-rows
// are placed). False for a structure line already reported, whose sub-rows
// (if any) are then skipped.
bool Merger::StartElementLine(int line, const SkiCells& cells, const SkiFields& fields) {
    subRowIndex_ = 0;
    skipping_ = false;
    structure_ = Structure();
    idText_ = fields[1];
    idValid_ = ParseElementId(idText_, id_);
    if (fields[0] != kStructureType)
        return true;

    const int count = SubRowCount(fields[2], ski_.GetLineCount() - 1 - line);
    if (count < 0) {
        Report(line, cells);
        return false;
    }
    pending_ = count;
    structure_.fileCount = count;
    const int row = idValid_ ? tables_.elementRow[static_cast<size_t>(id_)] : -1;
    int templateCount = 0;
    if (row > 0 && document_.GetCell(row, 0) == kStructureType &&
        ParsePlainCount(document_.GetCell(row, 2), document_.GetRowCount() - 1 - row, templateCount)) {
        structure_.row = row;
        structure_.templateCount = templateCount;
        structure_.present = true;
        structure_.itemType = tables_.structureItemType[static_cast<size_t>(id_)];
        if (!options_.importMode && count < templateCount) {
            document_.DeleteRows(row + count + 1, templateCount - count);
            tables_.ShiftRowsAfter(row, count - templateCount);
        }
        return true;
    }
    Report(line, cells);
    skipping_ = true;
    return false;
}

// Rows grown beyond the document's count go in at once, after its last
// sub-row; the count is what was placed, so no empty row is ever saved.
void Merger::EndStructure() {
    if (!structure_.present || options_.importMode || structure_.fileCount <= structure_.templateCount)
        return;
    const int row = structure_.row;
    const int grown = static_cast<int>(structure_.grown.size());
    document_.InsertRows(row + structure_.templateCount + 1, grown);
    for (int i = 0; i < grown; ++i)
        document_.SetRow(row + structure_.templateCount + 1 + i, std::move(structure_.grown[static_cast<size_t>(i)]));
    tables_.ShiftRowsAfter(row, grown);
    const int count = structure_.templateCount + grown;
    if (count != structure_.fileCount)
        document_.SetCell(row, 2, std::to_string(count));
    structure_.fileCount = count;
    structure_.grown.clear();
}

// A sub-row of a structure takes the type of the sub-row above it; the first
// of a structure left without sub-rows takes the item type the template gave
// it, and any type when the template gave it none.
bool Merger::TypeFits(int target, const std::string& type) const {
    if (subRowIndex_ == 0)
        return document_.GetCell(target, 0) == type;
    for (int r = target; r > structure_.row; --r) {
        const std::string& rowType = document_.GetCell(r, 0);
        if (!rowType.empty())
            return rowType == type;
    }
    return structure_.itemType.empty() || structure_.itemType == type;
}

bool Merger::IsGrownSubRow() const {
    return subRowIndex_ > structure_.templateCount && structure_.present && !options_.importMode;
}

bool Merger::PlaceGrownSubRow(const SkiCells& cells, const SkiFields& fields) {
    int fieldCount = 0;
    const bool fits = structure_.grown.empty() ? TypeFits(structure_.row + structure_.templateCount, fields[0])
                                               : structure_.grown.back()[0] == fields[0];
    if (!CheckSkiFieldCount(cells, false, fieldCount) || !fits)
        return false;
    SkinDocument::Row row;
    std::copy(fields.begin(), fields.begin() + fieldCount, row.begin());
    structure_.grown.push_back(std::move(row));
    return true;
}

void Merger::PlaceLine(int line, const SkiCells& cells, const SkiFields& fields) {
    if (options_.importMode && fields[0] != options_.importType)
        return;
    if (IsGrownSubRow()) {
        if (!PlaceGrownSubRow(cells, fields))
            Report(line, cells);
        return;
    }
    const bool subRow = subRowIndex_ > 0;
    int fieldCount = 0;
    const int base = idValid_ ? tables_.elementRow[static_cast<size_t>(id_)] : -1;
    const int target = base > 0 ? base + subRowIndex_ : -1;
    bool placed = CheckSkiFieldCount(cells, !subRow, fieldCount) && target > 0 &&
                  target < document_.GetRowCount() && TypeFits(target, fields[0]);
    if (placed && subRow)
        placed = structure_.present && subRowIndex_ <= structure_.templateCount;
    // An import keeps the template's structure sizes, so it takes no other count.
    if (placed && options_.importMode && fields[0] == kStructureType)
        placed = structure_.fileCount == structure_.templateCount;
    if (!placed) {
        Report(line, cells);
        return;
    }
    if (fields[0] == kTextType)
        fieldCount = 3;
    static const std::string kNoField;
    for (int col = 0; col < kSkiFieldCount; ++col)
        document_.SetCell(target, col, col < fieldCount ? fields[static_cast<size_t>(col)] : kNoField);
    if (fields[0] == kPictureType && !subRow)
        observer_.ExtractPicture(fields, false, options_.importMode && options_.fitPictures);
}

void Merger::Report(int line, const SkiCells& cells) {
    const std::string type = cells.empty() ? std::string() : cells[0];
    result_.reported.push_back("Type: " + type + "  Line: " + std::to_string(line + 1) +
                               "  ID: " + idText_ + "  SubID: " + std::to_string(subRowIndex_) +
                               "  Item: " + JoinCells(cells) + "\r\n");
}

}  // namespace

void BuildSkiListIndex(const TextTable& skiList, SkinElementTables& tables) {
    tables.skiListRow.fill(-1);
    for (int row = 1; row < skiList.GetLineCount(); ++row) {
        int id = 0;
        if (ParseElementId(skiList.GetCell(row, 1), id))
            tables.skiListRow[static_cast<size_t>(id)] = row;
    }
}

void LoadSkinTemplate(const TextTable& stockSkin, const SkinNameTables& names, SkinDocument& document,
                      SkinElementTables& tables, SkinLoadObserver& observer) {
    document.Clear();
    tables.elementRow.fill(-1);
    tables.pictureChecksum.fill(0);
    tables.structureItemType.fill(std::string());
    // The working folder was emptied for the template: no picture lies there.
    tables.pictureType.fill(std::string());

    const RowNamer namer(names);
    const int lineCount = stockSkin.GetLineCount();
    document.AppendRows(lineCount);
    ElementWalk walk;
    SkiCells cells;
    std::string progress;
    for (int j = 0; j < lineCount; ++j) {
        stockSkin.GetCells(j, cells);
        SkiFields fields = ReadSkiFields(cells);
        SkinDocument::Row row;
        row[6] = namer.TypeNameOf(fields[0]);

        // The header line is no element: it takes no id, count or picture.
        if (j > 0) {
            walk.Next(j, fields[0], fields[1], fields[2], lineCount - 1 - j);
            const int id = walk.Id();
            if (walk.SubRowIndex() == 1 && id >= 0)
                tables.structureItemType[static_cast<size_t>(id)] = fields[0];
            if (walk.IsElementLine() && id >= 0) {
                if (fields[0] == kPictureType)
                    tables.pictureChecksum[static_cast<size_t>(id)] = observer.ExtractPicture(fields, true, false);
                tables.elementRow[static_cast<size_t>(id)] = j;
            }
            namer.NameRow(walk, tables, document, row);
        }
        ProgressMessage(progress, fields[1], fields[0]);
        std::move(fields.begin(), fields.end(), row.begin());
        document.SetRow(j, std::move(row));
        observer.Progress(j + 1, progress);
    }
    tables.elementRow[0] = -1;
}

void RenameSkinRows(const SkinNameTables& names, const SkinElementTables& tables, SkinDocument& document) {
    const RowNamer namer(names);
    ElementWalk walk;
    const int rowCount = document.GetRowCount();
    for (int j = 1; j < rowCount; ++j) {
        SkinDocument::Row row = document.GetRow(j);
        walk.Next(j, row[0], row[1], row[2], rowCount - 1 - j);
        row[6] = namer.TypeNameOf(row[0]);
        namer.NameRow(walk, tables, document, row);
        for (int col = 6; col < SkinDocument::kColumnCount; ++col)
            document.SetCell(j, col, row[static_cast<size_t>(col)]);
    }
}

bool ReadSkinFile(const wxString& path, TextTable& ski, std::string& unfinishedSave) {
    const std::string skinFile = FileSystemPath(path);
    const JournalRecovery recovery = RecoverSkinSave(skinFile);
    unfinishedSave = recovery.error;
    if (!recovery.filesWhole) {
        if (recovery.outcome == JournalRecovery::Outcome::Failed)
            unfinishedSave += "\r\n\r\nThe skin's files are part old, part new, so the skin is not opened.\r\nMake "
                              "the folder \"" + FolderOfPath(skinFile) + "\" writable and open the skin again.";
        else
            unfinishedSave += "\r\n\r\nThe skin's files may be part old, part new, so the skin is not opened.";
        ski = TextTable();
        return false;
    }
    return ski.Load(path, ' ', true, 0);
}

MergeResult MergeSkin(const TextTable& ski, const MergeOptions& options, SkinDocument& document,
                      SkinElementTables& tables, SkinLoadObserver& observer) {
    return Merger(ski, options, document, tables, observer).Run();
}
