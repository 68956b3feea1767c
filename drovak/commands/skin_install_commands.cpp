#include "skin_install_commands.h"

#include "command_failures.h"
#include "cp1251.h"
#include "dialogs_seam.h"
#include "file_transfer.h"
#include "folder_utils.h"
#include "free_space.h"
#include "local_find.h"
#include "manager_globals.h"
#include "phone_lists.h"
#include "phone_names.h"
#include "phone_view.h"
#include "ski_patch.h"
#include "skin_transfer.h"

#include <cstdio>
#include <filesystem>
#include <strings.h>

namespace {

constexpr long long kReservedBytes = 30000;

const char kSkinFiles[] = "Skin files|*.ski";
// "*" for Windows' "*.*", which took names without a dot too.
const char kSkinOrBackupFiles[] = "Skin files|*.ski|Backup files (Open in Drovak\\Backups)|*";

struct ChosenSkin {
    std::string path;
    std::string folder;  // with a trailing separator
    std::string name;    // without folder and extension, Windows-1251 as on the phone
    std::string shown;   // the path as the log shows it
    bool nameFits;       // the name holds no character Windows-1251 lacks
};

ChosenSkin SkinAt(const std::string& path)
{
    std::filesystem::path file(path);
    ChosenSkin skin{path, file.parent_path().string() + "/", std::string(), ShownLocalPath(path), false};
    skin.nameFits = PhoneFileName(file.stem().string(), skin.name);
    return skin;
}

wxString ShownName(const std::string& localName)
{
    return wxString(localName.c_str(), *wxConvFileName);
}

wxString SkinFileName(const ChosenSkin& skin)
{
    return ShownName(std::filesystem::path(skin.path).filename().string());
}

// The phone names of the skin's archives; false, with a message, when the
// phone cannot store the skin's name or an archive's, so that nothing of the
// skin is written.
bool ArchivePhoneNames(const ChosenSkin& skin, TZ_List3<TZ_FILENAME>& archives, std::vector<std::string>& names,
                       wxWindow* owner)
{
    std::vector<wxString> refused;
    std::vector<wxString> patterns;
    if (!skin.nameFits)
        refused.push_back(SkinFileName(skin));
    for (int i = 0; i < archives.Count(); ++i) {
        names.emplace_back();
        if (!PhoneFileName(archives.Item(i)->find.name, names.back()))
            refused.push_back(ShownName(archives.Item(i)->find.name));
        else if (HoldsPatternCharacters(names.back()))
            patterns.push_back(ShownName(archives.Item(i)->find.name));
    }
    RefuseNamesOutsideCp1251(refused, owner);
    RefusePatternNames(patterns, owner);
    return refused.empty() && patterns.empty();
}

std::string LocalPath(const wxString& chosen)
{
    return std::string(chosen.fn_str());
}

const P2KFILE* SkinFile(P2KDIR& dir, const std::string& path)
{
    for (int i = 0; i < dir.files.Count(); ++i)
        if (path == dir.files.Item(i)->path)
            return dir.files.Item(i);
    return nullptr;
}

// A skin name read from a file or the phone names a folder and files on the
// phone: it must be a plain name, and name one folder, not a pattern. False,
// with a message, for any other.
bool PlainSkinName(const std::string& name, wxWindow* owner)
{
    if (!IsPlainName(name)) {
        LogInvalidName(name);
        return false;
    }
    if (HoldsPatternCharacters(name)) {
        RefusePatternNames({Cp1251ToWx(name)}, owner);
        return false;
    }
    return true;
}

// The local file of that name in the folder, its case ignored as on the
// phone's old system; empty when there is none.
std::string FindIgnoringCase(const std::string& folder, const std::string& name)
{
    for (const LocalFindEntry& entry : FindLocal(folder + name))
        if (!entry.isFolder && strcasecmp(entry.find.name, name.c_str()) == 0)
            return folder + entry.find.name;
    return std::string();
}

wxString ChooseSkinFile(CommandContext& context, const char* filter, const char* title)
{
    return CurrentDialogs().ChooseFile(title, wxEmptyString, wxEmptyString, filter,
                                       kChooseToOpen | kChooseExistingFile, context.owner);
}

// The scripts, then the skin file; false when the command ends there.
bool ChooseScriptsAndSkin(CommandContext& context, const char* filter, const char* title, std::string& path)
{
    if (!context.chooseScripts(true))
        return false;
    wxString chosen = ChooseSkinFile(context, filter, title);
    if (chosen.empty()) {
        LogLine(LogBlack, "Ready");
        return false;
    }
    path = LocalPath(chosen);
    return true;
}

// The wallpaper beside the skin, when there is one, replaces the phone's
// picture of that name; false, with a message, when that name cannot go to
// the phone.
bool AddWallpaper(std::vector<InstallFile>& files, const std::string& skinFolder, const std::string& wallpaper,
                  wxWindow* owner)
{
    if (wallpaper.empty())
        return true;
    std::string local = FindIgnoringCase(skinFolder, LocalFileName(wallpaper));
    if (local.empty())
        return true;
    if (HoldsPatternCharacters(wallpaper)) {
        RefusePatternNames({Cp1251ToWx(wallpaper)}, owner);
        return false;
    }
    std::string bytes;
    if (ReadSkinFile(local, bytes))
        files.push_back({std::string(PhonePictureDir) + wallpaper, bytes, PictureFileAttributes, ""});
    return true;
}

// The archives found beside the skin, under their phone names; one that
// cannot be read is skipped.
void AddArchives(std::vector<InstallFile>& files, TZ_List3<TZ_FILENAME>& archives,
                 const std::vector<std::string>& archiveNames, const std::string& target)
{
    for (int i = 0; i < archives.Count(); ++i) {
        std::string bytes;
        const TZ_FILENAME& archive = *archives.Item(i);
        if (!ReadSkinFile(archive.path, bytes))
            continue;
        char prefix[40];
        std::snprintf(prefix, sizeof prefix, "%d of %d : ", i + 1, archives.Count());
        files.push_back({target + archiveNames[size_t(i)], bytes, FileAttributes, prefix});
    }
}

// Puts the skin on the phone and refreshes the view. A skin that does not
// get there ends the command with its failure in red, except on a phone
// without the room, which the box has told.
void InstallSkin(CommandContext& context, const std::string& skinPath)
{
    ChosenSkin skin = SkinAt(skinPath);
    TZ_List3<TZ_FILENAME> archives;
    std::string archiveMask = std::filesystem::path(skin.path).stem().string() + "*.dat";
    FindFiles(skin.folder.c_str(), archiveMask.c_str(), "*.*", 0, &archives);
    std::vector<std::string> archiveNames;
    // A name the phone cannot store is told first: as it would be stored,
    // it may read as a pattern.
    if (!ArchivePhoneNames(skin, archives, archiveNames, context.owner))
        return;
    std::string content;
    if (!PlainSkinName(skin.name, context.owner) || !ReadSkinFile(skin.path, content))
        return;
    long long needed = (long long)content.size();
    for (int i = 0; i < archives.Count(); ++i)
        needed += (long long)archives.Item(i)->find.size;

    int free = FreeSpaceBeforeWriting(context);
    if (free < 0)
        return;
    if (free < needed + kReservedBytes) {
        char text[200];
        std::snprintf(text, sizeof text, "No free space. Available: %d, needed: %lld (30KB reserved)", free, needed);
        CurrentDialogs().Message(text, "Error", wxOK | wxICON_ERROR, context.owner);
        LogLine(LogRed, "%s", text);
        LogLine(LogBlack, "Ready");
        return;
    }
    // The skin is read and patched before anything on the phone changes.
    JoinedSki joined = PatchSkinContent(content, skin.shown, skin.name, true);
    if (!joined.complete)
        return;

    std::vector<InstallFile> files{{std::string(PhoneSkinsPath) + skin.name + "/" + skin.name + ".ski", joined.text,
                                    FileAttributes, ""}};
    if (!AddWallpaper(files, skin.folder, joined.wallpaper, context.owner))
        return;
    AddArchives(files, archives, archiveNames, std::string(PhoneSkinsPath) + skin.name + "/");
    P2KDIR* installed = FindSkinDir(skin.name);
    std::string failure = InstallSkinFiles(context.api, std::string(PhoneSkinsPath) + skin.name + "/",
                                           FolderAttributes, installed ? &installed->files : nullptr, FileAttributes,
                                           files);
    // An install put back leaves the phone as it was: no restart to offer.
    if (failure.empty())
        SkinsChanged = 1;
    context.refreshPhoneView(context.api.GetStatus());
    // The command ends with its failure, not with the refresh's "Ready".
    if (!failure.empty())
        LogLine(LogRed, "Install of %s failed; %s", skin.name.c_str(), failure.c_str());
}

// Replaces the phone's skin file of the listed size (present: what it holds,
// when read already) when the phone has room; false, in red, when it is not
// replaced.
bool ReplacePhoneSkinFile(CommandContext& context, const std::string& path, unsigned listedSize,
                          const std::string* present, const std::string& text)
{
    int free = context.updateFreeSpace();
    if (free < 0) {
        LogLine(LogRed, "The phone's free space could not be read; %s is left as it was", path.c_str());
        return false;
    }
    // A phone over its quota tells 0 however far over it is: the room the
    // old file leaves is counted only on a phone that tells some.
    long long room = free > 0 ? (long long)free + listedSize : 0;
    if (room < (long long)text.size()) {
        LogLine(LogRed, "No free space for the patched %s; it is left as it was", path.c_str());
        return false;
    }
    std::string failure = ReplacePhoneFile(context.api, path, present, text, FileAttributes);
    if (!failure.empty())
        LogLine(LogRed, "%s is not replaced; %s", path.c_str(), failure.c_str());
    return failure.empty();
}

// False when the skin file could not be patched; a folder without its skin
// file is passed over.
bool PatchSkinInPhone(CommandContext& context, const std::string& name)
{
    P2KDIR* dir = FindSkinDir(name);
    if (!dir)
        return true;
    if (!PlainSkinName(name, context.owner))
        return false;
    std::string path = std::string(PhoneSkinsPath) + name + "/" + name + ".ski";
    const P2KFILE* skinFile = SkinFile(*dir, path);
    if (!skinFile)
        return true;
    unsigned size = unsigned(skinFile->size);
    std::string content;
    if (!GetPhoneFile(context.api, path, FileAttributes, size, content))
        return false;
    JoinedSki joined = PatchSkinContent(content, path, name, false);
    if (!joined.complete || !ReplacePhoneSkinFile(context, path, size, &content, joined.text))
        return false;
    SkinsChanged = 1;
    return true;
}

// False when the skin file is not patched.
bool PatchSkinOnDisk(const std::string& path)
{
    std::string content;
    if (!ReadSkinFile(path, content))
        return false;
    // The backup comes first: without it the skin file is not touched.
    if (!WriteLocalFile(path + ".backup", std::vector<char>(content.begin(), content.end())))
        return false;
    ChosenSkin skin = SkinAt(path);
    JoinedSki joined = PatchSkinContent(content, skin.shown, skin.name, false);
    return joined.complete && WriteLocalFile(path, std::vector<char>(joined.text.begin(), joined.text.end()));
}

void LoadOnlySkinFile(CommandContext& context, const std::string& skinPath)
{
    ChosenSkin skin = SkinAt(skinPath);
    std::string content;
    if (!ReadSkinFile(skin.path, content))
        return;
    if (!skin.nameFits) {
        RefuseNamesOutsideCp1251({SkinFileName(skin)}, context.owner);
        return;
    }
    if (!PlainSkinName(skin.name, context.owner))
        return;
    if (!FindSkinDir(skin.name)) {
        CurrentDialogs().Message(wxString::Format("Skin '%s' is not installed.", Cp1251ToWx(skin.name)), "Error",
                                 wxOK | wxICON_ERROR, context.owner);
        return;
    }
    JoinedSki joined = PatchSkinContent(content, skin.shown, skin.name, true);
    if (!joined.complete)
        return;
    std::string path = std::string(PhoneSkinsPath) + skin.name + "/" + skin.name + ".ski";
    const P2KFILE* installed = SkinFile(*FindSkinDir(skin.name), path);
    // What the phone holds there is read when the change begins.
    bool loaded =
        ReplacePhoneSkinFile(context, path, installed ? unsigned(installed->size) : 0, nullptr, joined.text);
    CommandFailures notLoaded("Not loaded");
    if (loaded)
        SkinsChanged = 1;
    else
        notLoaded.Add(skin.name);
    notLoaded.LogEnd();
}

}  // namespace

