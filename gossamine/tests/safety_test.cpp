// Sources that compiled into code which crashed its host or read outside
// the engine's memory, and the compiler deviations mended with them: each
// now ends in a diagnostic, or compiles and runs right.
#include <pthread.h>

#include <functional>

#include "case_name.h"
#include "compile_fixture.h"

namespace {

struct RunCase {
  const char* name;
  std::vector<std::string> lines;
  int argument;
  double result;
};

class SafeResultTest : public CompileFixture, public ::testing::WithParamInterface<RunCase> {};

const RunCase kRunCases[] = {
    {"LabelAfterLoopInSwitchBody",
     {"int f(int x) { int z; z = 0;", " switch (x) { case 1: while (0) z = 9; case 2: z += 7; }",
      " return z; }"},
     1, 7},
    {"ParenthesisedVariableIsATarget", {"int a;", "int f(int x) { (a) = x; return a; }"}, 3, 3},
    {"AssignmentsInConditionalBranches",
     {"int a; int b;", "int f(int c) { c ? (a = 4) : (b = 5); return a * 10 + b; }"}, 1, 40},
    {"NestedFunctionReadsStaticLocal",
     {"int f(int x) { static int kept;", " static int g() { return kept; }", " kept = x; return g(); }"},
     6, 6},
    {"NestedFunctionParameterHidesOuterOne",
     {"int f(int p) {", " static int g(int p) { return p * 2; }", " return g(p + 1); }"}, 3, 8},
    {"NestedFunctionReadsGlobal",
     {"int kept;", "int f(int x) {", " static int g() { return kept; }", " kept = x; return g(); }"},
     4, 4},
    // The selector and the case values: truncated, then the low 32 bits.
    {"SelectorBeyondIntMatchesItsCase",
     {"int f(int x) { double s; int y; s = 3000000000; y = 0;",
      " switch (s) { case 3000000000: y = 1; }", " return y; }"},
     0, 1},
    {"NegativeSelectorBeyondInt",
     {"int f(int x) { double s; int y; s = -3000000000; y = 0;",
      " switch (s) { case -3000000000: y = 1; }", " return y; }"},
     0, 1},
    {"SelectorWrapsModulo2To32",
     {"int f(int x) { int y; y = 0;", " switch (4294967297 + x) { case 1: y = 1; }", " return y; }"},
     0, 1},
    {"CaseValueWrapsModulo2To32",
     {"int f(int x) { int y; y = 0;", " switch (x) { case 4294967298.5: y = 1; }", " return y; }"},
     2, 1},
};

TEST_P(SafeResultTest, ComputesTheResult) {
  ASSERT_NE(Build(CrLf(GetParam().lines)), nullptr) << CapturedMessages();
  EXPECT_DOUBLE_EQ(Call("f", GetParam().argument), GetParam().result);
}

INSTANTIATE_TEST_SUITE_P(Scripts, SafeResultTest, ::testing::ValuesIn(kRunCases), CaseName());

const char kTooDeep[] = "Error! E-004: Source nested too deeply\n";

// Chains read in loops: however long, they compile, cost no nesting and
// run right.
struct ChainCase {
  const char* name;
  std::string source;
  int argument;
  double result;
};

// if (x == 0) return 0; else if (x == 1) return 10; ... else return -1;
std::string ElseIfChain(int branches) {
  std::string text = "int f(int x) { ";
  for (int i = 0; i < branches; ++i) {
    text += "if (x == " + std::to_string(i) + ") return " + std::to_string(i * 10) + "; else ";
  }
  return text + "return -1; }";
}

const ChainCase kChainCases[] = {
    {"Sum300", "int f(int x) { return 1" + Repeat(" + 1", 299) + "; }", 0, 300},
    {"Sum20000", "int f(int x) { return x" + Repeat(" + 1", 20000) + "; }", 5, 20005},
    {"Differences", "int f(int x) { x = x" + Repeat(" - 2", 5000) + "; return x; }", 10000, 0},
    {"Products", "int f(int x) { return x" + Repeat(" * 1", 5000) + "; }", 7, 7},
    {"LogicalAnd", "int f(int x) { return x" + Repeat(" && x", 5000) + "; }", 3, 1},
    {"Comparisons", "int f(int x) { return x" + Repeat(" < 2", 5000) + "; }", 3, 1},
    {"MixedLevels", "int f(int x) { return 1" + Repeat(" + x * 2 - 1 < 100 || 0", 2000) + "; }", 1, 1},
    {"Initialiser", "int f(int x) { int y = x" + Repeat(" + 1", 5000) + "; return y; }", 1, 5001},
    {"Argument", "int g(int a) { return a; } int f(int x) { return g(x" + Repeat(" + 1", 5000) + "); }", 0,
     5000},
    {"Subscript", "int a[3]; int f(int x) { a[2] = 9; return a[x" + Repeat(" + 0", 5000) + "]; }", 2, 9},
    {"ConstantSum", "int k = 1" + Repeat(" + 1", 5000) + "; int f(int x) { return k; }", 0, 5001},
    {"ElseIf300First", ElseIfChain(300), 0, 0},
    {"ElseIf300Last", ElseIfChain(300), 299, 2990},
    {"ElseIf300None", ElseIfChain(300), 300, -1},
    {"ElseIf5000", ElseIfChain(5000), 4321, 43210},
    {"ElseIfsInALoop",
     "int f(int x) { int i; int s; s = 0; for (i = 0; i < x; i++) { " + Repeat("if (i == -1) s = 0; else ", 2000) +
         "s = s + 1; } return s; }",
     50, 50},
    {"EightyParentheses", "int f(int x) { return " + Repeat("(x + ", 80) + "1" + Repeat(")", 80) + "; }", 2,
     161},
};

class ChainTest : public CompileFixture, public ::testing::WithParamInterface<ChainCase> {};

TEST_P(ChainTest, CompilesAndRuns) {
  ASSERT_NE(Build(GetParam().source), nullptr) << CapturedMessages().substr(0, 2000);
  EXPECT_EQ(Call("f", GetParam().argument), GetParam().result);
  EXPECT_EQ(CapturedMessages().find("Runtime error"), std::string::npos) << CapturedMessages();
}

INSTANTIATE_TEST_SUITE_P(Chains, ChainTest, ::testing::ValuesIn(kChainCases), CaseName());

struct NestingCase {
  const char* name;
  // A statement of f with levels levels of the construct.
  std::string (*statement)(int levels);
};

class NestingBoundTest : public CompileFixture, public ::testing::WithParamInterface<NestingCase> {
 protected:
  bool Compiles(int levels) {
    TearDown();
    SetUp();
    return Build("int a[2]; int b[2][2]; int g(int v) { return v; }\r\nint f(int x) { " +
                 GetParam().statement(levels) + " return x; }\r\n") != nullptr;
  }
};

// Each construct nests at least 256 levels deep, what is deeper ends the
// compile with the fatal error, and the deepest code accepted runs.
TEST_P(NestingBoundTest, AtLeast256LevelsAndTheFatalErrorBeyond) {
  int low = 0, high = kMaxParseDepth + 1;
  ASSERT_TRUE(Compiles(low)) << CapturedMessages();
  ASSERT_FALSE(Compiles(high));
  EXPECT_NE(CapturedMessages().find(kTooDeep), std::string::npos) << CapturedMessages();
  while (high - low > 1) {
    int middle = (low + high) / 2;
    (Compiles(middle) ? low : high) = middle;
  }
  EXPECT_GE(low, 256);
  ASSERT_FALSE(Compiles(low + 1));
  EXPECT_NE(CapturedMessages().find(kTooDeep), std::string::npos) << CapturedMessages();
  ASSERT_TRUE(Compiles(low)) << CapturedMessages();
  Call("f", 0);
  EXPECT_EQ(CapturedMessages().find("Runtime error"), std::string::npos) << CapturedMessages();
}

// Runs work on a new thread with a stack of the given size, as a host may
// make one, and waits for it.
void OnThreadWithStack(size_t bytes, const std::function<void()>& work) {
  pthread_attr_t attr;
  ASSERT_EQ(pthread_attr_init(&attr), 0);
  ASSERT_EQ(pthread_attr_setstacksize(&attr, bytes), 0);
  pthread_t thread;
  auto run = [](void* argument) -> void* {
    (*static_cast<const std::function<void()>*>(argument))();
    return nullptr;
  };
  ASSERT_EQ(pthread_create(&thread, &attr, run, const_cast<std::function<void()>*>(&work)), 0);
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attr);
}

