#pragma once
#include "list_elements.h"
#include "tz_list3.h"

#include <cstddef>
#include <string>

// Called for every file found; 0 ends the scan of the current folder.
typedef int (*ScanFileCallback)(TZ_FILENAME* file, int index, TZ_List3<TZ_FILENAME>* list);
// Called for every sub-folder (full path with a trailing separator); 0 ends
// the scan of the current folder.
typedef int (*ScanFolderCallback)(const char* path, int index, void* userData);

// Walks base + subPath: its regular files matching fileMask (no FIFO, device
// or socket), then its folders matching
// folderMask, then (recurse) each such folder in turn. Masks match ignoring
// case; entries come in byte order of their names.
void ScanFolder(const char* base, const char* subPath, const char* fileMask, const char* folderMask, int recurse,
                ScanFileCallback fileCallback, ScanFolderCallback folderCallback, TZ_List3<TZ_FILENAME>* list,
                void* userData);

// Appends every matching file of the folder (and of its matching sub-folders
// at any depth when recurse is set) to the list, which is not emptied first.
void FindFiles(const char* folder, const char* fileMask, const char* folderMask, int recurse,
               TZ_List3<TZ_FILENAME>* list);

// Appends a separator to a non-empty path that does not end in one. Both '/'
// and '\' count as one, as stored paths may hold either.
void AddTrailingBackslash(std::string& path);
char* CopyWithTrailingBackslash(char* dest, size_t size, const char* path);

// The manager's own folder with a trailing separator: DROVAK_HOME when set,
// else the user's data folder for drovak. Created when missing.
char* GetProgramFolder(char* buffer, size_t size);
std::string GetProgramFolder();
// Makes the program folder current; the settings file and the scripts folder
// are named relative to it.
bool ChangeToProgramFolder();

// Creates the folder and every missing folder above it; non-zero when the
// last attempt of the upward walk created a folder.
int CreateFolderPath(const char* path);
