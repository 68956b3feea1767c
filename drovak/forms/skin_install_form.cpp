#include "main_form.h"

#include "command_failures.h"
#include "cp1251.h"
#include "dialogs_seam.h"
#include "file_transfer.h"
#include "fixed_text.h"
#include "folder_utils.h"
#include "local_find.h"
#include "manager_globals.h"
#include "patches_form.h"
#include "phone_names.h"
#include "phone_view.h"
#include "ski_lines.h"
#include "ski_patch.h"
#include "skin_transfer.h"

#include <wx/filedlg.h>

#include <cstring>
#include <filesystem>

namespace {

constexpr long long kReservedBytes = 30000;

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
    if (!skin.nameFits)
        refused.push_back(SkinFileName(skin));
    for (int i = 0; i < archives.Count(); ++i) {
        names.emplace_back();
        if (!PhoneFileName(archives.Item(i)->find.name, names.back()))
            refused.push_back(ShownName(archives.Item(i)->find.name));
    }
    RefuseNamesOutsideCp1251(refused, owner);
    return refused.empty();
}

std::string LocalPath(const wxString& chosen)
{
    return std::string(chosen.fn_str());
}

P2KDIR* SkinDirNamed(const std::string& name)
{
    for (int i = 0; i < SkinDirs.Count(); ++i)
        if (name == SkinDirs.Item(i)->name)
            return SkinDirs.Item(i);
    return nullptr;
}

// SkiLines from a skin file's content; false (and a red line) when the
// content gives no lines a patch can work on.
bool SplitSkinFile(const std::string& content, const std::string& path)
{
    SplitSkiText(content);
    if (SkiLinesOverflowed()) {
        LogLine(LogRed, "%s is too large to patch: its lines would take more than %d MB of memory", path.c_str(),
                int(kSkiLinesMemoryMax >> 20));
        return false;
    }
    if (SkiLines.Count() == 0) {
        LogLine(LogRed, "%s holds no lines", path.c_str());
        return false;
    }
    int cut = 0;
    size_t run = 0;
    for (char c : content) {
        run = static_cast<unsigned char>(c) > 13 ? run + 1 : 0;
        cut += run == kSkiLineMax + 1;
    }
    if (cut == 1)
        LogLine(LogRed, "1 line of %s was longer than %d bytes and is cut", path.c_str(), int(kSkiLineMax));
    else if (cut > 1)
        LogLine(LogRed, "%d lines of %s were longer than %d bytes and are cut", cut, path.c_str(), int(kSkiLineMax));
    return true;
}

// Split, scripts, join: the text to write, or nothing (complete false) when
// the file or the run did not give one.
JoinedSki PatchSkinContent(const std::string& content, const std::string& path, const std::string& skinName,
                           bool rewriteWallpaper)
{
    JoinedSki joined;
    joined.complete = false;
    if (SplitSkinFile(content, path)) {
        CopyFixedText(CurrentSkinName, sizeof CurrentSkinName, skinName);
        RunPatchScripts();
        joined = JoinSkiLines(rewriteWallpaper);
    }
    ClearSkiLines();
    return joined;
}

const P2KFILE* SkinFile(P2KDIR& dir, const std::string& path)
{
    for (int i = 0; i < dir.files.Count(); ++i)
        if (path == dir.files.Item(i)->path)
            return dir.files.Item(i);
    return nullptr;
}

// A skin name read from a file or the phone names a folder and files on the
// phone: it must be a plain name.
bool PlainSkinName(const std::string& name)
{
    if (IsPlainName(name))
        return true;
    LogInvalidName(name);
    return false;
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

}  // namespace

bool TForm1::ChooseScripts(bool copyChecks)
{
    if (!Form3)
        return false;
    Form3->clb->Clear();
    for (int i = 0; i < ScriptList.Count(); ++i) {
        Form3->clb->Append(Cp1251ToWx(ScriptList.Item(i)->description));
        Form3->clb->Check(unsigned(i), ScriptList.Item(i)->enabled != 0);
    }
    Form3->btnClose->Show();
    if (ScriptList.Count() > 0) {
        Form3->ShowModal();
        if (!Form3->result)
            return false;
    }
    Form3->btnClose->Hide();
    if (copyChecks)
        CopyScriptChecks();
    return true;
}

void TForm1::CopyScriptChecks()
{
    for (int i = 0; i < ScriptList.Count() && unsigned(i) < Form3->clb->GetCount(); ++i)
        ScriptList.Item(i)->enabled = Form3->clb->IsChecked(unsigned(i)) ? 1 : 0;
}

