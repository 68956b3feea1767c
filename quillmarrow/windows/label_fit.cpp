#include "label_fit.h"

#include <wx/grid.h>
#include <wx/stattext.h>
#include <wx/window.h>

#include <algorithm>

namespace {

int LabelWidth(wxWindow* control)
{
    if (dynamic_cast<wxStaticText*>(control))
        return control->GetTextExtent(control->GetLabel()).x;
    return control->GetBestSize().x;  // with the check mark or radio dot
}

}  // namespace

void FitToLabel(wxWindow* control)
{
    const wxSize given = control->GetSize();
    wxSize fitted(std::max(given.x, LabelWidth(control)), given.y);
    // A check mark or radio dot squeezed below its least height is drawn
    // cut, and GTK complains about it.
    if (!dynamic_cast<wxStaticText*>(control))
        fitted.y = std::max(given.y, control->GetBestSize().y);
    if (fitted != given)
        control->SetSize(fitted);
}

void FitColumnToLabel(wxGrid* grid, int column)
{
    const int given = grid->GetColSize(column);
    grid->AutoSizeColLabelSize(column);
    if (grid->GetColSize(column) < given)
        grid->SetColSize(column, given);
}
