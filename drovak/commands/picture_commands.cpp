/*
 * Carries out the picture commands: it moves files between the local disk and the phone and keeps
 * PictureFiles in step with what the phone accepted. A command that talks to the phone first takes
 * a PhoneCommandGuard and gives up when it is not acquired. Selected rows are tied to PictureFiles
 * through their captions, looked up anew for each row, so indexes need not survive a removal or a
 * sort. After uploads, renames or deletions the rows are shown first, then the free space is
 * updated, and the failures are logged last.
 */
#include "picture_commands.h"

#include "ask_string.h"
#include "command_failures.h"
#include "cp1251.h"
#include "dialogs_seam.h"
#include "dir_dialog.h"
#include "file_transfer.h"
#include "fixed_text.h"
#include "folder_utils.h"
#include "free_space.h"
#include "manager_globals.h"
#include "phone_lists.h"
#include "phone_names.h"
#include "phone_view.h"
#include "vf_win32.h"

char PictureSaveFolder[10000] = "";
// The chooser of this platform takes the blanks after ";" as part of the next
// pattern, which then matches nothing; the shown description keeps them.
const char kPictureFilter[] = "Picture files (*.bmp; *.gif; *.png; *.jpg)|*.bmp;*.gif;*.png;*.jpg";

namespace {

constexpr int kRestartKey = WXK_F10;
constexpr int kRenameKey = WXK_F2;

// True means the command must stop: nothing was selected and the user has been told.
bool AskedToSelect(CommandContext& context, const ListRows& rows)
{
    if (rows.SelectedCount() > 0)
        return false;
    CurrentDialogs().Message("Please select file(s).", "Error", wxOK | wxICON_WARNING, context.owner);
    return true;
}

// A local picture to put on the phone under its own name.
struct Upload {
    std::string localPath;
    std::string name;  // Windows-1251, as on the phone
};

// Puts a local picture on the phone, replacing a phone file of that name,
// which stays as it was when the write fails; a local file that cannot be
// read changes nothing. False when it is not uploaded.
bool UploadPicture(CP2KApi& api, const Upload& upload)
{
    // The whole file is read before the phone is touched, so a failed read leaves by the early
    // return with nothing to undo.
    std::vector<char> data;
    if (!ReadLocalFile(upload.localPath, data)) {
        LogLineShown(LogRed, "Can't open file " + LocalPathText(upload.localPath));
        return false;
    }
    std::string path = PhonePictureDir + upload.name;
    std::string failure =
        ReplacePhoneFile(api, path, nullptr, std::string(data.begin(), data.end()), PictureFileAttributes);
    if (!failure.empty()) {
        LogLine(LogRed, "%s is not uploaded; %s", path.c_str(), failure.c_str());
        return false;
    }
    // The list entry is made only after the phone has the file. When AddNew gives no entry the
    // upload still counts as done; the picture is merely not listed by this step.
    if (P2KFILE* file = PictureFiles.AddNew()) {
        CopyFixedText(file->name, sizeof file->name, upload.name);
        file->size = int(data.size());
        CopyFixedText(file->path, sizeof file->path, path);
    }
    return true;
}

// Reads as many bytes as the list says the picture has, so the listed size must match the phone's
// file.
bool ReadPicture(CP2KApi& api, const P2KFILE& picture, std::vector<char>& data)
{
    return ReadPhoneFile(api, picture.path, picture.size, PictureFileAttributes, data);
}

// Saves several pictures under their own names into one chosen folder. A cancelled chooser
// downloads nothing but still reaches LogEnd with no failures added.
void DownloadToFolder(CommandContext& context, const ListRows& rows)
{
    CDirDialog chooser;
    CopyFixedText(chooser.title, sizeof chooser.title, "Select directory");
    CopyFixedText(chooser.prompt, sizeof chooser.prompt, "Select directory to save skin:");
    CopyFixedText(chooser.startFolder, sizeof chooser.startFolder, PictureSaveFolder);
    CommandFailures notDownloaded("Not downloaded");
    if (chooser.Browse(context.owner)) {
        // Kept before the first download, so the next chooser starts here even if every picture
        // fails.
        CopyWithTrailingBackslash(PictureSaveFolder, sizeof PictureSaveFolder, chooser.result);
        ForEachSelectedRow(rows, [&](const std::string& caption) {
            int index = IndexOfFileNamed(PictureFiles, caption);
            std::vector<char> data;
            // A caption no longer in the list is passed over without counting as a failure. A
            // failed read stops the && before anything is written locally.
            if (index >= 0 && !(ReadPicture(context.api, *PictureFiles.Item(index), data) &&
                                WriteLocalFileBelow(PictureSaveFolder, PictureFiles.Item(index)->name, data)))
                notDownloaded.Add(caption);
        });
    }
    notDownloaded.LogEnd();
}

// Saves a single picture under a name the user picks. The caller has already checked that a row is
// selected, so NextSelected(-1) is expected to find one.
void DownloadOne(CommandContext& context, const ListRows& rows)
{
    int index = IndexOfFileNamed(PictureFiles, rows.Caption(rows.NextSelected(-1)));
    if (index < 0)
        return;
    // Copied by value, so the path and size stay usable whatever happens to the list while the
    // dialog is open.
    const P2KFILE picture = *PictureFiles.Item(index);
    // A picture in a sub-folder is proposed under its own name alone.
    std::string name = picture.name;
    // For "sub/a.gif" rfind gives 3, so the proposal is "a.gif". Without a slash npos + 1 wraps to
    // 0 and the whole name is proposed.
    wxString chosen = CurrentDialogs().ChooseFile("Save As", wxEmptyString,
                                                  Cp1251ToWx(name.substr(name.rfind('/') + 1)), kPictureFilter,
                                                  kChooseToSave, context.owner);
    if (chosen.empty())
        return;
    std::vector<char> data;
    CommandFailures notDownloaded("Not downloaded");
    if (!ReadPicture(context.api, picture, data) || !WriteLocalFile(std::string(chosen.fn_str()), data))
        notDownloaded.Add(name);
    notDownloaded.LogEnd();
}

// Kept covers a cancelled prompt, an unchanged name and a caption not in the list: none of these
// is reported as a failure or causes the rows to be shown again.
enum class Renamed { Kept, Done, Failed };

// Gives the picture the name the user types.
Renamed RenamePicture(CommandContext& context, int index)
{
    P2KFILE* picture = PictureFiles.Item(index);
    // The old name is tested before the prompt, so the user is not asked to type a name that could
    // not be used.
    if (HoldsPatternCharacters(picture->name)) {
        RefusePatternNames({Cp1251ToWx(picture->name)}, context.owner);
        return Renamed::Failed;
    }
    std::string newName = picture->name;
    if (!AskString(context.askForm, "Rename", "Enter new name:", newName) || newName == picture->name)
        return Renamed::Kept;
    if (!IsPlainName(newName)) {
        LogInvalidName(newName);
        return Renamed::Failed;
    }
    // The bytes are read first because MovePhoneFile needs them; a failed read therefore leaves
    // the phone's file alone.
    std::vector<char> data;
    std::string newPath = PhonePictureDir + newName;
    if (!ReadPicture(context.api, *picture, data) ||
        !MovePhoneFile(context.api, picture->path, newPath, data, PictureFileAttributes))
        return Renamed::Failed;
    // Changed only once the move succeeded, so the entry keeps naming the file the phone really
    // holds. The path goes with the name, as later reads and deletions use the path.
    CopyFixedText(picture->path, sizeof picture->path, newPath);
    CopyFixedText(picture->name, sizeof picture->name, newName);
    return Renamed::Done;
}

void RenameSelectedPictures(CommandContext& context, const ListRows& rows)
{
    bool renamed = false;
    CommandFailures notRenamed("Not renamed");
    ForEachSelectedRow(rows, [&](const std::string& caption) {
        int index = IndexOfFileNamed(PictureFiles, caption);
        Renamed result = index >= 0 ? RenamePicture(context, index) : Renamed::Kept;
        renamed = renamed || result == Renamed::Done;
        if (result == Renamed::Failed)
            notRenamed.Add(caption);
    });
    // When every prompt was cancelled or left unchanged, nothing is redrawn or logged.
    if (!renamed && !notRenamed.Any())
        return;
    // Shown after the walk, not within it, because the walk still takes its selection and captions
    // from these rows.
    context.showPictureRows();
    context.updateFreeSpace();
    notRenamed.LogEnd();
}

}  // namespace

