// libFuzzer target: any bytes as a script source are loaded, compiled and,
// when they compile, every function with at most a few scalar parameters is
// run with small arguments. A run that
// takes too long (an endless loop is a valid script) is cut off by a timer.
#include <setjmp.h>
#include <signal.h>
#include <sys/time.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <exception>
#include <string>

#include "compiler.h"
#include "gossamine.h"

namespace {

constexpr long kRunMicroseconds = 100000;
constexpr int kMaxArguments = 4;
constexpr int kIntArgument = 3;
constexpr double kFloatingArgument = 2.5;

sigjmp_buf gTimeout;
volatile sig_atomic_t gArmed = 0;

void Arm(long microseconds);

// Jumping out while an exception unwinds would leak it; the unwinding ends
// soon, so the jump waits for it.
void OnAlarm(int) {
  if (!gArmed) return;
  if (std::uncaught_exceptions() > 0) {
    Arm(1000);
    return;
  }
  siglongjmp(gTimeout, 1);
}

int Quiet(const char*, ...) { return 0; }

std::string SourcePath() {
  static std::string path = "/tmp/fuzz_gossamine_" + std::to_string(getpid()) + ".c";
  return path;
}

void Arm(long microseconds) {
  itimerval timer{};
  timer.it_value.tv_usec = microseconds;
  setitimer(ITIMER_REAL, &timer, nullptr);
}

// A script function the fuzzer can call: no host function, and only
// scalar parameters (an array would need memory the script may overrun).
bool Callable(const FuncRecord* record) {
  if (record->isHost || record->paramCount > kMaxArguments) return false;
  for (int k = 0; k < record->paramCount; ++k) {
    if (record->slots[k].kind != kSlotScalar) return false;
  }
  return true;
}

// Passes each parameter an argument of the kind the call reads for it: an
// int for the integer types, a double for float and double.
template <typename... Args>
double CallWithArguments(ScriptProgram* program, int index, int next, Args... args) {
  const FuncRecord* record = program->FunctionRecords[index];
  if (next == record->paramCount) return program->methods->Call(program, index, args...);
  if constexpr (sizeof...(Args) < kMaxArguments) {
    int type = record->slots[next].type;
    if (type == TypeFloat || type == TypeDouble) {
      return CallWithArguments(program, index, next + 1, args..., kFloatingArgument);
    }
    return CallWithArguments(program, index, next + 1, args..., kIntArgument);
  }
  return 0;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  struct sigaction action {};
  action.sa_handler = OnAlarm;
  sigaction(SIGALRM, &action, nullptr);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::FILE* file = std::fopen(SourcePath().c_str(), "wb");
  if (!file) return 0;
  std::fwrite(data, 1, size, file);
  std::fclose(file);

  ScriptCompiler* c = tzc_CreateCompiler();
  if (!c) return 0;
  const ScriptCompilerMethods* m = c->methods;
  if (m->LoadSource(c, SourcePath().c_str()) == 0) {
    m->SetPrintFunction(c, Quiet);
    ScriptProgram* program = m->Compile(c);
    if (program) {
      for (int i = 0; i < program->functionCount; ++i) {
        if (!Callable(program->FunctionRecords[i])) continue;
        if (sigsetjmp(gTimeout, 1) == 0) {
          gArmed = 1;
          Arm(kRunMicroseconds);
          CallWithArguments(program, i, 0);
        }
        gArmed = 0;
        Arm(0);
      }
      m->DeleteProgram(c, program);
    }
    m->Unload(c);
  }
  tzc_DestroyCompiler(c);
  return 0;
}
