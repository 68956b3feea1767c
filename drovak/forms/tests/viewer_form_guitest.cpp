/*
 * Views pictures from a simulated phone in the real viewer window and checks their size, their
 * pixels and the log lines around them. View puts the bytes on the phone, lists it and selects the
 * row; ViewSelected then runs the view command, which blocks while the window is open. A callback
 * queued beforehand copies what the window shows into a Shown and closes it. The tests compare
 * that copy, since the form no longer exists by then.
 */
#include "viewer_form.h"

#include "gflw_bitmap.h"
#include "picture_commands.h"
#include "phone_command_fixture.h"
#include "picture_samples.h"

#include <wx/app.h>
#include <wx/display.h>

namespace {

// With both sides over 800 the width becomes 800, with both under 32 it becomes 32, and the height
// follows in proportion: 1000x2000 gives 2000 * 800 / 1000 = 1600. One side out of range is not
// enough, so 1000x500 and 16x64 stay as they are, and so do the exact limits.
TEST(ViewerSize, ScalesOnlyPicturesLargeOrSmallBothWays)
{
    struct Case {
        int width, height, shownWidth, shownHeight;
    };
    const Case cases[] = {
        {1000, 900, 800, 720}, {2000, 1000, 800, 400}, {1000, 500, 1000, 500}, {1000, 2000, 800, 1600},
        {16, 20, 32, 40},      {8, 4, 32, 16},         {16, 64, 16, 64},       {800, 800, 800, 800},
        {32, 31, 32, 31},      {31, 31, 32, 32},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ViewerSize(c.width, c.height), wxSize(c.shownWidth, c.shownHeight)) << c.width << "x" << c.height;
}

// What the viewer showed while it was open.
struct Shown {
    // Stays false when no viewer came up, which is how the tests tell that nothing was shown.
    bool open = false;
    wxString title;
    wxSize clientSize;
    wxSize pictureSize;
    // Where the picture's far corner is once scrolled as far as it goes.
    wxPoint farCorner;
    wxSize paneSize;
    wxImage picture;
};

class Viewer : public PhoneCommandTest {
protected:
    static void SetUpTestSuite() { GflwInitLibrary(); }

