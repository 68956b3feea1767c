// Sources that compiled into code which crashed its host or read outside
// the engine's memory, and the compiler deviations mended with them: each
// now ends in a diagnostic, or compiles and runs right.
#include "case_name.h"
#include "compile_fixture.h"

namespace {

struct RefusedCase {
  const char* name;
  std::vector<std::string> lines;
  const char* codes;
};

class RefusedSourceTest : public CompileFixture,
                          public ::testing::WithParamInterface<RefusedCase> {};

const RefusedCase kRefusedCases[] = {
    // A label whose position would be recorded in a loop's or an if's own
    // code, not in the switch body the offsets count from.
    {"CaseInLoopInSwitch",
     {"int f(int x) { int y; int z; y = 1;",
      " switch (x) while (y) { z = 1 + 1; case 1: z = 5; y = 0; }", " return z; }"},
     "E55@2"},
    {"DefaultInLoopInSwitch",
     {"int f(int x) { int y;", " switch (x) while (y) { default: y = 0; }", " return y; }"},
     "E56@2"},
    {"CaseInIfInSwitch",
     {"int f(int x) { int y;", " switch (x) if (y) { case 1: y = 5; }", " return y; }"}, "E55@2"},
    {"CaseInDoInSwitch",
     {"int f(int x) { int y;", " switch (x) do { case 1: y = 0; } while (y);", " return y; }"},
     "E55@2"},
    {"CaseInForInSwitchBlock",
     {"int f(int x) { int y;", " switch (x) { for (;;) { case 1: break; } }", " return y; }"},
     "E55@2"},
    // The value of "?:" and of "," is no place to store into.
    {"AssignToComma", {"int a; int b;", "int f() { (a, b) = 7; return a; }"}, "E34@2"},
    {"AssignToConditional", {"int a; int b;", "int f(int c) { (c ? a : b) = 5; return a; }"},
     "E34@2"},
    {"AddToConditional", {"int a; int b;", "int f(int c) { (c ? a : b) += 5; return a; }"},
     "E34@2"},
    {"IncrementComma", {"int a; int b;", "int f() { (a, b)++; return a; }"}, "E34@2"},
    {"PreIncrementConditional", {"int a; int b;", "int f(int c) { ++(c ? a : b); return a; }"},
     "E34@2"},
    {"DecrementConditionalElements",
     {"int v[2];", "int f(int c) { (c ? v[0] : v[1])--; return v[0]; }"}, "E34@2"},
    // A function defined inside another one runs without the other's frame.
    {"NestedFunctionReadsParameter",
     {"int f(int p) {", " static int g() { return p; }", " return g(); }"}, "E14@2"},
    {"NestedFunctionReadsLocalCalledFromOutside",
     {"int g();", "int f() { int loc;", " static int g() { return loc; }", " loc = 4; return g(); }",
      "int h() { return g(); }"},
     "E14@3"},
    {"NestedFunctionWritesLocal",
     {"int f() { int loc;", " static int g() { loc = 1; return 0; }", " return g(); }"},
     "E14@2 E34@2"},
    {"NestedFunctionReadsLocalArray",
     {"int f() { int arr[3];", " static int g() { return arr[1]; }", " return g(); }"}, "E14@2"},
    {"NestedFunctionReadsBlockLocal",
     {"int f() { { int inner;", " static int g() { return inner; } }", " return 0; }"}, "E14@2"},
    {"NestedFunctionTwoLevelsDown",
     {"int f(int p) {", " static int g() {", "  static int h() { return p; }", "  return h(); }",
      " return g(); }"},
     "E14@3"},
    // Case values convert like the selector: 3000000000 and -1294967296 are
    // one label.
    {"CaseValuesEqualAfterConversion",
     {"int f(int x) {", " switch (x) { case 3000000000: ; case -1294967296: ; }", " return 0; }"},
     "E57@2"},
};

TEST_P(RefusedSourceTest, ReportsTheseCodesAndGivesNoProgram) {
  EXPECT_EQ(Build(CrLf(GetParam().lines)), nullptr);
  EXPECT_EQ(Codes(CapturedMessages()), GetParam().codes) << CapturedMessages();
}

INSTANTIATE_TEST_SUITE_P(Compiler, RefusedSourceTest, ::testing::ValuesIn(kRefusedCases),
                         CaseName());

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

class CodeDepthTest : public CompileFixture {};

// return 1 + 1 + ... : the return at depth 1, the sum below it.
std::string SumOf(int terms) { return "int f(int x) { return 1" + Repeat(" + 1", terms - 1) + "; }"; }

TEST_F(CodeDepthTest, SumAtTheBoundRunsAndOneTermMoreIsRefused) {
  ASSERT_NE(Build(SumOf(kMaxCodeDepth - 1)), nullptr) << CapturedMessages();
  EXPECT_EQ(Call("f", 0), kMaxCodeDepth - 1);
  TearDown();
  SetUp();
  EXPECT_EQ(Build(SumOf(kMaxCodeDepth)), nullptr);
  EXPECT_NE(CapturedMessages().find(kTooDeep), std::string::npos) << CapturedMessages();
}

// if (x == 0) return 0; else if (x == 1) return 10; ... else return -1;
std::string ElseIfChain(int branches) {
  std::string text = "int f(int x) { ";
  for (int i = 0; i < branches; ++i) {
    text += "if (x == " + std::to_string(i) + ") return " + std::to_string(i * 10) + "; else ";
  }
  return text + "return -1; }";
}

TEST_F(CodeDepthTest, ElseIfChainsAreNoNestingForTheParser) {
  ASSERT_NE(Build(ElseIfChain(157)), nullptr) << CapturedMessages();
  for (int x : {0, 1, 100, 156}) EXPECT_EQ(Call("f", x), x * 10) << x;
  EXPECT_EQ(Call("f", 157), -1);
}

// Each if of a chain lies in the else-part of the one before: with the
// final return -1 below it, a chain of n ifs reaches depth n + 3.
TEST_F(CodeDepthTest, ElseIfChainAtTheBoundRunsAndOneLinkMoreIsRefused) {
  int longest = kMaxCodeDepth - 3;
  ASSERT_NE(Build(ElseIfChain(longest)), nullptr) << CapturedMessages();
  EXPECT_EQ(Call("f", longest - 1), (longest - 1) * 10);
  EXPECT_EQ(Call("f", longest), -1);
  TearDown();
  SetUp();
  EXPECT_EQ(Build(ElseIfChain(longest + 1)), nullptr);
  EXPECT_NE(CapturedMessages().find(kTooDeep), std::string::npos) << CapturedMessages();
}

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
