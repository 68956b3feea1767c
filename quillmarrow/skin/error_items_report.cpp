/*
 * Builds the report with a carriage return and line feed after its first line, and saves it in
 * binary mode so that the text reaches the disk unchanged.
 */
#include "error_items_report.h"

#include <fstream>

std::string FormatErrorItems(const std::vector<std::string>& reported, int lineCount, bool importMode) {
    if (reported.empty() || importMode)
        return "No Errors\r\nAll items are loaded!";
    std::string text = "RowCount: " + std::to_string(lineCount) + "\r\n";
    // Nothing is put between the lines, so each must bring its own line end.
    for (const std::string& line : reported)
        text += line;
    return text;
}

bool WriteErrorItems(const std::string& programFolder, const std::string& text) {
    std::ofstream out(programFolder + kErrorItemsFileName, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    return static_cast<bool>(out);
}
