#include "editor_dialogs.h"

#include "about_dialog.h"
#include "message_boxes.h"
#include "options_dialog.h"
#include "skin_editor_frame.h"

namespace {

// A dialog this build does not have yet.
int ShowMissingDialog(SkinEditorFrame& frame, const wxString& name) {
    ShowInformation(&frame, "Not available!", "The " + name + " dialog is not part of this build yet.");
    return 0;
}

}  // namespace

int RunImportDialog(SkinEditorFrame& frame) {
    return ShowMissingDialog(frame, "import");
}

int RunOptionsDialog(SkinEditorFrame& frame) {
    // The dialog destroys itself when it closes.
    auto* dialog = new OptionsDialog(&frame, 1, "Einstellungen");
    dialog->Centre(wxBOTH);
    dialog->ShowModal();
    return 0;
}

int RunAboutDialog(SkinEditorFrame& frame, bool germanPage) {
    AboutDialog dialog(&frame, germanPage, 1, "About");
    dialog.Centre(wxBOTH);
    dialog.ShowModal();
    return 0;
}

int RunCreatePackageDialog(SkinEditorFrame& frame) {
    return ShowMissingDialog(frame, "create package");
}
