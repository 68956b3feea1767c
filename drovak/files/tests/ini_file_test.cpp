/*
 * Tests the settings file reader and writer, INIFILE, mostly by comparing whole files byte for
 * byte. A test writes a file, opens it, looks up or changes values and closes it; changes reach
 * the disk at Close, so the file is read back after that call. Further tests make a step fail
 * through the replace hook or the read hook, take permissions away, or kill a child process step
 * by step, and check that the old content survives. The hooks are global to the process, so a test
 * that sets one here clears it again.
 */
#include "ini_file.h"
#include "local_file_replace.h"
#include "vf_dos.h"

#include "support/without_file_overrides.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Gives each test an empty folder and the path of a settings file in it that does not exist yet;
// tests of a missing or new file rely on that.
class IniFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = fs::temp_directory_path() / ("ini_" + std::to_string(::getpid()) + "_" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
        path = (folder / "drovak.ini").string();
    }
    void TearDown() override { fs::remove_all(folder); }

    // Binary mode on both sides keeps line ends and NUL bytes as given, which the byte comparisons
    // need.
    void Write(const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }
    std::string Read()
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Puts the bytes on disk first, so Open has a file to find with its create flag off. The
    // caller must hand the object to Close, which also writes the changes.
    INIFILE* OpenWith(const std::string& bytes)
    {
        Write(bytes);
        INIFILE* ini = nullptr;
        EXPECT_TRUE(INIFILE::Open(&ini, path.c_str(), false));
        return ini;
    }

    fs::path folder;
    std::string path;
};

