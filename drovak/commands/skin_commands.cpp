#include "skin_commands.h"

#include "ask_string.h"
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

// Moves the folder's files to the new name; false when the name was kept.
bool RenameSkinFolder(CommandContext& context, P2KDIR& dir)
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
    std::string target = PhoneSkinsPath + newName + "/";
    if (P2KDIR* existing = FindSkinDir(newName))
        DeletePhoneFiles(api, existing->files);
    else
        api.DirectoryCreate(target.c_str(), FolderAttributes);

    std::string source = PhoneSkinsPath + oldName + "/";
    for (int i = 0; i < dir.files.Count(); ++i) {
        P2KFILE* file = dir.files.Item(i);
        std::vector<char> data;
        if (!ReadPhoneFile(api, file->path, file->size, FileAttributes, data))
            continue;
        // The first characters of each name, as many as the old skin name
        // has, give way to the new name; a shorter name stays as it is.
        std::string name = PathAfter(file->path, source.size());
        if (name.size() >= oldName.size())
            name = newName + name.substr(oldName.size());
        MovePhoneFile(api, file->path, target + name, data, FileAttributes);
    }
    // A change of case only keeps the one folder the phone knows by both names.
    if (!SamePhonePath(source, target))
        RemoveFolderByProbes(api, source, source + kProbeFileName);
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

void RemoveFolderByProbes(CP2KApi& api, const std::string& folder, const std::string& probe)
{
    for (int attempt = 0; attempt < kFolderRemovalAttempts; ++attempt) {
        api.DirectoryDelete(folder.c_str());
        if (api.FileCreate(probe.c_str(), 0) == -1)
            return;
        api.FileClose();
        api.FileDelete(probe.c_str());
    }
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
    ForEachSelectedRow(rows, [&](const std::string& caption) {
        P2KDIR* dir = FindSkinDir(caption);
        if (dir && RenameSkinFolder(context, *dir))
            renamed = true;
    });
    if (renamed)
        context.refreshPhoneView(context.api.GetStatus());
}
