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
