// Times six kernels in the script engine and in Lua 5.4 within one run and
// prints the engine's time as a multiple of Lua's; then times the compile
// of a generated 10000-line script, and how long endless loops run before
// the run budget ends them.
#include <lua.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "gossamine.h"
#include "script_kernels.h"

namespace {

// Used by each BestSeconds call. A kernel goes through kRounds such calls per side, so its best
// time is the least of 3 * 4 = 12 runs; the big compile gets one call, so 3 runs.
constexpr int kRepeats = 3;
constexpr int kRounds = 4;

// Each global function bears the name of its script kernel, because main looks it up by that name.
// A Lua for loop includes its upper bound, so 0, 9999999 runs as often as the script's i <
// 10000000; the work must stay equal on both sides or the ratio means nothing.
const char* const kLuaSource = R"(
function fib(n)
  if n < 2 then return n end
  return fib(n - 1) + fib(n - 2)
end

function count()
  local c = 0
  for i = 0, 9999999 do c = c + 1 end
  return c
end

function dsum()
  local s = 0.0
  for i = 0, 9999999 do s = s + i * 0.5 end
  return s
end

function step(x, k)
  return x + k
end

function calls()
  local s = 0.0
  for i = 0, 2999999 do s = step(s, i) end
  return s
end

function sieve()
  local flags = {}
  for i = 0, 199999 do flags[i] = true end
  local n = 0
  for i = 2, 199999 do
    if flags[i] then
      n = n + 1
      for j = i + i, 199999, i do flags[j] = false end
    end
  end
  return n
end

function matmul()
  local a, b, m = {}, {}, {}
  for i = 0, 49 do
    a[i], b[i], m[i] = {}, {}, {}
    for j = 0, 49 do
      a[i][j] = i + j
      b[i][j] = i - j
    end
  end
  for i = 0, 49 do
    for j = 0, 49 do
      local s = 0
      for k = 0, 49 do s = s + a[i][k] * b[k][j] end
      m[i][j] = s
    end
  end
  return m[10][20]
end
)";

int Quiet(const char*, ...) { return 0; }

using Clock = std::chrono::steady_clock;

// Keeps the shortest of kRepeats runs, since other load on the machine can only lengthen a run.
// value is overwritten by each run and ends as the last one's result, not that of the fastest.
template <typename F>
double BestSeconds(F run, double* value) {
  double best = 1e300;
  for (int r = 0; r < kRepeats; ++r) {
    auto start = Clock::now();
    *value = run();
    double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (seconds < best) best = seconds;
  }
  return best;
}

std::string TempFile(const char* name) {
  const char* dir = std::getenv("TMPDIR");
  return std::string(dir ? dir : "/tmp") + "/" + name;
}

// The temporary stream is destroyed at the end of its statement, which flushes and closes the file
// before LoadSource reads it. Returns null when loading or compiling fails; the compiler stays the
// caller's to unload and destroy in either case.
ScriptProgram* CompileFile(ScriptCompiler* c, const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
  if (c->methods->LoadSource(c, path.c_str()) != 0) return nullptr;
  c->methods->SetPrintFunction(c, Quiet);
  return c->methods->Compile(c);
}

// Each function adds exactly ten lines, which n counts, so the length is rounded up to a multiple
// of ten: 10000 gives f0 to f999, and 9995 would give the same. Changing the text means changing
// the 10 as well.
std::string GeneratedScript(int lines) {
  std::string text;
  int n = 0;
  for (int f = 0; n < lines; ++f) {
    std::string name = "f" + std::to_string(f);
    text += "int " + name + "(int a, int b)\n{\n  int i;\n  int s;\n  s = 0;\n";
    text += "  for (i = 0; i < a; i++) s = s + i * b;\n";
    text += "  if (s > 100) s = s - 100; else s = s + 1;\n";
    text += "  while (s > 10) s = s / 2;\n";
    text += "  return s + a - b;\n}\n";
    n += 10;
  }
  return text;
}

}  // namespace

