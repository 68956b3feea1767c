#pragma once
#include <wx/dialog.h>

class wxGenericDirCtrl;
class wxStaticText;

// The folder question in the shape the programs were made for: the title on
// the window, the prompt above a tree of folders, OK and Cancel. The
// system's own chooser has no place for a prompt.
class FolderChooser : public wxDialog {
public:
    // With an empty folder the tree opens at its top.
    FolderChooser(wxWindow* parent, const wxString& title, const wxString& prompt, const wxString& folder);

    wxString GetPath() const;
    void SetPath(const wxString& folder);
    wxString GetPrompt() const;

private:
    wxStaticText* promptLabel;
    wxGenericDirCtrl* tree;
};
