/*
 * Turns the raw records of PhoneFileList into the lists of skins and pictures, and holds the name
 * rules used along the way. BuildSkinLists makes two passes: the first copies matching records
 * into SkinFiles, the second groups those by the folder name that follows PhoneSkinsPath. Both
 * builders clear their lists first and read the path globals, so paths and records must be in
 * place before the call.
 */
#include "phone_view.h"

#include "fixed_text.h"
#include "manager_globals.h"
#include "phone_lists.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr size_t kComparedName = 999;

std::string Lowered(const char* text, size_t longest)
{
    std::string lowered(text, strnlen(text, longest));
    for (char& c : lowered)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return lowered;
}

bool IsPicturePath(const char* path)
{
    std::string lowered = Lowered(path, std::strlen(path));
    for (const char* extension : {".jpg", ".gif", ".png", ".bmp"})
        if (lowered.find(extension) != std::string::npos)
            return true;
    return false;
}

void FillFile(P2KFILE& file, const char* name, int size, const char* path)
{
    CopyFixedText(file.name, sizeof file.name, name);
    file.size = size;
    CopyFixedText(file.path, sizeof file.path, path);
}

}  // namespace

std::string SelectedSkinFromSeem(const unsigned char* record, size_t size, size_t longest)
{
    std::string name;
    // The bytes 00 41 00 62 00 00 give "Ab". The test on i + 1 leaves out an odd last byte, and
    // longest stops a record that has no 0 unit.
    for (size_t i = 0; i + 1 < size && name.size() < longest; i += 2) {
        if (record[i] == 0 && record[i + 1] == 0)
            break;
        name += char(record[i + 1]);
    }
    return name;
}

bool IsPlainName(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\") == std::string::npos &&
           name.find('\0') == std::string::npos;
}

int ListPhoneFiles(CP2KApi& api, const char* pattern, PhoneFileRecord* records)
{
    int count = api.FileGetCountEx(pattern);
    // A failed count asks for no list; a count of none is still followed by
    // the list call, as the phone takes the two as a pair.
    if (count < 0)
        return -1;
    int listed = api.FileGetList(records, count, kPhoneFileListSize);
    // The smallest of the three numbers counts, so a caller stays within the records: a count of
    // 10 with 8 listed gives 8.
    return listed < 0 ? -1 : std::min(listed, std::min(count, kPhoneFileListSize));
}

std::string BuildSkinLists(int fileCount)
{
    SkinFiles.Clear();
    SkinDirs.Clear();
    size_t prefix = std::strlen(PhoneSkinsPath);
    for (int i = 0; i < fileCount; ++i) {
        const PhoneFileRecord& record = PhoneFileList[i];
        if (!std::strstr(record.path, PhoneSkinsPath))
            continue;
        if (P2KFILE* file = SkinFiles.AddNew())
            FillFile(*file, record.path, int(record.size), record.path);
    }
    std::string refused;
    for (int i = 0; i < SkinFiles.Count(); ++i) {
        const P2KFILE file = *SkinFiles.Item(i);
        // With a skins path of "/a/s/", the file "/a/s/Blue/x.gif" leaves "Blue/x.gif" and so the
        // folder "Blue". The minimum keeps the pointer inside a path shorter than the prefix.
        const char* rest = file.path + std::min(prefix, std::strlen(file.path));
        const char* slash = std::strchr(rest, '/');
        // A file lying directly in the skins folder belongs to no skin; it stays in SkinFiles
        // only.
        if (!slash)
            continue;
        std::string name(rest, size_t(slash - rest));
        if (!IsPlainName(name)) {
            // The quotes make this a whole-name search: without them "." would count as already
            // named once ".." is there.
            if (refused.find("'" + name + "'") == std::string::npos)
                refused += (refused.empty() ? "'" : ", '") + name + "'";
            continue;
        }
        P2KDIR* dir = FindSkinDir(name);
        if (!dir) {
            dir = SkinDirs.AddNew();
            if (!dir)
                continue;
            CopyFixedText(dir->name, sizeof dir->name, name);
            dir->total = 0;
        }
        // Added as unsigned because a signed sum may not overflow: 2,000,000,000 and 1,000,000,000
        // bytes read back through SizeInKb as 3,000,000,000.
        dir->total = int(unsigned(dir->total) + unsigned(file.size));
        dir->files.Add(file);
    }
    return refused;
}

void BuildPictureList(int fileCount)
{
    PictureFiles.Clear();
    size_t prefix = std::strlen(PhonePictureDir);
    for (int i = 0; i < fileCount; ++i) {
        const PhoneFileRecord& record = PhoneFileList[i];
        if (!std::strstr(record.path, PhonePictureDir) || !IsPicturePath(record.path))
            continue;
        if (P2KFILE* file = PictureFiles.AddNew())
            FillFile(*file, record.path + std::min(prefix, std::strlen(record.path)), int(record.size), record.path);
    }
}

int CompareLoweredNames(const char* candidate, const char* best)
{
    return Lowered(candidate, kComparedName) < Lowered(best, kComparedName);
}