void InstallChosenSkin(CommandContext& context)
{
    PhoneCommandGuard guard(context.api);
    if (!guard.Acquired())
        return;
    std::string path;
    if (ChooseScriptsAndSkin(context, kSkinFiles, "Install...", path))
        InstallSkin(context, path);
}

void PatchSelectedSkinsInPhone(CommandContext& context, const ListRows& rows)
{
    if (rows.SelectedCount() == 0)
        return;
    PhoneCommandGuard guard(context.api);
    if (!guard.Acquired())
        return;
    if (!context.chooseScripts(true))
        return;
    std::vector<std::string> names;
    ForEachSelectedRow(rows, [&](const std::string& caption) { names.push_back(caption); });
    CommandFailures notPatched("Not patched");
    for (const std::string& name : names)
        if (!PatchSkinInPhone(context, name))
            notPatched.Add(name);
    notPatched.LogEnd();
}

void PatchChosenSkinOnDisk(CommandContext& context)
{
    PhoneCommandGuard guard(context.api);
    if (!guard.Acquired())
        return;
    if (!context.chooseScripts(false))
        return;
    wxString chosen = ChooseSkinFile(context, kSkinFiles, "Patch SKI on hard disk...");
    if (chosen.empty())
        return;
    context.copyScriptChecks();
    CommandFailures notPatched("Not patched");
    if (!PatchSkinOnDisk(LocalPath(chosen)))
        notPatched.Add(chosen);
    notPatched.LogEnd();
}

void LoadOnlyChosenSkinFile(CommandContext& context)
{
    PhoneCommandGuard guard(context.api);
    if (!guard.Acquired())
        return;
    std::string path;
    if (ChooseScriptsAndSkin(context, kSkinOrBackupFiles, "Load only SKI file...", path))
        LoadOnlySkinFile(context, path);
}
