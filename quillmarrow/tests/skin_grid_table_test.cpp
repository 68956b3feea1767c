/*
 * Checks a grid table laid over a SkinDocument: cell text crosses between the document's
 * Windows-1252 bytes and the window's Unicode strings, and row edits made through the table land
 * in the document. The table answers with a row count of its own, so rows changed directly in the
 * document show only after SyncRowCount.
 */
#include "skin_grid_table.h"

#include <gtest/gtest.h>

namespace {

TEST(SkinGridTable, ShowsAndTakesCellsAsWindows1252) {
    SkinDocument document;
    document.AppendRows(2);
    // In Windows-1252 the byte 80 is the euro sign, U+20AC; 81 stands for no character there and
    // is shown as U+0081, so it can be turned back.
    document.SetCell(0, 2, "Gr\xFC\xDF \x80\x81");
    SkinGridTable table(document);
    EXPECT_EQ(table.GetNumberRows(), 2);
    EXPECT_EQ(table.GetNumberCols(), 9);
    EXPECT_EQ(table.GetValue(0, 2), wxString::FromUTF8("Gr\xC3\xBC\xC3\x9F \xE2\x82\xAC\xC2\x81"));
    EXPECT_TRUE(table.IsEmptyCell(1, 0));
    EXPECT_FALSE(table.IsEmptyCell(0, 2));
    table.SetValue(1, 8, wxString::FromUTF8("H\xC3\xB6he \xE2\x82\xAC"));
    EXPECT_EQ(document.GetCell(1, 8), "H\xF6he \x80");
    // Every byte survives the way to the window and back.
    std::string all;
    for (int b = 1; b < 256; ++b)
        all += static_cast<char>(b);
    document.SetCell(1, 2, all);
    table.SetValue(1, 3, table.GetValue(1, 2));
    EXPECT_EQ(document.GetCell(1, 3), all);
    // Outside the document nothing is read or written.
    EXPECT_EQ(table.GetValue(5, 0), "");
    table.SetValue(5, 0, "x");
    // Column 9 is one past the last of the nine columns, 0 to 8.
    table.SetValue(0, 9, "x");
    EXPECT_EQ(document.GetRowCount(), 2);
}

TEST(SkinGridTable, RowChangesReachTheDocumentAndItsRowCountIsFollowed) {
    SkinDocument document;
    document.AppendRows(3);
    document.SetCell(2, 0, "last");
    SkinGridTable table(document);
    EXPECT_TRUE(table.InsertRows(1, 2));
    EXPECT_EQ(document.GetRowCount(), 5);
    EXPECT_EQ(document.GetCell(4, 0), "last");
    EXPECT_FALSE(table.InsertRows(9, 1));
    EXPECT_TRUE(table.DeleteRows(0, 4));
    EXPECT_EQ(table.GetNumberRows(), 1);
    EXPECT_EQ(document.GetCell(0, 0), "last");
    // One row is left, so a request for two is refused whole; the row stays, and appending two
    // then gives three.
    EXPECT_FALSE(table.DeleteRows(0, 2));
    EXPECT_TRUE(table.AppendRows(2));
    EXPECT_EQ(table.GetNumberRows(), 3);

    // A load works on the document directly; the table then catches up.
    document.AppendRows(10);
    EXPECT_EQ(table.GetNumberRows(), 3);
    table.SyncRowCount();
    EXPECT_EQ(table.GetNumberRows(), 13);
    document.Clear();
    table.SyncRowCount();
    EXPECT_EQ(table.GetNumberRows(), 0);
}

TEST(SkinGridTable, KeepsColumnLabelsGivenToIt) {
    SkinDocument document;
    SkinGridTable table(document);
    EXPECT_EQ(table.GetColLabelValue(7), "H");
    table.SetColLabelValue(7, "Name");
    EXPECT_EQ(table.GetColLabelValue(7), "Name");
    table.SetColLabelValue(12, "ignored");
    EXPECT_EQ(table.GetRowLabelValue(0), "1");
}

}  // namespace
