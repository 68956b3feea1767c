/*
 * Lets a journal replay work on the connected phone by passing each request to the phone library
 * or its whole-file helpers. It keeps no state, and reasons and return codes are reduced to true
 * or false.
 */
#include "replay_phone_files.h"

#include "phone_files.h"

namespace {

// More files than any phone of this kind holds; a volume listing more is
// asked path by path.
constexpr int kListedFilesMax = 200000;

std::vector<ReplayPhone::File> Files(const std::vector<PhoneFileRecord>& records)
{
    std::vector<ReplayPhone::File> files;
    for (const PhoneFileRecord& record : records)
        files.push_back({record.path, record.size});
    return files;
}

} // namespace

bool ReplayPhoneFiles::Connected()
{
    return P2K_GetStatus() == 1;
}

// False can also mean that the volume lists more than kListedFilesMax files, not just that the
// call failed. The caller's list is replaced only on success.
bool ReplayPhoneFiles::ListVolume(const std::string& volume, std::vector<File>& files)
{
    std::vector<PhoneFileRecord> records;
    if (!ListPhoneFiles(volume + "*", records, kListedFilesMax))
        return false;
    files = Files(records);
    return true;
}

bool ReplayPhoneFiles::Namesakes(const std::string& path, std::vector<File>& files)
{
    std::vector<PhoneFileRecord> records;
    // A journal's paths hold no '*' or '?': the path matches its namesakes only.
    if (!ListPhoneFiles(path, records))
        return false;
    files = Files(records);
    return true;
}

bool ReplayPhoneFiles::Read(const std::string& path, std::uint64_t size, int, std::string& bytes)
{
    return ReadPhoneFile(path, size, bytes);
}

bool ReplayPhoneFiles::Delete(const std::string& path)
{
    return File_Delete(path.c_str()) == 0;
}

// The file must not be on the phone any more: the helper fails if it finds old bytes in it. The
// attributes are not used.
bool ReplayPhoneFiles::Write(const std::string& path, int, const std::string& bytes)
{
    return WriteNewPhoneFile(path, bytes).empty();
}

bool ReplayPhoneFiles::MakeFolder(const std::string& folder)
{
    return File_CreateDir(folder.c_str(), 0) == 0;
}

bool ReplayPhoneFiles::RemoveFolder(const std::string& folder)
{
    return File_DeleteDir(folder.c_str()) == 0;
}

// Passes negative results on unchanged, so the caller has to tell them from a size.
std::int64_t ReplayPhoneFiles::FreeSpace(const std::string& volume)
{
    return File_GetFreeSpace(volume.c_str());
}
