// Scripts that try to reach memory outside the program's arena: every such
// attempt ends in a run-time error line or touches only the arena, and the
// host goes on.
#include "assembler.h"
#include "case_name.h"
#include "compile_fixture.h"

using namespace assembler;

namespace {

class ArrayParameterSlotTest : public CompileFixture {};

// The globals take the arena's first 40 bytes, so f's first frame starts at
// 40: n in 40..43, then the slot of a in 44..51, which g[11] and g[12]
// reach. Overwriting it and returning from a recursive call used to point
// a at the forged address.
TEST_F(ArrayParameterSlotTest, ForgedSlotIsNeverUsedAsAnAddress) {
  ASSERT_NE(Build(CrLf({"int g[8];",
                        "int target[2];",
                        "int f(int a[], int n)",
                        "{",
                        "  if (n) {",
                        "    g[11] = 1094795585;",
                        "    g[12] = 0;",
                        "    f(a, 0);",
                        "  }",
                        "  a[0] = a[0] + 7;",
                        "  return g[11];",
                        "}",
                        "int run() { f(target, 1); return target[0]; }",
                        "int slot() { return f(target, 1); }"})),
            nullptr)
      << CapturedMessages();
  EXPECT_EQ(Call("run"), 14.0);
  EXPECT_EQ(Call("slot"), 1094795585.0);
  EXPECT_EQ(CapturedMessages().find("Runtime error"), std::string::npos) << CapturedMessages();
}

int* gReceived = nullptr;

void Take(int value, int* address) {
  gReceived = address;
  if (address) *address = value;
}

// take(v, p) has p's slot at the frame's start (40..47, after the 40 bytes
// of globals): p is bound first, then v's argument writes over the slot.
TEST_F(ArrayParameterSlotTest, HostFunctionGetsTheBoundAddressNotTheSlot) {
  Load(CrLf({"int g[8];",
             "int target[2];",
             "int run() { take(g[10] = 1094795585, target); return target[0]; }"}));
  ASSERT_EQ(compiler_->methods->AddFunction(compiler_, reinterpret_cast<HostFunction>(Take), TypeVoid,
                                            "take", 2, TypeInt, TypeIntPtr),
            0);
  ASSERT_NE(Compile(), nullptr) << CapturedMessages();
  EXPECT_EQ(Call("run"), 1094795585.0);
  EXPECT_TRUE(program_->arena->Contains(gReceived, sizeof(int)));
}

struct TargetCase {
  const char* name;
  Bytes target;
};

class AssignmentTargetTest : public ::testing::TestWithParam<TargetCase> {};

// Only variable references name a place: any other operand is refused at
// run time before the assignment changes anything.
TEST_P(AssignmentTargetTest, ValueAsTargetIsARunTimeError) {
  for (int op : {kOpAssign, kOpAddAssign, kOpPreIncrement, kOpPostDecrement}) {
    Assembly a;
    int g = a.Global(kTypeInt);
    Bytes before = Op(kOpAssign, Var(kTypeInt, g), Const(3));
    bool unary = op == kOpPreIncrement || op == kOpPostDecrement;
    Bytes assignment = unary ? Op(op, GetParam().target) : Op(op, GetParam().target, Const(7));
    int fn = a.Function(kTypeInt, {}, {}, Block({before, assignment, Return(Const(1))}));
    a.Link();
    EXPECT_EQ(a.Run(fn), 0.0) << op;
    EXPECT_NE(Assembly::messages().find("Runtime error: assignment to a value"), std::string::npos) << op;
    EXPECT_EQ(a.Read(g), 3.0) << op;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Targets, AssignmentTargetTest,
    ::testing::Values(TargetCase{"sum", Op(kOpAdd, Const(1), Const(2))},
                      TargetCase{"comma", Comma({Var(kTypeInt, 0), Var(kTypeInt, 0)})},
                      TargetCase{"conditional", Conditional(Const(1), Var(kTypeInt, 0), Var(kTypeInt, 0))},
                      TargetCase{"constant", Const(5)},
                      TargetCase{"call", Call(kTypeInt, 0, {})},
                      TargetCase{"statement", Stmt(kStmtBreak)}),
    CaseName());

TEST(AssignmentTarget, AddressForwardsNameThePlaceToo) {
  Assembly a;
  int arrayType = a.ArrayType(kTypeInt, {4});
  int g = a.Global(kTypeInt), arr = a.Global(arrayType);
  int fn = a.Function(kTypeInt, {}, {},
                      Block({Op(kOpAssign, Bytes{kClassAddressOfVariable, kTypeInt} + Int(g), Const(5)),
                             Op(kOpAssign, Bytes{kClassAddressOfElement, kTypeInt} + Int(arr) + Const(8), Const(6)),
                             Return(Elem(kTypeInt, arr, Const(8)))}));
  a.Link();
  EXPECT_EQ(a.Run(fn), 6.0);
  EXPECT_EQ(a.Read(g), 5.0);
}

struct WidthCase {
  const char* name;
  int type;
  double index;
  bool inside;
};

class ElementWidthTest : public ::testing::TestWithParam<WidthCase> {};

// An element starting inside the arena must end inside it too.
TEST_P(ElementWidthTest, EveryByteOfTheElementLiesInTheArena) {
  const WidthCase& t = GetParam();
  Assembly a;
  int arrayType = a.ArrayType(t.type, {4});
  int g = a.Global(arrayType);
  int store = a.Function(kTypeDouble, {}, {}, Return(Op(kOpAssign, Elem(t.type, g, Const(t.index)), Const(5))));
  int load = a.Function(kTypeDouble, {}, {}, Return(Elem(t.type, g, Const(t.index))));
  a.Link();
  EXPECT_EQ(a.Run(store), t.inside ? 5.0 : 0.0);
  EXPECT_EQ(a.Run(load), t.inside ? 5.0 : 0.0);
  EXPECT_EQ(Assembly::messages().find("outside script memory") == std::string::npos, t.inside);
}

INSTANTIATE_TEST_SUITE_P(Elements, ElementWidthTest,
                         ::testing::Values(WidthCase{"lastDouble", kTypeDouble, kArenaCapacity - 8, true},
                                           WidthCase{"doubleOverTheEnd", kTypeDouble, kArenaCapacity - 4, false},
                                           WidthCase{"lastInt", kTypeInt, kArenaCapacity - 4, true},
                                           WidthCase{"intOverTheEnd", kTypeInt, kArenaCapacity - 2, false},
                                           WidthCase{"shortOverTheEnd", kTypeShort, kArenaCapacity - 1, false},
                                           WidthCase{"lastChar", kTypeChar, kArenaCapacity - 1, true}),
                         CaseName());

}  // namespace
