// Byte code is translated once at link time; what cannot be decoded, or
// nests beyond any script the compiler makes, runs up to that point and
// ends the call with a run-time error line, never a crash.
#include <gtest/gtest.h>

#include <random>

#include "assembler.h"
#include "case_name.h"

using namespace assembler;

namespace {

bool Reported(const char* text) { return Assembly::messages().find(text) != std::string::npos; }

// 1 + 1 + ... + 1 nests to the left: op op ... op 1 1 ... 1.
Bytes LeftChain(int op, int terms, const Bytes& term) {
  Bytes out;
  Bytes header = Op(op);
  for (int i = 1; i < terms; ++i) out.insert(out.end(), header.begin(), header.end());
  for (int i = 0; i < terms; ++i) out.insert(out.end(), term.begin(), term.end());
  return out;
}

struct ChainCase {
  const char* name;
  int op;
  double term;
  double result;
};

class LongChainTest : public ::testing::TestWithParam<ChainCase> {};

TEST_P(LongChainTest, RunsWithoutRecursion) {
  Assembly a;
  int f = a.Function(kTypeDouble, {}, {}, Return(LeftChain(GetParam().op, 200000, Const(GetParam().term))));
  a.Link();
  EXPECT_EQ(a.Run(f), GetParam().result);
  EXPECT_EQ(Assembly::messages(), "");
}

INSTANTIATE_TEST_SUITE_P(Chains, LongChainTest,
                         ::testing::Values(ChainCase{"sum", kOpAdd, 1, 200000},
                                           ChainCase{"and", kOpAnd, 2, 1},
                                           ChainCase{"less", kOpLess, 3, 1},
                                           ChainCase{"product", kOpMultiply, 1, 1}),
                         CaseName());

TEST(Translation, NestingBeyondTheLimitIsARunTimeError) {
  Assembly a;
  int g = a.Global(kTypeInt);
  Bytes deep = Const(1);
  for (int i = 0; i < 5000; ++i) deep = Op(kOpAdd, Const(1), Op(kOpNegate, deep));
  int f = a.Function(kTypeDouble, {}, {}, Block({Op(kOpAssign, Var(kTypeInt, g), Const(4)), Return(deep)}));
  int ok = a.Function(kTypeDouble, {}, {}, Return(Const(3)));
  a.Link();
  EXPECT_EQ(a.Run(f), 0.0);
  EXPECT_TRUE(Reported("nested too deeply")) << Assembly::messages();
  EXPECT_EQ(a.Read(g), 4.0);
  EXPECT_EQ(a.Run(ok), 3.0);
}

TEST(Translation, StatementsNestedBeyondTheLimitAreARunTimeError) {
  Assembly a;
  int g = a.Global(kTypeInt);
  Bytes deep = Op(kOpAssign, Var(kTypeInt, g), Const(5));
  for (int i = 0; i < 3000; ++i) deep = If(Const(1), Stmt(kStmtBlock) + Int(Len(deep)) + deep);
  int f = a.Function(kTypeDouble, {}, {}, Block({Op(kOpAssign, Var(kTypeInt, g), Const(4)), deep, Return(Const(1))}));
  a.Link();
  EXPECT_EQ(a.Run(f), 0.0);
  EXPECT_TRUE(Reported("nested too deeply")) << Assembly::messages();
  EXPECT_EQ(a.Read(g), 4.0);
}

// if (g == 0) return 0; else if (g == 1) return 10; ... else return -1,
// written front to back: each if's else-part is the rest of the chain.
Bytes ElseIfChain(int g, int links) {
  std::vector<Bytes> heads;
  int rest = Len(Return(Const(-1)));
  std::vector<int> elseLengths(static_cast<size_t>(links));
  for (int i = links; i-- > 0;) {
    Bytes cond = Op(kOpEqual, Var(kTypeInt, g), Const(i));
    Bytes then = Return(Const(i * 10));
    elseLengths[static_cast<size_t>(i)] = rest;
    rest += Len(Stmt(kStmtIf)) + 8 + Len(cond) + Len(then);
  }
  Bytes out;
  for (int i = 0; i < links; ++i) {
    Bytes then = Return(Const(i * 10));
    Bytes link = Stmt(kStmtIf) + Int(Len(then)) + Int(elseLengths[static_cast<size_t>(i)]) +
                 Op(kOpEqual, Var(kTypeInt, g), Const(i)) + then;
    out.insert(out.end(), link.begin(), link.end());
  }
  return out + Return(Const(-1));
}

TEST(Translation, ElseIfChainsRunWithoutRecursion) {
  Assembly a;
  int g = a.Global(kTypeInt);
  int f = a.Function(kTypeInt, {}, {}, ElseIfChain(g, 20000));
  a.Link();
  for (int value : {0, 1, 12345, 19999, 20000}) {
    TypedStore(a.program->VarRecords[g].address, kTypeInt, value);
    EXPECT_EQ(a.Run(f), value < 20000 ? value * 10.0 : -1.0) << value;
  }
  EXPECT_EQ(Assembly::messages(), "");
}

// An else-part that holds an if and more runs all of it; a lone if in it
// that cannot be decoded ends the run there, and the statements after the
// whole if still run when a branch before it is taken.
TEST(Translation, ElsePartsThatAreNoLoneIf) {
  Assembly a;
  int g = a.Global(kTypeInt), s = a.Global(kTypeInt);
  auto set = [&](int var, double v) { return Op(kOpAssign, Var(kTypeInt, var), Const(v)); };
  int more = a.Function(kTypeInt, {}, {},
                        Block({If(Const(0), set(s, 1), If(Var(kTypeInt, g), set(s, 2)) + set(g, 7)),
                               Return(Op(kOpAdd, Var(kTypeInt, s), Var(kTypeInt, g)))}));
  Bytes broken = Stmt(kStmtIf) + Int(4) + Int(0) + Op(kOpAdd, Const(1));
  int failing = a.Function(kTypeInt, {}, {},
                           Block({If(Var(kTypeInt, g), set(s, 3), broken), Return(Op(kOpAdd, Var(kTypeInt, s), Const(100)))}));
  a.Link();
  TypedStore(a.program->VarRecords[g].address, kTypeInt, 1);
  EXPECT_EQ(a.Run(more), 9.0);
  EXPECT_EQ(a.Run(failing), 103.0);
  EXPECT_EQ(Assembly::messages(), "");
  TypedStore(a.program->VarRecords[g].address, kTypeInt, 0);
  EXPECT_EQ(a.Run(failing), 0.0);
  EXPECT_TRUE(Reported("Runtime error: invalid instruction")) << Assembly::messages();
}

struct BrokenCase {
  const char* name;
  Bytes body;
};

class BrokenCodeTest : public ::testing::TestWithParam<BrokenCase> {};

// Global 0 is set before the broken part; what comes before it has run.
TEST_P(BrokenCodeTest, RunsUpToTheBreakAndEndsWithAnError) {
  Assembly a;
  int g = a.Global(kTypeInt);
  int f = a.Function(kTypeInt, {}, {}, Op(kOpAssign, Var(kTypeInt, g), Const(9)) + GetParam().body);
  a.Link();
  EXPECT_EQ(a.Run(f), 0.0);
  EXPECT_TRUE(Reported("Runtime error: invalid instruction")) << Assembly::messages();
  EXPECT_EQ(a.Read(g), 9.0);
}

INSTANTIATE_TEST_SUITE_P(
    Code, BrokenCodeTest,
    ::testing::Values(
        BrokenCase{"truncatedConstant", Return(Bytes{kClassConstant, kTypeDouble, 0, 0})},
        BrokenCase{"truncatedVariable", Return(Bytes{kClassLoadVariable, kTypeInt, 0})},
        BrokenCase{"operandMissing", Return(Op(kOpAdd, Const(1)))},
        BrokenCase{"variableOutOfRange", Return(Var(kTypeInt, 1000))},
        BrokenCase{"negativeVariable", Return(Var(kTypeInt, -1))},
        BrokenCase{"functionOutOfRange", Return(Call(kTypeInt, 7, {}))},
        BrokenCase{"blockPastTheEnd", Stmt(kStmtBlock) + Int(1000) + Stmt(kStmtEmpty)},
        BrokenCase{"whileWithoutLength", Stmt(kStmtWhile) + Bytes{1}},
        BrokenCase{"switchPairsMissing", Stmt(kStmtSwitch) + Const(1) + Int(4) + Int(4) + Int(3)},
        BrokenCase{"statementClassAsOperand", Return(Op(kOpAdd, Const(1), Stmt(kStmtBreak)))},
        // The then path goes on at the conditional's end offset, the else
        // path where its branch ends: here they differ.
        BrokenCase{"branchesDoNotMeet",
                   Return(Op(kOpConditional) + Int(10 + 10 + 10 - 4) + Int(20) + Const(0) + Const(1) + Const(2))}),
    CaseName());

TEST(Translation, ArrayArgumentMustBeAnAddress) {
  Assembly a;
  int openType = a.ArrayType(kTypeInt, {-1});
  int p = a.Auto(openType);
  int set = a.Function(kTypeVoid, {p}, {}, Op(kOpAssign, Elem(kTypeInt, p, Const(0)), Const(1)));
  int main = a.Function(kTypeInt, {}, {}, Block({Call(kTypeVoid, set, {Const(1e6)}), Return(Const(5))}));
  a.Link();
  EXPECT_EQ(a.Run(main), 0.0);
  EXPECT_TRUE(Reported("invalid instruction"));
}

// g is declared in f's scope and reads f's local x.
TEST(Translation, AnotherFunctionsLocalNeedsThatFunctionRunning) {
  Assembly a;
  int x = a.Auto(kTypeInt);
  int g = a.Function(kTypeInt, {}, {}, Return(Var(kTypeInt, x)));
  int f = a.Function(kTypeInt, {}, {x}, Block({Op(kOpAssign, Var(kTypeInt, x), Const(41)),
                                               Return(Op(kOpAdd, Call(kTypeInt, g, {}), Const(1)))}));
  a.Link();
  EXPECT_EQ(a.Run(f), 42.0);
  EXPECT_EQ(Assembly::messages(), "");
  EXPECT_EQ(a.Run(g), 0.0);
  EXPECT_TRUE(Reported("Runtime error: variable of a function that is not running")) << Assembly::messages();
}

// switch (sel) { s += 1; { s += 10; case 1: s += 100; } while (0) { case 2: s += 1000; } s += 10000; }
// Case 1 enters a block, case 2 the body of a loop: both run on from there
// to the end of the switch body, statement after statement.
struct EntryCase {
  double selector;
  double s;
};

class SwitchEntryTest : public ::testing::TestWithParam<EntryCase> {};

TEST_P(SwitchEntryTest, RunsOnFromTheEntryToTheEndOfTheBody) {
  Assembly a;
  int sel = a.Global(kTypeInt), s = a.Global(kTypeInt);
  auto add = [&](double v) { return Op(kOpAddAssign, Var(kTypeInt, s), Const(v)); };
  Bytes inner = add(10) + add(100);
  Bytes block = Stmt(kStmtBlock) + Int(Len(inner)) + inner;
  Bytes loop = While(Const(0), add(1000));
  Bytes body = add(1) + block + loop + add(10000);
  int at1 = Len(add(1)) + 6 + Len(add(10));
  int at2 = Len(add(1)) + Len(block) + 6 + kConstantSize;
  int f = a.Function(kTypeVoid, {}, {}, Switch(Var(kTypeInt, sel), body, Len(body), {{1, at1}, {2, at2}}));
  a.Link();
  TypedStore(a.program->VarRecords[sel].address, kTypeInt, GetParam().selector);
  a.Run(f);
  EXPECT_EQ(a.Read(s), GetParam().s);
  EXPECT_EQ(Assembly::messages(), "");
}

INSTANTIATE_TEST_SUITE_P(Entries, SwitchEntryTest,
                         ::testing::Values(EntryCase{1, 10100}, EntryCase{2, 11000}, EntryCase{3, 0}));

TEST(Translation, SwitchEntryIntoAnInstructionEndsWithAnError) {
  Assembly a;
  int s = a.Global(kTypeInt);
  // Offset 1 points at the operator code of the assignment: 20 is no class.
  Bytes body = Op(kOpAssign, Var(kTypeInt, s), Const(5));
  int f = a.Function(kTypeInt, {}, {}, Block({Switch(Const(1), body, Len(body), {{1, 1}}), Return(Const(2))}));
  a.Link();
  EXPECT_EQ(a.Run(f), 0.0);
  EXPECT_TRUE(Reported("invalid instruction"));
}

TEST(Translation, DuplicateCaseValuesTakeTheFirst) {
  Assembly a;
  int s = a.Global(kTypeInt);
  Bytes first = Op(kOpAssign, Var(kTypeInt, s), Const(1)) + Stmt(kStmtBreak);
  Bytes second = Op(kOpAssign, Var(kTypeInt, s), Const(2));
  Bytes body = first + second;
  int f = a.Function(kTypeVoid, {}, {}, Switch(Const(7), body, Len(body), {{7, Len(first)}, {7, 0}}));
  a.Link();
  a.Run(f);
  EXPECT_EQ(a.Read(s), 2.0);
}

TEST(Translation, BreakAndContinueOutsideLoopsEndTheFunction) {
  Assembly a;
  int s = a.Global(kTypeInt);
  int f = a.Function(kTypeInt, {}, {}, Block({Op(kOpAssign, Var(kTypeInt, s), Const(1)), Stmt(kStmtBreak),
                                              Op(kOpAssign, Var(kTypeInt, s), Const(2)), Return(Const(5))}));
  int g = a.Function(kTypeInt, {}, {}, Block({Switch(Const(0), Stmt(kStmtContinue), 0, {}), Return(Const(5))}));
  a.Link();
  EXPECT_EQ(a.Run(f), 0.0);
  EXPECT_EQ(a.Read(s), 1.0);
  EXPECT_EQ(a.Run(g), 0.0);
}

// Byte code nobody compiled: random bytes, and valid code with some bytes
// changed, as function 1 beside a small function 0. Without loops and
// without calls of itself every run ends; it may end in a run-time error
// but never reads or writes outside the engine's memory.
class RandomByteCodeTest : public ::testing::Test {
 protected:
  std::mt19937 random{20240521};

