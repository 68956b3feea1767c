#include "crc32.h"
#include "file_step_faults.h"
#include "file_transaction.h"
#include "file_transaction_recovery.h"
#include "temp_program_folder.h"
#include "write_failures.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

using Files = std::map<std::string, std::string>;

// The files these transactions may change: any that is not hidden.
bool Visible(const std::string& path) {
    return NameOfPath(path)[0] != '.';
}

JournalRecovery Recover(const std::string& journal) {
    return RecoverFileTransaction(journal, Visible);
}

class FileTransactionTest : public ::testing::Test {
protected:
    FileTransactionTest() {
        WriteFileBytes(folder.File("a.ski"), "old ski");
        WriteFileBytes(folder.File("a.dat"), "old dat");
        ::chmod(folder.File("a.dat").c_str(), 0640);
    }
    std::string Journal() const { return JournalBeside(folder.File("a.ski")); }
    // Every entry of the folder: no temporary, backup or journal stays
    // behind.
    std::set<std::string> Entries() const {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder.Path()))
            names.insert(entry.path().filename().string());
        return names;
    }
    // The regular files below the folder with their bytes, hidden ones left
    // out.
    Files FilesNow() const {
        Files files;
        for (const auto& entry : fs::recursive_directory_iterator(folder.Path()))
            if (entry.is_regular_file() && entry.path().filename().string()[0] != '.')
                files[fs::relative(entry.path(), folder.Path()).string()] = ReadFileBytes(entry.path().string());
        return files;
    }
    void ExpectOldFiles() const {
        EXPECT_EQ(ReadFileBytes(folder.File("a.ski")), "old ski");
        EXPECT_EQ(ReadFileBytes(folder.File("a.dat")), "old dat");
    }
    ScratchFolder folder;
};

