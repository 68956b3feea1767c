// Opening a large skin headless (stock skin template, merge of the user
// skin, pictures copied out of both archives the way the editor does it)
// against copying the same files with cp in the same run. The system work
// that no open can skip is timed alone too, to show how far the open is
// from it.
#include "generated_skin.h"

#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int kRuns = 9;
constexpr double kMaxMilliseconds = 300.0;
constexpr double kMaxRatioToCopy = 5.0;

// At most count bytes from the start of the file.
std::string ReadStart(const std::string& path, size_t count) {
    std::string bytes(count, '\0');
    std::ifstream in(path, std::ios::binary);
    in.read(&bytes[0], static_cast<std::streamsize>(count));
    bytes.resize(static_cast<size_t>(in.gcount()));
    return bytes;
}

struct OpenTimes {
    double total;
    double pictures;
};

// What opening does, timed, and whether it came out right.
OpenTimes TimeOpen(const std::string& stockFolder, const std::string& userFolder, const NameTables& names) {
    const auto start = std::chrono::steady_clock::now();
    const OpenedSkin opened = OpenGeneratedSkin(stockFolder, userFolder, names);
    const auto end = std::chrono::steady_clock::now();
    if (!opened.merge.reported.empty() || opened.document.GetRowCount() != kElementLines + 1)
        Fail("the open went wrong: lines reported or rows missing");
    if (opened.document.GetCell(1, 6).empty() || opened.document.GetCell(1, 7).empty() ||
        opened.document.GetCell(8, 8).empty())
        Fail("the rows were not named");
    const std::string& gifs = opened.workingFolder;
    if (std::distance(fs::directory_iterator(gifs), fs::directory_iterator()) != kPictures)
        Fail("the working folder does not hold one picture per element");
    const std::string first = ReadStart(gifs + "1.gif", kArchiveBytes);
    if (first.empty() || first != ReadStart(userFolder + "User.dat", first.size()))
        Fail("a picture is not the opened skin's own");
    return {Milliseconds(end - start), Milliseconds(opened.pictureTime)};
}

// The open's system calls without its work between them: the folder of the
// former run removed and made again, both skins and archives read whole,
// and one file per picture created, written in one call and closed.
double TimeSystemWork(const std::string& stockFolder, const std::string& userFolder, const std::string& folder) {
    const auto start = std::chrono::steady_clock::now();
    fs::remove_all(folder);
    fs::create_directories(folder);
    std::string bytes;
    for (const std::string& file : {stockFolder + "Moto.ski", stockFolder + "Moto.dat", userFolder + "User.ski"})
        if (!ReadWholeFile(file, kMaxDatArchiveBytes, bytes).Ok())
            Fail("a skin file could not be read");
    std::string archive;
    if (!ReadWholeFile(userFolder + "User.dat", kMaxDatArchiveBytes, archive).Ok())
        Fail("the archive could not be read");
    const size_t size = archive.size() / kPictures;
    for (int id = 1; id <= kPictures; ++id) {
        const std::string path = folder + std::to_string(id) + ".gif";
        const int file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        const bool written =
            file >= 0 && ::write(file, archive.data() + (id - 1) * size, size) == static_cast<ssize_t>(size);
        if (file < 0 || ::close(file) != 0 || !written)
            Fail("a file could not be written");
    }
    return Milliseconds(std::chrono::steady_clock::now() - start);
}

}  // namespace

int main() {
    const GeneratedSkins skins("bench-skin-open");
    const std::string& base = skins.base;
    const std::string& stock = skins.stock;
    const std::string& user = skins.user;
    const uintmax_t archiveBytes = fs::file_size(user + "User.dat");
    const NameTables names;

    std::vector<double> open;
    std::vector<double> pictures;
    std::vector<double> copy;
    for (int run = 0; run < kRuns; ++run) {
        const OpenTimes times = TimeOpen(stock, user, names);
        open.push_back(times.total);
        pictures.push_back(times.pictures);
        copy.push_back(
            TimeCopy({user + "User.ski", user + "User.dat", stock + "Moto.ski", stock + "Moto.dat"}, base + "copy/"));
    }
    // Afterwards, so that its files do not weigh on the opens timed above.
    std::vector<double> system;
    for (int run = 0; run < kRuns; ++run) {
        system.push_back(TimeSystemWork(stock, user, base + "system/"));
        TimeCopy({user + "User.ski", user + "User.dat", stock + "Moto.ski", stock + "Moto.dat"}, base + "copy/");
    }

    const double openMs = Median(open);
    const double copyMs = Median(copy);
    std::printf("skin: %d element lines, %d pictures, %ju byte archive\n", kElementLines, kPictures,
                static_cast<uintmax_t>(archiveBytes));
    std::printf("open (template + merge + pictures): %.2f ms (median of %d)\n", openMs, kRuns);
    std::printf("  of which pictures:                %.2f ms\n", Median(pictures));
    std::printf("cp of the same files:               %.2f ms (median of %d)\n", copyMs, kRuns);
    std::printf("system work alone:                  %.2f ms (median of %d; ratio to cp %.2f)\n", Median(system), kRuns,
                Median(system) / copyMs);
    std::printf("ratio open / cp: %.2f (bar %.1f); open bar %.0f ms\n", openMs / copyMs, kMaxRatioToCopy,
                kMaxMilliseconds);
    const bool met = openMs < kMaxMilliseconds && openMs <= kMaxRatioToCopy * copyMs;
    std::printf("%s\n", met ? "bars met" : "bars NOT met");
    return met ? 0 : 2;
}
