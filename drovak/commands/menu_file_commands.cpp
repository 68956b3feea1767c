#include "menu_file_commands.h"

#include "command_failures.h"
#include "cp1251.h"
#include "dialogs_seam.h"
#include "file_transfer.h"
#include "manager_globals.h"
#include "phone_view.h"

#include <algorithm>
#include <strings.h>

PhoneFileRecord MenuFileList[kPhoneFileListSize];
int MenuFileCount = 0;
const char kUserMenuFile[] = "/a/mobile/system/mma_ucp";

namespace {

// False when the phone's file list cannot be read; else size is the user
// menu file's size as the phone lists it (any case), -1 when it is not there.
bool FindMenuFile(CP2KApi& api, int& size)
{
    size = -1;
    int listed = ListPhoneFiles(api, "/a/*", MenuFileList);
    MenuFileCount = std::max(listed, 0);
    for (int i = 0; i < MenuFileCount && size < 0; ++i)
        if (strcasecmp(MenuFileList[i].path, kUserMenuFile) == 0)
            size = int(MenuFileList[i].size);
    return listed >= 0;
}

}  // namespace

void UploadMenuFile(CommandContext& context)
{
    PhoneCommandGuard guard(context.api);
    if (!guard.Acquired())
        return;
    // "mma_ucp*.*" took names without a dot on Windows; GTK's "*.*" needs
    // one, and would hide the "mma_ucp" a download wrote.
    wxString chosen = CurrentDialogs().ChooseFile("Open", wxEmptyString, wxEmptyString,
                                                  "Menu files|mma_ucp*;mma_dcp*",
                                                  kChooseToOpen | kChooseExistingFile, context.owner);
    if (chosen.empty())
        return;
    std::vector<char> data;
    if (!ReadLocalFile(std::string(chosen.fn_str()), data)) {
        CurrentDialogs().Message("Can't open file " + chosen, "Error", wxOK | wxICON_ERROR, context.owner);
        return;
    }
    // The phone's own menu file comes back when the new one cannot be written.
    std::string failure = ReplacePhoneFile(context.api, kUserMenuFile, nullptr, std::string(data.begin(), data.end()), 0);
    // The phone's own file put back asks for no restart.
    if (failure.empty())
        SkinsChanged = 1;
    context.updateFreeSpace();
    if (failure.empty())
        LogLine(LogBlack, "Ready");
    else
        LogLine(LogRed, "The menu file is not uploaded; %s", failure.c_str());
}

void DownloadMenuFile(CommandContext& context)
{
    PhoneCommandGuard guard(context.api);
    if (!guard.Acquired())
        return;
    wxString chosen = CurrentDialogs().ChooseFile("Save As", wxEmptyString, "mma_ucp", "User menu files|mma_ucp",
                                                  kChooseToSave, context.owner);
    if (chosen.empty())
        return;
    int size = -1;
    if (!FindMenuFile(context.api, size)) {
        LogLine(LogRed, "The phone's file list could not be read; %s is not downloaded", kUserMenuFile);
        return;
    }
    if (size < 0) {
        CurrentDialogs().Message("Can't find user's menu file (mma_ucp).", "Error", wxOK | wxICON_ERROR,
                                 context.owner);
        LogLine(LogBlack, "Ready");
        return;
    }
    std::vector<char> data;
    CommandFailures notDownloaded("Not downloaded");
    if (!ReadPhoneFile(context.api, kUserMenuFile, size, 0, data) ||
        !WriteLocalFile(std::string(chosen.fn_str()), data))
        notDownloaded.Add(std::string(kUserMenuFile));
    notDownloaded.LogEnd();
}

void DeleteMenuFile(CommandContext& context)
{
    PhoneCommandGuard guard(context.api);
    if (!guard.Acquired())
        return;
    if (CurrentDialogs().Message("Delete user's menu file (mma_ucp)?.", "Delete", wxYES_NO | wxICON_WARNING,
                                 context.owner) != wxYES)
        return;
    // A file the phone kept asks for no restart.
    if (context.api.FileDelete(kUserMenuFile) == -1) {
        CurrentDialogs().Message("Can't delete user's menu file (mma_ucp).", "Error", wxOK | wxICON_ERROR,
                                 context.owner);
    } else {
        CurrentDialogs().Message("File was deleted.\n Now you must restart your phone. Press F5 and after disconnect "
                                 "phone.",
                                 "Warning", wxOK | wxICON_WARNING, context.owner);
        SkinsChanged = 1;
    }
    context.updateFreeSpace();
    LogLine(LogBlack, "Ready");
}