TEST_F(FileTransactionTest, ReplacesAndRemovesFilesOnlyOnCommit) {
    WriteFileBytes(folder.File("a2.dat"), "stale");
    {
        FileTransaction transaction(Journal(), Visible);
        ASSERT_TRUE(transaction.Write(folder.File("a.dat"), "new dat"));
        ASSERT_TRUE(transaction.Write(folder.File("b.p2kc"), "new file"));
        ASSERT_TRUE(transaction.Remove(folder.File("a2.dat")));
        ASSERT_TRUE(transaction.Write(folder.File("a.ski"), "new ski"));
        ExpectOldFiles();
        EXPECT_TRUE(fs::exists(folder.File("a2.dat")));
        ASSERT_TRUE(transaction.Commit()) << transaction.Error();
    }
    EXPECT_EQ(ReadFileBytes(folder.File("a.ski")), "new ski");
    EXPECT_EQ(ReadFileBytes(folder.File("a.dat")), "new dat");
    EXPECT_EQ(ReadFileBytes(folder.File("b.p2kc")), "new file");
    EXPECT_EQ(Entries(), (std::set<std::string>{"a.ski", "a.dat", "b.p2kc"}));
    struct stat info;
    ASSERT_EQ(::stat(folder.File("a.dat").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u) << "a replaced file keeps its permissions";
}

TEST_F(FileTransactionTest, UncommittedTransactionLeavesNothingBehind) {
    {
        FileTransaction transaction(Journal(), Visible);
        ASSERT_TRUE(transaction.Write(folder.File("a.ski"), "new ski"));
        ASSERT_TRUE(transaction.Write(folder.File("c.dat"), "new"));
        ASSERT_TRUE(transaction.Remove(folder.File("a.dat")));
        EXPECT_TRUE(fs::exists(Journal())) << "the journal names each temporary before it is made";
    }
    ExpectOldFiles();
    EXPECT_EQ(Entries(), (std::set<std::string>{"a.ski", "a.dat"}));
}

TEST_F(FileTransactionTest, AWriteThatFailsIsReportedWithItsFile) {
    FileTransaction transaction(Journal(), Visible);
    ASSERT_TRUE(transaction.Write(folder.File("a.ski"), "new ski"));
    {
        ScopedFileSizeLimit limit(1000);
        EXPECT_FALSE(transaction.Write(folder.File("a.dat"), std::string(5000, 'x')));
    }
    EXPECT_NE(transaction.Error().find(folder.File("a.dat")), std::string::npos) << transaction.Error();
    EXPECT_NE(transaction.Error().find("File too large"), std::string::npos) << transaction.Error();
    ExpectOldFiles();
}

TEST_F(FileTransactionTest, AFolderThatTakesNoFileIsReported) {
    FileTransaction transaction(Journal(), Visible);
    ScopedReadOnlyFolder readOnly(folder.Path());
    ASSERT_TRUE(readOnly.Ok());
    EXPECT_FALSE(transaction.Write(folder.File("a.ski"), "new ski"));
    EXPECT_EQ(transaction.Error().rfind("Could not write \"" + folder.File("a.ski") + "\": ", 0), 0u)
        << transaction.Error();
    ExpectOldFiles();
}

TEST_F(FileTransactionTest, FilesOutsideTheJournalsFolderParentOrScopeAreRefused) {
    fs::create_directories(folder.File("skin/deeper"));
    {
        FileTransaction transaction(JournalBeside(folder.File("skin/a.ski")), Visible);
        EXPECT_TRUE(transaction.Write(folder.File("install.tmp"), "parent"));
        EXPECT_FALSE(transaction.Write(folder.File("skin/deeper/x"), "deeper"));
        EXPECT_NE(transaction.Error().find("is none of the files"), std::string::npos) << transaction.Error();
        EXPECT_FALSE(transaction.Remove(folder.File("a.dat"))) << "removals stay in the journal's own folder";
    }
    // What a transaction writes its recovery must take: no file outside its
    // scope goes into its journal.
    {
        FileTransaction transaction(Journal(), [this](const std::string& path) { return path == folder.File("a.ski"); });
        EXPECT_TRUE(transaction.Write(folder.File("a.ski"), "new ski"));
        EXPECT_FALSE(transaction.Write(folder.File("b.ski"), "b"));
        EXPECT_EQ(transaction.Error(), "Could not write \"" + folder.File("b.ski") + "\": it is none of the files \"" +
                                           Journal() + "\" may change");
        EXPECT_FALSE(transaction.Remove(folder.File("a.dat")));
    }
    ExpectOldFiles();
    EXPECT_EQ(Entries(), (std::set<std::string>{"a.ski", "a.dat", "skin"}));
}

// A target that is a pipe, a device, a folder or a link to one would be
// swapped for a regular file by the rename; it is refused and left alone.
TEST_F(FileTransactionTest, ATargetThatIsNoRegularFileIsRefusedAndLeftAlone) {
    ASSERT_EQ(::mkfifo(folder.File("pipe").c_str(), 0600), 0);
    fs::create_directories(folder.File("folder/inside"));
    fs::create_symlink(folder.File("pipe"), folder.File("link to pipe"));
    fs::create_symlink(folder.File("a.dat"), folder.File("link to file"));
    for (const char* name : {"pipe", "folder", "link to pipe"}) {
        FileTransaction transaction(Journal(), Visible);
        EXPECT_FALSE(transaction.Write(folder.File(name), "new")) << name;
        EXPECT_EQ(transaction.Error(), "\"" + folder.File(name) +
                                           "\" is not a regular file but a folder, a device, a pipe or a link to "
                                           "one: it is left as it is")
            << name;
    }
    EXPECT_TRUE(fs::is_fifo(fs::symlink_status(folder.File("pipe"))));
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(folder.File("link to pipe"))));
    EXPECT_TRUE(fs::is_directory(folder.File("folder/inside")));

    // A pipe put in place after the write is refused at the commit.
    {
        FileTransaction transaction(Journal(), Visible);
        ASSERT_TRUE(transaction.Write(folder.File("a.ski"), "new ski"));
        ASSERT_TRUE(transaction.Write(folder.File("late"), "new"));
        ASSERT_EQ(::mkfifo(folder.File("late").c_str(), 0600), 0);
        EXPECT_FALSE(transaction.Commit());
        EXPECT_NE(transaction.Error().find("is not a regular file"), std::string::npos) << transaction.Error();
    }
    ExpectOldFiles();
    EXPECT_TRUE(fs::is_fifo(fs::symlink_status(folder.File("late"))));

    // A link to a regular file is replaced by the new file; what it linked
    // to stays.
    {
        FileTransaction transaction(Journal(), Visible);
        ASSERT_TRUE(transaction.Write(folder.File("link to file"), "new"));
        ASSERT_TRUE(transaction.Commit()) << transaction.Error();
    }
    EXPECT_EQ(ReadFileBytes(folder.File("link to file")), "new");
    ExpectOldFiles();
    EXPECT_EQ(HiddenEntries(folder.Path()), std::set<std::string>{});
}

