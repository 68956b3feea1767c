/*
 * Checks that the master grid grdSki, the grid of each element type and the value editors stay in
 * step while the E240 sample skin is open. The link between them is the line number in column 1 of
 * a typed grid, which is the document row plus one. Tests pick a page with Choose, send clicks
 * through SendGridEvent, and then compare grids, panels, cursors and document text. A click on a
 * structure narrows its items' grid to those items until that type is chosen again. The counters
 * programmaticUpdate and selectGuard have to be back at 0 after an action.
 */
#include "compact_spin_ctrl.h"
#include "gui_translator.h"
#include "sample_skin_editor.h"
#include "skin_test_support.h"
#include "windows1252.h"

#include <wx/bmpbuttn.h>
#include <wx/confbase.h>
#include <wx/grid.h>
#include <wx/panel.h>
#include <wx/radiobut.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {

// The E240 sample skin open as after New.
class TypedGrids : public SampleSkinEditor {
protected:
    TypedGrids() { Start(); }

    // A person's click on a row of a grid, and a double click.
    void ClickRow(wxGrid* grid, int row) { SendGridEvent(grid, wxEVT_GRID_CELL_LEFT_CLICK, row); }
    void DoubleClickRow(wxGrid* grid, int row) { SendGridEvent(grid, wxEVT_GRID_CELL_LEFT_DCLICK, row); }
    // The event goes straight to the handlers without a mouse, so the grid does not move its
    // cursor by itself. A cursor that has moved afterwards was moved by the frame's code.
    void SendGridEvent(wxGrid* grid, wxEventType type, int row) {
        wxGridEvent event(grid->GetId(), type, grid, row, 3);
        grid->GetEventHandler()->ProcessEvent(event);
    }
    void Choose(wxRadioButton* radio) { Click(radio); }

    int SkiCursorRow() const { return frame->grdSki->GetGridCursorRow(); }
    // The typed row showing grdSki row `row`.
    int TypedRowOf(wxGrid* grid, int row) { return frame->FindGridRowByLine(row + 1, 1, grid); }
    std::string Cell(int row, int col) const { return frame->skinDocument.GetCell(row, col); }
    std::string Line(int row) const { return SkiLineOf(frame->skinDocument, row); }
    // The panels shown in the editor's upper area and its pages.
    std::vector<wxString> ShownPanels() const {
        // The result keeps the order of the list below, so an expected list has to name the
        // structure panel before the page of its items. IsShown asks for the panel's own flag and
        // does not depend on the frame being visible.
        std::vector<wxString> shown;
        for (wxWindow* panel : {frame->pnlScreenProperties, frame->pnlStructure, frame->pnlSkiPage,
                                frame->pnlPicturesPage, frame->pnlColoursPage, frame->pnlRectanglesPage,
                                frame->pnlSwitchesPage, frame->pnlNumbersPage})
            if (panel->IsShown())
                shown.push_back(panel->GetName());
        return shown;
    }
};

TEST_F(TypedGrids, AfterAnOpenEachGridHoldsTheRowsOfItsTypeWithTheirLines) {
    const SkinDocument& d = frame->skinDocument;
    // Each count is also the index the next row of that type must have, so the loop proves the
    // order of the rows as well as their number.
    int counts[kElementTypeCount] = {};
    for (int row = 0; row < d.GetRowCount(); ++row) {
        const int type = TypedGridTypeOf(d, row);
        if (type < 0)
            continue;
        wxGrid* grid = frame->TypedGrid(type);
        const int typedRow = counts[type]++;
        // Stops before a cell is read from a row the grid does not have.
        ASSERT_LT(typedRow, grid->GetNumberRows()) << type;
        EXPECT_EQ(grid->GetCellValue(typedRow, 1), wxString::Format("%d", row + 1)) << type << " row " << row;
    }
    for (int type = 0; type < kElementTypeCount; ++type) {
        // The loop above finds missing and misplaced rows; this finds surplus ones.
        EXPECT_EQ(frame->TypedGrid(type)->GetNumberRows(), counts[type]) << type;
        // A set flag would mean that the grid no longer holds all rows of its type and has to be
        // filled when that type is chosen.
        EXPECT_FALSE(frame->refillGrid[static_cast<size_t>(type)]) << type;
    }
    // E240 has 5 structures and 20 colour lines, six of them items.
    EXPECT_EQ(counts[kStructureElement], 5);
    EXPECT_EQ(counts[kColourElement], 20);
    EXPECT_EQ(frame->grdSki->GetColSize(7), 155);
    // The SKI page shows, its description names the first row.
    EXPECT_TRUE(frame->rdSkiCtrl->GetValue());
    EXPECT_TRUE(frame->pnlSkiPage->IsShown());
    // An action that raised one of these without lowering it again would show here.
    EXPECT_EQ(frame->programmaticUpdate, 0);
    EXPECT_EQ(frame->selectGuard, 0);
}

