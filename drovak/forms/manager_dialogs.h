#pragma once
#include "dialogs_seam.h"

// The manager's dialogs: those of the platform, except that a text question
// whose parent is the string form is asked by that form.
class ManagerDialogs : public Dialogs {
public:
    explicit ManagerDialogs(Dialogs& base) : base(base) {}

    int Message(const wxString& text, const wxString& caption, long style, wxWindow* parent) override;
    std::vector<wxString> ChooseFiles(const wxString& message, const wxString& folder, const wxString& file,
                                      const wxString& wildcard, long style, wxWindow* parent) override;
    wxString ChooseFolder(const wxString& title, const wxString& prompt, const wxString& folder,
                          wxWindow* parent) override;
    bool AskText(const wxString& message, const wxString& caption, wxString& value, wxWindow* parent) override;
    int ChooseOne(const wxString& message, const wxString& caption, const std::vector<wxString>& choices,
                  wxWindow* parent) override;

private:
    Dialogs& base;
};