// The steps of a transaction that writes two files, replaces a third and
// removes a fourth; any single step that fails leaves the old files or,
// once every file is in place, the new ones; the next recovery removes
// whatever the failure left behind.
TEST_F(FileTransactionTest, AFailureAtAnyStepLeavesTheOldFilesOrTheNew) {
    const auto run = [this]() {
        FileTransaction transaction(JournalBeside(folder.File("skin/a.ski")), Visible);
        return transaction.Write(folder.File("skin/a.ski"), "new ski") &&
               transaction.Write(folder.File("a.p2kc"), "new command file") &&
               transaction.Write(folder.File("skin/a.dat"), "new dat") &&
               transaction.Remove(folder.File("skin/gone.dat")) && transaction.Commit();
    };
    const auto reset = [this]() {
        fs::remove_all(folder.File("skin"));
        fs::remove(folder.File("a.p2kc"));
        WriteFileBytes(folder.File("skin/a.ski"), "old ski");
        WriteFileBytes(folder.File("skin/gone.dat"), "going");
    };
    reset();
    const Files oldFiles = FilesNow();
    ASSERT_TRUE(run());
    const Files newFiles = FilesNow();
    ASSERT_NE(oldFiles, newFiles);

    int failed = 0;
    int savedAnyway = 0;
    for (int step = 1;; ++step) {
        reset();
        int steps = 0;
        bool saved = false;
        {
            ScopedFileStepHook hook([&steps, step](const char*) { return ++steps == step ? EIO : 0; });
            saved = run();
        }
        if (steps < step)
            break;  // every step has failed once
        if (saved) {
            // Every new file is in place; what the clean-up left undone,
            // the removal too, the next recovery does.
            for (const char* name : {"skin/a.ski", "skin/a.dat", "a.p2kc"})
                EXPECT_EQ(ReadFileBytes(folder.File(name)), newFiles.at(name)) << "failed step " << step;
        } else {
            EXPECT_EQ(FilesNow(), oldFiles) << "failed step " << step;
        }
        const JournalRecovery recovery = Recover(JournalBeside(folder.File("skin/a.ski")));
        ASSERT_TRUE(recovery.Finished()) << recovery.error;
        EXPECT_EQ(FilesNow(), saved ? newFiles : oldFiles) << "failed step " << step;
        EXPECT_EQ(HiddenEntries(folder.File("skin")), std::set<std::string>{}) << "failed step " << step;
        EXPECT_EQ(HiddenEntries(folder.Path()), std::set<std::string>{}) << "failed step " << step;
        ++(saved ? savedAnyway : failed);
    }
    EXPECT_GT(failed, 20) << "every write, flush and move before the last one";
    EXPECT_GT(savedAnyway, 5) << "the clean-up after the last move";
}

TEST_F(FileTransactionTest, OldFilesThatCannotBePutBackAreLeftToTheNextRecovery) {
    // The fourth rename (the second file's move into place) fails, and so
    // does the first rename putting an old file back.
    {
        FileTransaction transaction(Journal(), Visible);
        ASSERT_TRUE(transaction.Write(folder.File("a.dat"), "new dat"));
        ASSERT_TRUE(transaction.Write(folder.File("a.ski"), "new ski"));
        ScopedFileStepHook hook(FailSteps(4, 5, "rename"));
        EXPECT_FALSE(transaction.Commit());
        EXPECT_FALSE(transaction.OldFilesKept());
        EXPECT_NE(transaction.Error().find("not every old file could be put back yet"), std::string::npos)
            << transaction.Error();
    }
    EXPECT_TRUE(fs::exists(Journal()));
    EXPECT_EQ(ReadFileBytes(folder.File("a.dat")), "new dat") << "the put-back that failed";

    const JournalRecovery recovery = Recover(Journal());
    ASSERT_TRUE(recovery.Finished()) << recovery.error;
    ExpectOldFiles();
    EXPECT_EQ(Entries(), (std::set<std::string>{"a.ski", "a.dat"}));
}

