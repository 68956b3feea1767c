// The memory and time one compile of a large script takes. Each source is
// written to a file, then compiled in a process of its own, so that the
// peak resident memory the system reports is that compile's, beside the
// few megabytes the benchmark holds itself (the text it wrote included).
//   bench_gossamine_compile                  (every shape at every size)
//   bench_gossamine_compile shape bytes      (one of them)
// Shapes: "sum" is one expression 1+1+...; "products" one expression
// x*x*... of a variable, the shape that takes the most; "lines" is one
// statement x = x + 1; per line; "calls" is f(f(1)); per line; "functions"
// is a function int fN() { return 1; } per line. Each is cut to at most the
// bytes asked.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "gossamine.h"

namespace {

const char* const kShapes[] = {"sum", "products", "lines", "calls", "functions"};
const long kSizes[] = {1L << 20, 2L << 20, 3L << 20, 6000000L};

// The first message of a compile that fails, which names why.
char gFirstError[256];

int KeepFirstError(const char* format, ...) {
  if (gFirstError[0] || std::strncmp(format, "Error!", 6) != 0) return 0;
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(gFirstError, sizeof gFirstError, format, arguments);
  va_end(arguments);
  gFirstError[std::strcspn(gFirstError, "\n")] = '\0';
  return 0;
}

// head, then line(0), line(1) and so on as long as the text with tail stays
// within bytes.
template <typename Line>
std::string Repeated(const std::string& head, Line line, const std::string& tail, long bytes) {
  std::string text = head;
  for (long i = 0;; ++i) {
    std::string next = line(i);
    if (static_cast<long>(text.size() + next.size() + tail.size()) > bytes) break;
    text += next;
  }
  return text + tail;
}

std::string Source(const std::string& shape, long bytes) {
  auto same = [](const char* text) { return [text](long) { return std::string(text); }; };
  if (shape == "sum") return Repeated("int f()\r\n{\r\n  return 1", same("+1"), ";\r\n}\r\n", bytes);
  if (shape == "products") return Repeated("int x;\r\nint f()\r\n{\r\n  return x", same("*x"), ";\r\n}\r\n", bytes);
  if (shape == "lines") return Repeated("int x;\r\nvoid f()\r\n{\r\n", same("x = x + 1;\r\n"), "}\r\n", bytes);
  if (shape == "calls")
    return Repeated("int f(int a)\r\n{\r\n  return a;\r\n}\r\nvoid g()\r\n{\r\n", same("f(f(1));\r\n"), "}\r\n",
                    bytes);
  if (shape == "functions")
    return Repeated("", [](long i) { return "int f" + std::to_string(i) + "() { return 1; }\r\n"; }, "", bytes);
  return "";
}

std::string SourcePath() {
  const char* dir = std::getenv("TMPDIR");
  return std::string(dir && *dir ? dir : "/tmp") + "/bench_compile_" + std::to_string(getpid()) + ".c";
}

// In the child: compiles and exits with 0 when a program came out.
[[noreturn]] void CompileAndExit(const std::string& path) {
  ScriptCompiler* c = tzc_CreateCompiler();
  c->methods->SetPrintFunction(c, KeepFirstError);
  ScriptProgram* program = c->methods->LoadSource(c, path.c_str()) == 0 ? c->methods->Compile(c) : nullptr;
  if (!program) std::printf("  %s\n", gFirstError[0] ? gFirstError : "(no message)");
  std::fflush(stdout);
  _exit(program ? 0 : 1);
}

bool Measure(const std::string& shape, long bytes) {
  std::string path = SourcePath();
  std::string text = Source(shape, bytes);
  std::ofstream(path, std::ios::binary) << text;
  auto start = std::chrono::steady_clock::now();
  std::fflush(stdout);
  pid_t child = fork();
  if (child < 0) return false;
  if (child == 0) CompileAndExit(path);
  int status = 0;
  rusage usage{};
  wait4(child, &status, 0, &usage);
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::remove(path.c_str());
  bool compiled = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  const char* result = compiled ? "compiled" : WIFEXITED(status) ? "refused" : "crashed";
  std::printf("%-8s %9zu bytes: %-8s peak resident %7.1f MB, %.2f s\n", shape.c_str(), text.size(), result,
              static_cast<double>(usage.ru_maxrss) / 1024.0, seconds);
  return WIFEXITED(status);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3) return Measure(argv[1], std::atol(argv[2])) ? 0 : 1;
  bool ok = true;
  for (const char* shape : kShapes) {
    for (long bytes : kSizes) ok = Measure(shape, bytes) && ok;
  }
  return ok ? 0 : 1;
}
