#include "file_step_faults.h"
#include "file_transaction.h"
#include "file_transaction_recovery.h"
#include "temp_program_folder.h"
#include "write_failures.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

using Files = std::map<std::string, std::string>;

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
        FileTransaction transaction(Journal());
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
        FileTransaction transaction(Journal());
        ASSERT_TRUE(transaction.Write(folder.File("a.ski"), "new ski"));
        ASSERT_TRUE(transaction.Write(folder.File("c.dat"), "new"));
        ASSERT_TRUE(transaction.Remove(folder.File("a.dat")));
        EXPECT_TRUE(fs::exists(Journal())) << "the journal names each temporary before it is made";
    }
    ExpectOldFiles();
    EXPECT_EQ(Entries(), (std::set<std::string>{"a.ski", "a.dat"}));
}

TEST_F(FileTransactionTest, AWriteThatFailsIsReportedWithItsFile) {
    FileTransaction transaction(Journal());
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
    FileTransaction transaction(Journal());
    ScopedReadOnlyFolder readOnly(folder.Path());
    ASSERT_TRUE(readOnly.Ok());
    EXPECT_FALSE(transaction.Write(folder.File("a.ski"), "new ski"));
    EXPECT_EQ(transaction.Error().rfind("Could not write \"" + folder.File("a.ski") + "\": ", 0), 0u)
        << transaction.Error();
    ExpectOldFiles();
}

TEST_F(FileTransactionTest, FilesOutsideTheJournalsFolderAndParentAreRefused) {
    fs::create_directories(folder.File("skin/deeper"));
    FileTransaction transaction(JournalBeside(folder.File("skin/a.ski")));
    EXPECT_TRUE(transaction.Write(folder.File("install.tmp"), "parent"));
    EXPECT_FALSE(transaction.Write(folder.File("skin/deeper/x"), "deeper"));
    EXPECT_NE(transaction.Error().find("lies outside the folder of"), std::string::npos) << transaction.Error();
    EXPECT_FALSE(transaction.Remove(folder.File("a.dat"))) << "removals stay in the journal's own folder";
    EXPECT_TRUE(fs::exists(folder.File("a.dat")));
}

