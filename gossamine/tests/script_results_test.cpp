// What compiled scripts compute: constant evaluation, arrays and their
// initialisers, static and automatic locals, typed stores, statements.
#include "case_name.h"
#include "compile_fixture.h"

namespace {

// One row of the table: a small script and the number its f must return. A new behaviour is
// covered by adding a row, without touching the test body.
struct ResultCase {
  // Tells the cases apart in the test output. GoogleTest demands suffixes that are unique within
  // the instantiation and made of letters, digits and underscores, so a name used here must keep
  // to that.
  const char* name;
  // The elements reach the compiler as one source, in this order, so helpers and globals stand
  // before the f that uses them. One function may be spread over several elements, as the loop in
  // ArrayParameter is. LineFeedLinesCompile instead puts a whole function with bare line feeds
  // into a single element.
  std::vector<std::string> lines;  // defines int f(), the function called
  // A double even where f is declared int, because a script's return value is not converted:
  // ReturnNotConverted expects 2.7 from an int f(). It also holds 4294967295, which a 32-bit int
  // could not.
  double result;
};

// Joins the compiling and calling helpers of the fixture with a ResultCase parameter, which TEST_P
// reads through GetParam. GoogleTest constructs a new fixture object for each row, so rows do not
// share fixture members.
class ScriptResultTest : public CompileFixture,
                         public ::testing::WithParamInterface<ResultCase> {};

// Many rows pack several checks into one number by weighting them: CharArrayFromString gives 4 *
// 1000 + 97 + 0 = 4097, proving size, first letter and terminator together. Several expected
// values differ from standard C on purpose: 7 / 2 is 3.5 until stored in an int, plain short has
// four bytes and keeps 70000, and && evaluates both sides, so bump() leaves n at 1. Narrow stores
// wrap: 300 - 256 = 44, 200 - 256 = -56, 70000 - 65536 = 4464. AutomaticArrayRefilled would give
// 100 + 2 + 3 = 105 if the second call did not run the initialiser again.
const ResultCase kResultCases[] = {
    // Constant expressions at compile time, in static initialisers.
    {"ConstantArithmetic", {"int k = 2 + 3 * 4 - 6 / 3;", "int f() { return k; }"}, 12},
    {"ConstantParentheses", {"int k = (2 + 3) * 4;", "int f() { return k; }"}, 20},
    {"ConstantConditional", {"int k = 1 ? 5 : 6;", "int f() { return k; }"}, 5},
    {"ConstantConditionalFalse", {"int k = 0 ? 5 : 6;", "int f() { return k; }"}, 6},
    {"ConstantLogic", {"int k = (1 && 0) + (0 || 2) * 10 + !0 * 100;", "int f() { return k; }"}, 110},
    {"ConstantComparisons", {"int k = (1 < 2) + (2 <= 2) * 2 + (3 > 4) * 4 + (5 == 5) * 8 + (5 != 5) * 16;",
                             "int f() { return k; }"}, 11},
    {"ConstantNegation", {"int k = -(-3) + +2;", "int f() { return k; }"}, 5},
    {"ConstantSizeof", {"int k = sizeof(double) + sizeof(char);", "int f() { return k; }"}, 9},
    {"ConstantCharacter", {"int k = 'A';", "int f() { return k; }"}, 65},
    {"ConstantHex", {"int k = 0x1E;", "int f() { return k; }"}, 30},
    {"ConstantOctal", {"int k = 017;", "int f() { return k; }"}, 15},
    {"ConstantTruncatedToInt", {"int k = 7 / 2;", "int f() { return k; }"}, 3},
    {"ConstantKeptInDouble", {"double d = 7 / 2;", "double f() { return d; }"}, 3.5},
    {"StaticCharWraps", {"char ch = 300;", "int f() { return ch; }"}, 44},
    {"StaticUnsignedCharWraps", {"unsigned char ch = 200;", "int f() { return ch; }"}, 200},
    {"StaticSignedCharWraps", {"signed char ch = 200;", "int f() { return ch; }"}, -56},
    {"UninitialisedGlobalIsZero", {"int x = 5, y;", "int f() { return x * 10 + y; }"}, 50},
    // sizeof on expressions and types.
    {"SizeofArray", {"int a[3][4];", "int f() { return sizeof(a); }"}, 48},
    {"SizeofRow", {"int a[3][4];", "int f() { return sizeof(a[1]); }"}, 16},
    {"SizeofString", {"int f() { return sizeof(\"ab\"); }"}, 3},
    {"SizeofShort", {"short s; unsigned short u;", "int f() { return sizeof(s) * 10 + sizeof(u); }"}, 42},
    // Arrays and initialisers.
    {"OpenDimensionFromInitialiser", {"int a[] = {1, 2, 3};", "int f() { return sizeof(a) + a[2]; }"}, 15},
    {"FlatInitialiser", {"int a[2][3] = {1, 2, 3, 4, 5, 6};", "int f() { return a[1][0] * 10 + a[0][2]; }"}, 43},
    {"NestedInitialiser", {"int a[2][3] = {{1, 2, 3}, {4, 5, 6}};", "int f() { return a[1][0] * 10 + a[0][2]; }"}, 43},
    {"ShortInnerInitialiser", {"int a[2][3] = {{1}, {4, 5}};", "int f() { return a[0][1] + a[1][1] * 10; }"}, 50},
    {"FractionalDimension", {"int a[2.7];", "int f() { return sizeof(a); }"}, 8},
    {"CharArrayFromString", {"char s[] = \"abc\";", "int f() { return sizeof(s) * 1000 + s[0] + s[3]; }"}, 4097},
    {"CharArrayExactString", {"char s[3] = \"abc\";", "int f() { return sizeof(s) * 1000 + s[2]; }"}, 3099},
    {"CharRowsFromStrings", {"char t[2][4] = {\"abc\", \"de\"};", "int f() { return t[1][1] * 1000 + t[0][2]; }"}, 101099},
    {"SizeofStringInsideInitialiser", {"int a[] = {1, sizeof(\"abc\"), 3};",
                                       "int f() { return a[0] * 100 + a[1] * 10 + a[2]; }"}, 143},
    {"SizeofStringInsideCharInitialiser", {"char s[] = {'x', sizeof(\"ab\"), 'z'};",
                                           "int f() { return s[0] + s[1] * 1000 + s[2]; }"}, 3242},
    {"DoubleArray", {"double d[2] = {1.5, 2.25};", "double f() { return d[0] + d[1]; }"}, 3.75},
    {"FloatArrayRounds", {"float v[1] = {0.1};", "double f() { return v[0] == 0.1; }"}, 0},
    {"PlainShortIsInt", {"short s[1] = {70000};", "int f() { return s[0]; }"}, 70000},
    {"ShortArrayWraps", {"signed short s[1] = {70000};", "int f() { return s[0]; }"}, 4464},
    {"AutomaticArrayRefilled",
     {"int g() { int v[3] = {1, 2, 3}; int r; r = v[0] + v[1] + v[2]; v[0] = 100; return r; }",
      "int f() { g(); return g(); }"}, 6},
    {"ArrayParameter", {"int sum(int p[], int n) { int i; int s; s = 0;",
                        " for (i = 0; i < n; i++) s += p[i]; return s; }",
                        "int a[4] = {1, 2, 3, 4};", "int f() { return sum(a, 4); }"}, 10},
    {"ArrayParameterWritesCaller", {"int set(int p[]) { p[1] = 9; return 0; }",
                                    "int f() { int a[2]; a[1] = 0; set(a); return a[1]; }"}, 9},
    {"StringLiteralArgument", {"int first(char p[]) { return p[0]; }", "int f() { return first(\"xyz\"); }"}, 120},
    {"JoinedStringLiterals", {"int f() { return sizeof(\"ab\" \"cd\"); }"}, 5},
    // Locals.
    {"StaticLocalKeepsValue", {"int count() { static int n = 3; n++; return n; }",
                               "int f() { count(); count(); return count(); }"}, 6},
    {"AutomaticLocalReassigned", {"int g() { int n = 3; n++; return n; }", "int f() { g(); return g(); }"}, 4},
    {"LocalCharStoreWraps", {"int f() { char c; c = 200; return c; }"}, -56},
    {"LocalUnsignedStoreWraps", {"double f() { unsigned int u; u = -1.5; return u; }"}, 4294967295.0},
    {"AssignmentValueIsStored", {"double f() { int i; return i = 2.7; }"}, 2},
    {"ReturnNotConverted", {"int f() { return 2.7; }"}, 2.7},
    // Expressions.
    {"Precedence", {"int f() { return 2 + 3 * 4 - 10 / 5; }"}, 12},
    {"ElementArithmetic", {"int f() { int a[3][4]; int i; int j; int y;",
                           " i = 2; j = 3; a[i][j] = 7; y = a[i][j] + 1; return y; }"}, 8},
    {"CompoundAssignments", {"int f() { int x; x = 10; x += 5; x -= 3; x *= 2; x /= 4; return x; }"}, 6},
    {"PostIncrementValue", {"int f() { int x; int y; x = 5; y = x++; return y * 10 + x; }"}, 56},
    {"PreIncrementValue", {"int f() { int x; int y; x = 5; y = ++x; return y * 10 + x; }"}, 66},
    {"Decrements", {"int f() { int x; int y; x = 5; y = x--; y = y * 10 + --x; return y; }"}, 53},
    {"CommaValue", {"int f() { int x; return (x = 1, x + 1, x + 2); }"}, 3},
    {"ConditionalValue", {"double f() { int c; c = 0; return c ? 1 : 2.5; }"}, 2.5},
    {"LogicalAndEvaluatesBoth", {"int n;", "int bump() { n++; return 1; }",
                                 "int f() { n = 0; if (0 && bump()) n = 100; return n; }"}, 1},
    {"DivisionIsReal", {"double f() { return 7 / 2; }"}, 3.5},
    {"CharacterEscape", {"int f() { return '\\n' * 1000 + '\\x41'; }"}, 10065},
    // Statements.
    {"WhileLoop", {"int f() { int i; int s; i = 0; s = 0; while (i < 5) { s += i; i++; } return s; }"}, 10},
    {"DoWhileRunsOnce", {"int f() { int i; i = 10; do i++; while (i < 3); return i; }"}, 11},
    {"ForWithContinue", {"int f() { int i; int s; s = 0;",
                         " for (i = 0; i < 5; i++) { if (i == 2) continue; s += i; } return s; }"}, 8},
    {"ForBreak", {"int f() { int i; for (i = 0; ; i++) if (i == 4) break; return i; }"}, 4},
    {"DoWhileContinue", {"int f() { int i; int s; i = 0; s = 0;",
                         " do { i++; if (i == 2) continue; s += i; } while (i < 4); return s; }"}, 8},
    {"IfElse", {"int f() { int a; a = 0; if (a) return 1; else return 2; }"}, 2},
    {"NestedIfWithoutElse", {"int f() { int a; int b; a = 1; b = 0;",
                             " if (a) if (b) return 1; return 3; }"}, 3},
    {"SwitchSelectsCase", {"int f() { int x; int y; x = 2; y = 0;",
                           " switch (x) { case 1: y = 10; break; case 2: y = 20; break; default: y = 30; }",
                           " return y; }"}, 20},
    {"SwitchFallsThrough", {"int f() { int y; y = 0;",
                            " switch (1) { case 1: y += 1; case 2: y += 2; break; case 3: y += 4; }",
                            " return y; }"}, 3},
    {"SwitchDefault", {"int f() { int y; y = 0;",
                       " switch (9) { case 1: y = 1; break; default: y = 5; }", " return y; }"}, 5},
    {"SwitchNoMatchNoDefault", {"int f() { int y; y = 7;", " switch (9) { case 1: y = 1; }", " return y; }"}, 7},
    {"SwitchTruncatesCaseValue", {"int f() { int y; y = 0;", " switch (2) { case 2.7: y = 1; }", " return y; }"}, 1},
    {"SwitchWithDeclarations", {"int f() { int y; y = 0;",
                                " switch (2) { int z = 5; case 2: y = 4; }", " return y; }"}, 4},
    {"SwitchUnbracedBody", {"int f() { int y; y = 0;", " switch (3) case 3: ;", " return 1; }"}, 1},
    {"SwitchInLoopContinue", {"int f() { int i; int s; s = 0;",
                              " for (i = 0; i < 3; i++) { switch (i) { case 1: continue; } s += 10; }",
                              " return s; }"}, 20},
    {"Recursion", {"int fib(int n) { if (n < 2) return n; return fib(n - 1) + fib(n - 2); }",
                   "int f() { return fib(10); }"}, 55},
    {"ArgumentsBeforeParameters", {"int g(int a, int b, int n) { if (n == 0) return a; return g(b, a, n - 1); }",
                                   "int f() { return g(1, 2, 1); }"}, 2},
    {"LocalFunction", {"int f() { static int twice(int v) { return v * 2; } return twice(4); }"}, 8},
    {"LineFeedLinesCompile", {"int f()\n{\n  return 4;\n}\n"}, 4},
};

// Compiles the row's script and runs its f once. State that has to survive between calls is
// therefore exercised inside the script: StaticLocalKeepsValue calls count() three times within f,
// going from 3 to 4, 5 and 6.
TEST_P(ScriptResultTest, ComputesTheResult) {
  const ResultCase& test = GetParam();
  // A fatal assertion, since without a compiled program there is no f to call. The captured
  // messages are printed on failure, so a rejected script shows the compiler's own complaint.
  ASSERT_NE(Build(CrLf(test.lines)), nullptr) << CapturedMessages();
  // Allows a difference of a few units in the last place, which leaves room for rounding in
  // fractional results while whole numbers such as 101099 are still told from their neighbours.
  EXPECT_DOUBLE_EQ(Call("f"), test.result);
}

// Makes one test per row, with CaseName supplying the suffix after the slash. A single script can
// thus be run by filtering on Scripts/ScriptResultTest.ComputesTheResult/ followed by that suffix.
INSTANTIATE_TEST_SUITE_P(Scripts, ScriptResultTest, ::testing::ValuesIn(kResultCases),
                         CaseName());

}  // namespace

