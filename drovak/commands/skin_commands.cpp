#include "skin_commands.h"

#include "ask_string.h"
#include "command_failures.h"
#include "dialogs_seam.h"
#include "dir_dialog.h"
#include "file_transfer.h"
#include "fixed_text.h"
#include "folder_utils.h"
#include "manager_globals.h"
#include "phone_lists.h"
#include "phone_view.h"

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

void SaveWallpaper(CP2KApi& api, const std::string& folder, const std::string& skinFile)
{
    std::vector<char> ski;
    if (!ReadLocalFile(folder + LocalFileName(skinFile), ski))
        return;
    std::string name = WallpaperName(ski);
    P2KFILE* picture = name.empty() ? nullptr : FindFileWithPath(PictureFiles, PhonePictureDir + name);
    std::vector<char> data;
    if (picture && ReadPhoneFile(api, picture->path, picture->size, PictureFileAttributes, data))
        WriteLocalFileBelow(folder, name, data);
}

// Copies the folder's files, then the wallpaper its skin file names.
void SaveSkinFolder(CP2KApi& api, P2KDIR& dir)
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
        if (ReadPhoneFile(api, file->path, file->size, FileAttributes, data) &&
            WriteLocalFileBelow(folder, rest, data) && skinFile.empty() &&
            strcasecmp(rest.c_str(), (name + ".ski").c_str()) == 0)
            skinFile = rest;
    }
    api.SetProgressPrefix("");
    if (!skinFile.empty())
        SaveWallpaper(api, folder, skinFile);
}

void DeletePhoneFiles(CP2KApi& api, TZ_List3<P2KFILE>& files)
{
    for (int i = 0; i < files.Count(); ++i)
        api.FileDelete(files.Item(i)->path);
}

// A file of a skin folder as the last listing knows it.
typedef std::vector<P2KFILE> SkinFolderFiles;

SkinFolderFiles FilesOf(P2KDIR& dir)
{
    SkinFolderFiles files;
    for (int i = 0; i < dir.files.Count(); ++i)
        files.push_back(*dir.files.Item(i));
    return files;
}

// The listing forgets a file moved away, so that nothing takes the file's
// old path (or the same in another case) for one still there.
void ForgetListedFile(const char* path)
{
    for (int i = SkinFiles.Count() - 1; i >= 0; --i)
        if (std::strcmp(SkinFiles.Item(i)->path, path) == 0)
            SkinFiles.Remove(i);
}