TEST_F(TypedGrids, ColourItemsNameTheirStructureAndShowTheirValues) {
    // The header is at RowOf(120) and its first item one row below, so + 2 is the second item.
    const int item = RowOf(120) + 2;  // "4 60 0 0 0"
    const int typed = TypedRowOf(frame->grdColor, item);
    ASSERT_GE(typed, 0);
    // An item line has no id of its own, so column 0 shows a dash and the id of its structure. The
    // four values follow from column 3, which puts the 60 in column 3 and the last 0 in column 6.
    EXPECT_EQ(frame->grdColor->GetCellValue(typed, 0), "- 120");
    EXPECT_EQ(frame->grdColor->GetCellValue(typed, 3), "60");
    EXPECT_EQ(frame->grdColor->GetCellValue(typed, 6), "0");
    const int line = TypedRowOf(frame->grdColor, RowOf(101));
    EXPECT_EQ(frame->grdColor->GetCellBackgroundColour(line, 2), wxColour(90, 20, 20));
    // Column 2 of a switch row is green for true, as in 401, and red for false, as in 400.
    const int on = TypedRowOf(frame->grdBool, RowOf(401));
    const int off = TypedRowOf(frame->grdBool, RowOf(400));
    EXPECT_EQ(frame->grdBool->GetCellBackgroundColour(on, 2), wxColour(100, 255, 100));
    EXPECT_EQ(frame->grdBool->GetCellBackgroundColour(off, 2), wxColour(255, 100, 100));
}

TEST_F(TypedGrids, SelectingARowShowsItInItsEditorAndMovesTheMasterCursor) {
    Choose(frame->rdNumCtrl);
    EXPECT_TRUE(frame->pnlNumbersPage->IsShown());
    EXPECT_FALSE(frame->pnlSkiPage->IsShown());
    // The whole document as text, so that a write to any cell is noticed later.
    const std::string before = FormatSkiText(frame->skinDocument, 'a');
    ClickRow(frame->grdNumber, 7);
    // The number grid's row 7 says nothing about the document row; only its line number does. Line
    // n is row n - 1 in grdSki.
    const int line = ParseDecimal(ToWindows1252(frame->grdNumber->GetCellValue(7, 1)));
    EXPECT_EQ(SkiCursorRow(), line - 1);
    EXPECT_EQ(frame->grdNumber->GetGridCursorRow(), 7);
    EXPECT_EQ(frame->edtNumCtrl->GetValue(), frame->grdNumber->GetCellValue(7, 2));
    EXPECT_EQ(frame->txtDescription->GetLabel(),
              frame->grdNumber->GetCellValue(7, 3) + " / " + frame->grdNumber->GetCellValue(7, 4));
    // The description keeps its width although its text has just changed.
    EXPECT_EQ(frame->txtDescription->GetSize().x, 580);
    // Filling the editor wrote nothing back.
    EXPECT_EQ(FormatSkiText(frame->skinDocument, 'a'), before);

    Choose(frame->rdRectCtrl);
    EXPECT_TRUE(frame->pnlRectPreview->IsShown());
    // Both edges belong to the rectangle: 164 - 75 + 1 = 90 wide and 184 - 95 + 1 = 90 high.
    const int rect = TypedRowOf(frame->grdRect, RowOf(30));  // 75 95 164 184
    ClickRow(frame->grdRect, rect);
    EXPECT_EQ(frame->spnRectLeft->GetValue(), 75);
    EXPECT_EQ(frame->spnRectBottom->GetValue(), 184);
    EXPECT_EQ(frame->spnRectWidth->GetValue(), 90);
    EXPECT_EQ(frame->spnRectHeight->GetValue(), 90);
    EXPECT_EQ(SkiCursorRow(), RowOf(30));
    // Filling the spins must not write back to the document.
    EXPECT_EQ(Cell(RowOf(30), 2), "75");

    Choose(frame->Bilder);
    EXPECT_TRUE(frame->pnlPictureView->IsShown());
    const int picture = TypedRowOf(frame->grdGif, RowOf(630));
    ClickRow(frame->grdGif, picture);
    EXPECT_EQ(frame->grdGif->GetCellValue(picture, 0), "630.gif");
    EXPECT_EQ(frame->picturePath, frame->workingFolder + "630.gif");
    // The size is read through this pointer next, so a picture that did not load has to end the
    // test here.
    ASSERT_NE(frame->pictureViewBitmap, nullptr);
    EXPECT_EQ(frame->txtWidth->GetLabel(), wxString::Format("%d", frame->pictureViewBitmap->GetBitmap().GetWidth()));
    EXPECT_NE(frame->txtWidth->GetLabel(), "0");
}

