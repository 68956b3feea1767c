#include "skin_editor_frame.h"

#include "colour_table.h"
#include "compact_spin_ctrl.h"
#include "raised_counter.h"
#include "skin_loader.h"
#include "typed_rows.h"
#include "windows1252.h"

#include <wx/bmpbuttn.h>
#include <wx/checkbox.h>
#include <wx/grid.h>
#include <wx/panel.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>

namespace {

// The width txtDescription takes for every new text.
constexpr int kDescriptionWidth = 580;

// A separator is added only once there is text, so empty leading cells leave no trace but later
// ones do: "", "a", "" gives "a / ".
wxString Joined(wxGrid* grid, int row, std::initializer_list<int> columns) {
    wxString text;
    for (int col : columns) {
        if (!text.empty())
            text += " / ";
        text += grid->GetCellValue(row, col);
    }
    return text;
}

wxColour ToWxColour(RgbColour colour) {
    return wxColour(colour.red, colour.green, colour.blue);
}

std::string CellText(wxGrid* grid, int row, int col) {
    return ToWindows1252(grid->GetCellValue(row, col));
}

}  // namespace

// Gives nullptr for a type without a grid, -1 included. DistributeElementsToGrids uses the result
// untested, so each type below kElementTypeCount needs a case here.
wxGrid* SkinEditorFrame::TypedGrid(int type) const {
    switch (type) {
    case kStructureElement: return grdStruct;
    case kRectangleElement: return grdRect;
    case kNumberElement: return grdNumber;
    case kSwitchElement: return grdBool;
    case kColourElement: return grdColor;
    case kPictureElement: return grdGif;
    default: return nullptr;
    }
}

// The type -1 stands for the page of grdSki. pnlPhonePicture serves three of the pages, so
// ShowTypePage must hide all panels before it shows one, or a later entry would hide it again.
std::array<SkinEditorFrame::TypePage, 7> SkinEditorFrame::TypePages() const {
    // In the order the checked radio button is looked for.
    return {{{kPictureElement, Bilder, pnlPicturesPage, pnlPictureView},
             {kColourElement, rdColorCtrl, pnlColoursPage, pnlColourTable},
             {kNumberElement, rdNumCtrl, pnlNumbersPage, pnlPhonePicture},
             {kStructureElement, rdStructCtrl, pnlStructure, nullptr},
             {kSwitchElement, rdBoolCtrl, pnlSwitchesPage, pnlPhonePicture},
             {kRectangleElement, rdRectCtrl, pnlRectanglesPage, pnlRectPreview},
             {-1, rdSkiCtrl, pnlSkiPage, pnlPhonePicture}}};
}

void SkinEditorFrame::ShowTypedRow(wxGrid* grid, int gridRow, const TypedRow& row) {
    for (size_t col = 0; col < row.cells.size() && static_cast<int>(col) < grid->GetNumberCols(); ++col)
        grid->SetCellValue(gridRow, static_cast<int>(col), FromWindows1252(row.cells[col]));
    if (row.marker)
        grid->SetCellBackgroundColour(gridRow, 2, ToWxColour(*row.marker));
}

// gridRow counts in the typed grid, row in skinDocument. A negative gridRow, as FindGridRowByLine
// returns for no match, does nothing.
void SkinEditorFrame::RefreshTypedRow(wxGrid* grid, int gridRow, int row) {
    if (gridRow < 0)
        return;
    // Taken from the cell on display, so it must be read before ShowTypedRow writes over column 0.
    const std::string structureId = StructureIdOfIdCell(CellText(grid, gridRow, 0));
    ShowTypedRow(grid, gridRow, MakeTypedRow(skinDocument, row, structureId, elementTables));
    grid->RefreshBlock(gridRow, 0, gridRow, grid->GetNumberCols() - 1);
}

// Fills the grid of one type, or all typed grids when type is -1.
void SkinEditorFrame::DistributeElementsToGrids(int type) {
    RaisedCounter raised(programmaticUpdate);
    wxGrid* batched[] = {grdGif, grdColor, grdRect, grdNumber, grdStruct, grdBool, grdMultiColor};
    for (wxGrid* grid : batched)
        grid->BeginBatch();

    const auto rows = DistributeElements(skinDocument, type, elementTables);
    for (int t = 0; t < kElementTypeCount; ++t) {
        if (type != -1 && type != t)
            continue;
        wxGrid* grid = TypedGrid(t);
        // wxGrid rejects a delete at row 0 when it has no rows, hence the test.
        if (grid->GetNumberRows() > 0)
            grid->DeleteRows(0, grid->GetNumberRows());
        const std::vector<TypedRow>& typed = rows[static_cast<size_t>(t)];
        grid->AppendRows(static_cast<int>(typed.size()));
        for (size_t r = 0; r < typed.size(); ++r)
            ShowTypedRow(grid, static_cast<int>(r), typed[r]);
        // The grid holds all elements of its type again, so later users need not refill it.
        refillGrid[static_cast<size_t>(t)] = false;
    }

    for (wxGrid* grid : batched)
        grid->EndBatch();
    if (type == -1 || type == kColourElement)
        RebuildColourTable();
}

