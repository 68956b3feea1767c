// Times the script kernels in two builds of the engine within one run, the
// way a host loads the engine (dlopen), each kernel's calls alternating
// between the two so that both see the same load; prints each kernel's
// best time in either and their ratio, and the geometric mean of the
// ratios. The second engine is today's (this build's) unless named; kernel
// names after the rounds time those kernels alone.
//   bench/gossamine/build-engine-at 0549ce3     (prints the old engine's path)
//   bench_gossamine_side_by_side OLD.so [NEW.so] [rounds] [kernel...]
//   bench_gossamine_side_by_side OLD.so "" 7      (this build's, best of 7)
#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "gossamine.h"
#include "script_kernels.h"
#include "thread_seconds.h"

namespace {

constexpr int kDefaultRounds = 21;
// Each time taken spans at least this long: short kernels are called
// several times in a row, as often in either engine.
constexpr double kLeastSeconds = 0.01;

int Quiet(const char*, ...) { return 0; }

// One engine library, loaded apart from any other: RTLD_LOCAL keeps each
// library's symbols its own.
class Engine {
 public:
  bool Load(const char* path) {
    handle_ = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (!handle_) {
      std::fprintf(stderr, "%s\n", dlerror());
      return false;
    }
    create_ = reinterpret_cast<decltype(create_)>(dlsym(handle_, "tzc_CreateCompiler"));
    destroy_ = reinterpret_cast<decltype(destroy_)>(dlsym(handle_, "tzc_DestroyCompiler"));
    if (!create_ || !destroy_) std::fprintf(stderr, "%s lacks the engine's exports\n", path);
    return create_ && destroy_;
  }

  ~Engine() {
    Drop();
    if (handle_) dlclose(handle_);
  }

  // The kernel's program, compiled from a file of its own; false when it
  // does not compile.
  bool Compile(const ScriptKernel& kernel) {
    Drop();
    const char* dir = std::getenv("TMPDIR");
    std::string path = std::string(dir && *dir ? dir : "/tmp") + "/bench_side_by_side_" + std::to_string(getpid()) +
                       ".c";
    std::ofstream(path, std::ios::binary) << kernel.source;
    compiler_ = create_();
    compiler_->methods->SetPrintFunction(compiler_, Quiet);
    if (compiler_->methods->LoadSource(compiler_, path.c_str()) == 0) program_ = compiler_->methods->Compile(compiler_);
    std::remove(path.c_str());
    if (!program_) return false;
    index_ = compiler_->methods->FindFunction(compiler_, kernel.name);
    argument_ = kernel.argument;
    return index_ >= 0;
  }

  // Processor seconds that calls of the kernel take; the last one's result
  // in value.
  double Time(int calls, double* value) {
    double start = ThreadSeconds();
    for (int i = 0; i < calls; ++i) *value = program_->methods->Call(program_, index_, argument_);
    return ThreadSeconds() - start;
  }

 private:
  void Drop() {
    if (!compiler_) return;
    if (program_) compiler_->methods->DeleteProgram(compiler_, program_);
    compiler_->methods->Unload(compiler_);
    destroy_(compiler_);
    compiler_ = nullptr;
    program_ = nullptr;
  }

  void* handle_ = nullptr;
  decltype(&tzc_CreateCompiler) create_ = nullptr;
  decltype(&tzc_DestroyCompiler) destroy_ = nullptr;
  ScriptCompiler* compiler_ = nullptr;
  ScriptProgram* program_ = nullptr;
  int index_ = -1;
  int argument_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s OLD.so [NEW.so] [rounds] [kernel...]\n", argv[0]);
    return 2;
  }
  // An empty name, as a place holder before the rounds, is this build's too:
  // dlopen would hand back the benchmark itself for it.
  const char* newPath = argc > 2 && *argv[2] ? argv[2] : GOSSAMINE_LIBRARY_PATH;
  const int rounds = argc > 3 ? std::max(1, std::atoi(argv[3])) : kDefaultRounds;
  Engine before, now;
  if (!before.Load(argv[1]) || !now.Load(newPath)) return 1;

  const ScriptKernel all[] = {kFibKernel,    kCountKernel,     kDoubleSumKernel,  kSieveKernel,
                              kMatmulKernel, kHistogramKernel, kBubbleSortKernel, kLinkedListKernel};
  std::vector<ScriptKernel> kernels;
  for (const ScriptKernel& kernel : all) {
    bool named = argc <= 4;
    for (int i = 4; i < argc; ++i) named = named || std::strcmp(argv[i], kernel.name) == 0;
    if (named) kernels.push_back(kernel);
  }
  std::printf("old: %s\nnew: %s\nbest of %d, calls alternating\n", argv[1], newPath, rounds);
  std::printf("%-10s %6s %10s %10s %8s\n", "kernel", "calls", "old ms", "new ms", "new/old");
  double logSum = 0.0;
  bool same = true;
  for (const ScriptKernel& kernel : kernels) {
    if (!before.Compile(kernel) || !now.Compile(kernel)) {
      std::fprintf(stderr, "the %s kernel does not compile\n", kernel.name);
      return 1;
    }
    double oldBest = 1e300, newBest = 1e300, oldValue = 0, newValue = 0;
    const int calls = std::max(1, static_cast<int>(std::ceil(kLeastSeconds / before.Time(1, &oldValue))));
    for (int round = 0; round < rounds; ++round) {
      // Which engine goes first alternates too: neither always finds the
      // caches as the other left them.
      if (round % 2 == 0) {
        oldBest = std::min(oldBest, before.Time(calls, &oldValue));
        newBest = std::min(newBest, now.Time(calls, &newValue));
      } else {
        newBest = std::min(newBest, now.Time(calls, &newValue));
        oldBest = std::min(oldBest, before.Time(calls, &oldValue));
      }
    }
    double ratio = newBest / oldBest;
    logSum += std::log(ratio);
    same = same && oldValue == newValue;
    std::printf("%-10s %6d %10.2f %10.2f %8.3f%s\n", kernel.name, calls, oldBest * 1e3, newBest * 1e3, ratio,
                oldValue == newValue ? "" : "  (results differ!)");
  }
  std::printf("geometric mean of new/old: %.3f\n", std::exp(logSum / static_cast<double>(kernels.size())));
  return same ? 0 : 1;
}
