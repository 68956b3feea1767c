#pragma once
#include "list_elements.h"
#include "p2k_api.h"

#include <cstddef>
#include <string>

// The phone view's lists as plain data, built from PhoneFileList and the
// phone paths of the manager's global state; the main form shows them.

// The selected skin's folder name from a seem record of big-endian UCS-2
// text: the low byte of each unit up to the first 0 unit.
std::string SelectedSkinFromSeem(const unsigned char* record, size_t size, size_t longest);

// Lists the phone's files that match the pattern into the records (room for
// kPhoneFileListSize); returns how many were listed, -1 when the count or
// the list failed. Records the library did not fill (files gone in between)
// are not listed.
int ListPhoneFiles(CP2KApi& api, const char* pattern, PhoneFileRecord* records);

// SkinFiles and SkinDirs from the first fileCount records of PhoneFileList
// under PhoneSkinsPath. A folder whose name could step out of the skins
// folder ("." or "..", a backslash) is left out and named in the result.
std::string BuildSkinLists(int fileCount);
// PictureFiles from the first fileCount records under PhonePictureDir whose
// path names a picture (".jpg", ".gif", ".png" or ".bmp" anywhere, any case).
void BuildPictureList(int fileCount);

// A name that can stand as one part of a phone or local path: not empty,
// not "." or "..", and holding no separator.
bool IsPlainName(const std::string& name);

// Sizes are 32-bit values read as unsigned.
inline double SizeInKb(int size)
{
    return static_cast<unsigned>(size) / 1024.0;
}

inline int SortSize(const P2KFILE& element)
{
    return element.size;
}

inline int SortSize(const P2KDIR& element)
{
    return element.total;
}

// Comparators of the lists' selection sort, candidate first: by name, case
// ignored, ascending; by size, largest first. Skin folders and pictures alike.
template <typename Element>
int CompareSkinSizes(const Element* candidate, const Element* best)
{
    return static_cast<unsigned>(SortSize(*candidate)) > static_cast<unsigned>(SortSize(*best));
}

// True when the lower-cased candidate sorts before the lower-cased best by
// byte value; each name counts with at most 999 characters.
int CompareLoweredNames(const char* candidate, const char* best);

template <typename Element>
int CompareSkinNames(const Element* candidate, const Element* best)
{
    return CompareLoweredNames(candidate->name, best->name);
}

// A click on a list's column: 0 sorts by name, 1 by size; any other leaves
// the list as it is.
template <typename Element>
void SortByColumn(TZ_List3<Element>& list, int column)
{
    if (column == 0)
        list.Sort(CompareSkinNames<Element>);
    else if (column == 1)
        list.Sort(CompareSkinSizes<Element>);
}
