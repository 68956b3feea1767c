/*
 * OnChar swallows four characters by returning without Skip, which keeps them from the native
 * list's own handling.
 */
#include "object_list_ctrl.h"

wxBEGIN_EVENT_TABLE(ObjectListCtrl, wxListCtrl)
    EVT_CHAR(ObjectListCtrl::OnChar)
wxEND_EVENT_TABLE()

ObjectListCtrl::ObjectListCtrl(wxWindow* parent, wxWindowID id, const wxPoint& position, const wxSize& size,
                               long style)
    : wxListCtrl(parent, id, position, size, style, wxDefaultValidator, wxListCtrlNameStr)
{
}

void ObjectListCtrl::OnChar(wxKeyEvent& event)
{
    // Character events carry the typed character, so each case needs its own label.
    switch (event.GetKeyCode()) {
    case 'C':
    case 'N':
    case 'c':
    case 'n':
        return;
    default:
        event.Skip();
    }
}
