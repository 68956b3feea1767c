// libFuzzer target: any bytes as a script source are loaded and compiled
// against a few host functions and host variables and, when they compile,
// every script function with at most a few scalar parameters is run with
// several argument sets that the input chooses, so that case labels and
// both sides of conditions run. A host function calls back into the
// program. A run that takes too long (an endless loop is a valid script) is
// cut off by a timer, and the program is not run again after that.
#include <setjmp.h>
#include <signal.h>
#include <sys/time.h>
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

#include "compiler.h"
#include "gossamine.h"

namespace {

constexpr long kRunMicroseconds = 100000;
constexpr int kMaxArguments = 4;
constexpr int kArgumentSets = 3;
constexpr int kMaxCallsPerInput = 24;
constexpr int kMaxReentry = 3;

// Small values select case labels; the others are signs, type limits and
// values beyond the int range.
const int kIntArguments[] = {0, 1, 2, 3, 5, -1, 7, 100, 255, -128, 65535, INT_MAX, INT_MIN,
                             static_cast<int>(3000000000u)};
const double kDoubleArguments[] = {0.0, 1.0, 2.5, -0.5, 3.0, 1e10, 3000000000.0, -1.0};
template <typename T, size_t N>
constexpr unsigned Count(const T (&)[N]) {
  return N;
}

// What the host functions need of the input being run.
struct Session {
  ScriptCompiler* compiler = nullptr;
  ScriptProgram* program = nullptr;
  unsigned seed = 0;
  int reentry = 0;
};
Session gSession;

sigjmp_buf gTimeout;
volatile sig_atomic_t gArmed = 0;

int gHostInt = 0;
double gHostDouble = 0.0;
unsigned char gHostByte = 0;

void Arm(long microseconds) {
  itimerval timer{};
  timer.it_value.tv_usec = microseconds;
  setitimer(ITIMER_REAL, &timer, nullptr);
}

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

// The compiler reads sources from files: each input goes to one in the
// temporary folder the environment names, which is removed once loaded.
std::string SourcePath() {
  static std::string path = [] {
    const char* dir = std::getenv("TMPDIR");
    return std::string(dir && *dir ? dir : "/tmp") + "/fuzz_gossamine_" + std::to_string(getpid()) + ".c";
  }();
  return path;
}

// The parameter types of a script function the fuzzer can call: no host
// function, no array parameter (it would need memory the script may
// overrun), at most kMaxArguments parameters.
bool ScalarParameters(ScriptCompiler* c, int index, std::vector<int>* types) {
  const FuncDesc* fn = c->FunctionTable.GetAt(index);
  if (!fn || fn->isHost || fn->paramCount > kMaxArguments) return false;
  types->clear();
  for (int k = 0; k < fn->paramCount; ++k) {
    const VarEntry* param = c->VariableTable.GetAt(*fn->vars.GetAt(k));
    const TypeDesc* type = param ? c->TypeTable.GetAt(param->type) : nullptr;
    if (!type || type->kind != kKindScalar) return false;
    types->push_back(type->base);
  }
  return true;
}

// Passes each parameter an argument of the kind the call reads for it: an
// int for the integer types, a double for float and double; the set and
// the input's seed choose the values.
template <typename... Args>
double CallWith(const std::vector<int>& types, int index, unsigned set, Args... args) {
  constexpr unsigned next = sizeof...(Args);
  if (next == types.size())
    return gSession.program->methods->Call(gSession.program, index, args...);
  if constexpr (next < kMaxArguments) {
    unsigned pick = gSession.seed + set * 5 + next * 3;
    if (types[next] == TypeFloat || types[next] == TypeDouble)
      return CallWith(types, index, set, args..., kDoubleArguments[pick % Count(kDoubleArguments)]);
    return CallWith(types, index, set, args..., kIntArguments[pick % Count(kIntArguments)]);
  }
  return 0.0;
}

int HostInt(int a) { return static_cast<int>(static_cast<unsigned>(a) * 2u + 1u); }
double HostDouble(double a, int b) { return a * b; }
void HostVoid() { ++gHostInt; }
unsigned char HostChar(char a) { return static_cast<unsigned char>(a + 1); }
float HostFloat(float a, short b) { return a + b; }
int HostFirst(const int* a) { return a[0]; }
double HostText(const char* s) { return s[0]; }

// A host function that calls a function of the running program, as a host
// may while a script runs.
int HostAgain(int index) {
  Session& s = gSession;
  std::vector<int> types;
  if (s.reentry >= kMaxReentry || index < 0 || !ScalarParameters(s.compiler, index, &types))
    return -1;
  ++s.reentry;
  double result = CallWith(types, index, static_cast<unsigned>(s.reentry));
  --s.reentry;
  return static_cast<int>(static_cast<uint32_t>(TruncateToInt64(result)));
}

template <typename Function>
HostFunction Host(Function* fn) {
  return reinterpret_cast<HostFunction>(fn);
}

void RegisterHost(ScriptCompiler* c) {
  const ScriptCompilerMethods* m = c->methods;
  m->AddFunction(c, Host(HostInt), TypeInt, "hint", 1, TypeInt);
  m->AddFunction(c, Host(HostDouble), TypeDouble, "hdouble", 2, TypeDouble, TypeInt);
  m->AddFunction(c, Host(HostVoid), TypeVoid, "hvoid", 0);
  m->AddFunction(c, Host(HostChar), TypeUnsignedChar, "hchar", 1, TypeChar);
  m->AddFunction(c, Host(HostFloat), TypeFloat, "hfloat", 2, TypeFloat, TypeShort);
  m->AddFunction(c, Host(HostFirst), TypeInt, "hfirst", 1, TypeIntPtr);
  m->AddFunction(c, Host(HostText), TypeDouble, "htext", 1, TypeCharPtr);
  m->AddFunction(c, Host(HostAgain), TypeInt, "hagain", 1, TypeInt);
  m->AddVariable(c, &gHostInt, TypeInt, "vint");
  m->AddVariable(c, &gHostDouble, TypeDouble, "vdouble");
  m->AddVariable(c, &gHostByte, TypeUnsignedChar, "vbyte");
}

// One timed call; false when the timer cut it off.
bool TimedCall(const std::vector<int>& types, int index, unsigned set) {
  bool finished = false;
  if (sigsetjmp(gTimeout, 1) == 0) {
    gArmed = 1;
    Arm(kRunMicroseconds);
    CallWith(types, index, set);
    finished = true;
  }
  gArmed = 0;
  Arm(0);
  return finished;
}

// Runs the program's functions until the call budget is spent or a call
// was cut off (its frames were never given back).
void RunFunctions(ScriptCompiler* c, ScriptProgram* program) {
  int calls = 0;
  std::vector<int> types;
  for (unsigned set = 0; set < kArgumentSets; ++set) {
    for (int i = 0; i < program->functionCount; ++i) {
      if (!ScalarParameters(c, i, &types)) continue;
      if (calls++ >= kMaxCallsPerInput) return;
      gSession.reentry = 0;
      if (!TimedCall(types, i, set)) return;
    }
  }
}

unsigned Seed(const uint8_t* data, size_t size) {
  unsigned seed = static_cast<unsigned>(size);
  for (size_t i = 0; i < size; i += 97) seed = seed * 31 + data[i];
  return seed;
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
  if (!c) {
    std::remove(SourcePath().c_str());
    return 0;
  }
  const ScriptCompilerMethods* m = c->methods;
  int loaded = m->LoadSource(c, SourcePath().c_str());
  std::remove(SourcePath().c_str());
  if (loaded == 0) {
    m->SetPrintFunction(c, Quiet);
    gHostInt = 0;
    gHostDouble = 0.0;
    gHostByte = 0;
    RegisterHost(c);
    ScriptProgram* program = m->Compile(c);
    if (program) {
      gSession = Session{c, program, Seed(data, size), 0};
      RunFunctions(c, program);
      gSession = Session{};
      m->DeleteProgram(c, program);
    }
    m->Unload(c);
  }
  tzc_DestroyCompiler(c);
  return 0;
}
