/*
 * Builds a resizable dialog from a prompt, a folder tree and the standard buttons, and passes path
 * requests on to the tree. The controls are children of the dialog, which destroys them with
 * itself, so the pointers need no delete and GetPath works only while the dialog exists.
 */
#include "folder_chooser.h"

#include <wx/dirctrl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace {

constexpr int kMargin = 8;
const wxSize kTreeSize(320, 300);

}  // namespace

FolderChooser::FolderChooser(wxWindow* parent, const wxString& title, const wxString& prompt, const wxString& folder)
    : wxDialog(parent, wxID_ANY, title, wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER)
{
    promptLabel = new wxStaticText(this, wxID_ANY, prompt);
    tree = new wxGenericDirCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, kTreeSize,
                                wxDIRCTRL_DIR_ONLY | wxDIRCTRL_3D_INTERNAL);
    SetPath(folder);
    wxBoxSizer* column = new wxBoxSizer(wxVERTICAL);
    column->Add(promptLabel, 0, wxALL | wxEXPAND, kMargin);
    // Proportion 1 gives the tree all extra height when the dialog is resized.
    column->Add(tree, 1, wxLEFT | wxRIGHT | wxEXPAND, kMargin);
    column->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxALL | wxEXPAND, kMargin);
    // Also makes the fitted size the minimum; centring comes after it because it needs the final
    // size.
    SetSizerAndFit(column);
    CentreOnParent();
}

wxString FolderChooser::GetPath() const
{
    return tree->GetPath();
}

void FolderChooser::SetPath(const wxString& folder)
{
    // An empty folder leaves the tree's present selection alone.
    if (!folder.empty())
        tree->SetPath(folder);
}

wxString FolderChooser::GetPrompt() const
{
    return promptLabel->GetLabel();
}