    // Views the one picture, looks at the viewer from inside its modal loop
    // and closes it as a person would.
    Shown View(const std::string& name, const std::string& bytes)
    {
        phone.Put("a/mobile/picture/" + name, bytes);
        ListPhone();
        rows.Select({name});
        return ViewSelected();
    }
    Shown ViewSelected()
    {
        Shown shown;
        // Queued on the application because the form does not exist yet; the viewer's own modal
        // loop is what runs it.
        wxTheApp->CallAfter([&shown] {
            if (!Form2 || !Form2->IsModal())
                return;
            shown.open = true;
            shown.title = Form2->GetTitle();
            shown.clientSize = Form2->GetClientSize();
            shown.pictureSize = Form2->img->GetSize();
            shown.paneSize = Form2->pane->GetClientSize();
            // Asks for more than there is to scroll, so the pane stops at its far end. The corner
            // is then inside the pane only if scrolling can reach the whole picture.
            Form2->pane->Scroll(shown.pictureSize.x, shown.pictureSize.y);
            shown.farCorner = Form2->pane->CalcScrolledPosition(wxPoint(shown.pictureSize.x, shown.pictureSize.y));
            shown.picture = Form2->img->GetBitmap().ConvertToImage();
            Form2->Close();
        });
        CommandContext context = Context();
        context.showPicture = [](const std::string& name, const std::vector<char>& data) {
            return ShowPicture(nullptr, name, data);
        };
        ViewSelectedPicture(context, rows);
        // If no window opened, the callback is still queued and holds a reference to a local.
        // Running it now, while that local exists, lets it find no form and return.
        wxTheApp->ProcessPendingEvents();
        EXPECT_EQ(Form2, nullptr);
        return shown;
    }
};

TEST_F(Viewer, ShowsAPhonePictureScaled)
{
    struct Case {
        const char* name;
        wxBitmapType type;
        int width, height;
        wxSize shown;
    };
    const Case cases[] = {
        {"big.png", wxBITMAP_TYPE_PNG, 1000, 900, {800, 720}},
        {"small.gif", wxBITMAP_TYPE_GIF, 16, 20, {32, 40}},
        {"Photo.JPG", wxBITMAP_TYPE_JPEG, 120, 90, {120, 90}},
        {"tiny.bmp", wxBITMAP_TYPE_BMP, 8, 4, {32, 16}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.lines.clear();
        Shown shown = View(c.name, Encode(TwoColours(c.width, c.height), c.type));
        ASSERT_TRUE(shown.open);
        EXPECT_EQ(shown.title, c.name);
        EXPECT_EQ(shown.clientSize, c.shown);
        EXPECT_EQ(shown.pictureSize, c.shown);
        // A hard stop, because the pixel reads below are only valid inside a picture of this size.
        ASSERT_EQ(shown.picture.GetSize(), c.shown);
        // Red on the left, blue on the right, also after scaling.
        int y = c.shown.y / 2;
        // Limits instead of exact values leave room for JPEG loss and for blending when scaled.
        // Both probes sit in the third column from their edge, at 2 and, for a width of 32, at 29.
        EXPECT_GT(shown.picture.GetRed(2, y), 200);
        EXPECT_LT(shown.picture.GetBlue(2, y), 60);
        EXPECT_GT(shown.picture.GetBlue(c.shown.x - 3, y), 200);
        EXPECT_LT(shown.picture.GetRed(c.shown.x - 3, y), 60);
        ASSERT_GE(log.lines.size(), 2u);
        // The hint is logged before the window opens and "Ready" after it closes, so it is the
        // last line but one.
        EXPECT_EQ(log.lines[log.lines.size() - 2].text, "Close window to continue...");
        EXPECT_EQ(LastLog(), "Ready");
    }
}

TEST_F(Viewer, ShowsLongPicturesWithinTheScreenAndTheWindowSystem)
{
    // The window system takes no side longer than 32767 pixels; the window
    // stays on the screen and scrolls over the picture.
    const wxSize screen = wxDisplay(0u).GetClientArea().GetSize();
    struct Case {
        wxSize size, shown;
    };
    // The longer side is cut to 32767 and the other shrinks with it, rounded down: 31 * 32767 /
    // 40000 = 25.4 gives 25, and 801 * 32767 / 39000 = 672.98 gives 672.
    const Case cases[] = {
        {{31, 40000}, {25, 32767}},
        {{40000, 31}, {32767, 25}},
        {{801, 39000}, {672, 32767}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.size.x << "x" << c.size.y);
        Shown shown = View("long.png", Encode(TwoColours(c.size.x, c.size.y), wxBITMAP_TYPE_PNG));
        ASSERT_TRUE(shown.open);
        EXPECT_EQ(shown.pictureSize, c.shown);
        EXPECT_LE(shown.farCorner.x, shown.paneSize.x);
        EXPECT_LE(shown.farCorner.y, shown.paneSize.y);
        ASSERT_EQ(shown.picture.GetSize(), c.shown);
        EXPECT_LE(shown.clientSize.x, screen.x);
        EXPECT_LE(shown.clientSize.y, screen.y);
        EXPECT_GT(shown.clientSize.x, 0);
        EXPECT_GT(shown.clientSize.y, 0);
        // Looks at all four corners, so a picture cut off or left blank at the far end of its long
        // side would show.
        for (int y : {0, c.shown.y - 1}) {
            EXPECT_GT(shown.picture.GetRed(0, y), 200);
            EXPECT_GT(shown.picture.GetBlue(c.shown.x - 1, y), 200);
        }
        EXPECT_EQ(LastLog(), "Ready");
    }
}

TEST_F(Viewer, WhatIsNoPictureOpensNoWindow)
{
    std::string jpeg = Encode(TwoColours(300, 200), wxBITMAP_TYPE_JPEG);
    struct Case {
        const char* name;
        std::string bytes;
    };
    // Text, no bytes at all, a GIF claiming 900 million pixels and half a JPEG all end the same
    // way: one black line naming the file, then "Ready".
    const Case cases[] = {
        {"notes.gif", "these are notes, not a picture"},
        {"empty.jpg", ""},
        {"bomb.gif", GifWith(30000, 30000, GifFrame(30000, 30000) + ";")},
        {"cut.jpg", jpeg.substr(0, jpeg.size() / 2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.lines.clear();
        Shown shown = View(c.name, c.bytes);
        EXPECT_FALSE(shown.open);
        ASSERT_GE(log.lines.size(), 2u);
        EXPECT_EQ(log.lines[log.lines.size() - 2].text, std::string("Invalid image file: /a/mobile/picture/") + c.name);
        EXPECT_EQ(log.lines[log.lines.size() - 2].colour, LogBlack);
        EXPECT_EQ(LastLog(), "Ready");
    }
}

TEST_F(Viewer, NothingUnlessOnePictureIsSelectedAndRead)
{
    phone.Put("a/mobile/picture/a.png", Encode(TwoColours(10, 10), wxBITMAP_TYPE_PNG));
    phone.Put("a/mobile/picture/b.png", Encode(TwoColours(10, 10), wxBITMAP_TYPE_PNG));
    ListPhone();
    rows.Select({"a.png", "b.png"});
    EXPECT_FALSE(ViewSelected().open);
    rows.Select({"gone.png"});
    EXPECT_FALSE(ViewSelected().open);
    EXPECT_TRUE(log.lines.empty());
    // An empty log and journal show that the command turned back before it asked the phone for
    // anything.
    EXPECT_TRUE(phone.JournalText().empty());

    // A read that fails has only the phone layer's red line.
    StartPhone("File_Read:1");
    rows.Select({"a.png"});
    EXPECT_FALSE(ViewSelected().open);
    EXPECT_TRUE(log.Has(LogRed, "p2kapi.FileRead: failed"));
    // The file is closed even though reading it failed, and the command adds neither an error nor
    // "Ready" of its own.
    EXPECT_EQ(LastLog(), "p2kapi.FileClose: ok");
}

}  // namespace
