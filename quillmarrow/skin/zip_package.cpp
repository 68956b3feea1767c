#include "zip_package.h"

#include "file_transaction.h"
#include "whole_file.h"

#include <wx/log.h>
#include <wx/strconv.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <set>
#include <system_error>

namespace fs = std::filesystem;

namespace {

constexpr size_t kCopyChunk = 64 * 1024;
constexpr uint32_t kUnixTypeMask = 0170000;
constexpr uint32_t kUnixRegularFile = 0100000;
constexpr uint32_t kUnixFolder = 0040000;
constexpr uint8_t kMadeByUnix = 3;
constexpr uint32_t kCentralHeaderSignature = 0x02014b50;
constexpr size_t kCentralHeaderSize = 46;
constexpr size_t kEndRecordSize = 22;
constexpr size_t kMaxZipComment = 0xFFFF;
constexpr uint32_t kUtf8NameFlag = 0x800;
// Entries are unpacked below this folder of the target; the model scan
// looks for skin.csv one level down only, so a module being unpacked is
// never taken for an installed one.
constexpr char kStagingFolder[] = ".extracting";

wxString Shown(const std::string& path) {
    return wxString(path.c_str(), *wxConvFileName);
}

void Report(const wxString& message, const wxString& reason) {
    wxLogError("%s", message);
    if (!reason.empty())
        wxLogError("%s", reason);
}

void ReportUnreadableEntry(const wxString& name, const wxString& reason) {
    Report("Can not read zip entry '" + name + "'.", reason);
}

wxString TooLarge(const char* what, uint64_t limit) {
    return wxString::Format("The %s unpacks to more than %llu MiB.", what,
                            static_cast<unsigned long long>(limit >> 20));
}

bool OnlyDots(const wxString& part) {
    return part.find_first_not_of('.') == wxString::npos;
}

// The entry's path below the extraction folder, '/'-separated in the file
// system's encoding; false, with the reason, when the entry is refused.
bool EntryPath(const wxZipEntry& entry, std::string& relative, wxString& reason) {
    wxString name = entry.GetInternalName();
    name.Replace("\\", "/");
    std::vector<wxString> parts;
    size_t start = 0;
    while (start <= name.length()) {
        const size_t end = std::min(name.find('/', start), name.length());
        if (end > start)
            parts.push_back(name.substr(start, end - start));
        start = end + 1;
    }
    if (parts.empty()) {
        reason = "The entry has no name.";
        return false;
    }
    if (parts.front().Contains(":")) {
        reason = "The entry names a drive.";
        return false;
    }
    for (const wxString& part : parts)
        if (OnlyDots(part)) {
            reason = "The entry would land outside its folder.";
            return false;
        }
    wxString joined;
    for (const wxString& part : parts)
        joined += (joined.empty() ? "" : "/") + part;
    const wxCharBuffer encoded = joined.fn_str();
    relative = encoded.data() ? std::string(encoded.data()) : std::string();
    if (relative.empty()) {
        reason = "The entry's name cannot be a file name here.";
        return false;
    }
    return true;
}

uint32_t Le(const unsigned char* at, int bytes) {
    uint32_t value = 0;
    for (int i = bytes - 1; i >= 0; --i)
        value = value << 8 | at[i];
    return value;
}

// At most length bytes from offset; the caller has checked that the file
// holds them, so no claim from the archive sizes the buffer.
std::string ReadRange(std::FILE* file, uint64_t offset, uint64_t length) {
    if (std::fseek(file, static_cast<long>(offset), SEEK_SET) != 0)
        return std::string();
    std::string bytes(static_cast<size_t>(length), '\0');
    bytes.resize(std::fread(&bytes[0], 1, bytes.size(), file));
    return bytes;
}

// The central directory as the end record places it, read only where the
// file holds it: where the record says, or right before the record in an
// archive with something in front (where wx looks too). Empty when there is
// no end record or the record claims more than lies before it.
std::string ReadCentralDirectory(std::FILE* file) {
    if (std::fseek(file, 0, SEEK_END) != 0)
        return std::string();
    const long size = std::ftell(file);
    if (size < 0)
        return std::string();
    const long tailLength = static_cast<long>(kEndRecordSize + kMaxZipComment);
    const uint64_t tailStart = static_cast<uint64_t>(std::max(0L, size - tailLength));
    const std::string tail = ReadRange(file, tailStart, static_cast<uint64_t>(size) - tailStart);
    const size_t end = tail.rfind(std::string("PK\x05\x06", 4));
    if (end == std::string::npos || end + kEndRecordSize > tail.size())
        return std::string();
    const auto* record = reinterpret_cast<const unsigned char*>(tail.data()) + end;
    const uint64_t recordAt = tailStart + end;
    const uint64_t length = Le(record + 12, 4);
    const uint64_t offset = Le(record + 16, 4);
    if (length > recordAt)
        return std::string();
    std::string central = offset <= recordAt - length ? ReadRange(file, offset, length) : std::string();
    if (central.size() < 4 || Le(reinterpret_cast<const unsigned char*>(central.data()), 4) != kCentralHeaderSignature)
        central = ReadRange(file, recordAt - length, length);
    return central;
}

// What the archive holds that wx does not tell: it drops the leading
// separators of a name and reads every entry that is not a folder as a plain
// file. So the central directory's own names and types are looked at: the
// first entry whose name is absolute, or that was made on Unix as neither
// file nor folder (a link, a device). False when there is none, or no
// directory to read (the extraction then finds the archive damaged).
bool FindRefusedEntry(std::FILE* file, wxString& name, wxString& reason) {
    const std::string central = ReadCentralDirectory(file);
    const auto* data = reinterpret_cast<const unsigned char*>(central.data());
    for (size_t at = 0; at + kCentralHeaderSize <= central.size() && Le(data + at, 4) == kCentralHeaderSignature;) {
        const size_t nameLength = Le(data + at + 28, 2);
        const std::string raw = central.substr(at + kCentralHeaderSize, nameLength);
        const uint32_t type = (Le(data + at + 38, 4) >> 16) & kUnixTypeMask;
        const bool special =
            data[at + 5] == kMadeByUnix && type != 0 && type != kUnixRegularFile && type != kUnixFolder;
        const bool absolute = !raw.empty() && (raw[0] == '/' || raw[0] == '\\');
        if (special || absolute) {
            const bool utf8 = (Le(data + at + 8, 2) & kUtf8NameFlag) != 0;
            name = utf8 ? wxString::FromUTF8(raw.c_str()) : wxString(raw.c_str(), wxCSConv(wxFONTENCODING_CP1252));
            reason = special ? "The entry is a symbolic link or a special file."
                             : "The entry's name is absolute, it would land outside its folder.";
            return true;
        }
        at += kCentralHeaderSize + nameLength + Le(data + at + 30, 2) + Le(data + at + 32, 2);
    }
    return false;
}

// Whether a part of the entry's path is named as a save's journal,
// temporary or backup: unpacked beside a skin, it would be taken for a save
// cut off, and the skin's next open or save would act on it.
bool NamesTransactionFile(const std::string& relative) {
    for (const fs::path& part : fs::path(relative))
        if (IsTransactionFileName(part.string()))
            return true;
    return false;
}

// The normalised path must stay below base, whatever the name's text says.
bool LiesBelow(const fs::path& base, const std::string& relative) {
    const fs::path inside = (base / relative).lexically_normal().lexically_relative(base.lexically_normal());
    return !inside.empty() && *inside.begin() != ".." && !inside.is_absolute();
}

bool EqualIgnoringCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
               return std::tolower(x) == std::tolower(y);
           });
}

