/*
 * A child text field and two painted arrows act as one number control. Arrow presses, the repeat
 * timer, the Up and Down keys and the wheel all end in Step, which limits or wraps the number,
 * stores it through SetValue and then sends the events. Typing takes another path: OnTextChanged
 * updates value_ but leaves the text alone, so the two may differ until the field loses focus or a
 * step rewrites it. heldArrow_ links the mouse handlers to the timer: while it is 0, a tick does
 * nothing.
 */
#include "compact_spin_ctrl.h"

#include <wx/dcclient.h>
#include <wx/settings.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>

#include <algorithm>

wxIMPLEMENT_CLASS(CompactSpinCtrl, wxControl);

namespace {

constexpr int kFirstRepeatMs = 400;
constexpr int kRepeatMs = 50;

// A text field whose frame leaves three or four digits room in about 30
// pixels: the theme's entry padding alone takes 16.
class CompactText : public wxTextCtrl {
public:
    CompactText(wxWindow* parent, const wxSize& size) : wxTextCtrl(parent, wxID_ANY, "", wxPoint(0, 0), size)
    {
#ifdef __WXGTK3__
        GTKApplyCssStyle("entry { padding-left: 2px; padding-right: 2px; min-height: 0; }");
#endif
    }
};

// Step and OnTextFocusLost compare the field with exactly this form, so a typed 007 counts as
// different from 7 and gets rewritten.
wxString NumberText(int value)
{
    return wxString::Format("%d", value);
}

}  // namespace

CompactSpinCtrl::CompactSpinCtrl(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style,
                                 int min, int max, const wxString& name)
    : min_(min), max_(max)
{
    Create(parent, id, pos, size, style | wxBORDER_NONE, wxDefaultValidator, name);
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    // At a width of 40 the field gets 29 pixels and the arrows 11. The lower limit of 1 keeps the
    // width positive when the control is narrower than its arrows.
    text_ = new CompactText(this, wxSize(std::max(size.x - kArrowWidth, 1), size.y));
    // Goes through the clamp, so a range of 5 to 10 starts at 5.
    SetValue(0);
    repeat_.SetOwner(this);

    text_->Bind(wxEVT_TEXT, &CompactSpinCtrl::OnTextChanged, this);
    text_->Bind(wxEVT_KILL_FOCUS, &CompactSpinCtrl::OnTextFocusLost, this);
    text_->Bind(wxEVT_KEY_DOWN, &CompactSpinCtrl::OnKeyDown, this);
    // Wheel events go to the window under the pointer, so both the field and the arrow area need
    // the handler.
    text_->Bind(wxEVT_MOUSEWHEEL, &CompactSpinCtrl::OnWheel, this);
    Bind(wxEVT_MOUSEWHEEL, &CompactSpinCtrl::OnWheel, this);
    Bind(wxEVT_LEFT_DOWN, &CompactSpinCtrl::OnArrowDown, this);
    // The second of two quick presses arrives as a double click; without this line it would not
    // step.
    Bind(wxEVT_LEFT_DCLICK, &CompactSpinCtrl::OnArrowDown, this);
    Bind(wxEVT_LEFT_UP, &CompactSpinCtrl::OnArrowUp, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &CompactSpinCtrl::OnCaptureLost, this);
    Bind(wxEVT_TIMER, &CompactSpinCtrl::OnRepeat, this);
    Bind(wxEVT_PAINT, &CompactSpinCtrl::OnPaint, this);
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        text_->SetSize(0, 0, std::max(event.GetSize().x - kArrowWidth, 1), event.GetSize().y);
        Refresh();
        event.Skip();
    });
}

void CompactSpinCtrl::SetValue(int value)
{
    // ChangeValue, unlike the text control's SetValue, sends no text event, so OnTextChanged does
    // not run for numbers set by the program.
    value_ = Clamped(value);
    text_->ChangeValue(NumberText(value_));
}

bool CompactSpinCtrl::SetFont(const wxFont& font)
{
    const bool changed = wxNavigationEnabled<wxControl>::SetFont(font);
    // text_ is null until the constructor has made the field.
    if (text_)
        text_->SetFont(font);
    return changed;
}

// The arrows turn grey.
void CompactSpinCtrl::DoEnable(bool enable)
{
    wxNavigationEnabled<wxControl>::DoEnable(enable);
    Refresh();
}

int CompactSpinCtrl::Clamped(long value) const
{
    // The clamp works in long, before the cast: with a range of 0 to 255 a typed 5000 becomes 255.
    // min_ must not exceed max_, as std::clamp requires.
    return static_cast<int>(std::clamp<long>(value, min_, max_));
}

void CompactSpinCtrl::Step(int delta)
{
    // With a range of 0 to 9, a step up from 9 gives 10, which becomes 0 with wxSP_WRAP and 9
    // without.
    int next = value_ + delta;
    if (next > max_)
        next = HasFlag(wxSP_WRAP) ? min_ : max_;
    else if (next < min_)
        next = HasFlag(wxSP_WRAP) ? max_ : min_;
    // At a limit nothing is sent, unless the text differs from the number. If 12 was typed where 9
    // is the maximum, value_ is already 9, yet Up must still replace the text.
    if (next == value_ && text_->GetValue() == NumberText(value_))
        return;
    SetValue(next);
    SendEvents();
}

