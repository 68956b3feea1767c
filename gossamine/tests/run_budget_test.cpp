// Scripts that run without end: a call from the host stops once it has run
// its budget, with one run-time error line and 0.0, gives everything back,
// and the program goes on working.
#include <chrono>
#include <thread>

#include "case_name.h"
#include "compile_fixture.h"
#include "script_program.h"

namespace {

constexpr char kTooLong[] = "Runtime error: run too long (endless loop?), the call ends with 0\n";

// Budgets small enough for a test, large enough for the finite calls.
constexpr int64_t kTestBudget = 200000;

int Count(const std::string& text, const std::string& part) {
  int n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

int gHostCalls = 0;
ScriptProgram* gProgram = nullptr;
int gCallBack = -1;

int Nothing() { return ++gHostCalls; }

// Calls back into the program that called it.
int Again() {
  ++gHostCalls;
  return static_cast<int>(gProgram->methods->Call(gProgram, gCallBack));
}

int Slow() {
  std::this_thread::sleep_for(std::chrono::milliseconds(2));
  return ++gHostCalls;
}

class RunBudgetTest : public CompileFixture {
 protected:
  // Compiles the source with the host functions nothing, again and slow.
  void BuildWithHost(const std::string& source) {
    gHostCalls = 0;
    Load(source);
    for (auto [fn, name] : {std::pair{reinterpret_cast<HostFunction>(Nothing), "nothing"},
                            std::pair{reinterpret_cast<HostFunction>(Again), "again"},
                            std::pair{reinterpret_cast<HostFunction>(Slow), "slow"}})
      ASSERT_EQ(compiler_->methods->AddFunction(compiler_, fn, TypeInt, name, 0), 0);
    ASSERT_NE(Compile(), nullptr) << CapturedMessages();
    gProgram = program_;
    CapturedMessages().clear();
  }
};

struct EndlessCase {
  const char* name;
  const char* body;  // the statements of spin()
};

class EndlessRunTest : public RunBudgetTest, public ::testing::WithParamInterface<EndlessCase> {};

TEST_P(EndlessRunTest, EndsWithOneLineAndTheProgramGoesOn) {
  BuildWithHost(std::string("int rounds;\n"
                            "int tree(int depth) { if (depth > 0) { tree(depth - 1); tree(depth - 1); } return 1; }\n"
                            "int spin() {\n") +
                GetParam().body +
                "\n  return 1;\n}\n"
                "int sum(int n) { int i; int s; s = 0; for (i = 1; i <= n; i++) s = s + i; return s; }\n");
  program_->runBudget = kTestBudget;
  const int arenaUsed = program_->arena->used;
  EXPECT_EQ(Call("spin"), 0.0);
  EXPECT_EQ(CapturedMessages(), kTooLong);
  EXPECT_EQ(program_->arena->used, arenaUsed) << "every frame given back";
  EXPECT_EQ(program_->stack->callTop, program_->stack->calls);
  EXPECT_EQ(program_->activeCalls, 0);

  EXPECT_EQ(Call("sum", 1000), 500500.0) << "the program runs normally afterwards";
  EXPECT_EQ(Call("spin"), 0.0) << "each call from the host has a budget of its own";
  EXPECT_EQ(Count(CapturedMessages(), "Runtime error"), 2) << CapturedMessages();
}

INSTANTIATE_TEST_SUITE_P(
    Loops, EndlessRunTest,
    ::testing::Values(EndlessCase{"EmptyWhile", "  while (1);"},
                      EndlessCase{"EmptyFor", "  for (;;);"},
                      EndlessCase{"DoWhile", "  do rounds++; while (rounds != -1 || 1);"},
                      EndlessCase{"ForWithoutTest", "  int i;\n  for (i = 0; ; i++) rounds = i;"},
                      EndlessCase{"ContinueOnly", "  while (rounds < 10) { rounds = 0; continue; }"},
                      EndlessCase{"NestedLoops",
                                  "  int i;\n  while (1) for (i = 0; i < 1000; i++) rounds = rounds + 1;"},
                      EndlessCase{"HostCallsInTheLoop", "  while (1) nothing();"},
                      // No loop at all: a call tree 60 deep never reaches the
                      // depth limit but would make 2^60 calls.
                      EndlessCase{"CallTree", "  tree(60);"},
                      EndlessCase{"CallTreeInLoop", "  while (1) tree(3);"},
                      EndlessCase{"ArrayInitialiser", "  while (1) { char a[120000] = \"x\"; }"}),
    CaseName());

struct RoundCase {
  const char* name;
  std::string round;  // statements of one round of an endless loop
  double cost;        // at least what the round takes, in instructions
};

class RoundCostTest : public RunBudgetTest, public ::testing::WithParamInterface<RoundCase> {};

// A jump back takes the length of the code it jumps over, and a local
// array's initialiser its bytes: a loop whose every round runs a long body
// or copies a large array ends after as much work as a short one.
TEST_P(RoundCostTest, EachRoundTakesItsCost) {
  BuildWithHost("int rounds;\nint g;\nint spin() { while (1) { rounds++;\n" + GetParam().round +
                "} return 1; }\nint counted() { return rounds; }\n");
  program_->runBudget = kTestBudget;
  EXPECT_EQ(Call("spin"), 0.0);
  EXPECT_EQ(CapturedMessages(), kTooLong);
  const double rounds = Call("counted");
  EXPECT_GT(rounds, 0.0);
  EXPECT_LE(rounds - 1, kTestBudget / GetParam().cost) << "every round but the last ran whole";
}

INSTANTIATE_TEST_SUITE_P(
    Rounds, RoundCostTest,
    ::testing::Values(RoundCase{"LongBody", Repeat("g = g + 1;\n", 500), 500},
                      RoundCase{"ArrayInitialiser", "{ char a[120000] = \"x\"; }\n",
                                120000.0 / kCopyBytesPerStep}),
    CaseName());

TEST_F(RunBudgetTest, FiniteWorkWithinTheBudgetIsNotCut) {
  BuildWithHost(
      "int work(int n) { int i; int s; s = 0; for (i = 0; i < n; i++) { s = s + 1; nothing(); } return s; }\n");
  program_->runBudget = kTestBudget;
  EXPECT_EQ(Call("work", 1000), 1000.0);
  EXPECT_EQ(CapturedMessages(), "");
  EXPECT_EQ(Call("work", 100000), 0.0);
  EXPECT_EQ(CapturedMessages(), kTooLong);
}

// Calls the host makes back into the program spend the budget of the call
// that is running.
TEST_F(RunBudgetTest, CallsBackFromTheHostShareTheBudget) {
  BuildWithHost(
      "int inner() { int i; int s; s = 0; for (i = 0; i < 1000; i++) s = s + i; return s; }\n"
      "int outer() { while (1) again(); return 1; }\n");
  program_->runBudget = kTestBudget;
  gCallBack = compiler_->methods->FindFunction(compiler_, "inner");
  EXPECT_EQ(Call("outer"), 0.0);
  // Each inner call runs some 1000 rounds of its loop; alone each would fit.
  EXPECT_GT(gHostCalls, 10);
  EXPECT_LT(gHostCalls, static_cast<int>(kTestBudget / 1000));
  EXPECT_GE(Count(CapturedMessages(), "run too long"), 1) << CapturedMessages();
  EXPECT_EQ(program_->activeCalls, 0);
  EXPECT_EQ(Call("inner"), 499500.0);
}

TEST_F(RunBudgetTest, ACallBackThatRunsOutEndsItsCallerToo) {
  BuildWithHost("int inner() { while (1); return 1; }\nint outer() { while (1) again(); return 1; }\n");
  program_->runBudget = kTestBudget;
  gCallBack = compiler_->methods->FindFunction(compiler_, "inner");
  EXPECT_EQ(Call("outer"), 0.0);
  EXPECT_EQ(gHostCalls, 1);
  EXPECT_EQ(Count(CapturedMessages(), "run too long"), 2) << "one line for each call that ended";
  EXPECT_EQ(program_->stack->callTop, program_->stack->calls);
}

// Work inside host functions is not counted; the clock ends a run that
// spends its time there.
TEST_F(RunBudgetTest, SlowHostFunctionsEndByTheClock) {
  BuildWithHost("int spin() { while (1) slow(); return 1; }\nint one() { slow(); return 1; }\n");
  program_->runBudget = INT64_MAX / 64;
  program_->runTimeLimit = std::chrono::milliseconds(100);
  EXPECT_EQ(Call("spin"), 0.0);
  EXPECT_EQ(CapturedMessages(), kTooLong);
  EXPECT_GE(gHostCalls, static_cast<int>(kHostCallsPerClockCheck)) << "the clock is read every so many calls";
  EXPECT_EQ(Call("one"), 1.0) << "the next call has its own time";
}

// The real budget: a patch script's work on a large skin fits easily, an
// endless loop ends.
TEST_F(RunBudgetTest, TheDefaultBudgetFitsRealWorkAndEndsEndlessLoops) {
  BuildWithHost(
      // Every character of a 10 MB skin file: 400000 lines of 25.
      "int skin() { char line[2048]; int n; int k; int found; found = 0;\n"
      "  for (n = 0; n < 400000; n++) {\n"
      "    nothing();\n"
      "    for (k = 0; k < 25; k++) { line[k] = 65 + k; if (line[k] == 70) found++; }\n"
      "  }\n"
      "  return found; }\n"
      "int spin() { for (;;); return 1; }\n");
  EXPECT_EQ(program_->runBudget, kRunBudget);
  EXPECT_EQ(program_->runTimeLimit, kRunTimeLimit);
  // The count is under test here, not the clock behind the host calls: a
  // build under a sanitizer on a loaded machine may take the clock's whole
  // time for this work.
  program_->runTimeLimit = std::chrono::hours(1);
  EXPECT_EQ(Call("skin"), 400000.0);
  EXPECT_EQ(CapturedMessages(), "");
  EXPECT_EQ(Call("spin"), 0.0);
  EXPECT_EQ(CapturedMessages(), kTooLong);
}

}  // namespace
