// Separate compilers share nothing but the C run time: a host may compile
// and run on several threads at once, each with a compiler of its own.
// Eight threads create, compile, run and delete programs side by side, host
// functions asking for the room of what they are handed while others come
// and go; each gets what a lone thread gets. Run under ThreadSanitizer, any
// memory they share unguarded shows as a race.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "compiler.h"
#include "gossamine.h"

namespace {

constexpr int kThreads = 8;
constexpr int kRounds = 20;
constexpr int kBufferSize = 100;

int Quiet(const char*, ...) { return 0; }

int Room(const char* text) { return tzc_GetScriptRoom(text); }

// The room of a local array, of a global one and of the host's buffer, and
// a loop over the buffer: the same numbers on every thread.
const char kSource[] = R"(char global[1000];
int rooms(char d[], int n)
{
  char local[10];
  int i;
  int s;
  s = 0;
  for (i = 0; i < n; i++) { d[i] = 65; s = s + d[i] + i; }
  return s + room(local) + room(global) + room(d);
}
)";

double Round(const std::string& path, char* buffer) {
  ScriptCompiler* c = tzc_CreateCompiler();
  if (!c) return -1;
  double result = -2;
  if (c->methods->LoadSource(c, path.c_str()) == 0) {
    c->methods->SetPrintFunction(c, Quiet);
    c->methods->AddFunction(c, reinterpret_cast<HostFunction>(Room), TypeInt, "room", 1, TypeCharPtr);
    ScriptProgram* program = c->methods->Compile(c);
    if (program) {
      result = tzc_CallSized(program, c->methods->FindFunction(c, "rooms"), buffer, kBufferSize, kBufferSize);
      c->methods->DeleteProgram(c, program);
    }
    c->methods->Unload(c);
  }
  tzc_DestroyCompiler(c);
  return result;
}

TEST(Threads, SeparateCompilersOnSeparateThreadsShareNothing) {
  std::vector<std::string> paths;
  for (int t = 0; t < kThreads; ++t) {
    // The sanitized builds run this test beside the plain one: files of
    // their own, or one run removes the sources another is compiling.
    paths.push_back(::testing::TempDir() + "threads_" + std::to_string(getpid()) + "_" + std::to_string(t) + ".c");
    std::ofstream(paths.back(), std::ios::binary) << kSource;
  }
  char alone[kBufferSize];
  const double expected = Round(paths[0], alone);
  ASSERT_GT(expected, 0);

  std::vector<std::vector<double>> results(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      char buffer[kBufferSize];
      for (int r = 0; r < kRounds; ++r) results[t].push_back(Round(paths[t], buffer));
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (int t = 0; t < kThreads; ++t) {
    ASSERT_EQ(results[t].size(), static_cast<size_t>(kRounds));
    for (double result : results[t]) EXPECT_EQ(result, expected) << "thread " << t;
  }
  for (const std::string& path : paths) std::remove(path.c_str());
}

}  // namespace
