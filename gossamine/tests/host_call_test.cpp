/*
 * Checks calls between compiled programs and host functions: how results and arguments are
 * converted, how arrays are passed and whether a host function may call back in. Each test builds
 * its program by hand in an Assembly, first registering host functions and then adding script
 * functions that call them by the number Host returned. Link must come before Run. Several tests
 * run the host function both directly and through a script, since both ways must agree.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "assembler.h"
#include "case_name.h"

using namespace assembler;

namespace {

// Host functions whose integer results carry bits beyond their type's
// width, so the result conversion shows.
extern "C" {
// The low byte of 0x1ff is 0xff, which is -1 as a signed char and 255 as an unsigned one. A result
// taken at full width would show as 511.
int ResultChar() { return 0x1ff; }
int ResultUnsignedChar() { return 0x1ff; }
// The low 16 bits are 0xfffe, which is -2 as a short.
int ResultShort() { return 0x1fffe; }
int ResultUnsignedShort() { return -1; }
int ResultInt() { return -7; }
unsigned ResultUnsignedInt() { return 0xfffffff9u; }
float ResultFloat() { return 1.25f; }
double ResultDouble() { return -2.5; }
void ResultVoid() {}
const char* ResultAddress() { return "text"; }

double DoubleInt(double d, int i) { return d * 10 + i; }
double Mixed(char c, unsigned char uc, short s, unsigned short us, int i, unsigned ui, float f,
             double d) {
  return c + uc + s + us + i + static_cast<double>(ui) + f + d;
}
int SumArray(int* values, int n) {
  int sum = 0;
  for (int k = 0; k < n; ++k) sum += values[k];
  return sum;
}
int StringLength(const char* text) { return static_cast<int>(std::strlen(text)); }
}

struct ResultCase {
  const char* name;
  HostFunction fn;
  int type;
  double expected;
};

class HostResultTest : public ::testing::TestWithParam<ResultCase> {};

TEST_P(HostResultTest, IsTakenByTheRegisteredType) {
  Assembly a;
  int host = a.Host(GetParam().fn, GetParam().type, {});
  // The script function returns double, so the value the call produced is not narrowed a second
  // time on its way out.
  int script = a.Function(kTypeDouble, {}, {}, Return(Call(GetParam().type, host, {})));
  a.Link();
  EXPECT_EQ(a.Run(host), GetParam().expected);
  EXPECT_EQ(a.Run(script), GetParam().expected);
}

#define HOST(f) reinterpret_cast<HostFunction>(f)

INSTANTIATE_TEST_SUITE_P(
    Results, HostResultTest,
    ::testing::Values(ResultCase{"char", HOST(ResultChar), kTypeChar, -1},
                      ResultCase{"unsignedChar", HOST(ResultUnsignedChar), kTypeUnsignedChar, 255},
                      ResultCase{"short", HOST(ResultShort), kTypeShort, -2},
                      ResultCase{"unsignedShort", HOST(ResultUnsignedShort), kTypeUnsignedShort, 65535},
                      ResultCase{"int", HOST(ResultInt), kTypeInt, -7},
                      ResultCase{"unsignedInt", HOST(ResultUnsignedInt), kTypeUnsignedInt, 4294967289.0},
                      ResultCase{"float", HOST(ResultFloat), kTypeFloat, 1.25},
                      ResultCase{"double", HOST(ResultDouble), kTypeDouble, -2.5},
                      ResultCase{"void", HOST(ResultVoid), kTypeVoid, 0}),
    CaseName());

TEST(HostCall, PointerResultIsTheFullAddress) {
  Assembly a;
  int host = a.Host(HOST(ResultAddress), TypeCharPtr, {});
  a.Link();
  EXPECT_EQ(a.Run(host), static_cast<double>(reinterpret_cast<uintptr_t>(ResultAddress())));
}

TEST(HostCall, DoubleThenIntFromScriptAndFromHost) {
  Assembly a;
  int host = a.Host(HOST(DoubleInt), kTypeDouble, {kTypeDouble, kTypeInt});
  // The constant -3.9 must lose its fraction toward zero to match the int parameter: 1.5 * 10 - 3
  // = 12, where rounding to -4 would give 11.
  int script = a.Function(kTypeDouble, {}, {}, Return(Call(kTypeDouble, host, {Const(1.5), Const(-3.9)})));
  a.Link();
  EXPECT_EQ(a.Run(host, 1.5, -3), 12.0);
  EXPECT_EQ(a.Run(script), 12.0);
}

TEST(HostCall, EveryScalarParameterTypeIsConverted) {
  Assembly a;
  int host = a.Host(HOST(Mixed), kTypeDouble,
                    {kTypeChar, kTypeUnsignedChar, kTypeShort, kTypeUnsignedShort, kTypeInt,
                     kTypeUnsignedInt, kTypeFloat, kTypeDouble});
  int script = a.Function(kTypeDouble, {}, {},
                          Return(Call(kTypeDouble, host,
                                      {Const(0x1ff), Const(0x1ff), Const(0x1fffe), Const(-1), Const(-5),
                                       Const(4e9), Const(0.5), Const(0.25)})));
  a.Link();
  double expected = -1 + 255 + -2 + 65535 + -5 + 4e9 + 0.5 + 0.25;
  EXPECT_EQ(a.Run(script), expected);
  // The host passes the unsigned value as an int with the same bits. Read back as unsigned it is
  // 4e9 again, as in the script's call.
  EXPECT_EQ(a.Run(host, 0x1ff, 0x1ff, 0x1fffe, -1, -5, static_cast<int>(4000000000u), 0.5, 0.25),
            expected);
}

TEST(HostCall, ArraysPassTheirAddress) {
  Assembly a;
  // The size -1 leaves the dimension open, as for a parameter declared with empty brackets.
  int intArray = a.ArrayType(kTypeInt, {-1});
  int charArray = a.ArrayType(kTypeChar, {-1});
  int fourInts = a.ArrayType(kTypeInt, {4});
  int g = a.Global(fourInts);
  int text = a.Global(a.ArrayType(kTypeChar, {6}));
  // Six bytes take the closing zero along, which StringLength needs to stop at 5.
  std::memcpy(a.c.VariableTable.GetAt(text)->address, "hello", 6);
  int sum = a.Host(HOST(SumArray), kTypeInt, {intArray, kTypeInt});
  int length = a.Host(HOST(StringLength), kTypeInt, {charArray});
  int script = a.Function(
      kTypeInt, {}, {},
      Block({Op(kOpAssign, Elem(kTypeInt, g, Const(0)), Const(5)),
             Op(kOpAssign, Elem(kTypeInt, g, Const(12)), Const(7)),
             Return(Op(kOpAdd, Call(kTypeInt, sum, {AddrOf(g), Const(4)}),
                       Op(kOpMultiply, Call(kTypeInt, length, {AddrOf(text)}), Const(100))))}));
  a.Link();
  EXPECT_EQ(a.Run(script), 512.0);
  int values[3] = {1, 2, 3};
  EXPECT_EQ(a.Run(sum, static_cast<void*>(values), 3), 6.0);
}

// A host function may call back into the program while a script runs.
ScriptProgram* gProgram = nullptr;
// Reenter receives only n, so the program and the function to call reach it through these globals.
// Both must be set before outer runs.
int gCallee = 0;
extern "C" double Reenter(int n) { return gProgram->methods->Call(gProgram, gCallee, n) + 1000; }

TEST(HostCall, HostFunctionMayCallBackIntoTheProgram) {
  // callee(n) { return n * 2; }  outer(n) { int x; x = n; return reenter(n + 1) + x; }
  Assembly a;
  int reenter = a.Host(HOST(Reenter), kTypeDouble, {kTypeInt});
  int cn = a.Auto(kTypeInt);
  gCallee = a.Function(kTypeInt, {cn}, {}, Return(Op(kOpMultiply, Var(kTypeInt, cn), Const(2))));
  int on = a.Auto(kTypeInt), ox = a.Auto(kTypeInt);
  int outer = a.Function(kTypeInt, {on}, {ox},
                         Block({Op(kOpAssign, Var(kTypeInt, ox), Var(kTypeInt, on)),
                                Return(Op(kOpAdd, Call(kTypeDouble, reenter, {Op(kOpAdd, Var(kTypeInt, on), Const(1))}),
                                          Var(kTypeInt, ox)))}));
  a.Link();
  gProgram = a.program;
  // With n = 5, reenter gets 6, callee answers 12 and 1000 is added. The last 5 is x, read after
  // the nested call, so that call must not have overwritten outer's frame.
  EXPECT_EQ(a.Run(outer, 5), 12.0 + 1000 + 5);
  // Both the nested and the outer call must have given their frames back.
  EXPECT_EQ(a.program->arena->used, 0);
}

}  // namespace
