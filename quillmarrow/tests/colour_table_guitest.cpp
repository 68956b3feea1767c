/*
 * These tests drive the real editor window: they press its buttons, then compare the skin
 * document, the grids, the colour table and the preview image, which must all agree. The first
 * fixture starts the editor on a sample skin and reads the table back; the second builds on it and
 * works the colour-space dialog through its modal loop. Answers for a dialog have to be set up
 * before the press that opens it. Values to compare with are taken before that press too, because
 * a replacement or shift alters the document and may renumber the table's rows.
 */
#include "clipped_labels.h"
#include "colour_conversions.h"
#include "gui_translator.h"
#include "hsb_color_dialog.h"
#include "real_dialog_answerer.h"
#include "sample_skin_editor.h"
#include "shared_colour_data.h"
#include "skin_colours.h"
#include "windows1252.h"

#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/grid.h>
#include <wx/slider.h>

#include <map>
#include <sstream>
#include <string>
#include <tuple>

namespace {

using Texts = std::tuple<std::string, std::string, std::string>;

// The colour lines of a .ski file, counted by their red, green and blue texts
// (an element line: type, id, red, green, blue, transparency; a structure
// item: type, red, green, blue, transparency).
std::map<Texts, int> ColourCountsOf(const std::string& skiFile)
{
    std::map<Texts, int> counts;
    std::istringstream lines(ReadFileBytes(skiFile));
    std::string line;
    // Expected counts come from the file's own text, not from the editor's parser, so a parsing
    // mistake there cannot hide itself here.
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::vector<std::string> f;
        // Extraction splits at any white space, which also drops a carriage return at the line's
        // end, so the number of fields depends on the line's values alone.
        for (std::string field; fields >> field;)
            f.push_back(field);
        // The emptiness test has to come first, since a blank line leaves no f[0] to read.
        if (f.empty() || f[0] != "4")
            continue;
        // Only the id tells the two layouts apart. "4 100 255 0 0 0" has six fields, so red is
        // f[2]; "4 255 0 0 128" has five, so red is f[1].
        const size_t first = f.size() == 6 ? 2 : 1;
        ++counts[{f[first], f[first + 1], f[first + 2]}];
    }
    return counts;
}

// Starts the editor before each test body and reads the table from its grid: column 0 carries the
// swatch, columns 1 to 3 the red, green and blue texts, column 4 the count.
class ColourPage : public SampleSkinEditor {
protected:
    ColourPage() { Start(); }

    std::string SkiFile() const { return std::string(frame->stockSkinPath.utf8_str()); }
    int TableRows() const { return frame->grdMultiColor->GetNumberRows(); }
    Texts TableTexts(int row) const
    {
        // The grid holds Unicode strings, while the skin file was read as bytes; converting to
        // Windows-1252 lets both serve as the same map key.
        wxGrid* grid = frame->grdMultiColor;
        return {ToWindows1252(grid->GetCellValue(row, 1)), ToWindows1252(grid->GetCellValue(row, 2)),
                ToWindows1252(grid->GetCellValue(row, 3))};
    }
    int TableCount(int row) const { return wxAtoi(frame->grdMultiColor->GetCellValue(row, 4)); }
    RgbColour Swatch(int row) const
    {
        // The colour is the cell's background, so this checks what is painted independently of the
        // texts beside it.
        const wxColour c = frame->grdMultiColor->GetCellBackgroundColour(row, 0);
        return {c.Red(), c.Green(), c.Blue()};
    }
    // Compares texts exactly, so "7" does not find "07". Gives -1 when no row matches, which tests
    // also use to show that a colour has gone.
    int TableRowOf(const Texts& texts) const
    {
        for (int row = 0; row < TableRows(); ++row)
            if (TableTexts(row) == texts)
                return row;
        return -1;
    }
    std::map<Texts, int> TableCounts() const
    {
        std::map<Texts, int> counts;
        for (int row = 0; row < TableRows(); ++row)
            counts[TableTexts(row)] = TableCount(row);
        return counts;
    }
    // The colours of the skin document's colour elements, in row order.
    std::vector<RgbColour> DocumentColours() const
    {
        std::vector<RgbColour> colours;
        // Goes through the document rather than the grids. Colour() turns the texts into numbers,
        // so use ReadColourTexts directly where the exact spelling matters.
        for (const ColourElement& element : FindColourElements(frame->skinDocument))
            colours.push_back(ReadColourTexts(frame->skinDocument, element).Colour());
        return colours;
    }
    // Selects a table row as a click does.
    void SelectTableRow(int row) { frame->grdMultiColor->SetGridCursor(row, 0); }
};

