#include "ask_string.h"

#include "cp1251.h"
#include "dialogs_seam.h"

int AskString(wxWindow* form, const std::string& caption, const std::string& prompt, std::string& text)
{
    wxString value = Cp1251ToWx(text);
    if (!CurrentDialogs().AskText(Cp1251ToWx(prompt), Cp1251ToWx(caption), value, form))
        return 0;
    text = WxToCp1251(value);
    return 1;
}
