/*
 * Runs hand-assembled bytecode through the interpreter and compares the answers and the memory
 * left behind with known values, without compiling any source text. A test declares its variables
 * and array types, builds a body from their indexes, registers it with Function, calls Link and
 * then Run. Bodies refer to variables and functions by number, so the order of declaration
 * matters. Variable memory is reached through the compiler's table before Link and through the
 * program's VarRecords after it. The first tests need none of this and call the typed load, store
 * and truncation helpers directly.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "assembler.h"
#include "case_name.h"

using namespace assembler;

namespace {

// The answer of a store and a later load are kept apart because they can differ. A float store of
// 0.1 answers the double 0.1, while the load gives the nearest float.
struct StoreCase {
  int type;
  double value;
  double result;    // what the store answers
  double readBack;  // what a later load gives
};

class TypedStoreTest : public ::testing::TestWithParam<StoreCase> {};

TEST_P(TypedStoreTest, KeepsTheTypesWidthAndSign) {
  const StoreCase& t = GetParam();
  // Eight bytes hold the widest of the types, a double.
  unsigned char memory[8] = {};
  EXPECT_EQ(TypedStore(memory, t.type, t.value), t.result);
  EXPECT_EQ(TypedLoad(memory, t.type), t.readBack);
}

// Integer stores drop the fraction toward zero and then keep the low bits of the type's width. For
// a char, 300.7 becomes 300 and then 300 - 256 = 44, and 200 becomes 200 - 256 = -56. For a short,
// 70000 becomes 70000 - 65536 = 4464. An unsigned int turns -1.5 into -1 and so into 4294967295.
// Floats too large for the type read back as infinity. The void type and the unknown type 42
// answer 0 both times.
INSTANTIATE_TEST_SUITE_P(
    Types, TypedStoreTest,
    ::testing::Values(StoreCase{kTypeChar, 300.7, 44, 44}, StoreCase{kTypeChar, 200, -56, -56},
                      StoreCase{kTypeUnsignedChar, 200, 200, 200},
                      StoreCase{kTypeUnsignedChar, -1, 255, 255},
                      StoreCase{kTypeShort, 70000, 4464, 4464},
                      StoreCase{kTypeShort, -2.9, -2, -2},
                      StoreCase{kTypeUnsignedShort, -1, 65535, 65535},
                      StoreCase{kTypeInt, 2.7, 2, 2},
                      StoreCase{kTypeInt, 4294967295.0, -1, -1},
                      StoreCase{kTypeUnsignedInt, -1.5, 4294967295.0, 4294967295.0},
                      StoreCase{kTypeFloat, 0.1, 0.1, static_cast<double>(0.1f)},
                      StoreCase{kTypeFloat, 1e300, 1e300, std::numeric_limits<double>::infinity()},
                      StoreCase{kTypeFloat, -1e39, -1e39, -std::numeric_limits<double>::infinity()},
                      StoreCase{kTypeFloat, 3.4028234e38, 3.4028234e38, 3.4028234663852886e38},
                      StoreCase{kTypeDouble, 0.1, 0.1, 0.1},
                      StoreCase{kTypeVoid, 5, 0, 0}, StoreCase{42, 5, 0, 0}));

// Also at the ends of the range, where the processor's conversion answers
// alike for a value it holds, one it does not and NaN.
TEST(TruncateToInt64, NanAndHugeValuesHaveDefinedResults) {
  // The interesting values sit next to the limits. 9223372036854775808 is 2^63, one more than
  // INT64_MAX, and is clamped, while 9223372036854774784 is the largest double below it and
  // converts exactly. At the other end -2^63 fits, and the next double down, 2048 lower, is
  // clamped to INT64_MIN. NaN of either sign gives 0.
  const struct {
    double value;
    int64_t expected;
  } cases[] = {{std::nan(""), 0},
               {-std::nan(""), 0},
               {1e300, INT64_MAX},
               {-1e300, INT64_MIN},
               {HUGE_VAL, INT64_MAX},
               {-HUGE_VAL, INT64_MIN},
               {9223372036854775808.0, INT64_MAX},
               {9223372036854774784.0, 9223372036854774784},
               {-9223372036854775808.0, INT64_MIN},
               {-9223372036854777856.0, INT64_MIN},
               {-7.9, -7},
               {7.9, 7},
               {-0.5, 0}};
  for (const auto& t : cases) EXPECT_EQ(TruncateToInt64(t.value), t.expected) << t.value;
}

// The expression is stored as finished bytes, so the table can hold nested operators as easily as
// single ones.
struct ExprCase {
  const char* name;
  Bytes expr;
  double expected;
};

// Every operator through a one-line function "return expr;".
class OperatorTest : public ::testing::TestWithParam<ExprCase> {};

TEST_P(OperatorTest, Evaluates) {
  Assembly a;
  // The function is declared double, and its two empty lists mean no parameters and no locals.
  int fn = a.Function(kTypeDouble, {}, {}, Return(GetParam().expr));
  a.Link();
  double value = a.Run(fn);
  // NaN does not compare equal to itself, so an expected NaN needs a check of its own.
  if (std::isnan(GetParam().expected))
    EXPECT_TRUE(std::isnan(value));
  else
    EXPECT_EQ(value, GetParam().expected);
}

const double kInf = std::numeric_limits<double>::infinity();

// Comparisons and logical operators answer exactly 1 or 0, not an operand: 2 and -1 give 1.
// Division by zero follows floating-point rules and yields infinity or NaN. Operator code 18
// stands for nothing here and answers 0. In nestedConditional the outer condition 0 selects the
// inner conditional, whose condition 1 selects 2, and the addition must still find its right
// operand 100 afterwards, giving 102.
INSTANTIATE_TEST_SUITE_P(
    Operators, OperatorTest,
    ::testing::Values(
        ExprCase{"one", Op(kOpOne), 1.0}, ExprCase{"add", Op(kOpAdd, Const(1.5), Const(2)), 3.5},
        ExprCase{"subtract", Op(kOpSubtract, Const(5), Const(7)), -2},
        ExprCase{"multiply", Op(kOpMultiply, Const(3), Const(4)), 12},
        ExprCase{"divide", Op(kOpDivide, Const(7), Const(2)), 3.5},
        ExprCase{"divideByZero", Op(kOpDivide, Const(1), Const(0)), kInf},
        ExprCase{"zeroByZero", Op(kOpDivide, Const(0), Const(0)), std::nan("")},
        ExprCase{"negate", Op(kOpNegate, Const(3)), -3}, ExprCase{"plus", Op(kOpPlus, Const(3)), 3},
        ExprCase{"notZero", Op(kOpNot, Const(0)), 1}, ExprCase{"notTwo", Op(kOpNot, Const(2)), 0},
        ExprCase{"less", Op(kOpLess, Const(1), Const(2)), 1},
        ExprCase{"lessNot", Op(kOpLess, Const(2), Const(2)), 0},
        ExprCase{"greater", Op(kOpGreater, Const(3), Const(2)), 1},
        ExprCase{"lessEqual", Op(kOpLessEqual, Const(2), Const(2)), 1},
        ExprCase{"greaterEqual", Op(kOpGreaterEqual, Const(1), Const(2)), 0},
        ExprCase{"equal", Op(kOpEqual, Const(2), Const(2)), 1},
        ExprCase{"notEqual", Op(kOpNotEqual, Const(2), Const(2)), 0},
        ExprCase{"and", Op(kOpAnd, Const(2), Const(-1)), 1},
        ExprCase{"andZero", Op(kOpAnd, Const(2), Const(0)), 0},
        ExprCase{"or", Op(kOpOr, Const(0), Const(3)), 1},
        ExprCase{"orZero", Op(kOpOr, Const(0), Const(0)), 0},
        ExprCase{"notAnOperator", Op(18, Const(5), Const(6)), 0},
        ExprCase{"comma", Comma({Const(1), Const(2), Const(3)}), 3},
        ExprCase{"conditionalThen", Conditional(Const(1), Const(10), Const(20)), 10},
        ExprCase{"conditionalElse", Conditional(Const(0), Const(10), Const(20)), 20},
        ExprCase{"nestedConditional",
                 Op(kOpAdd, Conditional(Const(0), Const(1), Conditional(Const(1), Const(2), Const(3))),
                    Const(100)),
                 102}),
    CaseName());

// The value of the expression and the content of the variable afterwards are separate fields,
// since the postfix operators and a wrapping prefix increment make them differ.
struct AssignCase {
  const char* name;
  int type;
  double initial;
  int op;
  double operand;
  double result;
  double after;
};

class AssignTest : public ::testing::TestWithParam<AssignCase> {};

TEST_P(AssignTest, StoresThroughTheTarget) {
  const AssignCase& t = GetParam();
  Assembly a;
  int g = a.Global(t.type);
  // Increment and decrement take the target alone. Giving them the constant as well would leave an
  // operand that the operator does not have, so operand is unused for these four.
  bool unary = t.op == kOpPreIncrement || t.op == kOpPostIncrement || t.op == kOpPreDecrement ||
               t.op == kOpPostDecrement;
  Bytes expr = unary ? Op(t.op, Var(t.type, g)) : Op(t.op, Var(t.type, g), Const(t.operand));
  int fn = a.Function(kTypeDouble, {}, {}, Return(expr));
  a.Link();
  // The start value is written after Link, through the address in the program's own record,
  // because that is the memory Run works on.
  TypedStore(a.program->VarRecords[g].address, t.type, t.initial);
  // The function runs once here, and the read below depends on that: a second run would apply the
  // operator again.
  EXPECT_EQ(a.Run(fn), t.result);
  EXPECT_EQ(a.Read(g), t.after);
}

// A compound assignment works in double and answers what was stored. 7 divided by 2 is 3.5 and
// becomes 3 in an int, and 32767 + 1 becomes -32768 in a short. The prefix increment is different,
// as preIncrementWraps shows with 128 answered and -128 stored.
INSTANTIATE_TEST_SUITE_P(
    Operators, AssignTest,
    ::testing::Values(AssignCase{"assignInt", kTypeInt, 0, kOpAssign, 2.7, 2, 2},
                      AssignCase{"assignChar", kTypeChar, 0, kOpAssign, 200, -56, -56},
                      AssignCase{"assignUnsignedChar", kTypeUnsignedChar, 0, kOpAssign, 200, 200, 200},
                      AssignCase{"multiply", kTypeInt, 6, kOpMultiplyAssign, 7, 42, 42},
                      AssignCase{"divide", kTypeInt, 7, kOpDivideAssign, 2, 3, 3},
                      AssignCase{"add", kTypeShort, 32767, kOpAddAssign, 1, -32768, -32768},
                      AssignCase{"subtract", kTypeUnsignedInt, 0, kOpSubtractAssign, 1, 4294967295.0,
                                 4294967295.0},
                      AssignCase{"preIncrement", kTypeInt, 5, kOpPreIncrement, 0, 6, 6},
                      AssignCase{"postIncrement", kTypeInt, 5, kOpPostIncrement, 0, 5, 6},
                      AssignCase{"preDecrement", kTypeInt, 5, kOpPreDecrement, 0, 4, 4},
                      AssignCase{"postDecrement", kTypeInt, 5, kOpPostDecrement, 0, 5, 4},
                      // The increment answers the new value before the store wraps it.
                      AssignCase{"preIncrementWraps", kTypeChar, 127, kOpPreIncrement, 0, 128, -128},
                      AssignCase{"doubleAdd", kTypeDouble, 0.5, kOpAddAssign, 0.25, 0.75, 0.75}),
    CaseName());

// Unlike in C, a left operand of 0 does not skip the right one. The right operand is an
// assignment, so its effect on the global shows that it ran, while the result is still 0.
TEST(Interpreter, LogicalAndEvaluatesBothOperands) {
  Assembly a;
  int g = a.Global(kTypeInt);
  int fn = a.Function(kTypeInt, {}, {},
                      Return(Op(kOpAnd, Const(0), Op(kOpAssign, Var(kTypeInt, g), Const(5)))));
  a.Link();
  EXPECT_EQ(a.Run(fn), 0.0);
  EXPECT_EQ(a.Read(g), 5.0);
}

// The index given to Elem counts bytes, not elements. With two-byte shorts, offset 2 is element 1
// and offset 6 is element 3, the last of the four. The second store wraps 70000 to 4464, so the
// sum is 4461.
TEST(Interpreter, ArrayElementsByByteOffset) {
  Assembly a;
  int arrayType = a.ArrayType(kTypeShort, {4});
  int arr = a.Global(arrayType);
  int fn = a.Function(kTypeInt, {}, {},
                      Block({Op(kOpAssign, Elem(kTypeShort, arr, Const(2)), Const(-3)),
                             Op(kOpAssign, Elem(kTypeShort, arr, Const(6)), Const(70000)),
                             Return(Op(kOpAdd, Elem(kTypeShort, arr, Const(2)),
                                       Elem(kTypeShort, arr, Const(6))))}));
  a.Link();
  EXPECT_EQ(a.Run(fn), -3 + 4464);
}

// The declared return type does not narrow the answer: a function declared int hands back 2.7 as
// it is. A body that ends without a return answers 0.
TEST(Interpreter, ReturnWithoutValueGivesZeroAndReturnIsNotConverted) {
  Assembly a;
  int none = a.Function(kTypeInt, {}, {}, Block({}));
  int real = a.Function(kTypeInt, {}, {}, Return(Const(2.7)));
  a.Link();
  EXPECT_EQ(a.Run(none), 0.0);
  EXPECT_EQ(a.Run(real), 2.7);
}

// fib(n): n < 2 ? n : fib(n - 1) + fib(n - 2)
TEST(Interpreter, RecursiveFibonacciGivesBackItsFrames) {
  Assembly a;
  int n = a.Auto(kTypeInt);
  // The body has to name its own function before Function has handed out an index. It assumes 0,
  // the index of the first function registered, and the ASSERT after registration confirms it.
  // With another index the recursive calls would go elsewhere.
  int fib = 0;
  Bytes body = Block({If(Op(kOpLess, Var(kTypeInt, n), Const(2)), Return(Var(kTypeInt, n))),
                      Return(Op(kOpAdd, Call(kTypeInt, fib, {Op(kOpSubtract, Var(kTypeInt, n), Const(1))}),
                                Call(kTypeInt, fib, {Op(kOpSubtract, Var(kTypeInt, n), Const(2))})))});
  fib = a.Function(kTypeInt, {n}, {}, body);
  ASSERT_EQ(fib, 0);
  a.Link();
  // Taken after Link, so that the comparison covers what running uses and not what linking sets
  // up.
  int before = a.program->arena->used;
  EXPECT_EQ(a.Run(fib, 10), 55.0);
  // The many nested calls must give back the arena space of their frames, or repeated runs would
  // use it up.
  EXPECT_EQ(a.program->arena->used, before);
  // With no call in progress, the function's record must not keep pointing at a frame that has
  // been given back.
  EXPECT_EQ(a.program->FunctionRecords[fib]->frameBase, nullptr);
}

// f(a, b, n): n == 0 ? a : f(b, a, n - 1)
TEST(Interpreter, ArgumentsAreAllEvaluatedBeforeParametersChange) {
  // The two parameters change places on each call, which exposes arguments written too early. If b
  // went into a before a was read, f(1, 2, ...) would hold 2 in both from the first call on. One
  // exchange would answer 2 either way, but four exchanges must answer 1. The callee is given as 0
  // because this is the first function registered.
  Assembly as;
  int pa = as.Auto(kTypeInt), pb = as.Auto(kTypeInt), pn = as.Auto(kTypeInt);
  Bytes body = Block({If(Op(kOpEqual, Var(kTypeInt, pn), Const(0)), Return(Var(kTypeInt, pa))),
                      Return(Call(kTypeInt, 0,
                                  {Var(kTypeInt, pb), Var(kTypeInt, pa),
                                   Op(kOpSubtract, Var(kTypeInt, pn), Const(1))}))});
  int f = as.Function(kTypeInt, {pa, pb, pn}, {}, body);
  as.Link();
  EXPECT_EQ(as.Run(f, 1, 2, 1), 2.0);
  EXPECT_EQ(as.Run(f, 1, 2, 4), 1.0);
}

// Each level stores a different x: 30, 20, 10 and 0 for n from 3 down to 0. The outermost call
// reads its x after the inner ones have written theirs, so a shared slot would make the answer 0
// instead of 30.
TEST(Interpreter, LocalsKeepTheirSlotsAcrossARecursiveCall) {
  // g(n): { int x; x = n * 10; if (n > 0) g(n - 1); return x; }
  Assembly a;
  int n = a.Auto(kTypeInt), x = a.Auto(kTypeInt);
  Bytes body = Block({Op(kOpAssign, Var(kTypeInt, x), Op(kOpMultiply, Var(kTypeInt, n), Const(10))),
                      If(Op(kOpGreater, Var(kTypeInt, n), Const(0)),
                         Call(kTypeInt, 0, {Op(kOpSubtract, Var(kTypeInt, n), Const(1))})),
                      Return(Var(kTypeInt, x))});
  // The second list holds the parameters, which take the arguments in order, and the third holds
  // the other locals.
  int g = a.Function(kTypeInt, {n}, {x}, body);
  a.Link();
  EXPECT_EQ(a.Run(g, 3), 30.0);
}

TEST(Interpreter, CallOutsideTheFunctionTableRunsNothing) {
  Assembly a;
  int g = a.Global(kTypeInt);
  // The assignment leaves a trace in g, so a call that wrongly reached this function would be
  // seen.
  int fn = a.Function(kTypeInt, {}, {}, Op(kOpAssign, Var(kTypeInt, g), Const(1)));
  a.Link();
  // One function is registered, so fn + 1 is just past the table and -1 just before it. Both
  // answer 0 and leave g alone.
  EXPECT_EQ(a.Run(fn + 1), 0.0);
  EXPECT_EQ(a.Run(-1), 0.0);
  EXPECT_EQ(a.Read(g), 0.0);
  // The valid index does set g, which shows that the zero read before was not due to a body
  // without effect.
  a.Run(fn);
  EXPECT_EQ(a.Read(g), 1.0);
}

TEST(Interpreter, ParametersOfEveryTypeFromTheHost) {
  Assembly a;
  int c = a.Auto(kTypeChar), uc = a.Auto(kTypeUnsignedChar), s = a.Auto(kTypeShort),
      us = a.Auto(kTypeUnsignedShort), i = a.Auto(kTypeInt), ui = a.Auto(kTypeUnsignedInt),
      f = a.Auto(kTypeFloat), d = a.Auto(kTypeDouble);
  // A dimension of -1 leaves the size open, as in a parameter written "int a[]".
  int arrayType = a.ArrayType(kTypeInt, {-1});
  int arr = a.Auto(arrayType);
  int which = a.Auto(kTypeInt);
  // This order must match the arguments given to Run. The first eight also have to line up with
  // the types below.
  std::vector<int> params = {c, uc, s, us, i, ui, f, d, arr, which};
  // return which == k ? param k : ...
  Bytes expr = Elem(kTypeInt, arr, Const(4));
  // Expression k reads parameter k by this type, so a wrong entry would read the right slot with
  // the wrong width or sign.
  const int types[] = {kTypeChar, kTypeUnsignedChar, kTypeShort, kTypeUnsignedShort,
                       kTypeInt,  kTypeUnsignedInt,  kTypeFloat, kTypeDouble};
  // The chain is built from the inside out. Starting at 7 puts the test for 0 outermost, and the
  // array element, set as the first expr, remains as the answer when which is 8.
  for (int k = 7; k >= 0; --k)
    expr = Conditional(Op(kOpEqual, Var(kTypeInt, which), Const(k)), Var(types[k], params[k]), expr);
  int fn = a.Function(kTypeDouble, params, {}, Return(expr));
  a.Link();
  int array[2] = {11, 22};
  // The arguments are wider than their parameters where possible. 0x1ff keeps the byte 0xff, which
  // is -1 as a char and 255 unsigned. 0x1fffe keeps 0xfffe, or -2 as a short. -5 as an unsigned
  // int is 4294967296 - 5 = 4294967291. The last entry is array[1], read at byte offset 4.
  const double expected[] = {-1, 255, -2, 65535, -5, 4294967291.0, 1.5, 2.25, 22};
  for (int k = 0; k <= 8; ++k) {
    // All the parameters are passed on each run and one is read back, so a parameter that took the
    // wrong amount of space would disturb those after it.
    EXPECT_EQ(a.Run(fn, 0x1ff, 0x1ff, 0x1fffe, 0x1ffff, -5, -5, 1.5, 2.25,
                    static_cast<void*>(array), k),
              expected[k])
        << "parameter " << k;
  }
}

TEST(Interpreter, ArrayParameterWorksOnTheCallersMemory) {
  // set(a[]) { a[8] = 9; }  main() { set(g); return g[2]; }
  Assembly a;
  int arrayType = a.ArrayType(kTypeInt, {4});
  int openType = a.ArrayType(kTypeInt, {-1});
  int g = a.Global(arrayType);
  int p = a.Auto(openType);
  // set is registered before main because the body of main needs its index. It writes at byte
  // offset 8, which is element 2 of an int array.
  int set = a.Function(kTypeVoid, {p}, {}, Op(kOpAssign, Elem(kTypeInt, p, Const(8)), Const(9)));
  int main = a.Function(kTypeInt, {}, {},
                        Block({Call(kTypeVoid, set, {AddrOf(g)}), Return(Elem(kTypeInt, g, Const(8)))}));
  // The 9 is read back through g itself, so a copy of the array made for the call would fail the
  // test.
  a.Link();
  EXPECT_EQ(a.Run(main), 9.0);
}

TEST(Interpreter, LocalArrayFilledByBlockCopy) {
  Assembly a;
  int arrayType = a.ArrayType(kTypeChar, {3});
  int image = a.Global(arrayType);
  // The bytes go in before Link, through the compiler's entry for the variable, and must reach the
  // running program. There is no terminator, as the type has room for three chars.
  std::memcpy(a.c.VariableTable.GetAt(image)->address, "xyz", 3);
  int local = a.Auto(arrayType);
  // The statement code is followed by the destination, the source and the number of bytes, in that
  // order. Exchanging the first two would overwrite the global with the local array.
  Bytes copy = Stmt(kStmtBlockCopy) + Int(local) + Int(image) + Int(3);
  int fn = a.Function(kTypeInt, {}, {local}, Block({copy, Return(Elem(kTypeChar, local, Const(2)))}));
  a.Link();
  EXPECT_EQ(a.Run(fn), 'z');
}

TEST(Interpreter, UnknownStatementCodesDoNothing) {
  Assembly a;
  // The codes 5 and 29 come without operands. The interpreter has to step over just the code, or
  // it would miss the return behind it.
  int fn = a.Function(kTypeInt, {}, {}, Block({Stmt(kStmtEmpty), Stmt(5), Stmt(29), Return(Const(3))}));
  a.Link();
  EXPECT_EQ(a.Run(fn), 3.0);
}

}  // namespace

namespace {

// Stores of sums into int variables, the interpreter's shortest path among
// them, give what the double arithmetic and the typed store would.
struct IntSumCase {
  const char* name;
  double left;      // held in an int variable
  int op;
  double constant;  // the right operand
  // What the int variable holds afterwards, with the fraction dropped and the value wrapped to 32
  // bits.
  double stored;
};

class IntSumTest : public ::testing::TestWithParam<IntSumCase> {};

TEST_P(IntSumTest, MatchesTheDoubleArithmetic) {
  const IntSumCase& t = GetParam();
  Assembly a;
  int x = a.Global(kTypeInt), y = a.Global(kTypeInt);
  // This function stores the sum as a statement and reads the variable back, so the store and not
  // the value of the assignment is tested.
  int fn = a.Function(kTypeDouble, {}, {},
                      Block({Op(kOpAssign, Var(kTypeInt, y), Op(t.op, Var(kTypeInt, x), Const(t.constant))),
                             Return(Var(kTypeInt, y))}));
  // Here both operands are variables and the assignment's own value is returned, which covers the
  // other shape of the same sum.
  int fromVars = a.Function(kTypeDouble, {}, {},
                            Return(Op(kOpAssign, Var(kTypeInt, y), Op(t.op, Var(kTypeInt, x), Var(kTypeInt, x)))));
  a.Link();
  TypedStore(a.program->VarRecords[x].address, kTypeInt, t.left);
  EXPECT_EQ(a.Run(fn), t.stored);
  // x - x is 0 whatever x holds, so subtraction needs no further arithmetic.
  double doubled = t.op == kOpAdd ? t.left + t.left : 0.0;
  // The run and the direct store both write y with the same value and do not read it, so it does
  // not matter which is evaluated first.
  EXPECT_EQ(a.Run(fromVars), TypedStore(a.program->VarRecords[y].address, kTypeInt, doubled));
}

// 2147483647 + 1 wraps to the lowest int and -2147483648 - 1 to the highest. 5 - 5.5 is -0.5 and
// drops to 0. Adding three times 2^32 leaves the low 32 bits unchanged, so 1 stays 1. 1e300 is
// clamped to the largest 64-bit integer, whose low 32 bits are all set, and that reads as -1.
INSTANTIATE_TEST_SUITE_P(
    Stores, IntSumTest,
    ::testing::Values(IntSumCase{"plain", 5, kOpAdd, 1, 6}, IntSumCase{"minus", 5, kOpSubtract, 7, -2},
                      IntSumCase{"wrapsUp", 2147483647, kOpAdd, 1, -2147483648.0},
                      IntSumCase{"wrapsDown", -2147483648.0, kOpSubtract, 1, 2147483647},
                      IntSumCase{"fraction", 5, kOpAdd, 1.5, 6}, IntSumCase{"negativeFraction", 5, kOpSubtract, 5.5, 0},
                      IntSumCase{"bigConstant", 1, kOpAdd, 4294967296.0 * 3, 1},
                      IntSumCase{"hugeConstant", 1, kOpAdd, 1e300, -1}),
    CaseName());

}  // namespace

namespace {

// Element loads and arithmetic inside conditions, sums and indexes read
// each element by its own type.
TEST(Interpreter, ElementsInConditionsAndArithmeticKeepTheirTypes) {
  Assembly a;
  int chars = a.ArrayType(kTypeChar, {4});
  int shorts = a.ArrayType(kTypeUnsignedShort, {4});
  int c = a.Global(chars), s = a.Global(shorts), k = a.Global(kTypeInt), hits = a.Global(kTypeInt);
  // Filled before Link, when the compiler's table is where the variable's memory is found.
  unsigned char* cs = a.c.VariableTable.GetAt(c)->address;
  cs[0] = 0;
  cs[1] = 0xff;  // -1 as a char
  // Written as unsigned shorts, so the second element lies at byte offset 2.
  unsigned short* ss = reinterpret_cast<unsigned short*>(a.c.VariableTable.GetAt(s)->address);
  ss[0] = 3;
  ss[1] = 65535;
  // for (k = 0; k < 2; k++) if (c[k]) hits++;
  int count = a.Function(kTypeInt, {}, {},
                         Block({For(Op(kOpAssign, Var(kTypeInt, k), Const(0)), Op(kOpLess, Var(kTypeInt, k), Const(2)),
                                    If(Elem(kTypeChar, c, Var(kTypeInt, k)), Op(kOpPostIncrement, Var(kTypeInt, hits))),
                                    Op(kOpPostIncrement, Var(kTypeInt, k))),
                                Return(Var(kTypeInt, hits))}));
  // c[1] * s[1] + s[2 * (k - 1)] with k == 2
  int mixed = a.Function(kTypeDouble, {}, {},
                         Return(Op(kOpAdd, Op(kOpMultiply, Elem(kTypeChar, c, Const(1)), Elem(kTypeUnsignedShort, s, Const(2))),
                                   Elem(kTypeUnsignedShort, s,
                                        Op(kOpMultiply, Const(2), Op(kOpSubtract, Var(kTypeInt, k), Const(2)))))));
  // count has to run before mixed, because it leaves k at 2. It finds c[0] zero and c[1] non-zero,
  // hence one hit.
  a.Link();
  EXPECT_EQ(a.Run(count), 1.0);
  EXPECT_EQ(a.Read(k), 2.0);
  // The char gives -1 and the short 65535, so the product is -65535. The second index is 2 * (2 -
  // 2) = 0, a byte offset, and adds the 3. Reading either element with the other's sign would
  // change the result.
  EXPECT_EQ(a.Run(mixed), -65535.0 + 3.0);
}

}  // namespace
