/*
 * The table is read once, in the constructor, and each lookup then scans its rows for a cell with
 * the same Windows-1252 bytes as the label. SetLanguage moves the current language into
 * previousLanguage_ and walks the owner's controls, looking up every label by the old column and
 * writing the new one.
 */
#include "gui_translator.h"

#include "label_fit.h"
#include "windows1252.h"

#include <wx/grid.h>
#include <wx/toplevel.h>
#include <wx/window.h>

GuiTranslator::GuiTranslator(const wxString& tablePath, wxWindow* owner)
{
    table_.Load(tablePath, ';', false, 0);
    const int count = table_.GetColumnCount(0);
    for (int column = 0; column < count; ++column)
        languageNames_.Add(FromWindows1252(table_.GetCell(0, column)));
    SetOwner(owner);
}

void GuiTranslator::SetOwner(wxWindow* owner)
{
    // A null owner leaves the former one in place.
    if (owner)
        owner_ = owner;
}

void GuiTranslator::SetLanguage(int language)
{
    // Must come before the new language is stored: in a switch from 0 to 2, labels are found in
    // column 0 and replaced from column 2.
    previousLanguage_ = currentLanguage_;
    currentLanguage_ = language;
    if (!owner_)
        return;
    if (auto* topLevel = dynamic_cast<wxTopLevelWindow*>(owner_))
        topLevel->SetTitle(Translate(topLevel->GetTitle(), previousLanguage_));
    TranslateChildren(owner_);
}

wxString GuiTranslator::Translate(const wxString& text, int sourceColumn) const
{
    return TranslateInto(currentLanguage_, text, sourceColumn);
}

wxString GuiTranslator::TranslateInto(int language, const wxString& text, int sourceColumn) const
{
    const std::string wanted = ToWindows1252(text);
    // Row 0 holds the language names, so the search starts at 1; the first matching row wins.
    for (int row = 1; row < table_.GetLineCount(); ++row) {
        const std::vector<std::string> cells = table_.GetCells(row);
        // Column 1 is compared too because a label may show its fallback text. Where column 2 is
        // empty, language 2 shows the text of column 1, and the next switch finds it only there.
        if (CellOf(cells, sourceColumn) != wanted && CellOf(cells, 1) != wanted)
            continue;
        const std::string translated = CellOf(cells, language);
        return FromWindows1252(translated.empty() ? CellOf(cells, 1) : translated);
    }
    return text;
}

void GuiTranslator::TranslateChildren(wxWindow* window) const
{
    // A copy, so that relabelling cannot disturb the walk.
    const wxWindowList children = window->GetChildren();
    for (wxWindow* child : children) {
        // The exact class name decides, so a derived class with its own wx class information is
        // passed over, along with its children.
        const wxString kind = child->GetClassInfo()->GetClassName();
        if (kind == "wxPanel") {
            TranslateChildren(child);
        } else if (kind == "wxStaticText" || kind == "wxButton" || kind == "wxRadioButton" || kind == "wxCheckBox") {
            child->SetLabel(Translate(child->GetLabel(), previousLanguage_));
            if (kind != "wxButton")
                FitToLabel(child);
        } else if (kind == "wxGrid") {
            auto* grid = static_cast<wxGrid*>(child);
            for (int column = 0; column < grid->GetNumberCols(); ++column) {
                grid->SetColLabelValue(column, Translate(grid->GetColLabelValue(column), previousLanguage_));
                FitColumnToLabel(grid, column);
            }
        }
    }
}

wxString GuiTranslator::GetLanguageName() const
{
    return FromWindows1252(table_.GetCell(0, currentLanguage_));
}
