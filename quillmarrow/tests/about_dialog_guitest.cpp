/*
 * Tests the about dialog with real windows: its text in both languages, its fixed size, where
 * clicked links lead and how its modal loop ends. A fixture gives each test a fresh parent frame.
 * The dialogs live on the stack, so they are gone before TearDown destroys that frame. The tests
 * need a running wxApp and a display.
 */
#include "about_dialog.h"

#include "file_version.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/frame.h>
#include <wx/timer.h>

#include <vector>

#include <dlfcn.h>

namespace {

class AboutBox : public testing::Test {
protected:
    // Destroy is the wx way to delete a top-level window; it can put off the deletion until
    // pending events are handled.
    void TearDown() override { frame->Destroy(); }

    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "Lacquerbench", wxDefaultPosition, wxSize(600, 600));
};

TEST_F(AboutBox, ShowsTheGermanPageForGermanAndTheEnglishOtherwiseWithTheBuildsVersion)
{
    struct Case {
        bool german;
        const char* madeBy;
        const char* other;
    };
    // Each page must also lack the other language's wording, so a page that held both would fail.
    for (const Case& c : {Case{true, "Erstellt von:", "Made by:"}, Case{false, "Made by:", "Erstellt von:"}}) {
        AboutDialog dialog(frame, c.german, 1, "About");
        const wxString text = dialog.HtmlWindow()->ToText();
        EXPECT_TRUE(text.Contains(c.madeBy)) << text;
        EXPECT_FALSE(text.Contains(c.other)) << text;
        EXPECT_TRUE(text.Contains("quillmarrow\nv" + ProgramVersionString())) << text;
        EXPECT_TRUE(text.Contains("wxWidgets - Cross-Platform GUI Library"));
        EXPECT_TRUE(text.Contains("GD Graphics Library"));
    }
}

// The caller asks for a resizing border, as the toolbar's about tool does;
// the box is fixed all the same, also for the window system.
TEST_F(AboutBox, IsAFixedSizeBoxAroundItsPage)
{
    AboutDialog dialog(frame, false, 1, "About", wxDefaultPosition, wxDefaultSize,
                       wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER);
    EXPECT_EQ(dialog.GetTitle(), "About");
    EXPECT_EQ(dialog.GetName(), "dialog");
    EXPECT_EQ(dialog.GetClientSize(), wxSize(250, 520));
    EXPECT_FALSE(dialog.GetWindowStyleFlag() & wxRESIZE_BORDER);
    // Equal minimum and maximum sizes leave the window system no other size to offer.
    EXPECT_EQ(dialog.GetMinSize(), dialog.GetSize());
    EXPECT_EQ(dialog.GetMaxSize(), dialog.GetSize());
    dialog.Show();
    // Lets the pending events of showing the box run before the native window is asked about its
    // state.
    wxTheApp->Yield(true);
    using Resizable = int (*)(void* window);
    // Finds the function by name among the libraries already loaded, so no GTK header is needed.
    // The assertion below stops the test before a null pointer could be called.
    const auto resizable = reinterpret_cast<Resizable>(dlsym(RTLD_DEFAULT, "gtk_window_get_resizable"));
    ASSERT_NE(resizable, nullptr);
    EXPECT_FALSE(resizable(dialog.GetHandle()));
    dialog.Hide();
    wxWindow* page = dialog.FindWindow(1001);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page, dialog.HtmlWindow());
    EXPECT_EQ(page->GetName(), "htmlWindow");
    EXPECT_EQ(page->GetPosition(), wxPoint(0, 0));
    EXPECT_EQ(page->GetSize(), wxSize(250, 520));
}

TEST_F(AboutBox, MailLinksGoToTheContactAddressAndWebLinksToTheirTarget)
{
    AboutDialog dialog(frame, false, 1, "About");
    std::vector<wxString> opened;
    // Takes the place of the function that opens a link, so the test records the address and
    // starts no browser.
    dialog.HtmlWindow()->openLink = [&](const wxString& url) {
        opened.push_back(url);
        return true;
    };
    const wxString mailto = wxString("mailto:") + kAboutContactAddress;
    struct Case {
        const char* href;
        wxString expected;
    };
    // The second case is a web address that merely contains "mail"; it too is expected to lead to
    // the contact address.
    for (const Case& c : {Case{"mail/", mailto}, Case{"https://example.org/mailinglist", mailto},
                          Case{"https://www.wxwidgets.org/", "https://www.wxwidgets.org/"}}) {
        opened.clear();
        dialog.HtmlWindow()->OnLinkClicked(wxHtmlLinkInfo(c.href));
        ASSERT_EQ(opened.size(), 1u) << c.href;
        EXPECT_EQ(opened[0], c.expected) << c.href;
    }
}

// The real modal loop: closing the box ends it, as the close box would.
TEST_F(AboutBox, ClosingTheShownBoxEndsItsModalLoop)
{
    AboutDialog dialog(frame, true, 1, "About");
    wxTimer closer;
    closer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) { dialog.Close(); });
    // Started before ShowModal, which does not return until the box is closed; the timer fires
    // inside its loop.
    closer.StartOnce(100);
    EXPECT_EQ(dialog.ShowModal(), wxID_CANCEL);
    EXPECT_FALSE(dialog.IsModal());
}

}  // namespace
