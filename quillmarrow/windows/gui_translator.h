#pragma once
#include "text_table.h"

#include <wx/arrstr.h>
#include <wx/string.h>

#include <cstdint>

class wxWindow;

// Puts windows built with German labels into the user's language, from the
// table GuiTranslation.csv: row 0 names the languages, every further row
// holds one text in every language (column 1 is also the fallback). Labels
// are looked up in the column of the language they show now, so a window can
// be switched from any language to any other.
class GuiTranslator {
public:
    // Reads the table; nothing is relabelled yet. owner may be null.
    GuiTranslator(const wxString& tablePath, wxWindow* owner);

    // Relabels the owner (title and children) from the language it shows now
    // into language.
    void SetLanguage(int language);
    // The text in the current language, looked up in the source column or
    // in column 1; unknown texts come back unchanged.
    wxString Translate(const wxString& text, int sourceColumn) const;
    // The same in any language of the table.
    wxString TranslateInto(int language, const wxString& text, int sourceColumn) const;
    // Relabels static texts, buttons, radio buttons, check boxes and grid
    // column labels below window, descending into panels only; a label that
    // needs more room widens its control or grid column (buttons excepted).
    void TranslateChildren(wxWindow* window) const;

    int GetLanguage() const { return currentLanguage_; }
    wxString GetLanguageName() const;
    wxArrayString GetLanguages() const { return languageNames_; }
    int GetLanguageCount() const { return static_cast<int>(languageNames_.size()); }
    void SetOwner(wxWindow* owner);

private:
    wxWindow* owner_ = nullptr;
    wxArrayString languageNames_;
    TextTable table_;
    int32_t currentLanguage_ = 0;
    int32_t previousLanguage_ = 0;
};
