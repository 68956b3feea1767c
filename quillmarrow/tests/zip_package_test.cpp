/*
 * Runs ZipPackage on archives built in memory and judges it by the folder tree and the log it
 * leaves. Each test makes a Workplace, puts an archive at its zip path, constructs a package on
 * that path and calls Extract. Tree turns the target into a map from name to bytes, so one
 * comparison finds missing, changed and surplus files alike. Refusals are checked the same way:
 * Extract returns false, the log gives the reason and the target shows no trace of the attempt.
 */
#include "zip_package.h"

#include "captured_log.h"
#include "memory_bounded_child.h"
#include "temp_program_folder.h"
#include "unreadable_input.h"
#include "zip_builder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Every file and folder below root, relative, folders ending in '/', with
// each file's bytes.
std::map<std::string, std::string> Tree(const std::string& root) {
    std::map<std::string, std::string> tree;
    // A missing root gives the same empty map as an empty one, so a target that was not created
    // passes the emptiness checks. Without this the iterator would throw.
    if (!fs::exists(root))
        return tree;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        // Relative names let expectations be written without the scratch folder's path. Root
        // itself is not listed: an empty target gives an empty map, not one entry.
        const std::string relative = fs::relative(entry.path(), root).string();
        if (entry.is_directory())
            tree[relative + "/"] = "";
        else
            tree[relative] = entry.is_symlink() ? "link" : ReadFileBytes(entry.path().string());
    }
    return tree;
}

// Gives a stored entry with DOS attributes, a true size and a good CRC. Tests then spoil or change
// single fields of the result.
ZipEntrySpec Entry(const std::string& name, const std::string& data = "data") {
    ZipEntrySpec entry;
    entry.name = name;
    entry.data = data;
    return entry;
}

// A package as the create-package command writes it.
std::vector<ZipEntrySpec> SkinPackage() {
    // The .dat entry passes its length, 7, because a plain literal would end at the zero byte and
    // leave just "GIF8". The folder comes before its files, as extraction needs it to.
    std::vector<ZipEntrySpec> entries = {Entry("skin/", ""),
                                         Entry("skin/summer.ski", "SKIN 1 summer\n5 7 0 4 0\n"),
                                         Entry("skin/summer.dat", std::string("GIF8\0\x01\x02", 7)),
                                         Entry("skin/wall.jpg", "\xFF\xD8\xFF\xE0 wallpaper"),
                                         Entry("install_summer.p2kc", "md /a/mobile/skins/summer\r\n"),
                                         Entry("uninstall_summer.p2kc", "rd /a/mobile/skins/summer\r\n"),
                                         Entry("shot.jpg", "\xFF\xD8\xFF\xE0 shot"),
                                         Entry("info.txt", "Model: V176\r\nAuthor: me\r\n")};
    // Entry 2 is summer.dat. Deflating it alone makes the one package cover both storage methods.
    entries[2].deflate = true;
    return entries;
}

// The 22 bytes of an end record alone, claiming a central directory of
// nearly 4 GiB in front of it.
std::string HugeDirectoryClaim() {
    std::string zip;
    PutLe(zip, 0x06054b50, 4);
    // Covers both 2-byte disk numbers at once. With it the fields add up to 4 + 4 + 2 + 2 + 4 + 4
    // + 2 = 22 bytes.
    PutLe(zip, 0, 4);
    PutLe(zip, 1, 2);
    PutLe(zip, 1, 2);
    PutLe(zip, 0xFFFFFFFF, 4);
    PutLe(zip, 0, 4);
    PutLe(zip, 0, 2);
    return zip;
}

// A folder with a target folder inside; what lies beside the target shows
// whether anything escaped it.
struct Workplace {
    // Must stay the first member: target and zip are initialised from it, and members are built in
    // the order they are declared.
    ScratchFolder folder;
    // Ends in a slash, so tests append names to it directly.
    std::string target = folder.File("target/");
    // The base name decides the extraction folder: summer.qmr unpacks into target/summer. Tests
    // that need another folder name assign a new path before they write.
    std::string zip = folder.File("summer.qmr");
    CapturedLog log;

