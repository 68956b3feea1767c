#pragma once

class wxWindow;

// The editor's controls were sized in pixels for the fonts of another system
// and for German labels; a label that needs more room here (another font,
// another language) keeps its place and height and grows to the width it
// needs rather than being cut off. Buttons keep their size.
void FitToLabel(wxWindow* control);

class wxGrid;
// The same for a grid's column under a label that needs more room.
void FitColumnToLabel(wxGrid* grid, int column);

template <typename Control>
Control* FittedToLabel(Control* control)
{
    FitToLabel(control);
    return control;
}
