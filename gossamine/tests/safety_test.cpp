// Sources that compiled into code which crashed its host or read outside
// the engine's memory, and the compiler deviations mended with them: each
// now ends in a diagnostic, or compiles and runs right.
#include <algorithm>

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

// The nesting depth of compiled code as the interpreter walks it: the
// instruction at pc is depth 1, its operands and parts one deeper.
class CodeWalker {
 public:
  CodeWalker(ScriptCompiler* c, const unsigned char* code) : c_(c), pc_(code) {}

  // The deepest instruction of a run of length bytes of instructions.
  int Sequence(int length) {
    const unsigned char* end = pc_ + length;
    int deepest = 0;
    while (pc_ < end) deepest = std::max(deepest, Instruction());
    return deepest;
  }

  int Instruction() {
    int cls = pc_[0];
    int sub = pc_[1];
    pc_ += 2;
    switch (cls) {
      case kClassOperator: return 1 + Operands(sub);
      case kClassLoadVariable:
      case kClassAddressOfVariable: pc_ += 4; return 1;
      case kClassLoadElement:
      case kClassAddressOfElement: pc_ += 4; return 1 + Instruction();
      case kClassCall: {
        const FuncDesc* fn = c_->FunctionTable.GetAt(ReadInt());
        int deepest = 0;
        for (int i = 0; i < fn->paramCount; ++i) deepest = std::max(deepest, Instruction());
        return 1 + deepest;
      }
      case kClassConstant: pc_ += 8; return 1;
      default: return 1 + Statement(sub);
    }
  }

 private:
  int ReadInt() {
    int value = LoadInt32(pc_);
    pc_ += 4;
    return value;
  }

  int Many(int count) {
    int deepest = 0;
    for (int i = 0; i < count; ++i) deepest = std::max(deepest, Instruction());
    return deepest;
  }

  int Operands(int op) {
    switch (op) {
      case kOpOne: return 0;
      case kOpPreIncrement: case kOpPostIncrement: case kOpNegate: case kOpPlus: case kOpNot:
      case kOpPreDecrement: case kOpPostDecrement:
        return Many(1);
      case kOpComma: return Many(ReadInt());
      case kOpConditional: pc_ += 8; return Many(3);
      default: return Many(2);
    }
  }

  // The deepest part of a statement, 0 for one without parts.
  int Statement(int code) {
    switch (code) {
      case kStmtBlockCopy: pc_ += 12; return 0;
      case kStmtBlock: return Sequence(ReadInt());
      case kStmtWhile: {
        int length = ReadInt();
        const unsigned char* start = pc_;
        int condition = Instruction();
        return std::max(condition, Sequence(length - static_cast<int>(pc_ - start)));
      }
      case kStmtDoWhile: {
        int bodyLength = ReadInt();
        pc_ += 4;
        int body = Sequence(bodyLength);
        return std::max(body, Instruction());
      }
      case kStmtFor: {
        int bodyLength = ReadInt();
        pc_ += 4;
        int deepest = Many(2);
        deepest = std::max(deepest, Sequence(bodyLength));
        return std::max(deepest, Instruction());
      }
      case kStmtIf: {
        int thenLength = ReadInt();
        int elseLength = ReadInt();
        int deepest = Instruction();
        deepest = std::max(deepest, Sequence(thenLength));
        return std::max(deepest, Sequence(elseLength));
      }
      case kStmtReturn: return Instruction();
      case kStmtSwitch: {
        int selector = Instruction();
        int bodyLength = ReadInt();
        pc_ += 4;
        pc_ += 8 * ReadInt();
        return std::max(selector, Sequence(bodyLength));
      }
      default: return 0;
    }
  }

  ScriptCompiler* c_;
  const unsigned char* pc_;
};

struct DepthCase {
  const char* name;
  // The last statement of an else-if chain of 200 links (so that the bound
  // comes before the parser's own nesting limit), with levels levels of the
  // construct.
  std::string (*statement)(int levels);
};

