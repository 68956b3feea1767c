#include "skin_commands.h"

#include "ask_string.h"
#include "command_failures.h"
#include "cp1251.h"
#include "dialogs_seam.h"
#include "dir_dialog.h"
#include "file_transfer.h"
#include "fixed_text.h"
#include "folder_utils.h"
#include "manager_globals.h"
#include "phone_file_transaction.h"
#include "phone_lists.h"
#include "phone_names.h"
#include "phone_view.h"
#include "skin_transfer.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

char SkinSaveFolder[10000] = "";
const char kProbeFileName[] = "drovak_tf";

namespace {

const char kWallpaperKey[] = "6 1015 ";

// The part of a phone path after its first n characters.
std::string PathAfter(const char* path, size_t n)
{
    std::string text(path);
    return text.size() >= n ? text.substr(n) : std::string();
}

void SaveWallpaper(CP2KApi& api, const std::string& folder, const std::string& skinFile, CommandFailures& notSaved)
{
    std::vector<char> ski;
    if (!ReadLocalFile(folder + LocalFileName(skinFile), ski))
        return;
    std::string name = WallpaperName(ski);
    P2KFILE* picture = name.empty() ? nullptr : FindFileWithPath(PictureFiles, PhonePictureDir + name);
    std::vector<char> data;
    if (picture && !(ReadPhoneFile(api, picture->path, picture->size, PictureFileAttributes, data) &&
                     WriteLocalFileBelow(folder, name, data)))
        notSaved.Add(std::string(picture->path));
}

// Copies the folder's files, then the wallpaper its skin file names; a
// phone file that is not saved is named in notSaved.
void SaveSkinFolder(CP2KApi& api, P2KDIR& dir, CommandFailures& notSaved)
{
    std::string name = dir.name;
    std::string folder = SkinSaveFolder + LocalFileName(name) + "/";
    CreateFolderPath(folder.c_str());
    size_t phoneFolder = std::strlen(PhoneSkinsPath) + name.size() + 1;
    // A phone ignores case, so "BLUE.SKI" is Blue's skin file too.
    std::string skinFile;
    int count = dir.files.Count();
    for (int k = 0; k < count; ++k) {
        P2KFILE* file = dir.files.Item(k);
        char prefix[40];
        std::snprintf(prefix, sizeof prefix, "%d of %d : ", k + 1, count);
        api.SetProgressPrefix(prefix);
        std::string rest = PathAfter(file->path, phoneFolder);
        std::vector<char> data;
        if (!ReadPhoneFile(api, file->path, file->size, FileAttributes, data) ||
            !WriteLocalFileBelow(folder, rest, data))
            notSaved.Add(std::string(file->path));
        else if (skinFile.empty() && strcasecmp(rest.c_str(), (name + ".ski").c_str()) == 0)
            skinFile = rest;
    }
    api.SetProgressPrefix("");
    if (!skinFile.empty())
        SaveWallpaper(api, folder, skinFile, notSaved);
}

// False when a file could not be deleted.
// How many of the files the phone deleted.
int DeletePhoneFiles(CP2KApi& api, TZ_List3<P2KFILE>& files)
{
    int deleted = 0;
    for (int i = 0; i < files.Count(); ++i)
        if (api.FileDelete(files.Item(i)->path) != -1)
            ++deleted;
    return deleted;
}

// Deletes within the transaction; false when it is undone.
bool DeleteFilesOf(PhoneFileTransaction& change, TZ_List3<P2KFILE>& files)
{
    bool deleted = true;
    for (int i = 0; deleted && i < files.Count(); ++i)
        deleted = change.Delete(files.Item(i)->path);
    return deleted;
}

// A file of a skin folder on its way to the new name: the bytes the phone
// holds, read before anything changes, its name in the new folder and the
// path it has now.
struct MovingFile {
    P2KFILE listed;
    std::string bytes;
    std::string name;
    std::string at;
};

// Each file leaves where it is for the folder; false when the transaction
// is undone.
bool MoveFiles(PhoneFileTransaction& move, std::vector<MovingFile>& files, const std::string& folder)
{
    for (MovingFile& file : files) {
        if (!move.Delete(file.at) || !move.Write(folder + file.name, file.bytes))
            return false;
        file.at = folder + file.name;
    }
    return true;
}

// The folder's files read whole, each with its new name: the first
// characters, as many as the old name has, give way to the new name (a
// shorter name stays as it is). False, in red, when one cannot be read.
bool ReadSkinFolder(CP2KApi& api, P2KDIR& dir, const std::string& newName, std::vector<MovingFile>& files)
{
    std::string oldName = dir.name;
    size_t folder = std::strlen(PhoneSkinsPath) + oldName.size() + 1;
    for (int i = 0; i < dir.files.Count(); ++i) {
        const P2KFILE& listed = *dir.files.Item(i);
        MovingFile file{listed, std::string(), PathAfter(listed.path, folder), listed.path};
        if (file.name.size() >= oldName.size())
            file.name = newName + file.name.substr(oldName.size());
        if (!GetPhoneFile(api, file.listed.path, FileAttributes, unsigned(file.listed.size), file.bytes)) {
            LogLine(LogRed, "Cannot read %s; %s keeps its name", file.listed.path, oldName.c_str());
            return false;
        }
        files.push_back(file);
    }
    return true;
}

// Another listed skin folder of that name in any case: the phone takes it
// for the same folder.
P2KDIR* FolderNamedAs(const std::string& name, const P2KDIR& renamed)
{
    for (int i = 0; i < SkinDirs.Count(); ++i)
        if (SkinDirs.Item(i) != &renamed && SamePhonePath(SkinDirs.Item(i)->name, name))
            return SkinDirs.Item(i);
    return nullptr;
}

// A skin folder name that no listed folder has in any case, for the files
// to wait in while their folder is made anew.
std::string WaitingFolderName(const std::string& name)
{
    for (int n = 0;; ++n) {
        std::string candidate = name + ".tmp" + (n ? std::to_string(n) : std::string());
        bool taken = false;
        for (int i = 0; i < SkinDirs.Count() && !taken; ++i)
            taken = SamePhonePath(SkinDirs.Item(i)->name, candidate);
        if (!taken)
            return candidate;
    }
}

// Removes a folder the rename emptied. False when the phone went away
// meanwhile: the rename cannot be known whole then. A folder the phone keeps
// is said in red and stays.
bool RemoveEmptiedFolder(CP2KApi& api, const std::string& folder)
{
    FolderRemoval removal = RemoveFolderByProbes(api, folder, folder + kProbeFileName);
    if (removal == FolderRemoval::Kept)
        LogLine(LogRed, "%s is not removed: it holds files the list did not show", folder.c_str());
    return removal != FolderRemoval::Unknown;
}

// The files go to the target folder in one transaction with what that
// folder held, so that a failure at any step, the old folder's removal
// included, puts every file back where it was, in the folder of the old
// name's case. A change of case only waits in a folder of its own: the phone
// knows both names as one folder and renames none, so the old folder goes
// and one of the new name is made.
// Empty when renamed; otherwise what the phone holds now, for a red line.
std::string MoveSkinFolder(CP2KApi& api, P2KDIR& dir, P2KDIR* existing, const std::string& folderName,
                           std::vector<MovingFile>& files)
{
    std::string source = PhoneSkinsPath + std::string(dir.name) + "/";
    std::string target = PhoneSkinsPath + folderName + "/";
    bool caseOnly = SamePhonePath(source, target);
    std::string first = caseOnly ? PhoneSkinsPath + WaitingFolderName(folderName) + "/" : target;
    PhoneFileTransaction move(api);
    for (int i = 0; existing && i < existing->files.Count(); ++i)
        move.Cover(existing->files.Item(i)->path, FileAttributes);
    if (!existing)
        move.CoverNewFolder(first);
    for (MovingFile& file : files) {
        move.Cover(file.listed.path, FileAttributes, &file.bytes);
        move.Cover(first + file.name, FileAttributes, nullptr, &file.bytes);
        move.Cover(target + file.name, FileAttributes, nullptr, &file.bytes);
    }
    // Put back, the old folder comes again in its own case; a change of
    // case only makes the new one after it is gone.
    move.CoverRemovedFolder(source);
    if (caseOnly)
        move.CoverNewFolder(target);
    bool done = move.Begin() &&
                (existing ? DeleteFilesOf(move, existing->files) : move.CreateFolder(first, FolderAttributes)) &&
                MoveFiles(move, files, first) && RemoveEmptiedFolder(api, source);
    if (caseOnly)
        done = done && move.CreateFolder(target, FolderAttributes) && MoveFiles(move, files, target) &&
               RemoveEmptiedFolder(api, first);
    if (!done) {
        move.Fail();
        return move.Outcome();
    }
    move.Commit();
    return std::string();
}

// Until the refresh, the later rows of the command find the folders as the
// phone now holds them: a listed size that no longer holds would read a
// file short.
void ListRenamedFolder(P2KDIR& dir, P2KDIR* existing, const std::string& folderName,
                       const std::vector<MovingFile>& files)
{
    CopyFixedText(dir.name, sizeof dir.name, folderName);
    dir.files.Clear();
    for (const MovingFile& file : files) {
        P2KFILE moved = file.listed;
        CopyFixedText(moved.path, sizeof moved.path, PhoneSkinsPath + folderName + "/" + file.name);
        CopyFixedText(moved.name, sizeof moved.name, moved.path);
        dir.files.Add(moved);
    }
    for (int i = 0; existing && i < SkinDirs.Count(); ++i)
        if (SkinDirs.Item(i) == existing)
            SkinDirs.Remove(i);
}

enum class Renamed { Kept, Done, Failed };

// Gives the folder the name the user types.
Renamed RenameSkinFolder(CommandContext& context, P2KDIR& dir)
{
    std::string oldName = dir.name;
    if (HoldsPatternCharacters(oldName)) {
        RefusePatternNames({Cp1251ToWx(oldName)}, context.owner);
        return Renamed::Failed;
    }
    std::string newName = oldName;
    if (!AskString(context.askForm, "Rename", "Enter new name:", newName) || newName == oldName)
        return Renamed::Kept;
    if (!IsPlainName(newName)) {
        LogInvalidName(newName);
        return Renamed::Kept;
    }
    std::vector<MovingFile> files;
    if (!ReadSkinFolder(context.api, dir, newName, files))
        return Renamed::Failed;
    // Into a folder of the name in another case, the phone's folder keeps
    // its own.
    P2KDIR* existing = FolderNamedAs(newName, dir);
    std::string folderName = existing ? existing->name : newName;
    std::string failure = MoveSkinFolder(context.api, dir, existing, folderName, files);
    if (!failure.empty()) {
        LogLine(LogRed, "%s is not renamed; %s", oldName.c_str(), failure.c_str());
        return Renamed::Failed;
    }
    ListRenamedFolder(dir, existing, folderName, files);
    SkinsChanged = 1;
    return Renamed::Done;
}

CDirDialog SkinFolderChooser()
{
    CDirDialog chooser;
    CopyFixedText(chooser.title, sizeof chooser.title, "Select directory");
    CopyFixedText(chooser.prompt, sizeof chooser.prompt, "Select directory to save skin(s):");
    CopyFixedText(chooser.startFolder, sizeof chooser.startFolder, SkinSaveFolder);
    return chooser;
}

}  // namespace

