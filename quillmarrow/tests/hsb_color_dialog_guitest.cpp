/*
 * Drives the colour dialog as a user would: a strip of source colours is set, sliders are dragged,
 * buttons are pressed, and the shifted strip is read back pixel by pixel. The fixture hands the
 * dialog three integers as targets, which are filled when OK ends the modal loop and left alone
 * when it is cancelled or closed. ShowModal does not return before the dialog ends, so clicks for
 * it are run from a timer. The last tests check the layout and that the shipped translations fit
 * their controls.
 */
#include "hsb_color_dialog.h"

#include "gui_translator.h"
#include "shown_pixels.h"
#include "temp_program_folder.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/slider.h>
#include <wx/stattext.h>
#include <wx/timer.h>

#include <functional>

namespace {

// Pure colours make the hue checks exact: a turn of 120 degrees takes red to green and green to
// blue, while a grey has no hue and stays the same.
const RgbColour kRed{255, 0, 0};
const RgbColour kGrey{128, 128, 128};
const RgbColour kGreen{0, 255, 0};
const RgbColour kWhite{255, 255, 255};

RgbColour PixelAt(const wxImage& image, int x, int y)
{
    return {image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y)};
}

class HsbDialog : public testing::Test {
protected:
    void SetUp() override
    {
        dialog = new HsbColorDialog(frame, 1, "dlgHSbColor");
        dialog->SetShiftTargets(&hue, &saturation, &brightness);
    }
    // Destroying a parent takes its children along, so the dialog goes first, while its pointer is
    // still valid.
    void TearDown() override
    {
        dialog->Destroy();
        frame->Destroy();
    }

    // The strip and the count have to describe the same colours, so they are set together. An
    // empty list gives a count of 0.
    void ShowColours(const std::vector<RgbColour>& colours)
    {
        dialog->SetSourceStrip(DrawColourStrip(colours));
        dialog->SetColourCount(static_cast<int>(colours.size()));
    }

    // As a user dragging the thumb: the value changes, the slider reports.
    void Drag(wxSlider* slider, int value)
    {
        // wxSlider sends no event from SetValue, so the scroll event is built by hand. The value
        // is set first so that a handler reading the slider sees the new position.
        slider->SetValue(value);
        wxScrollEvent event(wxEVT_SCROLL_THUMBTRACK, slider->GetId(), value, wxHORIZONTAL);
        event.SetEventObject(slider);
        slider->GetEventHandler()->ProcessEvent(event);
    }

    // The event goes to the button's own handler and, being a command event, travels up to the
    // dialog if the button does not handle it.
    void Press(wxButton* button)
    {
        wxCommandEvent event(wxEVT_BUTTON, button->GetId());
        event.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(event);
    }

    // Runs the real modal loop; act runs inside it once it is shown.
    int RunModal(std::function<void()> act)
    {
        // ShowModal runs its own event loop, so act has to be started by an event inside it, here
        // a single timer shot after 50 ms. act must end the dialog, or ShowModal never returns.
        wxTimer timer;
        timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) { act(); });
        timer.StartOnce(50);
        return dialog->ShowModal();
    }

    // This initialiser runs before SetUp, so the frame is there to be the dialog's parent.
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "Lacquerbench");
    HsbColorDialog* dialog = nullptr;
    // No test moves a slider to 99, so a target still at 99 has not been written.
    int hue = 99, saturation = 99, brightness = 99;
};

// Stripe i covers the columns 183 * i to 183 * i + 182: red ends at 182, grey starts at 183 and
// green ends at 548. Column 549 is left over and white in the source.
TEST_F(HsbDialog, ThreeColoursMakeStripesOf183PixelsAndLeaveTheLastColumnUncovered)
{
    ShowColours({kRed, kGrey, kGreen});
    const wxImage source = DrawColourStrip({kRed, kGrey, kGreen});
    const wxImage& shifted = dialog->ShiftedStrip();
    for (int y : {0, 25}) {
        EXPECT_EQ(PixelAt(source, 0, y), kRed);
        EXPECT_EQ(PixelAt(source, 182, y), kRed);
        EXPECT_EQ(PixelAt(source, 183, y), kGrey);
        EXPECT_EQ(PixelAt(source, 548, y), kGreen);
        EXPECT_EQ(PixelAt(source, 549, y), kWhite);
        EXPECT_EQ(PixelAt(shifted, 548, y), kGreen);
        EXPECT_NE(PixelAt(shifted, 549, y), kGreen);
    }
}

TEST_F(HsbDialog, SlidersShiftThePreviewAndResetBringsTheSourceBack)
{
    ShowColours({kRed, kGrey, kGreen});
    // The columns 0, 200 and 400 lie in the red, grey and green stripes.
    Drag(dialog->sldHue, 120);
    EXPECT_EQ(PixelAt(dialog->ShiftedStrip(), 0, 2), kGreen);
    EXPECT_EQ(PixelAt(dialog->ShiftedStrip(), 200, 2), kGrey);
    EXPECT_EQ(PixelAt(dialog->ShiftedStrip(), 400, 2), (RgbColour{0, 0, 255}));

    // The hue shift of 120 is still set. Results stop at the ends of the channel range: -255 makes
    // all three colours black, and 255 lifts the grey from 128 to 255.
    Drag(dialog->sldBrightness, -255);
    for (int x : {0, 200, 400})
        EXPECT_EQ(PixelAt(dialog->ShiftedStrip(), x, 2), (RgbColour{0, 0, 0})) << x;
    Drag(dialog->sldBrightness, 255);
    EXPECT_EQ(PixelAt(dialog->ShiftedStrip(), 200, 2), kWhite);

    // The preview has been black and white in between, so it can only match again if the source
    // colours were kept apart from the shifted ones.
    Press(dialog->btnBack);
    EXPECT_EQ(dialog->sldHue->GetValue(), 0);
    EXPECT_EQ(dialog->sldBrightness->GetValue(), 0);
    const wxImage source = DrawColourStrip({kRed, kGrey, kGreen});
    for (int x = 0; x < 549; x += 7)
        EXPECT_EQ(PixelAt(dialog->ShiftedStrip(), x, 2), PixelAt(source, x, 2)) << x;
}

