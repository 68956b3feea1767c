#include "main_form.h"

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

unsigned SkinFileSize(P2KDIR& dir, const std::string& path)
{
    const P2KFILE* file = SkinFile(dir, path);
    return file ? unsigned(file->size) : 0;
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

    std::string target = std::string(PhoneSkinsPath) + skin.name + "/";
    if (P2KDIR* existing = SkinDirNamed(skin.name)) {
        for (int i = 0; i < existing->files.Count(); ++i)
            p2kApi->FileDelete(existing->files.Item(i)->path);
    } else {
        p2kApi->DirectoryCreate(target.c_str(), FolderAttributes);
    }
    PutPhoneFile(*p2kApi, target + skin.name + ".ski", FileAttributes, joined.text);
    InstallWallpaper(skin.folder, joined.wallpaper);
    for (int i = 0; i < archives.Count(); ++i) {
        std::string bytes;
        const TZ_FILENAME& archive = *archives.Item(i);
        if (!ReadSkinFile(archive.path, bytes))
            continue;
        char prefix[40];
        std::snprintf(prefix, sizeof prefix, "%d of %d : ", i + 1, archives.Count());
        p2kApi->SetProgressPrefix(prefix);
        PutPhoneFile(*p2kApi, target + archiveNames[size_t(i)], FileAttributes, bytes);
    }
    p2kApi->SetProgressPrefix("");
    SkinsChanged = 1;
    RefreshPhoneView(p2kApi->GetStatus());
    return true;
}

// The wallpaper beside the skin, when there is one, replaces the phone's
// picture of that name.
void TForm1::InstallWallpaper(const std::string& skinFolder, const std::string& wallpaper)
{
    if (wallpaper.empty())
        return;
    std::string local = FindIgnoringCase(skinFolder, LocalFileName(wallpaper));
    std::string bytes;
    if (local.empty() || !ReadSkinFile(local, bytes))
        return;
    std::string phonePath = std::string(PhonePictureDir) + wallpaper;
    p2kApi->FileDelete(phonePath.c_str());
    PutPhoneFile(*p2kApi, phonePath, PictureFileAttributes, bytes);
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
    for (const std::string& name : names)
        PatchSkinInPhone(name);
    LogLine(LogBlack, "Ready");
}

void TForm1::PatchSkinInPhone(const std::string& name)
{
    P2KDIR* dir = SkinDirNamed(name);
    if (!dir || !PlainSkinName(name))
        return;
    std::string path = std::string(PhoneSkinsPath) + name + "/" + name + ".ski";
    const P2KFILE* skinFile = SkinFile(*dir, path);
    if (!skinFile)
        return;
    unsigned size = unsigned(skinFile->size);
    SkinsChanged = 1;
    std::string content;
    if (!GetPhoneFile(*p2kApi, path, FileAttributes, size, content))
        return;
    JoinedSki joined = PatchSkinContent(content, path, name, false);
    if (joined.complete)
        ReplacePhoneSkinFile(path, size, joined.text);
}

// Opening a phone file that exists keeps its bytes and writes after them:
// the old file goes first, once the new one is sure to fit.
void TForm1::ReplacePhoneSkinFile(const std::string& path, unsigned oldSize, const std::string& text)
{
    long long room = (long long)UpdateFreeSpace() + oldSize;
    if (room < (long long)text.size()) {
        LogLine(LogRed, "No free space for the patched %s; it is left as it was", path.c_str());
        return;
    }
    p2kApi->FileDelete(path.c_str());
    PutPhoneFile(*p2kApi, path, FileAttributes, text);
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
    ReplacePhoneSkinFile(path, SkinFileSize(*SkinDirNamed(skin.name), path), joined.text);
    SkinsChanged = 1;
    LogLine(LogBlack, "Ready");
}
