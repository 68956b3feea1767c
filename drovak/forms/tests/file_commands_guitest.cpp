// The skin, picture and menu file commands from the main form's buttons,
// keys and menus, with the real boxes, choosers and forms answered inside
// their modal loops, against the simulated phone.
#include "drovak_app.h"
#include "main_form.h"
#include "manager_dialogs.h"
#include "manager_globals.h"
#include "patches_form.h"
#include "picture_commands.h"
#include "skin_commands.h"
#include "string_form.h"
#include "viewer_form.h"

#include "phone_test_folder.h"
#include "picture_samples.h"
#include "support/real_modal_boxes.h"
#include "support/run_until.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <cstring>
#include <dlfcn.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

// Hands the event straight to the control's handlers, so the command starts before this returns
// and any modal box it shows runs inside the call. ProcessEvent does not look at the control's
// enabled state, so a disabled button runs its command here too.
void Click(wxWindow* control)
{
    wxCommandEvent click(wxEVT_BUTTON, control->GetId());
    click.SetEventObject(control);
    control->GetEventHandler()->ProcessEvent(click);
}

// Key events do not travel up to the parent window as button events do, so this reaches handlers
// bound on the control itself. No modifier is set, and one call sends one event type: a press or a
// release, not both.
void Key(wxWindow* control, wxEventType type, int key)
{
    wxKeyEvent event(type);
    event.m_keyCode = key;
    event.SetEventObject(control);
    control->GetEventHandler()->ProcessEvent(event);
}

// Types the answer into the name form and presses OK, or Cancel for none.
std::function<void(wxDialog*)> Typing(const wxString& answer)
{
    // The answer is captured by value because the function runs later, inside the modal loop, when
    // the caller's temporary string is gone.
    return [answer](wxDialog* dialog) {
        TfrmString* form = dynamic_cast<TfrmString*>(dialog);
        // Another dialog in place of the name form is cancelled, so its modal loop ends and the
        // test can go on to its expectations instead of hanging.
        if (!form) {
            dialog->EndModal(wxID_CANCEL);
            return;
        }
        form->Edit1->SetValue(answer);
        Click(answer.empty() ? form->BitBtn2 : form->BitBtn1);
    };
}

