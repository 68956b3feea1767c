#pragma once
#include "text_table.h"

#include <wx/string.h>

#include <vector>

// A phone model module: a folder below qmrSkins/ holding skin.csv, Moto.ski
// and symbols.gif.
struct ModelModule {
    wxString name;    // row 0, column 0 of its skin.csv
    wxString folder;  // full path, without a trailing separator
};

// The module folders below modulesFolder in the order Windows lists them:
// by name, ignoring letter case. Folders without a skin.csv, or whose skin.csv names no model, are
// not modules.
std::vector<ModelModule> ScanModelModules(const wxString& modulesFolder);

// Reads a model's skin.csv (';', DOS line ends, one header line).
bool LoadModelTable(const wxString& modelFolder, TextTable& table);

// Row 0, columns 1 to 4 of a model's skin.csv.
struct ModelScreen {
    int width = 0;
    int height = 0;
    int textFontSize = 0;
    int softkeyFontSize = 0;

    // Sizes a preview can be drawn with.
    bool IsUsable() const;
    // The same with every size below 0 or beyond any phone screen read as 0,
    // as a size that is no number reads, so a damaged module cannot make the
    // window or the preview absurdly large.
    ModelScreen Bounded() const;
};

ModelScreen ReadModelScreen(const TextTable& skinCsv);
