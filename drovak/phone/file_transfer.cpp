/*
 * Moves whole files between the phone, memory and the local disk, and converts names between the
 * two sides. Phone writes go through a PhoneFileTransaction: Cover names what is at stake, Begin
 * must succeed before a write or delete, and Commit comes last, once every step has worked. Local
 * writes go through ReplaceLocalFile, and names from the phone are checked before they become
 * local paths. Failed reads hand back an empty buffer.
 */
#include "file_transfer.h"

#include "cp1251.h"
#include "folder_utils.h"
#include "local_file_replace.h"
#include "manager_globals.h"
#include "phone_file_transaction.h"
#include "phone_view.h"
#include "vf_win32.h"

#include <strings.h>

bool SamePhonePath(const std::string& a, const std::string& b)
{
    return strcasecmp(a.c_str(), b.c_str()) == 0;
}

bool ReadPhoneFile(CP2KApi& api, const std::string& path, int size, int attributes, std::vector<char>& data)
{
    data.clear();
    if (api.FileCreate(path.c_str(), attributes) == -1)
        return false;
    // A listed size of 2 GiB or more reads as negative: no phone file is that large.
    bool read = size >= 0;
    // Tested before the resize, because a negative size turned into size_t would ask for an
    // enormous buffer.
    if (read) {
        data.resize(size_t(size));
        read = api.FileRead(data.data(), size) != -1;
    }
    // Reached after a failed read too, since the file was opened; only a failed FileCreate returns
    // without closing.
    api.FileClose();
    if (!read)
        data.clear();
    return read;
}

std::string ReplacePhoneFile(CP2KApi& api, const std::string& path, const std::string* present,
                             const std::string& bytes, int attributes)
{
    PhoneFileTransaction replace(api);
    replace.Cover(path, attributes, present, &bytes);
    if (!replace.Begin() || !replace.Write(path, bytes))
        return replace.Outcome();
    replace.Commit();
    return std::string();
}

bool MovePhoneFile(CP2KApi& api, const std::string& oldPath, const std::string& newPath,
                   const std::vector<char>& data, int attributes)
{
    PhoneFileTransaction move(api);
    std::string bytes(data.begin(), data.end());
    // The old path is covered with its bytes and no new content, the new path with its new content
    // and nothing known of what it holds now.
    move.Cover(oldPath, attributes, &bytes);
    move.Cover(newPath, attributes, nullptr, &bytes);
    if (!move.Begin())
        return false;
    // For A.gif to a.gif, writing first and then deleting A.gif would remove the file just
    // written, so the delete goes first. Different files are written first, so that the data is on
    // the phone before the old one goes.
    bool sameFile = SamePhonePath(oldPath, newPath);
    // A change of case only: the phone knows both names as one file.
    bool moved = sameFile ? move.Delete(oldPath) && move.Write(newPath, bytes)
                          : move.Write(newPath, bytes) && move.Delete(oldPath);
    if (moved)
        move.Commit();
    return moved;
}

bool ReadLocalFile(const std::string& path, std::vector<char>& data)
{
    data.clear();
    VF_WIN32 file;
    if (file.Open(path.c_str(), VFO_READ_EXISTING) != 0)
        return false;
    int length = file.Length();
    if (length < 0)
        return false;
    data.resize(size_t(length));
    // One Read may return less than was asked for, so the loop goes on from done. A result of 0
    // before length is reached means the file is shorter than reported, and counts as a failure.
    for (int done = 0; done < length;) {
        int n = file.Read(data.data() + done, length - done);
        if (n <= 0) {
            data.clear();
            return false;
        }
        done += n;
    }
    return true;
}

bool WriteLocalFile(const std::string& path, const std::vector<char>& data)
{
    std::string failure = ReplaceLocalFile(path, std::string(data.begin(), data.end()));
    if (failure.empty())
        return true;
    LogLineShown(LogRed, "Cannot write " + LocalPathText(path) + " (" + failure + "); it is left as it was");
    return false;
}

bool WriteLocalFileBelow(const std::string& folder, const std::string& phoneName, const std::vector<char>& data)
{
    // Checked before any folder is made, so a refused name leaves the disk untouched.
    if (!IsPlainRelativePath(phoneName)) {
        LogInvalidName(phoneName);
        return false;
    }
    // Nothing puts a separator between the two, so folder must end with its own slash.
    std::string path = folder + LocalFileName(phoneName);
    // With folder "x/" and the name "a/b.gif" this makes "x/a/", the path up to and including its
    // last slash.
    if (phoneName.find('/') != std::string::npos)
        CreateFolderPath(path.substr(0, path.rfind('/') + 1).c_str());
    return WriteLocalFile(path, data);
}

bool IsPlainRelativePath(const std::string& path)
{
    size_t start = 0;
    for (;;) {
        size_t slash = path.find('/', start);
        // Each piece is checked by itself, empty ones included: "a//b" is tested as "a", "" and
        // "b".
        if (!IsPlainName(path.substr(start, slash == std::string::npos ? std::string::npos : slash - start)))
            return false;
        if (slash == std::string::npos)
            return true;
        start = slash + 1;
    }
}

void LogInvalidName(const std::string& name)
{
    LogLine(LogRed, "Invalid name: %s", name.c_str());
}

std::string LocalFileName(const std::string& phoneName)
{
    return std::string(Cp1251ToWx(phoneName).fn_str());
}

bool PhoneFileName(const std::string& localName, std::string& phoneName)
{
    return WxToCp1251Exactly(wxString(localName.c_str(), *wxConvFileName), phoneName);
}

wxString LocalPathText(const std::string& localPath)
{
    return wxString(localPath.c_str(), *wxConvFileName);
}

std::string ShownLocalPath(const std::string& localPath)
{
    return WxToCp1251(LocalPathText(localPath));
}
