/*
 * Checks log text from code page conversion through to the exported RTF. The Cp1251 tests turn
 * bytes into a wxString and back, with and without characters that the code page lacks. The
 * LogDocument tests add lines, as bytes through Add or as a wxString through AddShown, and look
 * for exact fragments in the result of ToRtf. A colour's number depends on the lines added before
 * it, so every case starts with a fresh log.
 */
#include "cp1251.h"
#include "log_document.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>

namespace {

TEST(Cp1251, EveryByteSurvivesTheRoundTrip)
{
    std::string all;
    // Zero is left out; the other 255 byte values go through in one string.
    for (int b = 1; b < 256; ++b)
        all += static_cast<char>(b);
    wxString shown = Cp1251ToWx(all);
    // One character per byte: equal lengths rule out bytes that were dropped or merged, even the
    // undefined 0x98.
    EXPECT_EQ(shown.length(), all.size());
    EXPECT_EQ(WxToCp1251(shown), all);
}

TEST(Cp1251, Characters)
{
    struct Case {
        const char* bytes;
        const char* utf8;
    };
    const Case cases[] = {
        {"abc", "abc"},
        {"\xc0\xff", "\xd0\x90\xd1\x8f"},           // А я
        {"\xa8\xb8", "\xd0\x81\xd1\x91"},           // Ё ё
        {"\x88\xb9", "\xe2\x82\xac\xe2\x84\x96"},   // € №
        {"\x98", "\xc2\x98"},                       // the undefined byte
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(Cp1251ToWx(c.bytes), wxString::FromUTF8(c.utf8));
        EXPECT_EQ(WxToCp1251(wxString::FromUTF8(c.utf8)), c.bytes);
        std::string exact;
        EXPECT_TRUE(WxToCp1251Exactly(wxString::FromUTF8(c.utf8), exact));
        EXPECT_EQ(exact, c.bytes);
    }
}

TEST(Cp1251, CharactersOutsideTheCodePage)
{
    struct Case {
        const char* utf8;
        const char* bytes;
    };
    const Case cases[] = {
        {"\xc3\xa9\xe4\xb8\xad", "??"},             // é 中
        {"\xe6\x97\xa5\xe6\x9c\xac.png", "??.png"},  // 日本.png
        {"\xe4\xb8\xad\xd0\x90x", "?\xc0x"},        // 中Аx: what follows is converted still
        {"\xf0\x9f\x98\x80", "?"},                 // beyond the first plane
    };
    // Both converters put one question mark per character that has no byte, also for one beyond
    // the first plane. The exact variant differs in returning false, and it still fills its
    // output.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.utf8);
        EXPECT_EQ(WxToCp1251(wxString::FromUTF8(c.utf8)), c.bytes);
        std::string exact;
        EXPECT_FALSE(WxToCp1251Exactly(wxString::FromUTF8(c.utf8), exact));
        EXPECT_EQ(exact, c.bytes);
    }
}

TEST(LogDocument, RtfOfNoLines)
{
    LogDocument log;
    EXPECT_EQ(log.ToRtf(),
              "{\\rtf1\\ansi\\ansicpg1251\\deff0{\\fonttbl{\\f0\\fmodern\\fcharset204 Courier New;}}\r\n"
              "{\\colortbl ;}\r\n\\f0\\fs20 }\r\n");
}

TEST(LogDocument, RtfEscapesAndColours)
{
    // The body is what must stand between the colour switch and the paragraph end. A newline
    // inside the text becomes a line break, while one at the very end is dropped.
    struct Case {
        std::string text;
        std::string body;
    };
    const Case cases[] = {
        {"plain", "plain"},
        {"{braces} \\slash", "\\{braces\\} \\\\slash"},
        {"\xcf\xf0\xe8", "\\'cf\\'f0\\'e8"},
        {"Error! E0001: line(3) x\n", "Error! E0001: line(3) x"},
        {"two\nlines", "two\\line lines"},
        {"tab\there", "tab\\tab here"},
        {std::string("bell\x07", 5), "bell\\'07"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        LogDocument log;
        log.Add(0x008000, c.text);
        std::string rtf = log.ToRtf();
        EXPECT_NE(rtf.find("{\\colortbl ;\\red0\\green128\\blue0;}"), std::string::npos);
        EXPECT_NE(rtf.find("\\cf1 " + c.body + "\\par\r\n"), std::string::npos) << rtf;
    }
}

TEST(LogDocument, LinesWithCharactersOutsideTheCodePage)
{
    // 日本.png, А, and one beyond the first plane.
    LogDocument log;
    log.AddShown(0, wxString::FromUTF8("Not uploaded: \xe6\x97\xa5\xe6\x9c\xac.png \xd0\x90 \xf0\x9f\x98\x80"));
    log.AddShown(0, wxString::FromUTF8("Cannot read /home/\xd0\x90"));
    // Both texts are stored as code page bytes. The wxString is kept beside them just when those
    // bytes lose something, so the second entry leaves it empty.
    ASSERT_EQ(log.Entries().size(), 2u);
    EXPECT_EQ(log.Entries()[0].text, "Not uploaded: ??.png \xc0 ?");
    EXPECT_EQ(log.Entries()[0].unicode, wxString::FromUTF8("Not uploaded: \xe6\x97\xa5\xe6\x9c\xac.png \xd0\x90 \xf0\x9f\x98\x80"));
    EXPECT_EQ(log.Entries()[1].text, "Cannot read /home/\xc0");
    EXPECT_TRUE(log.Entries()[1].unicode.empty()) << "the code page holds it all";
    std::string rtf = log.ToRtf();
    // RTF takes signed 16-bit numbers here, each followed by a fallback character. U+65E5 is
    // 26085; U+1F600 is the surrogate pair D83D DE00, and 0xD83D = 55357 becomes 55357 - 65536 =
    // -10179.
    EXPECT_NE(rtf.find("\\cf1 Not uploaded: \\u26085?\\u26412?.png \\'c0 \\u-10179?\\u-8704?\\par\r\n"),
              std::string::npos)
        << rtf;
    EXPECT_NE(rtf.find("\\cf1 Cannot read /home/\\'c0\\par\r\n"), std::string::npos) << rtf;
}

TEST(LogDocument, ColourTableInOrderOfFirstUse)
{
    LogDocument log;
    log.Add(0xFF0000, "a");
    log.Add(0x000000, "b");
    log.Add(0xFF0000, "c");
    log.Add(0x800080, "d");
    std::string rtf = log.ToRtf();
    // The empty entry before the first semicolon is number 0, so the first colour used is 1. Red,
    // black and purple get 1, 2 and 3, and the second red line reuses 1.
    EXPECT_NE(rtf.find("{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green0\\blue0;\\red128\\green0\\blue128;}"),
              std::string::npos);
    EXPECT_NE(rtf.find("\\cf1 a\\par\r\n\\cf2 b\\par\r\n\\cf1 c\\par\r\n\\cf3 d\\par\r\n"), std::string::npos);
}

TEST(LogDocument, SaveRtf)
{
    std::string path = std::filesystem::temp_directory_path() / ("log_" + std::to_string(::getpid()) + ".rtf");
    LogDocument log;
    log.Add(0, "Ready");
    ASSERT_EQ(log.SaveRtf(path), "");
    // Binary mode keeps the CR LF pairs, so the file can be compared byte for byte.
    std::ifstream in(path, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), log.ToRtf());
    std::filesystem::remove(path);
    // Failure comes back as the system's error text, and an empty string means success.
    EXPECT_EQ(log.SaveRtf("/no/such/folder/log.rtf"), "No such file or directory");
}

}  // namespace
