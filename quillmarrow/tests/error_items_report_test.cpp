/*
 * Checks that the report is a row count followed by the given lines or a fixed text without
 * errors, and that writing it replaces ErrorItems.txt.
 */
#include "error_items_report.h"
#include "skin_test_support.h"

#include "temp_program_folder.h"

#include <gtest/gtest.h>

namespace {

TEST(ErrorItemsReport, ListsReportedLinesUnderTheRowCount) {
    // Each line brings its own line end and trailing spaces; the formatter passes them through
    // unchanged.
    const std::vector<std::string> lines = {
        "Type: 4  Line: 3  ID: 11  SubID: 0  Item: 4 11 1 2 3 4\r\n",
        "Type: 0  Line: 9  ID: 77  SubID: 0  Item: 0 77 2   \r\n",
    };
    EXPECT_EQ(FormatErrorItems(lines, 12, false),
              "RowCount: 12\r\n"
              "Type: 4  Line: 3  ID: 11  SubID: 0  Item: 4 11 1 2 3 4\r\n"
              "Type: 0  Line: 9  ID: 77  SubID: 0  Item: 0 77 2   \r\n");
}

TEST(ErrorItemsReport, NoErrorsWhenAllPlacedOrImporting) {
    const std::vector<std::string> one = {"Type: 4  Line: 3  ID: 11  SubID: 0  Item: 4 11 1 2 3 4\r\n"};
    EXPECT_EQ(FormatErrorItems({}, 12, false), "No Errors\r\nAll items are loaded!");
    EXPECT_EQ(FormatErrorItems({}, 12, true), "No Errors\r\nAll items are loaded!");
    // With the last argument true, a reported line is dropped and the text is the same as for
    // none.
    EXPECT_EQ(FormatErrorItems(one, 12, true), "No Errors\r\nAll items are loaded!");
}

TEST(ErrorItemsReport, ReplacesTheFileInTheProgramFolder) {
    ScratchFolder folder;
    // Longer than the new text, so a write that did not truncate would leave a tail.
    WriteFileBytes(folder.File("ErrorItems.txt"), "a much longer old report that must go entirely");
    ASSERT_TRUE(WriteErrorItems(folder.Path(), "No Errors\r\nAll items are loaded!"));
    EXPECT_EQ(ReadFileBytes(folder.File("ErrorItems.txt")), "No Errors\r\nAll items are loaded!");
    // The folder does not exist, so the write has to report failure.
    EXPECT_FALSE(WriteErrorItems(folder.File("missing/"), "x"));
}

}  // namespace
