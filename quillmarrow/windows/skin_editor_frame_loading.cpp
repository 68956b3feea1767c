/*
 * Loads skins into skinDocument. OpenSkinTemplate fills it from the stock skin, MergeSkiFile
 * merges another file into it, and PrepareLoadedSkin builds grids, screens and preview from the
 * result. The loader reports back through observers, which show progress and extract pictures into
 * the working folder. Stock pictures are at first held back in heldPictures, so that an opened
 * skin can replace them before anything is written; StoreHeldPictures writes what is held.
 */
#include "skin_editor_frame.h"

#include "data_tables.h"
#include "dialogs_seam.h"
#include "editor_program_directory.h"
#include "element_values.h"
#include "error_items_report.h"
#include "file_name_lookup.h"
#include "gui_translator.h"
#include "message_boxes.h"
#include "object_list_ctrl.h"
#include "skin_grid_table.h"
#include "skin_loader.h"
#include "throttled_progress.h"
#include "windows1252.h"
#include "working_folder.h"

#include <wx/filename.h>
#include <wx/grid.h>
#include <wx/image.h>
#include <wx/slider.h>
#include <wx/utils.h>

namespace {

// Shows a load's progress and copies its pictures (holding them back when
// holdPictures is set).
class FrameLoadObserver : public SkinLoadObserver {
public:
    FrameLoadObserver(SkinEditorFrame& frame, const wxString& title, const wxString& message, int maximum,
                      int style, bool holdPictures)
        : frame_(frame), progress_(&frame, title, message, maximum, style), holdPictures_(holdPictures) {
        // Both paths are read once, here. skinFile and workingFolder must therefore already be set
        // for the file about to be loaded when the observer is made.
        pictures_.skinPath = FileSystemPath(frame.skinFile.GetFullPath());
        pictures_.folder = FileSystemPath(frame.workingFolder);
    }

    void Progress(int position, const std::string& message) override { progress_.Update(position, message); }
    uint32_t ExtractPicture(const SkiFields& fields, bool takeChecksum, bool fit) override {
        return frame_.ExtractPictureFromDat(fields, takeChecksum, fit, pictures_, holdPictures_);
    }

private:
    SkinEditorFrame& frame_;
    ThrottledProgress progress_;
    bool holdPictures_;
    // Lives as long as the load, carrying the archives and the list of unreadable ones from
    // picture to picture, so an unreadable archive is reported once per load.
    PictureLoad pictures_;
};

// grdSki shows the skin document from the first load on.
void ShowDocumentInGrid(SkinEditorFrame& frame) {
    // The grid keeps one table for good; later loads change the document behind it and call
    // SyncRowCount.
    if (frame.skinGridTable)
        return;
    frame.skinGridTable = new SkinGridTable(frame.skinDocument);
    // With true the grid owns the table and deletes it, so skinGridTable must not be deleted by
    // the frame.
    frame.grdSki->SetTable(frame.skinGridTable, true);
}

// Reads a template without showing progress or copying pictures.
class QuietLoadObserver : public SkinLoadObserver {
public:
    void Progress(int, const std::string&) override {}
    // The 0 stands in for the checksum, as no picture is read.
    uint32_t ExtractPicture(const SkiFields&, bool, bool) override { return 0; }
};

void ShowPictureWriteError(wxWindow* parent, const wxString& id, const wxString& folder) {
    ShowInformation(parent, "Error", "Could not write the picture " + id + " into \"" + folder + "\"!");
}

}  // namespace

