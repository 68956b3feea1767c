/*
 * Rebuilds the skin and picture rows, the free-space labels and the enabled commands from the
 * phone. RefreshPhoneView empties the shared globals, reads them anew in steps that depend on the
 * ones before, then copies them into list rows, gathering the names of parts that could not be
 * read. Without a connection it takes the same path with cleared lists and disabled commands.
 */
#include "main_form.h"

#include "command_failures.h"
#include "cp1251.h"
#include "manager_globals.h"
#include "phone_refresh.h"
#include "phone_view.h"

#include <cstring>
#include <initializer_list>

namespace {

// A phone that does not tell its free space is not shown as full.
const char kFreeSpaceUnknown[] = "Free space: unknown";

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
    // Cleared before the connection is tested, so a lost phone or a failed read can't leave
    // entries of an earlier refresh to be shown as rows.
    SkinFiles.Clear();
    SkinDirs.Clear();
    PictureFiles.Clear();
    PhoneFileCount = 0;
    lv->DeleteAllItems();
    EnablePhoneCommands(connected != 0);

    std::vector<std::string> unread;
    bool listed = true;
    if (connected) {
        listed = ReadPhoneState(*p2kApi, unread);
        // Which disk holds the skins is not known without the volumes.
        if (listed && UpdateFreeSpace() < 0)
            unread.push_back("the free space");
        if (!listed)
            ShowFreeSpace(kFreeSpaceUnknown);
        // A failed state read skips the skin lists too. Unknown free space alone only adds an
        // entry to unread, and the skin lists are still read.
        listed = listed && ReadSkinLists(*p2kApi, unread);
    } else {
        ShowFreeSpace("Free space: 0 KB");
    }
    ShowSkinRows();
    // ShowPictureRows only copies PictureFiles into rows, so the list has to be built before it
    // runs.
    BuildPictureList(PhoneFileCount);
    ShowPictureRows();
    // A list left empty must not read as a phone without skins.
    CommandFailures notRead(listed ? "Not read from the phone" : "Not read from the phone, so nothing is listed");
    for (const std::string& part : unread)
        notRead.Add(part);
    notRead.LogEnd();
    phoneViewUnread = notRead;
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
    if (p2kApi->GetStatus() == 0) {
        ShowFreeSpace("Free space: 0 KB");
        // A phone gone is not a full one.
        return -1;
    }
    int free = p2kApi->GetVolFreeSpace(PhoneSkinsDisk);
    // The -1 must be caught before the division, or it would show as -0.0 KB. A real value of 1536
    // bytes shows as 1.5 KB.
    ShowFreeSpace(free == -1 ? wxString(kFreeSpaceUnknown) : wxString::Format("Free space: %2.1f KB", free / 1024.0));
    return free;
}

void TForm1::ShowFreeSpace(const wxString& text)
{
    Label3->SetLabel(text);
    Label4->SetLabel(text);
}

void TForm1::ShowSkinRows()
{
    lv2->DeleteAllItems();
    for (int i = 0; i < SkinDirs.Count(); ++i) {
        P2KDIR* dir = SkinDirs.Item(i);
        // Image 0 marks the row whose folder name equals SelectedSkinName exactly, case included;
        // -1 leaves the row without an image. The raw names are compared, before conversion for
        // display.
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
