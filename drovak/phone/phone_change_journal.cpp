#include "phone_change_journal.h"

#include "file_transfer.h"
#include "folder_utils.h"
#include "manager_globals.h"

#include <algorithm>
#include <cctype>
#include <climits>

namespace {

// Files of one name in any case that a lookup takes in: two tell a twin.
constexpr int kNamesakesMax = 2;

std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

bool StartsWith(const std::string& text, const std::string& prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

std::string PhoneJournalPath()
{
    return GetProgramFolder() + "drovak.journal";
}

bool ManagerMayChange(const PhoneChange& change)
{
    // A journal path is "/v/..." with plain names, checked when it is read.
    const std::string path = Lower(change.path);
    const std::string below = path.substr(3);
    if (change.IsFolder()) {
        std::string name = below.substr(std::min(below.size(), sizeof "mobile/skins/" - 1));
        if (!name.empty() && name.back() == '/')
            name.pop_back();
        return StartsWith(below, "mobile/skins/") && !name.empty() && name.find('/') == std::string::npos;
    }
    return (StartsWith(below, "mobile/skins/") && below.size() > sizeof "mobile/skins/" - 1) ||
           (StartsWith(below, "mobile/picture/") && below.size() > sizeof "mobile/picture/" - 1) ||
           path == "/a/mobile/system/mma_ucp";
}

bool ManagerReplayPhone::Connected()
{
    return api.GetStatus() == 1;
}

bool ManagerReplayPhone::List(const std::string& pattern, int most, std::vector<File>& files, int& count)
{
    files.clear();
    count = api.FileGetCountEx(pattern.c_str());
    if (count <= 0)
        return count == 0;
    std::vector<PhoneFileRecord> records(size_t(std::min(count, most)));
    int listed = api.FileGetList(records.data(), int(records.size()), int(records.size()));
    if (listed < 0)
        return false;
    for (int i = 0; i < std::min(listed, int(records.size())); ++i)
        files.push_back(File{records[size_t(i)].path, records[size_t(i)].size});
    return true;
}

bool ManagerReplayPhone::ListVolume(const std::string& volume, std::vector<File>& files)
{
    // As many as the manager lists; a phone holding more is asked path by path.
    int count = 0;
    return List(volume + "*", kPhoneFileListSize, files, count) && count <= kPhoneFileListSize;
}

bool ManagerReplayPhone::Namesakes(const std::string& path, std::vector<File>& files)
{
    // A journal's paths hold no '*' or '?': the path matches its namesakes only.
    int count = 0;
    return List(path, kNamesakesMax, files, count);
}

bool ManagerReplayPhone::Read(const std::string& path, std::uint64_t size, int attributes, std::string& bytes)
{
    std::vector<char> data;
    if (size > INT_MAX || !ReadPhoneFile(api, path, int(size), attributes, data))
        return false;
    bytes.assign(data.begin(), data.end());
    return true;
}

bool ManagerReplayPhone::Delete(const std::string& path)
{
    return api.FileDelete(path.c_str()) != -1;
}

bool ManagerReplayPhone::Write(const std::string& path, int attributes, const std::string& bytes)
{
    if (api.FileCreate(path.c_str(), attributes) == -1)
        return false;
    bool written = api.FileWrite(bytes.data(), int(bytes.size())) != -1;
    bool closed = api.FileClose() != -1;
    if (written && closed)
        return true;
    // What a cut write left would be added to by the next try.
    api.FileDelete(path.c_str());
    return false;
}

bool ManagerReplayPhone::MakeFolder(const std::string& folder)
{
    return api.DirectoryCreate(folder.c_str(), FolderAttributes) != -1;
}

bool ManagerReplayPhone::RemoveFolder(const std::string& folder)
{
    return api.DirectoryDelete(folder.c_str()) != -1;
}

std::int64_t ManagerReplayPhone::FreeSpace(const std::string& volume)
{
    return api.GetVolFreeSpace(volume.c_str());
}
