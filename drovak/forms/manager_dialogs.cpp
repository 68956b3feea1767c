/*
 * Passes each dialog request unchanged to the wrapped Dialogs object, except a text question whose
 * parent window is a TfrmString, which that form asks itself. The parent pointer alone picks the
 * route, so a caller gets the string form by passing it as the parent.
 */
#include "manager_dialogs.h"

#include "string_form.h"

int ManagerDialogs::Message(const wxString& text, const wxString& caption, long style, wxWindow* parent)
{
    return base.Message(text, caption, style, parent);
}

std::vector<wxString> ManagerDialogs::ChooseFiles(const wxString& message, const wxString& folder,
                                                  const wxString& file, const wxString& wildcard, long style,
                                                  wxWindow* parent)
{
    return base.ChooseFiles(message, folder, file, wildcard, style, parent);
}

wxString ManagerDialogs::ChooseFolder(const wxString& title, const wxString& prompt, const wxString& folder,
                                      wxWindow* parent)
{
    return base.ChooseFolder(title, prompt, folder, parent);
}

bool ManagerDialogs::AskText(const wxString& message, const wxString& caption, wxString& value, wxWindow* parent)
{
    // dynamic_cast gives null for a null parent as well as for another window type, so both go on
    // to base. Ask takes the caption first, the reverse of the order here.
    if (TfrmString* form = dynamic_cast<TfrmString*>(parent))
        return form->Ask(caption, message, value);
    return base.AskText(message, caption, value, parent);
}

int ManagerDialogs::ChooseOne(const wxString& message, const wxString& caption, const std::vector<wxString>& choices,
                              wxWindow* parent)
{
    return base.ChooseOne(message, caption, choices, parent);
}
