// Writing a 100 KB file in 1024-byte chunks onto a simulated phone whose
// volume already holds 10,000 files.
#include "p2kapi2.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr int kFiles = 10000;
// 102,400 bytes, which makes 100 calls of File_Write at 1,024 bytes a chunk.
constexpr int kBytes = 100 * 1024;

std::string MakePhone()
{
    std::string root = fs::temp_directory_path() / ("bench_phone_" + std::to_string(getpid()));
    fs::create_directories(root + "/a/full");
    std::ofstream(root + "/connected") << "";
    // One byte a file is enough: the number of directory entries is what weighs on the phone, not
    // their size.
    for (int i = 0; i < kFiles; ++i)
        std::ofstream(root + "/a/full/f" + std::to_string(i)) << "x";
    setenv("P2K_PHONE_ROOT", root.c_str(), 1);
    P2K_Init(nullptr);
    return root;
}

void WriteHundredKilobytes(benchmark::State& state)
{
    std::string root = MakePhone();
    std::string chunk(P2K_CHUNK_MAX, 'w');
    for (auto _ : state) {
        // Removes what the iteration before wrote, so every File_Create starts a new file; the
        // first iteration has nothing to delete.
        File_Delete("/a/written.bin");
        File_Create("/a/written.bin", 0);
        // The same chunk is sent each time, so preparing data costs nothing inside the loop.
        for (int done = 0; done < kBytes; done += P2K_CHUNK_MAX)
            benchmark::DoNotOptimize(File_Write(chunk.data(), P2K_CHUNK_MAX));
        File_Close();
    }
    fs::remove_all(root);
}

}  // namespace

BENCHMARK(WriteHundredKilobytes)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
