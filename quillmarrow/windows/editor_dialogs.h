#pragma once

class SkinEditorFrame;

// The one place where each dialog of the toolbar is created, centred and
// shown modally, with the main window as parent; each answers the dialog's
// return code (1 accepted, 0 otherwise).
int RunImportDialog(SkinEditorFrame& frame);
int RunOptionsDialog(SkinEditorFrame& frame);
int RunAboutDialog(SkinEditorFrame& frame, bool germanPage);
int RunCreatePackageDialog(SkinEditorFrame& frame);
