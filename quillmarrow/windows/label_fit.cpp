#include "label_fit.h"

#include <wx/stattext.h>
#include <wx/window.h>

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
    const int needed = LabelWidth(control);
    if (needed > given.x)
        control->SetSize(needed, given.y);
}