TEST_F(ColourPage, TheTableListsEachColourOfTheSampleSkinWithItsCountInBothOrders)
{
    const std::map<Texts, int> expected = ColourCountsOf(SkiFile());
    // With six colours or more, the order checks below have several neighbouring pairs to compare.
    ASSERT_GT(expected.size(), 5u);
    EXPECT_EQ(TableCounts(), expected);
    // The map alone would hide a colour listed twice, because the second row overwrites the first
    // one's entry; the number of rows exposes it.
    EXPECT_EQ(TableRows(), static_cast<int>(expected.size()));

    Press(frame->btnSortCnt);
    EXPECT_EQ(frame->colourSortMode, 1);
    EXPECT_EQ(TableCounts(), expected);
    // Equal counts may stand next to each other, hence "at least" and not "greater".
    for (int row = 0; row + 1 < TableRows(); ++row)
        EXPECT_GE(TableCount(row), TableCount(row + 1)) << row;

    Press(frame->btnSortCol);
    EXPECT_EQ(frame->colourSortMode, 2);
    EXPECT_EQ(TableCounts(), expected);
    for (int row = 0; row + 1 < TableRows(); ++row) {
        const RgbColour a = Swatch(row);
        const RgbColour b = Swatch(row + 1);
        const HsvColour first = RgbToHsv(a.red, a.green, a.blue);
        const HsvColour second = RgbToHsv(b.red, b.green, b.blue);
        // Each later key counts only when the earlier ones tie: descending hue, then saturation,
        // then value. Two rows equal in all three pass in either order.
        EXPECT_TRUE(first.hue > second.hue ||
                    (first.hue == second.hue &&
                     (first.saturation > second.saturation ||
                      (first.saturation == second.saturation && first.value >= second.value))))
            << row;
    }
    // The swatch shows the row's colour.
    for (int row = 0; row < TableRows(); ++row) {
        const auto [r, g, b] = TableTexts(row);
        EXPECT_EQ(Swatch(row), (RgbColour{uint8_t(std::stoi(r)), uint8_t(std::stoi(g)), uint8_t(std::stoi(b))}));
    }
}

TEST_F(ColourPage, ASortKeepsTheSelectionOnItsColour)
{
    Press(frame->btnSortCnt);
    // Selects the last row of the count order and keeps its texts, because its row number may mean
    // another colour after the next sort.
    SelectTableRow(TableRows() - 1);
    const Texts selected = TableTexts(TableRows() - 1);
    Press(frame->btnSortCol);
    EXPECT_EQ(TableTexts(frame->grdMultiColor->GetGridCursorRow()), selected);
    const auto [r, g, b] = selected;
    // The choose button shows the selected colour as its background, so it has to follow the
    // selection as well.
    EXPECT_EQ(frame->btnMultiColorChoose->GetBackgroundColour(), wxColour(std::stoi(r), std::stoi(g), std::stoi(b)));
}

// How many pixels of the preview have exactly this colour.
int CountColour(const wxImage& image, RgbColour colour)
{
    // The comparison yields 0 or 1 per pixel. Only exact matches count, so a pixel blended with
    // its surroundings is left out.
    int count = 0;
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
            count += image.GetRed(x, y) == colour.red && image.GetGreen(x, y) == colour.green &&
                     image.GetBlue(x, y) == colour.blue;
    return count;
}