// Fills the document from the stock skin, even when path names another skin; path then only
// decides the working folder and the check for other instances. Returns false only if the user
// declines, and in that case nothing has been changed yet.
bool SkinEditorFrame::OpenSkinTemplate(const wxString& path, bool checkInstances) {
    wxBusyCursor busy;
    const wxString skinName = path.empty() ? stockSkinPath : path;
    if (checkInstances && !IsSkinFreeOfOtherInstances(wxFileName(skinName))) {
        const int answer = CurrentDialogs().Message(
            "This skin is already opened in another instance of quillmarrow!\r\n"
            "Gifs will be overwritten and changing gifs would affect both skins!\r\n\r\nOpen anyway?",
            "Warning! Skin is opened several times!", wxYES_NO | wxICON_QUESTION, this);
        if (answer != wxYES)
            return false;
    }
    // Has to run while skinFile still names the old skin, which RemoveWorkingFolder asks the other
    // instances about.
    RemoveWorkingFolder(workingFolder);

    // The observer below takes its skin path from skinFile, so the stock skin must be named here
    // for its pictures to be found. MergeSkiFile sets the real name later.
    skinFile = wxFileName(stockSkinPath);
    lastSkiFile = wxFileName(stockSkinPath);
    UpdateTitle();

    // The folder of the requested skin, not of the stock skin: stock pictures go where that skin's
    // own pictures will follow.
    workingFolder = WorkingFolderOf(skinName);
    // For a named skin, MergeSkiFile registers the instance once it opens the file.
    if (path.empty())
        RegisterInstanceSkin();
    PrepareWorkingFolder(workingFolder, [] { wxBell(); });
    // Ties the held pictures to the new folder, which MergeSkiFile checks before it goes on
    // holding.
    heldPictures.Reset(FileSystemPath(workingFolder));

    RowNameTables read;
    const SkinNameTables names = NameTables(read);

    TextTable stockSkin;
    stockSkin.Load(stockSkinPath, ' ', true, 0);
    ShowDocumentInGrid(*this);
    grdSki->BeginBatch();
    {
        // Pictures are held back here. They stay unwritten when this method returns, until
        // MergeSkiFile or PrepareLoadedSkin stores them.
        FrameLoadObserver observer(*this, "Loading default skin!", "Loading default skin!",
                                   stockSkin.GetLineCount(), 0, true);
        LoadSkinTemplate(stockSkin, names, skinDocument, elementTables, observer);
        // The loader changes the document without the grid knowing, so the row count is brought up
        // to date before the batch ends and the grid draws again.
        skinGridTable->SyncRowCount();
    }
    grdSki->EndBatch();
    programmaticUpdate = 0;
    return true;
}

// Loads the two type tables into read, which the caller owns and should keep for as long as it
// uses the result. Without a translator, language 1 is used.
SkinNameTables SkinEditorFrame::NameTables(RowNameTables& read) const {
    LoadDataTable(ProgramDirectory, DataTable::Types, read.types);
    LoadDataTable(ProgramDirectory, DataTable::GroupTypes, read.groupTypes);
    return {read.types, read.groupTypes, skiListTable, groupsTable, translator ? translator->GetLanguage() : 1};
}

// Loads the stock skin again into a document of its own, so the open skin stays untouched. Each
// call costs a full template load.
bool SkinEditorFrame::FindStockStructureItem(int id, SkinDocument::Row& item) {
    RowNameTables read;
    TextTable stockSkin;
    stockSkin.Load(stockSkinPath, ' ', true, 0);
    SkinDocument stock;
    SkinElementTables stockTables;
    stockTables.skiListRow = elementTables.skiListRow;  // for the item's names
    // Keeps this lookup from showing progress or writing stock pictures over those of the open
    // skin.
    QuietLoadObserver quiet;
    LoadSkinTemplate(stockSkin, NameTables(read), stock, stockTables, quiet);
    return FindFirstStructureItem(stock, stockTables, id, item);
}

