#include "shared_colour_data.h"

#include "modal_action.h"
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
    EXPECT_FALSE(ChooseColour(frame, *wxGREEN).IsOk());
    EXPECT_FALSE(ChooseColour(frame, *wxBLUE).IsOk());
    EXPECT_EQ(colours.startColours, (std::vector<wxColour>{*wxRED, *wxGREEN, *wxBLUE}));
}

TEST_F(ColourChoice, TheRealDialogRunsItsModalLoop)
{
    for (int code : {wxID_OK, wxID_CANCEL}) {
        ScopedModalAction close([code](wxDialog* dialog) {
            EXPECT_NE(dynamic_cast<wxColourDialog*>(dialog), nullptr);
            dialog->EndModal(code);
        });
        const wxColour chosen = ChooseColour(frame, wxColour(200, 100, 50));
        EXPECT_EQ(close.entered, 1);
        EXPECT_EQ(chosen.IsOk(), code == wxID_OK);
        if (code == wxID_OK) {
            EXPECT_EQ(chosen, wxColour(200, 100, 50));
        }
    }
}

}  // namespace