TEST_F(FileTransactionTest, TheNextTransactionFinishesAJournalLeftBehind) {
    const std::string journal = Journal();
    const CutOff cut = RunCutOffAtStep(14, [&journal, this] {
        FileTransaction transaction(journal, Visible);
        transaction.Write(folder.File("a.dat"), "new dat");
        transaction.Write(folder.File("a.ski"), "new ski");
        transaction.Commit();
    });
    ASSERT_EQ(cut, CutOff::Stopped);
    ASSERT_TRUE(fs::exists(journal));
    {
        FileTransaction transaction(journal, Visible);
        ASSERT_TRUE(transaction.Write(folder.File("b.p2kc"), "b"));
        ASSERT_TRUE(transaction.Commit()) << transaction.Error();
    }
    EXPECT_EQ(ReadFileBytes(folder.File("a.ski")), "new ski");
    EXPECT_EQ(ReadFileBytes(folder.File("a.dat")), "new dat");
    EXPECT_EQ(Entries(), (std::set<std::string>{"a.ski", "a.dat", "b.p2kc"}));
}

// Any file name fits a journal: one that begins with a line end, as a save
// may be given, is not taken for the end of its record.
TEST_F(FileTransactionTest, AFileNameBeginningWithALineEndIsFinishedAfterACutOff) {
    const std::string file = folder.File("\nb.ski");
    WriteFileBytes(file, "old");
    // The old file aside, the new one not yet in.
    ASSERT_EQ(RunCutOffAtStep(2, [&] {
                  FileTransaction transaction(Journal(), Visible);
                  transaction.Write(file, "new");
                  transaction.Commit();
              }, "rename"),
              CutOff::Stopped);
    const JournalRecovery recovery = Recover(Journal());
    ASSERT_TRUE(recovery.Finished()) << recovery.error;
    EXPECT_EQ(ReadFileBytes(file), "new");
    EXPECT_EQ(Entries(), (std::set<std::string>{"a.ski", "a.dat", "\nb.ski"}));
}

// Only names in exactly the form a transaction makes are taken for its
// leftovers: a file such as ".a.ski.new.ski" is some skin's own.
TEST_F(FileTransactionTest, LeftoversNoJournalNamesGoWithTheirOwnersOnly) {
    for (const char* name : {".a.ski.new.Ab12Cd", ".a.dat.old.XYZ789", ".a.dat.new.qQ0099", ".b.dat.new.Ab12Cd",
                             ".a.ski.new.", ".a.ski.new.ski", ".a.dat.new.Ab12C", ".a.dat.new.Ab12Cde",
                             ".a.dat.old.Ab-2Cd", ".a.ski.journalish", ".directory"})
        WriteFileBytes(folder.File(name), "x");
    FileTransaction transaction(Journal(), Visible);
    std::vector<std::string> names;
    ASSERT_TRUE(transaction.List(folder.Path(), names)) << transaction.Error();
    transaction.RemoveLeftovers(folder.Path(), names, [](const std::string& owner) {
        return owner == "a.ski" || owner == "a.dat";
    });
    EXPECT_EQ(HiddenEntries(folder.Path()),
              (std::set<std::string>{".b.dat.new.Ab12Cd", ".a.ski.new.", ".a.ski.new.ski", ".a.dat.new.Ab12C",
                                     ".a.dat.new.Ab12Cde", ".a.dat.old.Ab-2Cd", ".a.ski.journalish", ".directory"}));
}

