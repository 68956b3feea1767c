#include "main_form.h"

#include "cp1251.h"
#include "manager_globals.h"
#include "phone_refresh.h"
#include "phone_view.h"

#include <cstring>
#include <initializer_list>

namespace {

void ShowSize(wxListCtrl* list, long row, int size)
{
    list->SetItem(row, 1, wxString::Format("%2.1f", SizeInKb(size)));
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
        ReadPhoneState(*p2kApi);
        UpdateFreeSpace();
        ReadSkinLists(*p2kApi);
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
