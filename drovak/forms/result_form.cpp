/*
 * Closes a dialog by whichever way it was shown: a modal run ends with a code taken from result,
 * while a modeless window is only hidden and can be shown again.
 */
#include "result_form.h"

ResultForm::ResultForm(wxWindow* parent, const char* caption, const char* name, int clientWidth, int clientHeight)
    : wxDialog(parent, wxID_ANY, caption, wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE, name)
{
    SetClientSize(clientWidth, clientHeight);
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { CloseForm(); });
}

void ResultForm::Confirm()
{
    result = 1;
    CloseForm();
}

void ResultForm::CloseForm()
{
    if (IsModal())
        EndModal(result == 1 ? wxID_OK : wxID_CANCEL);
    else
        Hide();
}