TEST_F(ColourPage, ReplacingAColourChangesEveryElementThatHadIt)
{
    const Texts white{"255", "255", "255"};
    // Gathered before the replacement; afterwards a search for white would find nothing to check.
    const std::vector<ColourElement> whites = FindColourElementsWith(frame->skinDocument, {"255", "255", "255"});
    ASSERT_GE(whites.size(), 2u);
    // Transparency sits four columns past the value offset: column 5 for an element with offset 1,
    // column 4 for a structure item with offset 0. A replacement must leave it alone.
    std::vector<std::string> transparencies;
    for (const ColourElement& element : whites)
        transparencies.push_back(frame->skinDocument.GetCell(element.row, element.valueOffset + 4));
    const RgbColour replacement{12, 200, 34};
    // The new colour must be absent beforehand, or finding it in the preview later would prove
    // nothing.
    ASSERT_EQ(CountColour(Preview(), replacement), 0);
    const int rowsBefore = TableRows();

    SelectTableRow(TableRowOf(white));
    colours.answers = {wxColour(12, 200, 34)};
    Press(frame->btnMultiColorChoose);
    // The chooser opened exactly once and started from the selected row's colour.
    EXPECT_EQ(colours.startColours, std::vector<wxColour>{*wxWHITE});

    for (size_t i = 0; i < whites.size(); ++i) {
        const ColourElement& element = whites[i];
        EXPECT_EQ(ReadColourTexts(frame->skinDocument, element), (ColourTexts{"12", "200", "34"})) << element.row;
        EXPECT_EQ(frame->grdSki->GetCellValue(element.row, element.valueOffset + 1), "12");
        EXPECT_EQ(frame->skinDocument.GetCell(element.row, element.valueOffset + 4), transparencies[i]);
        // Document rows count from 0 and the lookup takes lines counted from 1, so row 0 is asked
        // for as 1. The assertion after it keeps a negative row from reaching the grid calls.
        const int typed = frame->FindGridRowByLine(element.row + 1, 1, frame->grdColor);
        ASSERT_GE(typed, 0);
        EXPECT_EQ(frame->grdColor->GetCellValue(typed, 3), "12");
        EXPECT_EQ(frame->grdColor->GetCellValue(typed, 5), "34");
        EXPECT_EQ(frame->grdColor->GetCellBackgroundColour(typed, 2), wxColour(12, 200, 34));
    }
    EXPECT_EQ(TableRowOf(white), -1);
    EXPECT_EQ(TableCount(TableRowOf({"12", "200", "34"})), static_cast<int>(whites.size()));
    // White's row goes and the new colour's row comes, so the total stays.
    EXPECT_EQ(TableRows(), rowsBefore);
    // The softkey texts are drawn in white.
    EXPECT_GT(CountColour(Preview(), replacement), 20);
}

TEST_F(ColourPage, ReplacingWithAColourInUseMergesTheirRows)
{
    const int rowsBefore = TableRows();
    const Texts first = TableTexts(0);
    const Texts second = TableTexts(1);
    // Summed before the replacement, because afterwards both colours share one row. Counts of 5
    // and 3, for example, must end as a single row of 8.
    const int total = TableCount(0) + TableCount(1);
    SelectTableRow(0);
    const auto [r, g, b] = second;
    colours.answers = {wxColour(std::stoi(r), std::stoi(g), std::stoi(b))};
    Press(frame->btnMultiColorChoose);
    EXPECT_EQ(TableRows(), rowsBefore - 1);
    EXPECT_EQ(TableRowOf(first), -1);
    EXPECT_EQ(TableCount(TableRowOf(second)), total);
}

TEST_F(ColourPage, ACancelledChoiceChangesNothing)
{
    const std::vector<RgbColour> before = DocumentColours();
    const std::map<Texts, int> table = TableCounts();
    SelectTableRow(2);
    // No answer was queued, so the chooser acts as cancelled. The start colour recorded next
    // proves that it did open.
    Press(frame->btnMultiColorChoose);
    EXPECT_EQ(colours.startColours.size(), 1u);
    EXPECT_EQ(DocumentColours(), before);
    EXPECT_EQ(TableCounts(), table);
}

TEST_F(ColourPage, AColourOutside0To255IsListedAsWrittenAndCanBeReplaced)
{
    const ColourElement first = FindColourElements(frame->skinDocument).front();
    frame->skinDocument.SetCell(first.row, first.valueOffset + 1, "300");
    // SetCell changes only the document; the grids and the table follow when the elements are
    // distributed again, and the lookup below depends on that.
    frame->DistributeElementsToGrids(-1);
    const int row = TableRowOf({"300", ToWindows1252(frame->grdSki->GetCellValue(first.row, first.valueOffset + 2)),
                                ToWindows1252(frame->grdSki->GetCellValue(first.row, first.valueOffset + 3))});
    ASSERT_GE(row, 0);
    // The swatch takes the value modulo 256, and 300 - 256 = 44. The row itself is still found by
    // its text "300".
    EXPECT_EQ(Swatch(row).red, 44);

    SelectTableRow(row);
    colours.answers = {wxColour(1, 2, 3)};
    Press(frame->btnMultiColorChoose);
    EXPECT_EQ(ReadColourTexts(frame->skinDocument, first), (ColourTexts{"1", "2", "3"}));
}

