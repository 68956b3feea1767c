#include "file_transaction.h"
#include "temp_program_folder.h"
#include "write_failures.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

class FileTransactionTest : public ::testing::Test {
protected:
    FileTransactionTest() {
        WriteFileBytes(folder.File("a.ski"), "old ski");
        WriteFileBytes(folder.File("a.dat"), "old dat");
        ::chmod(folder.File("a.dat").c_str(), 0640);
    }
    // Every entry of the folder: no temporary or backup file stays behind.
    std::set<std::string> Entries() const {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder.Path()))
            names.insert(entry.path().filename().string());
        return names;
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
        FileTransaction transaction;
        ASSERT_TRUE(transaction.Write(folder.File("a.dat"), "new dat"));
        ASSERT_TRUE(transaction.Write(folder.File("b.p2kc"), "new file"));
        transaction.Remove(folder.File("a2.dat"));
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
        FileTransaction transaction;
        ASSERT_TRUE(transaction.Write(folder.File("a.ski"), "new ski"));
        ASSERT_TRUE(transaction.Write(folder.File("c.dat"), "new"));
        transaction.Remove(folder.File("a.dat"));
    }
    ExpectOldFiles();
    EXPECT_EQ(Entries(), (std::set<std::string>{"a.ski", "a.dat"}));
}

TEST_F(FileTransactionTest, AWriteThatFailsIsReportedWithItsFile) {
    FileTransaction transaction;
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
    FileTransaction transaction;
    ScopedReadOnlyFolder readOnly(folder.Path());
    ASSERT_TRUE(readOnly.Ok());
    EXPECT_FALSE(transaction.Write(folder.File("a.ski"), "new ski"));
    EXPECT_EQ(transaction.Error().rfind("Could not write \"" + folder.File("a.ski") + "\": ", 0), 0u)
        << transaction.Error();
    ExpectOldFiles();
}

TEST_F(FileTransactionTest, ACommitThatFailsHalfWayPutsEveryOldFileBack) {
    // A folder where a file should go cannot be replaced by it.
    fs::create_directories(folder.File("a2.dat/inside"));
    WriteFileBytes(folder.File("gone.dat"), "kept");
    FileTransaction transaction;
    ASSERT_TRUE(transaction.Write(folder.File("a.dat"), "new dat"));
    transaction.Remove(folder.File("gone.dat"));
    ASSERT_TRUE(transaction.Write(folder.File("new.dat"), "new"));
    ASSERT_TRUE(transaction.Write(folder.File("a2.dat"), "new"));
    ASSERT_TRUE(transaction.Write(folder.File("a.ski"), "new ski"));
    EXPECT_FALSE(transaction.Commit());
    EXPECT_NE(transaction.Error().find("a2.dat"), std::string::npos) << transaction.Error();
    ExpectOldFiles();
    EXPECT_EQ(ReadFileBytes(folder.File("gone.dat")), "kept");
    EXPECT_TRUE(fs::is_directory(folder.File("a2.dat/inside")));
    EXPECT_EQ(Entries(), (std::set<std::string>{"a.ski", "a.dat", "a2.dat", "gone.dat"}));
}

}  // namespace
