#include "file_transfer.h"

#include "cp1251.h"
#include "folder_utils.h"
#include "local_file_replace.h"
#include "manager_globals.h"
#include "phone_view.h"
#include "vf_win32.h"

#include <strings.h>

namespace {

// Put after a picture or skin file's name while it is written anew.
const char kCopySuffix[] = ".tmp";

bool ListedIn(TZ_List3<P2KFILE>& files, const std::string& path, bool exactly)
{
    for (int i = 0; i < files.Count(); ++i)
        if (exactly ? path == files.Item(i)->path : SamePhonePath(files.Item(i)->path, path))
            return true;
    return false;
}

// The last listing of the phone knows the file, by its name in any case or
// exactly as written.
bool IsListedOnPhone(const std::string& path, bool exactly = false)
{
    return ListedIn(SkinFiles, path, exactly) || ListedIn(PictureFiles, path, exactly);
}

// The phone opens an existing file and adds to its end, so a file that is to
// get new contents goes first; one that was left half written goes after.
bool WriteFreshPhoneFile(CP2KApi& api, const std::string& path, const std::vector<char>& data, int attributes)
{
    if (IsListedOnPhone(path))
        api.FileDelete(path.c_str());
    if (WritePhoneFile(api, path, data, attributes))
        return true;
    api.FileDelete(path.c_str());
    return false;
}

}  // namespace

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
    if (read) {
        data.resize(size_t(size));
        read = api.FileRead(data.data(), size) != -1;
    }
    api.FileClose();
    if (!read)
        data.clear();
    return read;
}

bool WritePhoneFile(CP2KApi& api, const std::string& path, const std::vector<char>& data, int attributes)
{
    if (api.FileCreate(path.c_str(), attributes) == -1)
        return false;
    bool written = api.FileWrite(data.data(), int(data.size())) != -1;
    bool closed = api.FileClose() != -1;
    return written && closed;
}

bool MovePhoneFile(CP2KApi& api, const std::string& oldPath, const std::string& newPath,
                   const std::vector<char>& data, int attributes)
{
    if (!SamePhonePath(oldPath, newPath)) {
        if (!WriteFreshPhoneFile(api, newPath, data, attributes))
            return false;
        api.FileDelete(oldPath.c_str());
        return true;
    }
    std::string copy = newPath + kCopySuffix;
    if (!WriteFreshPhoneFile(api, copy, data, attributes))
        return false;
    api.FileDelete(oldPath.c_str());
    // A phone that tells case apart may hold a twin of that name.
    if (IsListedOnPhone(newPath, true))
        api.FileDelete(newPath.c_str());
    if (!WritePhoneFile(api, newPath, data, attributes)) {
        api.FileDelete(newPath.c_str());
        LogLine(LogRed, "Copy kept as %s", copy.c_str());
        return false;
    }
    api.FileDelete(copy.c_str());
    return true;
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
    LogLine(LogRed, "Cannot write %s (%s); it is left as it was", ShownLocalPath(path).c_str(), failure.c_str());
    return false;
}

bool WriteLocalFileBelow(const std::string& folder, const std::string& phoneName, const std::vector<char>& data)
{
    if (!IsPlainRelativePath(phoneName)) {
        LogInvalidName(phoneName);
        return false;
    }
    std::string path = folder + LocalFileName(phoneName);
    if (phoneName.find('/') != std::string::npos)
        CreateFolderPath(path.substr(0, path.rfind('/') + 1).c_str());
    return WriteLocalFile(path, data);
}

bool IsPlainRelativePath(const std::string& path)
{
    size_t start = 0;
    for (;;) {
        size_t slash = path.find('/', start);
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

std::string ShownLocalPath(const std::string& localPath)
{
    return WxToCp1251(wxString(localPath.c_str(), *wxConvFileName));
}