void SkinEditorFrame::TranslateSkiGridNames() {
    RowNameTables read;
    grdSki->BeginBatch();
    // No cell of grdSki is written here: the names change in skinDocument, and the grid is then
    // drawn again.
    RenameSkinRows(NameTables(read), elementTables, skinDocument);
    grdSki->ForceRefresh();
    grdSki->EndBatch();
}

int SkinEditorFrame::FindGridRowByLine(int line, int column, wxGrid* grid) {
    const wxString wanted = wxString::Format("%d", line);
    for (int row = 0; row < grid->GetNumberRows(); ++row)
        if (grid->GetCellValue(row, column) == wanted)
            return row;
    return -1;
}

// In structure mode pnlStructure takes the place of the screen properties and stays visible beside
// the page of its item type. Returns the grid belonging to the page, or nullptr if no page has
// this type.
wxGrid* SkinEditorFrame::ShowTypePage(int type, bool structureMode) {
    for (const TypePage& page : TypePages()) {
        if (page.page != pnlStructure)
            page.page->Hide();
        if (page.lowerLeft)
            page.lowerLeft->Hide();
    }
    pnlStructure->Show(structureMode);
    pnlScreenProperties->Show(!structureMode);

    for (const TypePage& page : TypePages()) {
        if (page.type != type)
            continue;
        page.page->Show();
        if (page.lowerLeft)
            page.lowerLeft->Show();
        if (type == kRectangleElement)
            DrawRectPreview();
        return type == -1 ? grdSki : TypedGrid(type);
    }
    return nullptr;
}

// The result is -1 both for the checked rdSkiCtrl and for no checked button at all.
int SkinEditorFrame::CheckedType() const {
    for (const TypePage& page : TypePages())
        if (page.radio->GetValue())
            return page.type;
    return -1;
}

void SkinEditorFrame::SyncTypePage() {
    RaisedCounter raised(programmaticUpdate);
    const int type = CheckedType();
    // The sign test must come first, because -1 would index outside refillGrid.
    if (type >= 0 && refillGrid[static_cast<size_t>(type)])
        DistributeElementsToGrids(type);
    // Structure mode is off here even for structures; if their grid has rows, ShowStructRow calls
    // ShowTypePage again with it on.
    wxGrid* grid = ShowTypePage(type, false);
    if (!grid || grid->GetNumberRows() == 0)
        return;
    // The cursor may be unset or lie beyond the end after a refill. Row 0 goes this way too, so
    // that it is really selected and not just under the cursor.
    int row = grid->GetGridCursorRow();
    if (row < 1 || row >= grid->GetNumberRows()) {
        row = 0;
        RaisedCounter guard(selectGuard);
        grid->SelectRow(0);
        grid->SetGridCursor(0, 0);
    }
    ShowGridRowDetails(grid->GetName(), row, grid->GetCellValue(row, 1));
    grid->SetFocus();
}

void SkinEditorFrame::SetDescription(const wxString& text) {
    txtDescription->SetLabel(text);
    txtDescription->SetSize(kDescriptionWidth, txtDescription->GetBestSize().y);
}

// Picks the page's controls by the grid's window name, so the names given at creation must match
// these strings. For typed grids it first moves grdSki to the same element; grdSki itself and
// grdMultiColor return before that.
void SkinEditorFrame::ShowGridRowDetails(const wxString& gridName, int row, const wxString& lineText) {
    if (gridName == "grdSki") {
        SetDescription(Joined(grdSki, row, {6, 7, 8}));
        return;
    }
    if (gridName == "grdMultiColor") {
        btnMultiColorChoose->SetBackgroundColour(grdMultiColor->GetCellBackgroundColour(row, 0));
        btnMultiColorChoose->Refresh();
        return;
    }
    {
        RaisedCounter guard(selectGuard);
        // Line "12" becomes row 11. A line of 0 gives -1 and leaves grdSki where it is.
        const int skiRow = ParseDecimal(ToWindows1252(lineText)) - 1;
        if (skiRow >= 0 && skiRow < grdSki->GetNumberRows()) {
            grdSki->SetGridCursor(skiRow, 0);
            grdSki->SelectRow(skiRow);
            grdSki->MakeCellVisible(skiRow, 0);
        }
    }
    if (gridName == "grdGif") {
        ShowPictureRow(row);
    } else if (gridName == "grdColor") {
        ShowColourRow(row);
    } else if (gridName == "grdBool") {
        ShowBoolRow(row);
    } else if (gridName == "grdRect") {
        ShowRectRow(row);
    } else if (gridName == "grdStruct") {
        ShowStructRow(row);
    } else if (gridName == "grdNumber") {
        ShowNumberRow(row);
    }
}

