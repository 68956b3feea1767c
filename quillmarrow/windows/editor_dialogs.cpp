#include "editor_dialogs.h"

#include "message_boxes.h"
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
    return ShowMissingDialog(frame, "options");
}

int RunAboutDialog(SkinEditorFrame& frame, bool) {
    return ShowMissingDialog(frame, "about");
}

int RunCreatePackageDialog(SkinEditorFrame& frame) {
    return ShowMissingDialog(frame, "create package");
}
