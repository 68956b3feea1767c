/*
 * Drives CompactSpinCtrl with hand-made mouse, key, wheel and focus events and checks its value,
 * its text and the events that reach its parent. CompactSpin gives each test two fresh spins over
 * 0 to 3, one stopping at the ends and one wrapping, and records what the panel hears in two
 * lists. EditorSpins instead opens the editor's main window and brings up its panels one after
 * another, while standard error is captured to catch toolkit warnings.
 */
#include "captured_standard_error.h"
#include "compact_spin_ctrl.h"
#include "sample_skin_editor.h"
#include "shown_pixels.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/radiobut.h>
#include <wx/settings.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

// The spins in a shown frame of their own, and the events they send to it.
class CompactSpin : public testing::Test {
protected:
    // The handlers sit on the panel, so they see only what a spin lets travel up to its parent, as
    // a real owner would. They are bound after the members are set up, so the lists exist before a
    // handler can run.
    CompactSpin()
    {
        frame->Show();
        panel->Bind(wxEVT_TEXT, [this](wxCommandEvent& event) {
            texts.push_back({event.GetId(), event.GetEventObject(), event.GetString()});
        });
        panel->Bind(wxEVT_SPINCTRL, [this](wxSpinEvent& event) {
            spins.push_back({event.GetId(), event.GetEventObject(), wxString::Format("%d", event.GetPosition())});
        });
    }
    // Destroy only schedules a top-level window for deletion, and the idle pass carries it out.
    // That has to happen here, since the panel's handlers hold this fixture's address and write to
    // its lists.
    ~CompactSpin() override
    {
        frame->Destroy();
        wxTheApp->ProcessIdle();
    }

    void ClickArrow(CompactSpinCtrl* spin, bool up)
    {
        const wxSize size = spin->GetClientSize();
        // The point lies in the middle of the arrow strip at the right edge. In a client area 22
        // pixels high, y is 2 for the upper arrow and 19 for the lower one.
        const wxPoint at(size.x - CompactSpinCtrl::kArrowWidth / 2, up ? 2 : size.y - 3);
        // A click is a press followed by a release at the same point. ProcessEvent handles each at
        // once, so the new value can be read as soon as this returns.
        for (wxEventType type : {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP}) {
            wxMouseEvent event(type);
            event.SetPosition(at);
            event.SetEventObject(spin);
            spin->GetEventHandler()->ProcessEvent(event);
        }
    }
    void PressKey(CompactSpinCtrl* spin, int key)
    {
        wxKeyEvent event(wxEVT_KEY_DOWN);
        event.m_keyCode = key;
        // Keys go to the inner text field and not to the spin, so a step happens only if the spin
        // also handles what arrives at its text.
        event.SetEventObject(spin->GetText());
        spin->GetText()->GetEventHandler()->ProcessEvent(event);
    }
    void TurnWheel(CompactSpinCtrl* spin, int rotation)
    {
        wxMouseEvent event(wxEVT_MOUSEWHEEL);
        // With a delta of 120, a rotation of 120 is one notch up and -120 is one notch down.
        event.m_wheelRotation = rotation;
        event.m_wheelDelta = 120;
        event.SetEventObject(spin->GetText());
        spin->GetText()->GetEventHandler()->ProcessEvent(event);
    }

    // One recorded event. Spin positions are stored as decimal text, so both event kinds compare
    // in the same form. The object is compared too, so an event that names the inner text field
    // instead of the spin fails the test.
    struct Sent {
        int id;
        wxObject* object;
        wxString text;
        bool operator==(const Sent& other) const
        {
            return id == other.id && object == other.object && text == other.text;
        }
    };

