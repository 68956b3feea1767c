#pragma once
#include <wx/dialog.h>
#include <wx/html/htmlwin.h>

#include <functional>

// The page of the about box. Links leave the program: mail links for the
// mail program, the rest for the web browser.
class AboutHtmlWindow : public wxHtmlWindow {
public:
    AboutHtmlWindow(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style,
                    const wxString& name);

    void OnLinkClicked(const wxHtmlLinkInfo& link) override;

    // Opens a link outside the program; tests replace it to see the target.
    std::function<bool(const wxString&)> openLink;
};

class AboutDialog : public wxDialog {
public:
    AboutDialog(wxWindow* parent, bool german, wxWindowID id, const wxString& title,
                const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                long style = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER);

    AboutHtmlWindow* HtmlWindow() const { return htmlWindow_; }

private:
    void CreateControls();
    void OnClose(wxCloseEvent& event);

    bool german_;
    AboutHtmlWindow* htmlWindow_ = nullptr;

    wxDECLARE_EVENT_TABLE();
};

// The about page in German or English, with the version text in its heading.
wxString AboutPage(bool german, const wxString& version);

// Where the page's mail links go.
extern const char kAboutContactAddress[];