void SkinEditorFrame::ShowColourRow(int row) {
    spnColorX->SetValue(ParseDecimal(CellText(grdColor, row, 6)));
    const ColourTexts texts{CellText(grdColor, row, 3), CellText(grdColor, row, 4), CellText(grdColor, row, 5)};
    btnColorChoose->SetBackgroundColour(ToWxColour(texts.Colour()));
    btnColorChoose->Refresh();
    SetDescription(Joined(grdColor, row, {7, 8}));
}

void SkinEditorFrame::ShowBoolRow(int row) {
    // Just the exact text "true" ticks the box; other spellings count as off.
    chkBoolCtrl->SetValue(grdBool->GetCellValue(row, 2) == "true");
    SetDescription(Joined(grdBool, row, {3, 4}));
}

void SkinEditorFrame::ShowNumberRow(int row) {
    edtNumCtrl->SetValue(grdNumber->GetCellValue(row, 2));
    // Clears a mark that input for an earlier row may have left.
    MarkNumberRefused(false);
    SetDescription(Joined(grdNumber, row, {3, 4}));
}

void SkinEditorFrame::ShowRectRow(int row) {
    // The order must match columns 2 to 7 of grdRect: i = 4 fills spnRectWidth from column 6.
    CompactSpinCtrl* spins[] = {spnRectLeft, spnRectTop, spnRectRight, spnRectBottom, spnRectWidth, spnRectHeight};
    for (int i = 0; i < 6; ++i)
        spins[i]->SetValue(ParseDecimal(CellText(grdRect, row, 2 + i)));
    DrawRectPreview();
    SetDescription(Joined(grdRect, row, {8, 9}));
}

// Shows a structure and, on the page of its item type, only the items that belong to it. Columns
// 1, 2 and 3 of grdStruct give the header's line, the number of items and their type.
void SkinEditorFrame::ShowStructRow(int row) {
    row = std::max(row, 0);
    edtStructCtrl->SetValue(grdStruct->GetCellValue(row, 2));
    SetDescription(Joined(grdStruct, row, {4, 5}));

    RaisedCounter raised(programmaticUpdate);
    const wxString itemType = grdStruct->GetCellValue(row, 3);
    // Only a one-character type is looked up, so an empty cell or "12" counts as having no item
    // page.
    wxGrid* items = itemType.length() == 1 ? TypedGrid(ParseDecimal(ToWindows1252(itemType))) : nullptr;
    if (!items || items == grdStruct) {
        // No item page (no items, or items without a typed grid): the
        // structure panel alone, never the screen properties under it.
        currentItemGrid = nullptr;
        ShowTypePage(kStructureElement, true);
        return;
    }
    const int type = ParseDecimal(ToWindows1252(itemType));
    ShowTypePage(type, true);
    currentItemGrid = items;
    // Batches nest in wxGrid: the one inside DistributeElementsToGrids does not repaint, so the
    // unfiltered rows never flash up.
    items->BeginBatch();
    // An earlier structure may have left only its own items in this grid, so it is filled
    // completely before it is filtered.
    if (refillGrid[static_cast<size_t>(type)]) {
        RaisedCounter guard(selectGuard);
        DistributeElementsToGrids(type);
    }
    FilterToStructureItems(items, ParseDecimal(CellText(grdStruct, row, 1)),
                           ParseDecimal(CellText(grdStruct, row, 2)));
    // The grid now holds a part of its elements at best. The mark makes SyncTypePage,
    // JumpToTypedRow or the next structure fill it again.
    refillGrid[static_cast<size_t>(type)] = true;
    if (items->GetNumberRows() > 0) {
        {
            RaisedCounter guard(selectGuard);
            items->SetGridCursor(0, 0);
            items->SelectRow(0);
        }
        // Goes one level deep only, because items is never grdStruct. It moves grdSki on to the
        // first item and replaces the structure's description with that item's.
        ShowGridRowDetails(items->GetName(), 0, items->GetCellValue(0, 1));
    }
    items->EndBatch();
}