// Crafted journals beside "skin/a.ski", whose transactions may change
// a.ski and a.dat there and a.p2kc in the parent folder.
class CraftedJournalTest : public ::testing::Test {
protected:
    CraftedJournalTest() {
        WriteFileBytes(Skin("a.ski"), "old ski");
        WriteFileBytes(Skin("a.dat"), "old dat");
        WriteFileBytes(folder.File("a.p2kc"), "old command file");
        WriteFileBytes(folder.File("victim.txt"), "a file of someone else's");
        WriteFileBytes(Skin("notes.txt"), "notes");
        plan.journal = JournalBeside(Skin("a.ski"));
        plan.moves.push_back(MoveOfASki());
        plan.removals.push_back({Skin("a.dat"), 7, Crc32Update(0, "old dat", 7)});
    }
    std::string Skin(const std::string& name) const { return folder.File("skin/" + name); }
    JournalMove MoveOfASki() const {
        JournalMove move;
        move.target = Skin("a.ski");
        move.temporary = Skin(".a.ski.new.Ab12Cd");
        move.backup = Skin(".a.ski.old.Ab12Cd");
        move.oldExisted = true;
        move.size = 7;
        move.checksum = Crc32Update(0, "new ski", 7);
        move.oldSize = 7;
        move.oldChecksum = Crc32Update(0, "old ski", 7);
        return move;
    }
    JournalRecovery Recover() const { return RecoverFileTransaction(plan.journal, scope); }
    static std::string Record(std::initializer_list<std::string> fields) { return JournalRecord(fields); }
    // The journal of records followed by the plan's moves, removals and
    // commit.
    std::string Committed(const std::string& records) const { return records + CommitRecords(plan, records); }
    // Every file below the scratch folder with its bytes, hidden ones too.
    Files Everything() const {
        Files files;
        for (const auto& entry : fs::recursive_directory_iterator(folder.Path()))
            if (fs::is_regular_file(fs::symlink_status(entry.path())))
                files[entry.path().string()] = ReadFileBytes(entry.path().string());
        return files;
    }
    void ExpectOldFiles() const {
        EXPECT_EQ(ReadFileBytes(Skin("a.ski")), "old ski");
        EXPECT_EQ(ReadFileBytes(Skin("a.dat")), "old dat");
        EXPECT_EQ(ReadFileBytes(folder.File("a.p2kc")), "old command file");
        EXPECT_EQ(ReadFileBytes(folder.File("victim.txt")), "a file of someone else's");
        EXPECT_EQ(ReadFileBytes(Skin("notes.txt")), "notes");
    }

    ScratchFolder folder;
    const JournalScope scope = [this](const std::string& path) {
        return path == Skin("a.ski") || path == Skin("a.dat") || path == folder.File("a.p2kc");
    };
    JournalPlan plan;
    const std::string temporary = Record({"temporary", ".a.ski.new.Ab12Cd"});
};

