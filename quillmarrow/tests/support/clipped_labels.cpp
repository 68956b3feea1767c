#include "clipped_labels.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dcclient.h>
#include <wx/grid.h>
#include <wx/panel.h>
#include <wx/radiobut.h>
#include <wx/slider.h>
#include <wx/stattext.h>
#include <wx/settings.h>
#include <wx/toplevel.h>

#include <algorithm>

namespace {

// What a button's label needs: the text and the button's own frame and
// padding, as a button sized exactly to that label has them.
int ButtonWidthFor(wxButton* button)
{
    auto* exact = new wxButton(button->GetParent(), wxID_ANY, button->GetLabel(), wxDefaultPosition,
                               wxDefaultSize, wxBU_EXACTFIT);
    exact->SetFont(button->GetFont());
    const int width = exact->GetBestSize().x;
    exact->Destroy();
    return width;
}

// 0 for a window without a label of its own.
int NeededWidth(wxWindow* window)
{
    if (window->GetLabel().empty())
        return 0;
    if (dynamic_cast<wxStaticText*>(window))
        return window->GetTextExtent(window->GetLabel()).x;
    if (dynamic_cast<wxCheckBox*>(window) || dynamic_cast<wxRadioButton*>(window))
        return window->GetBestSize().x;  // with the check mark or radio dot
    if (window->GetClassInfo()->GetClassName() == wxString("wxButton"))
        return ButtonWidthFor(static_cast<wxButton*>(window));
    return 0;
}

// Lines drawn as thin panels behind the controls hide nothing.
bool IsLine(wxWindow* window)
{
    return dynamic_cast<wxPanel*>(window) && std::min(window->GetSize().x, window->GetSize().y) <= 2;
}

// Where a shown neighbour draws: a static text only where its text is (its
// window may be wider), a line nowhere.
wxRect DrawnRect(wxWindow* window)
{
    if (!window->IsShown() || IsLine(window))
        return wxRect();
    if (dynamic_cast<wxStaticText*>(window))
        return wxRect(window->GetPosition(),
                      wxSize(window->GetTextExtent(window->GetLabel()).x, window->GetSize().y));
    return window->GetRect();
}

// The neighbour that lies over the middle line of the label's text.
wxWindow* CoveringNeighbour(wxWindow* control, const wxRect& label)
{
    const wxRect middle(label.x, label.y + label.height / 2, label.width, 1);
    for (wxWindow* sibling : control->GetParent()->GetChildren())
        if (sibling != control && !sibling->IsTopLevel() && DrawnRect(sibling).Intersects(middle))
            return sibling;
    return nullptr;
}

// The grid draws a column label centred with a few pixels to spare.
constexpr int kColumnLabelMargin = 4;

void CollectColumnLabels(wxGrid* grid, std::vector<wxString>& clipped)
{
    wxClientDC dc(grid);
    dc.SetFont(grid->GetLabelFont());
    // Once its rows outgrow it, any grid shows a vertical scroll bar, and
    // its columns then have that much less room.
    const int visible = grid->GetSize().x - wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, grid);
    int left = grid->GetRowLabelSize();
    for (int column = 0; column < grid->GetNumberCols(); ++column) {
        const wxString label = grid->GetColLabelValue(column);
        const int text = dc.GetTextExtent(label).x;
        const int width = grid->GetColSize(column);
        const int needed = text + kColumnLabelMargin;
        const int textLeft = left + (width - text) / 2;
        wxString why;
        if (needed > width)
            why = wxString::Format("needs %d pixels, has %d", needed, width);
        else if (textLeft < visible && textLeft + text > visible)
            why = wxString::Format("ends at %d, past the %d pixels shown beside a scroll bar", textLeft + text,
                                   visible);
        if (!why.empty())
            clipped.push_back(grid->GetName() + wxString::Format(" column %d \"", column) + label + "\": " + why);
        left += width;
    }
}

// A slider lower than its labels need cuts them off at the bottom.
void CollectSliderLabels(wxSlider* slider, std::vector<wxString>& clipped)
{
    const int needed = slider->GetBestSize().y;
    if (needed > slider->GetSize().y)
        clipped.push_back(slider->GetName() + wxString::Format(" labels: need %d pixels of height, has %d", needed,
                                                               slider->GetSize().y));
}

void Collect(wxWindow* window, std::vector<wxString>& clipped)
{
    for (wxWindow* child : window->GetChildren()) {
        if (child->IsTopLevel())
            continue;
        if (auto* grid = dynamic_cast<wxGrid*>(child))
            CollectColumnLabels(grid, clipped);
        if (auto* slider = dynamic_cast<wxSlider*>(child))
            CollectSliderLabels(slider, clipped);
        Collect(child, clipped);
        const int needed = NeededWidth(child);
        if (needed == 0)
            continue;
        const wxRect label(child->GetPosition(), wxSize(needed, child->GetSize().y));
        wxString why;
        if (needed > child->GetSize().x)
            why = wxString::Format("needs %d pixels, has %d", needed, child->GetSize().x);
        else if (label.GetRight() >= window->GetClientSize().x)
            why = "reaches past its parent";
        else if (wxWindow* neighbour = CoveringNeighbour(child, label))
            why = "covered by " + neighbour->GetName();
        if (!why.empty())
            clipped.push_back(child->GetName() + " \"" + child->GetLabel() + "\": " + why);
    }
}

}  // namespace

std::vector<wxString> ClippedLabels(wxWindow* root)
{
    std::vector<wxString> clipped;
    Collect(root, clipped);
    return clipped;
}
