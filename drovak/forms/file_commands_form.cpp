/*
 * Connects the buttons, menu items and keys of the skin, picture and menu file pages to the
 * commands that do the work. Nearly every handler goes through RunFileCommand, which marks a
 * handler as running, may move the focus, and passes the command a context with the phone, the
 * form and callbacks for refreshing the views. Commands on selected files read the list through a
 * temporary ListCtrlRows. The rename buttons take the same path as the F2 key.
 */
#include "main_form.h"

#include "list_ctrl_rows.h"
#include "menu_file_commands.h"
#include "picture_commands.h"
#include "skin_commands.h"
#include "string_form.h"
#include "viewer_form.h"

#include <initializer_list>

namespace {

// The key that sgKeyUp, lvKeyDown and their menu items hand over.
void Press(TForm1* form, void (TForm1::*handler)(wxKeyEvent&), int key)
{
    // The handler is called directly, not through the window system, so the event carries just the
    // key code, which is all these handlers read.
    wxKeyEvent event(wxEVT_KEY_DOWN);
    event.m_keyCode = key;
    (form->*handler)(event);
}

}  // namespace

void TForm1::EnableItem(wxMenuItem* item, bool enable)
{
    // BitBtn8Click takes items out of their menu while it shows, and the timer's
    // UpdateEnabledState can run meanwhile; an item without a menu is left alone.
    if (item->GetMenu())
        item->Enable(enable);
}

void TForm1::BindFileCommands()
{
    // A button and its menu item share one handler, so both act alike. The items must exist by
    // now, as their ids are read here.
    BitBtn2->Bind(wxEVT_BUTTON, &TForm1::BitBtn2Click, this);
    Bind(wxEVT_MENU, &TForm1::BitBtn2Click, this, sm2->GetId());
    BitBtn3->Bind(wxEVT_BUTTON, &TForm1::BitBtn3Click, this);
    Bind(wxEVT_MENU, &TForm1::BitBtn3Click, this, sm3->GetId());
    Bind(wxEVT_MENU, &TForm1::BitBtnClick, this, sm4->GetId());
    BitBtn8->Bind(wxEVT_BUTTON, &TForm1::BitBtn8Click, this);
    // Bound after the context menu's shortcuts, so it sees F2 first.
    lv2->Bind(wxEVT_KEY_DOWN, &TForm1::sgKeyUp, this);

    BitBtn5->Bind(wxEVT_BUTTON, &TForm1::BitBtn5Click, this);
    Bind(wxEVT_MENU, &TForm1::BitBtn5Click, this, pm1->GetId());
    BitBtn6->Bind(wxEVT_BUTTON, &TForm1::BitBtn6Click, this);
    Bind(wxEVT_MENU, &TForm1::BitBtn6Click, this, pm2->GetId());
    BitBtn7->Bind(wxEVT_BUTTON, &TForm1::BitBtn7Click, this);
    Bind(wxEVT_MENU, &TForm1::BitBtn7Click, this, pm3->GetId());
    BitBtn9->Bind(wxEVT_BUTTON, &TForm1::BitBtn9Click, this);
    Bind(wxEVT_MENU, &TForm1::BitBtn9Click, this, pm4->GetId());
    lv->Bind(wxEVT_KEY_UP, &TForm1::lvKeyDown, this);
    lv->Bind(wxEVT_LIST_COL_CLICK, &TForm1::lvColumnClick, this);
    lv->Bind(wxEVT_LIST_ITEM_ACTIVATED, &TForm1::lvDblClick, this);
    Bind(wxEVT_MENU, &TForm1::pm5Click, this, pm5->GetId());

    BitBtn10->Bind(wxEVT_BUTTON, &TForm1::BitBtn10Click, this);
    BitBtn11->Bind(wxEVT_BUTTON, &TForm1::BitBtn11Click, this);
    BitBtn12->Bind(wxEVT_BUTTON, &TForm1::BitBtn12Click, this);
}

void TForm1::RunFileCommand(wxWindow* focus, const std::function<void(CommandContext&)>& command)
{
    // Held until the command returns: logging lets the window process messages, and a close
    // request arriving then is put off until the last running handler ends.
    HandlerScope running(*this);
    if (focus)
        FocusIgnoringFailure(focus);
    // The context lives on this stack frame and its callbacks capture the form, so a command must
    // not keep it after returning.
    CommandContext context{*p2kApi,
                           this,
                           frmString,
                           [this](int connected) { RefreshPhoneView(connected); },
                           [this] { return UpdateFreeSpace(); },
                           [this] { ShowSkinRows(); },
                           [this] { ShowPictureRows(); },
                           [this](bool copyChecks) { return ChooseScripts(copyChecks); },
                           [this] { CopyScriptChecks(); },
                           [this](const std::string& name, const std::vector<char>& data) {
                               return ShowPicture(this, name, data);
                           }};
    command(context);
}

