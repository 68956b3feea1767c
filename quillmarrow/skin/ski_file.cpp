/*
 * Turns the cut cells of a .ski line into six fields, checks how many of them the line's type
 * allows, and writes document rows back as text. ReadSkiFields and CheckSkiFieldCount work on the
 * same cells, so a caller can copy just the counted fields. The strict number parsers leave their
 * output untouched on failure.
 */
#include "ski_file.h"

namespace {

// Fields a well-formed line of each type holds, type and id included; the
// sub-row form is one field shorter. Structures, pictures and texts have no
// sub-row form.
struct FieldForm {
    int minimum;
    int maximum;
    bool hasSubRowForm;
};

bool FormOfType(const std::string& type, FieldForm& form) {
    // The length test keeps a type such as "10" from passing as type 1 by its first character.
    if (type.size() != 1)
        return false;
    switch (type[0]) {
    case '0': form = {3, 3, false}; return true;
    case '1': form = {6, 6, true}; return true;
    case '2': form = {3, 3, true}; return true;
    case '3': form = {3, 3, true}; return true;
    case '4': form = {6, 6, true}; return true;
    case '5': form = {4, 6, false}; return true;
    case '6': form = {2, 2, false}; return true;
    default: return false;
    }
}

}  // namespace

SkiFields ReadSkiFields(const SkiCells& cells) {
    SkiFields fields;
    const size_t columns = cells.size();
    for (size_t col = 0; col < fields.size() && col < columns; ++col)
        fields[col] = cells[col];
    if (fields[0] == kTextType) {
        std::string text;
        for (size_t col = 2; col < columns; ++col) {
            if (col > 2)
                text += ' ';
            text += cells[col];
        }
        // The cells 6, 12, my, tune give "my tune" in field 2. Fields 3 to 5 were filled by the
        // plain copy above and are cleared so that no word appears twice.
        fields[2] = text;
        fields[3].clear();
        fields[4].clear();
        fields[5].clear();
    }
    return fields;
}

bool CheckSkiFieldCount(const SkiCells& cells, bool withId, int& fieldCount) {
    FieldForm form{};
    if (cells.empty() || !FormOfType(cells[0], form) || (!withId && !form.hasSubRowForm))
        return false;
    // A sub-row has no id cell, so both limits drop by one: type 4 needs 6 cells with an id and 5
    // without.
    const int shift = withId ? 0 : 1;
    const int columns = static_cast<int>(cells.size());
    if (columns < form.minimum - shift)
        return false;
    // Only type 6 has minimum 2. For other types surplus cells are not counted: a type 1 element
    // line of 8 cells gives 6.
    if (form.minimum == 2)  // a text runs to the end of its line
        fieldCount = columns;
    else
        fieldCount = columns < form.maximum - shift ? columns : form.maximum - shift;
    return true;
}

bool IsPlainDecimal(const std::string& text) {
    if (text.empty())
        return false;
    for (char c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}

bool ParsePlainCount(const std::string& text, int64_t max, int& count) {
    if (!IsPlainDecimal(text))
        return false;
    int64_t value = 0;
    for (char c : text) {
        value = value * 10 + (c - '0');
        // Testing after each digit stops a long number before it can overflow. This needs max to
        // fit an int, for the cast below. Leading zeros pass, so "007" gives 7.
        if (value > max)
            return false;
    }
    count = static_cast<int>(value);
    return true;
}

bool ParseElementId(const std::string& text, int& id) {
    return ParsePlainCount(text, kElementIdCount - 1, id);
}

std::string WithPartition(const std::string& text, char partitionLetter) {
    if (text.size() >= 3 && text[0] == '/' && text[2] == '/') {
        std::string result = text;
        result[1] = partitionLetter;
        return result;
    }
    return text;
}

std::string FormatSkiLine(const SkinDocument::Row& row) {
    std::string line = row[0];
    for (int col = 1; col < kSkiFieldCount && !line.empty() && !row[static_cast<size_t>(col)].empty(); ++col) {
        line += ' ';
        line += row[static_cast<size_t>(col)];
    }
    line += '\n';
    return line;
}

std::string FormatSkiText(const SkinDocument& document, char partitionLetter) {
    std::string text;
    for (int r = 0; r < document.GetRowCount(); ++r) {
        // A copy, so the partition letter goes into the text alone and the document keeps its own.
        SkinDocument::Row row = document.GetRow(r);
        if (row[0] == kTextType)
            row[2] = WithPartition(row[2], partitionLetter);
        text += FormatSkiLine(row);
    }
    return text;
}
