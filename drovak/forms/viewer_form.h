#pragma once
#include <wx/dialog.h>
#include <wx/scrolwin.h>
#include <wx/statbmp.h>

#include <string>
#include <vector>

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

// Shows the picture (its name as the phone has it) in the viewer until the
// viewer is closed; false, with nothing shown, when the bytes hold no
// picture the picture library reads.
bool ShowPicture(wxWindow* owner, const std::string& name, const std::vector<char>& data);