    Workplace() {
        fs::create_directories(target);
        // A file that must survive unchanged, so that overwriting beside the target shows up as
        // well as adding there.
        WriteFileBytes(folder.File("beside.txt"), "untouched");
    }
    // Replaces the archive at the current zip path, so a test can offer a second one under the
    // same name.
    void Write(const std::vector<ZipEntrySpec>& entries) { WriteFileBytes(zip, BuildZip(entries)); }
    std::map<std::string, std::string> Outside() const {
        // The archive lies beside the target and is part of this map. Take the reference map after
        // writing the archive, or the two will differ.
        std::map<std::string, std::string> tree = Tree(folder.Path());
        for (auto it = tree.begin(); it != tree.end();)
            it = it->first.rfind("target/", 0) == 0 ? tree.erase(it) : std::next(it);
        return tree;
    }
};

TEST(ZipPackage, ExtractsEveryEntryByteForByteAndRemovesItAgain) {
    Workplace w;
    w.Write(SkinPackage());
    // Taken after Write, since the archive itself is in it.
    const auto outside = w.Outside();
    ZipPackage package(w.zip, w.target);
    package.SetNameSuffix("_3");
    ASSERT_TRUE(package.Extract()) << w.log.Text();
    // The folder is the archive's base name plus the suffix: "summer" and "_3".
    EXPECT_EQ(package.ExtractionFolder(), w.target + "summer_3/");

    std::map<std::string, std::string> expected{{"summer_3/", ""}};
    // The entry "skin/" has no data and becomes "summer_3/skin/" with an empty value, which is how
    // Tree records a folder, so files and folders need no separate handling.
    for (const ZipEntrySpec& entry : SkinPackage())
        expected["summer_3/" + entry.name] = entry.data;
    EXPECT_EQ(Tree(w.target), expected);
    ASSERT_FALSE(package.CreatedFolders().empty());
    EXPECT_EQ(package.CreatedFolders().front(), w.target + "summer_3");
    // Eight entries less the folder "skin/".
    EXPECT_EQ(package.CreatedFiles().size(), 7u);
    EXPECT_EQ(w.Outside(), outside);

    EXPECT_TRUE(package.RemoveExtracted());
    EXPECT_TRUE(Tree(w.target).empty());
    EXPECT_TRUE(w.log.messages.empty()) << w.log.Text();
}

TEST(ZipPackage, NamesWithBackslashesMakeFoldersAndEightBitNamesStay) {
    Workplace w;
    // Flagged as UTF-8, so its bytes should reach the disk unchanged. The other name holds the
    // single byte F6 without the flag and is expected as the UTF-8 letter ö.
    ZipEntrySpec utf8 = Entry("skin/Grün.ski", "u");
    utf8.utf8Name = true;
    // BuildZip sets the folder attribute just for names ending in '/', so "skin\" has to be
    // recognised as a folder by its name.
    w.Write({Entry("skin\\", ""), Entry("skin\\M\xf6we.ski", "m"), utf8});
    ZipPackage package(w.zip, w.target);
    ASSERT_TRUE(package.Extract()) << w.log.Text();
    EXPECT_EQ(Tree(w.target), (std::map<std::string, std::string>{
                                  {"summer/", ""}, {"summer/skin/", ""}, {"summer/skin/Möwe.ski", "m"},
                                  {"summer/skin/Grün.ski", "u"}}));
}

TEST(ZipPackage, AFileWhoseFolderHasNoEntryBeforeItIsNotCreated) {
    Workplace w;
    // info.txt is good and comes first, so the failure at the second entry also shows that files
    // already unpacked are withdrawn.
    w.Write({Entry("info.txt"), Entry("skin/summer.ski")});
    ZipPackage package(w.zip, w.target);
    EXPECT_FALSE(package.Extract());
    EXPECT_NE(w.log.Text().find("Can not create file '" + w.target + "summer/skin/summer.ski'."), wxString::npos)
        << w.log.Text();
    EXPECT_TRUE(Tree(w.target).empty());
}

