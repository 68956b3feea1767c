// Fitting a skin's mix of pictures (small GIFs, some of them transparent, a
// few animated GIFs, JPEG wallpapers) to new sizes, against ImageMagick's
// `convert -resize WxH!` on the same files in the same run.
#include "gif_pictures.h"
#include "picture_extraction.h"
#include "picture_fitting.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;

namespace {

// With the animations and wallpapers below this makes 400 pictures.
constexpr int kStillGifs = 340;
constexpr int kAnimations = 12;
constexpr int kWallpapers = 48;
// Both sides get the same JPEG quality, so neither saves time by writing coarser files.
constexpr int kQuality = 75;
// Applies to the fitting alone, whose median counts; convert runs once.
constexpr int kRuns = 3;

// The width and height are those the picture is to be fitted to, not those of the source.
struct Job {
    std::string source;
    int width;
    int height;
};

void Fail(const std::string& what) {
    std::fprintf(stderr, "%s\n", what.c_str());
    std::exit(1);
}

int Rgb(std::mt19937& random) {
    return static_cast<int>(random() & 0xFFFFFF);
}

// An icon as skins have them: a soft gradient with a shape drawn over it,
// reduced to a small palette; one in three on a transparent ground.
std::string MakeIcon(std::mt19937& random, int width, int height) {
    gdImagePtr image = gdImageCreateTrueColor(width, height);
    const int top = Rgb(random);
    const int bottom = Rgb(random);
    for (int y = 0; y < height; ++y) {
        // Runs from 0 in the top row to just below 1 in the last. At row 5 of 10 it is 0.5, so a
        // channel of 200 above and 100 below mixes to 150.
        const double t = static_cast<double>(y) / height;
        const auto mix = [&](int shift) {
            return static_cast<int>(((top >> shift) & 0xFF) * (1 - t) + ((bottom >> shift) & 0xFF) * t);
        };
        gdImageLine(image, 0, y, width - 1, y, gdTrueColor(mix(16), mix(8), mix(0)));
    }
    const int shape = Rgb(random);
    gdImageFilledEllipse(image, width / 2, height / 2, width * 2 / 3, height * 2 / 3,
                         gdTrueColor(shape >> 16, (shape >> 8) & 0xFF, shape & 0xFF));
    // Reduces to between 8 and 63 colours without dithering. Everything after this works with
    // palette indexes, so the transparent colour can only be chosen now.
    gdImageTrueColorToPalette(image, 0, 8 + static_cast<int>(random() % 56));
    if (random() % 3 == 0) {
        // Green already in the palette is reused, otherwise it is added; with at most 63 colours
        // taken there is room for it.
        const int clear = gdImageColorExact(image, 0, 255, 0) >= 0 ? gdImageColorExact(image, 0, 255, 0)
                                                                   : gdImageColorAllocate(image, 0, 255, 0);
        // Covers the rows down to height / 4, for example 0 to 5 of a 20-pixel icon; only pixels
        // with this index become transparent.
        gdImageFilledRectangle(image, 0, 0, width - 1, height / 4, clear);
        gdImageColorTransparent(image, clear);
    }
    std::string gif = GdBytes([&](int* size) { return gdImageGifPtr(image, size); });
    gdImageDestroy(image);
    return gif;
}

std::string MakeAnimatedIcon(std::mt19937& random, int width, int height) {
    std::vector<AnimationFrame> frames;
    // Four to eight frames.
    const int count = 4 + static_cast<int>(random() % 5);
    for (int i = 0; i < count; ++i) {
        AnimationFrame frame;
        // The first frame covers the whole picture; later ones are half as wide and high, so
        // fitting also has to scale partial frames and their offsets.
        frame.width = i == 0 ? width : width / 2;
        frame.height = i == 0 ? height : height / 2;
        // The + 1 lets a frame touch the far edge without crossing it: 60 wide with a frame of 30
        // gives offsets 0 to 30.
        frame.left = i == 0 ? 0 : static_cast<int>(random() % static_cast<unsigned>(width - frame.width + 1));
        frame.top = i == 0 ? 0 : static_cast<int>(random() % static_cast<unsigned>(height - frame.height + 1));
        frame.delay = 10 + i * 5;
        // Every second frame has a hole, starting with the second, so the full first frame has
        // none.
        frame.transparentHole = i % 2 == 1;
        frame.colours.clear();
        for (int c = 0; c < 24; ++c)
            frame.colours.push_back(Rgb(random));
        frames.push_back(frame);
    }
    return MakeAnimation(width, height, frames);
}

// A wallpaper: a diagonal gradient with soft shapes and a little grain.
std::string MakeWallpaper(std::mt19937& random, int width, int height) {
    gdImagePtr image = gdImageCreateTrueColor(width, height);
    const int a = Rgb(random);
    const int b = Rgb(random);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Zero in the top left corner and almost 1 in the bottom right, which makes the
            // gradient diagonal.
            const double t = static_cast<double>(x + y) / (width + height);
            // From -4 to 4, drawn once a pixel and added to all three channels, so the grain
            // changes brightness rather than hue.
            const int grain = static_cast<int>(random() % 9) - 4;
            const auto mix = [&](int shift) {
                const int v = static_cast<int>(((a >> shift) & 0xFF) * (1 - t) + ((b >> shift) & 0xFF) * t) + grain;
                // Grain can push a channel past its range: 253 + 4 is 257, and gdTrueColor would
                // carry the excess into the neighbouring channel.
                return std::clamp(v, 0, 255);
            };
            gdImageSetPixel(image, x, y, gdTrueColor(mix(16), mix(8), mix(0)));
        }
    // Six ellipses, growing from 40 x 30 to 90 x 70. gd's alpha runs from 0, opaque, to 127, so 60
    // lets about half of the gradient show through.
    for (int i = 0; i < 6; ++i)
        gdImageFilledEllipse(image, static_cast<int>(random() % static_cast<unsigned>(width)),
                             static_cast<int>(random() % static_cast<unsigned>(height)), 40 + i * 10, 30 + i * 8,
                             gdTrueColorAlpha(static_cast<int>(random() % 256), static_cast<int>(random() % 256),
                                              static_cast<int>(random() % 256), 60));
    std::string jpeg = GdBytes([&](int* size) { return gdImageJpegPtr(image, size, 85); });
    gdImageDestroy(image);
    return jpeg;
}

