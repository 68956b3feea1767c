/*
 * Runs the two file classes against real files in a temporary folder and pins down their return
 * codes. The fixture gives each test an empty folder and Make puts files of a known size there.
 * Tests open such a file, act on it and then check the result through the object or through
 * std::filesystem. Where the file on disk matters, the object is closed or goes out of scope
 * first. Several codes recur: -1 for a failed open, -3 for a handle that cannot do the operation,
 * -4 for a null buffer and -13 for an operation the class does not have.
 */
#include "vf_dos.h"
#include "vf_win32.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// The process id and the test name make the folder unique, so tests running side by side do not
// share files.
class FileClasses : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = fs::temp_directory_path() /
                 ("vfile_" + std::to_string(::getpid()) + "_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an earlier aborted run with the same process id may have left.
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override
    {
        // Gives the owner full access again, since a folder without write permission could not be
        // emptied.
        fs::permissions(folder, fs::perms::owner_all);
        fs::remove_all(folder);
    }
    std::string Make(const std::string& name, size_t size)
    {
        std::string p = (folder / name).string();
        // The stream is a temporary that closes at the end of this statement, so all bytes are
        // written before the caller opens the file.
        std::ofstream(p, std::ios::binary) << std::string(size, 'x');
        return p;
    }
    fs::path folder;
};

TEST_F(FileClasses, BaseClassAnswersNotImplemented)
{
    VFILE f;
    char b[4];
    EXPECT_EQ(f.Close(), -13);
    EXPECT_EQ(f.Read(b, 4), -13);
    EXPECT_EQ(f.Write(b, 4), -13);
    EXPECT_EQ(f.Flush(), -13);
    EXPECT_EQ(f.Tell(), -13);
    EXPECT_EQ(f.Seek(0, 0), -13);
    EXPECT_EQ(f.SetAttributes(0), -13);
    EXPECT_EQ(f.GetAttributes(), -13);
    EXPECT_EQ(f.Length(), -13);
    EXPECT_EQ(f.Delete(), -13);
    // These two answer 0 instead of the error code: not open, and not truncated.
    EXPECT_EQ(f.IsOpen(), 0);
    EXPECT_EQ(f.Truncate(0), 0);
}

TEST_F(FileClasses, OnlyRegularFilesOpen)
{
    // A FIFO would block the open (or the first read) for good.
    std::string fifo = (folder / "pipe").string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    struct Case {
        const char* path;
        uint32_t flags;
    };
    // Opening must fail at once for pipes and devices alike, whether the flags ask to read or to
    // replace.
    const Case cases[] = {{fifo.c_str(), VFO_READ_EXISTING}, {fifo.c_str(), VFO_REPLACE},
                          {"/dev/null", VFO_READ_EXISTING}, {"/dev/zero", VFO_REPLACE}};
    for (const Case& c : cases) {
        VF_WIN32 f;
        EXPECT_EQ(f.Open(c.path, c.flags), VF_ERR_OPEN) << c.path;
        EXPECT_EQ(f.IsOpen(), 0);
    }
    VF_DOS settings;
    EXPECT_EQ(settings.Open(fifo.c_str(), VFD_BINARY | VFD_CREAT | VFD_RDWR, VFD_PERMISSION_WRITE), VF_ERR_OPEN);
    EXPECT_EQ(settings.Open(fifo.c_str(), VFD_BINARY | VFD_RDONLY, 0), VF_ERR_OPEN);
}

TEST_F(FileClasses, OpenMissingForReadingFails)
{
    VF_WIN32 f;
    char b[8];
    EXPECT_EQ(f.Open((folder / "missing").c_str(), VFO_READ_EXISTING), -1);
    EXPECT_EQ(f.IsOpen(), 0);
    // Without a handle a read gives -3, but a null buffer is reported as -4 even then, so the
    // buffer is judged first.
    EXPECT_EQ(f.Read(b, 8), -3);
    EXPECT_EQ(f.Read(nullptr, 8), -4);
    // Closing is harmless on an object that never opened, and may be repeated.
    EXPECT_EQ(f.Close(), 0);
    EXPECT_EQ(f.Close(), 0);
}

