#pragma once
#include <wx/string.h>

#include <functional>
#include <string>
#include <vector>

// What the removal of a working folder needs from the window around it.
struct FolderRemovalHooks {
    std::function<void()> entryNotDeleted;       // a short beep
    std::function<void(int failures)> askToRelease;  // after every tenth failed try
    std::function<void(int milliseconds)> wait;
};

constexpr int kFolderRemovalTries = 40;
constexpr int kThumbsDbTries = 10;
constexpr int kRemovalRetryDelayMs = 200;

// The working folder "gifs" beside a skin file, ending in a separator.
wxString WorkingFolderOf(const wxString& skinPath);

// Makes the folder ready for a load's pictures: created when missing,
// emptied when there (each entry deleted as a file, as below). A folder that
// is a symbolic link is replaced by a real one, so emptying it never reaches
// files elsewhere.
void PrepareWorkingFolder(const wxString& folder, const std::function<void()>& entryNotDeleted);

// Deletes every entry of folder as a file (a sub-folder stays and counts as
// not deleted, as does a folder that cannot be listed; a symbolic link is
// removed itself, never what it points to), then removes the folder, trying
// kFolderRemovalTries times. A folder that is itself a symbolic link is left
// alone. False when the folder stays.
bool RemoveFolderWithFiles(const wxString& folder, const FolderRemovalHooks& hooks);

// What copying a working folder needs from the window around it.
struct FolderCopyHooks {
    std::function<void()> entryNotDeleted;  // a short beep
    // A file could not be moved: true to try it again, false to leave it.
    std::function<bool(const wxString& entry)> askToRetryMove;
    std::function<void(int milliseconds)> wait;
};

// What a copy of a working folder left behind.
struct FolderCopyResult {
    // The files that could not be copied or moved, in the order met.
    std::vector<wxString> failed;
    // Why the folder copied from could not be listed (nothing was copied);
    // empty when it was.
    wxString notListed;
};

// Fills the folder to with the files of from (both ending in a separator):
// to is emptied first (as PrepareWorkingFolder does) or created. Moving
// renames each file over, and copies it when it lies on another file
// system; afterwards from is removed when nothing is left in it. Nothing
// happens when both name the same folder; a missing from counts as empty.
FolderCopyResult CopyFolderEntries(const wxString& from, const wxString& to, bool move, const FolderCopyHooks& hooks);