std::string WithoutSeparator(const std::string& folder) {
    return !folder.empty() && folder.back() == '/' ? folder.substr(0, folder.size() - 1) : folder;
}

// Removes the staging folders whose extraction was killed: those whose lock
// nobody holds. The caller holds the target folder's lock.
void RemoveLeftOverStaging(const std::string& stagingParent) {
    std::error_code error;
    for (fs::directory_iterator it(stagingParent, error), end; !error && it != end; it.increment(error)) {
        const FolderLock owner(it->path().string(), FolderLock::Try);
        std::error_code ignored;
        if (owner.IsHeld())
            fs::remove_all(it->path(), ignored);
    }
}

}  // namespace

// What Unpack wrote below the staging folder, paths relative to it in the
// order they were made: every folder (parents before children) and file.
struct ZipPackage::Unpacked {
    std::vector<std::string> folders;
    std::vector<std::string> files;
};

ZipPackage::ZipPackage(std::string zipPath, std::string targetFolder)
    : zipPath_(std::move(zipPath)), targetFolder_(std::move(targetFolder)) {
    if (!targetFolder_.empty() && targetFolder_.back() != '/')
        targetFolder_ += '/';
}

bool ZipPackage::Extract() {
    createdFiles_.clear();
    createdFolders_.clear();
    const std::string stem = fs::path(zipPath_).stem().string();
    if (stem.empty() || stem.find_first_not_of('.') == std::string::npos) {
        Report("Can not open file '" + Shown(zipPath_) + "'.", "Its name cannot name a folder.");
        return false;
    }
    extractionFolder_ = targetFolder_ + stem + nameSuffix_ + "/";

    const std::string stagingParent = targetFolder_ + kStagingFolder;
    std::string staging;
    FolderLock stagingLock;
    if (!MakeStagingFolder(stagingParent, staging, stagingLock))
        return false;
    Unpacked unpacked;
    const bool extracted = Unpack(staging, unpacked) && MoveIntoPlace(staging, unpacked);
    std::error_code error;
    fs::remove_all(staging, error);
    stagingLock = FolderLock();
    const FolderLock targetLock(targetFolder_, FolderLock::Wait);
    fs::remove(stagingParent, error);  // only when no other extraction uses it
    return extracted;
}