TEST_F(FileClasses, ReplaceEmptiesAnExistingFile)
{
    std::string p = Make("a.bin", 100);
    VF_WIN32 f;
    ASSERT_EQ(f.Open(p.c_str(), VFO_REPLACE), 0);
    EXPECT_NE(f.IsOpen(), 0);
    EXPECT_EQ(f.Length(), 0);
    EXPECT_EQ(f.Write("hello", 5), 5);
    // The write left the position at 5; without going back, the read would find the end of the
    // file.
    EXPECT_EQ(f.Seek(0, 0), 0);
    // Zeroed, so that the five bytes read are followed by a terminator. Asking for 8 returns the 5
    // available, and the next read returns 0.
    char b[8] = {};
    EXPECT_EQ(f.Read(b, 8), 5);
    EXPECT_EQ(std::string(b), "hello");
    EXPECT_EQ(f.Read(b, 8), 0);
    f.Close();
    EXPECT_EQ(fs::file_size(p), 5u);
}

TEST_F(FileClasses, ReadOnlyOpenRefusesWrites)
{
    std::string p = Make("r.bin", 3);
    VF_WIN32 f;
    ASSERT_EQ(f.Open(p.c_str(), VFO_READ_EXISTING), 0);
    EXPECT_EQ(f.Write("abc", 3), -3);
    EXPECT_EQ(f.Length(), 3);
}

TEST_F(FileClasses, CreationModes)
{
    // The result belongs to the open alone; lengthAfter shows what it did to the file. A 10-byte
    // file that still has 10 bytes was kept or refused, 0 means emptied or newly created.
    struct Case {
        uint32_t flags;
        bool exists;
        int result;
        int lengthAfter;  // -1: file absent afterwards
    };
    const Case cases[] = {
        {0x11, false, -1, -1},  {0x11, true, 0, 10},          {0x6, true, -1, 10},
        {0x6, false, 0, 0},     {0x100003, false, 0, 0},      {0x80003, true, 0, 10},
        {0x80003, false, 0, 0}, {0xA, true, 0, 0},             {0xA, false, -1, -1},
        {0x3, true, -1, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.flags) + (c.exists ? " existing" : " missing"));
        std::string p = (folder / "m.bin").string();
        // Removes what the previous case left, so that exists alone decides the starting state.
        fs::remove(p);
        if (c.exists)
            Make("m.bin", 10);
        {
            // The inner scope closes the file before its size is checked.
            VF_WIN32 f;
            EXPECT_EQ(f.Open(p.c_str(), c.flags), c.result);
        }
        if (c.lengthAfter < 0)
            EXPECT_FALSE(fs::exists(p));
        else
            EXPECT_EQ(fs::file_size(p), static_cast<uintmax_t>(c.lengthAfter));
    }
}

TEST_F(FileClasses, FolderIsNotOpenedAsFile)
{
    VF_WIN32 f;
    EXPECT_EQ(f.Open(folder.c_str(), VFO_READ_EXISTING), -1);
    VF_DOS d;
    EXPECT_EQ(d.Open(folder.c_str(), VFD_BINARY, 0), -1);
}