int main() {
  lua_State* L = luaL_newstate();
  luaL_openlibs(L);
  if (luaL_dostring(L, kLuaSource) != LUA_OK) {
    std::fprintf(stderr, "lua: %s\n", lua_tostring(L, -1));
    return 1;
  }

  const ScriptKernel kernels[] = {kFibKernel,   kCountKernel, kDoubleSumKernel,
                                  kCallsKernel, kSieveKernel, kMatmulKernel};

  std::printf("%-8s %12s %12s %8s %16s\n", "kernel", "engine ms", "lua ms", "ratio", "result");
  for (const ScriptKernel& k : kernels) {
    ScriptCompiler* c = tzc_CreateCompiler();
    ScriptProgram* program = CompileFile(c, TempFile("bench_gossamine.c"), k.source);
    if (!program) {
      std::fprintf(stderr, "the %s script does not compile\n", k.name);
      return 1;
    }
    // Looked up once, outside the timed calls.
    int index = c->methods->FindFunction(c, k.name);
    double engineValue = 0, luaValue = 0;
    double engine = 1e300, lua = 1e300;
    // Alternating rounds share the machine's load between both sides.
    for (int round = 0; round < kRounds; ++round) {
      engine = std::min(engine, BestSeconds([&] { return program->methods->Call(program, index, k.argument); },
                                            &engineValue));
      lua = std::min(lua, BestSeconds(
                              [&] {
                                // The call takes the function and its argument off the stack and
                                // leaves one result, which the pop removes, so the stack is level
                                // again after each run. Lua drops the argument for functions that
                                // declare no parameter.
                                lua_getglobal(L, k.name);
                                lua_pushinteger(L, k.argument);
                                lua_call(L, 1, 1);
                                double v = lua_tonumber(L, -1);
                                lua_pop(L, 1);
                                return v;
                              },
                              &luaValue));
    }
    // A ratio above 1 means the engine is slower: 30 ms against 20 ms prints 1.50. The results can
    // be compared exactly, as even the sum in dsum, 24999997500000, is a multiple of 0.5 that a
    // double holds without rounding.
    std::printf("%-8s %12.2f %12.2f %8.2f %16.10g%s\n", k.name, engine * 1e3, lua * 1e3, engine / lua,
                engineValue, engineValue == luaValue ? "" : "  (differs from Lua!)");
    // The program is deleted through its compiler, so this has to come before the compiler is
    // destroyed.
    c->methods->DeleteProgram(c, program);
    c->methods->Unload(c);
    tzc_DestroyCompiler(c);
  }

  constexpr int kLines = 10000;
  std::string script = GeneratedScript(kLines);
  std::string path = TempFile("bench_gossamine_big.c");
  double ok = 0;
  // The time covers the whole cycle: writing the file, creating the compiler, compiling and
  // freeing everything. Success travels as 1 or 0 through the value, so ok tells of the last run.
  double compile = BestSeconds(
      [&] {
        ScriptCompiler* big = tzc_CreateCompiler();
        ScriptProgram* p = CompileFile(big, path, script);
        double result = p ? 1 : 0;
        if (p) big->methods->DeleteProgram(big, p);
        big->methods->Unload(big);
        tzc_DestroyCompiler(big);
        return result;
      },
      &ok);
  std::printf("compile of a generated %d-line script: %.2f ms%s\n", kLines, compile * 1e3,
              ok != 0 ? "" : " (compile failed!)");

  // Endless loops end by the run budget: a loop that copies a large array
  // each round as soon as one that does nothing.
  const char* const endless[] = {"while (1);", "while (1) { char a[120000] = \"x\"; }"};
  for (const char* loop : endless) {
    ScriptCompiler* c = tzc_CreateCompiler();
    ScriptProgram* p = CompileFile(c, TempFile("bench_gossamine_endless.c"),
                                   std::string("int spin() { ") + loop + " return 1; }\n");
    if (!p) {
      std::fprintf(stderr, "the endless loop does not compile\n");
      return 1;
    }
    int index = c->methods->FindFunction(c, "spin");
    auto start = Clock::now();
    // Timed once rather than as the best of several, because the call comes back only when the
    // budget is spent. Its result is not used.
    p->methods->Call(p, index);
    std::printf("endless loop %s ends after %.2f s\n", loop,
                std::chrono::duration<double>(Clock::now() - start).count());
    c->methods->DeleteProgram(c, p);
    c->methods->Unload(c);
    tzc_DestroyCompiler(c);
  }

  lua_close(L);
  return 0;
}
