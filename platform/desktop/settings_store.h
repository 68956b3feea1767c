#pragma once
#include <wx/confbase.h>
#include <wx/fileconf.h>

#include <functional>
#include <memory>
#include <sys/types.h>

// The program's settings as a wxConfigBase kept in a user file, with a
// read-only machine-wide file behind it. Several instances of a program share
// the user file, so nothing is cached across processes: every change is made
// under an exclusive lock on the newest contents and lands on disk at once
// (written to a temporary file and renamed over the old one), and every read
// first picks up a file another process has replaced since.
class SettingsStore : public wxConfigBase {
public:
    // userFile may not exist yet (it is created by the first write);
    // globalFile may be empty or missing.
    SettingsStore(const wxString& userFile, const wxString& globalFile);
    ~SettingsStore() override;

    // $XDG_CONFIG_HOME/<app>/<app>.conf (default ~/.config/<app>/<app>.conf).
    static wxString DefaultUserFile(const wxString& appName);
    // /etc/<app>.conf
    static wxString DefaultGlobalFile(const wxString& appName);

    const wxString& UserFile() const { return userFile; }

    void SetPath(const wxString& path) override;
    const wxString& GetPath() const override;

    // Enumeration covers the user file only.
    bool GetFirstGroup(wxString& name, long& index) const override;
    bool GetNextGroup(wxString& name, long& index) const override;
    bool GetFirstEntry(wxString& name, long& index) const override;
    bool GetNextEntry(wxString& name, long& index) const override;
    size_t GetNumberOfEntries(bool recursive = false) const override;
    size_t GetNumberOfGroups(bool recursive = false) const override;

    bool HasGroup(const wxString& name) const override;
    bool HasEntry(const wxString& name) const override;

    // Every change is on disk already.
    bool Flush(bool currentOnly = false) override;

    bool RenameEntry(const wxString& oldName, const wxString& newName) override;
    bool RenameGroup(const wxString& oldName, const wxString& newName) override;
    bool DeleteEntry(const wxString& key, bool deleteGroupIfEmpty = true) override;
    bool DeleteGroup(const wxString& key) override;
    bool DeleteAll() override;

protected:
    bool DoReadString(const wxString& key, wxString* value) const override;
    bool DoReadLong(const wxString& key, long* value) const override;
    bool DoReadBinary(const wxString& key, wxMemoryBuffer* value) const override;
    bool DoWriteString(const wxString& key, const wxString& value) override;
    bool DoWriteLong(const wxString& key, long value) override;
    bool DoWriteBinary(const wxString& key, const wxMemoryBuffer& value) override;

private:
    struct FileStamp {
        bool exists = false;
        dev_t device = 0;
        ino_t inode = 0;
        off_t size = 0;
        long long modifiedNs = 0;
        bool operator==(const FileStamp& other) const;
    };

    static FileStamp StampOf(const wxString& path);
    static std::unique_ptr<wxFileConfig> LoadFile(const wxString& path);
    void RefreshIfChanged() const;
    // The file (user or global) that answers a key, at the current path.
    const wxFileConfig* Holder(const wxString& key) const;
    // Locks, re-reads, applies change to the user settings at the current
    // path and replaces the file. False when the file could not be written.
    bool Modify(const std::function<bool(wxFileConfig&)>& change);
    bool WriteAtomically(wxFileConfig& config);

    wxString userFile;
    wxString globalFile;
    wxString path;
    mutable std::unique_ptr<wxFileConfig> user;
    mutable FileStamp userStamp;
    std::unique_ptr<wxFileConfig> global;
};