wxString TForm1::ChooseSkinFile(const FileDialogSpec& dialog, const char* title)
{
    return CurrentDialogs().ChooseFile(title, wxEmptyString, dialog.fileName, dialog.filter,
                                       wxFD_OPEN | wxFD_FILE_MUST_EXIST, this);
}

bool TForm1::ChooseScriptsAndSkin(const FileDialogSpec& dialog, const char* title, std::string& path)
{
    FocusIgnoringFailure(lv2);
    if (!ChooseScripts(true))
        return false;
    wxString chosen = ChooseSkinFile(dialog, title);
    if (chosen.empty()) {
        LogLine(LogBlack, "Ready");
        return false;
    }
    path = LocalPath(chosen);
    return true;
}

void TForm1::BitBtn1Click(wxCommandEvent&)
{
    PhoneCommandGuard guard(*p2kApi);
    if (!guard.Acquired())
        return;
    HandlerScope running(*this);
    std::string path;
    if (ChooseScriptsAndSkin(OSki, "Install...", path) && !InstallSkin(path))
        LogLine(LogBlack, "Ready");
}

bool TForm1::InstallSkin(const std::string& skinPath)
{
    ChosenSkin skin = SkinAt(skinPath);
    std::string content;
    if (!PlainSkinName(skin.name) || !ReadSkinFile(skin.path, content))
        return false;
    TZ_List3<TZ_FILENAME> archives;
    std::string archiveMask = std::filesystem::path(skin.path).stem().string() + "*.dat";
    FindFiles(skin.folder.c_str(), archiveMask.c_str(), "*.*", 0, &archives);
    std::vector<std::string> archiveNames;
    if (!ArchivePhoneNames(skin, archives, archiveNames, this))
        return false;
    long long needed = (long long)content.size();
    for (int i = 0; i < archives.Count(); ++i)
        needed += (long long)archives.Item(i)->find.size;

    int free = UpdateFreeSpace();
    if (free < needed + kReservedBytes) {
        char text[200];
        std::snprintf(text, sizeof text, "No free space. Available: %d, needed: %lld (30KB reserved)", free, needed);
        CurrentDialogs().Message(text, "Error", wxOK | wxICON_ERROR, this);
        LogLine(LogRed, "%s", text);
        return false;
    }
    // The skin is read and patched before anything on the phone changes.
    JoinedSki joined = PatchSkinContent(content, skin.shown, skin.name, true);
    if (!joined.complete)
        return false;

    std::vector<InstallFile> files{{std::string(PhoneSkinsPath) + skin.name + "/" + skin.name + ".ski", joined.text,
                                    FileAttributes, ""}};
    AddWallpaper(files, skin.folder, joined.wallpaper);
    AddArchives(files, archives, archiveNames, std::string(PhoneSkinsPath) + skin.name + "/");
    P2KDIR* installed = SkinDirNamed(skin.name);
    std::string failure = InstallSkinFiles(*p2kApi, std::string(PhoneSkinsPath) + skin.name + "/", FolderAttributes,
                                           installed ? &installed->files : nullptr, FileAttributes, files);
    SkinsChanged = 1;
    RefreshPhoneView(p2kApi->GetStatus());
    // The command ends with its failure, not with the refresh's "Ready".
    if (!failure.empty())
        LogLine(LogRed, "Install of %s failed; %s", skin.name.c_str(), failure.c_str());
    return true;
}

// The wallpaper beside the skin, when there is one, replaces the phone's
// picture of that name.
void TForm1::AddWallpaper(std::vector<InstallFile>& files, const std::string& skinFolder,
                          const std::string& wallpaper)
{
    if (wallpaper.empty())
        return;
    std::string local = FindIgnoringCase(skinFolder, LocalFileName(wallpaper));
    std::string bytes;
    if (!local.empty() && ReadSkinFile(local, bytes))
        files.push_back({std::string(PhonePictureDir) + wallpaper, bytes, PictureFileAttributes, ""});
}

// The archives found beside the skin, under their phone names; one that
// cannot be read is skipped.
void TForm1::AddArchives(std::vector<InstallFile>& files, TZ_List3<TZ_FILENAME>& archives,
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

void TForm1::sm5Click(wxCommandEvent&)
{
    if (lv2->GetSelectedItemCount() == 0)
        return;
    PhoneCommandGuard guard(*p2kApi);
    if (!guard.Acquired())
        return;
    HandlerScope running(*this);
    if (!ChooseScripts(true))
        return;
    std::vector<std::string> names;
    for (long row = lv2->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); row != -1;
         row = lv2->GetNextItem(row, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED))
        names.push_back(WxToCp1251(lv2->GetItemText(row)));
    CommandFailures notPatched("Not patched");
    for (const std::string& name : names)
        if (!PatchSkinInPhone(name))
            notPatched.Add(name);
    notPatched.LogEnd();
}

