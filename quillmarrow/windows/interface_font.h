#pragma once
#include <wx/font.h>

// The editor's windows are laid out at fixed sizes; GTK's default font is
// wider than those sizes allow, so every editor window uses this one.
wxFont InterfaceFont();
