/*
 * Carries edits from the value controls into the skin document and from there to the views of the
 * same element. A handler finds the element under a typed grid's cursor or in a current slot, a
 * Write method stores the value, and that method then refreshes the master grid row, the typed
 * grid row and, if the cursor stands there, the control. Setting a control can raise its own
 * change event, so several writes raise programmaticUpdate and the text handlers return while it
 * is above zero; the position panel uses controlsReady for the same purpose. Document rows count
 * from zero, while the typed grids hold line numbers that count from one.
 */
#include "skin_editor_frame.h"

#include "compact_spin_ctrl.h"
#include "message_boxes.h"
#include "element_values.h"
#include "raised_counter.h"
#include "rectangle_spins.h"
#include "shared_colour_data.h"
#include "skin_grid_table.h"
#include "typed_rows.h"
#include "windows1252.h"

#include <wx/bmpbuttn.h>
#include <wx/checkbox.h>
#include <wx/dcclient.h>
#include <wx/grid.h>
#include <wx/panel.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>

namespace {

const wxColour kRectFill(200, 200, 200);
const wxColour kRectOutline(255, 0, 0);
// The number field's background while it holds what cannot be stored.
const wxColour kRefusedBackground(255, 200, 200);

RgbColour ToRgb(const wxColour& colour) {
    return {colour.Red(), colour.Green(), colour.Blue()};
}

// The rectangle spin an event comes from, on the rectangle page or in the
// screen-property position panel.
RectSpin RectSpinOfId(int id) {
    switch (id) {
    case ID_RECT_LEFT:
    case ID_POSITION_LEFT: return RectSpin::Left;
    case ID_RECT_TOP:
    case ID_POSITION_TOP: return RectSpin::Top;
    case ID_RECT_RIGHT:
    case ID_POSITION_RIGHT: return RectSpin::Right;
    case ID_RECT_BOTTOM:
    case ID_POSITION_BOTTOM: return RectSpin::Bottom;
    case ID_RECT_WIDTH:
    case ID_POSITION_WIDTH: return RectSpin::Width;
    // The two height ids land here, and so would any id not listed above, so a new spin needs its
    // own case.
    default: return RectSpin::Height;
    }
}

}  // namespace

// Turns the grid's cursor into a place in the document: column 1 holds the line number and column
// 0 the id cell that yields the value's offset. A line cell of 12 gives row 11. Callers test
// present before they use row or offset.
SkinEditorFrame::SelectedElement SkinEditorFrame::SelectedIn(wxGrid* grid) const {
    SelectedElement selected;
    const int typedRow = grid->GetGridCursorRow();
    // wxGrid reports row -1 while it has no cursor, and a cell may only be read inside the grid's
    // range.
    if (typedRow < 0 || typedRow >= grid->GetNumberRows())
        return selected;
    const wxString line = grid->GetCellValue(typedRow, 1);
    selected.row = ParseDecimal(ToWindows1252(line)) - 1;
    selected.offset = ValueOffsetOfIdCell(ToWindows1252(grid->GetCellValue(typedRow, 0)));
    selected.present = !line.empty() && selected.row >= 0 && selected.row < skinDocument.GetRowCount();
    return selected;
}

// The test against zero matters: a grid without a cursor reports -1, which would otherwise equal a
// typedRow of -1 and pass for a match.
bool SkinEditorFrame::IsCursorOn(wxGrid* grid, int typedRow) const {
    return typedRow >= 0 && grid->GetGridCursorRow() == typedRow;
}

void SkinEditorFrame::RefreshMasterRow(int row) {
    // The write went to the document and not through grdSki, so the grid has to be told to repaint
    // this row.
    grdSki->RefreshBlock(row, 0, row, grdSki->GetNumberCols() - 1);
}

