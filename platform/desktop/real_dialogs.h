#pragma once
#include "dialogs_seam.h"

// Makes the wx message boxes and choosers the program's dialogs; each
// program calls it first thing at start-up.
void UseRealDialogs();
