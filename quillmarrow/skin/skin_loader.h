#pragma once
#include "ski_file.h"
#include "skin_document.h"
#include "skin_element_tables.h"

#include <wx/string.h>

#include <cstdint>
#include <string>
#include <vector>

class TextTable;

// What a load needs from its surroundings: progress display and the copying
// of pictures out of the archives (which shows its own messages).
class SkinLoadObserver {
public:
    virtual ~SkinLoadObserver() = default;
    virtual void Progress(int position, const std::string& message) = 0;
    // Copies the picture of a picture line into the working folder; the
    // checksum of its bytes when takeChecksum is set, else 0.
    virtual uint32_t ExtractPicture(const SkiFields& fields, bool takeChecksum, bool fit) = 0;
};

// The data tables that name the template's rows, and the language L.
struct SkinNameTables {
    const TextTable& types;
    const TextTable& groupTypes;
    const TextTable& skiList;
    const TextTable& groups;
    int language;
};

// Fills the SkiList row table: for each SkiList.csv row from 1 on with an
// id in column 1, that id's entry becomes the row (the last row counts).
void BuildSkiListIndex(const TextTable& skiList, SkinElementTables& tables);

// Replaces the document by the stock skin: one row per line, the header
// line as row 0, names from the data tables. Resets the element rows,
// checksums and picture types (the working folder is emptied for it) and
// takes the checksum of every stock picture.
void LoadSkinTemplate(const TextTable& stockSkin, const SkinNameTables& names, SkinDocument& document,
                      SkinElementTables& tables, SkinLoadObserver& observer);

// Names every row but the header again in names' language: the type name
// (column 6) and, for an element SkiList.csv describes, its screen and slot
// or its own and its structure's names (columns 7 and 8).
void RenameSkinRows(const SkinNameTables& names, const SkinElementTables& tables, SkinDocument& document);

struct MergeOptions {
    // Only lines of importType take part; structures keep their size.
    bool importMode = false;
    std::string importType;
    bool fitPictures = false;
};

struct MergeResult {
    int lineCount = 0;
    // One "Type: ...  Line: ...  ID: ...  SubID: ...  Item: ...\r\n" per line
    // that took part and was not placed.
    std::vector<std::string> reported;
};

// Reads the .ski at path to merge it, as every open and import does: a save
// of that skin that was cut off is finished or undone first, so what is
// read is the old skin or the new one whole, never a mix. When that cannot
// be done, unfinishedSave says why and what to do; the file is then read
// as it lies while its files stand whole (or the journal is none of ours),
// and not at all when they stand part old, part new. False, with the table
// empty, when the file is not read (Load shows why when it cannot be).
bool ReadSkinFile(const wxString& path, TextTable& ski, std::string& unfinishedSave);

// Places every line of a .ski file (line 1 being its header) on the template
// row of the same element id and type. Outside import mode a structure
// shrinks to the file's count and grows by the sub-rows placed beyond its
// own, which take the type of the sub-row above them (the stock skin's item
// type for the first of an emptied structure); its count becomes what it
// holds. So whatever the file holds, the saved skin loads back the same.
MergeResult MergeSkin(const TextTable& ski, const MergeOptions& options, SkinDocument& document,
                      SkinElementTables& tables, SkinLoadObserver& observer);
