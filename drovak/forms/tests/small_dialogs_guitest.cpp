/*
 * Puts the rename prompt, the patch list and the folder chooser through their answers. The two
 * forms run in real modal loops: WhileModal queues an action first, the blocking call then opens
 * the dialog, and the queued action works its controls from inside that loop. The folder chooser
 * shows no window here, since scripted answers stand in for the platform's dialog and record what
 * was asked. Table cases share one form, so whatever a case changes has to be set again before the
 * next one.
 */
#include "ask_string.h"
#include "dir_dialog.h"
#include "manager_dialogs.h"
#include "patches_form.h"
#include "string_form.h"

#include "dialogs_seam.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/uiaction.h>
#include <wx/toplevel.h>
#include <wx/filedlg.h>

#include <cstring>

#include <filesystem>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Runs the action from inside the modal loop that the next ShowModal starts;
// a dialog the action leaves open is a failure, and is closed so the test ends.
template <typename Action>
void WhileModal(wxDialog* dialog, Action action)
{
    // The lambda holds a copy of the action, but actions written with [&] still refer to the
    // caller's locals, so those must live until the modal call has returned.
    dialog->CallAfter([dialog, action] {
        // Should the queue be emptied while no modal loop runs, the action is dropped instead of
        // working on a closed dialog.
        if (!dialog->IsModal())
            return;
        action();
        if (dialog->IsModal()) {
            ADD_FAILURE() << "the dialog stayed open";
            dialog->EndModal(wxID_ABORT);
        }
    });
}

// The handler has run by the time this returns. Command events climb to the parent windows, so a
// handler bound on the form gets the click too, and neither focus nor visibility matters.
void Click(wxButton* button)
{
    wxCommandEvent click(wxEVT_BUTTON, button->GetId());
    click.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(click);
}

// Key events, unlike button clicks, do not climb to the parent, so a test must name the very
// control whose Esc handling it checks.
void KeyUp(wxWindow* window, int key)
{
    wxKeyEvent event(wxEVT_KEY_UP);
    event.m_keyCode = key;
    event.SetEventObject(window);
    window->GetEventHandler()->ProcessEvent(event);
}

// Esc pressed on the keyboard, as the window system delivers it to the
// window that has the focus; waits until the dialog took it.
void PressEscape(wxDialog* dialog)
{
    // The simulated key goes to whatever window has the focus, so the dialog has to be in front
    // first.
    dialog->Raise();
    wxUIActionSimulator().Char(WXK_ESCAPE);
    // Waits about a second at most, 100 rounds of 10 ms, and yields in each so the key can be
    // dispatched. If Esc does nothing, the loop just ends and WhileModal reports the open dialog.
    for (int i = 0; i < 100 && dialog->IsModal(); ++i) {
        wxMilliSleep(10);
        wxYield();
    }
}

class StringForm : public ::testing::Test {
protected:
    void SetUp() override { form = new TfrmString(nullptr); }
    void TearDown() override
    {
        // Destroying a top-level window only schedules its deletion; the idle pass carries it out,
        // so no form leaks into the next test.
        form->Destroy();
        wxTheApp->ProcessIdle();
    }
    TfrmString* form;
};

TEST_F(StringForm, Layout)
{
    EXPECT_EQ(form->GetClientSize(), wxSize(253, 97));
    EXPECT_EQ(form->Label1->GetPosition(), wxPoint(8, 12));
    EXPECT_EQ(form->Edit1->GetPosition(), wxPoint(8, 32));
    EXPECT_EQ(form->BitBtn1->GetLabel(), "&OK");
    EXPECT_EQ(form->BitBtn2->GetLabel(), "&Cancel");
    EXPECT_EQ(form->BitBtn1->GetPosition(), wxPoint(8, 64));
    EXPECT_EQ(form->BitBtn2->GetPosition(), wxPoint(100, 64));
    // The default item is what Enter presses, so Enter confirms the prompt.
    EXPECT_EQ(wxDynamicCast(form->GetDefaultItem(), wxButton), form->BitBtn1);
}

