#include "model_modules.h"

#include "file_name_lookup.h"
#include "windows1252.h"

#include <wx/filename.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace {

// The phones' screens are a few hundred pixels a side; a larger side is a
// damaged module, which must not size the fixed window or the preview.
constexpr int kLargestScreenSide = 640;
// Far beyond any text the preview draws; guards the text masks.
constexpr int kLargestFontSize = 2048;

}  // namespace

bool LoadModelTable(const wxString& modelFolder, TextTable& table)
{
    wxString file = FindFileIgnoringCase(modelFolder, "skin.csv");
    if (!wxFileName::FileExists(file)) {
        table = TextTable();
        return false;
    }
    return table.Load(file, ';', false, 1);
}

std::vector<ModelModule> ScanModelModules(const wxString& modulesFolder)
{
    namespace fs = std::filesystem;
    std::vector<ModelModule> modules;
    std::error_code error;
    fs::directory_iterator it(std::string(modulesFolder.fn_str()), error), end;
    for (; !error && it != end; it.increment(error)) {
        if (!it->is_directory(error))
            continue;
        wxString folder(it->path().string().c_str(), *wxConvFileName);
        TextTable skinCsv;
        if (!LoadModelTable(folder, skinCsv) || skinCsv.GetCell(0, 0).empty())
            continue;
        modules.push_back({FromWindows1252(skinCsv.GetCell(0, 0)), folder});
    }
    // In name order, as Windows lists folders: the stored model is an index
    // into this list, and ext4 lists folders in an order of its own.
    std::sort(modules.begin(), modules.end(), [](const ModelModule& a, const ModelModule& b) {
        const wxString nameA = wxFileName(a.folder).GetFullName();
        const wxString nameB = wxFileName(b.folder).GetFullName();
        const int order = nameA.CmpNoCase(nameB);
        return order != 0 ? order < 0 : nameA < nameB;
    });
    return modules;
}

bool ModelScreen::IsUsable() const
{
    return width > 0 && height > 0 && width <= kLargestScreenSide && height <= kLargestScreenSide &&
           textFontSize > 0 && softkeyFontSize > 0 && textFontSize <= kLargestFontSize &&
           softkeyFontSize <= kLargestFontSize;
}

ModelScreen ModelScreen::Bounded() const
{
    const auto bound = [](int size, int largest) { return size < 0 || size > largest ? 0 : size; };
    return {bound(width, kLargestScreenSide), bound(height, kLargestScreenSide),
            bound(textFontSize, kLargestFontSize), bound(softkeyFontSize, kLargestFontSize)};
}

ModelScreen ReadModelScreen(const TextTable& skinCsv)
{
    ModelScreen screen;
    screen.width = skinCsv.GetNumber(0, 1);
    screen.height = skinCsv.GetNumber(0, 2);
    screen.textFontSize = skinCsv.GetNumber(0, 3);
    screen.softkeyFontSize = skinCsv.GetNumber(0, 4);
    return screen;
}
