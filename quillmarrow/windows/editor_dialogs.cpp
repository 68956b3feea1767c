#include "editor_dialogs.h"

#include "about_dialog.h"
#include "create_package_dialog.h"
#include "import_dialog.h"
#include "options_dialog.h"
#include "skin_editor_frame.h"

int RunImportDialog(SkinEditorFrame& frame) {
    // The dialog destroys itself when it closes.
    return (new ImportDialog(&frame, 1, "Import"))->ShowModal();
}

int RunOptionsDialog(SkinEditorFrame& frame) {
    // The dialog destroys itself when it closes.
    (new OptionsDialog(&frame, 1, "Einstellungen"))->ShowModal();
    return 0;
}

int RunAboutDialog(SkinEditorFrame& frame, bool germanPage) {
    AboutDialog dialog(&frame, germanPage, 1, "About");
    dialog.Centre(wxBOTH);
    dialog.ShowModal();
    return 0;
}

int RunCreatePackageDialog(SkinEditorFrame& frame) {
    // The dialog destroys itself when it closes.
    return (new CreatePackageDialog(&frame, 1, "Create qmr"))->ShowModal();
}
