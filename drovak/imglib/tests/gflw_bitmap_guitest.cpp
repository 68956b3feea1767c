/*
 * Checks the header reader and the bitmap class against pictures encoded in memory and GIFs put
 * together by hand. The header tests compare type, size and pixel count, and feed in cut or
 * senseless bytes. The bitmap tests go through load, resize and the error codes, including that a
 * failed load empties the bitmap. The last test pins the exception's file, line and message, so
 * the fixed line numbers in the bitmap code cannot change without failing here.
 */
#include "gflw_bitmap.h"
#include "picture_header.h"

#include "picture_samples.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class Pictures : public ::testing::Test {
protected:
    // The samples are encoded through the same wxImage handlers that decode them, so these must be
    // registered before the first test.
    static void SetUpTestSuite() { GflwInitLibrary(); }
};

// A failed read is recorded but does not stop the test; the caller then compares whatever the
// header holds.
PictureHeader Header(const std::string& bytes)
{
    PictureHeader header;
    EXPECT_TRUE(ReadPictureHeader(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), header));
    return header;
}

bool Readable(const std::string& bytes)
{
    PictureHeader header;
    return ReadPictureHeader(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), header);
}

TEST_F(Pictures, HeadersOfEveryFormatGiveTheirSize)
{
    struct Case {
        wxBitmapType type;
        const char* name;
    };
    const Case cases[] = {{wxBITMAP_TYPE_JPEG, "jpeg"},
                          {wxBITMAP_TYPE_GIF, "gif"},
                          {wxBITMAP_TYPE_PNG, "png"},
                          {wxBITMAP_TYPE_BMP, "bmp"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string bytes = Encode(TwoColours(37, 21), c.type);
        ASSERT_FALSE(bytes.empty());
        PictureHeader header = Header(bytes);
        EXPECT_EQ(header.type, c.type);
        EXPECT_EQ(header.width, 37u);
        EXPECT_EQ(header.height, 21u);
        // Not an equality, because a GIF counts its screen and its frame: 777 + 777 = 1554 here,
        // against 777 for the other formats.
        EXPECT_GE(header.pixels, 37u * 21u);
    }
}

TEST_F(Pictures, HeadersThatPromiseTooMuchOrNothing)
{
    PictureHeader bomb = Header(GifWith(30000, 30000, GifFrame(1, 1) + ";"));
    // The screen gives 900,000,000 pixels and the 1 x 1 frame adds one.
    EXPECT_EQ(bomb.pixels, 30000ull * 30000ull + 1);

    // A small screen does not hide a large frame, nor many frames.
    EXPECT_EQ(Header(GifWith(2, 2, GifFrame(20000, 20000) + ";")).pixels, 4ull + 20000ull * 20000ull);
    std::string frames;
    // Each frame follows a graphic control extension, so the reader must step over extensions to
    // find them all: 100 for the screen + 3 x 100 = 400. The explicit length 8 keeps the zero
    // bytes in the string.
    for (int i = 0; i < 3; ++i)
        frames += std::string("\x21\xF9\x04\x00\x00\x00\x00\x00", 8) + GifFrame(10, 10);
    EXPECT_EQ(Header(GifWith(10, 10, frames + ";")).pixels, 400u);

    // A BMP stored top down has a negative height.
    std::string bmp = Encode(TwoColours(5, 3), wxBITMAP_TYPE_BMP);
    // Bytes 22 to 25 hold the height, low byte first; FD FF FF FF is -3, which must be read as 3
    // rows.
    for (int i = 0; i < 4; ++i)
        bmp[22 + i] = i == 0 ? char(0xFD) : char(0xFF);
    EXPECT_EQ(Header(bmp).height, 3u);

    std::string png = Encode(TwoColours(4, 4), wxBITMAP_TYPE_PNG);
    struct Bad {
        const char* name;
        std::string bytes;
    };
    // The cuts fall inside the fields the reader needs: 20 of 24 bytes for the PNG, 9 of 13 for
    // the GIF, 20 of 26 for the BMP.
    const Bad bad[] = {
        {"empty", ""},
        {"text", "this is not a picture"},
        {"jpeg signature only", "\xFF\xD8"},
        {"jpeg scan before a frame", std::string("\xFF\xD8\xFF\xDA\x00\x02", 6)},
        {"png cut in its header", png.substr(0, 20)},
        {"gif of width 0", GifWith(0, 5, ";")},
        {"gif cut in its header", GifWith(4, 4, "").substr(0, 9)},
        {"bmp cut in its header", bmp.substr(0, 20)},
    };
    for (const Bad& b : bad)
        EXPECT_FALSE(Readable(b.bytes)) << b.name;
}

TEST_F(Pictures, DecodesAndScalesToTheExactSize)
{
    for (wxBitmapType type : {wxBITMAP_TYPE_JPEG, wxBITMAP_TYPE_GIF, wxBITMAP_TYPE_PNG, wxBITMAP_TYPE_BMP}) {
        SCOPED_TRACE(type);
        std::string bytes = Encode(TwoColours(100, 90), type);
        GFLW_BITMAP bitmap;
        ASSERT_EQ(bitmap.LoadFromMemory(bytes.data(), bytes.size(), GFLW_LOAD_PARAMS()), 0);
        EXPECT_EQ(bitmap.GetWidth(), 100);
        EXPECT_EQ(bitmap.GetHeight(), 90);
        // Read back after the resize, the size must be exactly the one asked for, in each format.
        bitmap.Resize(80, 72, 1, 0);
        EXPECT_EQ(bitmap.GetWidth(), 80);
        EXPECT_EQ(bitmap.GetHeight(), 72);
    }
}

TEST_F(Pictures, RefusesWhatIsNoPictureOrTooLargeWithoutDecoding)
{
    GFLW_BITMAP bitmap;
    std::string good = Encode(TwoColours(8, 8), wxBITMAP_TYPE_PNG);
    ASSERT_EQ(bitmap.LoadFromMemory(good.data(), good.size(), GFLW_LOAD_PARAMS()), 0);

    std::string jpeg = Encode(TwoColours(640, 480), wxBITMAP_TYPE_JPEG);
    std::string gif = Encode(TwoColours(640, 480), wxBITMAP_TYPE_GIF);
    std::string bmp = Encode(TwoColours(640, 480), wxBITMAP_TYPE_BMP);
    struct Case {
        const char* name;
        std::string bytes;
        int error;
    };
    // The cases stop at different stages. The text and the zero bytes fail in the header reader,
    // and the large GIF at the pixel limit with 1.8 billion pixels. The cut JPEG and GIF are
    // refused as incomplete. The PNG and BMP have whole headers, so only the decoder finds that
    // their data is missing; 33 bytes are the PNG signature (8) and its IHDR chunk (25).
    const Case cases[] = {
        {"text", "GIF? no, plain text", GFLW_ERROR_UNKNOWN_FORMAT},
        {"zero bytes", "", GFLW_ERROR_UNKNOWN_FORMAT},
        {"30000 x 30000 gif", GifWith(30000, 30000, GifFrame(30000, 30000) + ";"), GFLW_ERROR_TOO_LARGE},
        {"png header without data", good.substr(0, 33), GFLW_ERROR_DECODING},
        {"jpeg cut in its picture data", jpeg.substr(0, jpeg.size() * 2 / 3), GFLW_ERROR_DECODING},
        {"gif cut in its picture data", gif.substr(0, gif.size() * 2 / 3), GFLW_ERROR_DECODING},
        {"bmp cut in its rows", bmp.substr(0, bmp.size() * 2 / 3), GFLW_ERROR_DECODING},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(bitmap.LoadFromMemory(c.bytes.data(), c.bytes.size(), GFLW_LOAD_PARAMS()), c.error);
        // A failed load leaves no picture behind, not even the one before.
        EXPECT_THROW(bitmap.GetWidth(), GFLW_EXCEPTION);
        // Loading again gives the next case a picture to lose, and shows that the object still
        // works after an error.
        ASSERT_EQ(bitmap.LoadFromMemory(good.data(), good.size(), GFLW_LOAD_PARAMS()), 0);
    }

    GFLW_LOAD_PARAMS strict;
    // An 8 x 8 picture has 64 pixels: a limit of 63 refuses it and 64 lets it through, so the
    // limit itself is allowed.
    strict.maxPixels = 63;
    EXPECT_EQ(bitmap.LoadFromMemory(good.data(), good.size(), strict), GFLW_ERROR_TOO_LARGE);
    strict.maxPixels = 64;
    EXPECT_EQ(bitmap.LoadFromMemory(good.data(), good.size(), strict), 0);
}

TEST_F(Pictures, WithoutAPictureTheQuestionsThrow)
{
    GFLW_BITMAP bitmap;
    struct Case {
        const char* name;
        void (*ask)(GFLW_BITMAP&);
        int line;
    };
    // Lambdas without captures convert to the plain function pointer in Case.
    const Case cases[] = {
        {"width", [](GFLW_BITMAP& b) { b.GetWidth(); }, 210},
        {"height", [](GFLW_BITMAP& b) { b.GetHeight(); }, 220},
        {"resize", [](GFLW_BITMAP& b) { b.Resize(10, 10, 1, 0); }, 211},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            c.ask(bitmap);
            ADD_FAILURE() << "nothing thrown";
        } catch (const GFLW_EXCEPTION& e) {
            // The checks run on a copy, so the fields must survive copying the exception.
            GFLW_EXCEPTION copy(e);
            EXPECT_EQ(copy.file, "imglib/gflwBitmap");
            EXPECT_EQ(copy.line, c.line);
            ASSERT_TRUE(copy.message.has_value());
            EXPECT_EQ(*copy.message, "");
        }
    }
    // A null message stays unset, unlike the empty one above, which is present.
    EXPECT_FALSE(GFLW_EXCEPTION("f", 1, nullptr).message.has_value());
    EXPECT_STREQ(GFLW_EXCEPTION("imglib/gflwBitmap", 210, "").what(), "imglib/gflwBitmap(210): ");
}

}  // namespace
