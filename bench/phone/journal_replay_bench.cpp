// Playing a run's journal of 3,000 replaced files back onto a phone that
// holds what the run wrote at each (every file read, deleted and written
// anew): on the simulated phone, whose every listing and file opening walks
// its whole folder, and on a phone held in memory, which leaves the
// replay's own cost. Then a journal file of 1 GB found and set aside unread.
// The peak memory of the process is reported with each.
#include "journal_file.h"
#include "journal_replay.h"
#include "p2kapi2.h"
#include "replay_phone_files.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// The simulated phone walks its folder for every listing and opening, so its cost grows faster
// than this count: doubling the paths does far more than double the work there.
constexpr int kPaths = 3000;
constexpr size_t kFileBytes = 1500;

// Only composes the path and creates nothing. The process id at the end keeps two benchmarks
// running at once out of each other's folders.
std::string Folder(const char* name)
{
    return fs::temp_directory_path() / (std::string(name) + std::to_string(getpid()));
}

// The leading number makes each file's bytes differ from its neighbours', so contents put back at
// the wrong path would not match. Bytes('o', 7) is "7" and 1,500 letters o, 1,501 bytes in all;
// file 2999 has 1,504.
std::string Bytes(char fill, int i)
{
    return std::to_string(i) + std::string(kFileBytes, fill);
}

std::string PhonePath(int i)
{
    return "/a/mobile/picture/p" + std::to_string(i) + ".gif";
}

std::string Lower(std::string text)
{
    // The lambda takes an unsigned char because std::tolower is undefined for negative values,
    // which a plain char above 127 may have.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

// A phone of one volume with no room limit, its files by path in lower case.
class MemoryPhone : public ReplayPhone {
public:
    // The key is the lower-case path; the value is the path as it was written, then the bytes.
    // Lookups thus ignore case while listings still give the original spelling.
    std::map<std::string, std::pair<std::string, std::string>> files;

    bool Connected() override { return true; }
    bool ListVolume(const std::string&, std::vector<File>& listed) override
    {
        listed.clear();
        for (const auto& [key, file] : files)
            listed.push_back({file.first, file.second.size()});
        return true;
    }
    // A missing file is no failure: found stays empty and the answer is still true. Lower-case
    // keys are unique, so at most one file comes back.
    bool Namesakes(const std::string& path, std::vector<File>& found) override
    {
        found.clear();
        auto file = files.find(Lower(path));
        if (file != files.end())
            found.push_back({file->second.first, file->second.second.size()});
        return true;
    }
    // The size and the number passed in are ignored. A missing file empties bytes and returns
    // false, which tells it apart from an empty file.
    bool Read(const std::string& path, std::uint64_t, int, std::string& bytes) override
    {
        auto file = files.find(Lower(path));
        bytes = file == files.end() ? std::string() : file->second.second;
        return file != files.end();
    }
    bool Delete(const std::string& path) override { return files.erase(Lower(path)) == 1; }
    // emplace leaves an existing entry alone, so writing to a taken path returns false and keeps
    // the old bytes. A file must be deleted before it can be written anew.
    bool Write(const std::string& path, int, const std::string& bytes) override
    {
        return files.emplace(Lower(path), std::make_pair(path, bytes)).second;
    }
    // Folders are not modelled: a file's path is its whole key, so making or removing a folder has
    // nothing to change.
    bool MakeFolder(const std::string&) override { return true; }
    bool RemoveFolder(const std::string&) override { return true; }
    // 1 << 40 bytes is 1 TiB, far above the roughly 4.5 MB the replay writes, so room is never
    // what stops it.
    std::int64_t FreeSpace(const std::string&) override { return std::int64_t(1) << 40; }
};

// The letter o marks the bytes from before the run and n those the run wrote. The phone is filled
// with n, and a whole replay has to turn every file back to o.
std::vector<PhoneChange> ReplacedFiles()
{
    std::vector<PhoneChange> changes(kPaths);
    for (int i = 0; i < kPaths; ++i) {
        changes[size_t(i)].path = PhonePath(i);
        changes[size_t(i)].hadFile = true;
        changes[size_t(i)].present = Bytes('o', i);
        changes[size_t(i)].written = {Bytes('n', i)};
    }
    return changes;
}

void ReportPeakMemory(benchmark::State& state)
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // Linux gives ru_maxrss in kilobytes. It is the peak since the process started and never
    // falls, so a benchmark that runs later reports at least the peak of those before it.
    state.counters["peak_MB"] = double(usage.ru_maxrss) / 1024.0;
}