void SkinEditorFrame::WriteColourValue(int offset, int row, const wxColour& colour) {
    WriteColour(skinDocument, row, offset, ToRgb(colour));
    RefreshMasterRow(row);
    // The typed grid is searched by line number, hence row + 1. The element need not be the
    // selected one, so the button is coloured only if the cursor is on it.
    const int typedRow = FindGridRowByLine(row + 1, 1, grdColor);
    RefreshTypedRow(grdColor, typedRow, row);
    if (IsCursorOn(grdColor, typedRow)) {
        btnColorChoose->SetBackgroundColour(colour);
        btnColorChoose->Refresh();
    }
}

void SkinEditorFrame::WriteSpinValue(int column, int row, CompactSpinCtrl* spin) {
    // column is the exact cell to write; the caller has already added the place within the
    // element, as OnColourSpinText does with offset + 4.
    WriteDecimal(skinDocument, row, column, spin->GetValue());
    RefreshMasterRow(row);
    const int typedRow = FindGridRowByLine(row + 1, 1, grdColor);
    RefreshTypedRow(grdColor, typedRow, row);
    // spnColorX is left alone when it is the source: it already shows the value, and setting it
    // from its own event would disturb the field being typed in.
    if (spin->GetName() != "spnColorX" && IsCursorOn(grdColor, typedRow))
        spnColorX->SetValue(spin->GetValue());
}

void SkinEditorFrame::WriteBoolValue(int row, bool value) {
    WriteSwitch(skinDocument, row, value);
    RefreshMasterRow(row);
    const int typedRow = FindGridRowByLine(row + 1, 1, grdBool);
    RefreshTypedRow(grdBool, typedRow, row);
    // wxCheckBox::SetValue sends no check event, so this write does without the programmaticUpdate
    // guard that the text fields need.
    if (IsCursorOn(grdBool, typedRow))
        chkBoolCtrl->SetValue(value);
}

bool SkinEditorFrame::WriteStructCount(int row, const wxString& text) {
    // Held until the method returns, so the text event sent by SetValue below finds the counter
    // raised and OnStructCountText stores nothing a second time.
    RaisedCounter raised(programmaticUpdate);
    if (!WriteStructureCount(skinDocument, row, ToWindows1252(text)))
        return false;
    RefreshMasterRow(row);
    const int typedRow = FindGridRowByLine(row + 1, 1, grdStruct);
    RefreshTypedRow(grdStruct, typedRow, row);
    // When the user types in the field the text is already equal; setting it again would move the
    // insertion point under their hands.
    if (IsCursorOn(grdStruct, typedRow) && edtStructCtrl->GetValue() != text)
        edtStructCtrl->SetValue(text);
    return true;
}

bool SkinEditorFrame::WriteNumberValue(int row, const wxString& text, int offset) {
    RaisedCounter raised(programmaticUpdate);
    // On a refusal neither grid nor field is touched, and the false result lets OnNumberText mark
    // the field.
    if (!WriteNumber(skinDocument, row, offset, ToWindows1252(text)))
        return false;
    RefreshMasterRow(row);
    const int typedRow = FindGridRowByLine(row + 1, 1, grdNumber);
    RefreshTypedRow(grdNumber, typedRow, row);
    if (IsCursorOn(grdNumber, typedRow) && edtNumCtrl->GetValue() != text)
        edtNumCtrl->SetValue(text);
    return true;
}

// source is the number of the spin being edited, which SetRectSpins leaves alone, or 0 to set all
// six. A false result means nothing was written, and the caller has to put its own spins back.
bool SkinEditorFrame::WriteRectValue(int row, int left, int top, int right, int bottom, int source, int offset) {
    RaisedCounter raised(programmaticUpdate);
    if (!HoldsDecimalValues(skinDocument, row, offset, 4)) {
        // A value the editor cannot read would be replaced by what its spin
        // shows, which the user never chose.
        ShowInformation(this, "Error",
                        wxString::Format("Line %d holds values that are no numbers:\r\n", row + 1) +
                            FromWindows1252(FormatSkiLine(skinDocument.GetRow(row))) +
                            "\r\nCorrect them in the .ski file; the change is not stored.");
        return false;
    }
    const GridRect rect{left, top, right, bottom};
    WriteRectangle(skinDocument, row, offset, rect);
    RefreshMasterRow(row);
    const int typedRow = FindGridRowByLine(row + 1, 1, grdRect);
    RefreshTypedRow(grdRect, typedRow, row);
    // The position panel also writes through here, and its element need not be the one selected in
    // grdRect, so the rectangle page follows only when the cursor is on that line.
    if (IsCursorOn(grdRect, typedRow)) {
        SetRectSpins(RectSpinValuesOf(rect), source);
        DrawRectPreview();
    }
    return true;
}

