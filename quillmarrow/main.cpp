/*
 * Hands SkinEditorApp to wxWidgets as the application class to run.
 */
#include "skin_editor_app.h"

wxIMPLEMENT_APP(SkinEditorApp);
