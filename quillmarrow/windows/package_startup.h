#pragma once
#include <wx/string.h>

class SkinEditorFrame;

// What start-up does with a model module or a skin package named on the
// command line.

// Installs the .qmri module into the model folder (qmrSkins/, in a folder
// named after the file) and offers to start a new editor, which finds the
// new model; a failure is shown. The starting editor ends either way.
void InstallModelModule(const wxString& modulePath);

// Extracts the .qmr package into this instance's folder below qmrTmp/,
// shows the package dialog and removes the extraction again. True when the
// dialog opened the package's skin in frame, so the editor goes on; false
// ends it (also after a failed extraction, which is shown).
bool OpenSkinPackage(SkinEditorFrame& frame, const wxString& packagePath);