void SkinEditorFrame::SetRectSpins(const RectSpinValues& values, int source) {
    const struct {
        CompactSpinCtrl* spin;
        int value;
    } spins[] = {{spnRectLeft, values.left},   {spnRectTop, values.top},     {spnRectRight, values.right},
                 {spnRectBottom, values.bottom}, {spnRectWidth, values.width}, {spnRectHeight, values.height}};
    // source counts from one in the order of the list above, so that order has to match the
    // numbers of RectSpin. A source of 3 skips index 2, spnRectRight; 0 matches no entry and sets
    // all six.
    for (int i = 0; i < 6; ++i)
        if (i + 1 != source)
            spins[i].spin->SetValue(spins[i].value);
}

void SkinEditorFrame::DrawRectPreview() {
    // Only asks for a repaint. OnPaintRectPreview reads the spins when the paint event comes, so
    // they have to hold the new values by then.
    pnlRectPreview->Refresh();
}

void SkinEditorFrame::OnPaintRectPreview(wxPaintEvent&) {
    // A paint handler has to create a wxPaintDC on its window, or the area stays invalid and paint
    // events may keep coming.
    wxPaintDC dc(pnlRectPreview);
    dc.SetBackground(wxBrush(pnlRectPreview->GetBackgroundColour()));
    dc.Clear();
    dc.SetBrush(wxBrush(kRectFill));
    dc.SetPen(wxPen(kRectOutline, 1));
    // Width and height go in one smaller, so a width spin of 100 is passed as 99. The right and
    // bottom spins are not read; the preview relies on the six agreeing.
    dc.DrawRectangle(spnRectLeft->GetValue(), spnRectTop->GetValue(), spnRectWidth->GetValue() - 1,
                     spnRectHeight->GetValue() - 1);
}

// The button's background doubles as the current colour: it seeds the dialog and takes the choice.
// An invalid colour from the dialog ends the method before anything is written.
void SkinEditorFrame::ChooseElementColour(int offset, int row, wxBitmapButton* button) {
    const wxColour colour = ChooseColour(nullptr, button->GetBackgroundColour());
    if (!colour.IsOk())
        return;
    WriteColourValue(offset, row, colour);
    RebuildColourTable();
    // WriteColourValue sets only btnColorChoose, and only under the cursor; the button passed in
    // may be btnColor, so it is set here.
    button->SetBackgroundColour(colour);
    button->Refresh();
}

void SkinEditorFrame::OnColourButton(wxCommandEvent& event) {
    event.Skip();
    const SelectedElement selected = SelectedIn(grdColor);
    if (!selected.present)
        return;
    ChooseElementColour(selected.offset, selected.row, btnColorChoose);
    SelectScreenOfRow(selected.row);
}

void SkinEditorFrame::OnColourSpinText(wxCommandEvent& event) {
    event.Skip();
    const SelectedElement selected = SelectedIn(grdColor);
    if (programmaticUpdate > 0 || !selected.present)
        return;
    WriteSpinValue(selected.offset + 4, selected.row, spnColorX);
    SelectScreenOfRow(selected.row);
}

void SkinEditorFrame::OnColourSpinUpdated(wxSpinEvent& event) {
    // Nothing is stored here; the value is written by OnColourSpinText.
    event.Skip();
}

