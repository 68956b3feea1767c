#pragma once
#include <wx/dialog.h>

// The style of the editor's import, options, create-package, package and
// colour-space dialogs.
constexpr long kEditorDialogStyle = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxMINIMIZE_BOX | wxDIALOG_NO_PARENT;
