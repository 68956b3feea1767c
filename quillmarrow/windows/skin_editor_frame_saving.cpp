/*
 * Carries out the commands that create, open, reload, save and install a skin. Saving goes through
 * SaveSkinFiles, which checks for refusals, plans the save from the document, asks about missing
 * pictures, writes the files and, once that has succeeded, brings the document in line with them.
 * SaveSkin wraps it for plain saves and installs, while Save as calls it directly because it must
 * undo its own changes when the save fails. Opening works in a fixed order: template, merged skin
 * file, then preparation of the screens.
 */
#include "skin_editor_frame.h"

#include "command_files.h"
#include "dialogs_seam.h"
#include "editor_program_directory.h"
#include "editor_settings.h"
#include "file_name_lookup.h"
#include "message_boxes.h"
#include "package_writer.h"
#include "p2kcommander_run.h"
#include "skin_writer.h"
#include "throttled_progress.h"
#include "windows1252.h"
#include "working_folder.h"

#include <wx/checkbox.h>
#include <wx/confbase.h>
#include <wx/datetime.h>
#include <wx/filedlg.h>
#include <wx/grid.h>
#include <wx/utils.h>

namespace {

// Index into elementTables.elementRow for the row that holds the wallpaper's phone path.
constexpr int kWallpaperElement = 1015;

// Passes the planner's progress on to a window that lives exactly as long as this object.
class SaveProgress : public SkinSaveProgress {
public:
    SaveProgress(wxWindow* parent, int maximum) : progress_(parent, "Saving skin!", wxString(), maximum, 0) {}
    void Progress(int position, const std::string& message) override { progress_.Update(position, message); }

private:
    ThrottledProgress progress_;
};

// A save's error names files (the file system's bytes) and the skin's own
// texts (8-bit): shown as the one where the other cannot be read.
wxString ErrorText(const std::string& error) {
    const wxString text = FileSystemText(error);
    return text.empty() && !error.empty() ? FromWindows1252(error) : text;
}

// Two names give "a.gif, b.gif"; an empty list gives an empty text.
wxString JoinNames(const std::vector<wxString>& names) {
    wxString joined;
    for (const wxString& name : names)
        joined += (joined.empty() ? "" : ", ") + name;
    return joined;
}

// The skin file of the window's choice, with ".ski" when the name was typed without it.
wxFileName ChosenSkinFile(const wxString& choice) {
    // "Night" becomes "Night.ski", but "Night.txt" keeps its ending.
    wxFileName file(choice);
    if (!file.HasExt())
        file.SetExt("ski");
    return file;
}

// The question appears only when another instance holds the skin. Call it before anything is
// written.
bool SaveOverOtherInstanceAllowed(SkinEditorFrame& frame, const wxFileName& skin) {
    return frame.IsSkinFreeOfOtherInstances(skin) || AskSaveAnyway(&frame);
}

// The skin's refusals before anything is read: the stock skin, and for
// Install and packages a name that cannot stand in a command file.
bool MaySave(SkinEditorFrame& frame, bool installMode) {
    const wxString name = frame.skinFile.GetName();
    // The folder test is case-sensitive and the name test is not: "moto.ski" under qmrSkins is
    // refused, while the same name in a folder without that text in its path may be saved.
    if (frame.skinFile.GetPath().Contains("qmrSkins") && name.CmpNoCase("Moto") == 0) {
        ShowInformation(&frame, "Warning: Could not save default skin!",
                        "Could not save default skin!\r\nSave it with another name or in another directory!");
        return false;
    }
    // A save without installMode skips the name check; trouble with command files then shows up as
    // commandFilesProblem, after the skin is written.
    const std::string problem = installMode ? CommandFileNameProblem(FileSystemPath(name)) : std::string();
    if (!problem.empty()) {
        ShowInformation(&frame, "Skin name not allowed!",
                        ErrorText(problem) + "\r\nSave the skin under another name to install it or to pack it!");
        return false;
    }
    return true;
}

// Asks whether to save without the pictures that vanished from the working
// folder; with Yes they count as never having been there, so later saves
// leave their lines out without asking again.
bool SaveWithoutMissingPictures(SkinEditorFrame& frame, const SkinSavePlan& plan) {
    std::vector<wxString> names;
    for (int id : plan.missingPictures)
        names.push_back(PictureFileBase(id) + frame.elementTables.pictureType[static_cast<size_t>(id)]);
    if (!AskYesNo(&frame, "Pictures missing!",
                  "These pictures are missing from the working folder\r\n" + frame.workingFolder + ":\r\n" +
                      JoinNames(names) + "\r\n\r\nSave the skin without them?"))
        return false;
    // Clearing the type is what marks a picture as absent. The plan in hand is not made again, and
    // the types stay cleared even if the writing fails afterwards.
    for (int id : plan.missingPictures)
        frame.elementTables.pictureType[static_cast<size_t>(id)].clear();
    return true;
}

// Packs the skin saved in package mode into the program folder's "qmr/"
// and removes the two command files written for it.
void WriteSkinPackage(SkinEditorFrame& frame, const SkinSaveResult& saved) {
    const std::string skinFile = FileSystemPath(frame.skinFile.GetFullPath());
    PackageInfo info;
    // The information texts are in Windows-1252, while the paths below are in the file system's
    // bytes.
    info.model = frame.modelSkinTable.GetCell(0, 0);
    info.author = ToWindows1252(frame.config->Read("Author", "unknown"));
    info.date = ToWindows1252(wxDateTime::Now().FormatDate());
    info.description = ToWindows1252(frame.packageDescription);
    const std::string package = FileSystemPath(ProgramDirectory + "qmr/" + frame.skinFile.GetName() + ".qmr");
    std::string error;
    // A failure here is only reported, because the skin itself has already been saved.
    if (!WritePackageZip(package, SkinPackageEntries(saved, skinFile, FileSystemPath(frame.lastScreenshot)),
                         PackageInfoText(info), error))
        ShowInformation(&frame, "Could not create package!", ErrorText(error));
    // Removed whether or not the package succeeded, but not before the packing, which takes its
    // entries from the save's result.
    wxRemoveFile(FileSystemText(saved.installTemporary));
    wxRemoveFile(FileSystemText(saved.uninstallTemporary));
}

// Everything SaveSkin does; false when the skin was not saved (refused,
// declined or failed), its files then as they were.
bool SaveSkinFiles(SkinEditorFrame& frame, bool installMode, bool packageMode, wxString& installFile) {
    if (!MaySave(frame, installMode))
        return false;
    wxBusyCursor busy;
    SkinSaveSettings settings;
    settings.skinFile = FileSystemPath(frame.skinFile.GetFullPath());
    settings.workingFolder = FileSystemPath(frame.workingFolder);
    settings.partition = ToWindows1252(frame.partition);
    // The check box may not exist; the light skin then counts as switched off.
    settings.lightSkin = frame.chkLightSkin && frame.chkLightSkin->GetValue();
    SkinSavePlan plan;
    {
        // The braces end the progress window's life here, so it is gone before the question about
        // missing pictures.
        SaveProgress progress(&frame, frame.skinDocument.GetRowCount());
        plan = PlanSkinSave(frame.skinDocument, frame.elementTables, settings, progress);
    }
    // A plan with an error skips the question and goes on to WriteSkinFiles, whose result decides
    // what is reported.
    if (plan.error.empty() && !plan.missingPictures.empty() && !SaveWithoutMissingPictures(frame, plan))
        return false;

    SkinSaveFiles files;
    files.options = ReadCommandFileOptions(*frame.config);
    // Written and needed are separate. With the option on, a plain save has commandFiles true and
    // commandFilesNeeded false; an install sets both.
    files.commandFiles = files.options.writeAtEverySave || installMode;
    files.commandFilesNeeded = installMode;
    files.packageMode = packageMode;
    // Without a valid wallpaper file the path stays empty.
    if (frame.wallpaperFile.IsOk())
        files.wallpaperFile = FileSystemPath(frame.wallpaperFile.GetFullPath());
    const SkinSaveResult saved = WriteSkinFiles(plan, settings, files);
    if (!saved.saved) {
        ShowInformation(&frame, "Could not save skin!",
                        ErrorText(saved.error) +
                            (saved.oldFilesKept ? "\r\n\r\nThe skin's files were left as they were." : ""));
        return false;
    }
    if (!saved.commandFilesProblem.empty())
        ShowInformation(&frame, "Command files not written!",
                        ErrorText(saved.commandFilesProblem) +
                            "\r\nThe skin is saved without them; save it under another name to install it.");
    // Done after the failure return above, so a failed save leaves the document's rows untouched.
    // The grid shows that document and is redrawn because its cells change behind its back.
    ApplySavedRows(plan, frame.skinDocument);
    frame.grdSki->ForceRefresh();
    // When the save reports a wallpaper path, the frame refers to that file from now on.
    if (!saved.wallpaperFile.empty())
        frame.wallpaperFile = wxFileName(FileSystemText(saved.wallpaperFile));
    if (packageMode)
        WriteSkinPackage(frame, saved);
    // Set on success alone, so after a failed save the caller's text is still empty.
    installFile = FileSystemText(saved.installFile);
    return true;
}

// Save as carries a wallpaper kept in the old skin's phone folder over to
// the new one's: the old text, or the empty text when nothing changed.
std::string MoveWallpaperPath(SkinEditorFrame& frame, const wxFileName& oldSkin) {
    // A row of 0 or less means that the skin has no wallpaper element.
    const int row = frame.elementTables.elementRow[kWallpaperElement];
    if (row <= 0)
        return std::string();
    const std::string partition = ToWindows1252(frame.partition);
    const std::string old = frame.skinDocument.GetCell(row, 2);
    // The drive letter is the partition's second character: "/c/" gives 'c', and a text shorter
    // than two characters gives 'a'. This lets the comparison below work on a path with the
    // current partition.
    const std::string path = WithPartition(old, partition.size() >= 2 ? partition[1] : 'a');
    const size_t slash = path.rfind('/');
    // Only a file directly in the old skin's folder moves. With partition "/c/",
    // "/c/mobile/skins/Old/sky.gif" becomes "/c/mobile/skins/New/sky.gif"; a path in a deeper
    // folder or elsewhere stays. frame.skinFile must already name the new skin.
    if (slash == std::string::npos ||
        path.substr(0, slash) != partition + "mobile/skins/" + ToWindows1252(oldSkin.GetName()))
        return std::string();
    frame.skinDocument.SetCell(row, 2, partition + "mobile/skins/" + ToWindows1252(frame.skinFile.GetName()) +
                                           path.substr(slash));
    // The cell's text as it was before WithPartition, so that an undo restores it exactly.
    return old;
}

}  // namespace

