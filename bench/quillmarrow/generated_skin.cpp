/*
 * Builds a pair of synthetic skins with matching name tables, opens them without a window and
 * times the work, also against outside programs. GeneratedSkins has WriteSkin fill a fresh
 * temporary folder, and OpenGeneratedSkin reads from there: the stock skin is loaded as the
 * template first, then the user skin is merged into the same document and tables. Both loads pass
 * their pictures through an ExtractingObserver into one shared HeldPictures, which is stored only
 * after the merge. Folder arguments are joined to file names by plain concatenation, so they must
 * end in a slash. Failures that are checked for go to Fail, which ends the process.
 */
#include "generated_skin.h"

#include <gd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace fs = std::filesystem;

namespace {

void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The side of the noise pictures that make up about kArchiveBytes.
constexpr int kPictureSide = 96;

// A whole GIF or JPEG of noise, about kArchiveBytes / kPictures long, so
// the open takes it for the picture it is.
std::string NoisePicture(bool gif, std::mt19937& random) {
    // A GIF needs a palette image and a JPEG is better served by a true-colour one, which decides
    // below whether a pixel value is a palette index or 0xRRGGBB.
    gdImagePtr image =
        gif ? gdImageCreate(kPictureSide, kPictureSide) : gdImageCreateTrueColor(kPictureSide, kPictureSide);
    // On a fresh palette image the colours get the indexes 0 to 255 in order, so every random
    // index below is valid. Colour 40, for example, is (40, 215, 24), since 280 & 0xFF is 24.
    for (int c = 0; gif && c < 256; ++c)
        gdImageColorAllocate(image, c, 255 - c, (c * 7) & 0xFF);
    // Noise hardly compresses, so the 9,216 pixels keep the file near the 10,485 bytes that 4 MB
    // over 400 pictures allows each.
    for (int y = 0; y < kPictureSide; ++y)
        for (int x = 0; x < kPictureSide; ++x)
            gdImageSetPixel(image, x, y, gif ? static_cast<int>(random() % 256) : static_cast<int>(random() & 0xFFFFFF));
    int size = 0;
    void* data = gif ? gdImageGifPtr(image, &size) : gdImageJpegPtr(image, &size, 40);
    std::string bytes(static_cast<const char*>(data), static_cast<size_t>(size));
    // gd allocated the buffer, so gd has to free it, and only after the bytes were copied out.
    gdFree(data);
    gdImageDestroy(image);
    return bytes;
}

}  // namespace

void WriteSkin(const std::string& folder, const std::string& name, int valueSeed) {
    // A fixed seed gives the same skin on every run, so timings can be compared; valueSeed shifts
    // it to get other pictures.
    std::mt19937 random(12345 + static_cast<unsigned>(valueSeed));
    std::string archive;
    std::string ski = "SKIN 1 BENCH 240 320 bench\n";
    int lines = 0;
    // The count includes sub-rows, so ids end before kElementLines: id 401 alone adds 17 lines,
    // and the last id is 2032.
    for (int id = 1; lines < kElementLines; ++id) {
        const std::string idText = std::to_string(id);
        // Two seeds give an id different values unless they differ by a multiple of 256. Id 402
        // gets 254 with seed 0 and 1 with seed 3.
        const int v = (id * 7 + valueSeed) % 256;
        if (id <= kPictures) {
            const std::string picture = NoisePicture(id % 2 != 0, random);
            // The offset is the archive's size before this picture is appended, so the line must
            // be built first. The first picture starts at 0.
            ski += "5 " + idText + " " + std::to_string(archive.size()) + " " + std::to_string(picture.size()) + " 0\n";
            archive += picture;
        } else if (id == kPictures + 1) {
            // The last number announces how many sub-rows follow and has to match the loop below.
            ski += "0 " + idText + " 16\n";
            for (int s = 0; s < 16; ++s)
                ski += "4 " + std::to_string(v) + " " + std::to_string(s) + " 0 0\n";
            lines += 16;
        } else {
            // The remainder spreads the remaining ids evenly over five row types. Id 402 has
            // remainder 2 and becomes "3 402 false" with seed 0, where v is 254, and "3 402 true"
            // with seed 3, where v is 1.
            switch (id % 5) {
            case 0: ski += "1 " + idText + " 0 " + std::to_string(v) + " 100 " + std::to_string(v + 20) + "\n"; break;
            case 1: ski += "2 " + idText + " " + std::to_string(v) + "\n"; break;
            case 2: ski += "3 " + idText + (v % 2 ? " true\n" : " false\n"); break;
            case 3: ski += "4 " + idText + " " + std::to_string(v) + " 10 20 0\n"; break;
            default: ski += "6 " + idText + " /a/mobile/picture/bench " + std::to_string(v) + ".jpg\n"; break;
            }
        }
        ++lines;
    }
    // Appended after the last picture, so no offset already written moves.
    archive += "Created with Brellmar's quillmarrow(Lacquerbench)";
    WriteFile(folder + name + ".ski", ski);
    WriteFile(folder + name + ".dat", archive);
}

