#pragma once
#include "command_context.h"
#include "list_rows.h"

#include <wx/dialog.h>
#include <wx/scrolwin.h>
#include <wx/statbmp.h>

// The picture viewer ("Form2"): one picture at its own size, in a window no
// larger than the screen that scrolls over the rest.
class TForm2 : public wxDialog {
public:
    explicit TForm2(wxWindow* owner);

    // Shows the picture and sizes the window to it, centred on the owner.
    void SetPicture(const wxBitmap& picture);

    wxScrolledWindow* pane;
    wxStaticBitmap* img;

private:
    wxSize ClientSizeFor(wxSize picture) const;
};

// The viewer while it is shown.
extern TForm2* Form2;

// The size a picture is shown at: one larger than 800 both ways is scaled to
// 800 wide, one smaller than 32 both ways to 32 wide.
wxSize ViewerSize(int width, int height);

// Reads the one selected picture from the phone and shows it in the viewer
// until the viewer is closed. Nothing unless exactly one row is selected.
void ViewSelectedPicture(CommandContext& context, const ListRows& rows);
