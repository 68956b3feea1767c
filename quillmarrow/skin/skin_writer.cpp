#include "skin_writer.h"

#include "crc32.h"
#include "dat_archive.h"
#include "file_name_lookup.h"
#include "file_transaction.h"
#include "picture_extraction.h"

#include <array>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kWallpaperElement = 1015;

bool FileExists(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0;
}

// The extensions an element's picture may lie under, the recorded one first.
std::array<const char*, 2> PictureExtensions(const std::string& recorded) {
    if (recorded == ".jpg")
        return {".jpg", ".gif"};
    return {".gif", ".jpg"};
}

enum class PictureRead { Found, Absent, Failed };

// Reads a whole file onto the end of bytes. Absent when there is no such
// file; Failed, with errno set and bytes as before, when it cannot be read.
PictureRead AppendFile(const std::string& path, std::string& bytes) {
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return errno == ENOENT ? PictureRead::Absent : PictureRead::Failed;
    const size_t start = bytes.size();
    struct stat info;
    bool ok = ::fstat(descriptor, &info) == 0;
    // One byte more than the file's size tells a file that grew meanwhile;
    // a read that fills less has met the file's end.
    bytes.resize(start + (ok ? static_cast<size_t>(info.st_size) : 0) + 1);
    size_t filled = start;
    while (ok) {
        if (filled == bytes.size())
            bytes.resize(bytes.size() * 2);
        const size_t wanted = bytes.size() - filled;
        const ssize_t got = ::read(descriptor, &bytes[filled], wanted);
        if (got < 0) {
            ok = errno == EINTR;
            continue;
        }
        filled += static_cast<size_t>(got);
        if (static_cast<size_t>(got) < wanted)
            break;
    }
    const int error = errno;
    ::close(descriptor);
    bytes.resize(ok ? filled : start);
    errno = error;
    return ok ? PictureRead::Found : PictureRead::Failed;
}

// Appends the picture of an element from the working folder to archive,
// under the recorded extension first, else the other. Absent when neither
// file is there; a file that is there but cannot be read sets error.
PictureRead AppendElementPicture(const std::string& workingFolder, int id, const std::string& recorded,
                                 std::string& archive, std::string& error) {
    for (const char* extension : PictureExtensions(recorded)) {
        const std::string path = workingFolder + PictureFileBase(id) + extension;
        const PictureRead read = AppendFile(path, archive);
        if (read == PictureRead::Failed)
            error = "Could not read the picture \"" + path + "\": " + std::strerror(errno);
        if (read != PictureRead::Absent)
            return read;
    }
    return PictureRead::Absent;
}

// The folder without its trailing '/'.
std::string WithoutSlash(const std::string& folder) {
    return folder.size() > 1 && folder.back() == '/' ? folder.substr(0, folder.size() - 1) : folder;
}

bool IsSameFolder(const std::string& a, const std::string& b) {
    std::error_code error;
    return std::filesystem::equivalent(WithoutSlash(a), WithoutSlash(b), error);
}

bool EqualIgnoringCase(const std::string& a, const std::string& b) {
    return FileSystemText(a).CmpNoCase(FileSystemText(b)) == 0;
}

// Whether one of the .ski's picture lines names the archive number ("1",
// "2"...). A .ski that cannot be read counts as naming it.
bool SkiNamesArchive(const std::string& skiFile, const std::string& archiveNumber) {
    std::string text;
    if (!ReadWholeFile(skiFile, text))
        return true;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        std::string type, id, offset, length, archive;
        if (fields >> type >> id >> offset >> length >> archive && type == kPictureType && archive == archiveNumber)
            return true;
    }
    return false;
}

// The other skin in folder whose pictures lie in the archive: the skin the
// archive's name without ".dat" names (its first archive), or a skin named
// by that less trailing digits whose picture lines use those digits
// ("Sun1.dat" is also the second archive of "Sun"). Empty when none.
std::string OtherSkinOwning(const std::string& folder, const std::string& archiveName, const std::string& skinName) {
    const std::string stem = archiveName.substr(0, archiveName.size() - 4);  // without ".dat"
    for (size_t split = stem.size(); split > 0; --split) {
        const std::string otherName = stem.substr(0, split);
        const std::string archiveNumber = stem.substr(split);
        if (!archiveNumber.empty() && !std::isdigit(static_cast<unsigned char>(archiveNumber.front())))
            break;
        if (EqualIgnoringCase(otherName, skinName))
            continue;
        const std::string ski =
            FileSystemPath(FindFileIgnoringCase(FileSystemText(folder), FileSystemText(otherName + ".ski")));
        if (FileExists(ski) && (archiveNumber.empty() || SkiNamesArchive(ski, archiveNumber)))
            return SkinNameOf(ski);
    }
    return std::string();
}

}  // namespace