    // The initializers run in the order of declaration: the frame must come before its panel, and
    // the panel before the spins made on it. The windows belong to the frame, which takes them
    // along when it is destroyed.
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "spins", wxPoint(0, 0), wxSize(300, 200));
    wxPanel* panel = new wxPanel(frame);
    CompactSpinCtrl* clamped = new CompactSpinCtrl(panel, 1511, wxPoint(10, 10), wxSize(42, 22), wxSP_ARROW_KEYS, 0,
                                                   3, "clamped");
    CompactSpinCtrl* wrapping = new CompactSpinCtrl(panel, 1512, wxPoint(80, 10), wxSize(42, 22),
                                                    wxSP_ARROW_KEYS | wxSP_WRAP, 0, 3, "wrapping");
    std::vector<Sent> texts;
    std::vector<Sent> spins;
};

TEST_F(CompactSpin, ArrowsKeysAndWheelStepWithinTheRangeOrAroundIt)
{
    // One way of stepping, with the values each spin must show after each of five steps.
    struct Case {
        const char* what;
        std::function<void(CompactSpinCtrl*)> step;
        std::vector<int> clampedValues;
        std::vector<int> wrappingValues;
    };
    // The order of the rows matters, because the spins are not reset between them. Five steps up
    // from 0 leave the clamped spin at 3 and the wrapping one at 1 (1, 2, 3, 0, 1), so the next
    // row counts down from 3 and from 1. It ends with both at 0, ready for the next pair of rows.
    const Case cases[] = {
        {"up arrow", [this](CompactSpinCtrl* s) { ClickArrow(s, true); }, {1, 2, 3, 3, 3}, {1, 2, 3, 0, 1}},
        {"down arrow", [this](CompactSpinCtrl* s) { ClickArrow(s, false); }, {2, 1, 0, 0, 0}, {0, 3, 2, 1, 0}},
        {"Up key", [this](CompactSpinCtrl* s) { PressKey(s, WXK_UP); }, {1, 2, 3, 3, 3}, {1, 2, 3, 0, 1}},
        {"Down key", [this](CompactSpinCtrl* s) { PressKey(s, WXK_DOWN); }, {2, 1, 0, 0, 0}, {0, 3, 2, 1, 0}},
        {"wheel up", [this](CompactSpinCtrl* s) { TurnWheel(s, 120); }, {1, 2, 3, 3, 3}, {1, 2, 3, 0, 1}},
        {"wheel down", [this](CompactSpinCtrl* s) { TurnWheel(s, -120); }, {2, 1, 0, 0, 0}, {0, 3, 2, 1, 0}},
    };
    for (const Case& c : cases) {
        const std::pair<CompactSpinCtrl*, std::vector<int>> spinsAndValues[] = {{clamped, c.clampedValues},
                                                                               {wrapping, c.wrappingValues}};
        for (const auto& [spin, expected] : spinsAndValues) {
            std::vector<int> values;
            for (size_t i = 0; i < expected.size(); ++i) {
                c.step(spin);
                values.push_back(spin->GetValue());
                EXPECT_EQ(spin->GetText()->GetValue(), wxString::Format("%d", spin->GetValue()));
            }
            EXPECT_EQ(values, expected) << c.what << " on " << spin->GetName();
        }
    }
}

TEST_F(CompactSpin, AStepOrATypedChangeIsTheControlsOwnEventAndSetValueSendsNone)
{
    // A SetValue that did send a spin event would also be caught, by the comparison of the whole
    // spins list after the click.
    clamped->SetValue(2);
    EXPECT_EQ(clamped->GetValue(), 2);
    EXPECT_TRUE(texts.empty());

    ClickArrow(clamped, true);
    EXPECT_EQ(texts, (std::vector<Sent>{{1511, clamped, "3"}}));
    EXPECT_EQ(spins, (std::vector<Sent>{{1511, clamped, "3"}}));
    ClickArrow(clamped, true);
    EXPECT_EQ(texts.size(), 1u) << "at the end of the range nothing changes";

    texts.clear();
    spins.clear();
    clamped->GetText()->SetValue("1");
    EXPECT_EQ(texts, (std::vector<Sent>{{1511, clamped, "1"}}));
    EXPECT_TRUE(spins.empty());
    EXPECT_EQ(clamped->GetValue(), 1);
}

