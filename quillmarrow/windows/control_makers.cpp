/*
 * Each maker creates its control with new as a child of the given parent, which destroys it along
 * with itself, so callers keep the pointer without deleting it. Static texts, check boxes and
 * radio buttons pass through FittedToLabel last, so their final size can exceed the w and h asked
 * for.
 */
#include "control_makers.h"

#include "label_fit.h"

#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/panel.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>

wxString U(const char* utf8)
{
    // Bytes that are not valid UTF-8 give an empty string.
    return wxString::FromUTF8(utf8);
}

wxPanel* MakePanel(wxWindow* parent, wxWindowID id, int x, int y, int w, int h, long style)
{
    return new wxPanel(parent, id, wxPoint(x, y), wxSize(w, h), style);
}

wxPanel* MakePanel(wxWindow* parent, wxWindowID id, int x, int y, int w, int h, const wxColour& colour, long style)
{
    wxPanel* panel = MakePanel(parent, id, x, y, w, h, style);
    panel->SetBackgroundColour(colour);
    return panel;
}

wxStaticText* MakeText(wxWindow* parent, wxWindowID id, const wxString& label, int x, int y, int w, int h,
                       const wxString& name, long style)
{
    // The fit measures the finished control, so it has to follow the construction.
    return FittedToLabel(new wxStaticText(parent, id, label, wxPoint(x, y), wxSize(w, h), style, name));
}

wxButton* MakeButton(wxWindow* parent, wxWindowID id, const wxString& label, int x, int y, int w, int h,
                     const wxString& name)
{
    return new wxButton(parent, id, label, wxPoint(x, y), wxSize(w, h), 0, wxDefaultValidator, name);
}

wxBitmapButton* MakeColourButton(wxWindow* parent, wxWindowID id, int x, int y, int w, int h, const wxString& name,
                                 long style)
{
    // The bitmap starts empty; style is added to wxBU_AUTODRAW and does not replace it.
    return new wxBitmapButton(parent, id, wxBitmap(), wxPoint(x, y), wxSize(w, h), wxBU_AUTODRAW | style,
                              wxDefaultValidator, name);
}

wxCheckBox* MakeCheck(wxWindow* parent, wxWindowID id, const wxString& label, int x, int y, int w, int h,
                      const wxString& name, bool checked)
{
    auto* check = new wxCheckBox(parent, id, label, wxPoint(x, y), wxSize(w, h), 0, wxDefaultValidator, name);
    check->SetValue(checked);
    return FittedToLabel(check);
}

wxRadioButton* MakeRadio(wxWindow* parent, wxWindowID id, const wxString& label, int x, int y, int w, int h,
                         const wxString& name, bool checked)
{
    auto* radio = new wxRadioButton(parent, id, label, wxPoint(x, y), wxSize(w, h), 0, wxDefaultValidator, name);
    // Setting a radio button clears the others in its group. A false argument makes no call, so
    // the group's selection stays as it is.
    if (checked)
        radio->SetValue(true);
    return FittedToLabel(radio);
}
