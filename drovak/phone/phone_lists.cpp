/*
 * Linear searches over the phone view's lists, where a miss has its own answer: null from the
 * lookups that return an element, -1 from the one that returns a position.
 */
#include "phone_lists.h"

#include "manager_globals.h"

P2KDIR* FindSkinDir(const std::string& name)
{
    for (int i = 0; i < SkinDirs.Count(); ++i)
        if (name == SkinDirs.Item(i)->name)
            return SkinDirs.Item(i);
    return nullptr;
}

int IndexOfFileNamed(TZ_List3<P2KFILE>& files, const std::string& name)
{
    for (int i = 0; i < files.Count(); ++i)
        if (name == files.Item(i)->name)
            return i;
    return -1;
}

P2KFILE* FindFileWithPath(TZ_List3<P2KFILE>& files, const std::string& path)
{
    for (int i = 0; i < files.Count(); ++i)
        if (path == files.Item(i)->path)
            return files.Item(i);
    return nullptr;
}
