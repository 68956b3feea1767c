#pragma once
#include <wx/containr.h>
#include <wx/control.h>
#include <wx/timer.h>

class wxTextCtrl;

// A whole-number field with two small step arrows at its right end, for the
// spin controls of the editor's fixed layout. GTK's own spin button needs 32
// pixels for its two buttons alone and more than the 37 to 49 pixels the
// layout gives it; squeezed, it drew no buttons and warned at every layout.
//
// It behaves as wxSpinCtrl does for the editor: the arrows (held: repeated),
// the Up and Down keys and the mouse wheel step by one within the range, or
// around it with wxSP_WRAP; a step sends the text event and wxEVT_SPINCTRL,
// typing sends the text event, all with the control's own id and object.
// SetValue sends nothing.
class CompactSpinCtrl : public wxNavigationEnabled<wxControl> {
public:
    // The width the arrows take at the right end.
    static constexpr int kArrowWidth = 11;

    CompactSpinCtrl(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style, int min,
                    int max, const wxString& name);

    // The typed number, kept within the range; while the text is no number,
    // the last one that was.
    int GetValue() const { return value_; }
    void SetValue(int value);
    int GetMin() const { return min_; }
    int GetMax() const { return max_; }
    wxTextCtrl* GetText() const { return text_; }

    bool SetFont(const wxFont& font) override;

protected:
    void DoEnable(bool enable) override;

private:
    int Clamped(long value) const;
    void Step(int delta);
    void SendEvents();
    // +1 on the upper arrow, -1 on the lower, 0 left of the arrows.
    int ArrowAt(const wxPoint& point) const;

    void OnTextChanged(wxCommandEvent& event);
    void OnTextFocusLost(wxFocusEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    void OnWheel(wxMouseEvent& event);
    void OnArrowDown(wxMouseEvent& event);
    void OnArrowUp(wxMouseEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);
    void OnRepeat(wxTimerEvent& event);
    void OnPaint(wxPaintEvent& event);

    wxTextCtrl* text_ = nullptr;
    wxTimer repeat_;
    int min_;
    int max_;
    int value_ = 0;
    int heldArrow_ = 0;

    wxDECLARE_CLASS(CompactSpinCtrl);
};
