/*
 * Replaces the immediate repaint of a changed field with an invalidated rectangle; a field without
 * one is left alone.
 */
#include "log_status_bar.h"

LogStatusBar::LogStatusBar(wxWindow* parent)
    : wxStatusBar(parent, wxID_ANY, wxSTB_DEFAULT_STYLE & ~wxSTB_SIZEGRIP, "sb")
{
}

void LogStatusBar::DoUpdateStatusText(int number)
{
    wxRect field;
    if (GetFieldRect(number, field))
        Refresh(true, &field);
}
