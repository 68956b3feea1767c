// Saving a large skin headless as the Save command does (every picture read
// back from the working folder, the .ski, its archive and the command files
// written beside the old ones, flushed to disk with a journal and put in
// place at once) against copying the same files with cp in the same run. A
// save replaces the skin's files and flushes them, so the bar is cp over a
// former copy followed by sync of the copies and their folder; cp alone and
// cp into an empty folder are shown too.
#include "generated_skin.h"
#include "skin_writer.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int kRuns = 9;
constexpr double kMaxRatioToCopy = 3.0;

class NoProgress : public SkinSaveProgress {
public:
    void Progress(int, const std::string&) override {}
};

double TimeSave(const OpenedSkin& opened, const SkinSaveSettings& settings, uintmax_t archiveBytes) {
    SkinSaveFiles files;
    files.commandFiles = true;
    NoProgress progress;
    const auto start = std::chrono::steady_clock::now();
    const SkinSavePlan plan = PlanSkinSave(opened.document, opened.tables, settings, progress);
    const SkinSaveResult saved = WriteSkinFiles(plan, settings, files);
    const auto end = std::chrono::steady_clock::now();
    if (!saved.saved)
        Fail(saved.error.c_str());
    if (saved.archives.size() != 1 || fs::file_size(saved.archives[0]) != archiveBytes)
        Fail("the archive was not written whole");
    return Milliseconds(end - start);
}

}  // namespace

int main() {
    const GeneratedSkins skins("bench-skin-save");
    const std::string& base = skins.base;
    const std::string& stock = skins.stock;
    const std::string& user = skins.user;
    const uintmax_t archiveBytes = fs::file_size(user + "User.dat");
    const OpenedSkin opened = OpenGeneratedSkin(stock, user, NameTables());
    SkinSaveSettings settings;
    settings.skinFile = user + "User.ski";
    settings.workingFolder = opened.workingFolder;
    settings.partition = "/a/";

    const std::vector<std::string> skinFiles = {user + "User.ski", user + "User.dat"};
    TimeCopy(skinFiles, base + "replaced/");
    const std::vector<std::string> syncCopies = {"sync", base + "replaced/User.ski", base + "replaced/User.dat",
                                                 base + "replaced/"};
    std::vector<double> save;
    std::vector<double> copy;
    std::vector<double> flushedCopy;
    std::vector<double> freshCopy;
    for (int run = 0; run < kRuns; ++run) {
        save.push_back(TimeSave(opened, settings, archiveBytes));
        copy.push_back(TimeCopy(skinFiles, base + "replaced/", true));
        flushedCopy.push_back(copy.back() + TimeProgram(syncCopies));
        freshCopy.push_back(TimeCopy(skinFiles, base + "fresh/"));
    }

    const double saveMs = Median(save);
    const double copyMs = Median(flushedCopy);
    std::printf("skin: %d element lines, %d pictures, %ju byte archive\n", kElementLines, kPictures,
                static_cast<uintmax_t>(archiveBytes));
    std::printf("save (pictures read, .ski, archive, command files): %.2f ms (median of %d)\n", saveMs, kRuns);
    std::printf("cp of the .ski and the archive over a former copy:  %.2f ms (median of %d)\n", Median(copy), kRuns);
    std::printf("the same cp, then sync of the copies and folder:    %.2f ms (median of %d)\n", copyMs, kRuns);
    std::printf("cp of the same into an empty folder:                %.2f ms (median of %d)\n", Median(freshCopy),
                kRuns);
    std::printf("ratio save / cp and sync: %.2f (bar %.1f)\n", saveMs / copyMs, kMaxRatioToCopy);
    const bool met = saveMs <= kMaxRatioToCopy * copyMs;
    std::printf("%s\n", met ? "bar met" : "bar NOT met");
    return met ? 0 : 2;
}
