#pragma once
#include "file_associations.h"

// The desktop opens skins, packages and model modules with the editor. The
// icon is left out when its file does not exist.
FileAssociations EditorFileAssociations(const wxString& executable, const wxString& icon);