// Runs the manager's window against a folder that plays the phone, with a second folder for local
// files. A test fills the phone, calls Open, queues the answers in boxes, triggers a command and
// waits with Idle before it looks at files, rows and shown boxes.
class FileCommands : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The manager's dialogs must be in place before Open creates the window, as the commands
        // ask through whichever object is current.
        SetDialogs(&managerDialogs);
        local = phone.Root() + ".local/";
        fs::create_directories(local);
        // The tests keep skins and pictures under c/mobile and the menu file in a/mobile/system.
        for (const char* folder : {"a/mobile", "a/mobile/system", "c/mobile", "c/mobile/skins", "c/mobile/picture"})
            phone.MakeFolder(folder);
        // Open waits for the new form's own first refresh.
        PhoneConnected = 0;
        // These globals outlive a window, so a value left by an earlier test would otherwise
        // decide whether SkinsChanged reads 0 or 1 here.
        SkinsChanged = 0;
        AutodetectSkinsPath = 1;
    }
    void TearDown() override
    {
        // The form is still null when a test stopped before Open created it.
        if (form) {
            form->Destroy();
            // Destroy only schedules a top-level window for deletion; the idle pass is what
            // deletes it, before the globals below are reset.
            wxTheApp->ProcessIdle();
        }
        // The next test starts with no pointer to a form that belonged to this one.
        frmString = nullptr;
        Form3 = nullptr;
        // The current dialogs must go back to the real ones before managerDialogs dies with the
        // fixture, or the program would keep a reference to a dead object.
        SetDialogs(&realDialogs);
        // The environment belongs to the whole process, so the quota one test sets would limit the
        // phone in the next.
        unsetenv("P2K_PHONE_QUOTA");
        std::error_code ignored;
        // The overload with an error code does not throw, so a folder that cannot be removed does
        // not fail the teardown.
        fs::remove_all(local, ignored);
        SkinsChanged = 0;
    }

    // The manager as the program starts it, once the phone's first refresh ran.
    void Open()
    {
        // Both folders get a text before the start, so the empty strings expected below can come
        // only from the start having cleared them.
        std::strcpy(SkinSaveFolder, "left over/");
        std::strcpy(PictureSaveFolder, "left over/");
        form = StartManager("p2kapi2.dll");
        EXPECT_STREQ(SkinSaveFolder, "") << "the first show forgets the folders";
        EXPECT_STREQ(PictureSaveFolder, "");
        // SetUp put PhoneConnected to 0, so this waits for the new window's own connection. A
        // failed ASSERT leaves Open alone; the calling test still continues.
        ASSERT_TRUE(RunUntil([] { return PhoneConnected == 1; }));
        ASSERT_TRUE(Idle());
    }
    // A command counts as done when the phone layer is free, no handler runs and the newest log
    // line is "Ready". A command that ends on a red line does not meet the last condition, so the
    // failure test waits for the first two alone. The empty check protects back().
    bool Idle()
    {
        return RunUntil([this] {
            return !form->Api()->Busy() && !form->HandlerRunning() && !form->LogLines().Entries().empty() &&
                   form->LogLines().Entries().back().text == "Ready";
        });
    }
    // Replaces the whole selection: all rows are cleared first, then the named ones are set. An
    // empty list of captions therefore leaves nothing selected. A caption that is not found ends
    // this function, while the test goes on.
    void Select(wxListCtrl* list, const std::vector<std::string>& captions)
    {
        for (long i = 0; i < list->GetItemCount(); ++i)
            list->SetItemState(i, 0, wxLIST_STATE_SELECTED);
        for (const std::string& caption : captions) {
            long row = list->FindItem(-1, caption);
            ASSERT_NE(row, -1) << caption;
            list->SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
        }
    }
    // Gives the first column in the order shown, so comparing it checks the sorting as well as the
    // names.
    std::vector<std::string> Rows(wxListCtrl* list)
    {
        std::vector<std::string> rows;
        for (long i = 0; i < list->GetItemCount(); ++i)
            rows.push_back(list->GetItemText(i).ToStdString());
        return rows;
    }
    // Reads in binary to keep the bytes as they are. A missing file gives an empty string, so a
    // test that cares about existence asks the file system.
    std::string LocalText(const std::string& relative)
    {
        std::ifstream in(local + relative, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Maps a path relative to the phone's root to the file's bytes. The map sorts its keys, so two
    // trees compare equal whatever order the directory walk took.
    typedef std::map<std::string, std::string> Tree;
    // Every file of the phone with its bytes.
    Tree PhoneTree() const
    {
        Tree tree;
        // Folders get no entry of their own; the comparison is about files and their contents.
        for (const auto& entry : fs::recursive_directory_iterator(phone.Root()))
            if (entry.is_regular_file())
                tree[fs::relative(entry.path(), phone.Root()).string()] = phone.Get(
                    fs::relative(entry.path(), phone.Root()).string());
        return tree;
    }
    // Joins title and message with " | ", in the order shown. Choosers appear as well as message
    // boxes, and a window without a message ends after the bar, as in "sea.png | ".
    std::vector<std::string> Shown()
    {
        std::vector<std::string> texts;
        for (const RealModalBoxes::Shown& box : boxes.shown)
            texts.push_back((box.title + " | " + box.message).ToStdString());
        return texts;
    }

    // Bound while the fixture is constructed, before SetUp swaps the current dialogs.
    // managerDialogs is built on this reference, so the declaration must stay above it.
    Dialogs& realDialogs = CurrentDialogs();
    ManagerDialogs managerDialogs{realDialogs};
    PhoneTestFolder phone;
    RealModalBoxes boxes;
    std::string local;
    // A plain pointer, because wxWidgets deletes the window after Destroy; the fixture must not
    // delete it itself.
    TForm1* form = nullptr;
};

// Takes one skin through save, rename, a cancelled rename, a refused delete and a confirmed one.
// Each part relies on the state the part before left on the phone.
TEST_F(FileCommands, SaveRenameAndDeleteSkins)
{
    phone.MakeFolder("c/mobile/skins/Old");
    // The skin names its picture under /a, while the file lies under /c. The save is still
    // expected to bring sky.gif along into the skin's local folder.
    phone.Put("c/mobile/skins/Old/Old.ski", "6 1015 /a/mobile/picture/sky.gif\n");
    phone.Put("c/mobile/skins/Old/Old1.dat", std::string(1500, 'd'));
    phone.Put("c/mobile/picture/sky.gif", "sky");
    Open();

    Select(form->lv2, {"Old"});
    // The answer is queued before the click, since the chooser opens and closes inside Click.
    boxes.ChooseFile(wxString(local));
    Click(form->BitBtn2);
    ASSERT_TRUE(Idle());
    EXPECT_EQ(Shown(), std::vector<std::string>{"Select directory | Select directory to save skin(s):"});
    EXPECT_EQ(LocalText("Old/Old1.dat"), std::string(1500, 'd'));
    EXPECT_EQ(LocalText("Old/sky.gif"), "sky");

    // F2 in the skin list asks with the name form.
    boxes.shown.clear();
    boxes.Answer(Typing("New"));
    Key(form->lv2, wxEVT_KEY_DOWN, WXK_F2);
    ASSERT_TRUE(Idle());
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].title, "Rename");
    // The rename reaches the files inside the folder too: Old1.dat becomes New1.dat, and Old.ski
    // becomes New.ski.
    EXPECT_EQ(phone.Get("c/mobile/skins/New/New1.dat"), std::string(1500, 'd'));
    EXPECT_FALSE(phone.Exists("c/mobile/skins/Old"));
    EXPECT_EQ(Rows(form->lv2), std::vector<std::string>{"New"}) << "the view was refreshed";
    EXPECT_EQ(SkinsChanged, 1);

    // The menu item, cancelled.
    boxes.Answer(Typing(""));
    Select(form->lv2, {"New"});
    // The menu item's command is sent by its id, without opening the menu.
    wxCommandEvent rename(wxEVT_MENU, form->sm4->GetId());
    form->ProcessWindowEvent(rename);
    EXPECT_TRUE(phone.Exists("c/mobile/skins/New/New.ski"));

    boxes.shown.clear();
    boxes.Press(wxID_NO);
    Select(form->lv2, {"New"});
    Click(form->BitBtn3);
    ASSERT_TRUE(Idle());
    EXPECT_TRUE(phone.Exists("c/mobile/skins/New/New.ski"));
    // The row stays selected after the No, so the second click needs no new Select.
    boxes.Press(wxID_YES);
    Click(form->BitBtn3);
    // Waits for the refreshed list to be empty, which shows the deletion and the refresh behind
    // it.
    ASSERT_TRUE(RunUntil([this] { return form->lv2->GetItemCount() == 0; }));
    EXPECT_EQ(Shown(), (std::vector<std::string>{"Delete | Delete selected skin(s)?",
                                                 "Delete | Delete selected skin(s)?"}));
    EXPECT_FALSE(phone.Exists("c/mobile/skins/New"));
}

