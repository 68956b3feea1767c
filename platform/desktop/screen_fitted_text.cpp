/*
 * Splits text at blanks and line ends, breaks the runs that are too wide and joins the pieces
 * again with their original separators. Widths are measured in the default GUI font.
 */
#include "screen_fitted_text.h"

#include <wx/dcscreen.h>
#include <wx/display.h>
#include <wx/settings.h>

namespace {

bool IsBreak(wxUniChar c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// With widest 100 and characters 30 wide, seven characters end at 30 to 210 and break into 3, 3
// and 1. A character wider than the limit still gets a line, as i > start prevents empty ones.
wxString BrokenRun(const wxString& run, wxDC& dc, int widest)
{
    if (run.empty() || dc.GetTextExtent(run).x <= widest)
        return run;
    wxArrayInt ends;  // where each character ends, from the run's start
    dc.GetPartialTextExtents(run, ends);
    wxString broken;
    size_t start = 0;
    int startX = 0;
    for (size_t i = 0; i < run.length(); ++i) {
        if (ends[i] - startX > widest && i > start) {
            broken += run.Mid(start, i - start) + "\n";
            start = i;
            startX = ends[i - 1];
        }
    }
    return broken + run.Mid(start);
}

}  // namespace

wxString FitToScreenWidth(const wxString& text, const wxWindow* window)
{
    // No window, or one on no display, means display 0.
    const int found = window ? wxDisplay::GetFromWindow(window) : wxNOT_FOUND;
    const int widest = wxDisplay(found == wxNOT_FOUND ? 0u : static_cast<unsigned>(found)).GetClientArea().width / 2;
    wxScreenDC dc;
    dc.SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    wxString fitted;
    wxString run;
    for (wxUniChar c : text) {
        if (IsBreak(c)) {
            fitted += BrokenRun(run, dc, widest) + c;
            run.clear();
        } else {
            run += c;
        }
    }
    return fitted + BrokenRun(run, dc, widest);
}
