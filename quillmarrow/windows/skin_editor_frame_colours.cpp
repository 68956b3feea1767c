/*
 * Keeps a table of the skin's colours, shows it sorted in grdMultiColor, and changes colours in
 * bulk: the one under the cursor, or all of them by a shift. The table is built from the rows of
 * grdColor. Both commands write to the elements through WriteColourValue and finish with
 * ShowChangedColours, which rebuilds table, screens and preview from the result. A row number of
 * grdMultiColor is used directly as an index into colourTable, so the two must be sorted and
 * redrawn together.
 */
#include "skin_editor_frame.h"

#include "data_tables.h"
#include "editor_dialog_style.h"
#include "editor_program_directory.h"
#include "gui_translator.h"
#include "hsb_color_dialog.h"
#include "message_boxes.h"
#include "shared_colour_data.h"
#include "skin_colours.h"
#include "windows1252.h"

#include <wx/bmpbuttn.h>
#include <wx/grid.h>
#include <wx/settings.h>

namespace {

enum ColourTableColumn { kSwatchColumn = 0, kRedColumn, kGreenColumn, kBlueColumn, kCountColumn };
// Where the colour grid shows an element's red, green and blue.
constexpr int kColourGridRedColumn = 3;

// Passes red, green and blue on; wxColour adds full opacity by itself.
wxColour ToWxColour(RgbColour colour) {
    return wxColour(colour.red, colour.green, colour.blue);
}

// Reads columns 3, 4 and 5 as text without parsing, so a value such as 300 keeps its own text and
// its elements can be found by it later.
ColourTexts ColourGridTexts(wxGrid* grid, int row) {
    return {ToWindows1252(grid->GetCellValue(row, kColourGridRedColumn)),
            ToWindows1252(grid->GetCellValue(row, kColourGridRedColumn + 1)),
            ToWindows1252(grid->GetCellValue(row, kColourGridRedColumn + 2))};
}

// Suspends a grid's redrawing for a scope.
class GridBatch {
public:
    // wxGrid counts its batches, so they may nest: ShowColourTable opens one inside that of
    // RebuildColourTable, and drawing resumes when the outermost ends.
    explicit GridBatch(wxGrid* grid) : grid_(grid) { grid_->BeginBatch(); }
    ~GridBatch() { grid_->EndBatch(); }
    // A copy would call EndBatch a second time for a single BeginBatch.
    GridBatch(const GridBatch&) = delete;
    GridBatch& operator=(const GridBatch&) = delete;

private:
    wxGrid* grid_;
};

// Lists line numbers counted from one, as the user sees them: rows 0 and 4 give "1, 5".
wxString LineList(const std::vector<ColourElement>& elements) {
    wxString lines;
    for (const ColourElement& element : elements)
        lines += (lines.empty() ? "" : ", ") + wxString::Format("%d", element.row + 1);
    return lines;
}

}  // namespace

void SkinEditorFrame::RebuildColourTable() {
    GridBatch batch(grdMultiColor);
    colourTable.Clear();
    for (int row = 0; row < grdColor->GetNumberRows(); ++row)
        colourTable.AddColour(ColourGridTexts(grdColor, row));
    // Sorting also fills the grid, so it has to come before the cursor is placed. The selection it
    // restores is dropped just below in favour of the first row.
    SortColourTable(colourSortMode);
    // With no colours there is no cell 0, 0 to move to.
    if (colourTable.GetRowCount() > 0) {
        grdMultiColor->MakeCellVisible(0, 0);
        grdMultiColor->SetGridCursor(0, 0);
    }
}

void SkinEditorFrame::FitColourTableColumns() {
    // Each column as wide as its label, the swatch taking what is left.
    int total = 0;
    for (int column = 0; column < grdMultiColor->GetNumberCols(); ++column) {
        grdMultiColor->AutoSizeColLabelSize(column);
        total += grdMultiColor->GetColSize(column);
    }
    // Room for the vertical scroll bar is set aside even while none is shown. With a grid 300
    // wide, a bar of 17 and labels needing 220, room is 283 and the swatch grows by 63. Columns
    // that already need more than the room are left as they are.
    const int room = grdMultiColor->GetSize().x - wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, grdMultiColor);
    if (total < room)
        grdMultiColor->SetColSize(kSwatchColumn, grdMultiColor->GetColSize(kSwatchColumn) + room - total);
}

void SkinEditorFrame::SortColourTable(int mode) {
    // The selection stays on its colour, which the replace command changes.
    const int cursor = grdMultiColor->GetGridCursorRow();
    const bool selected = cursor >= 0 && cursor < colourTable.GetRowCount();
    // Taken as a copy before the sort, because afterwards the same row number may hold another
    // colour.
    const ColourTexts colour = selected ? colourTable.Row(cursor).texts : ColourTexts{};
    colourTable.SortColourTable(mode);
    ShowColourTable();
    // Gives -1 when nothing was selected or the colour is not found, and the cursor is then left
    // alone.
    const int row = selected ? colourTable.FindColourRow(colour) : -1;
    if (row >= 0)
        grdMultiColor->SetGridCursor(row, kSwatchColumn);
}