// The context menu under "More..." shows without the three items whose
// buttons stand on the page, and gets them back when it closes; the timer
// that enables items meanwhile leaves the three alone.
int assertions = 0;

TEST_F(FileCommands, MoreShowsTheMenuWithoutThePagesButtons)
{
    Open();
    typedef void (*Popdown)(void* menu);
    // Looks the GTK function up among the libraries already loaded, so the test needs no GTK
    // header.
    Popdown popdown = reinterpret_cast<Popdown>(dlsym(RTLD_DEFAULT, "gtk_menu_popdown"));
    ASSERT_NE(popdown, nullptr);
    assertions = 0;
    // wxSetAssertHandler takes a plain function pointer, so the lambda cannot capture anything;
    // that is why the counter stands at namespace scope.
    wxAssertHandler_t previous = wxSetAssertHandler(
        [](const wxString&, int, const wxString&, const wxString&, const wxString&) { ++assertions; });
    size_t itemsWhileOpen = 0;
    bool opened = false;
    // Runs while the popup is open: it counts the items and calls the enabling step by hand in
    // place of the timer.
    form->Bind(wxEVT_MENU_OPEN, [&](wxMenuEvent& event) {
        opened = true;
        itemsWhileOpen = form->PopupMenu1->GetMenuItemCount();
        form->UpdateEnabledState();
        wxMenu* menu = form->PopupMenu1;
        // The popup keeps Click from returning until it closes. Closing is put off with CallAfter
        // so that the open event finishes first and the menu's own loop then takes it down.
        form->CallAfter([menu, popdown] { popdown(menu->m_menu); });
        // Skip lets the form's own handlers see the event as well.
        event.Skip();
    });
    Click(form->BitBtn8);
    wxSetAssertHandler(previous);
    EXPECT_TRUE(opened);
    // Eleven entries less the three taken out.
    EXPECT_EQ(itemsWhileOpen, 8u);
    EXPECT_EQ(assertions, 0);
    wxMenuItemList& items = form->PopupMenu1->GetMenuItems();
    ASSERT_EQ(items.GetCount(), 11u);
    // The three items must return to the front in their old order, ahead of Rename, and not be
    // appended at the end.
    EXPECT_EQ(items[0], form->sm1);
    EXPECT_EQ(items[1], form->sm2);
    EXPECT_EQ(items[2], form->sm3);
    EXPECT_EQ(items[3], form->sm4);
    form->UpdateEnabledState();
    EXPECT_TRUE(form->sm1->IsEnabled()) << "back in the menu, the items follow the phone again";
}