TEST_F(IniFile, Lookups)
{
    struct Case {
        const char* file;
        const char* section;
        const char* key;
        // How the value is shaped, as the rows show: -1 keeps the case and makes a run of blanks
        // one, 0 drops blanks and lowers the case, 2 lowers the case and keeps blanks,
        // kRawAsWritten changes neither.
        int raw;
        const char* expected;
    };
    // Section and key names match whatever their case and blanks, and both kinds of slash match
    // each other. The first key with a value wins, so an empty first line gives way to the second.
    // A key counts only under its own section, and a header still counts without its closing
    // bracket.
    const Case cases[] = {
        {"[ settings ]\nskins path=/c/x/\n", "Settings", "Skins path", -1, "/c/x/"},
        {"[Settings]\nSkinsPath = /A/b\n", "settings", "skins path", 0, "/a/b"},
        {"[Settings]\nSkinName = My  Look   ; mine\n", "Settings", "SkinName", -1, "My Look"},
        {"[Settings]\nSkinName = My  Look   ; mine\n", "Settings", "SkinName", 0, "mylook"},
        {"[Settings]\nSkinName = My  Look\n", "Settings", "SkinName", 2, "my  look"},
        {"[Settings]\nSkinName = \"  Two;x\n", "Settings", "SkinName", -1, " Two"},
        {"[Settings]\nSkinName = \"Quoted  Name\" tail\n", "Settings", "SkinName", -1, "Quoted Name"},
        {"[Settings]\nSkinName =\nSkinName = Second\n", "Settings", "SkinName", -1, "Second"},
        {"[Settings]\nSkinName = First\nSkinName = Second\n", "Settings", "SkinName", -1, "First"},
        {"[Other]\nSkinName = Wrong\n[Settings]\nSkinName = Right\n", "Settings", "SkinName", -1, "Right"},
        {"SkinName = Outside\n[Settings]\n", "Settings", "SkinName", -1, "default"},
        {"[Settings]\n;SkinName = Commented\n", "Settings", "SkinName", -1, "default"},
        {"[Settings]\r\nSkinName = Crlf\r\n", "Settings", "SkinName", -1, "Crlf"},
        {"[Settings]\rSkinName = Cr\r", "Settings", "SkinName", -1, "Cr"},
        {"[Settings]\n\rSkinName = LfCr\n\r", "Settings", "SkinName", -1, "LfCr"},
        {"[Settings]\nSkinName == Double\n", "Settings", "SkinName", -1, "= Double"},
        {"[Settings]\nSkin\0Name = Nul\n", "Settings", "SkinName", -1, "Nul"},
        {"[Scripts]\n.\\scripts\\a.c = Yes\n", "Scripts", ".\\scripts\\a.c", 0, "yes"},
        {"[Scripts]\n.\\scripts\\a.c = Yes\n", "Scripts", "./scripts/a.c", 0, "yes"},
        {"[Scripts]\n./scripts/a.c = Yes\n", "Scripts", ".\\scripts\\a.c", 0, "yes"},
        {"[Scripts]\n./scripts/a.c = Yes\n", "Scripts", "./scripts\\b.c", 0, "default"},
        {"[Settings]\nSkinName =  My  Look   ; mine\n", "Settings", "SkinName", INIFILE::kRawAsWritten, "My  Look"},
        {"", "Settings", "SkinName", -1, "default"},
        {"[Settings\nSkinName = NoBracket\n", "Settings", "SkinName", -1, "NoBracket"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // Some files hold a NUL byte, so take the literal's whole length.
        std::string bytes(c.file, std::char_traits<char>::length(c.file));
        // length() ends at the first NUL, so the row with the NUL in its key is built here with
        // its size given: 11 bytes of header line and 16 of key line make 27. The expected text
        // picks the row out.
        if (std::string(c.expected) == "Nul")
            bytes = std::string("[Settings]\nSkin\0Name = Nul\n", 27);
        INIFILE* ini = OpenWith(bytes);
        char out[600];
        EXPECT_STREQ(INIFILE::GetString(ini, c.section, c.key, out, sizeof out, "default", c.raw), c.expected);
        INIFILE::Close(&ini);
        EXPECT_EQ(ini, nullptr);
        EXPECT_EQ(Read(), bytes) << "a lookup must not change the file";
    }
}

TEST_F(IniFile, Numbers)
{
    struct Case {
        const char* line;
        int defaultValue;
        int radix;
        int expected;
    };
    // Blanks inside a number are dropped, so "1 6" reads as 16. Digits count up to the first other
    // character: "12abc" gives 12 and "x7" gives 0, not the default. The default stands in for a
    // missing key or an empty value and is a plain number, so 255 stays 255 with radix 16.
    const Case cases[] = {
        {"FolderAttributes = 1 6", 2, 10, 16}, {"FolderAttributes = 7", 2, 10, 7},
        {"FolderAttributes = x7", 2, 10, 0},   {"FolderAttributes =", 2, 10, 2},
        {"Other = 5", 2, 10, 2},               {"FolderAttributes = 12abc", 2, 10, 12},
        {"FolderAttributes = -3", 2, 10, -3},  {"FolderAttributes = ff", 2, 16, 255},
        {"Other = 5", 255, 16, 255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        INIFILE* ini = OpenWith(std::string("[Settings]\n") + c.line + "\n");
        EXPECT_EQ(INIFILE::GetInt(ini, "Settings", "FolderAttributes", c.defaultValue, c.radix), c.expected);
        INIFILE::Close(&ini);
    }
}

TEST_F(IniFile, Bools)
{
    struct Case {
        const char* value;
        int defaultValue;
        int expected;
    };
    // The default differs from the expected answer in the rows with a known word, so a word that
    // is not recognised shows up. "maybe" and an empty value give the default back.
    const Case cases[] = {
        {"on", 0, 1},  {"Enable", 0, 1}, {"TRUE", 0, 1}, {"+", 0, 1},     {"Yes", 0, 1},  {"1", 0, 1},
        {"off", 1, 0}, {"disable", 1, 0}, {"False", 1, 0}, {"-", 1, 0},   {"NO", 1, 0},   {"0", 1, 0},
        {"maybe", 1, 1}, {"maybe", 0, 0}, {"", 1, 1},     {"y e s", 0, 1}, {"yes ;c", 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        INIFILE* ini = OpenWith(std::string("[Settings]\nUse skins = ") + c.value + "\n");
        EXPECT_EQ(INIFILE::GetBool(ini, "Settings", "Use skins", c.defaultValue), c.expected);
        INIFILE::Close(&ini);
    }
}

// A changed line keeps its own line end (a new line takes the file's first
// one); every other line keeps its bytes, NUL bytes included.
TEST_F(IniFile, Changes)
{
    struct Case {
        std::string before;
        const char* section;
        const char* key;
        const char* value;
        const char* comment;
        int quoted;
        std::string after;
    };
    // A comment keeps its column when the new value leaves room, as when "B" replaces "A"; a
    // longer value such as "LongerName" pushes it on and keeps one blank. A comment given by the
    // caller replaces the old one. Keys that occur twice in the section both get the value. A new
    // key goes right under its header. A missing section goes to the end of the file with a line
    // end before it, which closes an open last line or makes an empty one.
    const Case cases[] = {
        {"[Settings]\nSkins path = /a/mobile/skins/\n", "Settings", "Skins path", "/c/mobile/skins/", "", 0,
         "[Settings]\nSkins path = /c/mobile/skins/\n"},
        {"[Settings]\r\nA=1\r\nSkins path=/a/\r\nB=2\r\n", "Settings", "Skins path", "/c/", "", 0,
         "[Settings]\r\nA=1\r\nSkins path=/c/\r\nB=2\r\n"},
        {"[Settings]\rSkins path=/a/\rB=2\r", "Settings", "Skins path", "/c/", "", 0,
         "[Settings]\rSkins path=/c/\rB=2\r"},
        {"[Settings]\n\rSkins path=/a/\n\r", "Settings", "Skins path", "/c/", "", 0,
         "[Settings]\n\rSkins path=/c/\n\r"},
        {"[Settings]\r\nSkinName = Old   ; keep me\r\n", "Settings", "SkinName", "LongerName", "", 0,
         "[Settings]\r\nSkinName = LongerName ; keep me\r\n"},
        {"[Settings]\rSkinName = Old ;c\r", "Settings", "SkinName", "New", "", 0, "[Settings]\rSkinName = New ;c\r"},
        {"[Settings]\nSkinName = A      ; keep\n", "Settings", "SkinName", "B", "", 0,
         "[Settings]\nSkinName = B      ; keep\n"},
        {"[Settings]\nSkinName = A      ; old\n", "Settings", "SkinName", "B", "new", 0,
         "[Settings]\nSkinName = B      ;new\n"},
        {"[Settings]\r\nSkinName = A\r\n", "Settings", "SkinName", "B", "why", 0,
         "[Settings]\r\nSkinName = B ;why\r\n"},
        {"[Settings]\nSkinName = A\n", "Settings", "SkinName", "B C", "", 1, "[Settings]\nSkinName = \"B C\"\n"},
        {"[Settings]\nSkinName = A\nX = 1\nSkinName = Z\n", "Settings", "SkinName", "B", "", 0,
         "[Settings]\nSkinName = B\nX = 1\nSkinName = B\n"},
        {"[Settings]\nOld = 1\n", "Settings", "SkinName", "New", "", 0,
         "[Settings]\nSkinName = New\nOld = 1\n"},
        {"[Settings]\r\nOld = 1\r\n", "Settings", "SkinName", "New", "", 0,
         "[Settings]\r\nSkinName = New\r\nOld = 1\r\n"},
        {"; top\n[Other]\nK = v\n", "Settings", "SkinName", "New", "", 0,
         "; top\n[Other]\nK = v\n\n[Settings]\nSkinName = New\n"},
        {"; top\r\n[Other]\r\nK = v\r\n", "Settings", "SkinName", "New", "", 0,
         "; top\r\n[Other]\r\nK = v\r\n\r\n[Settings]\r\nSkinName = New\r\n"},
        {"", "Settings", "SkinName", "New", "c", 0, "\n[Settings]\nSkinName = New ;c\n"},
        {"[Settings]\nSkinName = A", "Settings", "SkinName", "B", "", 0, "[Settings]\nSkinName = B\n"},
        {"[Settings]\r\nSkinName = A", "Settings", "SkinName", "B", "", 0, "[Settings]\r\nSkinName = B\r\n"},
        {"[settings]\nskinname=A\n", "Settings", "SkinName", "B", "", 0, "[settings]\nskinname=B\n"},
        {"[Other]\nSkinName = A\n", "Settings", "SkinName", "B", "", 0,
         "[Other]\nSkinName = A\n\n[Settings]\nSkinName = B\n"},
        // A header that ends the file without a line end gets one before the new key.
        {"[Settings]", "Settings", "SkinName", "B", "", 0, "[Settings]\nSkinName = B\n"},
        {"[Settings]\r", "Settings", "SkinName", "B", "", 0, "[Settings]\rSkinName = B\r"},
        {"[Other]\nK = v", "Settings", "SkinName", "B", "", 0, "[Other]\nK = v\n[Settings]\nSkinName = B\n"},
        {std::string("[Settings]\nSkin\0Name = A\nX = a\0b\n", 26), "Settings", "SkinName", "B", "", 0,
         std::string("[Settings]\nSkin\0Name = B\nX = a\0b\n", 26)},
        // A file written on Windows names the scripts with backslashes.
        {"[Scripts]\r\n.\\scripts\\mark.c = Yes\r\n", "Scripts", "./scripts/mark.c", "No", "", 0,
         "[Scripts]\r\n.\\scripts\\mark.c = No\r\n"},
        {"[Scripts]\n./scripts/mark.c = Yes\n", "Scripts", ".\\scripts\\mark.c", "No", "", 0,
         "[Scripts]\n./scripts/mark.c = No\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        INIFILE* ini = OpenWith(c.before);
        // The value goes through a format, so "%s" keeps a percent sign in it from being read as
        // one.
        EXPECT_EQ(INIFILE::SetString(ini, c.section, c.key, "%s", c.quoted, c.comment, c.value), 1);
        EXPECT_FALSE(ini->IsClean());
        INIFILE::Close(&ini);
        EXPECT_EQ(Read(), c.after);
    }
}

// What the manager does at close with the values it read at start-up: a
// setting that already reads as the value written leaves the file as it is.
TEST_F(IniFile, ALoadAndSaveThatChangesNothingKeepsTheBytes)
{
    struct Case {
        std::string bytes;
        const char* section;
        const char* key;
        bool isBool;
    };
    const Case cases[] = {
        {"[Settings]\r\nSkinName = Deep Blue\r\nX = 1\r\n", "Settings", "SkinName", false},
        {"[Settings]\nSkinName = My  Look   ; mine\n", "Settings", "SkinName", false},
        {"[Settings]\nSkins path =  /a/my  skins/ \n", "Settings", "Skins path", false},
        {std::string("[Settings]\nSkinName = My\0Look\n", 28), "Settings", "SkinName", false},
        {"[Settings]\nSkinName =\nSkinName = Second\n", "Settings", "SkinName", false},
        {"[Settings]\nSkinName = \"Quoted  Two\"\n", "Settings", "SkinName", false},
        {"[Settings]\nSkinName = " + std::string(600, 'L') + "\n", "Settings", "SkinName", false},
        {"[Settings]\nautodetect skins path = yes\n", "Settings", "Autodetect skins path", true},
        {"[Settings]\r\nAutodetect skins path = on ; mine\r\n", "Settings", "Autodetect skins path", true},
        {"[Settings]\nAutodetect skins path = N O\n", "Settings", "Autodetect skins path", true},
        {"[Scripts]\r\n.\\scripts\\mark.c = Yes\r\n", "Scripts", "./scripts/mark.c", true},
        {"[Scripts]\r\n.\\scripts\\mark.c = No\r\n", "Scripts", "./scripts/mark.c", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        INIFILE* ini = OpenWith(c.bytes);
        if (c.isBool) {
            // Words such as "on" or "N O" already read as the value set, so the line must not turn
            // into "Yes" or "No".
            EXPECT_EQ(INIFILE::SetBool(ini, c.section, c.key, INIFILE::GetBool(ini, c.section, c.key, -1), ""), 1);
        } else {
            // Values are read as written, since a form with blanks joined would differ from the
            // line and could count as a change. The 600-letter value spans two pieces of the file:
            // the part a lookup gives must also count as no change.
            char value[INIFILE::kNameMax + 2];
            INIFILE::GetString(ini, c.section, c.key, value, sizeof value, "", INIFILE::kRawAsWritten);
            EXPECT_EQ(INIFILE::SetString(ini, c.section, c.key, "%s", 0, "", value), 1);
        }
        EXPECT_TRUE(ini->IsClean());
        EXPECT_TRUE(INIFILE::Close(&ini));
        EXPECT_EQ(Read(), c.bytes);
    }
}

TEST_F(IniFile, NewKeyUnderAHeaderLongerThanAPiece)
{
    // The header's first piece holds no line end; the key goes after it on a
    // line of its own and the rest of the long line follows unchanged.
    std::string tail(98, 'x');
    // 10 bytes of header and 502 of filler make 512, exactly the first piece; the tail becomes the
    // second.
    INIFILE* ini = OpenWith("[Settings]" + std::string(502, 'x') + tail + "\n");
    EXPECT_EQ(INIFILE::SetString(ini, "Settings", "SkinName", "%s", 0, "", "B"), 1);
    INIFILE::Close(&ini);
    EXPECT_EQ(Read(), "[Settings]" + std::string(502, 'x') + "\nSkinName = B\n" + tail + "\n");
}

TEST_F(IniFile, NewKeysStandUnderTheHeaderInReverseOrder)
{
    INIFILE* ini = nullptr;
    ASSERT_TRUE(INIFILE::Open(&ini, path.c_str(), true));
    // The file does not exist before Open makes it. Each new key is put right under its header, so
    // the one set last stands first: Autodetect, then Skins path, then SkinName.
    EXPECT_EQ(INIFILE::SetBool(ini, "Scripts", ".\\scripts\\a.c", 1, ""), 1);
    EXPECT_EQ(INIFILE::SetString(ini, "Settings", "SkinName", "%s", 0, "", "MacMetal (internal)"), 1);
    EXPECT_EQ(INIFILE::SetString(ini, "Settings", "Skins path", "%s", 0, "", "/x/mobile/skins/"), 1);
    EXPECT_EQ(INIFILE::SetBool(ini, "Settings", "Autodetect skins path", 0, ""), 1);
    INIFILE::Close(&ini);
    EXPECT_EQ(Read(),
              "\n[Scripts]\n.\\scripts\\a.c = Yes\n"
              "\n[Settings]\nAutodetect skins path = No\nSkins path = /x/mobile/skins/\nSkinName = MacMetal (internal)\n");

    ASSERT_TRUE(INIFILE::Open(&ini, path.c_str(), false));
    char out[600];
    EXPECT_STREQ(INIFILE::GetString(ini, "Settings", "SkinName", out, sizeof out, "", -1), "MacMetal (internal)");
    EXPECT_EQ(INIFILE::GetBool(ini, "Settings", "Autodetect skins path", 1), 0);
    EXPECT_EQ(INIFILE::GetBool(ini, "Scripts", ".\\scripts\\a.c", 0), 1);
    // The same values again: the lines are rebuilt, and read back the same.
    EXPECT_EQ(INIFILE::SetBool(ini, "Settings", "Autodetect skins path", 0, ""), 1);
    INIFILE::Close(&ini);
    EXPECT_EQ(Read(),
              "\n[Scripts]\n.\\scripts\\a.c = Yes\n"
              "\n[Settings]\nAutodetect skins path = No\nSkins path = /x/mobile/skins/\nSkinName = MacMetal (internal)\n");
}

TEST_F(IniFile, UnchangedFilesKeepTheirBytes)
{
    std::string longLine = "[Settings]\nSkinName = " + std::string(3000, 'L') + "\n";
    // The lengths 511, 512 and 513 lie around the piece size. After 511 letters the "\r" is byte
    // 512 and the "\n" falls behind the piece border, so a line end split in two must come back as
    // it was.
    const std::string files[] = {
        "",
        "no line end",
        "a\r\nb\nc\rd\n\re\r\r\n\n",
        std::string("x\0y\n\0\0\n", 7),
        longLine,
        std::string(511, 'a') + "\r\n" + std::string(512, 'b') + "\n" + std::string(513, 'c'),
        "[Settings]\nSkinName = a\nSkinName = b\n[Settings]\nSkinName = c\n",
        "\xff\xfe\x80[\xe0\xe1]\n=\n;\n\"\n[\n]\n",
    };
    for (const std::string& bytes : files) {
        SCOPED_TRACE(bytes.substr(0, 40));
        INIFILE* ini = OpenWith(bytes);
        char out[600];
        // Lookups run before Close to show that a search leaves the lines alone.
        INIFILE::GetString(ini, "Settings", "SkinName", out, sizeof out, "d", -1);
        INIFILE::GetInt(ini, "Settings", "FolderAttributes", 2, 10);
        INIFILE::Close(&ini);
        EXPECT_EQ(Read(), bytes);
    }
}

TEST_F(IniFile, LongLinesAreReadInPiecesAndWrittenBackWhole)
{
    std::string tail = "[Settings]\r\nSkins path = /a/\r\n";
    std::string bytes = ";" + std::string(1500, 'x') + "\r\n" + tail;
    INIFILE* ini = OpenWith(bytes);
    // 1503 bytes: pieces of 512, 512 and 479.
    EXPECT_EQ(ini->LineCount(), 5);
    char out[600];
    EXPECT_STREQ(INIFILE::GetString(ini, "Settings", "Skins path", out, sizeof out, "", -1), "/a/");
    EXPECT_EQ(INIFILE::SetString(ini, "Settings", "Skins path", "%s", 0, "", "/c/"), 1);
    INIFILE::Close(&ini);
    EXPECT_EQ(Read(), ";" + std::string(1500, 'x') + "\r\n[Settings]\r\nSkins path = /c/\r\n");
}

TEST_F(IniFile, LongValuesAreCutNotOverrun)
{
    INIFILE* ini = OpenWith("[Settings]\nSkinName = " + std::string(480, 'v') + "\n");
    char small[8];
    // Eight bytes hold seven letters and the ending zero.
    EXPECT_STREQ(INIFILE::GetString(ini, "Settings", "SkinName", small, sizeof small, "", -1), "vvvvvvv");
    INIFILE::Close(&ini);
}

TEST_F(IniFile, NoLineIsWrittenThatReadsBackCut)
{
    const std::string before = "[Settings]\nSkins path = /a/\n";
    struct Case {
        std::string key;
        std::string value;
    };
    // A line longer than one 512-byte piece would come back cut, so SetString refuses it with 0,
    // for a key that exists as well as for a new one.
    const Case refused[] = {
        {"Skins path", std::string(499, 'p')},  // 513 bytes with the key and line end
        {"New key", std::string(600, 'p')},
        {std::string(900, 'k'), "x"},
        {"Huge", std::string(5000, 'w')},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.key.substr(0, 20));
        INIFILE* ini = OpenWith(before);
        EXPECT_EQ(INIFILE::SetString(ini, "Settings", c.key.c_str(), "%s", 0, "", c.value.c_str()), 0);
        INIFILE::Close(&ini);
        EXPECT_EQ(Read(), before) << "the file stays as it was";
    }
    INIFILE* ini = OpenWith(before);
    // One letter less than the refused row: 13 bytes of "Skins path = ", 498 letters and the line
    // end make 512.
    EXPECT_EQ(INIFILE::SetString(ini, "Settings", "Skins path", "%s", 0, "", std::string(498, 'p').c_str()), 1);
    INIFILE::Close(&ini);
    ini = OpenWith(Read());
    char out[600];
    EXPECT_EQ(INIFILE::GetString(ini, "Settings", "Skins path", out, sizeof out, "", -1), std::string(498, 'p'))
        << "the longest line that fits reads back whole";
    INIFILE::Close(&ini);
}

// A line end in a value would start a line of its own (even a section
// header, which takes the settings after it); ";" would start a comment, a
// leading quote a quoted text, "=" in a key would end the key early.
TEST_F(IniFile, NoValueIsWrittenThatReadsBackAsSomethingElse)
{
    const std::string before = "[Settings]\nSkins path = /a/\nAutodetect skins path = No\n";
    struct Case {
        std::string key;
        std::string value;
    };
    const Case refused[] = {
        {"Skins path", "/c/\r[Other]"},
        {"Skins path", "/c/\n[Other]"},
        {"Skins path", "/c/\r"},
        {"SkinName", "Blue ; mine"},
        {"SkinName", "\"Blue"},
        {"./scripts/a\rb.c", "Yes"},
        {"./scripts/a;b.c", "Yes"},
        {"./scripts/a=b.c", "Yes"},
        {"[Other]", "Yes"},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.key + " = " + c.value);
        INIFILE* ini = OpenWith(before);
        EXPECT_EQ(INIFILE::SetString(ini, "Settings", c.key.c_str(), "%s", 0, "", c.value.c_str()), 0);
        EXPECT_TRUE(INIFILE::Close(&ini));
        EXPECT_EQ(Read(), before) << "the file stays as it was";
        ini = OpenWith(Read());
        // The default of 1 is the opposite of the stored No, so 0 shows the key was found and did
        // not slip under another header.
        EXPECT_EQ(INIFILE::GetBool(ini, "Settings", "Autodetect skins path", 1), 0) << "the next setting still reads";
        INIFILE::Close(&ini);
    }
    // Blanks inside a value are no such change.
    INIFILE* ini = OpenWith(before);
    EXPECT_EQ(INIFILE::SetString(ini, "Settings", "SkinName", "%s", 0, "", "My  Look"), 1);
    EXPECT_EQ(INIFILE::SetString(ini, "Settings", "./scripts/my script.c", "%s", 0, "", "Yes"), 1);
    INIFILE::Close(&ini);
    ini = OpenWith(Read());
    char out[64];
    EXPECT_STREQ(INIFILE::GetString(ini, "Settings", "SkinName", out, sizeof out, "", INIFILE::kRawAsWritten),
                 "My  Look");
    EXPECT_EQ(INIFILE::GetBool(ini, "Settings", "./scripts/my script.c", 0), 1);
    INIFILE::Close(&ini);
}

// Lets the Open step pass, so a temporary file exists when the first write fails and its removal
// is tested too.
int FailWrites(ReplaceStep step)
{
    return step == ReplaceStep::Write ? ENOSPC : 0;
}

// The changes go into a new file renamed over the old one: a full disk
// leaves the old file whole and says why.
TEST_F(IniFile, AFullDiskKeepsTheOldFileAndSaysSo)
{
    const std::string before = "[Settings]\r\nSkinName = Old\r\n; the rest stays\r\n";
    INIFILE* ini = OpenWith(before);
    EXPECT_EQ(INIFILE::SetString(ini, "Settings", "SkinName", "%s", 0, "", "New"), 1);
    // Set after the change, which stays in memory; Close does the writing and meets the failure.
    SetReplaceStepHook(FailWrites);
    std::string why;
    EXPECT_FALSE(INIFILE::Close(&ini, &why));
    // Cleared at once, since the hook would make the writes of later tests fail too.
    SetReplaceStepHook(nullptr);
    EXPECT_EQ(ini, nullptr);
    EXPECT_EQ(why, "No space left on device");
    EXPECT_EQ(Read(), before);
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1) << "no temporary file";

    // why still holds the old reason here, so the empty text afterwards shows that a good Close
    // clears it.
    ini = OpenWith(before);
    EXPECT_TRUE(INIFILE::Close(&ini, &why)) << "nothing changed, nothing to write";
    EXPECT_EQ(why, "");
}

// However the file refuses to be written, a change it cannot take is
// reported when the object closes, and the file stays as it was.
TEST_F(IniFile, ChangesTheFileCannotTakeAreReportedAtClose)
{
    const std::string before = "[Settings]\r\nSkinName = Old\r\n";
    // Read and execute let the program find and open the file in the folder, but without write
    // permission no temporary file can be made beside it.
    const fs::perms readOnly = fs::perms::owner_read | fs::perms::owner_exec;
    struct Case {
        const char* name;
        fs::perms file;
        fs::perms folder;
        const char* value;
        const char* why;  // empty: nothing to write, nothing to say
    };
    const Case cases[] = {
        {"read-only file", fs::perms::owner_read, fs::perms::owner_all, "New", "Permission denied"},
        {"read-only folder", fs::perms::owner_read | fs::perms::owner_write, readOnly, "New", "Permission denied"},
        {"read-only file, value it holds", fs::perms::owner_read, fs::perms::owner_all, "Old", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Write(before);
        // A text no case expects, so that Close must set the reason itself, to empty as well.
        std::string why = "not set";
        bool closed;
        {
            // Permission bits do not hold for a process that may override them, as root does, so
            // this stands before them; the block limits how long it lasts.
            WithoutFileOverrides asAUser;
            fs::permissions(path, c.file);
            fs::permissions(folder, c.folder);
            INIFILE* ini = nullptr;
            ASSERT_TRUE(INIFILE::Open(&ini, path.c_str(), true));
            // The answer is not checked because the rows differ: a read-only file refuses the
            // change here, a read-only folder shows itself at Close.
            INIFILE::SetString(ini, "Settings", "SkinName", "%s", 0, "", c.value);
            closed = INIFILE::Close(&ini, &why);
            // Both permissions go back before the next round writes the file and before TearDown
            // deletes the folder.
            fs::permissions(folder, fs::perms::owner_all);
            fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
        }
        EXPECT_EQ(closed, *c.why == '\0');
        EXPECT_EQ(why, c.why);
        EXPECT_EQ(Read(), before);
    }
}

TEST_F(IniFile, AFileThatCannotBeOpenedSaysWhy)
{
    WithoutFileOverrides asAUser;
    // The file does not exist, so Open with its create flag has to make it, which a folder without
    // write permission forbids.
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
    INIFILE* ini = nullptr;
    std::string why;
    EXPECT_FALSE(INIFILE::Open(&ini, path.c_str(), true, &why));
    fs::permissions(folder, fs::perms::owner_all);
    EXPECT_EQ(ini, nullptr);
    EXPECT_EQ(why, "Permission denied") << "why it cannot be made, not that it is missing";

    fs::create_directories(path);
    EXPECT_FALSE(INIFILE::Open(&ini, path.c_str(), true, &why));
    EXPECT_EQ(why, "it is not a regular file");
}

// Counted down by the hook, and global because the hook takes no argument.
int readsBeforeFailure = 0;

int FailTheChosenRead()
{
    // With 3 the calls leave 2, 1 and 0, so the third read fails with EIO; later calls go below
    // zero and pass.
    return --readsBeforeFailure == 0 ? EIO : 0;
}

// A read error ends the file where it came; what lies after it is unknown,
// so the lines read are never written over the whole file.
TEST_F(IniFile, AFileNotReadWholeIsNeverWrittenBack)
{
    const std::string before =
        "[Settings]\r\nSkinName = Old\r\nUse skins = off\r\n[Scripts]\r\n./scripts/a.c = Yes\r\n";
    // One read for each of the five lines, a sixth finds the end.
    for (int failing = 1; failing <= 6; ++failing) {
        SCOPED_TRACE("read " + std::to_string(failing) + " fails");
        Write(before);
        readsBeforeFailure = failing;
        SetVfDosReadHook(FailTheChosenRead);
        INIFILE* ini = nullptr;
        // Open answers false but still gives an object, unlike for a missing file: the lines
        // before the error can be looked up, and changes are refused.
        EXPECT_FALSE(INIFILE::Open(&ini, path.c_str(), true));
        SetVfDosReadHook(nullptr);
        ASSERT_NE(ini, nullptr);
        EXPECT_EQ(ini->LineCount(), failing - 1) << "the lines before the error are read";
        char out[64];
        // SkinName is the second line, so it is found once the failing read is the third or later.
        EXPECT_STREQ(INIFILE::GetString(ini, "Settings", "SkinName", out, sizeof out, "none", -1),
                     failing > 2 ? "Old" : "none");
        // Refused with 0 for a key the file has and, next, for a new one, so Close has no change
        // to write and still reports the file as not whole.
        EXPECT_EQ(INIFILE::SetString(ini, "Settings", "Use skins", "%s", 0, "", "on"), 0);
        EXPECT_EQ(INIFILE::SetBool(ini, "Scripts", "./scripts/b.c", 1, ""), 0);
        std::string why;
        EXPECT_FALSE(INIFILE::Close(&ini, &why));
        EXPECT_EQ(why, "it could not be read whole: Input/output error");
        EXPECT_EQ(Read(), before);
    }
}

// Shared with the hook: the parent picks killAt before the fork, and the child counts stepsDone in
// its own copy of the memory.
int killAt = 0;
int stepsDone = 0;

int KillAtPlannedStep(ReplaceStep)
{
    // SIGKILL cannot be caught, so no cleanup code runs, as when the system stops the program. The
    // hook comes before the step, so the planned step itself is not carried out.
    if (++stepsDone == killAt)
        raise(SIGKILL);
    return 0;
}

// Killed at any step of writing the changes, the settings file holds the old
// lines or all the new ones.
TEST_F(IniFile, AKillAtAnyWriteLeavesTheOldOrTheNewFile)
{
    const std::string before = "; mine\r\n[Settings]\r\nSkinName = Old\r\n" + std::string(70, 'x') + "\r\n";
    const std::string after = "; mine\r\n[Settings]\r\nSkinName = New\r\n" + std::string(70, 'x') +
                              "\r\n\r\n[Scripts]\r\n./scripts/a.c = Yes\r\n";
    bool finished = false;
    // Each round kills one step later until a child gets through; then the count has passed the
    // last step. The bound of 50 ends the loop if no child ever finishes, and the check after it
    // fails.
    for (killAt = 1; !finished && killAt < 50; ++killAt) {
        SCOPED_TRACE("killed at step " + std::to_string(killAt));
        Write(before);
        // A killed child can leave its temporary file behind. The next replace deletes it and asks
        // for the Open step a second time, so the number of steps depends on the round before.
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            stepsDone = 0;
            SetReplaceStepHook(KillAtPlannedStep);
            INIFILE* ini = nullptr;
            INIFILE::Open(&ini, path.c_str(), true);
            INIFILE::SetString(ini, "Settings", "SkinName", "%s", 0, "", "New");
            INIFILE::SetBool(ini, "Scripts", "./scripts/a.c", 1, "");
            // _exit leaves without running the test framework's or the fixture's cleanup, which
            // would delete the folder the parent still uses.
            _exit(INIFILE::Close(&ini) ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // A kill ends the child by a signal, so WIFEXITED tells it from a child that wrote the
        // file.
        finished = WIFEXITED(status) && WEXITSTATUS(status) == 0;
        // The kill at the last step comes just before the rename, so every killed child must leave
        // the old file.
        EXPECT_EQ(Read(), finished ? after : before);
    }
    EXPECT_TRUE(finished);
}

TEST_F(IniFile, RewritingAnOverLongLineReplacesItWholeAndSettles)
{
    // Written by hand (or by an older build): the value spans two pieces,
    // and the line end of the last one is the line's.
    const std::string longLine = "Skins path = " + std::string(600, 'p') + "\r\n";
    // 13 bytes of "Skins path = " leave 499 of the 600 letters in the first piece of 512; 101
    // letters and the line end make the second.
    INIFILE* ini = OpenWith("[Settings]\n" + longLine + "Use skins = on\n");
    char out[600];
    std::string cut = INIFILE::GetString(ini, "Settings", "Skins path", out, sizeof out, "", -1);
    EXPECT_EQ(cut, std::string(499, 'p')) << "read back as far as the first piece goes";
    // 499 letters would be refused as a new value, one too many for a line; they are accepted here
    // because the key already reads so.
    EXPECT_EQ(INIFILE::SetString(ini, "Settings", "Skins path", "%s", 0, "", cut.c_str()), 1);
    EXPECT_TRUE(ini->IsClean()) << "the value a lookup gives, written back, changes nothing";
    // A short value replaces both pieces, and the line keeps its own "\r\n" among "\n" lines.
    EXPECT_EQ(INIFILE::SetString(ini, "Settings", "Skins path", "%s", 0, "", "/c/mobile/skins/"), 1);
    INIFILE::Close(&ini);
    const std::string settled = "[Settings]\nSkins path = /c/mobile/skins/\r\nUse skins = on\n";
    EXPECT_EQ(Read(), settled) << "no piece of the old line is left behind";

    for (int round = 0; round < 3; ++round) {
        ini = OpenWith(Read());
        EXPECT_EQ(INIFILE::SetString(ini, "Settings", "Skins path", "%s", 0, "", "/c/mobile/skins/"), 1);
        INIFILE::Close(&ini);
        EXPECT_EQ(Read(), settled) << "round " << round;
    }
}

TEST_F(IniFile, AFifoIsNoSettingsFile)
{
    // Opening a FIFO can wait for its other end without limit, so a plain open would hang the
    // test.
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    INIFILE* ini = nullptr;
    EXPECT_FALSE(INIFILE::Open(&ini, path.c_str(), true)) << "no hang, no file";
    EXPECT_EQ(ini, nullptr);
}

TEST_F(IniFile, MissingFileWithoutCreateGivesDefaults)
{
    // Starts as a pointer that is not null, so the null below must come from Open.
    INIFILE* ini = reinterpret_cast<INIFILE*>(&ini);
    EXPECT_FALSE(INIFILE::Open(&ini, path.c_str(), false));
    EXPECT_EQ(ini, nullptr);
    char out[64];
    // The calls take a null object: lookups answer with the default, changes with 0, and Close
    // accepts it too.
    EXPECT_STREQ(INIFILE::GetString(ini, "Settings", "SkinName", out, sizeof out, "MacMetal (internal)", -1),
                 "MacMetal (internal)");
    EXPECT_EQ(INIFILE::GetInt(ini, "Settings", "FileAttributes", 2, 10), 2);
    EXPECT_EQ(INIFILE::GetBool(ini, "Settings", "Use skins", 1), 1);
    EXPECT_EQ(INIFILE::SetString(ini, "Settings", "SkinName", "%s", 0, "", "x"), 0);
    EXPECT_EQ(INIFILE::SetBool(ini, "Settings", "Use skins", 1, ""), 0);
    INIFILE::Close(&ini);
    EXPECT_FALSE(fs::exists(path));
}

TEST_F(IniFile, CreateMakesAnEmptyFile)
{
    INIFILE* ini = nullptr;
    ASSERT_TRUE(INIFILE::Open(&ini, path.c_str(), true));
    EXPECT_EQ(ini->LineCount(), 0);
    INIFILE::Close(&ini);
    EXPECT_TRUE(fs::exists(path));
    EXPECT_EQ(Read(), "");
}

TEST_F(IniFile, ReadOnlyFileIsReadButNeverWritten)
{
    WithoutFileOverrides asAUser;
    Write("[Settings]\nSkinName = Kept\n");
    fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    INIFILE* ini = nullptr;
    ASSERT_TRUE(INIFILE::Open(&ini, path.c_str(), true));
    EXPECT_TRUE(ini->IsReadOnly());
    char out[64];
    EXPECT_STREQ(INIFILE::GetString(ini, "Settings", "SkinName", out, sizeof out, "", -1), "Kept");
    // The value differs from the one held, so 0 shows the change was refused, and IsClean that
    // nothing is waiting for Close.
    EXPECT_EQ(INIFILE::SetString(ini, "Settings", "SkinName", "%s", 0, "", "Changed"), 0);
    EXPECT_EQ(INIFILE::SetBool(ini, "Settings", "Use skins", 0, ""), 0);
    EXPECT_TRUE(ini->IsClean());
    INIFILE::Close(&ini);
    EXPECT_EQ(Read(), "[Settings]\nSkinName = Kept\n");
}

TEST_F(IniFile, FolderInPlaceOfTheFileFailsToOpen)
{
    fs::create_directories(path);
    INIFILE* ini = nullptr;
    EXPECT_FALSE(INIFILE::Open(&ini, path.c_str(), true));
    EXPECT_EQ(ini, nullptr);
}

TEST_F(IniFile, FindKeyAndSection)
{
    // Lines count from 0: the comment is 0, [A] 1, its key 2, [ B ] 3, and the keys of B 4 and 5.
    INIFILE* ini = OpenWith("; c\n[A]\nk = 1\n[ B ]\nk = 2\nK=3\n");
    EXPECT_EQ(ini->FindSection(0, "b"), 3);
    EXPECT_EQ(ini->FindSection(0, "C"), -1);
    EXPECT_EQ(ini->FindKey(0, "B", "k"), 4);
    EXPECT_EQ(ini->FindKey(5, "B", "k"), 5);
    EXPECT_EQ(ini->FindKey(0, "A", "missing"), -1);
    INIFILE::Close(&ini);
}

}  // namespace

namespace {

// Files made of the bytes that matter to the parser, in random order.
std::string RandomSettingsFile(std::mt19937& random)
{
    static const char pieces[][12] = {"[", "]", "=", ";", "\"", " ", "\t", "\r", "\n", "\r\n", "\n\r",
                                      "Settings", "SkinName", "a", "Z", "\xe9", "\xff"};
    std::uniform_int_distribution<int> count(0, 400);
    // The bounds are inclusive, so the highest pick is one past the last piece; it stands for a
    // NUL byte, which the C strings in the table cannot carry.
    std::uniform_int_distribution<int> pick(0, sizeof pieces / sizeof pieces[0]);
    std::string bytes;
    for (int n = count(random); n > 0; --n) {
        int p = pick(random);
        if (p == sizeof pieces / sizeof pieces[0])
            bytes += '\0';
        else
            bytes += pieces[p];
    }
    return bytes;
}

TEST_F(IniFile, RandomFilesRoundTripAndTakeChanges)
{
    // The seed is fixed, so a round that fails comes back with the same bytes in the next run.
    std::mt19937 random(20240917);
    for (int round = 0; round < 300; ++round) {
        std::string bytes = RandomSettingsFile(random);
        SCOPED_TRACE(round);
        INIFILE* ini = OpenWith(bytes);
        ASSERT_NE(ini, nullptr);
        char out[600];
        INIFILE::GetString(ini, "Settings", "SkinName", out, sizeof out, "", -1);
        INIFILE::GetBool(ini, "Settings", "a", 0);
        INIFILE::Close(&ini);
        ASSERT_EQ(Read(), bytes);

        // A value written is the value read back, wherever the file put it.
        ini = OpenWith(bytes);
        // The value is short and plain, so no content of the file may be a reason to refuse it.
        ASSERT_EQ(INIFILE::SetString(ini, "Settings", "SkinName", "%s", 0, "", "Value One"), 1);
        INIFILE::Close(&ini);
        ASSERT_TRUE(INIFILE::Open(&ini, path.c_str(), false));
        std::string written = Read();
        EXPECT_STREQ(INIFILE::GetString(ini, "Settings", "SkinName", out, sizeof out, "", -1), "Value One")
            << written;
        INIFILE::Close(&ini);
    }
}

}  // namespace