void SkinEditorFrame::OnBoolCheck(wxCommandEvent& event) {
    event.Skip();
    const SelectedElement selected = SelectedIn(grdBool);
    if (!selected.present)
        return;
    WriteBoolValue(selected.row, chkBoolCtrl->GetValue());
    SelectScreenOfRow(selected.row);
}

void SkinEditorFrame::MarkNumberRefused(bool refused) {
    // wxNullColour gives the field its default background back.
    edtNumCtrl->SetBackgroundColour(refused ? kRefusedBackground : wxNullColour);
    edtNumCtrl->Refresh();
}

void SkinEditorFrame::OnNumberText(wxCommandEvent& event) {
    event.Skip();
    const SelectedElement selected = SelectedIn(grdNumber);
    if (programmaticUpdate > 0 || !selected.present)
        return;
    // Runs on each text change, so a half-typed number can be refused. The typed text stays in the
    // field, which only changes colour, and the user can go on typing.
    const bool stored = WriteNumberValue(selected.row, edtNumCtrl->GetValue(), selected.offset);
    MarkNumberRefused(!stored);
    if (stored)
        SelectScreenOfRow(selected.row);
}

void SkinEditorFrame::OnStructCountText(wxCommandEvent& event) {
    event.Skip();
    const SelectedElement selected = SelectedIn(grdStruct);
    if (programmaticUpdate > 0 || !selected.present)
        return;
    WriteStructCount(selected.row, edtStructCtrl->GetValue());
}

void SkinEditorFrame::OnRectSpinText(wxCommandEvent& event) {
    event.Skip();
    if (programmaticUpdate > 0)
        return;
    // Raised before any spin is set, so the text events of the other spins return at the test
    // above instead of starting a new calculation.
    RaisedCounter raised(programmaticUpdate);
    const SelectedElement selected = SelectedIn(grdRect);
    RectSpinValues values{spnRectLeft->GetValue(),   spnRectTop->GetValue(),   spnRectRight->GetValue(),
                          spnRectBottom->GetValue(), spnRectWidth->GetValue(), spnRectHeight->GetValue()};
    const RectSpin changed = RectSpinOfId(event.GetId());
    // values is adjusted in place from the one changed spin, which is why the write takes its
    // edges from values and not from the controls.
    const bool applied = ApplyRectSpinChange(values, changed, chkLockSize->GetValue());
    if (!selected.present)
        return;
    // The order matters: a change refused by ApplyRectSpinChange never reaches the document. The
    // edited spin is passed as source so that it is not set while in use.
    if (!applied || !WriteRectValue(selected.row, values.left, values.top, values.right, values.bottom,
                                    static_cast<int>(changed), selected.offset)) {
        // Refused: the spins show the element as it stays.
        SetRectSpins(RectSpinValuesOf(ReadGridRect(selected.row, selected.offset)), 0);
        DrawRectPreview();
        return;
    }
    SelectScreenOfRow(selected.row);
}

void SkinEditorFrame::OnPositionSpinText(wxCommandEvent& event) {
    event.Skip();
    const SlotRef& slot = currentSlots[kSlotRectangle];
    if (!controlsReady || !slot.IsPresent())
        return;
    // Does for this panel what programmaticUpdate does for the others: the six SetValue calls
    // below raise text events that return at the test above.
    controlsReady = false;
    RectSpinValues values{spnPositionLeft->GetValue(),   spnPositionTop->GetValue(),
                          spnPositionRight->GetValue(),  spnPositionBottom->GetValue(),
                          spnPositionWidth->GetValue(), spnPositionHeight->GetValue()};
    // Source 0, because the user is typing in this panel and all six spins of the rectangle page
    // may follow. If either step refuses, values is read back from the document, so the panel
    // shows what is stored.
    if (!ApplyRectSpinChange(values, RectSpinOfId(event.GetId()), chkLockIt->GetValue()) ||
        !WriteRectValue(slot.row, values.left, values.top, values.right, values.bottom, 0, slot.valueOffset))
        values = RectSpinValuesOf(ReadGridRect(slot.row, slot.valueOffset));
    spnPositionLeft->SetValue(values.left);
    spnPositionTop->SetValue(values.top);
    spnPositionRight->SetValue(values.right);
    spnPositionBottom->SetValue(values.bottom);
    spnPositionWidth->SetValue(values.width);
    spnPositionHeight->SetValue(values.height);
    RefreshCurrentScreen();
    // Each path past the clearing of the flag has to reach this line, or the panel would ignore
    // later edits.
    controlsReady = true;
}