// Follows pictures through upload, view, download, rename, delete, sorting and a refused upload.
// The list's contents carry over from step to step, so the expected rows depend on the order of
// the parts.
TEST_F(FileCommands, PictureCommands)
{
    phone.Put("c/mobile/picture/sea.png", Encode(TwoColours(1000, 900), wxBITMAP_TYPE_PNG));
    phone.Put("c/mobile/picture/notes.gif", "not a picture");
    std::ofstream(local + "Sky.GIF", std::ios::binary) << Encode(TwoColours(16, 20), wxBITMAP_TYPE_GIF);
    // Set before Open, so the simulated phone has it from the start. The 5000000 bytes of huge.bmp
    // do not fit in it, while the small pictures do.
    setenv("P2K_PHONE_QUOTA", "4000000", 1);
    Open();
    EXPECT_EQ(Rows(form->lv), (std::vector<std::string>{"notes.gif", "sea.png"}));

    // Upload through the real chooser.
    boxes.ChooseFile(wxString(local + "Sky.GIF"));
    Click(form->BitBtn5);
    ASSERT_TRUE(Idle());
    EXPECT_EQ(phone.Get("c/mobile/picture/Sky.GIF"), LocalText("Sky.GIF"));
    EXPECT_EQ(Rows(form->lv), (std::vector<std::string>{"notes.gif", "sea.png", "Sky.GIF"}));

    // Nothing selected.
    boxes.shown.clear();
    Select(form->lv, {});
    boxes.Press(wxID_OK);
    Click(form->BitBtn6);
    EXPECT_EQ(Shown(), std::vector<std::string>{"Error | Please select file(s)."});

    // View: the real viewer, scaled; then a file that is no picture.
    boxes.shown.clear();
    wxSize shown;
    // Notes the client size from inside the modal loop and closes the viewer through its own close
    // handling, not with EndModal.
    boxes.Answer([&shown](wxDialog* dialog) {
        shown = dialog->GetClientSize();
        dialog->Close();
    });
    Select(form->lv, {"sea.png"});
    wxCommandEvent view(wxEVT_MENU, form->pm5->GetId());
    form->ProcessWindowEvent(view);
    EXPECT_EQ(Shown(), std::vector<std::string>{"sea.png | "});
    // The 1000 x 900 picture is shrunk by 0.8 on both sides, giving 800 x 720, so its proportions
    // stay.
    EXPECT_EQ(shown, wxSize(800, 720));
    EXPECT_EQ(Form2, nullptr);
    Select(form->lv, {"notes.gif"});
    wxListEvent activated(wxEVT_LIST_ITEM_ACTIVATED, form->lv->GetId());
    form->lv->GetEventHandler()->ProcessEvent(activated);
    // The one box counted is the viewer of sea.png from before.
    EXPECT_EQ(boxes.shown.size(), 1u) << "no window for what is no picture";
    const auto& entries = form->LogLines().Entries();
    // The last line is "Ready", so the message stands one before it.
    EXPECT_EQ(entries[entries.size() - 2].text, "Invalid image file: /c/mobile/picture/notes.gif");

    // Download one picture to the chosen file, then two into a folder.
    boxes.ChooseFile(wxString(local + "mine.png"));
    // With one row selected the chooser's answer is the target file, under a name of its own
    // choice; with two rows, below, it is a folder and the files keep their names.
    Select(form->lv, {"sea.png"});
    Click(form->BitBtn6);
    ASSERT_TRUE(Idle());
    EXPECT_EQ(LocalText("mine.png"), phone.Get("c/mobile/picture/sea.png"));
    fs::create_directory(local + "pics");
    boxes.ChooseFile(wxString(local + "pics"));
    Select(form->lv, {"sea.png", "Sky.GIF"});
    Click(form->BitBtn6);
    ASSERT_TRUE(Idle());
    EXPECT_EQ(LocalText("pics/Sky.GIF"), LocalText("Sky.GIF"));
    EXPECT_EQ(LocalText("pics/sea.png"), phone.Get("c/mobile/picture/sea.png"));

    // Rename with the name form, from the button.
    boxes.Answer(Typing("Blue sky.gif"));
    Select(form->lv, {"Sky.GIF"});
    Click(form->BitBtn9);
    ASSERT_TRUE(Idle());
    EXPECT_TRUE(phone.Exists("c/mobile/picture/Blue sky.gif"));
    EXPECT_FALSE(phone.Exists("c/mobile/picture/Sky.GIF"));
    // The renamed row stays at the end: a rename does not sort the list. The click on the name
    // column further down moves it to the front.
    EXPECT_EQ(Rows(form->lv), (std::vector<std::string>{"notes.gif", "sea.png", "Blue sky.gif"}));

    // Delete, asked with the real box.
    boxes.shown.clear();
    boxes.Press(wxID_YES);
    Select(form->lv, {"notes.gif"});
    Click(form->BitBtn7);
    ASSERT_TRUE(Idle());
    EXPECT_EQ(Shown(), std::vector<std::string>{"Delete | Delete selected file(s)."});
    EXPECT_FALSE(phone.Exists("c/mobile/picture/notes.gif"));
    EXPECT_EQ(Rows(form->lv), (std::vector<std::string>{"sea.png", "Blue sky.gif"}));

    // Sorting by size puts the largest first.
    wxListEvent column(wxEVT_LIST_COL_CLICK, form->lv->GetId());
    // Column 0 is the name and column 1 the size.
    column.m_col = 1;
    form->lv->GetEventHandler()->ProcessEvent(column);
    EXPECT_EQ(Rows(form->lv), (std::vector<std::string>{"sea.png", "Blue sky.gif"}));
    column.m_col = 0;
    form->lv->GetEventHandler()->ProcessEvent(column);
    EXPECT_EQ(Rows(form->lv), (std::vector<std::string>{"Blue sky.gif", "sea.png"}));

    // Too little room: the real error box, nothing uploaded.
    std::ofstream(local + "huge.bmp", std::ios::binary) << std::string(5000000, 'h');
    boxes.shown.clear();
    boxes.ChooseFile(wxString(local + "huge.bmp"));
    boxes.Press(wxID_OK);
    Click(form->BitBtn5);
    ASSERT_TRUE(Idle());
    // The chooser is the first box shown, the error the second.
    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_EQ(boxes.shown[1].title, "Error");
    // The free space depends on what the phone holds, so just the start of the text is compared.
    EXPECT_TRUE(boxes.shown[1].message.StartsWith("No free space. Available: "));
    EXPECT_FALSE(phone.Exists("c/mobile/picture/huge.bmp"));

    // F10 in the picture list restarts the phone.
    Key(form->lv, wxEVT_KEY_UP, WXK_F10);
    EXPECT_TRUE(std::any_of(entries.begin(), entries.end(),
                            [](const LogDocument::Entry& e) { return e.text == "p2kapi.Restart: ok"; }));
    EXPECT_EQ(SkinsChanged, 0);
}

