/*
 * Serves settings from two parsed wxFileConfig copies, user first and global as the fallback, and
 * sends changes to the user file through Modify. Lookups go through Holder, which reloads the user
 * copy when the file's stamp differs and sets the current path on the copies it asks. The class
 * keeps path itself, because a reload yields a fresh copy standing at the root. A pointer from
 * Holder must not be kept past the next refresh or change, as either may free the copy.
 */
#include "settings_store.h"

#include "program_directory.h"

#include <wx/filename.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/utils.h>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <vector>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string LocalPath(const wxString& path)
{
    return std::string(path.fn_str());
}

bool ReadWholeFile(const std::string& path, std::string& bytes)
{
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return false;
    char chunk[8192];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0)
        bytes.append(chunk, got);
    bool ok = !std::ferror(file);
    std::fclose(file);
    return ok;
}

// write may take just part of the data, so the loop moves on by what was taken; a call interrupted
// by a signal is repeated.
bool WriteAll(int fd, const char* data, size_t size)
{
    while (size > 0) {
        ssize_t done = ::write(fd, data, size);
        if (done < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += done;
        size -= static_cast<size_t>(done);
    }
    return true;
}

// Holds an exclusive flock on a lock file beside the settings for one change.
class ChangeLock {
public:
    // The lock sits on a file of its own because each save renames a new file over the settings,
    // and a lock on the old file would not stop someone who opens the new one. O_CLOEXEC keeps a
    // started program from inheriting the descriptor and with it the lock.
    explicit ChangeLock(const std::string& path)
        : fd(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600))
    {
        if (fd >= 0) {
            while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
            }
        }
    }
    ~ChangeLock()
    {
        if (fd >= 0)
            ::close(fd);
    }
    bool Held() const { return fd >= 0; }

private:
    int fd;
};

using Enumerator = bool (wxConfigBase::*)(wxString&, long&) const;

// The groups or the entries at the configuration's current path.
std::vector<wxString> NamesAt(const wxConfigBase& config, Enumerator first, Enumerator next)
{
    // The names are gathered before the caller acts, as deleting during the walk would upset the
    // index.
    std::vector<wxString> names;
    wxString name;
    long index = 0;
    for (bool more = (config.*first)(name, index); more; more = (config.*next)(name, index))
        names.push_back(name);
    return names;
}

}  // namespace

// A rename normally brings another inode; size and time also catch a file edited in place.
bool SettingsStore::FileStamp::operator==(const FileStamp& other) const
{
    return exists == other.exists && device == other.device && inode == other.inode && size == other.size &&
           modifiedNs == other.modifiedNs;
}

SettingsStore::SettingsStore(const wxString& userFileName, const wxString& globalFileName)
    : wxConfigBase(wxEmptyString, wxEmptyString, wxEmptyString, wxEmptyString, 0),
      userFile(userFileName),
      globalFile(globalFileName),
      path("/")
{
    // Stored paths may hold '$'; values come back exactly as written.
    SetExpandEnvVars(false);
    // Stamped before loading: if the file is replaced in between, the old stamp makes the next
    // read load again. The other order would hide that change.
    userStamp = StampOf(userFile);
    user = LoadFile(userFile);
    // Read once and not refreshed later; global stays null when there is no such file.
    if (!globalFile.empty() && StampOf(globalFile).exists)
        global = LoadFile(globalFile);
}

SettingsStore::~SettingsStore() = default;

wxString SettingsStore::DefaultUserFile(const wxString& appName)
{
    return XdgBaseFolder("XDG_CONFIG_HOME", ".config") + "/" + appName + "/" + appName + ".conf";
}

wxString SettingsStore::DefaultGlobalFile(const wxString& appName)
{
    return "/etc/" + appName + ".conf";
}

SettingsStore::FileStamp SettingsStore::StampOf(const wxString& file)
{
    FileStamp stamp;
    struct stat info;
    if (::stat(LocalPath(file).c_str(), &info) != 0)
        return stamp;
    stamp.exists = true;
    stamp.device = info.st_dev;
    stamp.inode = info.st_ino;
    stamp.size = info.st_size;
    // Seconds and nanoseconds in one number: 2 s and 5 ns give 2000000005.
    stamp.modifiedNs = static_cast<long long>(info.st_mtim.tv_sec) * 1000000000LL + info.st_mtim.tv_nsec;
    return stamp;
}