// The preview is prepared again from its first screens, the separator among
// them, which hides every property panel: the current screen's panel must
// come back.
TEST_F(ColourPage, AReplacedColourLeavesTheCurrentScreensPropertiesShown)
{
    constexpr int kWallpaperScreen = 0;
    constexpr int kTitleScreen = 2;
    FocusScreen(kWallpaperScreen);
    SelectTableRow(0);
    colours.answers = {wxColour(1, 2, 3)};
    Press(frame->btnMultiColorChoose);
    EXPECT_TRUE(frame->pnlWallpaper->IsShown());
    EXPECT_FALSE(frame->pnlPosition->IsShown());
    EXPECT_FALSE(frame->pnlTextProperties->IsShown());

    FocusScreen(kTitleScreen);
    SelectTableRow(0);
    // If row 0 now holds 1, 2, 3, the first round's answer would change nothing, so this round
    // picks another colour.
    colours.answers = {wxColour(4, 5, 6)};
    Press(frame->btnMultiColorChoose);
    EXPECT_TRUE(frame->pnlTextProperties->IsShown());
    EXPECT_TRUE(frame->pnlPosition->IsShown());
    EXPECT_FALSE(frame->pnlWallpaper->IsShown());
}

TEST_F(ColourPage, CustomColoursDefinedInTheColourDialogSurviveARestart)
{
    // Stands in for the colour dialog: it fills one custom slot, picks a colour and reports
    // acceptance by returning true.
    SetColourDialogRunner([](wxWindow*, wxColourData& data) {
        data.SetCustomColour(4, wxColour(9, 8, 7));
        data.SetColour(wxColour(1, 2, 3));
        return true;
    });
    SelectTableRow(0);
    Press(frame->btnMultiColorChoose);
    Close();
    // Clears the copy in memory between closing and starting. Without this the custom colour would
    // simply still be there, and the test would pass with nothing having been stored.
    SharedColourData = wxColourData();
    Start();
    EXPECT_EQ(SharedColourData.GetCustomColour(4), wxColour(9, 8, 7));
}

// Runs the colour-space command through the HSB dialog's real modal loop,
// moving its sliders and pressing a button as a person would.
class ColourSpace : public ColourPage {
protected:
    void Shift(int hue, int saturation, int brightness, bool confirm = true)
    {
        RealDialogAnswerer answerer;
        // Queued before the press, because the press enters the modal loop and returns only once
        // the dialog is done. That also keeps the captured arguments alive while the lambda runs.
        answerer.Queue([&](wxDialog& shown) {
            auto* dialog = dynamic_cast<HsbColorDialog*>(&shown);
            EXPECT_NE(dialog, nullptr);
            if (!dialog)
                return wxID_CANCEL;
            seen = dialog;
            title = dialog->GetTitle();
            clipped = ClippedLabels(dialog);
            // Taken before the sliders move, so it shows the colours the dialog opened with.
            sourceStrip = dialog->ShiftedStrip();
            dialog->sldHue->SetValue(hue);
            dialog->sldSaturation->SetValue(saturation);
            dialog->sldBrightness->SetValue(brightness);
            Press(confirm ? dialog->btnOk : dialog->btnCancel);
            return wxID_CANCEL;
        });
        Press(frame->btnAllColors);
        EXPECT_EQ(answerer.shown.size(), 1u);
    }

    HsbColorDialog* seen = nullptr;
    wxString title;
    std::vector<wxString> clipped;
    wxImage sourceStrip;
};

TEST_F(ColourSpace, AHueShiftAndItsReverseGiveTheColoursBack)
{
    const std::vector<RgbColour> before = DocumentColours();
    Shift(180, 0, 0);
    const std::vector<RgbColour> shifted = DocumentColours();
    ASSERT_EQ(shifted.size(), before.size());
    EXPECT_NE(shifted, before);
    Shift(-180, 0, 0);
    const std::vector<RgbColour> back = DocumentColours();
    for (size_t i = 0; i < before.size(); ++i) {
        // Each shift rounds to whole channel values, so a round trip may be off by one.
        EXPECT_NEAR(back[i].red, before[i].red, 1) << i;
        EXPECT_NEAR(back[i].green, before[i].green, 1) << i;
        EXPECT_NEAR(back[i].blue, before[i].blue, 1) << i;
    }
}