bool TForm1::PatchSkinInPhone(const std::string& name)
{
    P2KDIR* dir = SkinDirNamed(name);
    if (!dir)
        return true;
    if (!PlainSkinName(name))
        return false;
    std::string path = std::string(PhoneSkinsPath) + name + "/" + name + ".ski";
    const P2KFILE* skinFile = SkinFile(*dir, path);
    if (!skinFile)
        return true;
    unsigned size = unsigned(skinFile->size);
    SkinsChanged = 1;
    std::string content;
    if (!GetPhoneFile(*p2kApi, path, FileAttributes, size, content))
        return false;
    JoinedSki joined = PatchSkinContent(content, path, name, false);
    return joined.complete && ReplacePhoneSkinFile(path, size, &content, joined.text);
}

bool TForm1::ReplacePhoneSkinFile(const std::string& path, unsigned listedSize, const std::string* present,
                                  const std::string& text)
{
    long long room = (long long)UpdateFreeSpace() + listedSize;
    if (room < (long long)text.size()) {
        LogLine(LogRed, "No free space for the patched %s; it is left as it was", path.c_str());
        return false;
    }
    std::string failure = ReplacePhoneFile(*p2kApi, path, present, text, FileAttributes);
    if (!failure.empty())
        LogLine(LogRed, "%s is not replaced; %s", path.c_str(), failure.c_str());
    return failure.empty();
}

void TForm1::sm6Click(wxCommandEvent&)
{
    PhoneCommandGuard guard(*p2kApi);
    if (!guard.Acquired())
        return;
    HandlerScope running(*this);
    if (!ChooseScripts(false))
        return;
    wxString chosen = ChooseSkinFile(OSki, "Patch SKI on hard disk...");
    if (chosen.empty())
        return;
    CopyScriptChecks();
    PatchSkinOnDisk(LocalPath(chosen));
    LogLine(LogBlack, "Ready");
}

void TForm1::PatchSkinOnDisk(const std::string& path)
{
    std::string content;
    if (!ReadSkinFile(path, content))
        return;
    // The backup comes first: without it the skin file is not touched.
    if (!WriteLocalFile(path + ".backup", std::vector<char>(content.begin(), content.end())))
        return;
    ChosenSkin skin = SkinAt(path);
    JoinedSki joined = PatchSkinContent(content, skin.shown, skin.name, false);
    if (joined.complete)
        WriteLocalFile(path, std::vector<char>(joined.text.begin(), joined.text.end()));
}

void TForm1::sm7Click(wxCommandEvent&)
{
    PhoneCommandGuard guard(*p2kApi);
    if (!guard.Acquired())
        return;
    HandlerScope running(*this);
    std::string path;
    if (ChooseScriptsAndSkin(OSki2, "Load only SKI file...", path))
        LoadOnlySkinFile(path);
}

void TForm1::LoadOnlySkinFile(const std::string& skinPath)
{
    ChosenSkin skin = SkinAt(skinPath);
    std::string content;
    if (!ReadSkinFile(skin.path, content))
        return;
    if (!skin.nameFits) {
        RefuseNamesOutsideCp1251({SkinFileName(skin)}, this);
        return;
    }
    if (!SkinDirNamed(skin.name)) {
        CurrentDialogs().Message(wxString::Format("Skin '%s' is not installed.", Cp1251ToWx(skin.name)), "Error",
                                 wxOK | wxICON_ERROR, this);
        return;
    }
    if (!PlainSkinName(skin.name))
        return;
    JoinedSki joined = PatchSkinContent(content, skin.shown, skin.name, true);
    if (!joined.complete)
        return;
    std::string path = std::string(PhoneSkinsPath) + skin.name + "/" + skin.name + ".ski";
    const P2KFILE* installed = SkinFile(*SkinDirNamed(skin.name), path);
    // What the phone holds there is read when the change begins.
    bool loaded = ReplacePhoneSkinFile(path, installed ? unsigned(installed->size) : 0, nullptr, joined.text);
    SkinsChanged = 1;
    CommandFailures notLoaded("Not loaded");
    if (!loaded)
        notLoaded.Add(skin.name);
    notLoaded.LogEnd();
}
