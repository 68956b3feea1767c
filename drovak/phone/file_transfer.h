#pragma once
#include <wx/string.h>

#include <string>
#include <vector>

class CP2KApi;

// The phone finds names without regard to ASCII case.
bool SamePhonePath(const std::string& a, const std::string& b);

// Reads a whole phone file of its listed size: open, read, close. False, with
// nothing kept, when it cannot be opened or read in full (the phone layer has
// logged why).
bool ReadPhoneFile(CP2KApi& api, const std::string& path, int size, int attributes, std::vector<char>& data);
// Gives the phone file the bytes whole, in a transaction of its own. What it
// held is put back when the write fails: present, when the caller has read
// it, else what the phone holds there (read first).
// Empty when written; otherwise what the phone holds now, for a red line.
std::string ReplacePhoneFile(CP2KApi& api, const std::string& path, const std::string* present,
                             const std::string& bytes, int attributes);
// Gives the data, read from the old file, the new path, in one transaction:
// the new file is written whole before the old one goes, and a failure
// leaves both paths as they were (a file the new name held is put back).
bool MovePhoneFile(CP2KApi& api, const std::string& oldPath, const std::string& newPath,
                   const std::vector<char>& data, int attributes);

bool ReadLocalFile(const std::string& path, std::vector<char>& data);
// Replaces the file whole (ReplaceLocalFile): it holds its old content or
// the new one. A write that fails or a target that is no regular file is
// logged in red.
bool WriteLocalFile(const std::string& path, const std::vector<char>& data);
// Writes into a folder under a name from the phone, which may name sub-folders
// (made as needed) but never leaves the folder: a name that would is logged
// in red and nothing is written.
bool WriteLocalFileBelow(const std::string& folder, const std::string& phoneName, const std::vector<char>& data);

// Plain names (IsPlainName) joined by "/".
bool IsPlainRelativePath(const std::string& path);
// Logs "Invalid name: ..." in red.
void LogInvalidName(const std::string& name);

// Phone names are Windows-1251 texts, local names those of the file system.
std::string LocalFileName(const std::string& phoneName);
// False for a local name with a character Windows-1251 lacks: on the phone
// it would read '?' there, and two names could become one.
bool PhoneFileName(const std::string& localName, std::string& phoneName);
// A local path as written, for LogLineShown.
wxString LocalPathText(const std::string& localPath);
// A local path in Windows-1251, '?' for what the code page lacks.
std::string ShownLocalPath(const std::string& localPath);
