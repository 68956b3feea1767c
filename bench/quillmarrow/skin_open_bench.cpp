// Opening a large skin headless (stock skin template, merge of the user
// skin, pictures copied out of both archives the way the editor does it)
// against copying the same files with cp in the same run.
#include "picture_extraction.h"
#include "ski_file.h"
#include "skin_document.h"
#include "skin_element_tables.h"
#include "skin_loader.h"
#include "text_table.h"

#include <gd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;

namespace {

constexpr int kElementLines = 2048;
constexpr int kPictures = 400;
constexpr size_t kArchiveBytes = 4u << 20;
// The side of the noise pictures that make up about kArchiveBytes.
constexpr int kPictureSide = 96;
constexpr int kRuns = 9;
constexpr double kMaxMilliseconds = 300.0;
constexpr double kMaxRatioToCopy = 5.0;

void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A whole GIF or JPEG of noise, about kArchiveBytes / kPictures long, so
// the open takes it for the picture it is.
std::string NoisePicture(bool gif, std::mt19937& random) {
    gdImagePtr image = gif ? gdImageCreate(kPictureSide, kPictureSide) : gdImageCreateTrueColor(kPictureSide, kPictureSide);
    for (int c = 0; gif && c < 256; ++c)
        gdImageColorAllocate(image, c, 255 - c, (c * 7) & 0xFF);
    for (int y = 0; y < kPictureSide; ++y)
        for (int x = 0; x < kPictureSide; ++x)
            gdImageSetPixel(image, x, y, gif ? static_cast<int>(random() % 256) : static_cast<int>(random() & 0xFFFFFF));
    int size = 0;
    void* data = gif ? gdImageGifPtr(image, &size) : gdImageJpegPtr(image, &size, 40);
    std::string bytes(static_cast<const char*>(data), static_cast<size_t>(size));
    gdFree(data);
    gdImageDestroy(image);
    return bytes;
}

// A skin of kElementLines element lines (ids from 1 on, one structure of 16
// sub-rows among them) with kPictures pictures in an archive of about 4 MB.
// valueSeed varies the values and pictures, so the merge has something to place.
void WriteSkin(const std::string& folder, const std::string& name, int valueSeed) {
    std::mt19937 random(12345 + static_cast<unsigned>(valueSeed));
    std::string archive;
    std::string ski = "SKIN 1 BENCH 240 320 bench\n";
    int lines = 0;
    for (int id = 1; lines < kElementLines; ++id) {
        const std::string idText = std::to_string(id);
        const int v = (id * 7 + valueSeed) % 256;
        if (id <= kPictures) {
            const std::string picture = NoisePicture(id % 2 != 0, random);
            ski += "5 " + idText + " " + std::to_string(archive.size()) + " " + std::to_string(picture.size()) + " 0\n";
            archive += picture;
        } else if (id == kPictures + 1) {
            ski += "0 " + idText + " 16\n";
            for (int s = 0; s < 16; ++s)
                ski += "4 " + std::to_string(v) + " " + std::to_string(s) + " 0 0\n";
            lines += 16;
        } else {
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
    archive += "Created with Brellmar's quillmarrow(Lacquerbench)";
    WriteFile(folder + name + ".ski", ski);
    WriteFile(folder + name + ".dat", archive);
}

// At most count bytes from the start of the file.
std::string ReadStart(const std::string& path, size_t count) {
    std::string bytes(count, '\0');
    std::ifstream in(path, std::ios::binary);
    in.read(&bytes[0], static_cast<std::streamsize>(count));
    bytes.resize(static_cast<size_t>(in.gcount()));
    return bytes;
}

void Fail(const char* what) {
    std::fprintf(stderr, "%s\n", what);
    std::exit(1);
}

// Data tables as a model ships them: every element and sub-row named in
// three languages, one element in eight shown on a screen.
struct NameTables {
    TextTable types;
    TextTable groupTypes;
    TextTable skiList;
    TextTable groups;

    NameTables() {
        std::string text;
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
        for (int id = 1; id <= kElementLines; ++id) {
            const std::string idText = std::to_string(id);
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
    SkinNameTables Names() const { return {types, groupTypes, skiList, groups, 1}; }
};

// Reads pictures as the main window's open does: one set of open archives
// per load, every picture held until the merge has decided which one each
// element shows.
class ExtractingObserver : public SkinLoadObserver {
public:
    ExtractingObserver(std::string skinFile, std::string workingFolder, SkinElementTables& tables,
                       HeldPictures& held)
        : skinFile_(std::move(skinFile)), workingFolder_(std::move(workingFolder)), tables_(tables), held_(held) {}
    void Progress(int, const std::string&) override {}
    uint32_t ExtractPicture(const SkiFields& fields, bool takeChecksum, bool) override {
        const auto start = std::chrono::steady_clock::now();
        const PictureExtractResult result = ::ExtractPicture(skinFile_, workingFolder_, fields, takeChecksum, nullptr,
                                                             75, tables_.pictureType, archives_, &held_);
        if (result.status != PictureExtractStatus::Ok)
            Fail("a picture was not extracted");
        pictureTime += std::chrono::steady_clock::now() - start;
        return result.checksum;
    }
    std::chrono::steady_clock::duration pictureTime{};

private:
    std::string skinFile_;
    std::string workingFolder_;
    SkinElementTables& tables_;
    HeldPictures& held_;
    DatArchiveSet archives_;
};

double Milliseconds(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

struct OpenTimes {
    double total;
    double pictures;
};

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// What opening does: the stock skin as template with its rows named, then
// the user skin merged over it, each element's winning picture written into
// the user skin's working folder once, at the end.
OpenTimes TimeOpen(const std::string& stockFolder, const std::string& userFolder, const NameTables& names) {
    const std::string gifs = userFolder + "gifs/";
    fs::remove_all(gifs);
    const auto start = std::chrono::steady_clock::now();
    fs::create_directories(gifs);
    SkinDocument document;
    SkinElementTables tables;
    BuildSkiListIndex(names.skiList, tables);
    HeldPictures held;
    held.Reset(gifs);
    ExtractingObserver stockObserver(stockFolder + "Moto.ski", gifs, tables, held);
    TextTable stock;
    stock.Load(stockFolder + "Moto.ski", ' ', true, 0);
    LoadSkinTemplate(stock, names.Names(), document, tables, stockObserver);
    ExtractingObserver userObserver(userFolder + "User.ski", gifs, tables, held);
    TextTable user;
    user.Load(userFolder + "User.ski", ' ', true, 0);
    const MergeResult result = MergeSkin(user, MergeOptions(), document, tables, userObserver);
    const auto storeStart = std::chrono::steady_clock::now();
    if (!held.StoreAll(tables.pictureType).empty())
        Fail("a picture was not stored");
    const auto end = std::chrono::steady_clock::now();
    if (!result.reported.empty() || document.GetRowCount() != kElementLines + 1)
        Fail("the open went wrong: lines reported or rows missing");
    if (document.GetCell(1, 6).empty() || document.GetCell(1, 7).empty() || document.GetCell(8, 8).empty())
        Fail("the rows were not named");
    if (std::distance(fs::directory_iterator(gifs), fs::directory_iterator()) != kPictures)
        Fail("the working folder does not hold one picture per element");
    const std::string first = ReadStart(gifs + "1.gif", kArchiveBytes);
    if (first.empty() || first != ReadStart(userFolder + "User.dat", first.size()))
        Fail("a picture is not the opened skin's own");
    return {Milliseconds(end - start),
            Milliseconds(stockObserver.pictureTime + userObserver.pictureTime + (end - storeStart))};
}

double TimeCopy(const std::string& from, const std::string& to) {
    fs::remove_all(to);
    fs::create_directories(to);
    std::vector<std::string> args = {"cp", from + "User.ski", from + "User.dat", from + "../stock/Moto.ski",
                                     from + "../stock/Moto.dat", to};
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    int status = 0;
    if (posix_spawnp(&pid, "cp", nullptr, nullptr, argv.data(), environ) != 0 || waitpid(pid, &status, 0) != pid ||
        status != 0)
        Fail("cp failed");
    return Milliseconds(std::chrono::steady_clock::now() - start);
}

}  // namespace

int main() {
    std::string base = (fs::temp_directory_path() / "bench-skin-open-XXXXXX").string();
    if (!mkdtemp(base.data()))
        return 1;
    base += "/";
    const std::string stock = base + "stock/";
    const std::string user = base + "user/";
    fs::create_directories(stock);
    fs::create_directories(user);
    WriteSkin(stock, "Moto", 0);
    WriteSkin(user, "User", 3);
    const uintmax_t archiveBytes = fs::file_size(user + "User.dat");
    const NameTables names;

    std::vector<double> open;
    std::vector<double> pictures;
    std::vector<double> copy;
    for (int run = 0; run < kRuns; ++run) {
        const OpenTimes times = TimeOpen(stock, user, names);
        open.push_back(times.total);
        pictures.push_back(times.pictures);
        copy.push_back(TimeCopy(user, base + "copy/"));
    }
    fs::remove_all(base);

    const double openMs = Median(open);
    const double copyMs = Median(copy);
    std::printf("skin: %d element lines, %d pictures, %ju byte archive\n", kElementLines, kPictures,
                static_cast<uintmax_t>(archiveBytes));
    std::printf("open (template + merge + pictures): %.2f ms (median of %d)\n", openMs, kRuns);
    std::printf("  of which pictures:                %.2f ms\n", Median(pictures));
    std::printf("cp of the same files:               %.2f ms (median of %d)\n", copyMs, kRuns);
    std::printf("ratio open / cp: %.2f (bar %.1f); open bar %.0f ms\n", openMs / copyMs, kMaxRatioToCopy,
                kMaxMilliseconds);
    const bool met = openMs < kMaxMilliseconds && openMs <= kMaxRatioToCopy * copyMs;
    std::printf("%s\n", met ? "bars met" : "bars NOT met");
    return met ? 0 : 2;
}