// A journal that names anything but its transaction's own files and their
// hidden temporaries and backups in the form it makes them, or that holds
// anything it never writes, is refused whole: no file changes, not even the
// temporaries it names, and the error says to move it away.
TEST_F(CraftedJournalTest, AJournalNamingAnythingButItsOwnFilesIsRefusedWhole) {
    const ScratchFolder outside;
    const std::string whole = Committed(temporary);
    std::string damaged = whole;
    damaged[damaged.find(std::string("\0" "7\0", 3)) + 1] = '8';
    const std::string oldForm = temporary +
                                Record({"move", "a.ski", ".a.ski.new.Ab12Cd", ".a.ski.old.Ab12Cd", "1", "7",
                                        std::to_string(MoveOfASki().checksum)}) +
                                Record({"commit", "0"});
    const auto move = [this](const std::string& target, const std::string& temporary, const std::string& backup) {
        return this->temporary + Record({"move", target, temporary, backup, "0", "3", "0", "0", "0"});
    };
    // Each check of a file would pass before the first step, yet the second
    // step on a file meets the bytes the first left: a.ski, new, would go
    // as the old a.ski it was checked as.
    JournalPlan movedTwice = plan;
    movedTwice.moves.push_back(MoveOfASki());
    JournalPlan movedAndRemoved = plan;
    movedAndRemoved.removals.push_back({Skin("a.ski"), 7, Crc32Update(0, "old ski", 7)});
    const struct {
        const char* name;
        std::string journal;
    } cases[] = {
        {"only a temporary of a file in the parent", Record({"temporary", "../.victim.txt.new.Ab12Cd"})},
        {"a temporary of a file of the folder outside the scope",
         Record({"temporary", ".notes.txt.new.Ab12Cd"}) + whole},
        {"a temporary that is no hidden name", Record({"temporary", "a.dat"}) + whole},
        {"a temporary of another form", Record({"temporary", ".a.ski.new.abc"}) + whole},
        {"a temporary with a separator", Record({"temporary", "x/.a.ski.new.Ab12Cd"}) + whole},
        {"a temporary two folders up", Record({"temporary", "../../.a.ski.new.Ab12Cd"}) + whole},
        {"an absolute temporary", Record({"temporary", outside.File(".a.ski.new.Ab12Cd")}) + whole},
        {"a move of a file in the parent", move("../victim.txt", "../.victim.txt.new.Ab12Cd",
                                                "../.victim.txt.old.Ab12Cd") + Record({"commit", "0"})},
        {"a move of a file outside the scope",
         move("notes.txt", ".notes.txt.new.Ab12Cd", ".notes.txt.old.Ab12Cd")},
        {"a move of an absolute path", move(outside.File("x"), ".x.new.Ab12Cd", ".x.old.Ab12Cd")},
        {"a move whose backup is of another temporary",
         move("a.ski", ".a.ski.new.Ab12Cd", ".a.ski.old.Zz12Cd")},
        {"a move whose temporary is the file itself", move("a.ski", "a.ski", ".a.ski.old.Ab12Cd")},
        {"a removal in the parent folder", temporary + Record({"remove", "../a.p2kc", "16", "1"})},
        {"a removal of a file outside the scope", temporary + Record({"remove", "notes.txt", "5", "1"})},
        {"an unknown record", Record({"erase", "a.dat"}) + whole},
        {"an empty record", std::string("\n") + whole},
        {"a move of an older form", oldForm},
        {"a file moved twice", temporary + CommitRecords(movedTwice, temporary)},
        {"a file moved and removed", temporary + CommitRecords(movedAndRemoved, temporary)},
        {"damaged", damaged},
    };
    WriteFileBytes(Skin(".a.ski.new.Ab12Cd"), "new ski");
    WriteFileBytes(folder.File(".victim.txt.new.Ab12Cd"), "x");
    WriteFileBytes(Skin(".notes.txt.new.Ab12Cd"), "x");
    for (const auto& c : cases) {
        WriteFileBytes(plan.journal, c.journal);
        const Files before = Everything();
        const JournalRecovery recovery = Recover();
        EXPECT_EQ(recovery.outcome, JournalRecovery::Outcome::Refused) << c.name;
        EXPECT_EQ(recovery.error.rfind("\"" + plan.journal + "\" is no journal this program wrote: ", 0), 0u)
            << c.name << ": " << recovery.error;
        EXPECT_NE(recovery.error.find("Nothing was changed; move it away to go on."), std::string::npos)
            << recovery.error;
        EXPECT_TRUE(recovery.filesWhole) << c.name;
        EXPECT_EQ(Everything(), before) << c.name;
        // A transaction over the same files takes no step either.
        FileTransaction transaction(plan.journal, scope);
        EXPECT_FALSE(transaction.Write(Skin("a.ski"), "newer"));
        EXPECT_EQ(transaction.Error(), "A change cut off before could not be finished: " + recovery.error);
        EXPECT_EQ(Everything(), before) << c.name;
    }
    ExpectOldFiles();
}