void PlayThreeThousandPaths(benchmark::State& state)
{
    const std::string root = Folder("bench_replay_phone_");
    // Old bytes a replay could not put back are kept beside the journal.
    const std::string beside = Folder("bench_replay_journal_");
    const std::string journal = beside + "/phone.journal";
    fs::create_directories(beside);
    fs::create_directories(root + "/a/mobile/picture");
    std::ofstream(root + "/connected") << "";
    // The root goes into the environment before P2K_Init, so that it is in place when the library
    // starts.
    setenv("P2K_PHONE_ROOT", root.c_str(), 1);
    // A value inherited from the calling shell would otherwise stay in force during the benchmark.
    unsetenv("P2K_PHONE_JOURNAL");
    P2K_Init(nullptr);
    const std::vector<PhoneChange> changes = ReplacedFiles();
    ReplayPhoneFiles phone;
    bool whole = true;
    for (auto _ : state) {
        state.PauseTiming();
        // The replay before left old bytes at these paths, so each iteration has to put the run's
        // bytes back first; opening the stream truncates what is there.
        for (int i = 0; i < kPaths; ++i)
            std::ofstream(root + PhonePath(i), std::ios::binary) << Bytes('n', i);
        state.ResumeTiming();
        KeptFiles kept(journal);
        JournalReplay replay(phone, changes, kept, nullptr);
        replay.Run();
        // One failed replay keeps whole false for good, so the check after the loop catches a
        // failure in any iteration.
        whole = whole && replay.Result() == JournalReplay::Outcome::Whole;
    }
    if (!whole)
        state.SkipWithError("the replay did not put every file back");
    ReportPeakMemory(state);
    fs::remove_all(root);
    fs::remove_all(beside);
}

void PlayThreeThousandPathsInMemory(benchmark::State& state)
{
    const std::vector<PhoneChange> changes = ReplacedFiles();
    // Nothing is kept: every old file fits.
    KeptFiles kept(Folder("bench_replay_unused_") + "/phone.journal");
    bool whole = true;
    for (auto _ : state) {
        state.PauseTiming();
        MemoryPhone phone;
        for (int i = 0; i < kPaths; ++i)
            phone.Write(PhonePath(i), 0, Bytes('n', i));
        state.ResumeTiming();
        JournalReplay replay(phone, changes, kept, nullptr);
        replay.Run();
        // The outcome is the replay's own word; reading the first file's bytes back checks it
        // against what the phone really holds.
        whole = whole && replay.Result() == JournalReplay::Outcome::Whole &&
                phone.files[Lower(PhonePath(0))].second == Bytes('o', 0);
    }
    if (!whole)
        state.SkipWithError("the replay did not put every file back");
    ReportPeakMemory(state);
}

void SetAsideAGigabyteJournal(benchmark::State& state)
{
    const std::string journal = Folder("bench_replay_big_journal_");
    JournalFile file(journal);
    bool setAside = true;
    for (auto _ : state) {
        state.PauseTiming();
        std::ofstream(journal) << "";
        // The file is grown from empty to 1 << 30 bytes without writing them; the added part reads
        // as zeros, and file systems with sparse files give it no disk blocks.
        fs::resize_file(journal, std::uintmax_t(1) << 30);
        state.ResumeTiming();
        std::vector<PhoneChange> changes;
        std::string why;
        std::string aside;
        // Any other finding leaves aside empty, which turns setAside false and fails the
        // benchmark.
        if (file.Read(changes, why) == JournalFile::Found::Unsound)
            aside = file.SetAside(".unreadable");
        setAside = setAside && !aside.empty();
        state.PauseTiming();
        fs::remove(aside);
        // The timer has to be running again here, since the next PauseTiming, or the end of the
        // loop, expects to stop a running one.
        state.ResumeTiming();
    }
    if (!setAside)
        state.SkipWithError("the journal was not set aside");
    ReportPeakMemory(state);
}

}  // namespace

BENCHMARK(PlayThreeThousandPaths)->Unit(benchmark::kMillisecond);
BENCHMARK(PlayThreeThousandPathsInMemory)->Unit(benchmark::kMillisecond);
BENCHMARK(SetAsideAGigabyteJournal)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
