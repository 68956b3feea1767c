#pragma once
#include "skin_document.h"

#include <wx/grid.h>

#include <array>

// Shows the skin document in grdSki. Cells are the document's bytes, shown
// as Windows-1252 text and written back the same way, so an edit through the
// grid changes nothing it does not mean to.
class SkinGridTable : public wxGridTableBase {
public:
    explicit SkinGridTable(SkinDocument& document);

    int GetNumberRows() override;
    int GetNumberCols() override;
    wxString GetValue(int row, int col) override;
    void SetValue(int row, int col, const wxString& value) override;
    bool IsEmptyCell(int row, int col) override;

    void Clear() override;
    bool InsertRows(size_t pos, size_t numRows) override;
    bool AppendRows(size_t numRows) override;
    bool DeleteRows(size_t pos, size_t numRows) override;

    wxString GetColLabelValue(int col) override;
    void SetColLabelValue(int col, const wxString& label) override;

    // Tells the grid about rows the document gained or lost without it (a
    // load works on the document directly).
    void SyncRowCount();

private:
    void NotifyRows(int message, int pos, int count);

    SkinDocument& document_;
    // Rows the grid has been told about.
    int shownRows_ = 0;
    std::array<wxString, SkinDocument::kColumnCount> labels_;
};
