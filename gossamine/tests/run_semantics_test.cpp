// What compiled scripts compute where the run loop takes shortcuts: every
// value is a double, integers wrap only when stored, both sides of && and
// || run, operands run first to last and arguments last to first, and a
// local without an initialiser starts with what the last frame left.
#include <cmath>

#include "case_name.h"
#include "compile_fixture.h"

namespace {

// One row of the table below: a script and the exact value its f() must answer. The answer is kept
// as a double, not an int, because many rows turn on values an int cannot hold.
// PreIncrementAnswersTheUnwrappedValue expects 2147483648, one past the largest 32-bit int, while
// its neighbour IncrementWrapsTheStore expects -2147483648 because there the stored variable is
// read back.
struct SemanticsCase {
  // GoogleTest needs a distinct name for each parameter of a suite, made without spaces or
  // punctuation, so a new row must not reuse the name of another one.
  const char* name;
  // Globals and helper functions stand in elements before f, in the order the script declares
  // them. ElementIndexRunsBeforeTheValue, for instance, has one element for the array a, one for k
  // and a last one for f, which uses both.
  std::vector<std::string> lines;  // defines double f(), the function called
  // Compared without tolerance, so an inexact result is written as the same chain of double
  // operations the script performs: DoubleAccumulatesInOrder gives 0.3 + 0.1 * 3 rather than 0.6,
  // since each step rounds. Equality cannot tell -0 from 0, so rows about the sign of a zero
  // return 1 divided by it. With i = -5, 0 * i is -0 and the quotient is -HUGE_VAL; a positive
  // zero would give HUGE_VAL.
  double result;
};

// WithParamInterface adds GetParam() without bringing in another ::testing::Test. TestWithParam
// would do so, and the class would then have two Test bases, because CompileFixture already is
// one.
class RunSemanticsTest : public CompileFixture, public ::testing::WithParamInterface<SemanticsCase> {};

// Runs once for each row, on a fixture object of its own. The order matters: f can be called only
// after the script has compiled, and the messages are searched last so that they include what the
// run itself wrote. A wrong value does not stop the test, so a row that fails at run time shows
// both the value and the error line.
TEST_P(RunSemanticsTest, ComputesWhatTheByteCodeSays) {
  // ASSERT rather than EXPECT: a null result leaves the test here, so f is not called when there
  // is no compiled program. The captured text is streamed so that a failing row shows the
  // compiler's diagnostics.
  ASSERT_NE(Build(CrLf(GetParam().lines)), nullptr) << CapturedMessages();
  // Called once and kept, because a second call could answer differently: globals and the bytes of
  // old frames outlive a call. Within this one call StaleLocal depends on that, as a() leaves 42
  // in its frame and b(), whose frame lies in the same place, reads it through a local it never
  // set.
  double result = Call("f");
  // Not-a-number is unequal even to itself, so EXPECT_EQ would reject a correct answer. The branch
  // is chosen by the expected value, not the computed one: a script that answers not-a-number
  // where a number is expected goes to EXPECT_EQ and fails. Infinities need no such care, since
  // HUGE_VAL equals itself.
  if (std::isnan(GetParam().result))
    EXPECT_TRUE(std::isnan(result)) << result;
  else
    EXPECT_EQ(result, GetParam().result);
  // A run that ends in a run-time error answers 0, which is also the right answer of rows such as
  // NanComparesFalse and NanEndsALoop. Without this check they would pass although the script
  // broke off. Only the error prefix is searched for, so other output does not fail a row.
  EXPECT_EQ(CapturedMessages().find("Runtime error"), std::string::npos) << CapturedMessages();
}

// Less obvious results, worked out. HugeConstantWrapsThrough64Bits: 12884901888 is 3 * 2^32, so
// adding 1 leaves 1 in the low 32 bits. BeyondInt64Saturates: 1e300 becomes the largest 64-bit
// integer, whose low 32 bits are all ones, hence -1. StepWrapsPastTheTop: i takes the eight values
// 2147483640 to 2147483647, then turns negative and ends the loop with n = 8.
// LoopConditionRunsBothSides: g() runs in all four tests, the failing one included.
// ArgumentsRunLastFirst: g sees 3, 2, 1, so order is 321 while h still answers 123.
// AutomaticArrayRefilledButScalarNot: the second call finds the old n = 5 but v[0] is 7 again,
// giving 57.
const SemanticsCase kSemanticsCases[] = {
    // Integer stores wrap; the values around them stay doubles.
    {"IncrementWrapsTheStore", {"double f() { int i; i = 2147483647; i++; return i; }"}, -2147483648.0},
    {"PreIncrementAnswersTheUnwrappedValue", {"double f() { int i; i = 2147483647; return ++i; }"}, 2147483648.0},
    {"PostIncrementAnswersTheOldValue", {"double f() { int i; i = -2147483647 - 1; return i--; }"}, -2147483648.0},
    {"DecrementWraps", {"double f() { int i; i = -2147483647 - 1; i--; return i; }"}, 2147483647},
    {"SumStoredInIntWraps", {"double f() { int c; c = 2147483647; c = c + 1; return c; }"}, -2147483648.0},
    {"AssignmentAnswersTheStoredValue", {"double f() { int c; double d; c = 2147483647; d = (c = c + 1); return d; }"},
     -2147483648.0},
    {"SumOfTwoIntsWraps", {"double f() { int a; int b; a = 2147483647; b = a; a = a + b; return a; }"}, -2},
    {"DifferenceOfIntsWraps", {"double f() { int a; int b; a = -2147483647; b = 2; a = a - b; return a; }"}, 2147483647},
    {"FractionTruncatesTowardZero", {"double f() { int x; x = -3; x = x + 1.5; return x; }"}, -1},
    {"NegativeFractionTruncatesTowardZero", {"double f() { int x; x = 3; x = x - 3.5; return x; }"}, 0},
    {"HugeConstantWrapsThrough64Bits", {"double f() { int x; x = 1; x = x + 12884901888; return x; }"}, 1},
    {"BeyondInt64Saturates", {"double f() { int x; x = 1; x = x + 1e300; return x; }"}, -1},
    {"IntTimesIntInDouble", {"double f() { int a; a = 65536; return a * a; }"}, 4294967296.0},
    {"IntProductStoredWraps", {"double f() { int a; a = 65537; a = a * a; return a; }"}, 131073},
    {"ProductBeyond53BitsRoundsFirst",
     {"double f() { int a; int b; a = 2147483647; b = a * a; return b; }"},
     static_cast<double>(static_cast<int32_t>(static_cast<uint32_t>(
         static_cast<int64_t>(2147483647.0 * 2147483647.0))))},
    {"IntDivisionIsDouble", {"double f() { int a; a = 7; return a / 2; }"}, 3.5},
    {"IntDivisionStoredTruncates", {"double f() { int a; a = -7; a = a / 2; return a; }"}, -3},
    {"UnsignedWrapsBelowZero", {"double f() { unsigned int u; u = 0; u = u - 1; return u; }"}, 4294967295.0},
    {"UnsignedIncrementWraps", {"double f() { unsigned int u; u = 4294967295; u++; return u; }"}, 0},
    {"CharIncrementWraps", {"double f() { char c; c = 127; c++; return c; }"}, -128},
    {"CharPreIncrementAnswersUnwrapped", {"double f() { char c; c = 127; return ++c; }"}, 128},
    {"UnsignedCharStore", {"double f() { unsigned char c; c = 300; return c; }"}, 44},
    {"ShortCompoundWraps", {"double f() { signed short s; s = 32767; s += 1; return s; }"}, -32768},
    {"FloatRoundsOnStore", {"double f() { float v; v = 0.1; return v == 0.1; }"}, 0},
    {"FloatAnswersTheUnroundedValue", {"double f() { float v; return (v = 0.1) == 0.1; }"}, 1},
    {"DoubleCompound", {"double f() { double d; d = 1.5; d *= 3; d -= 0.5; d /= 2; return d; }"}, 2},
    {"IntCompoundFraction", {"double f() { int x; x = 7; x /= 2; return x; }"}, 3},
    {"SumWithTwoToThe31", {"double f() { int x; x = 5; x = x + 2147483648; return x; }"}, -2147483643.0},
    {"CompoundSumOfLocalsWraps", {"double f() { int x; int y; x = 2147483647; y = 2; x += y; return x; }"},
     -2147483647.0},
    {"CompoundDifferenceWraps", {"double f() { int x; x = -2147483647 - 1; x -= 1; return x; }"}, 2147483647},
    {"IntAccumulatesAndWraps", {"int a[2] = {1, 2};", "double f() { int c; c = 2147483647; c = c + a[0] * 1; return c; }"},
     -2147483648.0},
    {"DoubleAccumulatesInOrder", {"double a[2] = {0.1, 0.2};", "double f() { double s; s = 0.3; s = s + a[0] * 3; return s; }"},
     0.3 + 0.1 * 3},
    {"DoubleDifferenceAccumulates", {"double a[2] = {0.1, 0.2};", "double f() { double s; s = 1; s = s - a[1] * 2; s -= a[0]; return s; }"},
     1 - 0.2 * 2 - 0.1},
    // Index arithmetic over int locals gives the double results, signs of
    // zero and rounding included.
    {"ZeroTimesNegativeIsNegativeZero", {"double f() { int i; i = -5; return 1 / (0 * i); }"}, -HUGE_VAL},
    {"NegativeFactorKeepsNegativeZero", {"double f() { int i; i = 0; return 1 / (i * -1); }"}, -HUGE_VAL},
    {"DifferenceOfEqualsIsPositiveZero", {"double f() { int i; i = 7; return 1 / (i - i); }"}, HUGE_VAL},
    {"ProductsBeyond53BitsRound",
     {"double f() { int i; i = 2147483647; return i * 4194304 * 4194304 + 1 - i * 4194304 * 4194304; }"}, 0},
    {"TwoDimensionalIndex", {"int m[3][4];", "double f() { int i; int j; i = 2; j = 3; m[i][j] = 7; m[i - 1][j - 3] = 5; return m[2][3] * 10 + m[1][0]; }"},
     75},
    {"ConstantStoredInACharElement", {"char a[4];", "double f() { int i; i = 2; a[i] = 300; a[i + 1] = -1; return a[2] * 1000 + a[3]; }"},
     43999},
    {"ConstantStoredInAnIntElement", {"int a[4];", "double f() { int i; i = 1; a[i] = 2.7; a[i + 2] = -2.7; return a[1] * 10 + a[3]; }"},
     18},
    {"ConstantStoredInAShortElement", {"signed short a[4];", "double f() { int i; i = 3; a[i] = 70000; return a[3]; }"}, 4464},
    {"ConstantStoredInADoubleElement", {"double a[4];", "double f() { int i; i = 3; a[i] = 0.1; return a[3]; }"}, 0.1},
    // Loops whose step and test share an instruction.
    {"StepByThree", {"double f() { int i; int s; s = 0; for (i = 0; i < 10; i += 3) s = s * 10 + i; return s; }"}, 369},
    {"StepDownByTwo", {"double f() { int i; int s; s = 0; for (i = 9; i >= 0; i = i - 2) s = s * 10 + i; return s; }"},
     97531},
    {"StepByALocal", {"double f() { int i; int k; int s; k = 4; s = 0; for (i = 1; i <= 12; i = i + k) s = s * 100 + i; return s; }"},
     10509},
    {"StepDoubling", {"double f() { int j; int n; n = 0; for (j = 1; j < 1000; j = j + j) n++; return n * 10000 + j; }"},
     101024},
    {"StepWrapsPastTheTop", {"double f() { int i; int n; n = 0; for (i = 2147483640; i > 0; i++) n++; return n * 1e10 + i; }"},
     8e10 - 2147483648.0},
    {"ConstantOnTheLeftOfTheTest", {"double f() { int i; int n; n = 0; for (i = 0; 5 > i; ++i) n = n + 2; return n; }"}, 10},
    {"FractionalBound", {"double f() { int i; for (i = 0; i < 2.5; i++) ; return i; }"}, 3},
    {"BoundByALocal", {"double f() { int i; int n; int s; n = 5; s = 0; for (i = 0; i < n; i++) s = s + i; return s; }"}, 10},
    {"BodyChangesTheBound", {"double f() { int i; int n; n = 3; for (i = 0; i < n; i++) if (n < 6) n++; return i * 10 + n; }"}, 66},
    {"LocalOnTheLeftOfTheBound", {"double f() { int i; int m; int s; m = 2; s = 0; for (i = 6; m < i; --i) s = s * 10 + i; return s; }"},
     6543},
    {"LocalStepAndLocalBound", {"double f() { int i; int k; int n; int c; k = 3; n = 10; c = 0; for (i = 0; i <= n; i += k) c++; return c * 100 + i; }"},
     412},
    {"BodyChangesTheCounter", {"double f() { int i; int n; n = 0; for (i = 0; i < 10; i++) { i = i + 1; n++; } return n * 100 + i; }"},
     510},
    // Comparisons follow the floating-point rules, not-a-number included.
    {"NanComparesFalse", {"double f() { double n; n = 0.0 / 0.0; return (n < 1) + (n > 1) + (n == n); }"}, 0},
    {"NanIsTrue", {"double f() { double n; n = 0.0 / 0.0; if (n) return 1; return 2; }"}, 1},
    {"NotOfNanIsFalse", {"double f() { double n; n = 0.0 / 0.0; if (!n) return 1; return 2; }"}, 2},
    {"NanEndsALoop", {"double f() { double n; int k; n = 0.0 / 0.0; k = 0; while (k < n) k++; return k; }"}, 0},
    {"NegatedComparisonWithNan",
     {"double f() { double n; int k; n = 0.0 / 0.0; k = 0; while (!(n < 1) && k < 5) k++; return k; }"}, 5},
    {"ConstantOnTheLeftOfAComparison", {"double f() { int i; i = 3; if (2 < i) return 1; return 0; }"}, 1},
    {"ConstantOnTheLeftOfADifference", {"double f() { int a[2]; a[1] = 3; return 10 - a[1] * 2; }"}, 4},
    {"ConstantOnTheLeftOfAQuotient", {"double f() { int a[2]; a[1] = 4; return 1 / (a[1] * 2); }"}, 0.125},
    {"DivisionByZero", {"double f() { int z; z = 0; return 1 / z; }"}, HUGE_VAL},
    // Both operands of && and || run, calls included.
    {"AndRunsItsRightSide", {"int n;", "int g() { n = n + 1; return 1; }",
                             "double f() { n = 0; if (0 && g()) n = 100; return n; }"}, 1},
    {"OrRunsItsRightSide", {"int n;", "int g() { n = n + 10; return 0; }",
                            "double f() { int k; n = 0; k = 1 || g(); return n + k; }"}, 11},
    {"LoopConditionRunsBothSides", {"int n;", "int g() { n = n + 1; return 1; }",
                                    "double f() { int i; n = 0; for (i = 0; i < 3 || g() && 0; i++) ; return n; }"}, 4},
    // Operands run first to last, whatever the shortcut.
    {"LeftOperandReadBeforeTheRightStores", {"double f() { int x; x = 1; return x + (x = 5); }"}, 6},
    {"RightOperandSeesTheLeftsStore", {"double f() { int x; x = 1; return (x = 5) + x; }"}, 10},
    {"DifferenceReadsTheLeftFirst", {"double f() { int x; x = 1; return x - (x = 5); }"}, -4},
    {"ComparisonReadsTheLeftFirst", {"double f() { int x; x = 1; if (x < (x = 0) + 2) return 1; return 2; }"}, 1},
    {"CompoundReadsTheTargetFirst", {"double f() { int x; x = 1; x += (x = 5); return x; }"}, 6},
    {"ElementIndexRunsBeforeTheValue",
     {"int a[4];", "int k;", "double f() { k = 1; a[k] = (k = 2); return a[1] * 10 + a[2]; }"}, 20},
    {"ArgumentsRunLastFirst", {"int order;", "int g(int v) { order = order * 10 + v; return v; }",
                               "int h(int a, int b, int c) { return a * 100 + b * 10 + c; }",
                               "double f() { order = 0; return h(g(1), g(2), g(3)) * 1000 + order; }"}, 123321},
    {"ArgumentsRunInTheCallersFrame", {"int h(int a, int b) { return a * 10 + b; }",
                                       "int r(int n) { if (n == 0) return 0; return h(n, r(n - 1)); }",
                                       "double f() { return r(3); }"}, 60},
    {"ArgumentConvertedByItsParameter", {"int h(char c, unsigned short u, float x) { return c * 100000 + u + (x == 0.1); }",
                                         "double f() { return h(300.7, -1, 0.1); }"}, 44 * 100000 + 65535},
    {"ReturnValueIsNotConverted", {"int g() { return 2.7; }", "double f() { return g(); }"}, 2.7},
    {"CommaAnswersItsLastItem", {"double f() { int x; return (x = 3, x + 1, x * 5); }"}, 15},
    {"ConditionalPicksItsBranch", {"double f() { int c; c = 0; return c ? 1 : c + 2 ? 20 : 30; }"}, 20},
    // Frames are not cleared: a local starts with what the last frame left.
    {"StaleLocal", {"int a() { int x; x = 42; return 0; }", "int b() { int y; return y; }",
                    "double f() { a(); return b(); }"}, 42},
    {"StaleLocalOfALargerType",
     {"int a() { int x; int y; x = 1; y = 2; return 0; }", "int b() { double d; return d == 0; }",
      "double f() { a(); return b(); }"}, 0},
    {"AutomaticArrayRefilledButScalarNot",
     {"int g(int set) { int n; int v[2] = {7, 8}; if (set) { n = 5; v[0] = 1; } return n * 10 + v[0]; }",
      "double f() { g(1); return g(0); }"}, 57},
    // Switch selectors are truncated toward zero.
    {"SwitchTruncatesItsSelector", {"double f() { switch (2.9) { case 2: return 1; case 3: return 2; } return 0; }"}, 1},
    {"SwitchNegativeSelector", {"double f() { switch (-1.9) { case -1: return 1; default: return 2; } }"}, 1},
    {"SwitchFallsThrough", {"double f() { int s; s = 0; switch (1) { case 1: s++; case 2: s += 10; break; case 3: s += 100; } return s; }"}, 11},
    // Loops keep their shape with the condition moved to the bottom.
    {"ContinueInForRunsTheStep", {"double f() { int i; int s; s = 0; for (i = 0; i < 5; i++) { if (i == 2) continue; s = s + i; } return s * 10 + i; }"}, 85},
    {"ContinueInDoWhileTestsTheCondition", {"double f() { int i; i = 0; do { i++; if (i < 3) continue; } while (i < 5); return i; }"}, 5},
    {"WhileWithFalseConditionRunsNothing", {"double f() { int i; i = 9; while (i < 3) i = 100; return i; }"}, 9},
    {"ForWithEmptyCondition", {"double f() { int i; for (i = 0; ; i++) if (i == 4) break; return i; }"}, 4},
    {"DownCountingLoop", {"double f() { int i; int s; s = 0; for (i = 10; i > 0; i--) s = s + i; return s; }"}, 55},
    {"LoopOverDoubles", {"double f() { double x; int k; k = 0; for (x = 0; x < 1; x = x + 0.25) k++; return k; }"}, 4},
    {"NestedLoopsBreakTheInnerOnly", {"double f() { int i; int j; int s; s = 0; for (i = 0; i < 3; i++) for (j = 0; ; j++) { if (j == 2) break; s++; } return s; }"}, 6},
};

// ValuesIn takes the array's length from its type, so a row added to the table becomes a test with
// no count to update here. CaseName() supplies the names, which lets a single row be picked with a
// test filter.
INSTANTIATE_TEST_SUITE_P(Scripts, RunSemanticsTest, ::testing::ValuesIn(kSemanticsCases), CaseName());

}  // namespace
