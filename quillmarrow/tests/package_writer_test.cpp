/*
 * Checks how a saved skin becomes a package: SkinPackageEntries turns the result of a save into an
 * ordered list of names and sources, and WritePackageZip writes that list with the info text as a
 * last entry. SavedSummer lays out the files of such a save in a scratch folder, and ReadZip reads
 * the finished archive back with wx for comparison. The failure tests put an old package in the
 * target's place first and require its bytes to survive.
 */
#include "package_writer.h"
#include "temp_program_folder.h"
#include "unreadable_input.h"
#include "write_failures.h"
#include "zip_package.h"

#include <gtest/gtest.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>

#include <memory>
#include <utility>
#include <vector>

namespace {

// Every entry of a zip: its stored name, whether it is a folder, its bytes.
struct Entry {
    std::string name;
    bool folder;
    std::string bytes;
    // Lets EXPECT_EQ compare whole lists of entries, so order, names, kinds and bytes are checked
    // in one step.
    bool operator==(const Entry& other) const {
        return name == other.name && folder == other.folder && bytes == other.bytes;
    }
};

// googletest finds this function by its name and argument type when a comparison fails. It prints
// the size in place of the bytes, which may be binary.
void PrintTo(const Entry& entry, std::ostream* out) {
    *out << entry.name << (entry.folder ? " (folder) " : " ") << entry.bytes.size() << " bytes";
}

std::vector<Entry> ReadZip(const std::string& path) {
    wxFileInputStream file(path);
    wxZipInputStream zip(file);
    std::vector<Entry> entries;
    // GetNextEntry hands over ownership of a new entry and gives null after the last one, which
    // ends the loop.
    for (std::unique_ptr<wxZipEntry> entry(zip.GetNextEntry()); entry; entry.reset(zip.GetNextEntry())) {
        std::string bytes;
        char buffer[4096];
        // LastRead is 0 at the end of the current entry, not of the file, so the loop stops there
        // and the next entry can be opened. Folders and empty files yield an empty string.
        while (zip.Read(buffer, sizeof buffer).LastRead() > 0)
            bytes.append(buffer, zip.LastRead());
        entries.push_back({std::string(entry->GetInternalName().utf8_str()), entry->IsDir(), bytes});
    }
    return entries;
}

TEST(PackageWriter, InfoTextHasFourLinesThenTheExtraTextWithCrLf) {
    // The extra text mixes the three kinds of line end. Each must become one CR LF: the existing
    // one after second is not doubled, and the last line, which has none, gains one.
    PackageInfo info{"E240 (240x320)", "Brellmar", "17.12.26", "first\nsecond\r\nthird\rfourth"};
    EXPECT_EQ(PackageInfoText(info), "Model: E240 (240x320)\r\nAuthor: Brellmar\r\nDate: 17.12.26\r\n\r\n"
                                     "first\r\nsecond\r\nthird\r\nfourth\r\n");
}

// The skin Summer as a save in package mode leaves it below folder: its
// .ski, the archives (name and bytes) and the two command files.
SkinSaveResult SavedSummer(const ScratchFolder& folder,
                           const std::vector<std::pair<std::string, std::string>>& archives) {
    // Writes real files, because WritePackageZip reads the sources by path. wallpaperFile stays
    // empty unless a test sets it, and then the package has no wallpaper entry.
    WriteFileBytes(folder.File("skins/Summer.ski"), "ski");
    WriteFileBytes(folder.File("install.tmp"), "md x\r\n");
    WriteFileBytes(folder.File("uninstall.tmp"), "rd x\r\n");
    SkinSaveResult saved;
    for (const auto& [name, bytes] : archives) {
        WriteFileBytes(folder.File("skins/" + name), bytes);
        saved.archives.push_back(folder.File("skins/" + name));
    }
    saved.installTemporary = folder.File("install.tmp");
    saved.uninstallTemporary = folder.File("uninstall.tmp");
    return saved;
}

TEST(PackageWriter, PacksTheSavedSkinInPackageOrderWithInfoLast) {
    ScratchFolder folder;
    SkinSaveResult saved = SavedSummer(folder, {{"Summer.dat", "dat"}, {"Summer2.dat", "dat2"}});
    WriteFileBytes(folder.File("skins/wall.jpg"), "jpeg");
    WriteFileBytes(folder.File("shots/Summer1.jpg"), "shot");
    WriteFileBytes(folder.File("qmr/old.qmr"), "");
    saved.wallpaperFile = folder.File("skins/wall.jpg");
    const PackageEntries entries =
        SkinPackageEntries(saved, folder.File("skins/Summer.ski"), folder.File("shots/Summer1.jpg"));
    // The list holds names with backslashes and no info.txt: WritePackageZip adds that entry
    // itself, which is why the archive read back below has nine entries for these eight names.
    EXPECT_EQ(entries.names,
              (std::vector<std::string>{"skin\\", "skin\\Summer.ski", "skin\\Summer.dat", "skin\\Summer2.dat",
                                        "skin\\wall.jpg", "install_Summer.p2kc", "uninstall_Summer.p2kc",
                                        "Summer1.jpg"}));
    std::string error;
    ASSERT_TRUE(WritePackageZip(folder.File("qmr/Summer.qmr"), entries, "info", error)) << error;
    EXPECT_EQ(ReadZip(folder.File("qmr/Summer.qmr")),
              (std::vector<Entry>{{"skin", true, ""},
                                  {"skin/Summer.ski", false, "ski"},
                                  {"skin/Summer.dat", false, "dat"},
                                  {"skin/Summer2.dat", false, "dat2"},
                                  {"skin/wall.jpg", false, "jpeg"},
                                  {"install_Summer.p2kc", false, "md x\r\n"},
                                  {"uninstall_Summer.p2kc", false, "rd x\r\n"},
                                  {"Summer1.jpg", false, "shot"},
                                  {"info.txt", false, "info"}}));
}

// Readers count on the entry list: without a screenshot its entry is there,
// empty, named as a screenshot of the skin, and the package still extracts.
TEST(PackageWriter, WithoutAScreenshotItsEntryIsWrittenWithoutData) {
    ScratchFolder folder;
    const SkinSaveResult saved = SavedSummer(folder, {{"Summer.dat", "dat"}});
    const std::string package = folder.File("Summer.qmr");
    std::string error;
    // The empty path means there is no screenshot. The entry's name then comes from the skin,
    // Summer.jpg, and not from a shot file such as Summer1.jpg.
    ASSERT_TRUE(WritePackageZip(package, SkinPackageEntries(saved, folder.File("skins/Summer.ski"), ""), "info", error))
        << error;
    EXPECT_EQ(ReadZip(package),
              (std::vector<Entry>{{"skin", true, ""},
                                  {"skin/Summer.ski", false, "ski"},
                                  {"skin/Summer.dat", false, "dat"},
                                  {"install_Summer.p2kc", false, "md x\r\n"},
                                  {"uninstall_Summer.p2kc", false, "rd x\r\n"},
                                  {"Summer.jpg", false, ""},
                                  {"info.txt", false, "info"}}));
    // The package's own name gives the folder: Summer.qmr extracts into Skins/Summer, where the
    // empty screenshot must exist as a file.
    ZipPackage extraction(package, folder.File("Skins/"));
    ASSERT_TRUE(extraction.Extract());
    EXPECT_EQ(ReadFileBytes(folder.File("Skins/Summer/Summer.jpg")), "");
}

// A source that is a pipe, a link to one or larger than an extraction
// takes (the screenshot, say) fails the package at once, naming it; no
// package with an empty entry takes the old one's place.
TEST(PackageWriter, ASourceThatIsNoFileOrTooLargeFailsThePackage) {
    ScratchFolder folder;
    WriteFileBytes(folder.File("skins/Summer.ski"), "ski");
    WriteFileBytes(folder.File("qmr/Summer.qmr"), "old package");
    const std::string shot = folder.File("shots/Summer1.jpg");
    // A default save result brings no archives or command files, so the screenshot is the one
    // source that can fail here. The list is built before the bad input is put in place; the
    // source is read only during the write.
    const PackageEntries entries = SkinPackageEntries(SkinSaveResult(), folder.File("skins/Summer.ski"), shot);
    for (const UnreadableInput kind : kUnreadableInputs) {
        // The guard is kept for the whole round, so the bad input stays in place while the write
        // tries to read it.
        const auto guard = PutUnreadableInput(kind, shot, kMaxZipEntryBytes);
        std::string error;
        EXPECT_FALSE(WritePackageZip(folder.File("qmr/Summer.qmr"), entries, "info", error)) << NameOf(kind);
        EXPECT_EQ(error, "Could not read \"" + shot + "\": " + WhyUnreadable(kind, "64 MiB"));
        EXPECT_EQ(ReadFileBytes(folder.File("qmr/Summer.qmr")), "old package") << NameOf(kind);
        EXPECT_TRUE(!guard || !guard->Released()) << NameOf(kind);
    }
}

// The entry list is empty, so no source can fail and the error has to come from the target.
TEST(PackageWriter, APackageThatCannotBeWrittenIsReportedAndTheOldOneKept) {
    ScratchFolder folder;
    WriteFileBytes(folder.File("qmr/Summer.qmr"), "old package");
    PackageEntries entries;
    std::string error;
    {
        // The inner block limits the read-only state to the write, so it is over before the old
        // package is read and the scratch folder goes.
        ScopedReadOnlyFolder readOnly(folder.File("qmr"));
        ASSERT_TRUE(readOnly.Ok());
        EXPECT_FALSE(WritePackageZip(folder.File("qmr/Summer.qmr"), entries, "info", error));
    }
    // rfind with position 0 matches only at the start, so the reason that follows the file name
    // may differ between systems.
    EXPECT_EQ(error.rfind("Could not write \"" + folder.File("qmr/Summer.qmr") + "\"", 0), 0u) << error;
    EXPECT_EQ(ReadFileBytes(folder.File("qmr/Summer.qmr")), "old package");
}

}  // namespace