void SkinEditorFrame::FilterToStructureItems(wxGrid* items, int headerLine, int count) {
    const int first = FindGridRowByLine(headerLine + 1, 1, items);
    if (first < 0 || count <= 0) {
        // The items do not follow their header: no item is shown.
        if (items->GetNumberRows() > 0)
            items->DeleteRows(0, items->GetNumberRows());
        return;
    }
    // Limits the end to the grid's length when the count promises more items than there are rows.
    // The tail is deleted before the head, because removing the head first would shift end.
    const int end = std::min(first + count, items->GetNumberRows());
    if (end < items->GetNumberRows())
        items->DeleteRows(end, items->GetNumberRows() - end);
    if (first > 0)
        items->DeleteRows(0, first);
}

void SkinEditorFrame::OnGridSelectCell(wxGridEvent& event) {
    event.Skip();
    auto* grid = dynamic_cast<wxGrid*>(event.GetEventObject());
    if (selectGuard > 0 || !grid)
        return;
    // SelectRow and the cursor moves made further down send select events themselves; the guard
    // stops them from coming back in here.
    RaisedCounter guard(selectGuard);
    RaisedCounter raised(programmaticUpdate);
    const int row = std::max(event.GetRow(), 0);
    if (row >= grid->GetNumberRows())
        return;
    grid->SelectRow(row);
    ShowGridRowDetails(grid->GetName(), row, grid->GetCellValue(row, 1));
}

void SkinEditorFrame::OnGridLeftClick(wxGridEvent& event) {
    event.Skip();
    auto* grid = dynamic_cast<wxGrid*>(event.GetEventObject());
    if (!grid || grid->GetNumberRows() == 0)
        return;
    grid->SetFocus();
    // Puts the cursor in column 0 whichever column was clicked. selectGuard is not raised, so the
    // select event this sends can reach OnGridSelectCell and show the row.
    grid->SetGridCursor(std::clamp(event.GetRow(), 0, grid->GetNumberRows() - 1), 0);
}

// Jumps both ways: from grdSki to the element's row in its typed grid, and from a typed grid back
// to its line in grdSki. An element without a typed grid, or a row of grdMultiColor, leaves the
// page as it is.
void SkinEditorFrame::JumpToTypedRow(int row, wxGrid* grid) {
    RaisedCounter raised(programmaticUpdate);
    row = std::max(row, 0);
    if (row >= grid->GetNumberRows())
        return;
    if (grid == grdSki) {
        const int type = TypedGridTypeOf(skinDocument, row);
        if (type < 0)
            return;
        // Setting a radio button from code sends no event, so the page changes only through
        // SyncTypePage at the end.
        for (const TypePage& page : TypePages())
            if (page.type == type)
                page.radio->SetValue(true);
        // Must come before the search, since a grid filtered to one structure may lack the wanted
        // line.
        if (refillGrid[static_cast<size_t>(type)])
            DistributeElementsToGrids(type);
        wxGrid* typed = TypedGrid(type);
        const int typedRow = FindGridRowByLine(row + 1, 1, typed);
        if (typedRow >= 0) {
            RaisedCounter guard(selectGuard);
            typed->SetGridCursor(typedRow, 0);
            typed->SelectRow(typedRow);
            typed->MakeCellVisible(typedRow, 0);
        }
    } else if (grid != grdMultiColor) {
        RaisedCounter guard(selectGuard);
        const int skiRow = ParseDecimal(CellText(grid, row, 1)) - 1;
        if (skiRow >= 0 && skiRow < grdSki->GetNumberRows()) {
            grdSki->SetGridCursor(skiRow, 0);
            grdSki->SelectRow(skiRow);
            grdSki->MakeCellVisible(skiRow, 0);
        }
        rdSkiCtrl->SetValue(true);
    } else {
        return;
    }
    // Reads the checked button and the cursor row set above, and so shows the element that was
    // jumped to.
    SyncTypePage();
}

void SkinEditorFrame::OnGridDoubleClick(wxGridEvent& event) {
    event.Skip();
    if (auto* grid = dynamic_cast<wxGrid*>(event.GetEventObject()))
        JumpToTypedRow(event.GetRow(), grid);
    // Set to 0 outright, not lowered by one; the counters raised inside JumpToTypedRow have
    // already ended here.
    programmaticUpdate = 0;
}

void SkinEditorFrame::OnTypeRadio(wxCommandEvent& event) {
    event.Skip();
    SyncTypePage();
    programmaticUpdate = 0;
}
