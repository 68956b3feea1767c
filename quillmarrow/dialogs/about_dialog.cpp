/*
 * Builds the about box as one HTML page in a window of fixed size. AboutPage joins the texts of
 * the chosen language with the version, the links and the credits, and AboutDialog puts the result
 * into its AboutHtmlWindow. A click then goes through OnLinkClicked, which turns the page's mail
 * links into a mailto address and passes the target to the replaceable openLink function.
 */
#include "about_dialog.h"

#include "file_version.h"
#include "program_launch.h"

namespace {

constexpr int kHtmlWindowId = 1001;
constexpr int kPageWidth = 250;
constexpr int kPageHeight = 520;

const char kHomePage[] = "https://quillmarrow.sourceforge.io/";
const char kHelpPage[] = "https://quillmarrow.sourceforge.io/help/";
const char kAuthor[] = "The quillmarrow team";

// The texts go into the page unescaped, so they have to be HTML already, with &amp; for an
// ampersand and entities for umlauts.
struct PageTexts {
    const char* madeBy;
    const char* help;
    const char* madeWith;
    const char* closing;
};

const PageTexts kGerman = {
    "Erstellt von:",
    "Hilfe, HowTo, FAQ &amp; Links",
    "Erstellt mit &amp; THX to:",
    "Viel Spa&szlig; beim Gestalten eurer Skins! Fragen, Fehler und W&uuml;nsche bitte an",
};

const PageTexts kEnglish = {
    "Made by:",
    "Help, HowTo, FAQ &amp; Links",
    "Made with &amp; THX to:",
    "Have fun making your skins! Questions, bugs and wishes please to",
};

// Neither argument is escaped here; the caller supplies text that is valid HTML.
wxString Link(const wxString& target, const wxString& text)
{
    return "<a href=\"" + target + "\">" + text + "</a>";
}

wxString Credits()
{
    return Link("https://www.wxwidgets.org/", "wxWidgets - Cross-Platform GUI Library") + "<br>" +
           Link("https://cmake.org/", "CMake") + "<br>" +
           Link("https://www.gnu.org/software/gcc/", "GNU Compiler Collection") + "<br>" +
           Link("https://libgd.github.io/", "GD Graphics Library") + "<br>";
}

}  // namespace

// A const at namespace scope is local to its source file unless it was declared extern before, so
// this definition depends on the header being included above.
const char kAboutContactAddress[] = "quillmarrow@users.sourceforge.net";

wxString AboutPage(bool german, const wxString& version)
{
    const PageTexts& t = german ? kGerman : kEnglish;
    // The explicit wxString makes the following + operators join strings; two plain literals
    // cannot be added.
    return wxString("<html><body bgcolor=\"#E0DFE3\" text=\"green\" link=\"blue\" vlink=\"red\" alink=\"#8B0000\">") +
           "<font size=\"3\" face=\"arial\" color=\"black\">"
           "<center><h3>quillmarrow<br>v" + version + "</h3>"
           "<b>" + t.madeBy + "<br>" + Link("mail/", kAuthor) + "<br><br>"
           "Updates:<br>" + Link(kHomePage, "quillmarrow Homepage") + "<br><br>" +
           Link(kHelpPage, t.help) + "</b></center>"
           "<hr><center><b>" + t.madeWith + "</b><br><br>" + Credits() + "</center>"
           "<hr><center>" + t.closing + "<br>" + Link("mail/", kAboutContactAddress) + "</center>"
           "</font></body></html>";
}

AboutHtmlWindow::AboutHtmlWindow(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                                 long style, const wxString& name)
    : wxHtmlWindow(parent, id, pos, size, style, name), openLink(OpenLink)
{
}

// Replaces the default handling of wxHtmlWindow, which would load the target into this window.
void AboutHtmlWindow::OnLinkClicked(const wxHtmlLinkInfo& link)
{
    const wxString href = link.GetHref();
    // "mail" is matched anywhere in the target, so the page's "mail/" links become the contact
    // address. A web link added to the page must not contain these letters, or it would open the
    // mail program instead.
    openLink(href.Contains("mail") ? wxString("mailto:") + kAboutContactAddress : href);
}

wxBEGIN_EVENT_TABLE(AboutDialog, wxDialog)
    EVT_CLOSE(AboutDialog::OnClose)
wxEND_EVENT_TABLE()

AboutDialog::AboutDialog(wxWindow* parent, bool german, wxWindowID id, const wxString& title, const wxPoint& pos,
                         const wxSize& size, long style)
    // Made without a resizing border whatever the caller asks: GTK fixes a
    // window's resizability when it creates it.
    : wxDialog(parent, id, title, pos, size, style & ~wxRESIZE_BORDER, "dialog"), german_(german)
{
    CreateControls();
}

void AboutDialog::CreateControls()
{
    SetTitle("About");
    htmlWindow_ = new AboutHtmlWindow(this, kHtmlWindowId, wxPoint(0, 0), wxSize(kPageWidth, kPageHeight),
                                      wxHW_SCROLLBAR_AUTO, "htmlWindow");
    SetClientSize(kPageWidth, kPageHeight);
    // Equal minimum and maximum sizes fix the window. They are taken after SetClientSize because
    // GetSize includes the frame around the page.
    SetSizeHints(GetSize(), GetSize());

    wxString version;
    GetFileVersionString("quillmarrow.exe", &version, nullptr);
    htmlWindow_->SetPage(AboutPage(german_, version));
    CentreOnParent();
}

// Shown modally by its caller, so a close ends the modal loop; the caller's
// object then goes with its scope.
void AboutDialog::OnClose(wxCloseEvent&)
{
    // EndModal may be called only while the dialog is modal. Otherwise the dialog deletes itself,
    // which requires that it was made with new.
    if (IsModal())
        EndModal(wxID_CANCEL);
    else
        Destroy();
}