GeneratedSkins::GeneratedSkins(const char* name) {
    base = (fs::temp_directory_path() / (std::string(name) + "-XXXXXX")).string();
    // mkdtemp writes the real name over the six X in place and needs them at the very end, which
    // is why the slash is added only afterwards.
    if (!mkdtemp(base.data()))
        Fail("no temporary folder");
    base += "/";
    stock = base + "stock/";
    user = base + "user/";
    fs::create_directories(stock);
    fs::create_directories(user);
    WriteSkin(stock, "Moto", 0);
    WriteSkin(user, "User", 3);
}

GeneratedSkins::~GeneratedSkins() {
    // With an error code remove_all reports failure there instead of throwing, which would
    // terminate the program from a destructor.
    std::error_code ignored;
    fs::remove_all(base, ignored);
}

void Fail(const char* what) {
    std::fprintf(stderr, "%s\n", what);
    std::exit(1);
}

NameTables::NameTables() {
    std::string text;
    // Covers the row types 0 to 6 that WriteSkin puts in front of its lines.
    for (int t = 0; t <= 6; ++t)
        text += std::to_string(t) + ";Typ " + std::to_string(t) + ";Type " + std::to_string(t) + ";Type\r\n";
    types.LoadText(text, ';', false, 0);
    text.clear();
    for (int slot = 0; slot < 16; ++slot)
        text += std::to_string(slot) + ";Slot;Slot " + std::to_string(slot) + ";Emplacement\r\n";
    groupTypes.LoadText(text, ';', false, 0);
    text.clear();
    for (int g = 1; g <= 45; ++g)
        text += std::to_string(g) + ";0;Gruppe " + std::to_string(g) + ";Group " + std::to_string(g) + ";Groupe\r\n";
    groups.LoadText(text, ';', false, 0);
    text = "Typ;ID;Struktur;Position;Gruppe;Slot;Deutsch;English;Francais\r\n";
    // Runs to 2048 and so names every id WriteSkin uses, which end at 2032.
    for (int id = 1; id <= kElementLines; ++id) {
        const std::string idText = std::to_string(id);
        // Fills the group and slot columns; the others get a bare semicolon, so every row keeps
        // the same number of columns. Id 16 gives "3;0" and id 360 wraps to "1;8", so groups stay
        // within the 1 to 45 named above.
        const std::string screen =
            id % 8 ? std::string(";") : std::to_string(id / 8 % 45 + 1) + ";" + std::to_string(id % 16);
        text += "0;" + idText + ";;;" + screen + ";Element " + idText + ";Element " + idText + ";Element\r\n";
        if (id == kPictures + 1)
            for (int sub = 1; sub <= 16; ++sub)
                text += "4;;" + idText + ";" + std::to_string(sub) + ";;;Teil;Part " + std::to_string(sub) +
                        ";Partie\r\n";
    }
    skiList.LoadText(text, ';', false, 0);
}