// The screen is selected again because saving may have changed rows that its controls show. An
// empty result can mean a failed save or one that produced no install file.
wxString SkinEditorFrame::SaveSkin(bool installMode, bool packageMode) {
    wxString installFile;
    if (SaveSkinFiles(*this, installMode, packageMode, installFile))
        SelectScreen(currentScreen, true, false, false, true);
    return installFile;
}

void SkinEditorFrame::OnNewSkin(wxCommandEvent& event) {
    if (OpenSkinTemplate(wxString(), true))
        PrepareLoadedSkin();
    event.Skip();
}

void SkinEditorFrame::OnOpenSkin(wxCommandEvent& event) {
    const wxString choice = CurrentDialogs().ChooseFile(wxString::FromUTF8("Ski Datei öffnen"), lastSkiFile.GetPath(),
                                                        lastSkiFile.GetFullName(), "*.ski",
                                                        wxFD_OPEN | wxFD_FILE_MUST_EXIST, this);
    lastSkiFile = wxFileName(choice);
    // The template has to be open before the skin file is merged, and PrepareLoadedSkin comes last
    // so that it works on the merged values. A template that fails to open ends the command.
    if (!choice.empty() && OpenSkinTemplate(choice, true)) {
        MergeSkiFile(choice, false, false, wxString(), false);
        PrepareLoadedSkin();
    }
    event.Skip();
}