std::string SkinNameOf(const std::string& skinFile) {
    std::string name = NameOfPath(skinFile);
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos && dot > 0)
        name.erase(dot);
    return name;
}

bool IsInstallableSkinName(const std::string& name) {
    if (name.empty())
        return false;
    for (char c : name) {
        const unsigned char byte = static_cast<unsigned char>(c);
        if (byte <= ' ' || byte >= 0x7F || c == '\\')
            return false;
    }
    return true;
}

SkinSavePlan PlanSkinSave(const SkinDocument& document, const SkinElementTables& tables,
                          const SkinSaveSettings& settings, SkinSaveProgress& progress) {
    SkinSavePlan plan;
    const std::string skinName = SkinNameOf(settings.skinFile);
    const char partitionLetter = settings.partition.size() >= 2 ? settings.partition[1] : 'a';
    const int wallpaperRow = tables.elementRow[kWallpaperElement];
    std::map<std::string, std::string> archives;
    std::set<std::string> owned;
    std::set<std::string> kept;

    for (int r = 0; r < document.GetRowCount(); ++r) {
        SkinDocument::Row row = document.GetRow(r);
        progress.Progress(r + 1, "ID: " + row[1] + "  Type: " + row[0]);
        if (row[0] == kTextType) {
            row[2] = WithPartition(row[2], partitionLetter);
            if (r == wallpaperRow)
                plan.wallpaperPhonePath = row[2];
            plan.savedRows.emplace_back(r, row);
        } else if (row[0] == kPictureType) {
            if (!row[4].empty() && !IsPlainDecimal(row[4])) {
                plan.error = "The picture line of element " + row[1] + " names the archive \"" + row[4] +
                             "\", which is no number.";
                return plan;
            }
            const std::string archiveName = skinName + DatArchiveSuffix(row[4]) + ".dat";
            owned.insert(archiveName);
            int id = 0;
            if (!ParseElementId(row[1], id))
                continue;  // no picture can lie under such a name
            const std::string& recorded = tables.pictureType[static_cast<size_t>(id)];
            std::string& archive = archives[archiveName];
            const size_t offset = archive.size();
            switch (AppendElementPicture(settings.workingFolder, id, recorded, archive, plan.error)) {
            case PictureRead::Failed:
                return plan;
            case PictureRead::Absent:
                if (!recorded.empty())
                    plan.missingPictures.push_back(id);
                continue;
            case PictureRead::Found:
                break;
            }
            const size_t length = archive.size() - offset;
            if (settings.lightSkin &&
                Crc32Update(0, archive.data() + offset, length) == tables.pictureChecksum[static_cast<size_t>(id)]) {
                archive.resize(offset);
                continue;
            }
            kept.insert(archiveName);
            row[2] = std::to_string(offset);
            row[3] = std::to_string(length);
            plan.savedRows.emplace_back(r, row);
        }
        plan.skiText += FormatSkiLine(row);
    }

    for (auto& archive : archives) {
        if (!kept.count(archive.first))
            continue;  // every picture of it left out
        archive.second += kCreatorText;
        plan.archives.emplace_back(archive.first, std::move(archive.second));
    }
    plan.ownedArchives.assign(owned.begin(), owned.end());
    return plan;
}

namespace {

// Where the command files of a save go and what they put before file names.
struct CommandFilePlace {
    std::string folder;
    std::string localPrefix;
    std::string installFile;
    std::string uninstallFile;
};

CommandFilePlace PlaceCommandFiles(const std::string& skinFolder, const std::string& skinName,
                                   const SkinSaveFiles& files) {
    const std::string folderName = NameOfPath(WithoutSlash(skinFolder));
    CommandFilePlace place;
    if (files.packageMode) {
        place.folder = FolderOfPath(WithoutSlash(skinFolder));
        place.localPrefix = "skin\\";
        place.installFile = place.folder + kInstallTemporaryName;
        place.uninstallFile = place.folder + kUninstallTemporaryName;
        return place;
    }
    place.folder = files.options.inSkinFolder ? skinFolder : FolderOfPath(WithoutSlash(skinFolder));
    place.localPrefix = files.options.inSkinFolder ? std::string() : folderName + "\\";
    place.installFile = place.folder + InstallFileName(skinName);
    place.uninstallFile = place.folder + UninstallFileName(skinName);
    return place;
}

// Every file name a save writes into the skin's folder.
std::set<std::string> SkinFileNames(const SkinSavePlan& plan, const std::string& skinName) {
    std::set<std::string> names{skinName + ".ski", InstallFileName(skinName), UninstallFileName(skinName)};
    for (const auto& archive : plan.archives)
        names.insert(archive.first);
    return names;
}

}  // namespace

