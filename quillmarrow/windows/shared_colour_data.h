#pragma once
#include <wx/colourdata.h>

// The colour dialog's settings, shared by every colour choice of the editor
// so its sixteen custom colours survive between dialogs and, through the
// settings, between runs.
extern wxColourData SharedColourData;
