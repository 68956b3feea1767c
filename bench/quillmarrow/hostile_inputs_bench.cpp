// The hostile inputs of a stranger's skin, package or picture, each read by
// the reader it targets in a child process of its own: the figures are the
// child's time and how far its resident memory grew at its peak, beside the
// input's size, to show each is refused or read in bounded memory and time.
#include "dialogs_seam.h"
#include "generated_skin.h"
#include "hostile_pictures.h"
#include "picture_fitting.h"
#include "text_table.h"
#include "whole_picture.h"
#include "zip_package.h"

#include <wx/image.h>
#include <wx/init.h>
#include <wx/log.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

struct Figures {
    bool expected = false;
    double milliseconds = 0;
    size_t peakGrowth = 0;
};

size_t PeakResident() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<size_t>(usage.ru_maxrss) * 1024;
}

// body returns whether the reader did what it should (refused or read).
Figures InChild(const std::function<bool()>& body) {
    int pipe[2];
    if (::pipe(pipe) != 0)
        Fail("no pipe");
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        Figures figures;
        const size_t before = PeakResident();
        const auto start = std::chrono::steady_clock::now();
        figures.expected = body();
        figures.milliseconds = Milliseconds(std::chrono::steady_clock::now() - start);
        figures.peakGrowth = PeakResident() - before;
        const bool sent = write(pipe[1], &figures, sizeof figures) == static_cast<ssize_t>(sizeof figures);
        _exit(sent ? 0 : 1);
    }
    close(pipe[1]);
    Figures figures;
    int status = 0;
    const bool read = ::read(pipe[0], &figures, sizeof figures) == static_cast<ssize_t>(sizeof figures);
    close(pipe[0]);
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || !read)
        Fail("the child died");
    return figures;
}

void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void Report(const char* name, uint64_t inputBytes, const Figures& figures) {
    std::printf("%-52s %12llu B  %-8s %9.1f ms  %8.1f MiB\n", name, static_cast<unsigned long long>(inputBytes),
                figures.expected ? "as meant" : "WRONG", figures.milliseconds,
                static_cast<double>(figures.peakGrowth) / (1 << 20));
}

std::string EndRecordClaimingHugeDirectory() {
    std::string zip("PK\x05\x06\0\0\0\0\x01\0\x01\0", 12);
    zip += std::string("\xFF\xFF\xFF\xFF\0\0\0\0\0\0", 10);
    return zip;
}

// A skin of one structure whose count announces all the sub-rows that
// follow, each "type value", up to about bytes.
std::string StructureSkin(size_t bytes, const char* subRow) {
    std::string rows;
    while (rows.size() < bytes)
        rows += subRow;
    const size_t count = rows.size() / std::char_traits<char>::length(subRow);
    return "SKIN 1 BENCH 240 320 bench\n0 401 " + std::to_string(count) + "\n" + rows;
}

class QuietObserver : public SkinLoadObserver {
public:
    void Progress(int, const std::string&) override {}
    uint32_t ExtractPicture(const SkiFields&, bool, bool) override { return 0; }
};

// The generated stock skin loaded as the template, as the editor loads it.
struct Template {
    SkinDocument document;
    SkinElementTables tables;
    QuietObserver observer;

    Template(const std::string& stockFolder, const NameTables& names) {
        TextTable stock;
        stock.Load(stockFolder + "Moto.ski", ' ', true, 0);
        LoadSkinTemplate(stock, names.Names(), document, tables, observer);
    }
    MergeResult Merge(const TextTable& ski) { return MergeSkin(ski, MergeOptions(), document, tables, observer); }
};

// Opens a .ski over the template the way the editor does; true when the
// reader refused it (refused) or read it (not refused).
bool OpenSki(const std::string& stockFolder, const std::string& path, bool refused, const NameTables& names) {
    Template opened(stockFolder, names);
    TextTable ski;
    if (!ski.Load(path, ' ', true, 0))
        return refused;
    opened.Merge(ski);
    return !refused;
}

// The merge alone, of text already in memory (past the file size limit);
// true when it reported the lines that do not fit.
bool MergeInMemory(const std::string& stockFolder, const std::string& text, const NameTables& names) {
    Template opened(stockFolder, names);
    TextTable ski;
    ski.LoadText(text, ' ', true, 0);
    return !opened.Merge(ski).reported.empty();
}

}  // namespace

int main() {
    wxInitializer wx;
    wxInitAllImageHandlers();
    wxLog::EnableLogging(false);
    ScopedScriptedDialogs refusals;  // the boxes are counted as meant, not shown
    GeneratedSkins skins("hostile-inputs-bench");
    const NameTables names;
    const std::string folder = skins.base;
    std::printf("%-52s %14s  %-8s %12s  %12s\n", "input and reader", "input", "outcome", "time", "peak growth");

    const std::string qmr = folder + "huge.qmr";
    WriteFile(qmr, EndRecordClaimingHugeDirectory());
    Report("qmr: end record claims a 4 GiB directory, Extract", fs::file_size(qmr),
           InChild([&] { return !ZipPackage(qmr, folder + "out/").Extract(); }));

    const std::string big = folder + "7.gif";
    WriteFile(big, ClaimingGif(26000, 26000));
    Report("GIF 26000 x 26000: preview loader", fs::file_size(big), InChild([&] {
               wxImage image;
               return !LoadWholePicture(big, image).tooLarge.empty();
           }));
    const std::string bigger = folder + "8.gif";
    WriteFile(bigger, ClaimingGif(46340, 46340));
    Report("GIF 46340 x 46340: size read", fs::file_size(bigger), InChild([&] {
               int width = 0;
               int height = 0;
               return !ReadPictureSize(bigger, width, height);
           }));
    const std::string frames = folder + "9.gif";
    WriteFile(frames, ClaimingGif(1, 1, 300000));
    Report("GIF of 300,000 frames: fitting", fs::file_size(frames), InChild([&] {
               return FitGifFile(frames, folder + "fitted.gif", 2, 2, true, true) == FitStatus::TooLarge;
           }));

    const struct {
        const char* name;
        size_t bytes;
        const char* subRow;
        bool refused;
    } skis[] = {
        {".ski at the limit, structure rows that fit: open", kMaxTextTableBytes - 64, "4 1 2 3 0\n", false},
        {".ski at the limit, 4-byte rows that do not fit: open", kMaxTextTableBytes - 64, "2 5\n", false},
        {".ski of 20 MB structure rows: open", 20u << 20, "4 1 2 3 0\n", true},
        {".ski of 200 MB structure rows: open", 200u << 20, "4 1 2 3 0\n", true},
        {".ski of 10 MB unfitting structure rows: open", 10u << 20, "2 5\n", true},
    };
    for (const auto& s : skis) {
        const std::string path = folder + "hostile.ski";
        WriteFile(path, StructureSkin(s.bytes, s.subRow));
        Report(s.name, fs::file_size(path),
               InChild([&] { return OpenSki(skins.stock, path, s.refused, names); }));
    }
    const std::string unfitting = StructureSkin(10u << 20, "2 5\n");
    Report("10 MB unfitting structure rows: merge from memory", unfitting.size(),
           InChild([&] { return MergeInMemory(skins.stock, unfitting, names); }));
    return 0;
}