std::unique_ptr<wxFileConfig> SettingsStore::LoadFile(const wxString& file)
{
    std::string bytes;
    // A missing file leaves bytes empty, which parses as empty settings, so a first run needs no
    // case of its own.
    ReadWholeFile(LocalPath(file), bytes);
    wxMemoryInputStream stream(bytes.data(), bytes.size());
    // A damaged line is skipped by the parser; it must not pop up a log window.
    wxLogNull quiet;
    auto config = std::make_unique<wxFileConfig>(stream);
    // Saving is WriteAtomically's work; the copy must not try it by itself when destroyed.
    config->DisableAutoSave();
    config->SetExpandEnvVars(false);
    return config;
}

void SettingsStore::RefreshIfChanged() const
{
    FileStamp now = StampOf(userFile);
    if (now == userStamp)
        return;
    user = LoadFile(userFile);
    userStamp = now;
}

const wxFileConfig* SettingsStore::Holder(const wxString& key) const
{
    RefreshIfChanged();
    user->SetPath(path);
    if (user->HasEntry(key))
        return user.get();
    if (global) {
        global->SetPath(path);
        if (global->HasEntry(key))
            return global.get();
    }
    return nullptr;
}

bool SettingsStore::WriteAtomically(wxFileConfig& config)
{
    wxMemoryOutputStream stream;
    if (!config.Save(stream))
        return false;
    std::string bytes(stream.GetLength(), '\0');
    stream.CopyTo(&bytes[0], bytes.size());

    std::string target = LocalPath(userFile);
    // The temporary file lies in the same folder, since rename can replace a file in one step only
    // within one file system. mkostemp writes the real name over the X's in temp.
    std::string temp = target + ".XXXXXX";
    int fd = ::mkostemp(&temp[0], O_CLOEXEC);
    if (fd < 0)
        return false;
    // fsync comes before the rename, so a crash doesn't leave the settings name on data that had
    // not reached the disk.
    bool ok = WriteAll(fd, bytes.data(), bytes.size()) && ::fsync(fd) == 0;
    // close stands first so that it also runs after a failed write.
    ok = (::close(fd) == 0) && ok;
    if (ok)
        ok = ::rename(temp.c_str(), target.c_str()) == 0;
    if (!ok)
        ::unlink(temp.c_str());
    return ok;
}

namespace {

// Creates the folder and its parents, private to the user. Another instance
// may create any of them at the same moment: a folder that appears meanwhile
// is as good as one made here.
void MakePrivateFolders(const std::string& folder)
{
    // For "/home/u/app" this makes "/home", "/home/u" and then the whole path, when find gives
    // npos. Starting at 1 skips the root.
    for (std::size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
        const std::string part = folder.substr(0, slash);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            return;
        if (slash == std::string::npos)
            return;
    }
}

}  // namespace

bool SettingsStore::Modify(const std::function<bool(wxFileConfig&)>& change)
{
    // The folder must exist first, as the lock file lies in it.
    MakePrivateFolders(LocalPath(wxFileName(userFile).GetPath()));
    ChangeLock lock(LocalPath(userFile) + ".lock");
    if (!lock.Held())
        return false;
    // Loaded after the lock is held, so a change another instance has just saved is kept.
    std::unique_ptr<wxFileConfig> fresh = LoadFile(userFile);
    fresh->SetPath(path);
    // A change that answers false, such as deleting a missing entry, leaves both the file and user
    // as they were.
    if (!change(*fresh) || !WriteAtomically(*fresh))
        return false;
    user = std::move(fresh);
    // Stamped while the lock is still held, so this save doesn't look like a foreign one at the
    // next read.
    userStamp = StampOf(userFile);
    return true;
}

void SettingsStore::SetPath(const wxString& newPath)
{
    // Let the file layer normalise relative paths and "..".
    user->SetPath(path);
    // From "/a/b", "../c" becomes "/a/c".
    user->SetPath(newPath);
    path = user->GetPath();
    if (path.empty())
        path = "/";
}

const wxString& SettingsStore::GetPath() const
{
    return path;
}

