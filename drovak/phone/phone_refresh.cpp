/*
 * Reads a connected phone's state into the manager's globals in two steps. ReadPhoneState comes
 * first because it sets PhoneSkinsDisk and PhoneSkinsPath; ReadSkinLists then lists that disk and
 * has BuildSkinLists pick out the skins by that path. A step that fails names what it could not
 * read in unread and returns false at once, so globals set before that point keep their new
 * values.
 */
#include "phone_refresh.h"

#include "fixed_text.h"
#include "manager_globals.h"
#include "phone_file_transaction.h"
#include "phone_view.h"

#include <cstring>
#include <string>

namespace {

constexpr int kSelectedSkinSeem = 0x0300;
constexpr int kSelectedSkinSeemAlternative = 0x0308;

bool FirstUnitIsZero()
{
    return SeemBuffer[0] == 0 && SeemBuffer[1] == 0;
}

void ReadSelectedSkin(CP2KApi& api)
{
    api.SeemRead(kSelectedSkinSeem, 1, 0, 0, SeemBuffer, sizeof SeemBuffer);
    // A record that starts with a 0 unit would give an empty name, so the alternative is read into
    // the same buffer.
    if (FirstUnitIsZero())
        api.SeemRead(kSelectedSkinSeemAlternative, 1, 0, 0, SeemBuffer, sizeof SeemBuffer);
    CopyFixedText(SelectedSkinName, sizeof SelectedSkinName,
                  SelectedSkinFromSeem(SeemBuffer, sizeof SeemBuffer, sizeof SelectedSkinName - 1));
    LogLine(LogBlack, "Selected skin: %s", SelectedSkinName);
}

// Asks each volume's free space (for its log lines) and notes whether the
// phone has the volume "/c/"; false when the volume list cannot be read.
bool ReadVolumes(CP2KApi& api)
{
    char volumes[P2K_VOLUME_LIST_MAX] = "";
    if (api.GetVolInfo(volumes) == -1)
        return false;
    // Forces an end inside the buffer: without it, a name running up to the last byte would never
    // reach the code below that finishes it.
    volumes[sizeof volumes - 1] = 0;
    PhoneHasDiskC = 0;
    std::string name;
    for (size_t i = 0; i < sizeof volumes; ++i) {
        unsigned char c = static_cast<unsigned char>(volumes[i]);
        if (c != P2K_VOLUME_SEPARATOR && c != 0) {
            name += char(c);
            continue;
        }
        // A separator or a 0 has ended a name: "/c" gets its slash, becomes "/c/" and sets the
        // flag. Two separators in a row leave the name empty and ask nothing of the phone.
        if (!name.empty()) {
            name += "/";
            api.GetVolFreeSpace(name.c_str());
            if (name == "/c/")
                PhoneHasDiskC = 1;
            name.clear();
        }
        // A separator directly followed by 0 also ends the list; the index test keeps that look
        // ahead inside the buffer.
        if (c == 0 || (i + 1 < sizeof volumes && volumes[i + 1] == 0))
            break;
    }
    const char* disk = PhoneHasDiskC ? "/c/" : "/a/";
    CopyFixedText(PhoneSkinsDisk, sizeof PhoneSkinsDisk, disk);
    CopyFixedText(PhoneSkinsPath, sizeof PhoneSkinsPath, std::string(disk) + SkinsSubPath);
    CopyFixedText(PhonePictureDir, sizeof PhonePictureDir, std::string(disk) + "mobile/picture/");
    return true;
}

// Only the disk letter of the manual path counts; a path too short to have
// one leaves the detected disk.
void ApplyManualSkinsDisk()
{
    size_t length = std::strlen(ManualSkinsPath);
    // Relies on ReadVolumes having filled the disk already: a manual path starting "/c" turns
    // "/a/" into "/c/" by this one character.
    if (length >= 2)
        PhoneSkinsDisk[1] = ManualSkinsPath[1];
    // The slash is added only while it and the closing 0 still fit.
    if (length > 0 && ManualSkinsPath[length - 1] != '/' && length + 1 < sizeof ManualSkinsPath)
        std::strcat(ManualSkinsPath, "/");
    CopyFixedText(PhoneSkinsPath, sizeof PhoneSkinsPath, std::string(PhoneSkinsDisk) + SkinsSubPath);
}

void LogSkinDirs()
{
    for (int i = 0; i < SkinDirs.Count(); ++i) {
        P2KDIR* dir = SkinDirs.Item(i);
        LogLine(LogBlack, "----");
        LogLine(LogBlack, "Dir: %s", dir->name);
        LogLine(LogBlack, "Size: %2.1f KB", SizeInKb(dir->total));
        LogLine(LogBlack, "  Files:");
        for (int j = 0; j < dir->files.Count(); ++j) {
            P2KFILE* file = dir->files.Item(j);
            LogLine(LogBlack, "     %s, %2.1f KB", file->path, SizeInKb(file->size));
        }
    }
}

}  // namespace

bool ReadPhoneState(CP2KApi& api, std::vector<std::string>& unread)
{
    // Whatever an unfinished change left on the phone is put right
    // before the phone's files are listed.
    RecoverPhoneFiles(api);
    ReadSelectedSkin(api);
    if (!ReadVolumes(api)) {
        unread.push_back("the volumes");
        return false;
    }
    if (!AutodetectSkinsPath)
        ApplyManualSkinsDisk();
    LogLine(LogBlack, "Skins path: '%s'", PhoneSkinsPath);
    return true;
}

bool ReadSkinLists(CP2KApi& api, std::vector<std::string>& unread)
{
    std::string pattern = std::string(PhoneSkinsDisk) + "*";
    int count = ListPhoneFiles(api, pattern.c_str(), PhoneFileList);
    if (count < 0) {
        unread.push_back("the file list");
        return false;
    }
    PhoneFileCount = count;
    std::string refused = BuildSkinLists(PhoneFileCount);
    if (!refused.empty())
        LogLine(LogRed, "Skin folders not listed, their names are not plain folder names: %s", refused.c_str());
    LogSkinDirs();
    return true;
}