void SkinEditorFrame::MergeSkiFile(const wxString& path, bool keepCurrent, bool importMode,
                                   const wxString& importType, bool fitPictures) {
    wxBusyCursor busy;
    lastSkiFile = wxFileName(path);
    // skinFile names the merged file only while its pictures are extracted; it is put back at the
    // end unless the file was opened and read.
    const wxFileName previousSkinFile = skinFile;
    skinFile = wxFileName(path);
    // An open is a merge with neither flag set. Only an open moves the working folder, the
    // instance record and the title to the new file.
    const bool opening = !keepCurrent && !importMode;
    if (opening) {
        workingFolder = WorkingFolderOf(path);
        RegisterInstanceSkin();
        UpdateTitle();
    } else {
        // Only an open replaces the stock pictures wholesale; other merges
        // work on the pictures as they lie in the working folder.
        StoreHeldPictures();
    }

    TextTable ski;
    std::string unfinishedSave;
    // A skin that cannot be read is not taken as open, so no save writes the
    // template over it.
    const bool read = ReadSkinFile(path, ski, unfinishedSave);
    // Told whether or not the skin itself could be read.
    if (!unfinishedSave.empty())
        ShowInformation(this, "Could not finish the last save!", FileSystemText(unfinishedSave));
    MergeOptions options;
    options.importMode = importMode;
    options.importType = ToWindows1252(importType);
    options.fitPictures = fitPictures;
    MergeResult result;
    ShowDocumentInGrid(*this);
    grdSki->BeginBatch();
    {
        // An open's own pictures replace the held stock ones, so every
        // picture is written once, at the end.
        const bool holdPictures = opening && heldPictures.IsFor(FileSystemPath(workingFolder));
        // If the held pictures belong to another folder, holding is off and each picture is
        // written as it is extracted.
        FrameLoadObserver observer(*this, "process", "running", ski.GetLineCount(), wxPD_ELAPSED_TIME,
                                   holdPictures);
        result = MergeSkin(ski, options, skinDocument, elementTables, observer);
        skinGridTable->SyncRowCount();
        // Writes the skin's own held pictures together with the stock ones it did not replace.
        StoreHeldPictures();

        if (!result.reported.empty() && !importMode)
            ShowInformation(this, "Could not load some items!",
                            "See \"ErrorItems.txt\" for not loadable items!\r\n"
                            "This is normal when loading a Skin of different phone model.\r\nJust gnore it!");
        // The report is made for every merge, also an import or one without errors, so the file
        // always describes the last merge; only the box above is left out for imports. Without a
        // program directory nothing is written.
        const std::string report = FormatErrorItems(result.reported, result.lineCount, importMode);
        if (!ProgramDirectory.empty() && !WriteErrorItems(FileSystemPath(ProgramDirectory), report))
            ShowInformation(this, "Error", "Could not write \"" + ProgramDirectory + kErrorItemsFileName + "\"!");
    }
    // Opening b.ski while a.ski is current leaves b.ski if it could be read. An import from b.ski,
    // or a failed open, goes back to a.ski.
    if (!opening || !read)
        skinFile = previousSkinFile;
    // The title already names the file that failed to open, so it is set again from the restored
    // skinFile.
    if (opening && !read)
        UpdateTitle();
    grdSki->EndBatch();
    programmaticUpdate = 0;
}

// For a single picture outside a load: the skin and folder are the current ones, nothing is held
// back, and an unreadable archive is reported on each call.
uint32_t SkinEditorFrame::ExtractPictureFromDat(const SkiFields& fields, bool takeChecksum, bool fit) {
    PictureLoad load;
    load.skinPath = FileSystemPath(skinFile.GetFullPath());
    load.folder = FileSystemPath(workingFolder);
    return ExtractPictureFromDat(fields, takeChecksum, fit, load, false);
}