  unsigned char Byte() {
    // Small values are the likely classes, types, operators and statements.
    static const unsigned char kLikely[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 20, 23, 29, 30, 32, 36, 37, 40, 255};
    return random() % 2 ? kLikely[random() % sizeof kLikely] : static_cast<unsigned char>(random());
  }

  static bool Terminates(const Bytes& code) {
    for (size_t i = 0; i + 1 < code.size(); ++i) {
      if (code[i] == kClassStatement && code[i + 1] >= kStmtWhile && code[i + 1] <= kStmtFor) return false;
      if (code[i] == kClassCall && i + 5 < code.size() && LoadInt32(&code[i + 2]) == 1) return false;
    }
    return true;
  }

  // Variables: 0 an int global, 1 an int[4] global, 2 function 0's
  // parameter, 3 function 1's local.
  Bytes Sample() {
    const Bytes templates[] = {
        Block({Op(kOpAssign, Var(kTypeInt, 0), Const(7)), Return(Op(kOpAdd, Var(kTypeInt, 0), Call(kTypeInt, 0, {Const(1)})))}),
        If(Op(kOpLess, Var(kTypeInt, 3), Const(3)),
           Op(kOpAssign, Elem(kTypeInt, 1, Op(kOpMultiply, Const(4), Var(kTypeInt, 3))), Const(5)),
           Return(Conditional(Var(kTypeInt, 0), Const(1), Const(2)))),
        Switch(Var(kTypeInt, 0), Op(kOpPostIncrement, Var(kTypeInt, 3)) + Stmt(kStmtBreak), 2, {{0, 0}}),
        Return(Comma({Op(kOpPreDecrement, Elem(kTypeChar, 1, Const(3))), Elem(kTypeDouble, 1, Const(8)),
                      Bytes{kClassAddressOfVariable, kTypeInt} + Int(2)})),
    };
    Bytes code;
    if (random() % 2) {
      code = templates[random() % 4];
      int changes = 1 + static_cast<int>(random() % 3);
      for (int i = 0; i < changes; ++i) code[random() % code.size()] = Byte();
    } else {
      code.resize(random() % 80);
      for (unsigned char& b : code) b = Byte();
    }
    return code;
  }
};

TEST_F(RandomByteCodeTest, NeverCrashesAndGivesItsFramesBack) {
  int runs = 0;
  for (int round = 0; round < 4000; ++round) {
    Bytes code = Sample();
    if (!Terminates(code)) continue;
    Assembly a;
    a.Global(kTypeInt);
    a.Global(a.ArrayType(kTypeInt, {4}));
    int parameter = a.Auto(kTypeInt);
    int local = a.Auto(kTypeInt);
    a.Function(kTypeInt, {parameter}, {}, Return(Op(kOpAdd, Var(kTypeInt, parameter), Const(1))));
    int f = a.Function(kTypeDouble, {}, {local}, code);
    a.Link();
    int used = a.program->arena->used;
    a.Run(f);
    EXPECT_EQ(a.program->arena->used, used) << round;
    EXPECT_EQ(a.program->stack->callTop, a.program->stack->calls) << round;
    ++runs;
  }
  EXPECT_GT(runs, 3000);
}

}  // namespace
