/*
 * Text goes from Windows-1251 to wxString for the dialog and back, and reaches the caller's string
 * only after both checks pass.
 */
#include "ask_string.h"

#include "cp1251.h"
#include "dialogs_seam.h"
#include "phone_names.h"

int AskString(wxWindow* form, const std::string& caption, const std::string& prompt, std::string& text)
{
    wxString value = Cp1251ToWx(text);
    if (!CurrentDialogs().AskText(Cp1251ToWx(prompt), Cp1251ToWx(caption), value, form))
        return 0;
    std::string answer;
    if (!WxToCp1251Exactly(value, answer)) {
        RefuseNamesOutsideCp1251({value}, form);
        return 0;
    }
    // Works on the converted bytes, so the conversion must come first.
    if (HoldsPatternCharacters(answer)) {
        RefusePatternNames({value}, form);
        return 0;
    }
    text = answer;
    return 1;
}