void UploadPictures(CommandContext& context)
{
    PhoneCommandGuard guard(context.api);
    if (!guard.Acquired())
        return;
    // Asked before the chooser opens, so the user does not pick files for a phone whose free space
    // is unknown.
    int free = FreeSpaceBeforeWriting(context);
    if (free < 0)
        return;
    float available = float(free);
    std::vector<wxString> chosen =
        CurrentDialogs().ChooseFiles("Open", wxEmptyString, wxEmptyString, kPictureFilter,
                                     kChooseToOpen | kChooseMultipleFiles | kChooseExistingFile, context.owner);
    if (chosen.empty()) {
        LogLine(LogBlack, "Ready");
        return;
    }
    std::vector<Upload> uploads;
    std::vector<wxString> refused;
    std::vector<wxString> patterns;
    float needed = 0;
    for (const wxString& path : chosen) {
        Upload upload{std::string(path.fn_str()), std::string()};
        wxString localName = path.AfterLast('/');
        // The conversion comes first, as the pattern test below needs the phone's form of the
        // name. A name failing either test adds nothing to the space needed.
        if (!PhoneFileName(std::string(localName.fn_str()), upload.name)) {
            refused.push_back(localName);
            continue;
        }
        if (HoldsPatternCharacters(upload.name)) {
            patterns.push_back(localName);
            continue;
        }
        // The full local size is added even when a phone file of that name will be replaced; the
        // space that one would give back is not counted.
        needed += float(VF_WIN32::SizeOfFile(upload.localPath.c_str()));
        uploads.push_back(upload);
    }
    RefuseNamesOutsideCp1251(refused, context.owner);
    RefusePatternNames(patterns, context.owner);
    // No reserve is kept, unlike a skin install.
    if (needed > available) {
        // All or nothing: with 4096 bytes free, files of 3072 and 2048 need 5120, so the box says
        // 4.0 KB against 5.0 KB and neither is sent. An exact fit passes.
        CurrentDialogs().Message(wxString::Format("No free space. Available: %2.1f KB, need: %2.1f KB",
                                                  available / 1024, needed / 1024),
                                 "Error", wxOK | wxICON_WARNING, context.owner);
        LogLine(LogBlack, "Ready");
        return;
    }
    // Refused names join the failed uploads, so the closing summary covers everything chosen that
    // did not reach the phone.
    CommandFailures notUploaded("Not uploaded");
    for (const std::vector<wxString>* names : {&refused, &patterns})
        for (const wxString& name : *names)
            notUploaded.Add(name);
    // A failed picture does not stop the ones after it.
    for (const Upload& upload : uploads)
        if (!UploadPicture(context.api, upload))
            notUploaded.Add(upload.name);
    context.showPictureRows();
    context.updateFreeSpace();
    notUploaded.LogEnd();
}