std::string WallpaperName(const std::vector<char>& skinFile)
{
    std::string found;
    size_t start = 0;
    while (start < skinFile.size()) {
        size_t end = start;
        while (end < skinFile.size() && static_cast<unsigned char>(skinFile[end]) > 13)
            ++end;
        std::string line(skinFile.begin() + start, skinFile.begin() + end);
        size_t key = line.find(kWallpaperKey);
        if (key != std::string::npos)
            found = line.substr(key + sizeof kWallpaperKey - 1);
        start = end + 1;
    }
    size_t slash = found.find_last_of("\\/");
    return slash == std::string::npos ? found : found.substr(slash + 1);
}

FolderRemoval RemoveFolderByProbes(CP2KApi& api, const std::string& folder, const std::string& probe)
{
    for (int attempt = 0; attempt < kFolderRemovalAttempts; ++attempt) {
        api.DirectoryDelete(folder.c_str());
        // A probe fails on a phone that is gone as well.
        if (api.FileCreate(probe.c_str(), 0) == -1)
            return api.GetStatus() == 1 ? FolderRemoval::Removed : FolderRemoval::Unknown;
        api.FileClose();
        api.FileDelete(probe.c_str());
    }
    return FolderRemoval::Kept;
}

void SaveSelectedSkins(CommandContext& context, const ListRows& rows)
{
    PhoneCommandGuard guard(context.api);
    if (!guard.Acquired())
        return;
    CDirDialog chooser = SkinFolderChooser();
    CommandFailures notSaved("Not saved");
    if (chooser.Browse(context.owner)) {
        CopyWithTrailingBackslash(SkinSaveFolder, sizeof SkinSaveFolder, chooser.result);
        ForEachSelectedRow(rows, [&](const std::string& caption) {
            if (P2KDIR* dir = FindSkinDir(caption))
                SaveSkinFolder(context.api, *dir, notSaved);
        });
    }
    notSaved.LogEnd();
}