// A target that is a pipe, a device, a folder or a link to one would be
// swapped for a regular file by the rename; it is refused and left alone.
TEST_F(FileTransactionTest, ATargetThatIsNoRegularFileIsRefusedAndLeftAlone) {
    ASSERT_EQ(::mkfifo(folder.File("pipe").c_str(), 0600), 0);
    fs::create_directories(folder.File("folder/inside"));
    fs::create_symlink(folder.File("pipe"), folder.File("link to pipe"));
    fs::create_symlink(folder.File("a.dat"), folder.File("link to file"));
    for (const char* name : {"pipe", "folder", "link to pipe"}) {
        FileTransaction transaction(Journal());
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
        FileTransaction transaction(Journal());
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
        FileTransaction transaction(Journal());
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
        FileTransaction transaction(JournalBeside(folder.File("skin/a.ski")));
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
        std::string error;
        ASSERT_TRUE(RecoverFileTransaction(JournalBeside(folder.File("skin/a.ski")), error)) << error;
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
        FileTransaction transaction(Journal());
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

    std::string error;
    ASSERT_TRUE(RecoverFileTransaction(Journal(), error)) << error;
    ExpectOldFiles();
    EXPECT_EQ(Entries(), (std::set<std::string>{"a.ski", "a.dat"}));
}

TEST_F(FileTransactionTest, TheNextTransactionFinishesAJournalLeftBehind) {
    const std::string journal = Journal();
    const CutOff cut = RunCutOffAtStep(14, [&journal, this] {
        FileTransaction transaction(journal);
        transaction.Write(folder.File("a.dat"), "new dat");
        transaction.Write(folder.File("a.ski"), "new ski");
        transaction.Commit();
    });
    ASSERT_EQ(cut, CutOff::Stopped);
    ASSERT_TRUE(fs::exists(journal));
    {
        FileTransaction transaction(journal);
        ASSERT_TRUE(transaction.Write(folder.File("b.p2kc"), "b"));
        ASSERT_TRUE(transaction.Commit()) << transaction.Error();
    }
    EXPECT_EQ(ReadFileBytes(folder.File("a.ski")), "new ski");
    EXPECT_EQ(ReadFileBytes(folder.File("a.dat")), "new dat");
    EXPECT_EQ(Entries(), (std::set<std::string>{"a.ski", "a.dat", "b.p2kc"}));
}

TEST_F(FileTransactionTest, LeftoversNoJournalNamesGoWithTheirOwnersOnly) {
    for (const char* name : {".a.ski.new.Ab12Cd", ".a.dat.old.XYZ789", ".a.dat.new.q", ".b.dat.new.Ab12Cd",
                             ".a.ski.new.", ".a.ski.journalish", ".directory"})
        WriteFileBytes(folder.File(name), "x");
    FileTransaction transaction(Journal());
    transaction.RemoveLeftovers(folder.Path(), [](const std::string& owner) {
        return owner == "a.ski" || owner == "a.dat";
    });
    EXPECT_EQ(HiddenEntries(folder.Path()),
              (std::set<std::string>{".b.dat.new.Ab12Cd", ".a.ski.new.", ".a.ski.journalish", ".directory"}));
}

// A journal that is cut short, damaged or made by someone else never makes
// recovery touch more than the hidden temporaries it names.
TEST_F(FileTransactionTest, AJournalNotWholeOrNotOursUndoesNoMoreThanItsTemporaries) {
    const auto record = [](std::initializer_list<std::string> fields) { return JournalRecord(fields); };
    JournalPlan plan;
    plan.journal = Journal();
    JournalMove move;
    move.target = folder.File("a.ski");
    move.temporary = folder.File(".a.ski.new.Ab12Cd");
    move.backup = folder.File(".a.ski.old.Ab12Cd");
    move.oldExisted = true;
    move.size = 7;
    move.checksum = 1;
    plan.moves.push_back(move);
    plan.removals.push_back(folder.File("a.dat"));
    const std::string temporary = record({"temporary", ".a.ski.new.Ab12Cd"});
    const std::string whole = temporary + CommitRecords(plan, temporary);
    std::string damaged = whole;
    damaged.replace(damaged.find(std::string("\0" "7\0", 3)), 3, std::string("\0" "8\0", 3));
    const struct {
        const char* name;
        std::string journal;
        bool temporaryGoes;  // named before the first fault
    } cases[] = {
        {"whole, but its new file is not", whole, true},
        {"cut short", whole.substr(0, whole.size() - 3), true},
        {"damaged", damaged, true},
        {"a temporary that is no hidden name", record({"temporary", "a.dat"}) + whole, false},
        {"a temporary outside the folder", record({"temporary", "../../x/.a.ski.new.Ab12Cd"}) + whole, false},
        {"a removal in the parent folder", temporary + record({"remove", "../a.dat"}) + record({"commit", "0"}),
         true},
        {"an unknown record", record({"erase", "a.dat"}) + whole, false},
    };
    for (const auto& c : cases) {
        WriteFileBytes(folder.File(".a.ski.new.Ab12Cd"), "new ski");
        WriteFileBytes(plan.journal, c.journal);
        std::string error;
        EXPECT_TRUE(RecoverFileTransaction(plan.journal, error)) << c.name << ": " << error;
        ExpectOldFiles();
        EXPECT_FALSE(fs::exists(plan.journal)) << c.name;
        EXPECT_EQ(fs::exists(folder.File(".a.ski.new.Ab12Cd")), !c.temporaryGoes) << c.name;
        fs::remove(folder.File(".a.ski.new.Ab12Cd"));
    }

    for (const std::string& journal : {std::string("a folder"), std::string(kMaxJournalBytes + 1, 'x')}) {
        if (journal == "a folder")
            fs::create_directories(plan.journal);
        else
            WriteFileBytes(plan.journal, journal);
        std::string error;
        EXPECT_FALSE(RecoverFileTransaction(plan.journal, error));
        EXPECT_EQ(error, "\"" + plan.journal + "\" is no journal this program wrote: move it away to go on");
        FileTransaction transaction(plan.journal);
        EXPECT_FALSE(transaction.Write(folder.File("a.ski"), "new"));
        EXPECT_EQ(transaction.Error(), "A change cut off before could not be finished: " + error);
        fs::remove_all(plan.journal);
    }
    ExpectOldFiles();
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
