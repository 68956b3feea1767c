// Compiles many small scripts the way the manager does at start-up: one
// compiler each, with as many host functions and variables as the manager
// registers, every program kept and asked for its description and
// priority, each compiler unloaded then (or, with "tables", left loaded).
// Prints the time and the resident memory they take.
//   bench_gossamine_memory [scripts] [tables]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "gossamine.h"

namespace {

constexpr int kDefaultScripts = 2000;
// The manager's 13 host functions and 64 of the C library, and its 9 variables.
constexpr int kHostFunctions = 77;
constexpr int kHostVariables = 9;
constexpr int kDescriptionSize = 2051;

// One of the manager's example scripts.
const char kScriptPath[] = SMALL_SCRIPT;

int Quiet(const char*, ...) { return 0; }
char* Copy(char* to, const char* from) { return std::strcpy(to, from); }
int LineNumber(const char*) { return -1; }
void Replace(int, const char*) {}
void Log(const char*) {}
int Other(int value) { return value; }

int hostVariables[kHostVariables];

void Register(ScriptCompiler* c) {
  const ScriptCompilerMethods* m = c->methods;
  m->AddFunction(c, reinterpret_cast<HostFunction>(Copy), TypeCharPtr, "strcpy", 2, TypeCharPtr, TypeCharPtr);
  m->AddFunction(c, reinterpret_cast<HostFunction>(LineNumber), TypeInt, "GetLineNum", 1, TypeCharPtr);
  m->AddFunction(c, reinterpret_cast<HostFunction>(Replace), TypeVoid, "ReplaceLineByNum", 2, TypeInt,
                 TypeCharPtr);
  m->AddFunction(c, reinterpret_cast<HostFunction>(Log), TypeVoid, "log", 1, TypeCharPtr);
  for (int i = 4; i < kHostFunctions; ++i)
    m->AddFunction(c, reinterpret_cast<HostFunction>(Other), TypeInt, ("other" + std::to_string(i)).c_str(), 1,
                   TypeInt);
  for (int i = 0; i < kHostVariables; ++i)
    m->AddVariable(c, &hostVariables[i], TypeInt, ("VARIABLE" + std::to_string(i)).c_str());
}

// Resident memory of the process, in kB.
long ResidentKb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
  }
  return -1;
}

}  // namespace

int main(int argc, char** argv) {
  int scripts = argc > 1 ? std::atoi(argv[1]) : kDefaultScripts;
  bool keepTables = argc > 2 && std::strcmp(argv[2], "tables") == 0;

  struct Script {
    ScriptCompiler* compiler;
    ScriptProgram* program;
    char description[kDescriptionSize];
  };
  std::vector<Script> kept(static_cast<size_t>(scripts));
  long before = ResidentKb();
  auto start = std::chrono::steady_clock::now();
  for (Script& script : kept) {
    ScriptCompiler* c = tzc_CreateCompiler();
    script.compiler = c;
    c->methods->LoadSource(c, kScriptPath);
    Register(c);
    c->methods->SetPrintFunction(c, Quiet);
    script.program = c->methods->Compile(c);
    if (!script.program) {
      std::fprintf(stderr, "the script does not compile\n");
      return 1;
    }
    tzc_CallSized(script.program, c->methods->FindFunction(c, "GetDescription"), script.description,
                  kDescriptionSize);
    script.program->methods->Call(script.program, c->methods->FindFunction(c, "GetPriority"));
    if (!keepTables) c->methods->Unload(c);
  }
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  long after = ResidentKb();
  std::printf("%d small programs compiled and asked in %.2f s%s; resident memory grew by %.1f MB (%.1f kB each)\n",
              scripts, seconds, keepTables ? ", compiler tables kept" : "", (after - before) / 1024.0,
              static_cast<double>(after - before) / scripts);
  return 0;
}