ExtractingObserver::ExtractingObserver(std::string skinFile, std::string workingFolder, SkinElementTables& tables,
                                       HeldPictures& held)
    : skinFile_(std::move(skinFile)), workingFolder_(std::move(workingFolder)), tables_(tables), held_(held) {}

uint32_t ExtractingObserver::ExtractPicture(const SkiFields& fields, bool takeChecksum, bool) {
    const auto start = std::chrono::steady_clock::now();
    // The leading :: picks the free function; without it the name would find this method.
    // archives_ and held_ carry over from one call to the next.
    const PictureExtractResult result = ::ExtractPicture(skinFile_, workingFolder_, fields, takeChecksum, nullptr, 75,
                                                         tables_.pictureType, archives_, &held_);
    if (result.status != PictureExtractStatus::Ok)
        Fail("a picture was not extracted");
    pictureTime += std::chrono::steady_clock::now() - start;
    return result.checksum;
}

OpenedSkin OpenGeneratedSkin(const std::string& stockFolder, const std::string& userFolder, const NameTables& names) {
    OpenedSkin opened;
    opened.workingFolder = userFolder + "gifs/";
    // Pictures left by an earlier open would otherwise mix with the ones stored now.
    fs::remove_all(opened.workingFolder);
    fs::create_directories(opened.workingFolder);
    BuildSkiListIndex(names.skiList, opened.tables);
    // Shared by both observers, because the merge may replace a picture the template brought in;
    // it has to live until StoreAll.
    HeldPictures held;
    held.Reset(opened.workingFolder);
    ExtractingObserver stockObserver(stockFolder + "Moto.ski", opened.workingFolder, opened.tables, held);
    TextTable stock;
    stock.Load(stockFolder + "Moto.ski", ' ', true, 0);
    LoadSkinTemplate(stock, names.Names(), opened.document, opened.tables, stockObserver);
    ExtractingObserver userObserver(userFolder + "User.ski", opened.workingFolder, opened.tables, held);
    TextTable user;
    user.Load(userFolder + "User.ski", ' ', true, 0);
    opened.merge = MergeSkin(user, MergeOptions(), opened.document, opened.tables, userObserver);
    const auto storeStart = std::chrono::steady_clock::now();
    if (!held.StoreAll(opened.tables.pictureType).empty())
        Fail("a picture was not stored");
    // Counts extraction in both loads and the final store, but not the parsing and merging around
    // them.
    opened.pictureTime =
        stockObserver.pictureTime + userObserver.pictureTime + (std::chrono::steady_clock::now() - storeStart);
    return opened;
}

double Milliseconds(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// Sorts its own copy, so the caller's order stays. An even count gives the upper middle value, 3
// for {1, 2, 3, 4}; the list must not be empty.
double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double TimeCopy(const std::vector<std::string>& files, const std::string& folder, bool replace) {
    // Removing and creating the folder happens before TimeProgram starts its clock, so only cp
    // itself is measured.
    if (!replace)
        fs::remove_all(folder);
    fs::create_directories(folder);
    std::vector<std::string> args = {"cp"};
    args.insert(args.end(), files.begin(), files.end());
    args.push_back(folder);
    return TimeProgram(args);
}

// args is a copy because argv needs writable pointers; they point into these strings, which must
// not change before the child has been started.
double TimeProgram(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    int status = 0;
    // posix_spawnp looks the program up on PATH. A nonzero status covers both a failing exit code
    // and death by a signal, and the time includes starting the process.
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0 || waitpid(pid, &status, 0) != pid ||
        status != 0)
        Fail((args[0] + " failed").c_str());
    return Milliseconds(std::chrono::steady_clock::now() - start);
}
