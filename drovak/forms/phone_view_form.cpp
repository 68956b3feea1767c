#include "main_form.h"

#include "cp1251.h"
#include "fixed_text.h"
#include "manager_globals.h"
#include "phone_file_transaction.h"
#include "phone_view.h"

#include <cstring>
#include <initializer_list>

namespace {

constexpr int kSelectedSkinSeem = 0x0300;
constexpr int kSelectedSkinSeemAlternative = 0x0308;

void ShowSize(wxListCtrl* list, long row, int size)
{
    list->SetItem(row, 1, wxString::Format("%2.1f", SizeInKb(size)));
}

bool FirstUnitIsZero()
{
    return SeemBuffer[0] == 0 && SeemBuffer[1] == 0;
}

}  // namespace

void TForm1::RefreshPhoneView(int connected)
{
    HandlerScope running(*this);
    PhoneConnected = connected;
    if (!connected)
        SkinsChanged = 0;
    SkinFiles.Clear();
    SkinDirs.Clear();
    PictureFiles.Clear();
    PhoneFileCount = 0;
    lv->DeleteAllItems();
    EnablePhoneCommands(connected != 0);

    if (connected) {
        // Whatever an unfinished change left on the phone is put right
        // before the phone's files are listed.
        RecoverPhoneFiles(*p2kApi);
        ReadSelectedSkin();
        ReadVolumes();
        if (!AutodetectSkinsPath)
            ApplyManualSkinsDisk();
        LogLine(LogBlack, "Skins path: '%s'", PhoneSkinsPath);
        UpdateFreeSpace();
        ReadPhoneFileList();
        std::string refused = BuildSkinLists(PhoneFileCount);
        if (!refused.empty())
            LogLine(LogRed, "Skin folders not listed, their names are not plain folder names: %s", refused.c_str());
        LogSkinDirs();
    } else {
        Label3->SetLabel("Free space: 0 KB");
        Label4->SetLabel("Free space: 0 KB");
    }
    ShowSkinRows();
    BuildPictureList(PhoneFileCount);
    ShowPictureRows();
    LogLine(LogBlack, "Ready");
}

void TForm1::EnablePhoneCommands(bool enable)
{
    for (wxButton* button : {BitBtn1, BitBtn2, BitBtn3, BitBtn8, BitBtn5, BitBtn6, BitBtn7, BitBtn9, BitBtn10,
                             BitBtn11, BitBtn12})
        button->Enable(enable);
    for (wxMenuItem* item : {sm1, sm2, sm3, sm4, sm7, sm8, pm1, pm2, pm3, pm4, pm5})
        EnableItem(item, enable);
}

void TForm1::ReadSelectedSkin()
{
    p2kApi->SeemRead(kSelectedSkinSeem, 1, 0, 0, SeemBuffer, sizeof SeemBuffer);
    if (FirstUnitIsZero())
        p2kApi->SeemRead(kSelectedSkinSeemAlternative, 1, 0, 0, SeemBuffer, sizeof SeemBuffer);
    CopyFixedText(SelectedSkinName, sizeof SelectedSkinName,
                  SelectedSkinFromSeem(SeemBuffer, sizeof SeemBuffer, sizeof SelectedSkinName - 1));
    LogLine(LogBlack, "Selected skin: %s", SelectedSkinName);
}

