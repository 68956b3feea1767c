/*
 * Records in the configuration which skin this editor instance has open, so that instances can
 * tell when they share a skin and its working folder. The record lies under the key of
 * instanceSlot, becomes "None" on release, and is consulted before a working folder is deleted.
 */
#include "skin_editor_frame.h"

#include "dialogs_seam.h"
#include "editor_settings.h"
#include "instance_registry.h"
#include "windows1252.h"
#include "working_folder.h"

#include <wx/confbase.h>
#include <wx/utils.h>

namespace {

// Record and query both use this absolute form, so a skin named by a relative path still matches.
wxString FullPath(const wxFileName& file)
{
    wxFileName absolute(file);
    absolute.MakeAbsolute();
    return absolute.GetFullPath();
}

}  // namespace

bool SkinEditorFrame::IsOnlyInstance()
{
    return IsOnlyRunningInstance(EditorInstanceSlots(), instanceSlot);
}

bool SkinEditorFrame::IsSkinFreeOfOtherInstances(const wxFileName& skin)
{
    return IsSkinFreeInOtherSlots(EditorInstanceSlots(), *config, instanceSlot, FullPath(skin));
}

bool SkinEditorFrame::RegisterInstanceSkin()
{
    // A negative slot means this instance has none; nothing is recorded then.
    if (instanceSlot >= 0)
        config->Write(InstanceRecordKey(instanceSlot), FullPath(skinFile));
    return true;
}

void SkinEditorFrame::ReleaseInstanceSlot()
{
    if (instanceSlot >= 0)
        config->Write(InstanceRecordKey(instanceSlot), "None");
}

// Judges by skinFile whether the folder is shared, so call it before skinFile is changed to the
// next skin.
void SkinEditorFrame::RemoveWorkingFolder(const wxString& folder)
{
    if (folder.empty() || !wxDirExists(folder))
        return;
    // Another instance on the same skin works in the same folder.
    if (!IsSkinFreeOfOtherInstances(skinFile))
        return;
    FolderRemovalHooks hooks;
    hooks.entryNotDeleted = [] { wxBell(); };
    hooks.askToRelease = [this, folder](int) {
        CurrentDialogs().Message("Close all applications which are accessing the folder!\r\n" + folder,
                                 "Close Applications!", wxOK | wxICON_INFORMATION, this);
    };
    hooks.wait = [](int milliseconds) { wxMilliSleep(milliseconds); };
    RemoveFolderWithFiles(folder, hooks);
}

void SkinEditorFrame::UpdateTitle()
{
    SetTitle("quillmarrow: " + FromWindows1252(modelSkinTable.GetCell(0, 0)) + " - " + skinFile.GetName());
}
