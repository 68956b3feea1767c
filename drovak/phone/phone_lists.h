#pragma once
#include "list_elements.h"
#include "tz_list3.h"

#include <string>

// Lookups in the phone view's lists; names and paths compare byte for byte
// and the first match counts.
P2KDIR* FindSkinDir(const std::string& name);
int IndexOfFileNamed(TZ_List3<P2KFILE>& files, const std::string& name);
P2KFILE* FindFileWithPath(TZ_List3<P2KFILE>& files, const std::string& path);