class CodeDepthBoundTest : public CompileFixture,
                           public ::testing::WithParamInterface<DepthCase> {
 protected:
  std::string Source(int levels) {
    return "int a[2]; int g(int v) { return v; }\r\nint f(int x) { " +
           Repeat("if (x) x = 1; else ", 200) + GetParam().statement(levels) + " return x; }\r\n";
  }

  bool Compiles(int levels) {
    TearDown();
    SetUp();
    return Build(Source(levels)) != nullptr;
  }

  int DepthOfF() {
    const FuncDesc* fn = compiler_->FunctionTable.GetAt(
        compiler_->methods->FindFunction(compiler_, "f"));
    CodeBuffer code = fn->code;
    std::vector<unsigned char> bytes(static_cast<size_t>(code.Length()));
    code.Seek(0);
    code.ReadBlock(bytes.data(), code.Length());
    return CodeWalker(compiler_, bytes.data()).Sequence(code.Length());
  }
};

// The most levels the compiler takes reach the bound exactly; one more is
// refused as too deep.
TEST_P(CodeDepthBoundTest, TheDeepestCodeAcceptedLiesAtTheBound) {
  int low = 0, high = kMaxCodeDepth;
  ASSERT_TRUE(Compiles(low)) << CapturedMessages();
  while (high - low > 1) {
    int middle = (low + high) / 2;
    (Compiles(middle) ? low : high) = middle;
  }
  ASSERT_FALSE(Compiles(low + 1));
  EXPECT_NE(CapturedMessages().find(kTooDeep), std::string::npos) << CapturedMessages();
  ASSERT_TRUE(Compiles(low)) << CapturedMessages();
  EXPECT_EQ(DepthOfF(), kMaxCodeDepth);
  Call("f", 0);
  EXPECT_EQ(CapturedMessages().find("Runtime error"), std::string::npos) << CapturedMessages();
}

INSTANTIATE_TEST_SUITE_P(
    Constructs, CodeDepthBoundTest,
    ::testing::Values(
        DepthCase{"Sum", [](int n) { return "x = x" + Repeat(" + 1", n) + ";"; }},
        DepthCase{"LogicalAndReturn", [](int n) { return "return x" + Repeat(" && x", n) + ";"; }},
        DepthCase{"Negations", [](int n) { return "x = " + Repeat("- ", n) + "x;"; }},
        DepthCase{"Parentheses",
                  [](int n) { return "x = " + Repeat("(x + ", n) + "x" + Repeat(")", n) + ";"; }},
        DepthCase{"Conditionals", [](int n) { return "x = " + Repeat("x ? x : ", n) + "x;"; }},
        DepthCase{"Commas", [](int n) { return "x = (" + Repeat("x, (", n) + "x" + Repeat(")", n) + ");"; }},
        DepthCase{"CallArguments",
                  [](int n) { return "x = " + Repeat("g(", n) + "x" + Repeat(")", n) + ";"; }},
        DepthCase{"Subscripts",
                  [](int n) { return "x = " + Repeat("a[", n) + "0" + Repeat("]", n) + ";"; }},
        DepthCase{"Increments", [](int n) { return "x = " + Repeat("x - ", n) + "a[0]++;"; }},
        DepthCase{"Initialiser", [](int n) { return "{ int y = x" + Repeat(" * 1", n) + "; }"; }},
        DepthCase{"Blocks", [](int n) { return Repeat("{ ", n) + "x = 0;" + Repeat(" }", n); }},
        DepthCase{"Loops", [](int n) { return Repeat("while (x) ", n) + "x = 0;"; }},
        DepthCase{"ForLoops", [](int n) { return Repeat("for (; x; ) ", n) + "x = 0;"; }},
        DepthCase{"DoLoops", [](int n) { return Repeat("do ", n) + "x = 0;" + Repeat(" while (x);", n); }},
        DepthCase{"Switches", [](int n) { return Repeat("switch (x) ", n) + "x = 0;"; }},
        DepthCase{"ElseIfs", [](int n) { return Repeat("if (x) x = 1; else ", n) + "x = 0;"; }},
        DepthCase{"NestedIfs", [](int n) { return Repeat("if (x) ", n) + "x = 0;"; }}),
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