// Staging folders are made, and those of killed extractions removed, under
// the target folder's lock; every live extraction holds its own staging
// folder's lock from the moment it is made, so a lock that can be taken
// belongs to a dead process and its folder is left over.
bool ZipPackage::MakeStagingFolder(const std::string& stagingParent, std::string& staging, FolderLock& stagingLock) {
    std::error_code error;
    fs::create_directories(targetFolder_, error);
    const FolderLock targetLock(targetFolder_, FolderLock::Wait);
    if (!error && targetLock.IsHeld()) {
        fs::create_directory(stagingParent, error);
        RemoveLeftOverStaging(stagingParent);
    }
    staging = stagingParent + "/" + fs::path(zipPath_).stem().string() + ".XXXXXX";
    if (error || !targetLock.IsHeld() || !mkdtemp(&staging[0])) {
        Report("Can not create file '" + Shown(extractionFolder_) + "'.",
               error ? wxString(error.message()) : wxString("No folder can be made for it."));
        return false;
    }
    stagingLock = FolderLock(staging, FolderLock::Try);
    return true;
}

bool ZipPackage::Unpack(const std::string& staging, Unpacked& unpacked) {
    const wxString shownZip = Shown(zipPath_);
    // A pipe or device in the package's place is refused, never waited for.
    WholeFileRead opened;
    std::FILE* const zipFile = OpenRegularFile(zipPath_, opened);
    if (!zipFile) {
        Report("Can not open file '" + shownZip + "'.", opened.Why() + ".");
        return false;
    }
    wxFFileInputStream file(zipFile);  // closes it
    wxString refused;
    wxString why;
    if (FindRefusedEntry(zipFile, refused, why)) {
        ReportUnreadableEntry(refused, why);
        return false;
    }
    if (std::fseek(zipFile, 0, SEEK_SET) != 0) {
        Report("Can not open file '" + shownZip + "'.", std::strerror(errno));
        return false;
    }
    // Names without the zip's UTF-8 flag are the editor's 8-bit texts.
    wxCSConv names(wxFONTENCODING_CP1252);
    wxZipInputStream zip(file, names);
    std::set<std::string> files;
    uint64_t packageBytes = 0;
    std::vector<char> buffer(kCopyChunk);
    for (;;) {
        std::unique_ptr<wxZipEntry> entry(zip.GetNextEntry());
        if (!entry)
            break;
        const wxString name = entry->GetInternalName();
        std::string relative;
        wxString reason;
        if (!EntryPath(*entry, relative, reason) || !LiesBelow(staging, relative)) {
            ReportUnreadableEntry(name, reason.empty() ? wxString("The entry would land outside its folder.") : reason);
            return false;
        }
        if (NamesTransactionFile(relative)) {
            ReportUnreadableEntry(name, "The entry is named as the editor names a save's journal, temporary or "
                                        "backup, which no package holds.");
            return false;
        }
        const std::string path = staging + "/" + relative;
        if (entry->IsDir()) {
            std::string made;
            for (const fs::path& part : fs::path(relative)) {
                made += (made.empty() ? "" : "/") + part.string();
                std::error_code error;
                if (fs::create_directory(staging + "/" + made, error))
                    unpacked.folders.push_back(made);
                else if (error || !fs::is_directory(staging + "/" + made, error)) {
                    Report("Can not create file '" + Shown(extractionFolder_ + made) + "'.", "");
                    return false;
                }
            }
            continue;
        }
        if (!files.insert(relative).second) {
            ReportUnreadableEntry(name, "The archive holds this name twice.");
            return false;
        }
        if (entry->GetSize() > static_cast<wxFileOffset>(kMaxZipEntryBytes)) {
            ReportUnreadableEntry(name, TooLarge("entry", kMaxZipEntryBytes));
            return false;
        }
        std::FILE* out = std::fopen(path.c_str(), "wbx");
        if (!out) {
            Report("Can not create file '" + Shown(extractionFolder_ + relative) + "'.", "");
            return false;
        }
        unpacked.files.push_back(relative);
        uint64_t entryBytes = 0;
        bool written = true;
        while (written) {
            const size_t count = zip.Read(buffer.data(), buffer.size()).LastRead();
            if (count == 0)
                break;
            entryBytes += count;
            packageBytes += count;
            if (entryBytes > kMaxZipEntryBytes || packageBytes > kMaxZipPackageBytes)
                break;
            written = std::fwrite(buffer.data(), 1, count, out) == count;
        }
        written = std::fclose(out) == 0 && written;
        if (entryBytes > kMaxZipEntryBytes) {
            ReportUnreadableEntry(name, TooLarge("entry", kMaxZipEntryBytes));
            return false;
        }
        if (packageBytes > kMaxZipPackageBytes) {
            ReportUnreadableEntry(name, TooLarge("package", kMaxZipPackageBytes));
            return false;
        }
        if (zip.GetLastError() != wxSTREAM_NO_ERROR && zip.GetLastError() != wxSTREAM_EOF) {
            ReportUnreadableEntry(name, "The archive is damaged.");
            return false;
        }
        if (!written) {
            Report("Can not create file '" + Shown(extractionFolder_ + relative) + "'.", "The disk may be full.");
            return false;
        }
    }
    if (zip.GetLastError() != wxSTREAM_EOF) {
        Report("Can not open file '" + shownZip + "'.", "It is not a zip archive, or it is damaged.");
        return false;
    }
    if (unpacked.files.empty()) {
        Report("Can not open file '" + shownZip + "'.", "The archive holds no files.");
        return false;
    }
    for (const std::string& required : requiredFiles_)
        if (std::none_of(files.begin(), files.end(),
                         [&](const std::string& file) { return EqualIgnoringCase(file, required); })) {
            Report("Can not open file '" + shownZip + "'.", "The archive holds no " + Shown(required) + ".");
            return false;
        }
    return true;
}