// A command that could not do all it meant to ends with that in red, in the
// log and the status bar, naming local files as the user wrote them.
TEST_F(FileCommands, FailuresEndTheCommandInRed)
{
    phone.Put("c/mobile/picture/sea.png", "sea");
    phone.Put("a/mobile/system/mma_ucp", "the phone's menu");
    phone.MakeFolder("c/mobile/skins/Blue");
    phone.Put("c/mobile/skins/Blue/Blue.ski", "1 blue\n");
    const std::string japan = "\xe6\x97\xa5\xe6\x9c\xac.png";  // 日本.png
    std::ofstream(local + japan, std::ios::binary) << "a picture";
    std::ofstream(local + "a?.png", std::ios::binary) << "a picture";
    fs::create_directories(local + "saved/Blue");
    // Each FIFO stands where a command will want to write. Opening one for writing waits for a
    // reader, so a command that did not notice it would hang.
    for (const char* fifo : {"fifo.png", "mma_ucp", "saved/Blue/Blue.ski"})
        ASSERT_EQ(mkfifo((local + fifo).c_str(), 0600), 0);
    Open();
    const Tree phoneBefore = PhoneTree();

    // One failing command: run queues the answers and clicks, and last is the line that must end
    // the log.
    struct Case {
        const char* command;
        std::function<void()> run;
        std::string last;  // UTF-8
    };
    const Case cases[] = {
        {"upload of a name outside Windows-1251",
         [&] {
             boxes.ChooseFile(wxString::FromUTF8((local + japan).c_str()));
             // The two uploads queue an OK for a message after the chooser; the three cases with
             // FIFOs queue the chooser's answer alone.
             boxes.Press(wxID_OK);
             Click(form->BitBtn5);
         },
         "Not uploaded: " + japan},
        {"upload of a name the phone takes as a pattern",
         [&] {
             boxes.ChooseFile(wxString(local + "a?.png"));
             boxes.Press(wxID_OK);
             Click(form->BitBtn5);
         },
         "Not uploaded: a?.png"},
        {"download onto a FIFO",
         [&] {
             Select(form->lv, {"sea.png"});
             boxes.ChooseFile(wxString(local + "fifo.png"));
             Click(form->BitBtn6);
         },
         "Not downloaded: sea.png"},
        {"menu file download onto a FIFO",
         [&] {
             boxes.ChooseFile(wxString(local + "mma_ucp"));
             Click(form->BitBtn11);
         },
         "Not downloaded: /a/mobile/system/mma_ucp"},
        {"skin save onto a FIFO",
         [&] {
             Select(form->lv2, {"Blue"});
             // The chosen folder already holds Blue/Blue.ski as a FIFO, exactly where the save
             // puts the skin's file.
             boxes.ChooseFile(wxString(local + "saved"));
             Click(form->BitBtn2);
         },
         "Not saved: /c/mobile/skins/Blue/Blue.ski"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        c.run();
        // Idle would not do here: it waits for "Ready" as the last line, and these commands end on
        // their failure.
        ASSERT_TRUE(RunUntil([this] { return !form->Api()->Busy() && !form->HandlerRunning(); }));
        const wxString last = wxString::FromUTF8(c.last.c_str());
        EXPECT_EQ(form->sb->GetStatusText(), last);
        EXPECT_EQ(form->sb->GetForegroundColour(), *wxRED);
        EXPECT_TRUE(form->log->GetValue().EndsWith(last + "\n")) << form->log->GetValue().Right(200);
        EXPECT_EQ(PhoneTree(), phoneBefore);
        EXPECT_EQ(Rows(form->lv), std::vector<std::string>{"sea.png"});
    }
    // A FIFO must still be one afterwards, neither deleted nor replaced by a regular file.
    for (const char* fifo : {"fifo.png", "mma_ucp", "saved/Blue/Blue.ski"})
        EXPECT_EQ(fs::status(local + fifo).type(), fs::file_type::fifo) << fifo;
}

// Moves the menu file between disk and phone, starting with a phone that has none, and deletes it
// twice, so both the answer of success and that of failure appear.
TEST_F(FileCommands, MenuFileCommands)
{
    Open();
    // Download without the file on the phone: the real error box.
    boxes.ChooseFile(wxString(local + "mma_ucp"));
    boxes.Press(wxID_OK);
    Click(form->BitBtn11);
    ASSERT_TRUE(Idle());
    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_EQ(boxes.shown[1].message, "Can't find user's menu file (mma_ucp).");
    // A failed download leaves no empty file behind.
    EXPECT_FALSE(fs::exists(local + "mma_ucp"));

    // The local name differs from the phone's on purpose: whatever file is chosen, its bytes land
    // in mma_ucp.
    std::ofstream(local + "mma_ucp_new", std::ios::binary) << std::string(1200, 'n');
    boxes.ChooseFile(wxString(local + "mma_ucp_new"));
    Click(form->BitBtn10);
    ASSERT_TRUE(Idle());
    EXPECT_EQ(phone.Get("a/mobile/system/mma_ucp"), std::string(1200, 'n'));
    EXPECT_EQ(SkinsChanged, 1);

    boxes.ChooseFile(wxString(local + "mma_ucp"));
    Click(form->BitBtn11);
    ASSERT_TRUE(Idle());
    EXPECT_EQ(LocalText("mma_ucp"), std::string(1200, 'n'));

    boxes.shown.clear();
    boxes.Press(wxID_YES);
    boxes.Press(wxID_OK);
    Click(form->BitBtn12);
    ASSERT_TRUE(Idle());
    EXPECT_EQ(Shown(), (std::vector<std::string>{"Delete | Delete user's menu file (mma_ucp)?.",
                                                 "Warning | File was deleted.\n Now you must restart your phone. "
                                                 "Press F5 and after disconnect phone."}));
    EXPECT_FALSE(phone.Exists("a/mobile/system/mma_ucp"));

    // Nothing left to delete: the phone refuses, the real error box says so.
    boxes.shown.clear();
    // The upload and the first delete touched this flag, so it is cleared to show that the refused
    // delete leaves it alone.
    SkinsChanged = 0;
    boxes.Press(wxID_YES);
    boxes.Press(wxID_OK);
    Click(form->BitBtn12);
    ASSERT_TRUE(Idle());
    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_EQ(Shown()[1], "Error | Can't delete user's menu file (mma_ucp).");
    EXPECT_EQ(SkinsChanged, 0) << "nothing changed: no restart offered at close";

    // The file the download wrote goes back: the chooser lists it under the
    // menu files' patterns as Windows did ("mma_ucp*.*" takes a name without
    // a dot), whatever the letter case.
    fs::copy_file(local + "mma_ucp", local + "MMA_DCP.bak");
    for (const char* name : {"mma_ucp", "MMA_DCP.bak"}) {
        SCOPED_TRACE(name);
        // Taken away behind the program's back, so the bytes found below must come from this
        // round's upload.
        fs::remove(phone.Local("a/mobile/system/mma_ucp"));
        boxes.ChooseFile(wxString(local + name));
        Click(form->BitBtn10);
        ASSERT_TRUE(Idle());
        EXPECT_EQ(phone.Get("a/mobile/system/mma_ucp"), std::string(1200, 'n'));
    }
}

}  // namespace