// Moves the files from the folder source into the folder target, the first
// characters of each name, as many as oldName has, giving way to newName (a
// shorter name stays as it is). A file that cannot be read or written
// stays where it was, named in notMoved; the result holds the files moved,
// at their new paths.
SkinFolderFiles MoveSkinFiles(CP2KApi& api, const SkinFolderFiles& files, const std::string& source,
                              const std::string& target, const std::string& oldName, const std::string& newName,
                              CommandFailures& notMoved)
{
    SkinFolderFiles moved;
    for (const P2KFILE& file : files) {
        std::vector<char> data;
        std::string name = PathAfter(file.path, source.size());
        if (name.size() >= oldName.size())
            name = newName + name.substr(oldName.size());
        if (!ReadPhoneFile(api, file.path, file.size, FileAttributes, data) ||
            !MovePhoneFile(api, file.path, target + name, data, FileAttributes)) {
            notMoved.Add(file.path);
            continue;
        }
        ForgetListedFile(file.path);
        P2KFILE now = file;
        CopyFixedText(now.path, sizeof now.path, target + name);
        moved.push_back(now);
    }
    return moved;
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

// The phone knows a folder by its name in any case and renames none: the
// files wait in a folder of their own while the old folder goes and one of
// the new name is made. When the old folder cannot go (it still holds a file
// that could not be moved) they come back to it under their new names.
void ChangeSkinFolderCase(CP2KApi& api, P2KDIR& dir, const std::string& newName, CommandFailures& notMoved)
{
    std::string oldName = dir.name;
    std::string source = PhoneSkinsPath + oldName + "/";
    std::string waiting = PhoneSkinsPath + WaitingFolderName(newName) + "/";
    SkinFolderFiles files = FilesOf(dir);
    api.DirectoryCreate(waiting.c_str(), FolderAttributes);
    SkinFolderFiles moved = MoveSkinFiles(api, files, source, waiting, oldName, newName, notMoved);
    bool emptied = moved.size() == files.size() && RemoveFolderByProbes(api, source, source + kProbeFileName);
    std::string target = source;
    if (emptied) {
        target = PhoneSkinsPath + newName + "/";
        api.DirectoryCreate(target.c_str(), FolderAttributes);
    } else {
        LogLine(LogRed, "%s still holds files that could not be moved; the folder keeps its name", source.c_str());
    }
    if (MoveSkinFiles(api, moved, waiting, target, newName, newName, notMoved).size() == moved.size())
        RemoveFolderByProbes(api, waiting, waiting + kProbeFileName);
}

// Moves the folder's files to the new name; false when the name was kept.
// A file that could not be moved stays in the old folder, named in notMoved.
bool RenameSkinFolder(CommandContext& context, P2KDIR& dir, CommandFailures& notMoved)
{
    std::string oldName = dir.name;
    std::string newName = oldName;
    if (!AskString(context.askForm, "Rename", "Enter new name:", newName) || newName == oldName)
        return false;
    if (!IsPlainName(newName)) {
        LogInvalidName(newName);
        return false;
    }
    CP2KApi& api = context.api;
    std::string source = PhoneSkinsPath + oldName + "/";
    std::string target = PhoneSkinsPath + newName + "/";
    if (SamePhonePath(source, target)) {
        ChangeSkinFolderCase(api, dir, newName, notMoved);
    } else {
        if (P2KDIR* existing = FindSkinDir(newName))
            DeletePhoneFiles(api, existing->files);
        else
            api.DirectoryCreate(target.c_str(), FolderAttributes);
        MoveSkinFiles(api, FilesOf(dir), source, target, oldName, newName, notMoved);
        RemoveFolderByProbes(api, source, source + kProbeFileName);
    }
    SkinsChanged = 1;
    return true;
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

bool RemoveFolderByProbes(CP2KApi& api, const std::string& folder, const std::string& probe)
{
    for (int attempt = 0; attempt < kFolderRemovalAttempts; ++attempt) {
        api.DirectoryDelete(folder.c_str());
        if (api.FileCreate(probe.c_str(), 0) == -1)
            return true;
        api.FileClose();
        api.FileDelete(probe.c_str());
    }
    return false;
}

void SaveSelectedSkins(CommandContext& context, const ListRows& rows)
{
    PhoneCommandGuard guard(context.api);
    if (!guard.Acquired())
        return;
    CDirDialog chooser = SkinFolderChooser();
    if (chooser.Browse(context.owner)) {
        CopyWithTrailingBackslash(SkinSaveFolder, sizeof SkinSaveFolder, chooser.result);
        ForEachSelectedRow(rows, [&](const std::string& caption) {
            if (P2KDIR* dir = FindSkinDir(caption))
                SaveSkinFolder(context.api, *dir);
        });
    }
    LogLine(LogBlack, "Ready");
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
    ForEachSelectedRow(rows, [&](const std::string& caption) {
        P2KDIR* dir = FindSkinDir(caption);
        if (!dir)
            return;
        DeletePhoneFiles(context.api, dir->files);
        std::string folder = PhoneSkinsPath + std::string(dir->name);
        RemoveFolderByProbes(context.api, folder, folder + "/" + kProbeFileName);
        SkinsChanged = 1;
    });
    context.refreshPhoneView(context.api.GetStatus());
}

void RenameSelectedSkins(CommandContext& context, const ListRows& rows)
{
    if (SkinDirs.Count() == 0)
        return;
    PhoneCommandGuard guard(context.api);
    if (!guard.Acquired())
        return;
    bool renamed = false;
    CommandFailures notMoved("Not moved, left in the old folder");
    ForEachSelectedRow(rows, [&](const std::string& caption) {
        P2KDIR* dir = FindSkinDir(caption);
        if (dir && RenameSkinFolder(context, *dir, notMoved))
            renamed = true;
    });
    if (renamed)
        context.refreshPhoneView(context.api.GetStatus());
    // After the refresh's "Ready", so that the status bar ends with them.
    if (notMoved.Any())
        notMoved.LogEnd();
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