TEST_F(TypedGrids, AStructureShowsExactlyItsItemsUntilItsTypeIsChosenAgain) {
    Choose(frame->rdStructCtrl);
    EXPECT_TRUE(frame->pnlStructure->IsShown());
    const int structure = TypedRowOf(frame->grdStruct, RowOf(121));  // three colour items
    ClickRow(frame->grdStruct, structure);
    EXPECT_EQ(frame->edtStructCtrl->GetValue(), "3");
    EXPECT_EQ(frame->currentItemGrid, frame->grdColor);
    EXPECT_TRUE(frame->pnlColoursPage->IsShown());
    EXPECT_FALSE(frame->pnlScreenProperties->IsShown());
    // The same grid held all 20 colour lines before the click. The header's line is RowOf(121) +
    // 1, so the items are at lines + 2, + 3 and + 4.
    ASSERT_EQ(frame->grdColor->GetNumberRows(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(frame->grdColor->GetCellValue(i, 1), wxString::Format("%d", RowOf(121) + 2 + i));
    // The first item is shown and current in grdSki.
    EXPECT_EQ(frame->btnColorChoose->GetBackgroundColour(), wxColour(255, 240, 200));
    // Row and line differ by one: the first item is line RowOf(121) + 2, thus row RowOf(121) + 1.
    EXPECT_EQ(SkiCursorRow(), RowOf(121) + 1);
    // The grid now shows 3 of 20 rows, so it is marked for refilling. Choosing the colour type
    // below fills it and clears the mark.
    EXPECT_TRUE(frame->refillGrid[kColourElement]);

    Choose(frame->rdColorCtrl);
    EXPECT_EQ(frame->grdColor->GetNumberRows(), 20);
    EXPECT_FALSE(frame->refillGrid[kColourElement]);
    EXPECT_TRUE(frame->pnlScreenProperties->IsShown());
    EXPECT_FALSE(frame->pnlStructure->IsShown());
}

TEST_F(TypedGrids, StructureOfTextsOrHeadersShowsOnlyItsCountAndTheEditorsStillReact) {
    // Structure 330 holds numbers, 1019 rectangles; make 1019's items texts,
    // then structure headers.
    const int header = RowOf(1019);
    // Type 6 is a text, which has no typed grid, and type 0 is a structure header. In both cases
    // there is no item page to open.
    for (const char* itemType : {"6", "0"}) {
        SCOPED_TRACE(itemType);
        // Leaves the structure page first, so each round has to hide the colour page and enter the
        // structure page again.
        Choose(frame->rdColorCtrl);
        // Changing the first item is enough, because a structure's item type is read from the line
        // right after its header.
        frame->skinDocument.SetCell(header + 1, 0, itemType);
        // The cell was changed behind the grids' back; -1 fills the grids of all types anew.
        frame->DistributeElementsToGrids(-1);
        Choose(frame->rdStructCtrl);
        ClickRow(frame->grdStruct, TypedRowOf(frame->grdStruct, header));
        EXPECT_EQ(frame->edtStructCtrl->GetValue(), "2");
        EXPECT_EQ(ShownPanels(), std::vector<wxString>{frame->pnlStructure->GetName()});
        EXPECT_EQ(frame->currentItemGrid, nullptr);
        EXPECT_EQ(frame->programmaticUpdate, 0);
        EXPECT_EQ(frame->selectGuard, 0);
    }
}

// Every item deleted, then added again, in each shipped language: the
// structure panel alone while it is empty, its items' page once it has
// one, and the model's own first item comes back, named.
TEST_F(TypedGrids, AStructureEmptiedAndFilledAgainKeepsItsGridsAndPanels) {
    // Members are named by pointers to members because every language round closes the editor and
    // starts it again. They are applied to the frame that exists at that moment, where plain grid
    // pointers would be stale.
    const struct {
        int id;
        wxGrid* SkinEditorFrame::*items;
        wxPanel* SkinEditorFrame::*page;
        int next;  // the element after its items: a structure header, a picture
    } structures[] = {
        {120, &SkinEditorFrame::grdColor, &SkinEditorFrame::pnlColoursPage, 121},
        {415, &SkinEditorFrame::grdBool, &SkinEditorFrame::pnlSwitchesPage, 630},
        {1019, &SkinEditorFrame::grdRect, &SkinEditorFrame::pnlRectanglesPage, 1200},
    };
    for (int language : {0, 1, 2}) {
        Close();
        // Written between Close and Start, so that the new editor comes up in this language.
        Settings().Write("Language", static_cast<long>(language));
        Start();
        for (const auto& s : structures) {
            SCOPED_TRACE(testing::Message() << "language " << language << ", structure " << s.id);
            const int header = RowOf(s.id);
            const int rows = frame->skinDocument.GetRowCount();
            const int count = ParseDecimal(Cell(header, 2));
            // Remembered before the deletions, since the first add afterwards has to bring back
            // exactly this line.
            const SkinDocument::Row first = frame->skinDocument.GetRow(header + 1);
            const std::string next = Line(RowOf(s.next));
            Choose(frame->rdStructCtrl);
            ClickRow(frame->grdStruct, TypedRowOf(frame->grdStruct, header));
            for (int i = 0; i < count; ++i)
                Press(frame->btnDelStruItem);

            EXPECT_EQ(Line(header), "0 " + std::to_string(s.id) + " 0");
            EXPECT_EQ(Line(header + 1), next);
            // Structure 120 has three items, so 121 moves from four rows below the header to the
            // row right after it.
            EXPECT_EQ(RowOf(s.next), header + 1);
            EXPECT_EQ(frame->skinDocument.GetRowCount(), rows - count);
            const int structRow = frame->grdStruct->GetGridCursorRow();
            EXPECT_EQ(frame->grdStruct->GetCellValue(structRow, 1), wxString::Format("%d", header + 1));
            EXPECT_EQ(frame->grdStruct->GetCellValue(structRow, 2), "0");
            // The line after the emptied header is another element, and its type must not be shown
            // as the item type. After 120, for example, that line is the header of 121, of type 0.
            EXPECT_EQ(frame->grdStruct->GetCellValue(structRow, 3), "");
            EXPECT_EQ(frame->edtStructCtrl->GetValue(), "0");
            EXPECT_EQ(ShownPanels(), std::vector<wxString>{frame->pnlStructure->GetName()});
            EXPECT_EQ(frame->currentItemGrid, nullptr);

            // There is no item left to copy, so this add takes the first item from the model, and
            // it must do so without a message box.
            Press(frame->btnAddStruItem);
            EXPECT_TRUE(dialogs.TakeCaptions().empty());
            EXPECT_EQ(Line(header), "0 " + std::to_string(s.id) + " 1");
            EXPECT_EQ(frame->skinDocument.GetRow(header + 1), first);
            EXPECT_EQ(RowOf(s.next), header + 2);
            EXPECT_EQ(frame->grdStruct->GetCellValue(frame->grdStruct->GetGridCursorRow(), 3),
                      wxString(first[0]));
            EXPECT_EQ(ShownPanels(),
                      (std::vector<wxString>{frame->pnlStructure->GetName(), (frame->*s.page)->GetName()}));
            ASSERT_EQ(frame->currentItemGrid, frame->*s.items);
            ASSERT_EQ(frame->currentItemGrid->GetNumberRows(), 1);
            // The new item is at row header + 1, which is line header + 2.
            EXPECT_EQ(frame->currentItemGrid->GetCellValue(0, 1), wxString::Format("%d", header + 2));
            EXPECT_EQ(frame->grdSki->GetGridCursorRow(), header + 1);

            // With an item present, the add repeats it: both item lines are equal and the next
            // element moves down to header + 3.
            Press(frame->btnAddStruItem);
            EXPECT_EQ(Line(header), "0 " + std::to_string(s.id) + " 2");
            EXPECT_EQ(Line(header + 2), Line(header + 1));
            EXPECT_EQ(frame->currentItemGrid->GetNumberRows(), 2);
            EXPECT_EQ(RowOf(s.next), header + 3);
            EXPECT_EQ(frame->programmaticUpdate, 0);
        }
    }
}

TEST_F(TypedGrids, DoubleClicksJumpBetweenTheMasterGridAndTheTypedGrids) {
    const int colour = RowOf(103);
    // From the master grid a double click chooses the page of the element's type and puts the
    // typed cursor on the same line.
    DoubleClickRow(frame->grdSki, colour);
    EXPECT_TRUE(frame->rdColorCtrl->GetValue());
    EXPECT_TRUE(frame->pnlColoursPage->IsShown());
    const int typed = frame->grdColor->GetGridCursorRow();
    EXPECT_EQ(frame->grdColor->GetCellValue(typed, 1), wxString::Format("%d", colour + 1));
    EXPECT_EQ(frame->spnColorX->GetValue(), 128);
    EXPECT_EQ(frame->programmaticUpdate, 0);

    const int other = TypedRowOf(frame->grdColor, RowOf(110));
    // A person's double click begins with a single one, so the row is selected first.
    ClickRow(frame->grdColor, other);
    DoubleClickRow(frame->grdColor, other);
    EXPECT_TRUE(frame->rdSkiCtrl->GetValue());
    EXPECT_TRUE(frame->pnlSkiPage->IsShown());
    EXPECT_EQ(SkiCursorRow(), RowOf(110));
    EXPECT_TRUE(frame->txtDescription->GetLabel().StartsWith(frame->grdSki->GetCellValue(RowOf(110), 6)));

    // A structure jumps to its header line; a text line has no page.
    Choose(frame->rdStructCtrl);
    const int structure = TypedRowOf(frame->grdStruct, RowOf(415));
    ClickRow(frame->grdStruct, structure);
    DoubleClickRow(frame->grdStruct, structure);
    EXPECT_EQ(SkiCursorRow(), RowOf(415));
    EXPECT_TRUE(frame->rdSkiCtrl->GetValue());
    // A text line has no typed grid to jump to, and neither has the skin's first line below; the
    // SKI page stays chosen in both cases.
    DoubleClickRow(frame->grdSki, RowOf(1015));
    EXPECT_TRUE(frame->rdSkiCtrl->GetValue());
    DoubleClickRow(frame->grdSki, 0);
    EXPECT_TRUE(frame->rdSkiCtrl->GetValue());
}

TEST_F(TypedGrids, LanguageSwitchRenamesTheMasterGridsNameColumns) {
    const int row = RowOf(101);
    const wxString english = frame->grdSki->GetCellValue(row, 7);
    EXPECT_EQ(frame->grdSki->GetCellValue(row, 6), "Colour");
    // Setting the language does not by itself rename the cells already in the grid;
    // TranslateSkiGridNames has to follow.
    frame->translator->SetLanguage(0);
    frame->TranslateSkiGridNames();
    EXPECT_EQ(frame->grdSki->GetCellValue(row, 6), "Farbe");
    EXPECT_NE(frame->grdSki->GetCellValue(row, 7), english);
    // Going back must restore the first name exactly, so the names are looked up anew and not
    // derived from the shown text.
    frame->translator->SetLanguage(1);
    frame->TranslateSkiGridNames();
    EXPECT_EQ(frame->grdSki->GetCellValue(row, 7), english);
    // The first line is no element, so its type name stays empty through both switches.
    EXPECT_EQ(frame->grdSki->GetCellValue(0, 6), "");
}

}  // namespace