void SkinEditorFrame::OnReloadSkin(wxCommandEvent& event) {
    // A copy, so that the path survives whatever opening the template does to skinFile.
    const wxFileName remembered = skinFile;
    if (OpenSkinTemplate(remembered.GetFullPath(), true)) {
        // The stock skin is reloaded by the opening step alone.
        if (!remembered.SameAs(wxFileName(stockSkinPath)))
            MergeSkiFile(remembered.GetFullPath(), false, false, wxString(), false);
        PrepareLoadedSkin();
    }
    event.Skip();
}

void SkinEditorFrame::OnSaveSkin(wxCommandEvent& event) {
    if (SaveOverOtherInstanceAllowed(*this, skinFile))
        SaveSkin(false, false);
    event.Skip();
}

void SkinEditorFrame::OnSaveSkinAs(wxCommandEvent& event) {
    event.Skip();
    const wxString choice = CurrentDialogs().ChooseFile("Skin speichern unter..", skinFile.GetPath(),
                                                        skinFile.GetFullName(), "*.ski", wxFD_SAVE, this);
    if (choice.empty())
        return;
    const wxFileName oldSkin = skinFile;
    const wxString oldWorkingFolder = workingFolder;
    // Changed before the save, because the checks, the wallpaper move and the writing all take the
    // target from skinFile. Each way out without a save puts the old one back.
    skinFile = ChosenSkinFile(choice);
    if (!SaveOverOtherInstanceAllowed(*this, skinFile)) {
        skinFile = oldSkin;
        return;
    }
    // Between the change of skinFile and the save: it needs the new name, and the moved path has
    // to be in the document when the file is written.
    const std::string oldWallpaperPath = MoveWallpaperPath(*this, oldSkin);
    UpdateTitle();
    wxString installFile;
    // Called directly rather than through SaveSkin, whose empty text cannot tell a failed save
    // from one without an install file.
    if (!SaveSkinFiles(*this, false, false, installFile)) {
        // The document stays the old skin's, as before the command.
        skinFile = oldSkin;
        if (!oldWallpaperPath.empty())
            skinDocument.SetCell(elementTables.elementRow[kWallpaperElement], 2, oldWallpaperPath);
        UpdateTitle();
        return;
    }
    SelectScreen(currentScreen, true, false, false, true);
    lastSkiFile = skinFile;
    // Switched after the save, which still had to find the pictures in the old skin's working
    // folder.
    workingFolder = WorkingFolderOf(skinFile.GetFullPath());
    // The pictures are moved when no other instance has the old skin open, and copied otherwise so
    // that the other instance keeps them.
    CopyFolderContents(oldWorkingFolder, workingFolder, IsSkinFreeOfOtherInstances(oldSkin));
    RegisterInstanceSkin();
}

