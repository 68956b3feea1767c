#pragma once
#include <wx/string.h>

#include <string>

// Numbered instance slots of a program, so that a fixed number of copies can
// run side by side and each can tell which others run. Slot n is the lock file
// <name>n in the slot folder, held with flock for the life of the holder; the
// kernel drops the lock when the process ends, however it ends. Taking a slot
// is decided by the lock itself, so two programs starting at the same moment
// can never both hold the same slot.
class InstanceSlots {
public:
    // folder: where the lock files live (created, private to the user).
    InstanceSlots(const wxString& folder, const wxString& name);
    ~InstanceSlots();
    InstanceSlots(const InstanceSlots&) = delete;
    InstanceSlots& operator=(const InstanceSlots&) = delete;

    // $XDG_RUNTIME_DIR/<app>/, else a private per-user folder under /tmp.
    // Ends in '/'.
    static wxString DefaultFolder(const wxString& appName);

    // Takes the lowest free slot below count and keeps it; the slot number,
    // or -1 when all are taken or the folder is unusable.
    int TakeFirstFree(int count);
    // The slot this object holds, -1 when none.
    int Held() const { return slot; }
    // True while any holder (this object included) keeps slot n.
    bool IsTaken(int n) const;
    void Release();

private:
    std::string LockPath(int n) const;

    wxString folder;
    wxString name;
    int slot = -1;
    int descriptor = -1;
};
