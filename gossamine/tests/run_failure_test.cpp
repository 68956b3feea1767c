#include <gtest/gtest.h>

#include "assembler.h"

using namespace assembler;

namespace {

TEST(RunFailure, EndlessRecursionWithoutAFrameStopsAtTheNativeStack) {
  // f() { return f(); }: a frame of 0 bytes never fills the arena.
  Assembly a;
  int f = a.Function(kTypeInt, {}, {}, Return(Call(kTypeInt, 0, {})));
  int ok = a.Function(kTypeInt, {}, {}, Return(Const(7)));
  a.Link();
  EXPECT_EQ(a.program->FunctionRecords[f]->frameSize, 0);
  EXPECT_EQ(a.Run(f), 0.0);
  EXPECT_NE(Assembly::messages().find("stack overflow"), std::string::npos) << Assembly::messages();
  EXPECT_EQ(a.program->arena->used, 0);
  EXPECT_EQ(a.program->FunctionRecords[f]->frameBase, nullptr);
  EXPECT_EQ(a.Run(ok), 7.0);
}

TEST(RunFailure, RecursionThatFillsTheArenaEndsWithZeroAndTheProgramStaysUsable) {
  // f(n) { double big[4000]; big[0] = n; f(n + 1); }  frames of 32 KB
  Assembly a;
  int bigType = a.ArrayType(kTypeDouble, {4000});
  int g = a.Global(kTypeInt);
  int n = a.Auto(kTypeInt), big = a.Auto(bigType);
  int f = a.Function(kTypeInt, {n}, {big},
                     Block({Op(kOpAssign, Var(kTypeInt, g), Var(kTypeInt, n)),
                            Op(kOpAssign, Elem(kTypeDouble, big, Const(0)), Var(kTypeInt, n)),
                            Return(Call(kTypeInt, 0, {Op(kOpAdd, Var(kTypeInt, n), Const(1))}))}));
  a.Link();
  int before = a.program->arena->used;
  EXPECT_EQ(a.Run(f, 0), 0.0);
  EXPECT_NE(Assembly::messages().find("out of script memory"), std::string::npos);
  EXPECT_EQ(a.program->arena->used, before);
  EXPECT_GT(a.Read(g), 3.0);
  EXPECT_LT(a.Read(g), 10.0);
  // The frames were given back: the same depth is reached again.
  double depth = a.Read(g);
  a.Run(f, 0);
  EXPECT_EQ(a.Read(g), depth);
}

TEST(RunFailure, InvalidInstructionClassIsReportedNotThrownToTheHost) {
  Assembly a;
  int f = a.Function(kTypeInt, {}, {}, Return(Bytes{9, 0}));
  a.Link();
  EXPECT_EQ(a.Run(f), 0.0);
  EXPECT_NE(Assembly::messages().find("invalid instruction"), std::string::npos);
}

// A program run from a host function that another program calls: on one
// thread both run on one run stack, the inner above the outer, which finds
// its registers and frames as it left them, also when the inner one fails
// (its endless recursion fills its memory).
Assembly* gInner = nullptr;
int gInnerFunction = -1;

int RunInner(int n) { return static_cast<int>(gInner->Run(gInnerFunction, n)); }

TEST(RunFailure, AProgramRunFromAHostFunctionRunsAboveItsCaller) {
  Assembly inner;
  // deep(n) { if (n) return deep(n - 1) + 1; return 0; }   endless(n) { return endless(n + 1); }
  int n = inner.Auto(kTypeInt), m = inner.Auto(kTypeInt);
  int deep = inner.Function(
      kTypeInt, {n}, {},
      Block({If(Var(kTypeInt, n), Return(Op(kOpAdd, Call(kTypeInt, 0, {Op(kOpSubtract, Var(kTypeInt, n), Const(1))}),
                                             Const(1)))),
             Return(Const(0))}));
  int endless = inner.Function(kTypeInt, {m}, {}, Return(Call(kTypeInt, 1, {Op(kOpAdd, Var(kTypeInt, m), Const(1))})));
  inner.Link();
  gInner = &inner;

  // outer(p) { return p * 1000 + host(p); }: p * 1000 waits in a register.
  Assembly outer;
  int host = outer.Host(reinterpret_cast<HostFunction>(RunInner), kTypeInt, {kTypeInt});
  int p = outer.Auto(kTypeInt);
  int f = outer.Function(kTypeInt, {p}, {},
                         Return(Op(kOpAdd, Op(kOpMultiply, Var(kTypeInt, p), Const(1000)),
                                   Call(kTypeInt, host, {Var(kTypeInt, p)}))));
  outer.Link();

  gInnerFunction = deep;
  EXPECT_EQ(outer.Run(f, 50), 50050.0);
  gInnerFunction = endless;
  EXPECT_EQ(outer.Run(f, 50), 50000.0);
  EXPECT_EQ(Assembly::messages(), "Runtime error: out of script memory, the call ends with 0\n");
  gInnerFunction = deep;
  EXPECT_EQ(outer.Run(f, 7), 7007.0);
  EXPECT_EQ(ThisThreadsRunStack()->callTop, ThisThreadsRunStack()->calls);
  EXPECT_EQ(ThisThreadsRunStack()->registerTop, ThisThreadsRunStack()->registers);
}

struct RangeCase {
  double index;
  bool inside;
};

class ElementRangeTest : public ::testing::TestWithParam<RangeCase> {};

TEST_P(ElementRangeTest, ArraysInTheArenaStayInIt) {
  Assembly a;
  int arrayType = a.ArrayType(kTypeInt, {4});
  int g = a.Global(arrayType);
  int f = a.Function(kTypeInt, {}, {},
                     Return(Op(kOpAssign, Elem(kTypeInt, g, Const(GetParam().index)), Const(5))));
  a.Link();
  EXPECT_EQ(a.Run(f), GetParam().inside ? 5.0 : 0.0);
  EXPECT_EQ(Assembly::messages().find("outside script memory") == std::string::npos, GetParam().inside);
}

INSTANTIATE_TEST_SUITE_P(Indexes, ElementRangeTest,
                         ::testing::Values(RangeCase{0, true}, RangeCase{12, true},
                                           RangeCase{1000, true},  // the arena's own bytes
                                           RangeCase{-4, false}, RangeCase{256000, false},
                                           RangeCase{1e18, false}, RangeCase{-1e18, false}));

}  // namespace
