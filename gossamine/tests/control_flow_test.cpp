#include <gtest/gtest.h>

#include "assembler.h"
#include "case_name.h"

using namespace assembler;

namespace {

// Statements run by the interpreter; each case is the body of a function
// over two int globals, i and s, and the test reads s afterwards.
struct FlowCase {
  const char* name;
  Bytes (*body)(int i, int s);
  double s;
};

Bytes Inc(int var) { return Op(kOpPostIncrement, Var(kTypeInt, var)); }
Bytes Set(int var, double v) { return Op(kOpAssign, Var(kTypeInt, var), Const(v)); }
Bytes AddTo(int var, const Bytes& v) { return Op(kOpAddAssign, Var(kTypeInt, var), v); }
Bytes Less(int var, double v) { return Op(kOpLess, Var(kTypeInt, var), Const(v)); }
Bytes Equal(int var, double v) { return Op(kOpEqual, Var(kTypeInt, var), Const(v)); }

class ControlFlowTest : public ::testing::TestWithParam<FlowCase> {};

TEST_P(ControlFlowTest, Runs) {
  Assembly a;
  int i = a.Global(kTypeInt), s = a.Global(kTypeInt);
  int fn = a.Function(kTypeVoid, {}, {}, GetParam().body(i, s));
  a.Link();
  a.Run(fn);
  EXPECT_EQ(a.Read(s), GetParam().s);
}

INSTANTIATE_TEST_SUITE_P(
    Statements, ControlFlowTest,
    ::testing::Values(
        // while (i < 5) s += i++;
        FlowCase{"while", [](int i, int s) { return While(Less(i, 5), AddTo(s, Inc(i))); }, 10},
        // while (1) { if (i == 3) break; i++; s++; }
        FlowCase{"whileBreak",
                 [](int i, int s) {
                   return While(Const(1), Block({If(Equal(i, 3), Stmt(kStmtBreak)), Inc(i), Inc(s)}));
                 },
                 3},
        // while (i < 6) { i++; if (i == 2) continue; s += i; }
        FlowCase{"whileContinue",
                 [](int i, int s) {
                   return While(Less(i, 6), Block({Inc(i), If(Equal(i, 2), Stmt(kStmtContinue)),
                                                   AddTo(s, Var(kTypeInt, i))}));
                 },
                 19},
        // do s++; while (0);
        FlowCase{"doWhileRunsOnce", [](int, int s) { return DoWhile(Inc(s), Const(0)); }, 1},
        // do { i++; if (i < 3) continue; s += 10; } while (i < 5);
        FlowCase{"doWhileContinueTestsTheCondition",
                 [](int i, int s) {
                   return DoWhile(Block({Inc(i), If(Less(i, 3), Stmt(kStmtContinue)), AddTo(s, Const(10))}),
                                  Less(i, 5));
                 },
                 30},
        // do { s++; break; } while (1);
        FlowCase{"doWhileBreak",
                 [](int, int s) { return DoWhile(Block({Inc(s), Stmt(kStmtBreak)}), Const(1)); }, 1},
        // for (i = 0; i < 4; i++) s += i;
        FlowCase{"for", [](int i, int s) { return For(Set(i, 0), Less(i, 4), AddTo(s, Var(kTypeInt, i)), Inc(i)); },
                 6},
        // for (i = 0; i < 5; i++) { if (i == 1) continue; s++; }  continue runs the increment
        FlowCase{"forContinueRunsTheIncrement",
                 [](int i, int s) {
                   return For(Set(i, 0), Less(i, 5), Block({If(Equal(i, 1), Stmt(kStmtContinue)), Inc(s)}),
                              Inc(i));
                 },
                 4},
        // for (;;) { if (i == 7) break; i++; } s = i;
        FlowCase{"forEmptyConditionAndBreak",
                 [](int i, int s) {
                   return Block({For(Op(kOpOne), Op(kOpOne), Block({If(Equal(i, 7), Stmt(kStmtBreak)), Inc(i)}),
                                     Op(kOpOne)),
                                 Op(kOpAssign, Var(kTypeInt, s), Var(kTypeInt, i))});
                 },
                 7},
        // if (0) s = 1; else s = 2;
        FlowCase{"ifElse", [](int, int s) { return If(Const(0), Set(s, 1), Set(s, 2)); }, 2},
        FlowCase{"ifThen", [](int, int s) { return Block({If(Const(3), Set(s, 1), Set(s, 2)), AddTo(s, Const(5))}); },
                 6},
        // for (i = 0; i < 3; i++) for (;;) { s++; break; }  break leaves the inner loop only
        FlowCase{"breakLeavesTheInnermostLoop",
                 [](int i, int s) {
                   return For(Set(i, 0), Less(i, 3),
                              For(Op(kOpOne), Op(kOpOne), Block({Inc(s), Stmt(kStmtBreak)}), Op(kOpOne)), Inc(i));
                 },
                 3}),
    CaseName());

// switch (sel) { case 1: s += 1; case 2: s += 2; break; default: s += 100; case 5: s += 5; }
Bytes SampleSwitch(int sel, int s, bool withDefault) {
  Bytes c1 = AddTo(s, Const(1));
  Bytes c2 = AddTo(s, Const(2)) + Stmt(kStmtBreak);
  Bytes d = AddTo(s, Const(100));
  Bytes c5 = AddTo(s, Const(5));
  Bytes body = c1 + c2 + (withDefault ? d : Bytes()) + c5;
  int at2 = Len(c1);
  int atDefault = at2 + Len(c2);
  int at5 = atDefault + (withDefault ? Len(d) : 0);
  return Switch(Var(kTypeDouble, sel), body, withDefault ? atDefault : Len(body),
                {{1, 0}, {2, at2}, {5, at5}});
}

struct SwitchCase {
  double selector;
  bool withDefault;
  double s;
};

class SwitchTest : public ::testing::TestWithParam<SwitchCase> {};

TEST_P(SwitchTest, JumpsToItsCaseAndFallsThrough) {
  Assembly a;
  int sel = a.Global(kTypeDouble), s = a.Global(kTypeInt);
  int fn = a.Function(kTypeVoid, {}, {},
                      Block({SampleSwitch(sel, s, GetParam().withDefault), AddTo(s, Const(1000))}));
  a.Link();
  TypedStore(a.program->VarRecords[sel].address, kTypeDouble, GetParam().selector);
  a.Run(fn);
  EXPECT_EQ(a.Read(s), GetParam().s);
}

INSTANTIATE_TEST_SUITE_P(Statements, SwitchTest,
                         ::testing::Values(SwitchCase{1, true, 1003}, SwitchCase{2, true, 1002},
                                           SwitchCase{5, true, 1005}, SwitchCase{9, true, 1105},
                                           SwitchCase{9, false, 1000}, SwitchCase{1.9, false, 1003},
                                           SwitchCase{-1.9, true, 1105}));

TEST(ControlFlow, ContinueInsideASwitchGoesToTheLoop) {
  // for (i = 0; i < 3; i++) { switch (i) { case 1: continue; } s++; }
  Assembly a;
  int i = a.Global(kTypeInt), s = a.Global(kTypeInt);
  Bytes body = Stmt(kStmtContinue);
  Bytes sw = Switch(Var(kTypeInt, i), body, Len(body), {{1, 0}});
  int fn = a.Function(kTypeVoid, {}, {}, For(Set(i, 0), Less(i, 3), Block({sw, Inc(s)}), Inc(i)));
  a.Link();
  a.Run(fn);
  EXPECT_EQ(a.Read(s), 2.0);
  EXPECT_EQ(a.Read(i), 3.0);
}

TEST(ControlFlow, ReturnLeavesNestedLoopsAndSwitches) {
  Assembly a;
  int i = a.Global(kTypeInt);
  Bytes ret = Return(Const(42));
  Bytes sw = Switch(Const(0), ret, 0, {});
  int fn = a.Function(kTypeInt, {}, {},
                      Block({While(Const(1), For(Op(kOpOne), Op(kOpOne), Block({Inc(i), sw}), Op(kOpOne))),
                             Return(Const(1))}));
  a.Link();
  EXPECT_EQ(a.Run(fn), 42.0);
  EXPECT_EQ(a.Read(i), 1.0);
}

}  // namespace