// Asks each volume's free space (for its log lines) and notes whether the
// phone has the volume "/c/".
void TForm1::ReadVolumes()
{
    char volumes[P2K_VOLUME_LIST_MAX] = "";
    if (p2kApi->GetVolInfo(volumes) == -1)
        volumes[0] = 0;
    volumes[sizeof volumes - 1] = 0;
    PhoneHasDiskC = 0;
    std::string name;
    for (size_t i = 0; i < sizeof volumes; ++i) {
        unsigned char c = static_cast<unsigned char>(volumes[i]);
        if (c != P2K_VOLUME_SEPARATOR && c != 0) {
            name += char(c);
            continue;
        }
        if (!name.empty()) {
            name += "/";
            p2kApi->GetVolFreeSpace(name.c_str());
            if (name == "/c/")
                PhoneHasDiskC = 1;
            name.clear();
        }
        if (c == 0 || (i + 1 < sizeof volumes && volumes[i + 1] == 0))
            break;
    }
    const char* disk = PhoneHasDiskC ? "/c/" : "/a/";
    CopyFixedText(PhoneSkinsDisk, sizeof PhoneSkinsDisk, disk);
    CopyFixedText(PhoneSkinsPath, sizeof PhoneSkinsPath, std::string(disk) + SkinsSubPath);
    CopyFixedText(PhonePictureDir, sizeof PhonePictureDir, std::string(disk) + "mobile/picture/");
}

// Only the disk letter of the manual path counts; a path too short to have
// one leaves the detected disk.
void TForm1::ApplyManualSkinsDisk()
{
    size_t length = std::strlen(ManualSkinsPath);
    if (length >= 2)
        PhoneSkinsDisk[1] = ManualSkinsPath[1];
    if (length > 0 && ManualSkinsPath[length - 1] != '/' && length + 1 < sizeof ManualSkinsPath)
        std::strcat(ManualSkinsPath, "/");
    CopyFixedText(PhoneSkinsPath, sizeof PhoneSkinsPath, std::string(PhoneSkinsDisk) + SkinsSubPath);
}

void TForm1::ReadPhoneFileList()
{
    std::string pattern = std::string(PhoneSkinsDisk) + "*";
    PhoneFileCount = ListPhoneFiles(*p2kApi, pattern.c_str(), PhoneFileList);
}

void TForm1::LogSkinDirs()
{
    for (int i = 0; i < SkinDirs.Count(); ++i) {
        P2KDIR* dir = SkinDirs.Item(i);
        LogLine(LogBlack, "----");
        LogLine(LogBlack, "Dir: %s", dir->name);
        LogLine(LogBlack, "Size: %2.1f KB", SizeInKb(dir->total));
        LogLine(LogBlack, "  Files:");
        for (int j = 0; j < dir->files.Count(); ++j) {
            P2KFILE* file = dir->files.Item(j);
            LogLine(LogBlack, "     %s, %2.1f KB", file->path, SizeInKb(file->size));
        }
    }
}

int TForm1::UpdateFreeSpace()
{
    int free = 0;
    wxString text = "Free space: 0 KB";
    if (p2kApi->GetStatus() != 0) {
        free = p2kApi->GetVolFreeSpace(PhoneSkinsDisk);
        if (free == -1)
            free = 0;
        text = wxString::Format("Free space: %2.1f KB", free / 1024.0);
    }
    Label3->SetLabel(text);
    Label4->SetLabel(text);
    return free;
}

void TForm1::ShowSkinRows()
{
    lv2->DeleteAllItems();
    for (int i = 0; i < SkinDirs.Count(); ++i) {
        P2KDIR* dir = SkinDirs.Item(i);
        int image = std::strcmp(dir->name, SelectedSkinName) == 0 ? 0 : -1;
        long row = lv2->InsertItem(i, Cp1251ToWx(dir->name), image);
        ShowSize(lv2, row, dir->total);
    }
}

void TForm1::ShowPictureRows()
{
    lv->DeleteAllItems();
    for (int i = 0; i < PictureFiles.Count(); ++i) {
        P2KFILE* file = PictureFiles.Item(i);
        long row = lv->InsertItem(i, Cp1251ToWx(file->name));
        ShowSize(lv, row, file->size);
    }
}

void TForm1::lv2ColumnClick(wxListEvent& event)
{
    if (event.GetColumn() == 0)
        SkinDirs.Sort(CompareSkinNames<P2KDIR>);
    else if (event.GetColumn() == 1)
        SkinDirs.Sort(CompareSkinSizes<P2KDIR>);
    ShowSkinRows();
}
