#pragma once
#include <functional>
#include <string>
#include <sys/types.h>
#include <vector>

// The system calls by which a file transaction changes the disk. Each goes
// through here so that a test can stop the process, or fail the call, at
// any one of them. Every function returns false (or -1) with errno set on
// failure.
namespace file_steps {

// Called before each step with its name ("create", "write", "sync",
// "rename", "unlink", "sync folder", "list"); 0 lets the step run, any other
// value fails it with that errno. Tests only.
using Hook = std::function<int(const char* step)>;
void SetHook(Hook hook);

// A new file that did not exist, open for writing; its descriptor or -1.
int CreateNew(const std::string& path, mode_t mode);
bool WriteAll(int descriptor, const std::string& bytes);
bool Sync(int descriptor);
bool Rename(const std::string& from, const std::string& to);
// A file that is already gone counts as removed.
bool Unlink(const std::string& path);
// Makes the folder's entries (new names, renames, removals) durable.
bool SyncFolder(const std::string& folder);
// The names of the folder's entries, "." and ".." left out; false when the
// folder cannot be listed to its end.
bool ListFolder(const std::string& folder, std::vector<std::string>& names);

}  // namespace file_steps
