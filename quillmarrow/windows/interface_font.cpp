/*
 * Builds the same 8-point sans font anew at each call.
 */
#include "interface_font.h"

wxFont InterfaceFont()
{
    return wxFont(8, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, false, "DejaVu Sans Condensed");
}