TEST_F(FileClasses, SeekWithBadOriginDoesNotMove)
{
    std::string p = Make("s.bin", 100);
    VF_WIN32 w;
    VF_DOS d;
    ASSERT_EQ(w.Open(p.c_str(), VFO_READ_EXISTING), 0);
    ASSERT_EQ(d.Open(p.c_str(), VFD_BINARY, 0), 0);
    // Calls go through the base class, so both implementations have to obey the same seek rules.
    VFILE* files[] = {&w, &d};
    for (VFILE* f : files) {
        EXPECT_EQ(f->Seek(30, 0), 0);
        // Origins outside 0..2 give -8 and leave the position at 30. The relative seek then
        // reaches 30 + 5 = 35, and the one from the end 100 - 10 = 90.
        EXPECT_EQ(f->Seek(5, 3), -8);
        EXPECT_EQ(f->Seek(5, -1), -8);
        EXPECT_EQ(f->Tell(), 30);
        EXPECT_EQ(f->Seek(5, 1), 0);
        EXPECT_EQ(f->Tell(), 35);
        EXPECT_EQ(f->Seek(-10, 2), 0);
        EXPECT_EQ(f->Tell(), 90);
    }
}

TEST_F(FileClasses, TruncateKeepsThePosition)
{
    std::string p = Make("t.bin", 100);
    VF_WIN32 w;
    ASSERT_EQ(w.Open(p.c_str(), 0x10 | VFO_READ | VFO_WRITE), 0);
    w.Seek(50, 0);
    // Truncate answers 1 for success, unlike most calls here, which use 0. The position stays at
    // 50, now beyond the end at 10.
    EXPECT_EQ(w.Truncate(10), 1);
    EXPECT_EQ(w.Length(), 10);
    EXPECT_EQ(w.Tell(), 50);
    w.Close();
    VF_DOS d;
    ASSERT_EQ(d.Open(p.c_str(), 0x8002, 0), 0);
    d.Seek(7, 0);
    EXPECT_EQ(d.Truncate(4), 1);
    EXPECT_EQ(d.Length(), 4);
    // Position 7 likewise survives a cut to 4 bytes.
    EXPECT_EQ(d.Tell(), 7);
}

TEST_F(FileClasses, TruncateOfReadOnlyHandleFails)
{
    std::string p = Make("t.bin", 20);
    VF_WIN32 w;
    ASSERT_EQ(w.Open(p.c_str(), VFO_READ_EXISTING), 0);
    // The 0 means failure, and the length stays at 20.
    EXPECT_EQ(w.Truncate(5), 0);
    EXPECT_EQ(w.Length(), 20);
}

TEST_F(FileClasses, DeleteClosesAndRemoves)
{
    std::string p = Make("d.bin", 4);
    VF_WIN32 w;
    ASSERT_EQ(w.Open(p.c_str(), VFO_READ_EXISTING), 0);
    EXPECT_EQ(w.Delete(), 0);
    EXPECT_EQ(w.IsOpen(), 0);
    EXPECT_FALSE(fs::exists(p));
    // The first Delete closed the object and there is no file left to name, hence -12.
    EXPECT_EQ(w.Delete(), -12);

    Make("d.bin", 4);
    VF_DOS d;
    ASSERT_EQ(d.Open(p.c_str(), VFD_BINARY, 0), 0);
    EXPECT_EQ(d.Delete(), 0);
    EXPECT_EQ(d.IsOpen(), 0);
    EXPECT_FALSE(fs::exists(p));
}

TEST_F(FileClasses, DeleteOnCloseFlag)
{
    std::string p = (folder / "tmp.bin").string();
    {
        // The file exists as long as the object does; the destructor's close removes it.
        VF_WIN32 w;
        ASSERT_EQ(w.Open(p.c_str(), VFO_REPLACE | VFO_DELETE_ON_CLOSE), 0);
        EXPECT_TRUE(fs::exists(p));
    }
    EXPECT_FALSE(fs::exists(p));
}