// A journal is read only as a regular file of one name that is no link:
// through a hard link recovery would append to a file elsewhere, through a
// symbolic link act on another folder's plan.
TEST_F(CraftedJournalTest, AJournalThatIsNoPlainFileIsNeitherReadNorWritten) {
    // A plan whose undo had begun: it puts the old a.ski back.
    const std::string undoing = Committed(temporary) + Record({"back"});
    WriteFileBytes(Skin(".a.ski.old.Ab12Cd"), "old ski");
    WriteFileBytes(Skin("a.ski"), "new ski");
    const ScratchFolder elsewhere;
    const std::string other = elsewhere.File("other");
    const struct {
        const char* name;
        std::function<void()> make;
        const char* why;
    } cases[] = {
        {"hard link", [&] { WriteFileBytes(other, undoing); fs::create_hard_link(other, plan.journal); },
         "it has other names (hard links)"},
        {"symbolic link", [&] { WriteFileBytes(other, undoing); fs::create_symlink(other, plan.journal); },
         "it is a symbolic link"},
        {"folder", [&] { fs::create_directories(plan.journal); }, "it is no regular file"},
        {"pipe", [&] { ASSERT_EQ(::mkfifo(plan.journal.c_str(), 0600), 0); }, "it is no regular file"},
        {"too large", [&] { WriteFileBytes(plan.journal, undoing + std::string(kMaxJournalBytes, 'x')); },
         "it is larger than any journal"},
    };
    for (const auto& c : cases) {
        c.make();
        const Files before = Everything();
        const JournalRecovery recovery = Recover();
        EXPECT_EQ(recovery.outcome, JournalRecovery::Outcome::Refused) << c.name;
        EXPECT_EQ(recovery.error, "\"" + plan.journal + "\" is no journal this program wrote: " + c.why +
                                      ". Nothing was changed; move it away to go on.")
            << c.name;
        EXPECT_EQ(Everything(), before) << c.name;
        if (fs::exists(other))
            EXPECT_EQ(ReadFileBytes(other), undoing) << c.name << ": written through";
        fs::remove_all(plan.journal);
        fs::remove(other);
    }
    EXPECT_EQ(ReadFileBytes(Skin("a.ski")), "new ski");

    // The same plan as a journal of its own is undone.
    WriteFileBytes(plan.journal, undoing);
    const JournalRecovery recovery = Recover();
    ASSERT_TRUE(recovery.Finished()) << recovery.error;
    ExpectOldFiles();
}

// A journal that gets a second name while its transaction runs is not
// written through: the undo of a failed commit appends to no other file.
TEST_F(CraftedJournalTest, TheUndoNeverWritesThroughASecondNameOfTheJournal) {
    const ScratchFolder elsewhere;
    const std::string other = elsewhere.File("other");
    {
        FileTransaction transaction(plan.journal, scope);
        ASSERT_TRUE(transaction.Write(Skin("a.ski"), "new ski"));
        ScopedFileStepHook hook([&](const char* step) {
            if (std::string(step) != "rename")
                return 0;
            fs::create_hard_link(plan.journal, other);
            return EIO;
        });
        EXPECT_FALSE(transaction.Commit());
    }
    const std::string bytes = ReadFileBytes(other);
    EXPECT_NE(bytes.find(std::string("commit\0", 7)), std::string::npos);
    EXPECT_EQ(bytes.find(std::string("back\0", 5)), std::string::npos) << "appended through the other name";
    ExpectOldFiles();
}

