/*
 * Checks that choosing a colour returns the picked one, or an invalid one on cancel, and that
 * custom colours are kept from confirmed dialogs but not from cancelled ones. A runner function or
 * a queue of scripted colours replaces the dialog, except in the last test, which answers the real
 * one. The shared colour data is global, so the fixture resets it before and after each test.
 */
#include "shared_colour_data.h"

#include "real_dialog_answerer.h"
#include "scripted_colours.h"

#include <gtest/gtest.h>

#include <wx/colordlg.h>
#include <wx/frame.h>

namespace {

class ColourChoice : public testing::Test {
protected:
    ColourChoice() { SharedColourData = wxColourData(); }
    ~ColourChoice() override
    {
        frame->Destroy();
        SharedColourData = wxColourData();
    }

    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "Lacquerbench");
};

TEST_F(ColourChoice, ConfirmedChoiceIsReturnedAndItsCustomColoursKept)
{
    wxColourData shown;
    SetColourDialogRunner([&](wxWindow* parent, wxColourData& data) {
        EXPECT_EQ(parent, frame);
        shown = data;
        data.SetCustomColour(3, wxColour(1, 2, 3));
        data.SetColour(wxColour(10, 20, 30));
        return true;
    });
    EXPECT_EQ(ChooseColour(frame, wxColour(200, 100, 50)), wxColour(10, 20, 30));
    // The runner refers to the local variable shown, so it must be removed before the test ends.
    SetColourDialogRunner(nullptr);

    EXPECT_EQ(shown.GetColour(), wxColour(200, 100, 50));
    EXPECT_TRUE(shown.GetChooseFull());
    EXPECT_EQ(SharedColourData.GetCustomColour(3), wxColour(1, 2, 3));
    EXPECT_EQ(SharedColourData.GetColour(), wxColour(10, 20, 30));
}

TEST_F(ColourChoice, CancelledChoiceIsInvalidAndKeepsTheCustomColours)
{
    SharedColourData.SetCustomColour(3, wxColour(7, 8, 9));
    SetColourDialogRunner([](wxWindow*, wxColourData& data) {
        // Changed before the cancel, so the test shows that the edit does not reach the shared
        // data.
        data.SetCustomColour(3, wxColour(1, 2, 3));
        return false;
    });
    EXPECT_FALSE(ChooseColour(frame, wxColour(200, 100, 50)).IsOk());
    SetColourDialogRunner(nullptr);
    EXPECT_EQ(SharedColourData.GetCustomColour(3), wxColour(7, 8, 9));
}

TEST_F(ColourChoice, ScriptedAnswersAreTakenInTurnAndAnEmptyQueueCancels)
{
    ScopedScriptedColours colours;
    colours.answers = {wxColour(1, 1, 1), wxColour()};
    EXPECT_EQ(ChooseColour(frame, *wxRED), wxColour(1, 1, 1));
    // Invalid because of the empty colour in the queue; the next call fails because the queue has
    // run out.
    EXPECT_FALSE(ChooseColour(frame, *wxGREEN).IsOk());
    EXPECT_FALSE(ChooseColour(frame, *wxBLUE).IsOk());
    EXPECT_EQ(colours.startColours, (std::vector<wxColour>{*wxRED, *wxGREEN, *wxBLUE}));
}

TEST_F(ColourChoice, TheRealDialogRunsItsModalLoop)
{
    RealDialogAnswerer answerer;
    // Both answers are queued first, because ChooseColour does not return until its dialog is
    // closed.
    answerer.Queue(wxID_OK);
    answerer.Queue(wxID_CANCEL);
    EXPECT_EQ(ChooseColour(frame, wxColour(200, 100, 50)), wxColour(200, 100, 50));
    EXPECT_FALSE(ChooseColour(frame, wxColour(200, 100, 50)).IsOk());
    ASSERT_EQ(answerer.shown.size(), 2u);
}

}  // namespace
