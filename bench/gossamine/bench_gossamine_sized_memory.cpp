// Times 1,000,000 element reads through an array parameter that holds host
// memory of known size (tzc_CallSized) in programs with 0, 1,000 and 10,000
// sized host variables besides, and prints each time as a multiple of the
// time with none; then how long a loop that reads such an element without
// end runs before the run budget ends it, beside each count too: the budget
// counts instructions, so all three should end alike.
//   bench_gossamine_sized_memory
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "gossamine.h"
#include "thread_seconds.h"

namespace {

constexpr int kRepeats = 7;
constexpr int kBufferSize = 100;
constexpr int kVariableSize = 16;

const char* const kSource = R"(int reads(char d[])
{
  int r;
  int i;
  int s;
  s = 0;
  for (r = 0; r < 10000; r++)
    for (i = 0; i < 100; i++) s = s + d[i];
  return s;
}

int spin(char d[])
{
  int s;
  s = 0;
  while (1) s = s + d[0];
  return s;
}
)";

int Quiet(const char*, ...) { return 0; }

// The script compiled with variables sized host variables of kVariableSize
// bytes each, side by side in memory.
class SizedProgram {
 public:
  explicit SizedProgram(int variables) : memory_(static_cast<size_t>(variables) * kVariableSize + 1) {
    const char* dir = std::getenv("TMPDIR");
    std::string path = std::string(dir && *dir ? dir : "/tmp") + "/bench_sized_memory_" + std::to_string(getpid()) +
                       ".c";
    std::ofstream(path, std::ios::binary) << kSource;
    compiler_ = tzc_CreateCompiler();
    compiler_->methods->SetPrintFunction(compiler_, Quiet);
    if (compiler_->methods->LoadSource(compiler_, path.c_str()) == 0) {
      bool added = true;
      for (int i = 0; i < variables && added; ++i)
        added = tzc_AddSizedVariable(compiler_, &memory_[static_cast<size_t>(i) * kVariableSize], TypeCharPtr,
                                     ("v" + std::to_string(i)).c_str(), kVariableSize) >= 0;
      if (added) program_ = compiler_->methods->Compile(compiler_);
    }
    std::remove(path.c_str());
  }

  ~SizedProgram() {
    if (program_) compiler_->methods->DeleteProgram(compiler_, program_);
    compiler_->methods->Unload(compiler_);
    tzc_DestroyCompiler(compiler_);
  }

  bool Ready() const { return program_ != nullptr; }

  // Processor seconds of one call of function with the buffer and its size.
  double Time(const char* function, double* value) {
    int index = compiler_->methods->FindFunction(compiler_, function);
    double start = ThreadSeconds();
    *value = tzc_CallSized(program_, index, buffer_.data(), kBufferSize);
    return ThreadSeconds() - start;
  }

 private:
  std::vector<char> memory_;
  std::vector<char> buffer_ = std::vector<char>(kBufferSize, 1);
  ScriptCompiler* compiler_ = nullptr;
  ScriptProgram* program_ = nullptr;
};

}  // namespace

int main() {
  const int counts[] = {0, 1000, 10000};
  double none = 0.0;
  std::printf("%-18s %10s %10s\n", "sized variables", "reads ms", "vs none");
  for (int count : counts) {
    SizedProgram program(count);
    if (!program.Ready()) {
      std::fprintf(stderr, "the script does not compile with %d sized variables\n", count);
      return 1;
    }
    double best = 1e300, value = 0.0;
    for (int r = 0; r < kRepeats; ++r) best = std::min(best, program.Time("reads", &value));
    if (count == 0) none = best;
    std::printf("%-18d %10.2f %10.2f%s\n", count, best * 1e3, best / none,
                value == 1000000 ? "" : "  (wrong sum!)");
  }
  for (int count : counts) {
    SizedProgram program(count);
    double value = 0.0;
    std::printf("endless reads with %d sized variables end after %.2f s of processor time\n", count,
                program.Time("spin", &value));
  }
  return 0;
}
