// The byte code the compiler emits for declarations, expressions and
// statements, byte for byte.
#include <cstring>

#include "case_name.h"
#include "compile_fixture.h"

namespace {

using Bytes = std::vector<unsigned char>;

// These helpers use literal numbers instead of the Make functions, so a change in those functions
// cannot alter the expected bytes along with the actual ones.
Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

Bytes I32(int value) {
  // Shifting an unsigned copy keeps negative values well defined and gives low byte first on any
  // host.
  uint32_t u = static_cast<uint32_t>(value);
  return {static_cast<unsigned char>(u), static_cast<unsigned char>(u >> 8),
          static_cast<unsigned char>(u >> 16), static_cast<unsigned char>(u >> 24)};
}

// A constant takes 10 bytes: class 5, type 7 for double, then the value. Integer literals in the
// scripts are expected in this form too.
Bytes Num(double value) {
  Bytes out{5, 7};
  unsigned char bytes[8];
  std::memcpy(bytes, &value, 8);
  return out + Bytes(bytes, bytes + 8);
}

// Load and Address are complete 6-byte operands. Element and RowAddress have the same size but
// need an index expression after them.
Bytes Load(int type, int var) { return Bytes{2, static_cast<unsigned char>(type)} + I32(var); }
Bytes Element(int type, int var) { return Bytes{3, static_cast<unsigned char>(type)} + I32(var); }
Bytes Address(int type, int var) { return Bytes{6, static_cast<unsigned char>(type)} + I32(var); }
Bytes RowAddress(int type, int var) { return Bytes{7, static_cast<unsigned char>(type)} + I32(var); }
// Operators come before their operands and take two bytes, so x = 1 is Op(20), the target, then
// the value: 2 + 6 + 10 = 18 bytes.
Bytes Op(int op) { return Bytes{1, static_cast<unsigned char>(op)}; }
Bytes Stmt(int code) { return Bytes{8, static_cast<unsigned char>(code)}; }

struct LayoutCase {
  const char* name;
  // Variables are numbered from 0 in order of declaration, across globals, parameters and locals.
  // In the first case a0 to a4 take 0 to 4, so x is 5. Unused declarations therefore matter:
  // removing one shifts the indexes in code.
  std::vector<std::string> lines;
  // Only this function's code is compared; other functions in lines are there to be called.
  const char* function;
  // Length fields inside are byte counts that must be recomputed when an operand changes. For
  // while (i < 3) i++ the condition takes 2 + 6 + 10 = 18 and the body 2 + 6 = 8, giving 26.
  Bytes code;
};

// CompileFixture already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class CodeLayoutTest : public CompileFixture, public ::testing::WithParamInterface<LayoutCase> {};

// Subscripts become byte offsets: for int a[3][4], a[i][j] is 4 * (4 * i + j), with one 4 for the
// row length and one for the element size. The row a[1] passed to a function keeps both factors, 4
// * (4 * 1) = 16 bytes, while a char element has no size factor. Switch labels count from the
// start of the body: in the Switch case the block header takes 6 bytes, so case 1 is at 6 and the
// default at 6 + 20 = 26, the body's end. Without a default that field equals the body length.
const LayoutCase kLayoutCases[] = {
    {"AssignConstant",
     {"int a0, a1, a2, a3, a4;", "void f() { int x; x = 3; }"},
     "f",
     Op(20) + Load(4, 5) + Num(3)},
    {"ElementPlusOne",
     {"int p0, p1; int a[3][4]; int i; int j; int y;", "void f() { y = a[i][j] + 1; }"},
     "f",
     Op(20) + Load(4, 5) + Op(1) + Element(4, 2) + Op(5) + Num(4) + Op(1) + Op(5) + Num(4) +
         Load(4, 3) + Load(4, 4) + Num(1)},
    {"PartlySubscriptedRow",
     {"int a[3][4];", "int g(int p[]) { return 0; }", "void f() { g(a[1]); }"},
     "f",
     Bytes{4, 4} + I32(0) + RowAddress(4, 0) + Op(5) + Num(4) + Op(5) + Num(4) + Num(1)},
    {"CharElementHasNoSizeFactor",
     {"char s[8]; int i;", "void f() { s[i] = 65; }"},
     "f",
     Op(20) + Element(0, 0) + Load(4, 1) + Num(65)},
    {"Conditional",
     {"int c;", "double f() { return c ? 1 : 2; }"},
     "f",
     Stmt(37) + Op(30) + I32(26) + I32(16) + Load(4, 0) + Num(1) + Num(2)},
    {"Comma",
     {"int x;", "void f() { x = 1, x, 2; }"},
     "f",
     Op(29) + I32(3) + Op(20) + Load(4, 0) + Num(1) + Load(4, 0) + Num(2)},
    {"While",
     {"int i;", "void f() { while (i < 3) i++; }"},
     "f",
     Stmt(33) + I32(26) + Op(10) + Load(4, 0) + Num(3) + Op(4) + Load(4, 0)},
    {"EmptyWhileBody",
     {"int i;", "void f() { while (i) {} }"},
     "f",
     Stmt(33) + I32(8) + Load(4, 0) + Stmt(0)},
    {"DoWhile",
     {"int i;", "void f() { do i++; while (i < 3); }"},
     "f",
     Stmt(34) + I32(8) + I32(26) + Op(4) + Load(4, 0) + Op(10) + Load(4, 0) + Num(3)},
    {"EndlessFor",
     {"void f() { for (;;) ; }"},
     "f",
     Stmt(35) + I32(2) + I32(6) + Op(0) + Op(0) + Stmt(0) + Op(0)},
    {"For",
     {"int i;", "void f() { for (i = 0; i < 2; i++) ; }"},
     "f",
     Stmt(35) + I32(2) + I32(18 + 2 + 8) + Op(20) + Load(4, 0) + Num(0) + Op(10) + Load(4, 0) +
         Num(2) + Stmt(0) + Op(4) + Load(4, 0)},
    {"IfWithoutElse",
     {"int c;", "void f() { if (c) c = 1; }"},
     "f",
     Stmt(36) + I32(18) + I32(0) + Load(4, 0) + Op(20) + Load(4, 0) + Num(1)},
    {"IfWithEmptyElse",
     {"int c;", "void f() { if (c) c = 1; else ; }"},
     "f",
     Stmt(36) + I32(18) + I32(2) + Load(4, 0) + Op(20) + Load(4, 0) + Num(1) + Stmt(0)},
    {"ReturnNothing", {"void f() { return; }"}, "f", Stmt(37) + Op(0)},
    {"ContinueAndBreak",
     {"void f() { while (1) { continue; break; } }"},
     "f",
     Stmt(33) + I32(10 + 6 + 4) + Num(1) + Stmt(32) + I32(4) + Stmt(38) + Stmt(39)},
    {"EmptyBlockEmitsNothing", {"void f() { { } ; }"}, "f", Bytes{}},
    {"LocalInitialiser",
     {"void f() { int n = 3; }"},
     "f",
     Op(20) + Load(4, 0) + Num(3)},
    {"LocalArrayCopiedFromImage",
     {"void f() { double v[2] = {1, 2}; }"},
     "f",
     Stmt(28) + I32(0) + I32(1) + I32(16)},
    {"CallArgumentsLastFirst",
     {"double g(double a, double b) { return a; }", "double f() { return g(1, 2); }"},
     "f",
     Stmt(37) + Bytes{4, 7} + I32(0) + Num(2) + Num(1)},
    {"StringLiteralIsAnArrayAddress",
     {"int n(char p[]) { return 0; }", "void f() { n(\"ab\"); }"},
     "f",
     Bytes{4, 4} + I32(0) + Address(10, 1)},
    {"SizeofIsAConstant",
     {"int a[3][4];", "int f() { return sizeof(a[1]); }"},
     "f",
     Stmt(37) + Num(16)},
    {"Switch",
     {"int x;", "void f() { switch (x) { case 1: x = 2; break; default: ; } }"},
     "f",
     Stmt(40) + Load(4, 0) + I32(26) + I32(26) + I32(1) + I32(1) + I32(6) + Stmt(32) + I32(20) +
         Op(20) + Load(4, 0) + Num(2) + Stmt(39)},
    {"SwitchWithoutDefaultSkipsBody",
     {"int x;", "void f() { switch (x) case 3: ; }"},
     "f",
     Stmt(40) + Load(4, 0) + I32(2) + I32(2) + I32(1) + I32(3) + I32(0) + Stmt(0)},
    {"UnaryOperators",
     {"int x;", "void f() { x = -x + !x - +x; --x; x--; }"},
     "f",
     Op(20) + Load(4, 0) + Op(2) + Op(1) + Op(7) + Load(4, 0) + Op(9) + Load(4, 0) + Op(8) +
         Load(4, 0) + Op(26) + Load(4, 0) + Op(27) + Load(4, 0)},
    {"CompoundAssignments",
     {"int x;", "void f() { x *= 2; x /= 2; x += 2; x -= 2; }"},
     "f",
     Op(21) + Load(4, 0) + Num(2) + Op(22) + Load(4, 0) + Num(2) + Op(23) + Load(4, 0) + Num(2) +
         Op(24) + Load(4, 0) + Num(2)},
    {"Comparisons",
     {"int x;", "void f() { x = x <= 1 == x >= 2 != x > 3 && x || x; }"},
     "f",
     Op(20) + Load(4, 0) + Op(17) + Op(16) + Op(15) + Op(14) + Op(12) + Load(4, 0) + Num(1) +
         Op(13) + Load(4, 0) + Num(2) + Op(11) + Load(4, 0) + Num(3) + Load(4, 0) + Load(4, 0)},
};

TEST_P(CodeLayoutTest, EmitsTheseBytes) {
  // A failed compile returns null, and the captured messages then show why.
  ASSERT_NE(Build(CrLf(GetParam().lines)), nullptr) << CapturedMessages();
  int index = compiler_->methods->FindFunction(compiler_, GetParam().function);
  // This must stop the test, since a negative index cannot be used to fetch the function below.
  ASSERT_GE(index, 0);
  CodeBuffer& code = compiler_->FunctionTable.GetAt(index)->code;
  Bytes actual(static_cast<std::size_t>(code.Length()));
  // The read must start at the first byte wherever the compiler left the position. For a function
  // without code the seek fails, which does no harm because the length to read is then 0.
  code.Seek(0);
  code.ReadBlock(actual.data(), code.Length());
  // Comparing whole vectors also catches missing or extra bytes at the end.
  EXPECT_EQ(actual, GetParam().code);
}

// Case names become part of the test names, so they must be unique and limited to letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Compiler, CodeLayoutTest, ::testing::ValuesIn(kLayoutCases),
                         CaseName());

}  // namespace
