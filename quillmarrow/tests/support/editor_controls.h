#pragma once
// The events a person's use of the editor's controls sends, for tests that
// drive its windows.
#include "real_dialog_answerer.h"

class SkinEditorFrame;
class wxGrid;
class wxRadioButton;
class wxWindow;

// A click: a check box or radio button takes the state first.
void ClickControl(wxWindow* control, bool state = true);
void PressButton(wxWindow* button);
// The text event of an edited text or spin control.
void SendTextEvent(wxWindow* control);
// A click on an item of the screen list.
void FocusScreenItem(SkinEditorFrame& frame, int index);
// A click on a row of a grid.
void ClickGridRow(wxGrid* grid, int row);
// Chooses a type's page with its radio button and clicks the typed row of a
// grdSki row; the typed row, -1 when the page has none.
int SelectTypedRow(SkinEditorFrame& frame, wxRadioButton* radio, wxGrid* grid, int masterRow);
// Answers the create-package dialog as a person does: the author and the
// text typed, a screenshot made, then "qmr erzeugen" pressed.
RealDialogAnswerer::Answer CreatePackageAnswer(const wxString& author, const wxString& text);