// A host may compile on a thread with little stack: there the deepest
// sources the compiler accepts, and those just past them, compile or end in
// the fatal error instead of overrunning the stack, and what compiled runs
// or ends in a run-time error line.
TEST_P(NestingBoundTest, OnA256KBThreadCompileOrTheFatalError) {
  for (int levels : {kMaxParseDepth - 3, kMaxParseDepth}) {
    OnThreadWithStack(256 * 1024, [&] {
      if (Compiles(levels)) {
        Call("f", 0);
      } else {
        EXPECT_NE(CapturedMessages().find(kTooDeep), std::string::npos) << levels << CapturedMessages();
      }
    });
  }
}

// Down to the least stack a thread may have the same holds. The sources are
// compiled in a process of their own: the first exception a process throws
// takes the most stack (the unwinder is looked up then), and the tests run
// before this one would have paid for it.
TEST_P(NestingBoundTest, OnTheLeastThreadStackCompileOrTheFatalError) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        bool right = true;
        for (int levels : {kMaxParseDepth - 3, kMaxParseDepth}) {
          OnThreadWithStack(PTHREAD_STACK_MIN, [&] {
            if (Compiles(levels))
              Call("f", 0);
            else
              right = right && CapturedMessages().find(kTooDeep) != std::string::npos;
          });
        }
        TearDown();
        std::exit(right ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

INSTANTIATE_TEST_SUITE_P(
    Constructs, NestingBoundTest,
    ::testing::Values(
        NestingCase{"Negations", [](int n) { return "x = " + Repeat("- ", n) + "x;"; }},
        NestingCase{"Parentheses", [](int n) { return "x = " + Repeat("(x + ", n) + "x" + Repeat(")", n) + ";"; }},
        NestingCase{"LeftParentheses", [](int n) { return "x = " + Repeat("(", n) + "x" + Repeat(" + 1)", n) + ";"; }},
        NestingCase{"Conditionals", [](int n) { return "x = " + Repeat("x ? x : ", n) + "x;"; }},
        NestingCase{"Commas", [](int n) { return "x = (" + Repeat("x, (", n) + "x" + Repeat(")", n) + ");"; }},
        NestingCase{"Assignments", [](int n) { return "x = " + Repeat("(x = ", n) + "1" + Repeat(")", n) + ";"; }},
        NestingCase{"CallArguments", [](int n) { return "x = " + Repeat("g(", n) + "x" + Repeat(")", n) + ";"; }},
        NestingCase{"Subscripts", [](int n) { return "x = " + Repeat("a[", n) + "0" + Repeat("]", n) + ";"; }},
        NestingCase{"RowSubscripts", [](int n) { return "x = " + Repeat("b[0][", n) + "0" + Repeat("]", n) + ";"; }},
        NestingCase{"Initialiser", [](int n) { return "{ int y = " + Repeat("(x * ", n) + "1" + Repeat(")", n) + "; }"; }},
        NestingCase{"Blocks", [](int n) { return Repeat("{ ", n) + "x = 0;" + Repeat(" }", n); }},
        NestingCase{"Loops", [](int n) { return Repeat("while (x) ", n) + "x = 0;"; }},
        NestingCase{"ForLoops", [](int n) { return Repeat("for (; x; ) ", n) + "x = 0;"; }},
        NestingCase{"DoLoops", [](int n) { return Repeat("do ", n) + "x = 0;" + Repeat(" while (x);", n); }},
        NestingCase{"Switches", [](int n) { return Repeat("switch (x) ", n) + "x = 0;"; }},
        NestingCase{"NestedIfs", [](int n) { return Repeat("if (x) ", n) + "x = 0;"; }},
        NestingCase{"ElseBlocks", [](int n) { return Repeat("if (x) x = 1; else { ", n) + "x = 0;" + Repeat(" }", n); }},
        NestingCase{"ConstantParentheses",
                    [](int n) { return "{ static int k = " + Repeat("(1 + ", n) + "1" + Repeat(")", n) + "; }"; }},
        NestingCase{"ConstantConditionals", [](int n) { return "{ static int k = " + Repeat("1 ? ", n) + "1" + Repeat(" : 0", n) + "; }"; }},
        NestingCase{"Dimensions", [](int n) { return "{ static char d" + Repeat("[1]", n) + "; }"; }},
        NestingCase{"InitialiserBraces",
                    [](int n) { return "{ static char d" + Repeat("[1]", n) + " = " + Repeat("{", n) + "1" + Repeat("}", n) + "; }"; }},
        NestingCase{"LocalFunctions",
                    [](int n) {
                      std::string text = "{ ";
                      for (int i = 0; i < n; ++i) text += "static int h" + std::to_string(i) + "() { ";
                      return text + Repeat(" return 1; }", n) + " }";
                    }}),
    CaseName());

class DimensionFatalTest : public CompileFixture {};

// The eleventh error, raised inside a dimension, ends the compile like any
// other: once, with the fatal line, and no error for the dimension after it.
TEST_F(DimensionFatalTest, EleventhErrorInADimensionEndsTheCompile) {
  EXPECT_EQ(Build(Repeat("x;\r\n", 10) + "int a[y];\r\n"), nullptr);
  std::string expected;
  for (int line = 1; line <= 10; ++line)
    expected += "Error! E0015: line(" + std::to_string(line) + ") Syntax error\n";
  expected += "Error! E0006: line(11) Expression must be const\n";
  expected += "Error! E0059: Too many errors\n";
  EXPECT_EQ(Diagnostics(), expected);
}

}  // namespace