// Discards all grid rows and writes them anew in the order of colourTable, so cell contents set
// elsewhere, such as a swatch tried out by the replace command, do not survive.
void SkinEditorFrame::ShowColourTable() {
    GridBatch batch(grdMultiColor);
    if (grdMultiColor->GetNumberRows() > 0)
        grdMultiColor->DeleteRows(0, grdMultiColor->GetNumberRows());
    grdMultiColor->AppendRows(colourTable.GetRowCount());
    for (int row = 0; row < colourTable.GetRowCount(); ++row) {
        const ColourTableRow& colour = colourTable.Row(row);
        grdMultiColor->SetCellBackgroundColour(row, kSwatchColumn, ToWxColour(colour.swatch));
        grdMultiColor->SetCellValue(row, kRedColumn, FromWindows1252(colour.texts.red));
        grdMultiColor->SetCellValue(row, kGreenColumn, FromWindows1252(colour.texts.green));
        grdMultiColor->SetCellValue(row, kBlueColumn, FromWindows1252(colour.texts.blue));
        grdMultiColor->SetCellValue(row, kCountColumn, wxString::Format("%d", colour.count));
    }
}

void SkinEditorFrame::OnSortByCount(wxCommandEvent& event) {
    // Remembered because RebuildColourTable sorts by this mode again after each colour change.
    colourSortMode = kSortByCount;
    SortColourTable(colourSortMode);
    event.Skip();
}

void SkinEditorFrame::OnSortByColour(wxCommandEvent& event) {
    colourSortMode = kSortByColour;
    SortColourTable(colourSortMode);
    event.Skip();
}

void SkinEditorFrame::OnReplaceTableColour(wxCommandEvent& event) {
    event.Skip();
    const int tableRow = grdMultiColor->GetGridCursorRow();
    // The grid reports -1 without a cursor, and the table may be empty; both would be bad indexes
    // into colourTable.
    if (tableRow < 0 || tableRow >= colourTable.GetRowCount())
        return;
    // Opened before the dialog, so both grids stay frozen until the new values are written and
    // shown.
    GridBatch ski(grdSki);
    GridBatch colours(grdColor);
    // The dialog starts from the button's colour, not from the colour of the selected row.
    const wxColour chosen = ChooseColour(this, btnMultiColorChoose->GetBackgroundColour());
    if (!chosen.IsOk())
        return;
    // Only the grid cell changes here. colourTable keeps the old texts, which the search below
    // needs to find the elements.
    grdMultiColor->SetCellBackgroundColour(tableRow, kSwatchColumn, chosen);
    // The row's own texts find its elements, also those whose values lie
    // outside 0 to 255 and so show another colour than they hold.
    for (const ColourElement& element : FindColourElementsWith(skinDocument, colourTable.Row(tableRow).texts))
        WriteColourValue(element.valueOffset, element.row, chosen);
    ShowChangedColours();
}

void SkinEditorFrame::OnShiftAllColours(wxCommandEvent& event) {
    event.Skip();
    GridBatch ski(grdSki);
    GridBatch colours(grdColor);
    HsbColorDialog dialog(this, 1, "dlgHSbColor", wxDefaultPosition, wxDefaultSize, kEditorDialogStyle);
    dialog.SetColourCount(colourTable.GetRowCount());
    dialog.SetSourceStrip(DrawColourStrip(colourTable.Swatches()));
    GuiTranslator dialogTranslator(DataTablePath(ProgramDirectory, DataTable::GuiTranslation), &dialog);
    dialogTranslator.SetLanguage(translator->GetLanguage());
    // Receives the dialog's result through the three pointers handed over next; a shift that is
    // none ends the command without touching the skin.
    ColourShift shift;
    dialog.SetShiftTargets(&shift.hue, &shift.saturation, &shift.brightness);
    if (dialog.ShowModal() != 1 || shift.IsNone())
        return;

    // The whole plan is made from the unchanged document before the first write, so no shifted
    // value is taken as the start of another shift.
    const ColourShiftPlan plan = PlanColourShift(skinDocument, shift);
    for (const ColourChange& change : plan.changes)
        WriteColourValue(change.element.valueOffset, change.element.row, ToWxColour(change.colour));
    ShowChangedColours();
    if (!plan.refused.empty())
        ShowInformation(this, "Colours not shifted!",
                        "These lines hold colour values outside 0 to 255 and were left as they are:\r\n" +
                            LineList(plan.refused) + "\r\nCorrect them on the colour page.");
}

// Common end of both colour commands. The preview comes last, so that it is drawn from the screens
// as already prepared and selected.
void SkinEditorFrame::ShowChangedColours() {
    RebuildColourTable();
    PrepareScreens();
    // The prepared screens include the separator, which hides every property
    // panel: the current screen shows its own again.
    SelectScreen(currentScreen, true, false, false, true);
    RefreshPreview();
}