// One form is asked five times in a row, so this also shows that Ask fills in title, label and
// text afresh each time and carries no earlier answer over.
TEST_F(StringForm, Answers)
{
    struct Case {
        const char* name;
        void (*act)(TfrmString*);
        bool confirmed;
        const char* text;
    };
    const Case cases[] = {
        {"OK unchanged", [](TfrmString* f) { Click(f->BitBtn1); }, true, "old name"},
        {"OK edited", [](TfrmString* f) { f->Edit1->SetValue("new name"); Click(f->BitBtn1); }, true, "new name"},
        {"Cancel", [](TfrmString* f) { f->Edit1->SetValue("x"); Click(f->BitBtn2); }, false, "old name"},
        {"Esc in edit", [](TfrmString* f) { f->Edit1->SetValue("x"); KeyUp(f->Edit1, WXK_ESCAPE); }, false, "old name"},
        {"Esc on button", [](TfrmString* f) { KeyUp(f->BitBtn1, WXK_ESCAPE); }, false, "old name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        wxString text = "old name";
        bool seenPrepared = false;
        // The controls are looked at inside the loop, as the user would first see them. The flag
        // also stays false if the action never ran.
        WhileModal(form, [&] {
            seenPrepared = form->GetTitle() == "Rename" && form->Label1->GetLabel() == "New name:" &&
                           form->Edit1->GetValue() == "old name";
            c.act(form);
        });
        EXPECT_EQ(form->Ask("Rename", "New name:", text), c.confirmed);
        EXPECT_TRUE(seenPrepared);
        // Only OK writes back: after "x" is typed and Cancel pressed, the caller's string is still
        // "old name".
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(form->result, c.confirmed ? 1 : 0);
    }
}

TEST_F(StringForm, EditAcceptsAtMost32Characters)
{
    form->Edit1->ChangeValue("");
    form->Edit1->SetFocus();
    // Characters go in one at a time, so the limit shows as the last 8 of 40 being dropped.
    for (int i = 0; i < 40; ++i)
        form->Edit1->WriteText("a");
    EXPECT_EQ(form->Edit1->GetValue().length(), 32u);
}

TEST_F(StringForm, AskStringGoesThroughTheSeam)
{
    ScopedScriptedDialogs dialogs;
    dialogs.textAnswers.push_back(wxString::FromUTF8("Новый"));
    std::string text = "old";
    EXPECT_EQ(AskString(form, "Rename", "New name:", text), 1);
    // The answer comes back in Windows-1251, one byte per letter: five Cyrillic letters give five
    // bytes, where UTF-8 would need ten.
    EXPECT_EQ(text, "\xcd\xee\xe2\xfb\xe9");
    ASSERT_EQ(dialogs.requests.size(), 1u);
    EXPECT_EQ(dialogs.requests[0].caption, "Rename");
    EXPECT_EQ(dialogs.requests[0].text, "New name:");

    // The only scripted answer is used up, so this question counts as cancelled: 0 is returned and
    // the text stays.
    EXPECT_EQ(AskString(form, "Rename", "New name:", text), 0);
    EXPECT_EQ(text, "\xcd\xee\xe2\xfb\xe9");
}

TEST_F(StringForm, ProgramDialogsAskWithTheForm)
{
    ScriptedDialogs base;
    ManagerDialogs dialogs(base);
    wxString text = "abc";
    // With the string form as parent, the question is put on that form itself, which is why the
    // wrapped dialogs have recorded nothing afterwards.
    WhileModal(form, [this] {
        form->Edit1->SetValue("abcd");
        Click(form->BitBtn1);
    });
    EXPECT_TRUE(dialogs.AskText("Prompt", "Caption", text, form));
    EXPECT_EQ(text, "abcd");
    EXPECT_TRUE(base.requests.empty());

    // Any other parent: the platform's own question, here the scripted one.
    base.textAnswers.push_back("typed");
    EXPECT_TRUE(dialogs.AskText("Prompt", "Caption", text, nullptr));
    EXPECT_EQ(text, "typed");
    base.messageAnswers.push_back(wxYES);
    EXPECT_EQ(dialogs.Message("m", "c", wxYES_NO, nullptr), wxYES);
    base.folderAnswers.push_back("/tmp");
    EXPECT_EQ(dialogs.ChooseFolder("t", "p", "", nullptr), "/tmp");
    base.fileAnswers.push_back({"/tmp/a.ski"});
    EXPECT_EQ(dialogs.ChooseFile("o", "", "", "Skin files|*.ski", wxFD_OPEN, nullptr), "/tmp/a.ski");
    // Text, message, folder and file were each passed on once; the question asked on the form is
    // not among them.
    EXPECT_EQ(base.requests.size(), 4u);
}

class PatchesForm : public ::testing::Test {
protected:
    void SetUp() override
    {
        form = new TForm3(nullptr);
        form->clb->Append("First patch");
        form->clb->Append("Second patch");
        form->clb->Append("Third patch");
        form->clb->Check(0);
        form->clb->Check(2);
    }
    void TearDown() override
    {
        form->Destroy();
        wxTheApp->ProcessIdle();
    }
    // Adds up booleans, so the checks made in SetUp, on the first and third patch, give 2.
    int CheckedCount()
    {
        int n = 0;
        for (unsigned i = 0; i < form->clb->GetCount(); ++i)
            n += form->clb->IsChecked(i);
        return n;
    }
    TForm3* form;
};

TEST_F(PatchesForm, Layout)
{
    EXPECT_EQ(form->GetTitle(), "SKI patches");
    EXPECT_EQ(form->GetClientSize(), wxSize(486, 441));
    EXPECT_EQ(form->clb->GetSize(), wxSize(486, 401));
    EXPECT_EQ(form->BitBtn1->GetLabel(), "OK");
    EXPECT_EQ(form->BitBtn2->GetLabel(), "Clear selection");
    EXPECT_EQ(form->btnClose->GetLabel(), "Cancel");
    EXPECT_EQ(form->BitBtn2->GetPosition(), wxPoint(148, 408));
    EXPECT_FALSE(form->btnClose->IsShown());
    EXPECT_EQ(form->clb->GetFont().GetPointSize(), 9);
}

// Cancel, the close box and Esc all give 0 and leave the ticks alone; OK gives 1 whether or not
// anything is ticked.
TEST_F(PatchesForm, ButtonsAndCloseBox)
{
    struct Case {
        const char* name;
        void (*act)(TForm3*);
        int result;
        int checked;
    };
    const Case cases[] = {
        {"OK", [](TForm3* f) { Click(f->BitBtn1); }, 1, 2},
        {"Clear then OK",
         [](TForm3* f) {
             Click(f->BitBtn2);
             // Clearing leaves the list open.
             if (f->IsModal())
                 Click(f->BitBtn1);
         },
         1, 0},
        {"Cancel", [](TForm3* f) { Click(f->btnClose); }, 0, 2},
        {"Close box", [](TForm3* f) { f->Close(); }, 0, 2},
        {"Esc", [](TForm3* f) { PressEscape(f); }, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The clearing case unticks the shared list, so the starting pattern is restored for each
        // case.
        form->clb->Check(0);
        form->clb->Check(1, false);
        form->clb->Check(2);
        // A fresh form hides this button, as Layout checks.
        form->btnClose->Show();
        // 7 is neither of the expected results, so a run that sets nothing cannot pass on an old
        // value.
        form->result = 7;
        WhileModal(form, [&] { c.act(form); });
        form->ShowModal();
        EXPECT_EQ(form->result, c.result);
        EXPECT_EQ(CheckedCount(), c.checked);
        EXPECT_FALSE(form->IsShown());
    }
}

class DirDialog : public ::testing::Test {
protected:
    ScopedScriptedDialogs dialogs;
};

// A zero from AcceptSelection turns the chosen folder down; here that is any path containing
// "bad".
class RefusingDirDialog : public CDirDialog {
public:
    int AcceptSelection(const char* path, char*) override { return std::string(path).find("bad") == std::string::npos; }
};

TEST_F(DirDialog, Browse)
{
    struct Case {
        const char* start;
        const char* title;
        const char* prompt;
        const char* answer;
        int result;
        const char* shownFolder;
        const char* shownTitle;
        const char* shownPrompt;
    };
    // At 301 characters this path is expected to end like a cancel. The string must outlive the
    // table, which keeps only a pointer into it.
    std::string longPath = "/" + std::string(300, 'x');
    const Case cases[] = {
        {"  \t/tmp/skins", "", "", "/tmp/chosen", 1, "/tmp/skins", "Browse For Folder", "Open"},
        {"", "Select directory", "Choose a folder", "/tmp/other", 1, "", "Select directory", "Choose a folder"},
        {"/tmp", "", "", "", 0, "/tmp", "Browse For Folder", "Open"},
        {"/tmp", "", "", longPath.c_str(), 0, "/tmp", "Browse For Folder", "Open"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        dialogs.requests.clear();
        dialogs.folderAnswers.push_back(c.answer);
        CDirDialog chooser;
        std::snprintf(chooser.startFolder, sizeof chooser.startFolder, "%s", c.start);
        std::snprintf(chooser.title, sizeof chooser.title, "%s", c.title);
        std::snprintf(chooser.prompt, sizeof chooser.prompt, "%s", c.prompt);
        // A marker text, to show that a cancelled or refused choice leaves the result untouched.
        std::strcpy(chooser.result, "unchanged");
        EXPECT_EQ(chooser.Browse(nullptr), c.result);
        ASSERT_EQ(dialogs.requests.size(), 1u);
        EXPECT_EQ(dialogs.requests[0].caption, c.shownTitle);
        EXPECT_EQ(dialogs.requests[0].text, c.shownPrompt);
        EXPECT_EQ(dialogs.requests[0].folder, c.shownFolder);
        EXPECT_STREQ(chooser.result, c.result ? c.answer : "unchanged");
        // Leading blanks are removed in the member itself, not just in what is shown: "
        // \t/tmp/skins" becomes "/tmp/skins".
        EXPECT_STREQ(chooser.startFolder, c.shownFolder);
    }
}

TEST_F(DirDialog, AcceptSelectionAndRoot)
{
    RefusingDirDialog chooser;
    dialogs.folderAnswers.push_back("/tmp/bad");
    // A refused folder ends Browse with 0 and is not asked for again: two calls make two requests,
    // and the same object can be used for the second.
    EXPECT_EQ(chooser.Browse(nullptr), 0);
    dialogs.folderAnswers.push_back("/tmp/good");
    EXPECT_EQ(chooser.Browse(nullptr), 1);
    EXPECT_STREQ(chooser.result, "/tmp/good");

    CDirDialog rooted;
    std::strcpy(rooted.root, "/no/such/root");
    EXPECT_EQ(rooted.Browse(nullptr), 0);
    EXPECT_EQ(dialogs.requests.size(), 2u) << "a root that cannot be found shows nothing";
}

}  // namespace
