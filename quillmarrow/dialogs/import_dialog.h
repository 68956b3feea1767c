#pragma once
#include <wx/dialog.h>

#include <memory>

class GuiTranslator;
class SkinEditorFrame;
class wxButton;

// The import command's dialog: each button asks for a .ski file and merges
// it into the open skin in its own way (all elements, colours, pictures as
// they are, pictures fitted to the ones they replace), then closes.
class ImportDialog : public wxDialog {
public:
    // parent is the main window.
    ImportDialog(SkinEditorFrame* parent, wxWindowID id, const wxString& title, const wxPoint& pos = wxDefaultPosition,
                 const wxSize& size = wxDefaultSize, long style = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX);
    ~ImportDialog() override;

    wxButton* btnImportSkiFile = nullptr;
    wxButton* btnImportColors = nullptr;
    wxButton* btnPixImportNoResize = nullptr;
    wxButton* btnPixSkin = nullptr;

    void OnClose(wxCloseEvent& event);
    void OnImportSkin(wxCommandEvent& event);
    void OnImportPictures(wxCommandEvent& event);
    void OnImportColours(wxCommandEvent& event);
    void OnImportPicturesResized(wxCommandEvent& event);

private:
    void CreateControls();
    // Asks for the skin to import from and merges it in the given mode.
    void Import(bool keepCurrent, bool importMode, const wxString& importType, bool fitPictures);

    SkinEditorFrame* mainWindow_;
    std::unique_ptr<GuiTranslator> translator_;

    wxDECLARE_EVENT_TABLE();
};
