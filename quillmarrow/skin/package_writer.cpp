/*
 * Turns a saved skin into a package: SkinPackageEntries pairs each source file with its entry
 * name, PackageInfoText makes the description, and WritePackageZip packs both. The skin has to be
 * saved first, and the temporary command files named in its result must still exist when the zip
 * is written, because the entries hold only paths. The zip is built in memory and reaches the disk
 * in one ReplaceFile call at the end.
 */
#include "package_writer.h"

#include "command_files.h"
#include "file_name_lookup.h"
#include "file_transaction.h"
#include "whole_file.h"
#include "zip_package.h"

#include <wx/datetime.h>
#include <wx/mstream.h>
#include <wx/zipstrm.h>

#include <algorithm>

namespace {

constexpr char kSkinFolderEntry[] = "skin\\";

// The zip's own form of a name the editor gives with '\'.
wxString ZipEntryName(const std::string& name) {
    // A folder name keeps its final separator, now '/', by which WritePackageZip tells a folder
    // entry.
    std::string stored = name;
    std::replace(stored.begin(), stored.end(), '\\', '/');
    return FileSystemText(stored);
}

}  // namespace

std::string PackageInfoText(const PackageInfo& info) {
    std::string text = "Model: " + info.model + "\r\nAuthor: " + info.author + "\r\nDate: " + info.date + "\r\n\r\n";
    for (size_t i = 0; i < info.description.size(); ++i) {
        const char c = info.description[i];
        // The CR of a CR LF pair is dropped and its LF writes the whole pair, so "a\r\nb\rc"
        // becomes "a\r\nb\r\nc" without a doubled line end.
        if (c == '\r' && i + 1 < info.description.size() && info.description[i + 1] == '\n')
            continue;
        text += (c == '\r' || c == '\n') ? std::string("\r\n") : std::string(1, c);
    }
    return text + "\r\n";
}

PackageEntries SkinPackageEntries(const SkinSaveResult& saved, const std::string& skinFile,
                                  const std::string& screenshot) {
    const std::string skinName = SkinNameOf(skinFile);
    PackageEntries entries;
    // Both lists grow together, as WritePackageZip uses one index for the two.
    const auto add = [&entries](const std::string& source, const std::string& name) {
        entries.sources.push_back(source);
        entries.names.push_back(name);
    };
    add(std::string(), kSkinFolderEntry);
    add(skinFile, kSkinFolderEntry + NameOfPath(skinFile));
    for (const std::string& archive : saved.archives)
        add(archive, kSkinFolderEntry + NameOfPath(archive));
    if (!saved.wallpaperFile.empty())
        add(saved.wallpaperFile, kSkinFolderEntry + NameOfPath(saved.wallpaperFile));
    add(saved.installTemporary, InstallFileName(skinName));
    add(saved.uninstallTemporary, UninstallFileName(skinName));
    // Without a screenshot the entry stays, empty: readers count on the
    // entry list. A zip entry cannot go without a name, so it takes the one
    // a screenshot of the skin has.
    add(screenshot, screenshot.empty() ? skinName + ".jpg" : NameOfPath(screenshot));
    return entries;
}

bool WritePackageZip(const std::string& zipPath, const PackageEntries& entries, const std::string& infoText,
                     std::string& error) {
    // Any return before ReplaceFile leaves the file at zipPath untouched, since only this buffer
    // has been written.
    wxMemoryOutputStream memory;
    {
        wxZipOutputStream zip(memory, -1, wxConvUTF8);
        const wxDateTime now = wxDateTime::Now();
        for (size_t i = 0; i < entries.names.size(); ++i) {
            const wxString name = ZipEntryName(entries.names[i]);
            if (name.EndsWith("/")) {
                zip.PutNextDirEntry(name, now);
                continue;
            }
            zip.PutNextEntry(name, now);
            // An empty source skips the read and leaves bytes empty, giving an entry without data.
            const std::string& source = entries.sources[i];
            std::string bytes;
            // No entry may be larger than an extraction takes.
            const WholeFileRead read =
                source.empty() ? WholeFileRead{WholeFileStatus::Read} : ReadWholeFile(source, kMaxZipEntryBytes, bytes);
            if (!read.Ok()) {
                error = "Could not read \"" + source + "\": " + read.Why();
                return false;
            }
            zip.Write(bytes.data(), bytes.size());
        }
        zip.PutNextEntry("info.txt", now);
        zip.Write(infoText.data(), infoText.size());
        // Close writes the zip's central directory, so memory holds a complete zip only after it.
        if (!zip.Close()) {
            error = "Could not pack \"" + zipPath + "\"";
            return false;
        }
    }
    std::string bytes(memory.GetLength(), '\0');
    memory.CopyTo(&bytes[0], bytes.size());
    return ReplaceFile(zipPath, bytes, error);
}
