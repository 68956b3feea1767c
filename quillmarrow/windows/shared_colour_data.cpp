/*
 * Keeps one set of colour dialog settings and sends each colour choice through a replaceable
 * runner, so that the dialog works on a copy which is stored back only after OK.
 */
#include "shared_colour_data.h"

#include <wx/colordlg.h>

wxColourData SharedColourData;

namespace {

bool RunColourDialog(wxWindow* parent, wxColourData& data)
{
    wxColourDialog dialog(parent, &data);
    if (dialog.ShowModal() != wxID_OK)
        return false;
    data = dialog.GetColourData();
    return true;
}

ColourDialogRunner& CurrentRunner()
{
    static ColourDialogRunner runner = RunColourDialog;
    return runner;
}

}  // namespace

void SetColourDialogRunner(ColourDialogRunner runner)
{
    CurrentRunner() = runner ? std::move(runner) : ColourDialogRunner(RunColourDialog);
}

wxColour ChooseColour(wxWindow* parent, const wxColour& initial)
{
    SharedColourData.SetChooseFull(true);
    SharedColourData.SetColour(initial);
    // Cancelling drops this copy, and the custom colours in SharedColourData stay as they were.
    wxColourData data = SharedColourData;
    if (!CurrentRunner()(parent, data))
        return wxColour();
    SharedColourData = data;
    return data.GetColour();
}
