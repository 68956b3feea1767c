#pragma once
#include <wx/string.h>

#include <functional>

// What the removal of a working folder needs from the window around it.
struct FolderRemovalHooks {
    std::function<void()> entryNotDeleted;       // a short beep
    std::function<void(int failures)> askToRelease;  // after every tenth failed try
    std::function<void(int milliseconds)> wait;
};

constexpr int kFolderRemovalTries = 40;
constexpr int kThumbsDbTries = 10;
constexpr int kRemovalRetryDelayMs = 200;

// Makes the folder ready for a load's pictures: created when missing,
// emptied when there (each entry deleted as a file, as below). A folder that
// is a symbolic link is replaced by a real one, so emptying it never reaches
// files elsewhere.
void PrepareWorkingFolder(const wxString& folder, const std::function<void()>& entryNotDeleted);

// Deletes every entry of folder as a file (a sub-folder stays and counts as
// not deleted; a symbolic link is removed itself, never what it points to),
// then removes the folder, trying kFolderRemovalTries times. A folder that is
// itself a symbolic link is left alone. False when the folder stays.
bool RemoveFolderWithFiles(const wxString& folder, const FolderRemovalHooks& hooks);