SkinSaveResult WriteSkinFiles(const SkinSavePlan& plan, const SkinSaveSettings& settings,
                              const SkinSaveFiles& files) {
    SkinSaveResult result;
    if (!plan.error.empty()) {
        result.error = plan.error;
        return result;
    }
    const std::string folder = FolderOfPath(settings.skinFile);
    const std::string skinName = SkinNameOf(settings.skinFile);
    FileTransaction transaction;

    std::set<std::string> written;
    for (const auto& archive : plan.archives) {
        const std::string other = OtherSkinOwning(folder, archive.first, skinName);
        if (!other.empty()) {
            result.error = "The archive \"" + archive.first + "\" would overwrite the pictures of the skin \"" +
                           other + "\" in the same folder!\r\nSave the skin with another name or in another folder!";
            return result;
        }
        if (!transaction.Write(folder + archive.first, archive.second)) {
            result.error = transaction.Error();
            return result;
        }
        written.insert(archive.first);
        result.archives.push_back(folder + archive.first);
    }
    for (const std::string& name : plan.ownedArchives) {
        const std::string existing = FileSystemPath(FindFileIgnoringCase(FileSystemText(folder), FileSystemText(name)));
        if (FileExists(existing) && !written.count(NameOfPath(existing)) &&
            OtherSkinOwning(folder, NameOfPath(existing), skinName).empty())
            transaction.Remove(existing);
    }

    if (!files.wallpaperFile.empty()) {
        const std::string name = NameOfPath(files.wallpaperFile);
        result.wallpaperFile = folder + name;
        if (!IsSameFolder(FolderOfPath(files.wallpaperFile), folder)) {
            std::string picture;
            if (SkinFileNames(plan, skinName).count(name)) {
                result.error = "The wallpaper \"" + files.wallpaperFile + "\" has the name of a file of the skin itself!";
                return result;
            }
            if (!ReadWholeFile(files.wallpaperFile, picture)) {
                result.error = "Could not read the wallpaper \"" + files.wallpaperFile + "\": " + std::strerror(errno);
                return result;
            }
            if (!transaction.Write(result.wallpaperFile, picture)) {
                result.error = transaction.Error();
                return result;
            }
        }
    }

    if (files.commandFiles) {
        const CommandFilePlace place = PlaceCommandFiles(folder, skinName, files);
        CommandFileInput input;
        input.skinName = skinName;
        input.partition = settings.partition;
        input.localPrefix = place.localPrefix;
        for (const std::string& archive : result.archives)
            input.archives.push_back(NameOfPath(archive));
        input.wallpaperPhonePath = plan.wallpaperPhonePath;
        input.wallpaperFileName = NameOfPath(result.wallpaperFile);
        CommandFileTexts texts;
        std::string problem;
        if (!BuildCommandFiles(input, files.options, texts, problem)) {
            result.error = "The name \"" + problem + "\" cannot stand in a command file!";
            return result;
        }
        if (!transaction.Write(place.installFile, texts.install) ||
            !transaction.Write(place.uninstallFile, texts.uninstall)) {
            result.error = transaction.Error();
            return result;
        }
        result.installFile = place.folder + InstallFileName(skinName);
        if (files.packageMode) {
            result.installTemporary = place.installFile;
            result.uninstallTemporary = place.uninstallFile;
        }
    }

    // The .ski goes last: it names the archives' new contents.
    if (!transaction.Write(settings.skinFile, plan.skiText) || !transaction.Commit()) {
        result.error = transaction.Error();
        return result;
    }
    result.saved = true;
    return result;
}

void ApplySavedRows(const SkinSavePlan& plan, SkinDocument& document) {
    for (const auto& saved : plan.savedRows)
        for (int col = 0; col < kSkiFieldCount; ++col)
            document.SetCell(saved.first, col, saved.second[static_cast<size_t>(col)]);
}