TEST(ZipPackage, AModuleExtractsIntoAFolderNamedAfterIt) {
    Workplace w;
    w.zip = w.folder.File("downloads/V300.qmri");
    // The required skin.csv is met by SKIN.CSV: the names are compared without regard to case.
    w.Write({Entry("SKIN.CSV"), Entry("Moto.ski"), Entry("symbols.gif")});
    ZipPackage package(w.zip, w.target);
    package.SetRequiredFiles({"skin.csv", "Moto.ski"});
    ASSERT_TRUE(package.Extract()) << w.log.Text();
    EXPECT_EQ(package.ExtractionFolder(), w.target + "V300/");
    // The folder V300/ and its three files.
    EXPECT_EQ(Tree(w.target).size(), 4u);

    w.Write({Entry("Moto.ski"), Entry("symbols.gif")});
    // Uses a target of its own, because the first one already holds a complete V300 and could not
    // show that nothing was written.
    ZipPackage incomplete(w.zip, w.folder.File("other/"));
    incomplete.SetRequiredFiles({"skin.csv", "Moto.ski"});
    EXPECT_FALSE(incomplete.Extract());
    EXPECT_NE(w.log.Text().find("The archive holds no skin.csv."), wxString::npos) << w.log.Text();
    EXPECT_TRUE(Tree(w.folder.File("other/")).empty());
}

TEST(ZipPackage, AnExistingFolderKeepsItsOtherFilesAndABadArchiveChangesNothing) {
    Workplace w;
    // An installed module with one file the archive replaces and one it does not know.
    WriteFileBytes(w.target + "V300/skin.csv", "old model");
    WriteFileBytes(w.target + "V300/notes.txt", "mine");
    w.zip = w.folder.File("V300.qmri");
    w.Write({Entry("skin.csv", "new model"), Entry("Moto.ski", "stock")});
    ZipPackage package(w.zip, w.target);
    ASSERT_TRUE(package.Extract()) << w.log.Text();
    const std::map<std::string, std::string> updated{{"V300/", ""},
                                                     {"V300/skin.csv", "new model"},
                                                     {"V300/notes.txt", "mine"},
                                                     {"V300/Moto.ski", "stock"}};
    EXPECT_EQ(Tree(w.target), updated);
    // V300/ was there before, so it must not count as created; a list of created folders is no
    // place for one the user already had.
    EXPECT_TRUE(package.CreatedFolders().empty());

    // A module that fails half way never touches the installed one.
    w.Write({Entry("skin.csv", "broken"), Entry("../escape.txt")});
    // The archive's skin.csv is good and precedes the bad entry. If files went straight into the
    // target, "broken" would replace "new model" before the refusal.
    ZipPackage bad(w.zip, w.target);
    EXPECT_FALSE(bad.Extract());
    EXPECT_EQ(Tree(w.target), updated);
}

