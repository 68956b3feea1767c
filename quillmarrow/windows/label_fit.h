#pragma once

class wxWindow;

// The editor's controls were sized in pixels for the fonts of another system
// and for German labels; a label that needs more room here (another font,
// another language) keeps its place and height and grows to the width it
// needs rather than being cut off. Buttons keep their size.
void FitToLabel(wxWindow* control);

template <typename Control>
Control* FittedToLabel(Control* control)
{
    FitToLabel(control);
    return control;
}
