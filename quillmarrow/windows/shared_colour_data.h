#pragma once
#include <wx/colourdata.h>

#include <functional>

class wxWindow;

// The colour dialog's settings, shared by every colour choice of the editor
// so its sixteen custom colours survive between dialogs and, through the
// settings, between runs.
extern wxColourData SharedColourData;

// Runs the colour dialog over SharedColourData, starting at initial. The
// chosen colour, or an invalid colour when the user cancels; custom colours
// defined in a confirmed dialog are kept for the next choice.
wxColour ChooseColour(wxWindow* parent, const wxColour& initial);

// What shows the colour dialog: it gets the data to show (start colour set)
// and answers true for OK, leaving the choice in the data.
using ColourDialogRunner = std::function<bool(wxWindow* parent, wxColourData& data)>;
// Tests answer the colour dialog through their own runner; an empty one
// brings the real dialog back.
void SetColourDialogRunner(ColourDialogRunner runner);