void TForm1::BitBtn2Click(wxCommandEvent&)
{
    RunFileCommand(lv2, [this](CommandContext& context) { SaveSelectedSkins(context, ListCtrlRows(*lv2)); });
}

void TForm1::BitBtn3Click(wxCommandEvent&)
{
    RunFileCommand(lv2, [this](CommandContext& context) { DeleteSelectedSkins(context, ListCtrlRows(*lv2)); });
}

void TForm1::sgKeyUp(wxKeyEvent& event)
{
    // F2 ends here without Skip, so the shortcut handler does not also fire the rename item and
    // rename twice. Other keys are skipped on to the shortcuts and the list.
    if (event.GetKeyCode() != WXK_F2) {
        event.Skip();
        return;
    }
    RunFileCommand(nullptr, [this](CommandContext& context) { RenameSelectedSkins(context, ListCtrlRows(*lv2)); });
}

void TForm1::lv2ColumnClick(wxListEvent& event)
{
    int column = event.GetColumn();
    RunFileCommand(nullptr, [column](CommandContext& context) { SortSkins(context, column); });
}

void TForm1::sm8Click(wxCommandEvent&)
{
    RunFileCommand(nullptr, [](CommandContext& context) { RestartPhone(context); });
}

void TForm1::BitBtnClick(wxCommandEvent&)
{
    // Press does not move the focus, so the list gets it here first.
    FocusIgnoringFailure(lv2);
    Press(this, &TForm1::sgKeyUp, WXK_F2);
}

void TForm1::BitBtn8Click(wxCommandEvent&)
{
    // The menu handles messages while it is open; without this a close request could destroy the
    // form, and PopupMenu1 with it.
    HandlerScope running(*this);
    // Their buttons stand on the page; a menu item cannot be hidden, so the
    // three leave the menu while it shows.
    for (wxMenuItem* item : {sm1, sm2, sm3})
        PopupMenu1->Remove(item);
    // The menu opens at the button's lower left corner. The point goes through screen coordinates
    // because the button lies on a page, while PopupMenu counts from the form.
    wxPoint below = BitBtn8->ClientToScreen(wxPoint(0, BitBtn8->GetSize().GetHeight()));
    PopupMenu(PopupMenu1, ScreenToClient(below));
    size_t position = 0;
    // Positions 0, 1 and 2 put the items back in their old order, ahead of sm4.
    for (wxMenuItem* item : {sm1, sm2, sm3})
        PopupMenu1->Insert(position++, item);
    FocusIgnoringFailure(lv2);
}

void TForm1::BitBtn5Click(wxCommandEvent&)
{
    RunFileCommand(lv, [](CommandContext& context) { UploadPictures(context); });
}

void TForm1::BitBtn6Click(wxCommandEvent&)
{
    RunFileCommand(lv, [this](CommandContext& context) { DownloadSelectedPictures(context, ListCtrlRows(*lv)); });
}

void TForm1::BitBtn7Click(wxCommandEvent&)
{
    RunFileCommand(lv, [this](CommandContext& context) { DeleteSelectedPictures(context, ListCtrlRows(*lv)); });
}

void TForm1::BitBtn9Click(wxCommandEvent&)
{
    FocusIgnoringFailure(lv);
    Press(this, &TForm1::lvKeyDown, WXK_F2);
}

void TForm1::lvKeyDown(wxKeyEvent& event)
{
    int key = event.GetKeyCode();
    bool taken = false;
    // Capturing taken by reference works because RunFileCommand calls the command before it
    // returns.
    RunFileCommand(nullptr, [this, key, &taken](CommandContext& context) {
        taken = PictureListKey(context, ListCtrlRows(*lv), key);
    });
    // A key the list is left to handle comes back from the window system
    // to the list itself: one F10 would restart the phone twice.
    if (!taken)
        event.Skip();
}

void TForm1::lvColumnClick(wxListEvent& event)
{
    // Column 0 is the name, column 1 the size.
    int column = event.GetColumn();
    RunFileCommand(nullptr, [column](CommandContext& context) { SortPictures(context, column); });
}

void TForm1::lvDblClick(wxCommandEvent&)
{
    RunFileCommand(nullptr, [this](CommandContext& context) { ViewSelectedPicture(context, ListCtrlRows(*lv)); });
}

void TForm1::pm5Click(wxCommandEvent& event)
{
    lvDblClick(event);
}

void TForm1::BitBtn10Click(wxCommandEvent&)
{
    // The menu file commands use no list, so they get no selection and leave the focus where it
    // is.
    RunFileCommand(nullptr, [](CommandContext& context) { UploadMenuFile(context); });
}

void TForm1::BitBtn11Click(wxCommandEvent&)
{
    RunFileCommand(nullptr, [](CommandContext& context) { DownloadMenuFile(context); });
}

void TForm1::BitBtn12Click(wxCommandEvent&)
{
    RunFileCommand(nullptr, [](CommandContext& context) { DeleteMenuFile(context); });
}