void CompactSpinCtrl::SendEvents()
{
    // SetValue was silent, so the text event is made here. value_ is already new when either
    // handler runs.
    wxCommandEvent text(wxEVT_TEXT, GetId());
    text.SetEventObject(this);
    text.SetString(text_->GetValue());
    ProcessWindowEvent(text);
    wxSpinEvent spin(wxEVT_SPINCTRL, GetId());
    spin.SetEventObject(this);
    spin.SetPosition(value_);
    ProcessWindowEvent(spin);
}

int CompactSpinCtrl::ArrowAt(const wxPoint& point) const
{
    // In a control 40 wide and 20 high, x below 29 is the field; from there on, y 0 to 9 is the
    // upper arrow and y from 10 the lower.
    const wxSize size = GetClientSize();
    if (point.x < size.x - kArrowWidth)
        return 0;
    return point.y < size.y / 2 ? 1 : -1;
}

// The field's own text event goes on under the control's id, as the text
// event of the whole control.
void CompactSpinCtrl::OnTextChanged(wxCommandEvent&)
{
    long typed = 0;
    // An empty field or a lone minus sign leaves value_ as it was. The text is not corrected here,
    // since that would disturb typing: with a minimum of 10, the 1 of 15 makes value_ 10 for a
    // moment.
    if (text_->GetValue().ToLong(&typed))
        value_ = Clamped(typed);
    wxCommandEvent text(wxEVT_TEXT, GetId());
    text.SetEventObject(this);
    text.SetString(text_->GetValue());
    ProcessWindowEvent(text);
}

void CompactSpinCtrl::OnTextFocusLost(wxFocusEvent& event)
{
    event.Skip();
    if (text_->GetValue() != NumberText(value_))
        text_->ChangeValue(NumberText(value_));
}

void CompactSpinCtrl::OnKeyDown(wxKeyEvent& event)
{
    const int key = event.GetKeyCode();
    // Other keys are skipped so that the field can still edit; a handled arrow key stops here.
    if (!HasFlag(wxSP_ARROW_KEYS) || (key != WXK_UP && key != WXK_DOWN)) {
        event.Skip();
        return;
    }
    Step(key == WXK_UP ? 1 : -1);
}

void CompactSpinCtrl::OnWheel(wxMouseEvent& event)
{
    // One step per event, however far the wheel turned.
    if (event.GetWheelRotation() != 0 && IsEnabled())
        Step(event.GetWheelRotation() > 0 ? 1 : -1);
}

void CompactSpinCtrl::OnArrowDown(wxMouseEvent& event)
{
    const int arrow = ArrowAt(event.GetPosition());
    if (arrow == 0 || !IsEnabled()) {
        event.Skip();
        return;
    }
    text_->SetFocus();
    heldArrow_ = arrow;
    // The capture brings the button's release here even when the pointer has left the control. A
    // window must not capture the mouse twice in a row.
    if (!HasCapture())
        CaptureMouse();
    Step(arrow);
    repeat_.StartOnce(kFirstRepeatMs);
}

void CompactSpinCtrl::OnArrowUp(wxMouseEvent& event)
{
    event.Skip();
    heldArrow_ = 0;
    repeat_.Stop();
    if (HasCapture())
        ReleaseMouse();
}

void CompactSpinCtrl::OnCaptureLost(wxMouseCaptureLostEvent&)
{
    // The capture is already gone, so there is nothing to release.
    heldArrow_ = 0;
    repeat_.Stop();
}

void CompactSpinCtrl::OnRepeat(wxTimerEvent&)
{
    // Catches a tick that was still on its way when the button came up.
    if (heldArrow_ == 0)
        return;
    Step(heldArrow_);
    // Started again only after the step's handlers have returned, so slow ones cannot pile up
    // ticks. Held for a second, an arrow steps about 14 times: at once, at 400 ms, then every 50
    // ms.
    repeat_.StartOnce(kRepeatMs);
}

void CompactSpinCtrl::OnPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    const wxSize size = GetClientSize();
    const wxRect arrows(size.x - kArrowWidth, 0, kArrowWidth, size.y);
    dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW)));
    dc.SetBrush(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE)));
    dc.DrawRectangle(arrows);
    const int middle = size.y / 2;
    dc.DrawLine(arrows.x, middle, arrows.GetRight(), middle);

    const wxColour ink = wxSystemSettings::GetColour(IsEnabled() ? wxSYS_COLOUR_BTNTEXT : wxSYS_COLOUR_GRAYTEXT);
    dc.SetPen(wxPen(ink));
    dc.SetBrush(wxBrush(ink));
    const int x = arrows.x + arrows.width / 2;
    // For a height of 20, middle is 10, up is 4 and down is 16: the upper triangle runs from y 6
    // to its tip at 3, the lower from 14 to its tip at 17.
    const int up = middle / 2 - 1;
    const int down = middle + (size.y - middle) / 2 + 1;
    const wxPoint upward[] = {{x - 3, up + 2}, {x + 3, up + 2}, {x, up - 1}};
    const wxPoint downward[] = {{x - 3, down - 2}, {x + 3, down - 2}, {x, down + 1}};
    dc.DrawPolygon(3, upward);
    dc.DrawPolygon(3, downward);
}