bool SettingsStore::GetFirstGroup(wxString& name, long& index) const
{
    RefreshIfChanged();
    user->SetPath(path);
    return user->GetFirstGroup(name, index);
}

bool SettingsStore::GetNextGroup(wxString& name, long& index) const
{
    // No refresh here: index belongs to the copy the walk began on, and a reload could skip or
    // repeat names.
    user->SetPath(path);
    return user->GetNextGroup(name, index);
}

bool SettingsStore::GetFirstEntry(wxString& name, long& index) const
{
    RefreshIfChanged();
    user->SetPath(path);
    return user->GetFirstEntry(name, index);
}

bool SettingsStore::GetNextEntry(wxString& name, long& index) const
{
    user->SetPath(path);
    return user->GetNextEntry(name, index);
}

size_t SettingsStore::GetNumberOfEntries(bool recursive) const
{
    RefreshIfChanged();
    user->SetPath(path);
    return user->GetNumberOfEntries(recursive);
}

size_t SettingsStore::GetNumberOfGroups(bool recursive) const
{
    RefreshIfChanged();
    user->SetPath(path);
    return user->GetNumberOfGroups(recursive);
}

bool SettingsStore::HasGroup(const wxString& name) const
{
    RefreshIfChanged();
    user->SetPath(path);
    if (user->HasGroup(name))
        return true;
    if (!global)
        return false;
    global->SetPath(path);
    return global->HasGroup(name);
}

bool SettingsStore::HasEntry(const wxString& name) const
{
    return Holder(name) != nullptr;
}

bool SettingsStore::Flush(bool)
{
    return true;
}

bool SettingsStore::RenameEntry(const wxString& oldName, const wxString& newName)
{
    return Modify([&](wxFileConfig& config) { return config.RenameEntry(oldName, newName); });
}

bool SettingsStore::RenameGroup(const wxString& oldName, const wxString& newName)
{
    return Modify([&](wxFileConfig& config) { return config.RenameGroup(oldName, newName); });
}

bool SettingsStore::DeleteEntry(const wxString& key, bool deleteGroupIfEmpty)
{
    // A deleted entry may still be read afterwards, from the machine-wide file.
    return Modify([&](wxFileConfig& config) { return config.DeleteEntry(key, deleteGroupIfEmpty); });
}

bool SettingsStore::DeleteGroup(const wxString& key)
{
    return Modify([&](wxFileConfig& config) { return config.DeleteGroup(key); });
}

bool SettingsStore::DeleteAll()
{
    return Modify([](wxFileConfig& config) {
        // Modify has set the copy to the current path, so the walk must first go back to the root.
        config.SetPath("/");
        for (const wxString& name : NamesAt(config, &wxConfigBase::GetFirstGroup, &wxConfigBase::GetNextGroup))
            config.DeleteGroup(name);
        for (const wxString& name : NamesAt(config, &wxConfigBase::GetFirstEntry, &wxConfigBase::GetNextEntry))
            config.DeleteEntry(name);
        return true;
    });
}

bool SettingsStore::DoReadString(const wxString& key, wxString* value) const
{
    const wxFileConfig* holder = Holder(key);
    // Holder has already set the path, so the key resolves in the same group; false lets
    // wxConfigBase use the caller's default.
    return holder && holder->Read(key, value);
}

bool SettingsStore::DoReadLong(const wxString& key, long* value) const
{
    const wxFileConfig* holder = Holder(key);
    return holder && holder->Read(key, value);
}

bool SettingsStore::DoReadBinary(const wxString& key, wxMemoryBuffer* value) const
{
    const wxFileConfig* holder = Holder(key);
    return holder && holder->Read(key, value);
}

bool SettingsStore::DoWriteString(const wxString& key, const wxString& value)
{
    // Each write is a full load, save and fsync, so many writes in a row rewrite the file as many
    // times.
    return Modify([&](wxFileConfig& config) { return config.Write(key, value); });
}

bool SettingsStore::DoWriteLong(const wxString& key, long value)
{
    return Modify([&](wxFileConfig& config) { return config.Write(key, value); });
}

bool SettingsStore::DoWriteBinary(const wxString& key, const wxMemoryBuffer& value)
{
    return Modify([&](wxFileConfig& config) { return config.Write(key, value); });
}