void DeleteSelectedSkins(CommandContext& context, const ListRows& rows)
{
    PhoneCommandGuard guard(context.api);
    if (!guard.Acquired())
        return;
    if (CurrentDialogs().Message("Delete selected skin(s)?", "Delete", wxYES_NO | wxICON_QUESTION, context.owner) !=
        wxYES) {
        LogLine(LogBlack, "Ready");
        return;
    }
    CommandFailures notDeleted("Not deleted");
    ForEachSelectedRow(rows, [&](const std::string& caption) {
        P2KDIR* dir = FindSkinDir(caption);
        if (!dir)
            return;
        int deleted = DeletePhoneFiles(context.api, dir->files);
        std::string folder = PhoneSkinsPath + std::string(dir->name);
        bool removed = RemoveFolderByProbes(context.api, folder, folder + "/" + kProbeFileName) == FolderRemoval::Removed;
        if (!removed || deleted < dir->files.Count())
            notDeleted.Add(std::string(dir->name));
        if (removed || deleted > 0)
            SkinsChanged = 1;
    });
    context.refreshPhoneView(context.api.GetStatus());
    // After the refresh's "Ready", so that the status bar ends with them.
    if (notDeleted.Any())
        notDeleted.LogEnd();
}

void RenameSelectedSkins(CommandContext& context, const ListRows& rows)
{
    if (SkinDirs.Count() == 0)
        return;
    PhoneCommandGuard guard(context.api);
    if (!guard.Acquired())
        return;
    bool refresh = false;
    CommandFailures notRenamed("Not renamed");
    ForEachSelectedRow(rows, [&](const std::string& caption) {
        P2KDIR* dir = FindSkinDir(caption);
        Renamed renamed = dir ? RenameSkinFolder(context, *dir) : Renamed::Kept;
        refresh = refresh || renamed != Renamed::Kept;
        if (renamed == Renamed::Failed)
            notRenamed.Add(caption);
    });
    if (refresh)
        context.refreshPhoneView(context.api.GetStatus());
    if (notRenamed.Any())
        notRenamed.LogEnd();
}

void SortSkins(CommandContext& context, int column)
{
    SortByColumn(SkinDirs, column);
    context.showSkinRows();
}

void RestartPhone(CommandContext& context)
{
    // Reached through the log's message processing while another command
    // holds the phone, it would cut into that command.
    PhoneCommandGuard guard(context.api);
    if (!guard.Acquired())
        return;
    SkinsChanged = context.api.Restart() != -1 ? 1 : 0;
    LogLine(LogBlack, "Ready");
}
