#pragma once
#include <wx/colour.h>
#include <wx/string.h>
#include <wx/window.h>

class wxBitmapButton;
class wxButton;
class wxCheckBox;
class wxPanel;
class wxRadioButton;
class wxStaticText;

// The editor's windows build their controls in code at fixed positions and
// sizes; labelled ones widen to a label that needs more room (label_fit.h).
// A radio button joins the group of the radio buttons before it in the same
// parent, so each panel groups its own.

// A built-in label as the source writes it, in UTF-8.
wxString U(const char* utf8);

constexpr long kPanelStyle = wxNO_BORDER | wxTAB_TRAVERSAL;

wxPanel* MakePanel(wxWindow* parent, wxWindowID id, int x, int y, int w, int h, long style = kPanelStyle);
wxPanel* MakePanel(wxWindow* parent, wxWindowID id, int x, int y, int w, int h, const wxColour& colour,
                   long style = kPanelStyle);
wxStaticText* MakeText(wxWindow* parent, wxWindowID id, const wxString& label, int x, int y, int w, int h,
                       const wxString& name, long style = 0);
wxButton* MakeButton(wxWindow* parent, wxWindowID id, const wxString& label, int x, int y, int w, int h,
                     const wxString& name);
// A button that shows a colour as its background.
wxBitmapButton* MakeColourButton(wxWindow* parent, wxWindowID id, int x, int y, int w, int h, const wxString& name,
                                 long style = 0);
wxCheckBox* MakeCheck(wxWindow* parent, wxWindowID id, const wxString& label, int x, int y, int w, int h,
                      const wxString& name, bool checked = false);
wxRadioButton* MakeRadio(wxWindow* parent, wxWindowID id, const wxString& label, int x, int y, int w, int h,
                         const wxString& name, bool checked = false);
