#pragma once
#include <wx/string.h>

// The editor's writable program folder (data tables, model modules, working
// folders, screenshots), ending in '/'. Set once at start-up, before the main
// window is built.
extern wxString ProgramDirectory;

// Finds the folder ($QUILLMARROW_HOME, else the user's data folder; filled
// from the shipped data on first start), stores it in ProgramDirectory and
// answers it; empty when it cannot be created.
wxString SetUpProgramDirectory();
