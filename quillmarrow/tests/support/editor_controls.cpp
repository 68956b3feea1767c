/*
 * Builds wx events by hand and passes them straight to a control's event handler, without real
 * mouse or keyboard input. Processing is synchronous, so a handler's effects are there when the
 * call returns.
 */
#include "editor_controls.h"

#include "create_package_dialog.h"
#include "object_list_ctrl.h"
#include "skin_editor_frame.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/grid.h>
#include <wx/listctrl.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

void ClickControl(wxWindow* control, bool state)
{
    wxEventType type = wxEVT_BUTTON;
    if (auto* check = dynamic_cast<wxCheckBox*>(control)) {
        // SetValue sends no event itself, so the state is set first and the event follows; a
        // handler then reads the new state from either.
        check->SetValue(state);
        type = wxEVT_CHECKBOX;
    } else if (auto* radio = dynamic_cast<wxRadioButton*>(control)) {
        radio->SetValue(state);
        type = wxEVT_RADIOBUTTON;
    }
    wxCommandEvent event(type, control->GetId());
    event.SetEventObject(control);
    event.SetInt(state);
    control->GetEventHandler()->ProcessEvent(event);
}

void PressButton(wxWindow* button)
{
    wxCommandEvent event(wxEVT_BUTTON, button->GetId());
    event.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(event);
}

void SendTextEvent(wxWindow* control)
{
    // Only notifies: the caller sets the control's value beforehand.
    wxCommandEvent event(wxEVT_TEXT, control->GetId());
    event.SetEventObject(control);
    control->GetEventHandler()->ProcessEvent(event);
}

void FocusScreenItem(SkinEditorFrame& frame, int index)
{
    // Sends the focus event alone; the list's own selection is not moved here.
    wxListEvent event(wxEVT_LIST_ITEM_FOCUSED, ID_SCREEN_LIST);
    event.SetEventObject(frame.lstScreens);
    event.SetIndex(index);
    frame.lstScreens->GetEventHandler()->ProcessEvent(event);
}

void ClickGridRow(wxGrid* grid, int row)
{
    wxGridEvent event(grid->GetId(), wxEVT_GRID_CELL_LEFT_CLICK, grid, row, 2);
    grid->GetEventHandler()->ProcessEvent(event);
}

int SelectTypedRow(SkinEditorFrame& frame, wxRadioButton* radio, wxGrid* grid, int masterRow)
{
    ClickControl(radio);
    const int typed = frame.FindGridRowByLine(masterRow + 1, 1, grid);
    if (typed >= 0)
        ClickGridRow(grid, typed);
    return typed;
}

RealDialogAnswerer::Answer CreatePackageAnswer(const wxString& author, const wxString& text)
{
    // Captures copies, because the answer runs later, when the dialog shows. It must be queued for
    // a CreatePackageDialog, as the cast is unchecked. Boxes opened by the two buttons take the
    // next queued answers.
    return [author, text](wxDialog& shown) {
        auto& create = static_cast<CreatePackageDialog&>(shown);
        create.edtAuthor->SetValue(author);
        create.edtExtraText->SetValue(text);
        PressButton(create.btnMakeScreenshot);
        PressButton(create.btnCreateqmr);
        // Ends the dialog only if it is still modal after the create button.
        return wxID_CANCEL;
    };
}