namespace {

// Ties one spelling of a type to the storage the script compiler gives it. Size alone cannot tell
// int from unsigned int or float, which all have 4 bytes, so a stored -1 is checked as well.
struct TypeSpecifierCase {
  // Pasted in front of the variable's name, so it may be several words and may include a storage
  // class or qualifier, as in "static unsigned char".
  const char* specifier;
  // In bytes, as the script's own sizeof reports it for a variable of this type.
  int size;
  // Signed and floating types give back -1. An unsigned type of n bits gives 2^n - 1: 255 for one
  // byte, 65535 for two and 4294967295 for four, the last being why this is a double.
  double minusOneReadsBack;
};

// The same pairing of fixture and parameter as above, kept as a separate class because a
// parameterised fixture has one parameter type.
class TypeSpecifierTest : public CompileFixture,
                          public ::testing::WithParamInterface<TypeSpecifierCase> {};

// Builds one script with a single global v and asks it two questions. The calls do not depend on
// each other's order, since size() only measures v and store() writes it before reading.
TEST_P(TypeSpecifierTest, GivesThisSizeAndSign) {
  // Held as a std::string so that the declaration below can be formed with +; two plain character
  // pointers cannot be added.
  std::string spec = GetParam().specifier;
  // v is declared at file scope, where static and extern are both allowed; the extern row also
  // shows that such a variable has storage that can be written and read. store() returns v in a
  // statement of its own, so the value comes back through the declared type, and both functions
  // return double so that 4294967295 fits.
  ASSERT_NE(Build(CrLf({spec + " v;", "double size() { return sizeof(v); }",
                        "double store() { v = -1; return v; }"})),
            nullptr)
      << CapturedMessages();
  // Exact comparison is enough here, because sizes are small whole numbers that a double holds
  // without rounding.
  EXPECT_EQ(Call("size"), GetParam().size);
  // Also exact: -1, 255, 65535 and 4294967295 are all representable in a double, so any difference
  // means a wrong width or sign.
  EXPECT_EQ(Call("store"), GetParam().minusOneReadsBack);
}

// Plain short and short int are as wide as int; only with signed or unsigned do they shrink to 2
// bytes. Plain char is signed, long has 4 bytes and long double is no wider than double. The last
// three rows show that volatile, static and extern leave size and sign alone. No name generator is
// given, so the tests are numbered by position from 0, and a row inserted in the middle renumbers
// those after it.
INSTANTIATE_TEST_SUITE_P(
    Declarations, TypeSpecifierTest,
    ::testing::Values(TypeSpecifierCase{"char", 1, -1}, TypeSpecifierCase{"signed char", 1, -1},
                      TypeSpecifierCase{"unsigned char", 1, 255}, TypeSpecifierCase{"short", 4, -1},
                      TypeSpecifierCase{"short int", 4, -1}, TypeSpecifierCase{"signed short", 2, -1},
                      TypeSpecifierCase{"signed short int", 2, -1},
                      TypeSpecifierCase{"unsigned short", 2, 65535},
                      TypeSpecifierCase{"unsigned short int", 2, 65535},
                      TypeSpecifierCase{"int", 4, -1}, TypeSpecifierCase{"long", 4, -1},
                      TypeSpecifierCase{"long int", 4, -1}, TypeSpecifierCase{"signed", 4, -1},
                      TypeSpecifierCase{"signed int", 4, -1}, TypeSpecifierCase{"signed long", 4, -1},
                      TypeSpecifierCase{"unsigned", 4, 4294967295.0},
                      TypeSpecifierCase{"unsigned int", 4, 4294967295.0},
                      TypeSpecifierCase{"unsigned long int", 4, 4294967295.0},
                      TypeSpecifierCase{"float", 4, -1}, TypeSpecifierCase{"double", 8, -1},
                      TypeSpecifierCase{"long double", 8, -1},
                      TypeSpecifierCase{"volatile int", 4, -1},
                      TypeSpecifierCase{"static unsigned char", 1, 255},
                      TypeSpecifierCase{"extern signed short", 2, -1}));

}  // namespace