namespace {

// Keys pressed on the keyboard, as the window system delivers them to the
// list that has the focus: each runs its command once.
TEST_F(FileCommands, KeysPressedRunTheirCommandOnce)
{
    phone.Put("c/mobile/picture/sea.png", "sea");
    phone.MakeFolder("c/mobile/skins/Blue");
    phone.Put("c/mobile/skins/Blue/Blue.ski", "blue");
    Open();
    form->Raise();
    // restarts is the number of P2K_Restart calls the key must cause, and boxes the number of
    // dialogs it must open.
    struct Case {
        const char* name;
        int page;
        wxListCtrl* list;
        const char* row;
        int key;
        size_t restarts;
        size_t boxes;
    };
    const Case cases[] = {
        {"F10 in the picture list", 1, form->lv, "sea.png", WXK_F10, 1, 0},
        {"F2 in the picture list", 1, form->lv, "sea.png", WXK_F2, 0, 1},
        {"F10 in the skin list", 0, form->lv2, "Blue", WXK_F10, 1, 0},
        {"F2 in the skin list", 0, form->lv2, "Blue", WXK_F2, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A list on a hidden page cannot take the focus, so its page is shown first.
        form->PageControl1->SetSelection(c.page);
        Select(c.list, {c.row});
        c.list->SetFocus();
        ASSERT_TRUE(RunUntil([&] {
            wxWindow* focus = wxWindow::FindFocus();
            // The focus may sit on a window inside the list control, so a child of the list counts
            // as well.
            return focus && (focus == c.list || focus->GetParent() == c.list);
        }));
        // Drops the calls made by Open and by earlier rounds, so the count covers this key alone.
        phone.ClearJournal();
        boxes.shown.clear();
        // The empty answer cancels the rename, so the row keeps its name.
        if (c.boxes)
            boxes.Answer(Typing(""));
        // Sends a press and a release through the window system. A command tied to both would run
        // twice, which the direct calls of Key cannot show.
        wxUIActionSimulator().Char(c.key);
        // Long enough for a second run to show.
        for (int i = 0; i < 50; ++i) {
            // Fifty rounds of 10 ms give half a second in which pending events are handled.
            wxMilliSleep(10);
            wxYield();
        }
        ASSERT_TRUE(Idle());
        const std::string calls = phone.JournalText();
        size_t restarts = 0;
        for (size_t at = calls.find("P2K_Restart"); at != std::string::npos; at = calls.find("P2K_Restart", at + 1))
            ++restarts;
        EXPECT_EQ(restarts, c.restarts) << calls;
        EXPECT_EQ(boxes.shown.size(), c.boxes);
    }
}

}  // namespace
