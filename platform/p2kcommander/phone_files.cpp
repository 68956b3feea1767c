#include "phone_files.h"

#include <algorithm>
#include <climits>

namespace {

// Writes the whole buffer, going on after a call that took only part of
// it; counts what the phone took.
bool WriteAll(const char* bytes, size_t count, std::uintmax_t& written)
{
    while (count > 0) {
        int taken = File_Write(bytes, int(std::min<size_t>(count, P2K_CHUNK_MAX)));
        if (taken <= 0)
            return false;
        bytes += taken;
        count -= size_t(taken);
        written += std::uintmax_t(taken);
    }
    return true;
}

// Fills the file just created; the reason when not all bytes went in.
std::string FillNewFile(const std::string& bytes)
{
    // The phone opens a file it holds without emptying it and adds at its
    // end: one not empty now is an old one that would be added to.
    if (File_SetPointer(INT_MAX) != 0)
        return PhoneFailure("the file already on the phone could not be replaced");
    std::uintmax_t written = 0;
    if (!WriteAll(bytes.data(), bytes.size(), written))
        return PhoneFailure("writing stopped after " + std::to_string(written) + " of " +
                            std::to_string(bytes.size()) + " bytes");
    return std::string();
}

} // namespace

bool ListPhoneFiles(const std::string& pattern, std::vector<PhoneFileRecord>& records, int most)
{
    records.clear();
    const int count = File_CountEx(pattern.c_str());
    if (count <= 0 || count > most)
        return count == 0;
    records.resize(size_t(count));
    const int listed = File_List(records.data(), count);
    if (listed < 0)
        return false;
    records.resize(size_t(std::min(listed, count)));
    return true;
}

bool ReadPhoneFile(const std::string& path, std::uintmax_t size, std::string& bytes)
{
    bytes.clear();
    if (File_Create(path.c_str(), 0) != 0)
        return false;
    char chunk[P2K_CHUNK_MAX];
    int got;
    // One byte more than the list gave tells a file that is longer.
    while ((got = File_Read(chunk, int(std::min<std::uintmax_t>(sizeof chunk, size - bytes.size() + 1)))) > 0 &&
           bytes.size() + size_t(got) <= size)
        bytes.append(chunk, size_t(got));
    bool closed = File_Close() == 0;
    return got == 0 && closed && bytes.size() == size;
}

std::string WriteNewPhoneFile(const std::string& path, const std::string& bytes)
{
    if (File_Create(path.c_str(), 0) != 0)
        return PhoneFailure("the phone file could not be created");
    std::string failure = FillNewFile(bytes);
    if (!failure.empty()) {
        File_Close();
        File_Delete(path.c_str());
        return failure;
    }
    return File_Close() == 0 ? std::string() : PhoneFailure("the phone file could not be closed");
}

std::string PhoneFailure(const std::string& what)
{
    return P2K_GetStatus() == 1 ? what : what + " (the phone is no longer connected)";
}
