/*
 * Builds small GIFs and JPEGs in memory, fits them to a new size in a scratch folder and checks
 * what lands on disk. The fixture builders give pictures whose colours and edges are known
 * exactly, so results can be compared with fixed numbers. Results are read back through gd,
 * through wx's GIF decoder or as a block layout, and a test asserts that the decode worked before
 * it looks at pixels. The tables of refused input put a known file at the destination first, then
 * compare its bytes and the folder listing. Each test has its own scratch folder, so no files are
 * shared between tests.
 */
#include "picture_fitting.h"

#include "gif_layout.h"
#include "gif_pictures.h"
#include "hostile_pictures.h"
#include "memory_bounded_child.h"
#include "picture_extraction.h"
#include "skin_test_support.h"
#include "temp_program_folder.h"

#include <gtest/gtest.h>
#include <wx/gifdecod.h>
#include <wx/mstream.h>

#include <filesystem>
#include <functional>
#include <set>

namespace fs = std::filesystem;

namespace {

// The pointer borrows the string's buffer, so the string must outlive the call that uses it. A
// temporary passed straight to FitGif or FitJpeg lives until the full expression ends, which is
// long enough.
const unsigned char* Data(const std::string& bytes) {
    return reinterpret_cast<const unsigned char*>(bytes.data());
}

FitStatus FitGif(const std::string& bytes, const std::string& destination, int width, int height) {
    return FitGifData(bytes.size(), Data(bytes), destination, width, height, true, true);
}

FitStatus FitJpeg(const std::string& bytes, const std::string& destination, int width, int height) {
    return FitJpegData(bytes.size(), Data(bytes), destination, width, height, 75);
}

// Decodes with gd and owns the resulting image until destruction, so keep one object per decoded
// picture. A failed decode leaves image null; Colour and Transparent don't check for that, so
// assert on image before calling them.
struct GdPicture {
    gdImagePtr image = nullptr;
    explicit GdPicture(const std::string& bytes, bool gif = true) {
        // gd's in-memory readers take a non-const pointer although they only read, hence the cast.
        void* data = const_cast<char*>(bytes.data());
        const int size = static_cast<int>(bytes.size());
        image = gif ? gdImageCreateFromGifPtr(size, data) : gdImageCreateFromJpegPtr(size, data);
    }
    ~GdPicture() {
        if (image)
            gdImageDestroy(image);
    }
    // Packs the pixel as 0xRRGGBB, so pure red reads 0xFF0000. gd's component macros accept a
    // palette index as well as a true colour value, so this works for GIFs and JPEGs alike.
    int Colour(int x, int y) const {
        const int c = gdImageGetPixel(image, x, y);
        return gdImageRed(image, c) << 16 | gdImageGreen(image, c) << 8 | gdImageBlue(image, c);
    }
    // Compares palette indexes, not colours: an opaque entry with the same RGB as the transparent
    // one doesn't count. Without a transparent entry gd reports -1, which no pixel inside the
    // picture matches.
    bool Transparent(int x, int y) const { return gdImageGetPixel(image, x, y) == gdImageGetTransparent(image); }
};

// A 100 x 50 GIF: left half transparent, right half red.
std::string HalfTransparentGif() {
    gdImagePtr image = gdImageCreate(100, 50);
    const int clear = gdImageColorAllocate(image, 0, 255, 0);
    const int red = gdImageColorAllocate(image, 255, 0, 0);
    gdImageColorTransparent(image, clear);
    // gd's rectangle corners are inclusive, so columns 0 to 49 are clear and 50 to 99 red. The
    // edge falls between two even-sized halves, and halving the width mixes no clear column with a
    // red one.
    gdImageFilledRectangle(image, 0, 0, 49, 49, clear);
    gdImageFilledRectangle(image, 50, 0, 99, 49, red);
    std::string bytes = GdBytes([&](int* size) { return gdImageGifPtr(image, size); });
    gdImageDestroy(image);
    return bytes;
}

// A 40 x 40 GIF of four opaque quadrants, written as GIF87a.
std::string QuadrantGif() {
    // gd hands out palette indexes in order of allocation, so these colours take entries 0 to 3.
    // The resampling test compares the palettes entry by entry and depends on that.
    gdImagePtr image = gdImageCreate(40, 40);
    const int colours[] = {gdImageColorAllocate(image, 200, 10, 10), gdImageColorAllocate(image, 10, 200, 10),
                           gdImageColorAllocate(image, 10, 10, 200), gdImageColorAllocate(image, 240, 240, 0)};
    // The remainder picks the column and the quotient the row: q = 2 fills x 0 to 19 and y 20 to
    // 39, the lower left quadrant.
    for (int q = 0; q < 4; ++q)
        gdImageFilledRectangle(image, (q % 2) * 20, (q / 2) * 20, (q % 2) * 20 + 19, (q / 2) * 20 + 19, colours[q]);
    std::string bytes = GdBytes([&](int* size) { return gdImageGifPtr(image, size); });
    gdImageDestroy(image);
    return bytes;
}

// A 20 x 18 opaque GIF whose picture data ends in a sub-block of one byte,
// as encoders that write fixed-size sub-blocks often leave it. wx's GIF
// decoder takes such a file for a truncated one.
std::string GifEndingInAOneByteSubBlock() {
    gdImagePtr image = gdImageCreate(20, 18);
    // No colour is marked transparent, so gd writes no graphic control block before the frame
    // descriptor. The offset computed below counts on that.
    for (int i = 0; i < 7; ++i)
        gdImageColorAllocate(image, i * 30, 255 - i * 30, i * 10);
    // The remainder keeps every index within the seven allocated colours. The picture must stay
    // small enough for its compressed data to fit one sub-block of at most 255 bytes, or the split
    // below would cut in the wrong place.
    for (int y = 0; y < 18; ++y)
        for (int x = 0; x < 20; ++x)
            gdImageSetPixel(image, x, y, (x * y + x / 3) % 7);
    const std::string gif = GdBytes([&](int* size) { return gdImageGifPtr(image, size); });
    gdImageDestroy(image);
    // Header, global palette, frame descriptor and LZW code size, then the
    // data in one sub-block, its end and the trailer.
    const size_t data = 13 + (3u << ((static_cast<uint8_t>(gif[10]) & 7) + 1)) + 10 + 1;
    // The low three bits of the packed byte at offset 10 give the palette size: a value of 2 means
    // 8 entries of 3 bytes. The length byte then sits at 13 + 24 + 10 + 1 = 48.
    const size_t length = static_cast<uint8_t>(gif[data]);
    std::string split = gif.substr(0, data);
    // Splits one sub-block into two without changing the compressed data: a length of 200 becomes
    // 199 and 1, and the file grows by the one extra length byte.
    split += static_cast<char>(length - 1);
    split += gif.substr(data + 1, length - 1);
    split += '\x01';
    // The payload starts at data + 1, so its last byte is at data + length. It becomes the whole
    // content of the second sub-block.
    split += gif.substr(data + length, 1);
    // Copies what follows the payload: the zero byte that ends the sub-blocks, then the trailer.
    split += gif.substr(data + 1 + length);
    return split;
}

// Steps the green byte, so first = 0x800040 gives 0x800040, 0x800140, 0x800240 and so on. The
// colours keep their red and blue as long as green doesn't pass 0xFF; from a zero green byte that
// allows a count of up to 256.
std::vector<int> ColourRange(int first, int count) {
    std::vector<int> colours;
    for (int i = 0; i < count; ++i)
        colours.push_back(first + (i << 8));
    return colours;
}

// The three frames of a 120 x 40 animation, one with a transparent hole.
std::vector<AnimationFrame> ThreeFrames() {
    // The positions and sizes set here are even, so the halving test can expect exact halves. The
    // frames also differ in delay and disposal, so a value carried over from a neighbouring frame
    // shows up.
    AnimationFrame full;
    full.width = 120;
    full.height = 40;
    full.delay = 10;
    full.disposal = gdDisposalNone;
    full.colours = {0x102030, 0x405060};
    // Covers x 20 to 59 and y 10 to 29 of the screen. Halved, it becomes 20 x 10 at 10, 10 / 2 =
    // 5, and the middle of its hole lies at 10, 5 within the frame.
    AnimationFrame inner;
    inner.left = 20;
    inner.top = 10;
    inner.width = 40;
    inner.height = 20;
    inner.delay = 25;
    inner.disposal = gdDisposalRestoreBackground;
    inner.colours = {0xFF8000};
    inner.transparentHole = true;
    AnimationFrame right;
    right.left = 60;
    right.width = 60;
    right.height = 40;
    right.delay = 50;
    right.disposal = gdDisposalRestorePrevious;
    right.colours = {0x0000FF, 0xFFFFFF, 0x123456};
    return {full, inner, right};
}

// Decodes with wx, which keeps each frame's own rectangle and palette apart, where GdPicture gives
// a single image. Check ok before calling the other methods, since they read frame data without
// testing for it.
struct DecodedAnimation {
    wxGIFDecoder decoder;
    bool ok = false;
    explicit DecodedAnimation(const std::string& bytes) {
        // The stream only has to last for LoadGIF: the decoder keeps its own decoded frames, so
        // the accessors work after the stream is gone.
        wxMemoryInputStream stream(bytes.data(), bytes.size());
        ok = decoder.LoadGIF(stream) == wxGIF_OK;
    }
    // The colours frame i shows, transparent pixels left out.
    std::set<int> Colours(unsigned int frame) const {
        const wxSize size = decoder.GetFrameSize(frame);
        const unsigned char* pixels = decoder.GetData(frame);
        const unsigned char* palette = decoder.GetPalette(frame);
        std::set<int> colours;
        for (int i = 0; i < size.x * size.y; ++i) {
            // wx reports -1 for a frame without a transparent colour, and an unsigned byte never
            // equals that, so such a frame has no pixel skipped.
            if (pixels[i] == decoder.GetTransparentColourIndex(frame))
                continue;
            // The palette is a flat run of three bytes per entry, so index 2 starts at byte 6. The
            // result has the same 0xRRGGBB form as AnimationFrame's colours and the two can be
            // compared directly.
            const unsigned char* rgb = palette + 3 * pixels[i];
            colours.insert(rgb[0] << 16 | rgb[1] << 8 | rgb[2]);
        }
        return colours;
    }
    // The coordinates are relative to the frame's own rectangle, not to the animation's screen,
    // because the pixel rows are as wide as the frame.
    bool TransparentAt(unsigned int frame, int x, int y) const {
        const wxSize size = decoder.GetFrameSize(frame);
        return decoder.GetData(frame)[y * size.x + x] == decoder.GetTransparentColourIndex(frame);
    }
};

// Lists folders as well as files, without descending into them. Comparing the whole set catches a
// leftover temporary file or a newly made folder, not just a missing result.
std::set<std::string> FilesIn(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

TEST(PictureFitting, APictureOfTheRequestedSizeIsWrittenByteForByte) {
    ScratchFolder folder;
    const std::string jpeg = MakePicture(false, 120, 40);
    const std::string gif = MakePicture(true, 20, 10);
    const std::string animation = MakeAnimation(120, 40, ThreeFrames());
    const std::string destination = folder.File("out");
    const struct {
        const char* name;
        std::function<FitStatus()> fit;
        // A reference to one of the strings above, which outlive the table. The lambdas capture by
        // reference too, so these locals must stay declared before it.
        const std::string& source;
    } cases[] = {
        {"jpeg", [&] { return FitJpeg(jpeg, destination, 120, 40); }, jpeg},
        {"gif", [&] { return FitGif(gif, destination, 20, 10); }, gif},
        {"animation", [&] { return FitGif(animation, destination, 120, 40); }, animation},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // An older file is put in place for each case, so a fit that reports Ok without writing,
        // or the previous case's output, can't pass for the new picture.
        WriteFileBytes(destination, "old picture");
        ASSERT_EQ(c.fit(), FitStatus::Ok);
        EXPECT_EQ(ReadFileBytes(destination), c.source);
    }
    EXPECT_EQ(FilesIn(folder.Path()), std::set<std::string>{"out"});
}

TEST(PictureFitting, ATransparentGifHalvedStaysTransparentAndIsGif89a) {
    ScratchFolder folder;
    ASSERT_EQ(FitGif(HalfTransparentGif(), folder.File("half.gif"), 50, 25), FitStatus::Ok);
    const std::string bytes = ReadFileBytes(folder.File("half.gif"));
    EXPECT_EQ(bytes.substr(0, 6), "GIF89a");
    GdPicture fitted(bytes);
    ASSERT_NE(fitted.image, nullptr);
    EXPECT_EQ(gdImageSX(fitted.image), 50);
    EXPECT_EQ(gdImageSY(fitted.image), 25);
    const int transparent = gdImageGetTransparent(fitted.image);
    ASSERT_GE(transparent, 0);
    // The transparent entry must hold the key colour from the constants; this is checked against
    // them and not against the fixture's own green.
    EXPECT_EQ(gdImageRed(fitted.image, transparent) << 16 | gdImageGreen(fitted.image, transparent) << 8 |
                  gdImageBlue(fitted.image, transparent),
              kKeyRed << 16 | kKeyGreen << 8 | kKeyBlue);
    for (int y = 0; y < 25; ++y) {
        // Looks at both sides of the edge: source columns 48 and 49 become column 24, and 50 and
        // 51 become 25. A blended or shifted edge would fail here, while the outer columns 0 and
        // 49 catch a lost border.
        EXPECT_TRUE(fitted.Transparent(0, y) && fitted.Transparent(24, y)) << y;
        EXPECT_FALSE(fitted.Transparent(25, y) || fitted.Transparent(49, y)) << y;
        EXPECT_EQ(fitted.Colour(30, y), 0xFF0000) << y;
    }
}

TEST(PictureFitting, AnOpaqueGifIsResampledOnItsOwnPaletteAndIsGif89a) {
    ScratchFolder folder;
    const std::string source = QuadrantGif();
    // The source must be GIF87a for the later GIF89a check to mean anything: it shows that the
    // fitted file was written anew and did not inherit its version.
    ASSERT_EQ(source.substr(0, 6), "GIF87a");
    ASSERT_EQ(FitGif(source, folder.File("q.gif"), 20, 20), FitStatus::Ok);
    const std::string bytes = ReadFileBytes(folder.File("q.gif"));
    EXPECT_EQ(bytes.substr(0, 6), "GIF89a");
    GdPicture original(source);
    GdPicture fitted(bytes);
    ASSERT_NE(fitted.image, nullptr);
    EXPECT_EQ(gdImageGetTransparent(fitted.image), -1);
    // Entries must match at the same index, not merely as a set of colours, so the fitter has to
    // keep the source palette's order.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(gdImageRed(fitted.image, i), gdImageRed(original.image, i)) << i;
        EXPECT_EQ(gdImageGreen(fitted.image, i), gdImageGreen(original.image, i)) << i;
        EXPECT_EQ(gdImageBlue(fitted.image, i), gdImageBlue(original.image, i)) << i;
    }
    // Quadrant middles keep their colours exactly.
    EXPECT_EQ(fitted.Colour(4, 4), original.Colour(10, 10));
    EXPECT_EQ(fitted.Colour(15, 4), original.Colour(30, 10));
    EXPECT_EQ(fitted.Colour(4, 15), original.Colour(10, 30));
    EXPECT_EQ(fitted.Colour(15, 15), original.Colour(30, 30));
}

TEST(PictureFitting, AWholeGifThatWxTakesForTruncatedIsFitted) {
    ScratchFolder folder;
    const std::string source = GifEndingInAOneByteSubBlock();
    const GifLayout layout = ReadGifLayout(source);
    ASSERT_TRUE(layout.complete);
    ASSERT_EQ(layout.frames.size(), 1u);
    wxGIFDecoder decoder;
    wxMemoryInputStream stream(source.data(), source.size());
    // Guards the fixture. The layout reader calls the file complete while wx refuses it, and the
    // test covers that disagreement; once wx accepts the file, this assertion fails and the
    // fixture needs replacing.
    ASSERT_NE(decoder.LoadGIF(stream), wxGIF_OK) << "wx's decoder now reads the fixture";
    ASSERT_EQ(FitGif(source, folder.File("s.gif"), 10, 9), FitStatus::Ok);
    GdPicture original(source);
    GdPicture fitted(ReadFileBytes(folder.File("s.gif")));
    ASSERT_NE(original.image, nullptr);
    ASSERT_NE(fitted.image, nullptr);
    EXPECT_EQ(gdImageSX(fitted.image), 10);
    EXPECT_EQ(gdImageSY(fitted.image), 9);
}

TEST(PictureFitting, AJpegIsResampledToTheRequestedSize) {
    ScratchFolder folder;
    // The sides shrink by different factors, 120 to 60 and 40 to 30, so a fitter that kept the
    // proportions would miss the expected size.
    ASSERT_EQ(FitJpeg(MakePicture(false, 120, 40, 0x336699), folder.File("w.jpg"), 60, 30), FitStatus::Ok);
    GdPicture fitted(ReadFileBytes(folder.File("w.jpg")), false);
    ASSERT_NE(fitted.image, nullptr);
    EXPECT_EQ(gdImageSX(fitted.image), 60);
    EXPECT_EQ(gdImageSY(fitted.image), 30);
    const int colour = fitted.Colour(30, 15);
    // JPEG is lossy, so each channel may drift by 4: red 0x33 is 51 and may come back as 47 to 55.
    // The sample is taken from the middle of a plain picture.
    EXPECT_NEAR(colour >> 16, 0x33, 4);
    EXPECT_NEAR((colour >> 8) & 0xFF, 0x66, 4);
    EXPECT_NEAR(colour & 0xFF, 0x99, 4);
}

TEST(PictureFitting, AThreeFrameAnimationHalvedKeepsItsFramesDelaysAndDisposals) {
    ScratchFolder folder;
    const std::vector<AnimationFrame> frames = ThreeFrames();
    ASSERT_EQ(FitGif(MakeAnimation(120, 40, frames), folder.File("a.gif"), 60, 20), FitStatus::Ok);
    const std::string bytes = ReadFileBytes(folder.File("a.gif"));
    const GifLayout layout = ReadGifLayout(bytes);
    ASSERT_TRUE(layout.complete);
    EXPECT_EQ(layout.version, "89a");
    EXPECT_EQ(layout.width, 60);
    EXPECT_EQ(layout.height, 20);
    EXPECT_TRUE(layout.globalPalette);
    EXPECT_FALSE(layout.loopExtension);
    ASSERT_EQ(layout.frames.size(), 3u);
    for (size_t i = 0; i < frames.size(); ++i) {
        SCOPED_TRACE(i);
        const GifFrameBlock& image = layout.frames[i];
        // Offsets must shrink along with sizes: the second frame goes from 40 x 20 at 20, 10 to 20
        // x 10 at 10, 5. The delay and disposal below stay as they were.
        EXPECT_EQ(image.left, frames[i].left / 2);
        EXPECT_EQ(image.top, frames[i].top / 2);
        EXPECT_EQ(image.width, frames[i].width / 2);
        EXPECT_EQ(image.height, frames[i].height / 2);
        EXPECT_EQ(image.delay, frames[i].delay);
        EXPECT_EQ(image.disposal, frames[i].disposal);
        EXPECT_FALSE(image.localPalette);
    }
    DecodedAnimation fitted(bytes);
    ASSERT_TRUE(fitted.ok);
    EXPECT_TRUE(fitted.TransparentAt(1, 10, 5));  // the hole's middle
    EXPECT_FALSE(fitted.TransparentAt(1, 1, 1));
    // Exact sets, not near matches: a blend of neighbouring pixels would add colours the source
    // frame doesn't have, and a dropped colour would leave the set too small.
    EXPECT_EQ(fitted.Colours(1), std::set<int>{0xFF8000});
    EXPECT_EQ(fitted.Colours(2), (std::set<int>{0x0000FF, 0xFFFFFF, 0x123456}));
}

TEST(PictureFitting, FramesWhoseColoursOverflowTheSharedPaletteCarryTheirOwn) {
    ScratchFolder folder;
    AnimationFrame first;
    first.width = 100;
    first.height = 40;
    // Green runs from 0x00 to 0xC7 here. The next frame has the same greens with red 0x80 and blue
    // 0x40, so the two share no colour and need 400 entries together, more than the 256 a GIF
    // palette holds.
    first.colours = ColourRange(0x000000, 200);
    AnimationFrame other = first;
    other.colours = ColourRange(0x800040, 200);
    AnimationFrame again = first;
    // A subset of the first frame's colours, so the shared palette already covers it. It shows
    // that one frame with its own palette doesn't force the frames after it to carry one.
    again.colours = ColourRange(0x000000, 100);
    const std::vector<AnimationFrame> frames{first, other, again};
    ASSERT_EQ(FitGif(MakeAnimation(100, 40, frames), folder.File("c.gif"), 50, 20), FitStatus::Ok);
    const std::string bytes = ReadFileBytes(folder.File("c.gif"));
    const GifLayout layout = ReadGifLayout(bytes);
    ASSERT_TRUE(layout.complete);
    ASSERT_EQ(layout.frames.size(), 3u);
    EXPECT_FALSE(layout.frames[0].localPalette);
    EXPECT_TRUE(layout.frames[1].localPalette);
    EXPECT_FALSE(layout.frames[2].localPalette);

    // Every colour a fitted frame shows is one of its source frame's.
    DecodedAnimation fitted(bytes);
    ASSERT_TRUE(fitted.ok);
    for (unsigned int i = 0; i < 3; ++i) {
        const std::set<int> shown = fitted.Colours(i);
        const std::set<int> source(frames[i].colours.begin(), frames[i].colours.end());
        EXPECT_FALSE(shown.empty());
        for (int colour : shown)
            EXPECT_TRUE(source.count(colour)) << "frame " << i << " colour " << std::hex << colour;
    }
}

TEST(PictureFitting, FitPictureFileChoosesByTheSourcesExtension) {
    ScratchFolder folder;
    // Mixed-case extensions are accepted. The .bmp file and the ones without an extension hold
    // valid GIF bytes, so their refusal shows that the name decides and not the content.
    WriteFileBytes(folder.File("photo.JPG"), MakePicture(false, 40, 40));
    WriteFileBytes(folder.File("icon.Gif"), MakePicture(true, 40, 40));
    WriteFileBytes(folder.File("icon.bmp"), MakePicture(true, 40, 40));
    WriteFileBytes(folder.File("icon"), MakePicture(true, 40, 40));
    fs::create_directories(folder.File("set.gif"));
    // The dot is in the folder's name, so an extension search over the whole path would wrongly
    // find .gif here.
    WriteFileBytes(folder.File("set.gif/icon"), MakePicture(true, 40, 40));

    EXPECT_EQ(FitPictureFile(folder.File("photo.JPG"), folder.File("photo.out"), 20, 10, 80), FitStatus::Ok);
    GdPicture photo(ReadFileBytes(folder.File("photo.out")), false);
    ASSERT_NE(photo.image, nullptr);
    EXPECT_EQ(gdImageSX(photo.image), 20);
    EXPECT_EQ(FitPictureFile(folder.File("icon.Gif"), folder.File("icon.out"), 20, 10, 80), FitStatus::Ok);
    GdPicture icon(ReadFileBytes(folder.File("icon.out")));
    ASSERT_NE(icon.image, nullptr);
    EXPECT_EQ(gdImageSY(icon.image), 10);

    for (const char* name : {"icon.bmp", "icon", "set.gif/icon"}) {
        EXPECT_EQ(FitPictureFile(folder.File(name), folder.File("none.out"), 20, 10, 80), FitStatus::NotAPicture)
            << name;
        EXPECT_FALSE(fs::exists(folder.File("none.out"))) << name;
    }
}

TEST(PictureFitting, BadInputLeavesTheDestinationAsItWas) {
    ScratchFolder folder;
    const std::string gif = MakePicture(true, 40, 40);
    const std::string jpeg = MakePicture(false, 40, 40);
    const std::string animation = MakeAnimation(120, 40, ThreeFrames());
    std::vector<AnimationFrame> outside = ThreeFrames();
    // The frame would end at 100 + 40 = 140, past the screen's 120. The file is otherwise well
    // formed, which is why the expected status is OddFrames and not Damaged.
    outside[1].left = 100;  // 40 wide from 100 on a 120 wide screen
    const std::string oddAnimation = MakeAnimation(120, 40, outside);
    const std::string destination = folder.File("keep.gif");
    const struct {
        const char* name;
        std::function<FitStatus()> fit;
        FitStatus expected;
    } cases[] = {
        {"width 0", [&] { return FitGif(gif, destination, 0, 20); }, FitStatus::BadSize},
        {"height 0", [&] { return FitGif(gif, destination, 20, 0); }, FitStatus::BadSize},
        {"negative", [&] { return FitJpeg(jpeg, destination, -20, 20); }, FitStatus::BadSize},
        {"jpeg height 0", [&] { return FitJpeg(jpeg, destination, 20, 0); }, FitStatus::BadSize},
        {"huge", [&] { return FitGif(gif, destination, kMaxFitSide + 1, 20); }, FitStatus::BadSize},
        {"empty gif", [&] { return FitGif("", destination, 20, 20); }, FitStatus::Damaged},
        {"empty jpeg", [&] { return FitJpeg("", destination, 20, 20); }, FitStatus::Damaged},
        {"jpeg as gif", [&] { return FitGif(jpeg, destination, 20, 20); }, FitStatus::Damaged},
        {"gif as jpeg", [&] { return FitJpeg(gif, destination, 20, 20); }, FitStatus::Damaged},
        {"text as gif", [&] { return FitGif("GIF89a not really", destination, 20, 20); }, FitStatus::Damaged},
        {"truncated gif", [&] { return FitGif(gif.substr(0, gif.size() / 2), destination, 20, 20); },
         FitStatus::Damaged},
        {"truncated animation",
         [&] { return FitGif(animation.substr(0, animation.size() * 2 / 3), destination, 60, 20); },
         FitStatus::Damaged},
        {"frame outside", [&] { return FitGif(oddAnimation, destination, 60, 20); }, FitStatus::OddFrames},
        {"missing source", [&] { return FitGifFile(folder.File("none.gif"), destination, 20, 20, true, true); },
         FitStatus::Unreadable},
        {"missing jpeg", [&] { return FitPictureFile(folder.File("none.jpg"), destination, 20, 20, 75); },
         FitStatus::Unreadable},
        {"no folder", [&] { return FitGif(gif, folder.File("gone/keep.gif"), 20, 20); }, FitStatus::WriteFailed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Written again for each case, so one case that damages the file can't make the later ones
        // fail too.
        WriteFileBytes(destination, "the picture it replaces");
        EXPECT_EQ(c.fit(), c.expected);
        EXPECT_EQ(ReadFileBytes(destination), "the picture it replaces");
        // Besides temporary files, this catches a destination folder created on the way: the "no
        // folder" case must not leave "gone" behind.
        EXPECT_EQ(FilesIn(folder.Path()), std::set<std::string>{"keep.gif"});
        EXPECT_STRNE(FitStatusText(c.expected), "");
    }
}

// The header is read before any decoder: a few bytes claiming gigabytes of
// pixels or 300,000 frames are refused, and the child fitting them never
// grows by what they claim.
TEST(PictureFitting, PicturesClaimingMoreThanTheBoundsAreNotDecoded) {
    ScratchFolder folder;
    const std::string destination = folder.File("keep.gif");
    // The sizes probe different limits. 46340 squared is 2,147,395,600, just under 2^31, and 60000
    // squared is past it. Five frames of 4096 x 4096 have 16,777,216 pixels each but 83,886,080
    // together, so the frames have to be added up.
    const struct {
        const char* name;
        std::string bytes;
        bool gif;
    } cases[] = {
        {"gif 26000 x 26000", ClaimingGif(26000, 26000), true},
        {"gif 46340 x 46340", ClaimingGif(46340, 46340), true},
        {"gif of 300000 frames", ClaimingGif(1, 1, 300000), true},
        {"gif frames of too many pixels together", ClaimingGif(4096, 4096, 5), true},
        {"jpeg 60000 x 60000", ClaimingJpeg(60000, 60000), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFileBytes(destination, "the picture it replaces");
        // The budget is 4 GiB, and the ull suffix keeps the shift from overflowing an int. It is
        // far above the 64 MiB growth allowed below, so a moderate excess shows as a measured
        // number. The 2 x 2 target needs next to nothing itself.
        const ChildRun run = RunWithMemoryBudget(4ull << 30, [&] {
            const FitStatus status = c.gif ? FitGif(c.bytes, destination, 2, 2) : FitJpeg(c.bytes, destination, 2, 2);
            return status == FitStatus::TooLarge;
        });
        EXPECT_TRUE(run.returnedTrue) << run.how;
        EXPECT_LT(run.peakGrowth, 64u << 20);
        EXPECT_EQ(ReadFileBytes(destination), "the picture it replaces");
        EXPECT_EQ(FilesIn(folder.Path()), std::set<std::string>{"keep.gif"});
    }
    EXPECT_STRNE(FitStatusText(FitStatus::TooLarge), "");
}

TEST(PictureFitting, TheImportsFitterFitsGifsAndJpegsAndRefusesOthers) {
    ScratchFolder folder;
    EXPECT_TRUE(FitPicture(PictureKind::Gif, MakePicture(true, 40, 40), folder.File("a.gif"), 10, 20, 75));
    EXPECT_TRUE(FitPicture(PictureKind::Jpeg, MakePicture(false, 40, 40), folder.File("b.jpg"), 10, 20, 75));
    EXPECT_FALSE(FitPicture(PictureKind::Unknown, "BM....", folder.File("c.bmp"), 10, 20, 75));
    EXPECT_FALSE(FitPicture(PictureKind::Gif, MakePicture(true, 40, 40), folder.File("d.gif"), 0, 20, 75));
    int width = 0;
    int height = 0;
    ASSERT_TRUE(ReadPictureSize(folder.File("a.gif"), width, height));
    // Folds both sides into one number: 10 x 20 gives 1020, while swapped sides would give 2010.
    EXPECT_EQ(width * 100 + height, 1020);
    ASSERT_TRUE(ReadPictureSize(folder.File("b.jpg"), width, height));
    EXPECT_EQ(width * 100 + height, 1020);
    // The two refused pictures must leave no file behind, not even an empty one.
    EXPECT_EQ(FilesIn(folder.Path()), (std::set<std::string>{"a.gif", "b.jpg"}));
}

// An import with fitting puts a GIF over an element whose picture is a
// 120 x 40 JPEG: the GIF takes that size and the JPEG goes.
TEST(PictureFitting, AnImportedGifTakesTheSizeOfTheJpegItReplaces) {
    ScratchFolder folder;
    const std::string gif = MakePicture(true, 30, 30);
    WriteFileBytes(folder.File("S.ski"), "H\n");
    WriteFileBytes(folder.File("S.dat"), gif);
    WriteFileBytes(folder.File("gifs/7.jpg"), MakePicture(false, 120, 40));
    std::array<std::string, kElementIdCount> pictureType;
    // Tells the import that element 7 now has a .jpg picture, matching the file written above.
    // That picture supplies the target size.
    pictureType[7] = ".jpg";
    DatArchiveSet archives;
    const PictureFitter fitter = FitPicture;
    // S.dat holds nothing but the GIF, so the size in the record is the GIF's full length. The 30
    // x 30 source differs from 120 x 40 in both size and proportions, so an unfitted copy can't
    // pass the checks below.
    const PictureExtractResult result =
        ExtractPicture(folder.File("S.ski"), folder.File("gifs/"), {"5", "7", "0", std::to_string(gif.size()), "0", ""},
                       false, &fitter, 75, pictureType, archives);
    EXPECT_EQ(result.status, PictureExtractStatus::Ok);
    // The old picture has another extension, so writing 7.gif wouldn't overwrite it. The exact set
    // shows that 7.jpg was removed as well.
    EXPECT_EQ(FilesIn(folder.File("gifs")), std::set<std::string>{"7.gif"});
    int width = 0;
    int height = 0;
    ASSERT_TRUE(ReadPictureSize(folder.File("gifs/7.gif"), width, height));
    EXPECT_EQ(width, 120);
    EXPECT_EQ(height, 40);
}

}  // namespace