TEST_F(HsbDialog, OkInTheModalLoopHandsBackTheShiftsEvenWithoutColours)
{
    ShowColours({});
    const int result = RunModal([&] {
        // SetValue sends no event, so OK has to read the sliders themselves and cannot rely on
        // values noted during scrolling.
        dialog->sldHue->SetValue(-30);
        dialog->sldSaturation->SetValue(40);
        dialog->sldBrightness->SetValue(-5);
        Press(dialog->btnOk);
    });
    // The modal result is 1 for OK and 0 otherwise, not wxID_OK or wxID_CANCEL.
    EXPECT_EQ(result, 1);
    EXPECT_EQ(hue, -30);
    EXPECT_EQ(saturation, 40);
    EXPECT_EQ(brightness, -5);
}

TEST_F(HsbDialog, CancelAndTheCloseBoxEndWithZeroAndStoreNothing)
{
    ShowColours({kRed});
    // The same dialog is run twice, so cancelling must leave it usable. Its hue slider was moved
    // to 10, which neither way out may copy to the target.
    EXPECT_EQ(RunModal([&] {
                  dialog->sldHue->SetValue(10);
                  Press(dialog->btnCancel);
              }),
              0);
    EXPECT_EQ(RunModal([&] { dialog->Close(); }), 0);
    EXPECT_EQ(hue, 99);
}

TEST_F(HsbDialog, TheShownDialogPaintsBothStrips)
{
    ShowColours({kRed, kGrey, kGreen});
    Drag(dialog->sldHue, 120);
    RunModal([&] {
        // Looks at the windows as shown, not at the images in memory: 1005 has the source strip,
        // 1014 the shifted one.
        const wxImage source = ShownPixels(dialog->FindWindow(1005), [](const wxImage& shown) {
            return PixelAt(shown, 10, 10) == kRed;
        });
        const wxImage shifted = ShownPixels(dialog->FindWindow(1014), [](const wxImage& shown) {
            return PixelAt(shown, 10, 10) == kGreen;
        });
        EXPECT_EQ(PixelAt(source, 10, 10), kRed);
        EXPECT_EQ(PixelAt(source, 200, 10), kGrey);
        EXPECT_EQ(PixelAt(shifted, 10, 10), kGreen);
        Press(dialog->btnCancel);
    });
}

TEST_F(HsbDialog, LayoutAsTheEditorShowsIt)
{
    EXPECT_EQ(dialog->GetTitle(), "HSB Color Space - Farbraum");
    EXPECT_EQ(dialog->GetSize(), wxSize(562, 333));
    // Hue turns half a circle each way. Saturation and brightness span a whole channel range each
    // way, enough to reach either end from any colour.
    EXPECT_EQ(dialog->sldHue->GetMin(), -180);
    EXPECT_EQ(dialog->sldHue->GetMax(), 180);
    EXPECT_EQ(dialog->sldSaturation->GetMin(), -255);
    EXPECT_EQ(dialog->sldBrightness->GetMax(), 255);
    EXPECT_EQ(dialog->btnCancel->GetPosition(), wxPoint(446, 273));
    for (wxWindow* text : {static_cast<wxWindow*>(dialog->txtHue), static_cast<wxWindow*>(dialog->txtSatur)}) {
        EXPECT_EQ(text->GetSize().GetWidth(), 550);
        EXPECT_TRUE(text->GetFont().GetWeight() == wxFONTWEIGHT_BOLD);
    }
}

TEST_F(HsbDialog, EveryShippedLanguageFitsItsLabels)
{
    // The dialog is the owner, so its controls are relabelled in place, and each pass starts from
    // the labels of the language before.
    GuiTranslator translator(TempProgramFolder::SourceDataFolder() + "/Data/GuiTranslation.csv", dialog);
    ASSERT_GE(translator.GetLanguageCount(), 3);
    for (int language = 0; language < translator.GetLanguageCount(); ++language) {
        translator.SetLanguage(language);
        for (wxWindow* control : {static_cast<wxWindow*>(dialog->txtHue), static_cast<wxWindow*>(dialog->txtSatur),
                                  static_cast<wxWindow*>(dialog->txtBright), static_cast<wxWindow*>(dialog->btnOk),
                                  static_cast<wxWindow*>(dialog->btnBack), static_cast<wxWindow*>(dialog->btnCancel)})
            EXPECT_LE(control->GetBestSize().GetWidth(), control->GetSize().GetWidth())
                << control->GetLabel() << " in language " << language;
    }
    translator.SetLanguage(1);
    EXPECT_EQ(dialog->btnBack->GetLabel(), "Reset");
    EXPECT_EQ(dialog->GetTitle(), "HSB Color Space - Colour space");
}

}  // namespace