void SkinEditorFrame::OnInstallSkin(wxCommandEvent& event) {
    event.Skip();
    // Tested before the save, so nothing is written when the install could not follow.
    if (p2kCommanderCommand.empty()) {
        ShowInformation(nullptr, "P2KCommander missing!",
                        wxString("You need Yorvek's P2KCommander 3.2.2 or later to install the skins!\r\nGet it from ") +
                            kP2KCommanderDownload);
        return;
    }
    if (!SaveOverOtherInstanceAllowed(*this, skinFile))
        return;
    const wxString installFile = SaveSkin(true, false);
    if (installFile.empty())
        return;
    RunP2KCommander(*this, p2kCommanderCommand, installFile, true);
}

void SkinEditorFrame::CopyFolderContents(const wxString& from, const wxString& to, bool move) {
    // The hooks supply the sound, the question and the waiting, which leaves the copying itself
    // free of windows. They capture this frame but last no longer than the call.
    FolderCopyHooks hooks;
    hooks.entryNotDeleted = [] { wxBell(); };
    // OK asks for another try, Cancel gives up on the entry.
    hooks.askToRetryMove = [this](const wxString& entry) {
        return CurrentDialogs().Message("Close all applications which are accessing the folder or file: " + entry,
                                        "Close Application!", wxOK | wxCANCEL | wxICON_INFORMATION, this) == wxOK;
    };
    hooks.wait = [](int milliseconds) { wxMilliSleep(milliseconds); };
    const FolderCopyResult copied = CopyFolderEntries(from, to, move, hooks);
    const wxString how = wxString(move ? "moved" : "copied") + " from\r\n" + from + "\r\nto\r\n" + to;
    // A folder that could not be listed has no names to show, so it gets its own message and takes
    // precedence over the list of single failures.
    if (!copied.notListed.empty())
        ShowInformation(this, "Pictures left behind!",
                        "The pictures could not be " + how + ":\r\nthe folder could not be listed: " +
                            copied.notListed);
    else if (!copied.failed.empty())
        ShowInformation(this, "Pictures left behind!",
                        "These pictures could not be " + how + ":\r\n" + JoinNames(copied.failed));
}