bool ZipPackage::MoveIntoPlace(const std::string& staging, const Unpacked& unpacked) {
    const std::string folder = WithoutSeparator(extractionFolder_);
    std::error_code error;
    if (!fs::exists(folder, error)) {
        fs::rename(staging, folder, error);
        if (error) {
            Report("Can not create file '" + Shown(extractionFolder_) + "'.", error.message());
            return false;
        }
        createdFolders_.push_back(folder);
        for (const std::string& made : unpacked.folders)
            createdFolders_.push_back(folder + "/" + made);
        for (const std::string& file : unpacked.files)
            createdFiles_.push_back(folder + "/" + file);
        return true;
    }
    // An existing folder keeps its other files; the archive's replace theirs.
    for (const std::string& made : unpacked.folders) {
        const std::string path = folder + "/" + made;
        if (fs::create_directory(path, error))
            createdFolders_.push_back(path);
        else if (error || !fs::is_directory(path, error)) {
            Report("Can not create file '" + Shown(path) + "'.", error.message());
            return false;
        }
    }
    for (const std::string& file : unpacked.files) {
        const std::string path = folder + "/" + file;
        fs::rename(staging + "/" + file, path, error);
        if (error) {
            Report("Can not create file '" + Shown(path) + "'.", error.message());
            return false;
        }
        createdFiles_.push_back(path);
    }
    return true;
}

bool ZipPackage::RemoveExtracted() {
    std::error_code error;
    for (const std::string& file : createdFiles_)
        fs::remove(file, error);
    std::vector<std::string> folders = createdFolders_;
    std::stable_sort(folders.begin(), folders.end(),
                     [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
    for (const std::string& folder : folders)
        fs::remove(folder, error);
    if (!extractionFolder_.empty())
        fs::remove(WithoutSeparator(extractionFolder_), error);
    return true;
}