// The pictures of two phone models' skins, each to be fitted to the other
// model's sizes (176 x 220 and 240 x 320 screens).
std::vector<Job> WritePictures(const std::string& folder) {
    // The fixed seed feeds all the pictures in turn, so adding or reordering a draw changes every
    // picture after it.
    std::mt19937 random(2024);
    std::vector<Job> jobs;
    const auto add = [&](const std::string& name, const std::string& bytes, int width, int height) {
        WriteFileReplacing(folder + name, bytes);
        jobs.push_back({folder + name, width, height});
    };
    for (int i = 0; i < kStillGifs; ++i) {
        const int width = 10 + static_cast<int>(random() % 50);
        const int height = 10 + static_cast<int>(random() % 40);
        // Multiplying before dividing keeps the scale in whole numbers: an icon 10 x 10 becomes 13
        // x 14, while 240 / 176 on its own would be 1.
        add("icon" + std::to_string(i) + ".gif", MakeIcon(random, width, height), width * 240 / 176,
            height * 320 / 220);
    }
    for (int i = 0; i < kAnimations; ++i) {
        const int width = 60 + static_cast<int>(random() % 60);
        const int height = 40 + static_cast<int>(random() % 20);
        add("anim" + std::to_string(i) + ".gif", MakeAnimatedIcon(random, width, height), width * 240 / 176,
            height * 320 / 220);
    }
    for (int i = 0; i < kWallpapers; ++i) {
        // Even wallpapers are enlarged from 176 x 220 to 240 x 320 and odd ones shrunk the other
        // way, 24 of each.
        const bool small = i % 2 == 0;
        add("wall" + std::to_string(i) + ".jpg", MakeWallpaper(random, small ? 176 : 240, small ? 220 : 320),
            small ? 240 : 176, small ? 320 : 220);
    }
    return jobs;
}