// A committed journal that names only its own files may still record bytes
// that a file does not hold: recovery then replaces or removes nothing, and
// says which file to look at.
TEST_F(CraftedJournalTest, ALiveFileIsReplacedOrRemovedOnlyWhileItHoldsTheRecordedBytes) {
    const auto withMove = [this](const JournalMove& move) {
        JournalPlan changed = plan;
        changed.moves = {move};
        return temporary + CommitRecords(changed, temporary);
    };
    JournalMove neverExisted = MoveOfASki();
    neverExisted.oldExisted = false;
    neverExisted.oldSize = 0;
    neverExisted.oldChecksum = 0;
    neverExisted.size = 3;  // a.ski holds 7 bytes
    JournalMove wrongOld = MoveOfASki();
    wrongOld.oldChecksum ^= 1;
    JournalPlan wrongRemoval = plan;
    wrongRemoval.removals[0].checksum ^= 1;
    const struct {
        const char* name;
        std::string journal;
        bool temporaryThere;
        bool backupThere;
        std::string unexpected;
    } cases[] = {
        // Undoing would remove a.ski as a new file that had no old one.
        {"a new file that had no old one", withMove(neverExisted), false, false, "a.ski"},
        {"an old file of other bytes to replace", withMove(wrongOld), true, false, "a.ski"},
        {"a file of other bytes to remove", temporary + CommitRecords(wrongRemoval, temporary), true, false,
         "a.dat"},
        {"a backup of other bytes to put back", withMove(wrongOld), false, true, ".a.ski.old.Ab12Cd"},
        // An undo that would put back an old a.ski of other bytes finds it
        // neither aside nor in place: it cannot leave the files old.
        {"an old file lost to the undo", withMove(wrongOld) + Record({"back"}), false, false, "a.ski"},
    };
    for (const auto& c : cases) {
        WriteFileBytes(plan.journal, c.journal);
        if (c.temporaryThere)
            WriteFileBytes(Skin(".a.ski.new.Ab12Cd"), "new ski");
        if (c.backupThere)
            WriteFileBytes(Skin(".a.ski.old.Ab12Cd"), "old ski");
        const Files before = Everything();
        const JournalRecovery recovery = Recover();
        EXPECT_EQ(recovery.outcome, JournalRecovery::Outcome::Refused) << c.name;
        EXPECT_EQ(recovery.error, "\"" + Skin(c.unexpected) + "\" does not hold what \"" + plan.journal +
                                      "\" records for it, so the change cut off can be neither finished nor "
                                      "undone. Nothing was changed; move the journal away to go on.")
            << c.name;
        EXPECT_EQ(Everything(), before) << c.name;
        ExpectOldFiles();
        fs::remove(Skin(".a.ski.new.Ab12Cd"));
        fs::remove(Skin(".a.ski.old.Ab12Cd"));
    }

    // The plan with the bytes its files hold goes through.
    WriteFileBytes(plan.journal, Committed(temporary));
    WriteFileBytes(Skin(".a.ski.new.Ab12Cd"), "new ski");
    const JournalRecovery recovery = Recover();
    ASSERT_TRUE(recovery.Finished()) << recovery.error;
    EXPECT_EQ(ReadFileBytes(Skin("a.ski")), "new ski");
    EXPECT_FALSE(fs::exists(Skin("a.dat")));
    EXPECT_EQ(HiddenEntries(Skin("")), std::set<std::string>{});
}

// A journal cut off while it was appended to is taken as not committed: the
// temporaries it names go, and nothing else changes.
TEST_F(CraftedJournalTest, AJournalCutShortUndoesNoMoreThanItsTemporaries) {
    const std::string whole = Committed(temporary);
    const struct {
        const char* name;
        std::string journal;
        bool namesTemporary;
    } cases[] = {
        {"whole, but its new file is not", whole, true},
        {"cut short in the commit", whole.substr(0, whole.size() - 3), true},
        {"cut short in a move", whole.substr(0, temporary.size() + 20), true},
        {"cut short in its first record", temporary.substr(0, 12), false},
    };
    for (const auto& c : cases) {
        WriteFileBytes(Skin(".a.ski.new.Ab12Cd"), "new sk");
        WriteFileBytes(plan.journal, c.journal);
        const JournalRecovery recovery = Recover();
        EXPECT_TRUE(recovery.Finished()) << c.name << ": " << recovery.error;
        ExpectOldFiles();
        EXPECT_FALSE(fs::exists(plan.journal)) << c.name;
        EXPECT_EQ(fs::exists(Skin(".a.ski.new.Ab12Cd")), !c.namesTemporary) << c.name;
    }
}

TEST(ReplaceFile, ReplacesOneFileAndRemovesItsLeftovers) {
    ScratchFolder folder;
    WriteFileBytes(folder.File("Summer.qmr"), "old");
    WriteFileBytes(folder.File(".Summer.qmr.new.Ab12Cd"), "left by a process cut off");
    WriteFileBytes(folder.File(".Winter.qmr.new.Ab12Cd"), "another package's");
    std::string error;
    ASSERT_TRUE(ReplaceFile(folder.File("Summer.qmr"), "new", error)) << error;
    EXPECT_EQ(ReadFileBytes(folder.File("Summer.qmr")), "new");
    EXPECT_EQ(HiddenEntries(folder.Path()), std::set<std::string>{".Winter.qmr.new.Ab12Cd"});

    ASSERT_EQ(::mkfifo(folder.File("pipe.qmr").c_str(), 0600), 0);
    EXPECT_FALSE(ReplaceFile(folder.File("pipe.qmr"), "new", error));
    EXPECT_NE(error.find("is not a regular file"), std::string::npos) << error;
    EXPECT_TRUE(fs::is_fifo(fs::symlink_status(folder.File("pipe.qmr"))));
}

}  // namespace