void SkinEditorFrame::OnTextColourButton(wxCommandEvent& event) {
    event.Skip();
    const SlotRef& slot = currentSlots[kSlotTextColour];
    if (!slot.IsPresent())
        return;
    ChooseElementColour(slot.valueOffset, slot.row, btnColor);
    RefreshCurrentScreen();
}

void SkinEditorFrame::OnDeleteStructItem(wxCommandEvent& event) {
    event.Skip();
    // Remembered now because ShowStructureAgain sets the views up again before it selects this
    // row.
    const int structRow = grdStruct->GetGridCursorRow();
    // A selection in the item grid counts only while the structure panel is visible, so a hidden
    // grid cannot choose the row to delete.
    const SelectedElement item = currentItemGrid && pnlStructure->IsShown() ? SelectedIn(currentItemGrid)
                                                                            : SelectedElement();
    const SelectedElement header = SelectedIn(grdStruct);
    if (!header.present || !item.present ||
        DeleteStructureItem(skinDocument, elementTables, header.row, item.row) != StructureItemEdit::Done) {
        ShowInformation(this, "Structure", "This structure shows no item to delete!");
        return;
    }
    ShowStructureAgain(structRow);
    // Sets the counter outright instead of lowering it, so no RaisedCounter on programmaticUpdate
    // may be alive in this method.
    programmaticUpdate = 0;
}

void SkinEditorFrame::OnAddStructItem(wxCommandEvent& event) {
    event.Skip();
    const int structRow = grdStruct->GetGridCursorRow();
    const SelectedElement header = SelectedIn(grdStruct);
    int count = 0;
    SkinDocument::Row stockItem;
    // An emptied structure is filled again with the model's own first item.
    const bool stockItemFound = header.present && StructureItemCount(skinDocument, header.row, count) &&
                                count == 0 &&
                                FindStockStructureItem(ParseDecimal(skinDocument.GetCell(header.row, 1)), stockItem);
    if (!header.present ||
        AddStructureItem(skinDocument, elementTables, header.row, stockItemFound ? &stockItem : nullptr) !=
            StructureItemEdit::Done) {
        ShowInformation(this, "Structure", "This structure has no item to copy!");
        return;
    }
    ShowStructureAgain(structRow);
    // count still holds the number of items before the addition, which is the zero-based row of
    // the new last one: with three items before, row 3 is selected.
    if (currentItemGrid && count < currentItemGrid->GetNumberRows()) {
        {
            // The guard covers just the cursor and selection calls; the details are then shown
            // once, explicitly, after it is lowered.
            RaisedCounter guard(selectGuard);
            currentItemGrid->SetGridCursor(count, 0);
            currentItemGrid->SelectRow(count);
        }
        ShowGridRowDetails(currentItemGrid->GetName(), count, currentItemGrid->GetCellValue(count, 1));
    }
    programmaticUpdate = 0;
}

// The whole view follows the rows, and the structure stays selected.
void SkinEditorFrame::ShowStructureAgain(int structRow) {
    // Comes first, so grdSki knows the document's new row count before the rest of the view is set
    // up from it.
    skinGridTable->SyncRowCount();
    PrepareLoadedSkin();
    // The remembered row can be -1, or past the end of the refilled grid.
    if (structRow >= 0 && structRow < grdStruct->GetNumberRows()) {
        RaisedCounter guard(selectGuard);
        grdStruct->SelectRow(structRow);
        grdStruct->SetGridCursor(structRow, 0);
    }
    SyncTypePage();
}
