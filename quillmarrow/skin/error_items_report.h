#pragma once
#include <string>
#include <vector>

// ErrorItems.txt in the program folder lists the lines of the last loaded
// .ski file that found no place in the template.
constexpr char kErrorItemsFileName[] = "ErrorItems.txt";

// The file's text: "RowCount: " and the file's line count in front of the
// reported lines, or "No Errors" when nothing was reported or the load was an
// import (imports leave out what the template lacks on purpose).
std::string FormatErrorItems(const std::vector<std::string>& reported, int lineCount, bool importMode);

// Replaces ErrorItems.txt in programFolder (ending in '/'); false when it
// cannot be written.
bool WriteErrorItems(const std::string& programFolder, const std::string& text);
