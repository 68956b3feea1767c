#include "skin_writer.h"

#include "crc32.h"
#include "dat_archive.h"
#include "file_name_lookup.h"
#include "file_transaction.h"
#include "file_transaction_recovery.h"
#include "file_transaction_steps.h"
#include "folder_lock.h"
#include "picture_extraction.h"
#include "text_table.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <sys/stat.h>

namespace {

constexpr int kWallpaperElement = 1015;

bool FileExists(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0;
}

bool IsRegularFile(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// The extensions an element's picture may lie under, the recorded one first.
std::array<const char*, 2> PictureExtensions(const std::string& recorded) {
    if (recorded == ".jpg")
        return {".jpg", ".gif"};
    return {".gif", ".jpg"};
}

enum class PictureRead { Found, Absent, Failed };

// Appends the picture of an element from the working folder to archive,
// under the recorded extension first, else the other. Absent when neither
// file is there; a file that is there but cannot be read sets error.
PictureRead AppendElementPicture(const std::string& workingFolder, int id, const std::string& recorded,
                                 std::string& archive, std::string& error) {
    for (const char* extension : PictureExtensions(recorded)) {
        const std::string path = workingFolder + PictureFileBase(id) + extension;
        std::string picture;
        const WholeFileRead read = ReadPictureFile(path, picture);
        if (read.status == WholeFileStatus::Missing)
            continue;
        if (!read.Ok()) {
            error = "Could not read the picture \"" + path + "\": " + read.Why();
            return PictureRead::Failed;
        }
        archive += picture;
        return PictureRead::Found;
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
    if (!ReadWholeFile(skiFile, kMaxTextTableBytes, text).Ok())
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

// The entry of names that is name, else one that is name in another letter
// case; empty when none is.
std::string FindName(const std::vector<std::string>& names, const std::string& name) {
    if (std::find(names.begin(), names.end(), name) != names.end())
        return name;
    for (const std::string& entry : names)
        if (EqualIgnoringCase(entry, name))
            return entry;
    return std::string();
}

// The other skin in folder, whose entries are names, that the archive's
// pictures belong to: the skin the archive's name without ".dat" names (its
// first archive), or a skin named by that less trailing digits whose
// picture lines use those digits ("Sun1.dat" is also the second archive of
// "Sun"). A skin whose save was cut off owns every archive of its form, as
// its .ski may be aside and either version may come back. Empty when none.
std::string OtherSkinOwning(const std::string& folder, const std::vector<std::string>& names,
                            const std::string& archiveName, const std::string& skinName) {
    const std::string stem = archiveName.substr(0, archiveName.size() - 4);  // without ".dat"
    for (size_t split = stem.size(); split > 0; --split) {
        const std::string otherName = stem.substr(0, split);
        const std::string archiveNumber = stem.substr(split);
        if (!archiveNumber.empty() && !std::isdigit(static_cast<unsigned char>(archiveNumber.front())))
            break;
        if (EqualIgnoringCase(otherName, skinName))
            continue;
        const std::string ski = FindName(names, otherName + ".ski");
        if (!ski.empty() && FileExists(folder + ski) &&
            (archiveNumber.empty() || SkiNamesArchive(folder + ski, archiveNumber)))
            return SkinNameOf(ski);
        if (!FindName(names, NameOfPath(JournalBeside(otherName + ".ski"))).empty())
            return otherName;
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

SkinSavePlan PlanSkinSave(const SkinDocument& document, const SkinElementTables& tables,
                          const SkinSaveSettings& settings, SkinSaveProgress& progress) {
    SkinSavePlan plan;
    const std::string skinName = SkinNameOf(settings.skinFile);
    const char partitionLetter = settings.partition.size() >= 2 ? settings.partition[1] : 'a';
    const int wallpaperRow = tables.elementRow[kWallpaperElement];
    std::map<std::string, std::string> archives;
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
        // An archive the loader would refuse to read must never replace
        // one it can read: the skin could not be opened again.
        if (archive.second.size() > kMaxDatArchiveBytes) {
            plan.error = "The archive \"" + archive.first + "\" would hold more than 64 MiB of pictures, " +
                         "more than a skin can be opened with.";
            plan.archives.clear();
            return plan;
        }
        plan.archives.emplace_back(archive.first, std::move(archive.second));
    }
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

// Whether name is an archive name of the skin, S + ".dat" or S + digits +
// ".dat", in any letter case.
bool IsArchiveName(const std::string& name, const std::string& skinName) {
    constexpr size_t kExtension = 4;  // ".dat"
    if (name.size() < skinName.size() + kExtension ||
        !EqualIgnoringCase(name.substr(name.size() - kExtension), ".dat") ||
        !EqualIgnoringCase(name.substr(0, skinName.size()), skinName))
        return false;
    const std::string number = name.substr(skinName.size(), name.size() - kExtension - skinName.size());
    return number.find_first_not_of("0123456789") == std::string::npos;
}

// Whether name, an entry of folder among names, is one of the skin's
// archives that no other skin in the folder owns.
bool IsArchiveOfSkin(const std::string& folder, const std::vector<std::string>& names, const std::string& name,
                     const std::string& skinName) {
    return IsArchiveName(name, skinName) && OtherSkinOwning(folder, names, name, skinName).empty();
}

// A wallpaper copied into the skin's folder: a picture file of a name that
// is not hidden.
bool IsWallpaperName(const std::string& name) {
    static const char* const kPictureExtensions[] = {".gif", ".jpg", ".jpeg", ".jpe", ".bmp", ".png",
                                                     ".pcx", ".pnm", ".ppm", ".pgm", ".pbm", ".tif",
                                                     ".tiff", ".tga", ".iff", ".xpm", ".ico", ".cur", ".ani"};
    const size_t dot = name.rfind('.');
    if (name.empty() || name[0] == '.' || dot == std::string::npos)
        return false;
    const std::string extension = name.substr(dot);
    return std::any_of(std::begin(kPictureExtensions), std::end(kPictureExtensions),
                       [&extension](const char* picture) { return EqualIgnoringCase(extension, picture); });
}

// The entries of the skin's folder that tell which archives other skins
// own: handed over by a save that has listed them, else listed on first
// need.
struct SkinFolderEntries {
    bool listed = false;
    // Why the folder could not be listed; empty when it was.
    std::string failure;
    std::vector<std::string> names;
};

// Why a journal whose scope could not list the skin's folder is refused,
// in place of the refusal that names the archive it could not judge.
std::string UncheckedJournal(const std::string& journal, const SkinFolderEntries& entries) {
    return entries.failure + ", so \"" + journal + "\" cannot be checked. Nothing was changed.";
}

// The files a save of the skin writes or removes, and so the only ones its
// journal may name: in the skin's folder its .ski, archives that no other
// skin there owns, command files and wallpaper copy; in the parent its
// command files and those of a package. An archive is none of them while
// the folder cannot be listed.
JournalScope SkinSaveScope(const std::string& skinFile, const std::shared_ptr<SkinFolderEntries>& entries) {
    const std::string folder = FolderOfPath(skinFile);
    const std::string parent = FolderOfPath(WithoutSlash(folder));
    const std::string skiName = NameOfPath(skinFile);
    const std::string skinName = SkinNameOf(skinFile);
    const auto isArchive = [=](const std::string& name) {
        if (!IsArchiveName(name, skinName))
            return false;
        if (!entries->listed) {
            entries->listed = true;
            if (!file_steps::ListFolder(folder, entries->names))
                entries->failure = "Could not list the folder \"" + folder + "\": " + std::strerror(errno);
        }
        return entries->failure.empty() && OtherSkinOwning(folder, entries->names, name, skinName).empty();
    };
    return [=](const std::string& path) {
        const std::string name = NameOfPath(path);
        const std::string at = FolderOfPath(path);
        const bool commandFile = name == InstallFileName(skinName) || name == UninstallFileName(skinName);
        if (at == folder)
            return name == skiName || commandFile || IsWallpaperName(name) || isArchive(name);
        return at == parent && (commandFile || name == kInstallTemporaryName || name == kUninstallTemporaryName);
    };
}

}  // namespace

namespace {

// One save's writes, all into one transaction.
class SkinFilesWriter {
public:
    SkinFilesWriter(const SkinSavePlan& plan, const SkinSaveSettings& settings, const SkinSaveFiles& files,
                    SkinSaveResult& result)
        : plan_(plan), settings_(settings), files_(files), result_(result),
          folder_(FolderOfPath(settings.skinFile)), skinName_(SkinNameOf(settings.skinFile)),
          entries_(std::make_shared<SkinFolderEntries>()),
          transaction_(JournalBeside(settings.skinFile), SkinSaveScope(settings.skinFile, entries_)) {}

    bool Write() {
        if (!Check(transaction_.List(folder_, names_))) {
            if (!entries_->failure.empty())
                result_.error = "A change cut off before could not be finished: " +
                                UncheckedJournal(JournalBeside(settings_.skinFile), *entries_);
            return false;
        }
        // The scope judges the save's files by the folder as the save found
        // it, after a save cut off before is finished.
        *entries_ = {true, std::string(), names_};
        RemoveLeftovers();
        // The .ski goes last: it names the archives' new contents.
        return WriteArchives() && RemoveOtherArchives() && CopyWallpaper() && WriteCommandFiles() &&
               Check(transaction_.Write(settings_.skinFile, plan_.skiText)) && Check(transaction_.Commit());
    }

private:
    bool Check(bool done) {
        if (!done) {
            result_.error = transaction_.Error();
            result_.oldFilesKept = transaction_.OldFilesKept();
        }
        return done;
    }

    bool Refuse(const std::string& error) {
        result_.error = error;
        return false;
    }

    // Temporaries and backups of the skin's files that processes cut off
    // before there were journals left behind.
    void RemoveLeftovers() {
        const std::string wallpaper = NameOfPath(files_.wallpaperFile);
        transaction_.RemoveLeftovers(folder_, names_, [this, &wallpaper](const std::string& name) {
            return name == NameOfPath(settings_.skinFile) || name == InstallFileName(skinName_) ||
                   name == UninstallFileName(skinName_) || (!wallpaper.empty() && name == wallpaper) ||
                   IsArchiveOfSkin(folder_, names_, name, skinName_);
        });
    }

    bool WriteArchives() {
        for (const auto& archive : plan_.archives) {
            const std::string other = OtherSkinOwning(folder_, names_, archive.first, skinName_);
            if (!other.empty())
                return Refuse("The archive \"" + archive.first + "\" would overwrite the pictures of the skin \"" +
                              other + "\" in the same folder!\r\nSave the skin with another name or in another folder!");
            if (!Check(transaction_.Write(folder_ + archive.first, archive.second)))
                return false;
            written_.insert(archive.first);
            result_.archives.push_back(folder_ + archive.first);
        }
        return true;
    }

    // The skin's archives in its folder, as they are named there, that the
    // save does not write.
    bool RemoveOtherArchives() {
        for (const std::string& name : names_)
            if (!written_.count(name) && IsArchiveOfSkin(folder_, names_, name, skinName_) &&
                IsRegularFile(folder_ + name) && !Check(transaction_.Remove(folder_ + name)))
                return false;
        return true;
    }

    bool CopyWallpaper() {
        if (files_.wallpaperFile.empty())
            return true;
        const std::string name = NameOfPath(files_.wallpaperFile);
        result_.wallpaperFile = folder_ + name;
        if (IsSameFolder(FolderOfPath(files_.wallpaperFile), folder_))
            return true;
        if (SkinFileNames(plan_, skinName_).count(name))
            return Refuse("The wallpaper \"" + files_.wallpaperFile + "\" has the name of a file of the skin itself!");
        // Only a picture's name is a file a save of the skin owns.
        if (!IsWallpaperName(name))
            return Refuse("The wallpaper \"" + files_.wallpaperFile +
                          "\" has no picture's name (such as .jpg, .gif, .bmp or .png), so it is not copied into the "
                          "skin's folder!\r\nRename it and choose it again.");
        std::string picture;
        const WholeFileRead read = ReadPictureFile(files_.wallpaperFile, picture);
        if (!read.Ok())
            return Refuse("Could not read the wallpaper \"" + files_.wallpaperFile + "\": " + read.Why());
        return Check(transaction_.Write(result_.wallpaperFile, picture));
    }

    bool WriteCommandFiles() {
        if (!files_.commandFiles)
            return true;
        const CommandFilePlace place = PlaceCommandFiles(folder_, skinName_, files_);
        CommandFileInput input;
        input.skinName = skinName_;
        input.partition = settings_.partition;
        input.localPrefix = place.localPrefix;
        for (const std::string& archive : result_.archives)
            input.archives.push_back(NameOfPath(archive));
        input.wallpaperPhonePath = plan_.wallpaperPhonePath;
        input.wallpaperFileName = NameOfPath(result_.wallpaperFile);
        CommandFileTexts texts;
        std::string problem;
        if (!BuildCommandFiles(input, files_.options, texts, problem)) {
            if (files_.commandFilesNeeded)
                return Refuse(problem);
            result_.commandFilesProblem = problem;
            return true;
        }
        if (place.folder != folder_) {
            // Skins of one name in sibling folders, and every package, write
            // the same command files here: each save holds the folder until
            // its commit is done, or one's sweep of leftovers takes the
            // other's temporaries and backups.
            if (!IsSameFolder(place.folder, folder_))
                commandFolderLock_ = FolderLock(place.folder, FolderLock::Wait);
            std::vector<std::string> names;
            if (!Check(transaction_.List(place.folder, names)))
                return false;
            transaction_.RemoveLeftovers(place.folder, names, [&place](const std::string& name) {
                return name == NameOfPath(place.installFile) || name == NameOfPath(place.uninstallFile);
            });
        }
        if (!Check(transaction_.Write(place.installFile, texts.install)) ||
            !Check(transaction_.Write(place.uninstallFile, texts.uninstall)))
            return false;
        result_.installFile = place.folder + InstallFileName(skinName_);
        if (files_.packageMode) {
            result_.installTemporary = place.installFile;
            result_.uninstallTemporary = place.uninstallFile;
        }
        return true;
    }

    const SkinSavePlan& plan_;
    const SkinSaveSettings& settings_;
    const SkinSaveFiles& files_;
    SkinSaveResult& result_;
    const std::string folder_;
    const std::string skinName_;
    const std::shared_ptr<SkinFolderEntries> entries_;
    // Held from the sweep of the command files' folder until the
    // transaction has ended, undo included.
    FolderLock commandFolderLock_;
    FileTransaction transaction_;
    // The skin folder's entries as the save found them.
    std::vector<std::string> names_;
    std::set<std::string> written_;
};

}  // namespace

SkinSaveResult WriteSkinFiles(const SkinSavePlan& plan, const SkinSaveSettings& settings,
                              const SkinSaveFiles& files) {
    SkinSaveResult result;
    if (!plan.error.empty()) {
        result.error = plan.error;
        return result;
    }
    result.saved = SkinFilesWriter(plan, settings, files, result).Write();
    return result;
}

JournalRecovery RecoverSkinSave(const std::string& skinFile) {
    const auto entries = std::make_shared<SkinFolderEntries>();
    JournalRecovery recovery = RecoverFileTransaction(JournalBeside(skinFile), SkinSaveScope(skinFile, entries));
    if (recovery.outcome == JournalRecovery::Outcome::Refused && !entries->failure.empty()) {
        // The journal may well be the skin's own, its save cut off in the
        // moves: no one can tell the files whole.
        recovery.error = UncheckedJournal(JournalBeside(skinFile), *entries);
        recovery.filesWhole = false;
    }
    return recovery;
}

void ApplySavedRows(const SkinSavePlan& plan, SkinDocument& document) {
    for (const auto& saved : plan.savedRows)
        for (int col = 0; col < kSkiFieldCount; ++col)
            document.SetCell(saved.first, col, saved.second[static_cast<size_t>(col)]);
}