void DownloadSelectedPictures(CommandContext& context, const ListRows& rows)
{
    PhoneCommandGuard guard(context.api);
    // The guard is tested first, so a command that cannot have the phone does not ask for a
    // selection either.
    if (!guard.Acquired() || AskedToSelect(context, rows))
        return;
    if (rows.SelectedCount() > 1)
        DownloadToFolder(context, rows);
    else
        DownloadOne(context, rows);
}

void DeleteSelectedPictures(CommandContext& context, const ListRows& rows)
{
    PhoneCommandGuard guard(context.api);
    if (!guard.Acquired() || AskedToSelect(context, rows))
        return;
    if (CurrentDialogs().Message("Delete selected file(s).", "Delete", wxYES_NO | wxICON_WARNING, context.owner) !=
        wxYES)
        return;
    // A picture the phone keeps stays listed.
    CommandFailures notDeleted("Not deleted");
    // Remove shifts the entries behind it, so an index serves one row only. The shown rows stay
    // untouched until the walk ends, which keeps the remaining captions valid.
    ForEachSelectedRow(rows, [&](const std::string& caption) {
        int index = IndexOfFileNamed(PictureFiles, caption);
        if (index < 0)
            return;
        if (context.api.FileDelete(PictureFiles.Item(index)->path) == -1)
            notDeleted.Add(caption);
        else
            PictureFiles.Remove(index);
    });
    context.showPictureRows();
    context.updateFreeSpace();
    notDeleted.LogEnd();
}

bool PictureListKey(CommandContext& context, const ListRows& rows, int key)
{
    // Tested before the guard, so ordinary list keys never try to take the phone.
    if (key != kRestartKey && key != kRenameKey)
        return false;
    PhoneCommandGuard guard(context.api);
    // The key counts as handled even when the phone is not available; false would pass it on to
    // the list.
    if (!guard.Acquired())
        return true;
    if (key == kRenameKey) {
        RenameSelectedPictures(context, rows);
        return true;
    }
    context.api.Restart();
    LogLine(LogBlack, "Ready");
    return true;
}

void ViewSelectedPicture(CommandContext& context, const ListRows& rows)
{
    if (rows.SelectedCount() != 1)
        return;
    int index = IndexOfFileNamed(PictureFiles, rows.Caption(rows.NextSelected(-1)));
    if (index < 0)
        return;
    // A refresh while the viewer is open may rebuild the list.
    const P2KFILE picture = *PictureFiles.Item(index);
    std::vector<char> data;
    {
        // The inner block releases the phone as soon as the bytes are read. Held any longer, the
        // guard would keep other commands out for as long as the viewer stays open.
        PhoneCommandGuard guard(context.api);
        if (!guard.Acquired() || !ReadPicture(context.api, picture, data))
            return;
    }
    if (!context.showPicture(picture.name, data))
        LogLine(LogBlack, "Invalid image file: %s", picture.path);
    LogLine(LogBlack, "Ready");
}

// Reorders PictureFiles itself, then shows the rows from it; this needs no guard, as the phone is
// not asked for anything.
void SortPictures(CommandContext& context, int column)
{
    SortByColumn(PictureFiles, column);
    context.showPictureRows();
}