// Archives a stranger might send. Each is refused as a whole: nothing lands
// in the target or beside it, and the log says which entry and why.
TEST(ZipPackage, HostileArchivesAreRefusedWithNothingLeftBehind) {
    // A zip stores a link as an entry whose data is the path it points to and whose mode says
    // link.
    ZipEntrySpec symlink = Entry("skin/link", "/etc/passwd");
    // Octal: 0120000 is the link type, 0777 the permissions. In the pipe below, 0010000 is the
    // type.
    symlink.unixMode = 0120777;
    ZipEntrySpec fifo = Entry("skin/pipe", "");
    fifo.unixMode = 0010644;
    ZipEntrySpec bomb = Entry("skin/bomb.dat", "");
    // One byte past the limit for an entry. Deflated zeros keep the archive itself small.
    bomb.zeros = kMaxZipEntryBytes + 1;
    bomb.deflate = true;
    // The same payload with headers that claim 1000 bytes, so looking at the declared size is not
    // enough to refuse it.
    ZipEntrySpec liar = bomb;
    liar.declaredSize = 1000;
    ZipEntrySpec part = Entry("skin/part.dat", "");
    // One byte under the entry limit, so each part is allowed by itself and only their sum can be
    // refused.
    part.zeros = kMaxZipEntryBytes - 1;
    part.deflate = true;
    std::vector<ZipEntrySpec> packageBomb{Entry("skin/", "")};
    // With the 64 MiB and 256 MiB the messages name, i runs from 0 to 4, as 4 parts come to 4
    // bytes less than 256 MiB. The five parts make nearly 320 MiB.
    for (int i = 0; i * (kMaxZipEntryBytes - 1) <= kMaxZipPackageBytes; ++i) {
        packageBomb.push_back(part);
        packageBomb.back().name = "skin/part" + std::to_string(i) + ".dat";
    }
    ZipEntrySpec badCrc = Entry("skin/summer.ski", "some skin text");
    badCrc.badCrc = true;
    // The same fault in a deflated entry, because stored and deflated data are read in different
    // ways.
    ZipEntrySpec badCrcDeflated = badCrc;
    badCrcDeflated.deflate = true;
    // A sound package, cut short by two of the cases below.
    const std::string good = BuildZip(SkinPackage());

    // Each case has a name for the trace, the archive's bytes and a piece of text the log must
    // contain. When a message changes in the program, change it here too.
    const struct {
        const char* name;
        std::string archive;
        const char* logged;
    } cases[] = {
        {"dot-dot", BuildZip({Entry("../escape.txt")}), "Can not read zip entry '../escape.txt'."},
        {"dot-dot inside", BuildZip({Entry("skin/", ""), Entry("skin/../../escape.txt")}), "outside its folder"},
        {"backslash dot-dot", BuildZip({Entry("..\\escape.txt")}), "Can not read zip entry '..\\escape.txt'."},
        {"backslash inside", BuildZip({Entry("skin\\..\\..\\escape.txt")}), "outside its folder"},
        {"drive", BuildZip({Entry("C:\\escape.txt")}), "names a drive"},
        {"drive relative", BuildZip({Entry("C:escape.txt")}), "names a drive"},
        {"only dots", BuildZip({Entry("...")}), "outside its folder"},
        {"dot folder", BuildZip({Entry("skin/./x.ski")}), "outside its folder"},
        {"empty name", BuildZip({Entry("")}), "Can not"},
        {"separator only", BuildZip({Entry("\\")}), "Can not read zip entry '\\'."},
        {"absolute", BuildZip({Entry("skin/", ""), Entry("/escape.txt")}), "Can not read zip entry '/escape.txt'."},
        {"absolute with backslash", BuildZip({Entry("\\escape.txt")}), "Can not read zip entry '\\escape.txt'."},
        {"absolute folder", BuildZip({Entry("//tmp/", "")}), "name is absolute"},
        // A save's journal, temporary or backup unpacked beside a skin would
        // be taken for a save cut off by its next open or save.
        {"save journal", BuildZip({Entry("skin/", ""), Entry("skin/summer.ski"), Entry("skin/.summer.ski.journal")}),
         "Error: The entry is named as the editor names a save's journal, temporary or backup, which no package "
         "holds."},
        {"save journal named", BuildZip({Entry("skin/.summer.ski.journal")}),
         "Can not read zip entry 'skin/.summer.ski.journal'."},
        {"save temporary", BuildZip({Entry("skin/.summer.dat.new.Ab12Cd")}), "save's journal, temporary"},
        {"save backup", BuildZip({Entry("skin\\.summer.ski.old.Ab12Cd")}), "save's journal, temporary"},
        {"journal of a command file", BuildZip({Entry(".install_summer.p2kc.journal")}), "save's journal"},
        {"journal as a folder", BuildZip({Entry("skin/.summer.ski.journal/", "")}), "save's journal"},
        {"symbolic link", BuildZip({Entry("skin/", ""), symlink}), "symbolic link"},
        {"fifo", BuildZip({Entry("skin/", ""), fifo}), "symbolic link or a special file"},
        {"duplicate", BuildZip({Entry("info.txt", "a"), Entry("info.txt", "b")}), "holds this name twice"},
        {"duplicate by separator", BuildZip({Entry("skin/", ""), Entry("skin/a"), Entry("skin\\a")}),
         "holds this name twice"},
        {"entry bomb", BuildZip({Entry("skin/", ""), bomb}), "The entry unpacks to more than 64 MiB."},
        {"lying entry bomb", BuildZip({Entry("skin/", ""), liar}), "The entry unpacks to more than 64 MiB."},
        {"package bomb", BuildZip(packageBomb), "The package unpacks to more than 256 MiB."},
        {"not a zip", "this is a text file, not an archive", "not a zip archive"},
        {"empty file", "", "not a zip archive"},
        {"truncated", good.substr(0, good.size() / 2), "Can not"},
        {"cut in an entry", good.substr(0, 120), "Can not"},
        {"bad crc", BuildZip({Entry("skin/", ""), badCrc}), "Can not read zip entry 'skin/summer.ski'."},
        {"bad crc deflated", BuildZip({Entry("skin/", ""), badCrcDeflated}), "Can not read zip entry"},
        {"no entries", BuildZip({}), "holds no files"},
        {"directory larger than the file", HugeDirectoryClaim(), "not a zip archive"},
        {"only a folder", BuildZip({Entry("skin/", "")}), "holds no files"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder and log for each case, so neither files nor messages of an earlier case can
        // satisfy or spoil this one.
        Workplace w;
        WriteFileBytes(w.zip, c.archive);
        const auto outside = w.Outside();
        ZipPackage package(w.zip, w.target);
        package.SetNameSuffix("_0");
        EXPECT_FALSE(package.Extract());
        EXPECT_NE(w.log.Text().find(c.logged), wxString::npos) << w.log.Text();
        // Tree lists hidden folders too, so a staging folder left in the target fails this check.
        EXPECT_TRUE(Tree(w.target).empty()) << "left in the target";
        EXPECT_EQ(w.Outside(), outside) << "written beside the target";
        EXPECT_TRUE(package.CreatedFiles().empty());
        // With nothing extracted there is nothing to remove, and that counts as success.
        EXPECT_TRUE(package.RemoveExtracted());
    }
}

// Any name may be a skin's: names that only look like a save's journal,
// temporaries or backups are unpacked like any other.
TEST(ZipPackage, NamesThatOnlyLookLikeASavesOwnAreUnpacked) {
    Workplace w;
    // Each name misses the refused pattern by a little: three or five characters after .new. or
    // .old. instead of six, nothing before .journal, no leading dot, or a further ending after it.
    const std::vector<std::string> names{"skin/.Summer.ski.new.ski", "skin/.Summer.ski.new.dat",
                                         "skin/.Summer.ski.old.Ab12C", "skin/.journal", "skin/x.journal",
                                         "skin/.x.journal.txt"};
    std::vector<ZipEntrySpec> entries{Entry("skin/", "")};
    // Each file holds its own name, so a mix-up between entries would show in the bytes.
    for (const std::string& name : names)
        entries.push_back(Entry(name, name));
    WriteFileBytes(w.zip, BuildZip(entries));
    ZipPackage package(w.zip, w.target);
    ASSERT_TRUE(package.Extract()) << w.log.Text();
    for (const std::string& name : names)
        EXPECT_EQ(ReadFileBytes(package.ExtractionFolder() + name), name);
}

// Whatever the end record claims, no more is read than the file holds: the
// claim of nearly 4 GiB is refused by a child that may not take 64 MiB.
TEST(ZipPackage, AClaimedDirectoryIsNeverReadBeyondTheFile) {
    Workplace w;
    WriteFileBytes(w.zip, HugeDirectoryClaim());
    ASSERT_EQ(HugeDirectoryClaim().size(), 22u);
    // The limit is 64 x 1048576 bytes, far below the claimed size. The child returns the negated
    // result, so true means that it refused the archive and also lived to say so.
    const ChildRun run = RunWithMemoryBudget(64u << 20, [&] {
        ZipPackage package(w.zip, w.target);
        return !package.Extract();
    });
    EXPECT_TRUE(run.returnedTrue) << run.how;
}

// A killed extraction leaves its staging folder; the next extraction into
// that target removes it, but never the folder of one that is still running.
TEST(ZipPackage, WhatAKilledExtractionLeftIsRemovedByTheNext) {
    Workplace w;
    std::vector<ZipEntrySpec> large{Entry("skin/", "")};
    // 64 files of 1 MiB each stay within both size limits, yet take long enough to unpack for the
    // kill to land in the middle.
    for (int i = 0; i < 64; ++i) {
        large.push_back(Entry("skin/part" + std::to_string(i) + ".dat", ""));
        large.back().zeros = 1 << 20;
        large.back().deflate = true;
    }
    w.Write(large);
    const std::string staging = w.target + ".extracting/";
    const pid_t child = fork();
    if (child == 0) {
        ZipPackage package(w.zip, w.target);
        package.Extract();
        // Leaves at once, without running destructors or the rest of the test in the child, which
        // shares the scratch folder on disk with its parent.
        _exit(0);
    }
    // Killed once its first file is unpacked.
    bool started = false;
    // Up to 200000 rounds with pauses of 100 microseconds, so at least 20 seconds before giving
    // up.
    for (int wait = 0; wait < 200000 && !started; ++wait) {
        // The staging folder may not exist yet, or may change during the walk. An error then ends
        // this round instead of throwing, and the next round looks again.
        std::error_code ignored;
        for (fs::recursive_directory_iterator it(staging, ignored), end; !ignored && it != end; it.increment(ignored))
            started = started || it->is_regular_file();
        if (!started)
            usleep(100);
    }
    kill(child, SIGKILL);
    int status = 0;
    // Waits until the child is really gone, so nothing changes the tree any more and the locks it
    // held are released.
    waitpid(child, &status, 0);
    ASSERT_TRUE(started);
    // A child that finished first would leave no half extraction, and the rest of the test would
    // prove nothing.
    ASSERT_TRUE(WIFSIGNALED(status)) << "the extraction ended before it was killed";
    ASSERT_FALSE(Tree(staging).empty());
    EXPECT_FALSE(fs::exists(w.target + "summer")) << "a half extraction reached the target";

    // An extraction still running elsewhere holds its folder's lock.
    fs::create_directories(staging + "other.live01/skin");
    WriteFileBytes(staging + "other.live01/skin/a.ski", "busy");
    // Held until the test ends, so it covers the whole next extraction.
    const FolderLock live(staging + "other.live01", FolderLock::Try);
    ASSERT_TRUE(live.IsHeld());

    w.zip = w.folder.File("small.qmr");
    w.Write({Entry("info.txt", "small")});
    ZipPackage next(w.zip, w.target);
    ASSERT_TRUE(next.Extract()) << w.log.Text();
    // The killed extraction's folder is gone, while the locked one still has its file. The staging
    // folder stays because that one is inside it.
    EXPECT_EQ(Tree(w.target), (std::map<std::string, std::string>{{".extracting/", ""},
                                                                   {".extracting/other.live01/", ""},
                                                                   {".extracting/other.live01/skin/", ""},
                                                                   {".extracting/other.live01/skin/a.ski", "busy"},
                                                                   {"small/", ""},
                                                                   {"small/info.txt", "small"}}));
}

TEST(ZipPackage, AMissingArchiveOrANameOfDotsIsNotOpened) {
    Workplace w;
    ZipPackage missing(w.folder.File("none.qmr"), w.target);
    EXPECT_FALSE(missing.Extract());
    EXPECT_NE(w.log.Text().find("Can not open file '" + w.folder.File("none.qmr") + "'."), wxString::npos);
    EXPECT_NE(w.log.Text().find("No such file or directory."), wxString::npos) << w.log.Text();
    // Without its extension this name is ".", which would make the target itself the extraction
    // folder. The archive is a good one, so the refusal is due to its name.
    WriteFileBytes(w.folder.File("..qmr"), BuildZip(SkinPackage()));
    ZipPackage dots(w.folder.File("..qmr"), w.target);
    EXPECT_FALSE(dots.Extract());
    EXPECT_TRUE(Tree(w.target).empty());
}

// A package that is a pipe or a link to one is refused, never waited for.
TEST(ZipPackage, APipeInThePackagesPlaceIsNotWaitedFor) {
    for (const UnreadableInput kind : {UnreadableInput::Pipe, UnreadableInput::LinkToPipe}) {
        Workplace w;
        // The pipe or link takes the place of the archive at w.zip, which is why this test does
        // not call Write.
        const auto guard = PutUnreadableInput(kind, w.zip, 0);
        ZipPackage package(w.zip, w.target);
        EXPECT_FALSE(package.Extract()) << NameOf(kind);
        EXPECT_NE(w.log.Text().find("Can not open file '" + w.zip + "'."), wxString::npos) << NameOf(kind);
        EXPECT_NE(w.log.Text().find(WhyUnreadable(kind, "") + "."), wxString::npos) << w.log.Text();
        EXPECT_TRUE(Tree(w.target).empty()) << NameOf(kind);
        EXPECT_FALSE(guard->Released()) << NameOf(kind);
    }
}

}  // namespace