// Extracts one picture, either into the folder or, with hold, into heldPictures. Problems are
// shown in a box and do not stop the load; the checksum is returned whatever the status. fit has
// an effect only when a pictureFitter is set.
uint32_t SkinEditorFrame::ExtractPictureFromDat(const SkiFields& fields, bool takeChecksum, bool fit,
                                                PictureLoad& load, bool hold) {
    const PictureExtractResult result =
        ExtractPicture(load.skinPath, load.folder, fields, takeChecksum, fit && pictureFitter ? &pictureFitter : nullptr,
                       sldQuali->GetValue(), elementTables.pictureType, load.archives, hold ? &heldPictures : nullptr);
    const bool stored = IsStoredPicture(result.status);
    int elementId = 0;
    // The picture just written replaces one held for the same element. If that stayed held,
    // StoreHeldPictures would later write the older picture over it.
    if (!hold && stored && ParseElementId(fields[1], elementId))
        heldPictures.Release(load.folder, elementId);
    // The texts of a box, converted only when one is shown.
    const auto id = [&fields] { return FromWindows1252(fields[1]); };
    const auto suffix = [&fields] { return FromWindows1252(DatArchiveSuffix(fields[4])); };
    switch (result.status) {
    case PictureExtractStatus::Ok:
        break;
    case PictureExtractStatus::NotInArchive:
        ShowInformation(this, "Gif is not yet in Dat-File!", "GifNr: " + id() + "\r\nDatNr: " + FromWindows1252(fields[4]));
        break;
    case PictureExtractStatus::ArchiveError:
        ShowInformation(this, "Error in Dat or Ski", "GifNr: " + id() + "\r\nDatNr: " + suffix());
        break;
    case PictureExtractStatus::ArchiveUnreadable:
        // Each of its pictures would fail alike: the archive is told once.
        if (load.unreadableArchives.insert(result.archive).second)
            ShowInformation(this, "Error in Dat or Ski",
                            "Could not read the archive \"" + FileSystemText(result.archive) + "\": " +
                                result.archiveProblem + "\r\nNone of its pictures is loaded.");
        break;
    case PictureExtractStatus::NotAPicture:
        ShowInformation(this, "Error in Dat or Ski",
                        "GifNr: " + id() + "\r\nDatNr: " + suffix() + "\r\nThe picture is neither GIF nor JPEG!");
        break;
    case PictureExtractStatus::Damaged:
        ShowInformation(this, "Error in Dat or Ski",
                        "GifNr: " + id() + "\r\nDatNr: " + suffix() + "\r\nThe picture is damaged!");
        break;
    case PictureExtractStatus::WriteFailed:
        ShowPictureWriteError(this, id(), workingFolder);
        break;
    case PictureExtractStatus::FitFailed:
        ShowInformation(this, "Error", "Could not fit the picture " + id() + "!\r\nThe old picture is kept.");
        break;
    }
    return result.checksum;
}

// StoreAll returns the ids it could not write, and each gets its own box.
void SkinEditorFrame::StoreHeldPictures() {
    for (const std::string& id : heldPictures.StoreAll(elementTables.pictureType))
        ShowPictureWriteError(this, FromWindows1252(id), workingFolder);
}

// The leading :: is needed to reach the free function; the bare name would mean this member, which
// takes no arguments.
void SkinEditorFrame::BuildSkiListIndex() {
    ::BuildSkiListIndex(skiListTable, elementTables);
}

// Reads the four cells after the offset: with offset 5 these are columns 6 to 9.
GridCellQuad SkinEditorFrame::ReadGridCellQuad(int row, int offset) {
    GridCellQuad quad;
    for (int i = 0; i < 4; ++i)
        quad.cells[static_cast<size_t>(i)] = skinDocument.GetCell(row, offset + 1 + i);
    return quad;
}

GridRect SkinEditorFrame::ReadGridRect(int row, int offset) {
    const GridCellQuad quad = ReadGridCellQuad(row, offset);
    return {ParseDecimal(quad.cells[0]), ParseDecimal(quad.cells[1]), ParseDecimal(quad.cells[2]),
            ParseDecimal(quad.cells[3])};
}

void SkinEditorFrame::PrepareLoadedSkin() {
    // After a template without a merge the stock pictures are still held. They must be in the
    // folder before LoadPreviewPictures reads them from there.
    StoreHeldPictures();
    wallpaperFile.Clear();
    BuildScreenSlotTable();
    DistributeElementsToGrids(-1);
    LoadPreviewPictures();
    PrepareScreens();
    SelectScreen(0, true, false, false, true);
    // The list may not exist or may be empty; the skin is prepared all the same.
    if (lstScreens && lstScreens->GetItemCount() > 0) {
        lstScreens->SetItemState(0, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                                 wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
        lstScreens->SetFocus();
    }
    currentScreen = 0;
    grdSki->SetColSize(6, 60);
    grdSki->SetColSize(7, 155);
    grdSki->SetColSize(8, 100);
    // An empty document has no row 0 to select.
    if (grdSki->GetNumberRows() > 0) {
        grdSki->SelectRow(0);
        grdSki->MakeCellVisible(0, 0);
    }
    RefreshPreview();
    SyncTypePage();
    programmaticUpdate = 0;
}