double Milliseconds(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// Keeps the file name and so the extension, in another folder, which leaves the sources untouched
// for the next run.
std::string Target(const std::string& folder, const Job& job) {
    return folder + fs::path(job.source).filename().string();
}

// Called after the clock has been read, for both sides, so neither gets a good time for pictures
// of the wrong size and the check costs neither anything.
void CheckSizes(const std::vector<Job>& jobs, const std::string& folder, const char* who) {
    for (const Job& job : jobs) {
        int width = 0;
        int height = 0;
        if (!ReadPictureSize(Target(folder, job), width, height) || width != job.width || height != job.height)
            Fail(std::string(who) + " did not fit " + job.source);
    }
}

double TimeFitting(const std::vector<Job>& jobs, const std::string& folder) {
    // Each run starts with an empty folder, so no run gains or loses by files already there, and
    // CheckSizes cannot pass on old results.
    fs::remove_all(folder);
    fs::create_directories(folder);
    const auto start = std::chrono::steady_clock::now();
    for (const Job& job : jobs)
        if (const FitStatus status = FitPictureFile(job.source, Target(folder, job), job.width, job.height, kQuality);
            status != FitStatus::Ok)
            Fail("fitting failed for " + job.source + ": " + FitStatusText(status));
    const double ms = Milliseconds(std::chrono::steady_clock::now() - start);
    CheckSizes(jobs, folder, "fitting");
    return ms;
}

// ImageMagick's own program: Debian names it convert-im6.q16, and a
// "convert" earlier on PATH may only be a script in front of it.
std::string ConvertProgram() {
    // The name is the outer loop, so the first one wins wherever it lies on PATH, even behind a
    // folder that holds a "convert".
    for (const char* name : {"convert-im6.q16", "convert"}) {
        const char* path = std::getenv("PATH");
        std::string folders = path ? path : "/usr/bin";
        size_t start = 0;
        while (start <= folders.size()) {
            // Past the last colon find gives npos, and min turns that into the end of the text.
            // "/usr/bin:/bin" is cut at 8 and then at 13; start becomes 14 and the loop ends.
            const size_t end = std::min(folders.find(':', start), folders.size());
            const std::string candidate = folders.substr(start, end - start) + "/" + name;
            if (access(candidate.c_str(), X_OK) == 0)
                return candidate;
            start = end + 1;
        }
    }
    Fail("ImageMagick's convert is missing (scripts/install-deps installs it)");
    // Not reached, as Fail exits, but this Fail is not declared noreturn and the function has to
    // return something.
    return std::string();
}

double TimeConvert(const std::vector<Job>& jobs, const std::string& folder, const std::string& convert) {
    fs::remove_all(folder);
    fs::create_directories(folder);
    const auto start = std::chrono::steady_clock::now();
    for (const Job& job : jobs) {
        // The "!" forces the exact size. Without it convert would keep the proportions, and a 176
        // x 220 wallpaper would miss 240 x 320 and fail CheckSizes.
        std::vector<std::string> args = {convert, job.source, "-resize",
                                         std::to_string(job.width) + "x" + std::to_string(job.height) + "!",
                                         "-quality", std::to_string(kQuality), Target(folder, job)};
        std::vector<char*> argv;
        for (std::string& arg : args)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        pid_t pid = 0;
        int status = 0;
        // Takes the full path ConvertProgram found and does not search PATH again. Each picture
        // gets a process of its own, one after the other, and its start counts in the time.
        if (posix_spawn(&pid, convert.c_str(), nullptr, nullptr, argv.data(), environ) != 0 ||
            waitpid(pid, &status, 0) != pid || status != 0)
            Fail("convert failed for " + job.source);
    }
    const double ms = Milliseconds(std::chrono::steady_clock::now() - start);
    CheckSizes(jobs, folder, "convert");
    return ms;
}

}  // namespace

int main() {
    std::string base = (fs::temp_directory_path() / "bench-fitting-XXXXXX").string();
    if (!mkdtemp(base.data()))
        return 1;
    base += "/";
    fs::create_directories(base + "source");
    const std::vector<Job> jobs = WritePictures(base + "source/");
    const std::string convert = ConvertProgram();

    // Copies the sources to the folder named in BENCH_KEEP while they still exist; the temporary
    // folder is removed further down.
    if (const char* keep = std::getenv("BENCH_KEEP"))
        fs::copy(base + "source", keep, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    std::vector<double> fitting;
    for (int run = 0; run < kRuns; ++run)
        fitting.push_back(TimeFitting(jobs, base + "fitted/"));
    std::sort(fitting.begin(), fitting.end());
    // Uses the same jobs as the fitting, with a target folder of its own.
    const double convertMs = TimeConvert(jobs, base + "converted/", convert);
    fs::remove_all(base);

    // The list was sorted above, so index 1 of the three runs is the median.
    const double fittingMs = fitting[fitting.size() / 2];
    std::printf("pictures: %d still GIFs, %d animated GIFs, %d JPEG wallpapers\n", kStillGifs, kAnimations,
                kWallpapers);
    std::printf("fitting (FitPictureFile):     %.1f ms in total (median of %d)\n", fittingMs, kRuns);
    std::printf("%s -resize WxH!: %.1f ms in total\n", convert.c_str(), convertMs);
    std::printf("ratio fitting / convert: %.3f (bar 1.0)\n", fittingMs / convertMs);
    const bool met = fittingMs <= convertMs;
    std::printf("%s\n", met ? "bar met" : "bar NOT met");
    // 2 means that the measurement worked but fitting was slower than convert; errors exit with 1,
    // so a script can tell the two apart.
    return met ? 0 : 2;
}