TEST_F(ColourSpace, TheShiftReachesGridsTableAndPreview)
{
    const RgbColour background = frame->previewState.backgroundColour;
    const RgbColour titleInk = frame->previewState.titleStyle.colours[0];
    EXPECT_GT(CountColour(Preview(), titleInk), 10);
    // Taking 255 from the brightness brings every value down to 0, whatever its hue, so all
    // colours become black and the table shrinks to one row.
    Shift(0, 0, -255);
    for (const RgbColour& colour : DocumentColours())
        EXPECT_EQ(colour, (RgbColour{0, 0, 0}));
    EXPECT_EQ(TableRows(), 1);
    EXPECT_EQ(frame->grdColor->GetCellValue(0, 4), "0");
    EXPECT_EQ(frame->previewState.backgroundColour, (RgbColour{0, 0, 0}));
    // Shows that the background was not black to begin with, so the check before it means
    // something.
    EXPECT_NE(background, (RgbColour{0, 0, 0}));
    EXPECT_EQ(CountColour(Preview(), titleInk), 0);
}

TEST_F(ColourSpace, ACancelledOrEmptyShiftChangesNothing)
{
    const std::vector<RgbColour> before = DocumentColours();
    // Two different ways to change nothing: a real shift that is cancelled, then a zero shift that
    // is confirmed.
    Shift(90, 0, 0, false);
    EXPECT_EQ(DocumentColours(), before);
    Shift(0, 0, 0);
    EXPECT_EQ(DocumentColours(), before);
}

TEST_F(ColourSpace, TheDialogShowsTheTablesColoursInTheLanguageWithoutCutLabels)
{
    for (int language : {0, 1, 2}) {
        frame->translator->SetLanguage(language);
        Shift(0, 0, 0, false);
        EXPECT_EQ(clipped, std::vector<wxString>{}) << language;
    }
    // The loop ended with language 2, so the title is still the one from that dialog.
    EXPECT_EQ(title, wxString::FromUTF8("Espace TSL - Espace colorimétrique"));
    frame->translator->SetLanguage(1);
    Shift(0, 0, 0, false);
    EXPECT_EQ(title, "HSB Color Space - Colour space");
    // One stripe per table row, in table order.
    const int width = 550 / TableRows();
    for (int row = 0; row < TableRows(); ++row) {
        // Samples one pixel inside each stripe. With 12 rows a stripe is 550 / 12 = 45 pixels
        // wide, so row 3 is read at x = 136.
        const int x = width * row + 1;
        EXPECT_EQ((RgbColour{sourceStrip.GetRed(x, 5), sourceStrip.GetGreen(x, 5), sourceStrip.GetBlue(x, 5)}),
                  Swatch(row))
            << row;
    }
}

TEST_F(ColourSpace, ValuesOutside0To255AreLeftAndNamed)
{
    const ColourElement first = FindColourElements(frame->skinDocument).front();
    frame->skinDocument.SetCell(first.row, first.valueOffset + 1, "300");
    frame->DistributeElementsToGrids(-1);
    Shift(0, 0, -255);
    ASSERT_EQ(dialogs.requests.size(), 1u);
    EXPECT_EQ(dialogs.requests[0].caption, "Colours not shifted!");
    // The message names the line counted from 1, so document row 0 appears as 1.
    EXPECT_TRUE(dialogs.requests[0].text.Contains(wxString::Format("%d", first.row + 1)));
    EXPECT_EQ(frame->skinDocument.GetCell(first.row, first.valueOffset + 1), "300");
    const std::vector<ColourElement> elements = FindColourElements(frame->skinDocument);
    // The refused colour does not stop the others: the next element is still darkened to black.
    EXPECT_EQ(ReadColourTexts(frame->skinDocument, elements[1]), (ColourTexts{"0", "0", "0"}));
}

TEST_F(ColourSpace, ASkinWithoutColoursHasAnEmptyTableAndNothingToShift)
{
    for (const ColourElement& element : FindColourElements(frame->skinDocument))
        frame->skinDocument.SetCell(element.row, 0, "2");
    frame->DistributeElementsToGrids(-1);
    EXPECT_EQ(TableRows(), 0);
    Press(frame->btnSortCnt);
    Press(frame->btnSortCol);
    Press(frame->btnMultiColorChoose);
    EXPECT_TRUE(colours.startColours.empty());
    // Even a confirmed shift has to pass without a message when there is nothing to shift.
    Shift(90, 0, 0);
    EXPECT_TRUE(dialogs.requests.empty());
    EXPECT_EQ(TableRows(), 0);
}

}  // namespace