TEST_F(FileClasses, Attributes)
{
    std::string p = Make("a.bin", 1);
    VF_WIN32 w;
    ASSERT_EQ(w.Open(p.c_str(), VFO_READ_EXISTING), 0);
    EXPECT_EQ(w.GetAttributes(), VFA_NORMAL);
    EXPECT_EQ(w.SetAttributes(VFA_READONLY), 0);
    // Masked, because other attribute bits may be set next to the read-only one.
    EXPECT_EQ(w.GetAttributes() & VFA_READONLY, VFA_READONLY);
    EXPECT_EQ(w.SetAttributes(VFA_NORMAL), 0);
    EXPECT_EQ(w.GetAttributes(), VFA_NORMAL);
    w.Close();
    // With no open file the getter returns all bits set as its error value, while the setter has a
    // code of its own.
    EXPECT_EQ(w.GetAttributes(), static_cast<int>(VFA_ALL));
    EXPECT_EQ(w.SetAttributes(VFA_NORMAL), -9);
}

TEST_F(FileClasses, DosFileLacksFlushAndAttributes)
{
    std::string p = Make("x.ini", 3);
    VF_DOS d;
    ASSERT_EQ(d.Open(p.c_str(), 0x8002, 0), 0);
    EXPECT_EQ(d.Flush(), -13);
    EXPECT_EQ(d.SetAttributes(0), -13);
    EXPECT_EQ(d.GetAttributes(), -13);
}

TEST_F(FileClasses, DosOpenModes)
{
    std::string p = (folder / "n.ini").string();
    VF_DOS d;
    // Neither mode creates the missing file, so both opens fail; the third one creates it.
    EXPECT_EQ(d.Open(p.c_str(), 0x8002, 0), -1);
    EXPECT_EQ(d.Open(p.c_str(), 0x8000, 0), -1);
    ASSERT_EQ(d.Open(p.c_str(), 0x8102, 0x80), 0);
    EXPECT_EQ(d.Write("abcdef", 6), 6);
    EXPECT_EQ(d.Length(), 6);
    // The object is still open here. Open closes the old handle first, so switching modes needs no
    // separate Close.
    ASSERT_EQ(d.Open(p.c_str(), 0x8000, 0), 0);
    // This handle only reads, so the write is refused and the six bytes remain for the read below.
    EXPECT_EQ(d.Write("x", 1), -3);
    char b[8] = {};
    EXPECT_EQ(d.Read(b, 8), 6);
    EXPECT_EQ(d.Read(nullptr, 8), -4);
    // Reopening in this mode empties the existing file.
    ASSERT_EQ(d.Open(p.c_str(), 0x8202, 0), 0);
    EXPECT_EQ(d.Length(), 0);
    d.Close();
    EXPECT_EQ(d.Close(), 0);
    EXPECT_EQ(d.Read(b, 1), -3);
    EXPECT_EQ(d.IsOpen(), 0);
}

TEST_F(FileClasses, FileInfo)
{
    VF_FILEINFO info;
    // Filled with a non-zero pattern, so zero bytes afterwards prove that the failed lookup
    // cleared the whole record.
    std::memset(&info, 0x55, sizeof info);
    EXPECT_EQ(VF_WIN32::GetFileInfo((folder / "missing").c_str(), &info), 0);
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(&info);
    for (size_t i = 0; i < sizeof info; ++i)
        ASSERT_EQ(bytes[i], 0) << i;
    EXPECT_EQ(VF_WIN32::SizeOfFile((folder / "missing").c_str()), 0u);

    std::string p = Make("Skin.DAT", 1234);
    EXPECT_EQ(VF_WIN32::GetFileInfo(p.c_str(), &info), 1);
    EXPECT_EQ(info.sizeLow, 1234u);
    EXPECT_EQ(info.sizeHigh, 0u);
    EXPECT_GE(info.lastWriteTime.year, 2000);
    EXPECT_GE(info.lastWriteTime.month, 1);
    // The file was made as Skin.DAT, so the lookup has to ignore case, and below it also has to
    // accept a wildcard.
    EXPECT_EQ(VF_WIN32::SizeOfFile((folder / "skin.dat").c_str()), 1234u);
    EXPECT_EQ(VF_WIN32::SizeOfFile((folder / "*.dat").c_str()), 1234u);
}

}  // namespace