TEST_F(CompactSpin, ATypedNumberIsKeptInTheRangeAndTextThatIsNoneKeepsTheLastValue)
{
    clamped->GetText()->SetValue("7");
    EXPECT_EQ(clamped->GetValue(), 3);
    clamped->GetText()->SetValue("-4");
    EXPECT_EQ(clamped->GetValue(), 0);
    // Sets the last good value to 2. Without this line it would still be the 0 that -4 was limited
    // to.
    clamped->GetText()->SetValue("2");
    clamped->GetText()->SetValue("2x");
    EXPECT_EQ(clamped->GetValue(), 2);

    // While the field has the focus it may hold text such as "2x". Losing the focus writes the
    // kept value back, so the field reads "2" again.
    wxFocusEvent lost(wxEVT_KILL_FOCUS);
    lost.SetEventObject(clamped->GetText());
    clamped->GetText()->GetEventHandler()->ProcessEvent(lost);
    EXPECT_EQ(clamped->GetText()->GetValue(), "2");
}

class EditorSpins : public SampleSkinEditor {
protected:
    EditorSpins() { Start(); }

    // Runs the window system until the spin's arrows are painted, after GTK
    // has laid out its window.
    void WaitForArrows(CompactSpinCtrl* spin)
    {
        // The strip's left column is expected in this colour. Finding it one pixel below the top
        // tells that the spin has really been drawn.
        const wxColour frame = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW);
        ShownPixels(spin, [&](const wxImage& shown) {
            // An image narrower than the arrow strip gives a negative x, which must be ruled out
            // before a pixel is read.
            const int x = shown.GetWidth() - CompactSpinCtrl::kArrowWidth;
            return shown.IsOk() && x >= 0 &&
                   wxColour(shown.GetRed(x, 1), shown.GetGreen(x, 1), shown.GetBlue(x, 1)) == frame;
        });
    }
};

// GTK's spin button in the room the layout gives the clock's hours asks for
// more and warns: the toolkit's complaint this test listens for. The editor's
// spins, on every panel that shows them, give it none.
TEST_F(EditorSpins, TheMainWindowsSpinsFitTheirRoomWithoutAToolkitWarning)
{
    CapturedStandardError captured;
    {
        auto* probe = new wxFrame(nullptr, wxID_ANY, "probe", wxPoint(0, 0), wxSize(200, 100));
        new wxSpinCtrl(new wxPanel(probe), wxID_ANY, "0", wxPoint(15, 10), wxSize(42, 22));
        probe->Show();
        // Waits up to 200 rounds of 10 ms, yielding so that GTK can lay out the probe, and stops
        // at the first warning.
        for (int i = 0; i < 200 && captured.Text().find("GtkSpinButton") == std::string::npos; ++i) {
            wxTheApp->Yield(true);
            wxMilliSleep(10);
        }
        // The probe has to be gone before the text is noted down, or a late warning of its own
        // would be blamed on the editor's spins.
        probe->Destroy();
        wxTheApp->ProcessIdle();
    }
    const std::string probed = captured.Text();
    // Proves that such a warning is written and captured here. Without that, the empty result at
    // the end would mean nothing.
    EXPECT_NE(probed.find("GtkSpinButton"), std::string::npos) << "the toolkit's own spin did not warn";

    constexpr int kTitleScreen = 2;
    constexpr int kAnalogClockScreen = 4;
    frame->Show();
    // Each wait lasts until the spin is painted, so a warning from its layout has had its chance
    // to appear before the next panel is shown.
    WaitForArrows(frame->spnClockHours);
    FocusScreen(kTitleScreen);
    WaitForArrows(frame->spinTranparenz);
    WaitForArrows(frame->spnPositionLeft);
    FocusScreen(kAnalogClockScreen);
    WaitForArrows(frame->spnHourHandLength);
    Click(frame->rdRectCtrl);
    WaitForArrows(frame->spnRectLeft);
    Click(frame->rdColorCtrl);
    WaitForArrows(frame->spnColorX);
    // The captured text keeps growing, so only the part after the probe's output is compared.
    // Anything at all written there fails the test, not just a spin warning.
    EXPECT_EQ(captured.Text().substr(probed.size()), "");
}

}  // namespace
