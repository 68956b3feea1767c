/*
 * Defines the program's entry point, which creates and runs a DrovakApp.
 */
#include "drovak_app.h"

wxIMPLEMENT_APP(DrovakApp);
