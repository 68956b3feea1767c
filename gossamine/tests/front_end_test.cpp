// Diagnostics of the declaration, expression and statement compilers, and
// what compiled scripts compute, through the engine's interface.
#include <regex>

#include "case_name.h"
#include "compile_fixture.h"

namespace {

// "E34@2 W2@3": code and printed line of every message, in order.
std::string Codes(const std::string& diagnostics) {
  // Group 2 is the letter, group 3 the code without its leading zeros and group 4 the printed
  // line, so "Error! E0034: line(2) ..." becomes "E34@2". The message text is not captured, which
  // leaves the wording to the tests of the text tables. The expression is static because building
  // a regex is slow and this runs once for each case.
  static const std::regex line(R"((Error|Warning)! ([EW])0*(\d+): line\((\d+)\))");
  std::string result;
  // The default-constructed iterator is the end mark. Anything between two matches is skipped, so
  // captured output that does not have the form of a diagnostic line leaves no trace in the
  // result.
  for (std::sregex_iterator it(diagnostics.begin(), diagnostics.end(), line), end; it != end;
       ++it) {
    // The space goes before every entry but the first. No trailing space is left, and output
    // without diagnostics gives "", which is how the tables write a clean compile.
    if (!result.empty()) result += ' ';
    result += (*it)[2].str() + (*it)[3].str() + "@" + (*it)[4].str();
  }
  return result;
}

// One script and the diagnostics it must cause. The order of the codes counts as much as the
// codes, because the test compares the whole string.
struct DiagnosticCase {
  const char* name;
  // The source, one string for each line, so the number after '@' is the position in this list
  // counted from 1. A number one past the end is possible: MissingClosingBrace has two lines and
  // reports E25@3, where the source ends.
  std::vector<std::string> lines;
  const char* codes;
};

// The parameter comes in through WithParamInterface because CompileFixture already brings the
// gtest Test base. TestWithParam would bring that base a second time.
class DiagnosticTest : public CompileFixture,
                       public ::testing::WithParamInterface<DiagnosticCase> {};

const DiagnosticCase kDiagnosticCases[] = {
    {"CleanProgram", {"int f() { return 1; }"}, ""},
    {"ShortIsInt", {"short x; unsigned short y;", "int f() { return sizeof(x) * 10 + sizeof(y); }"}, ""},
    {"FunctionWithoutTypeIsInt", {"f() { return 1; }"}, ""},
    {"MainWithoutTypeIsNoDeclaration", {"main() {}"}, "E1@1 E1@1 E1@1 E1@1 E1@1"},
    {"IntMainWithoutReturnWarns", {"int main() {", "}"}, "W1@2"},
    {"PrototypeThenDefinition", {"int f(int);", "int f(int a) { return a; }"}, ""},
    {"PrototypeParameterCount", {"int f(int);", "int f(int a, int b);"}, "E44@2"},
    {"PrototypeReturnType", {"int f(int);", "double f(int a);"}, "E51@2"},
    {"PrototypeParameterType", {"int f(int);", "int f(float a);"}, "E52@2"},
    {"PrototypeArrayAgainstScalar", {"int f(int);", "int f(float a[]);"}, "E52@2 E52@2"},
    {"SecondDefinition", {"int f() { return 1; }", "int f() { return 2; }"}, "E20@2"},
    {"UnnamedParameterInDefinition", {"int f(int) { return 1; }"}, "E2@1"},
    {"VoidParameterWithName", {"int f(void x);"}, "E16@1"},
    {"VoidParameterAfterOthers", {"int f(int a, void);"}, "E16@1"},
    {"VoidParameterListIsEmpty", {"int f(void) { return 1; }", "int g() { return f(); }"}, ""},
    {"ParameterTwice", {"int f(int a, int a);"}, "E17@1"},
    {"LocalTwice", {"int f() {", " int i; int i;", " return 0; }"}, "E3@2"},
    {"LocalRepeatsParameter", {"int f(int a) {", " int a;", " return 0; }"}, "E3@2"},
    {"NestedBlockMayHide", {"int f(int a) {", " { int a; a = 1; }", " return a; }"}, ""},
    {"GlobalTwice", {"int x;", "int x;"}, "E3@2"},
    {"VariableNamedLikeFunction", {"int f();", "int f;"}, "E19@2"},
    {"FunctionNamedLikeVariable", {"int f;", "int f();"}, "E18@2"},
    {"AutoAtFileLevel", {"auto int x;"}, "E29@1"},
    {"AutoFunction", {"auto int f();"}, "E28@1"},
    {"ExternLocal", {"int f() {", " extern int x;", " return 0; }"}, "E29@2"},
    {"VoidGlobal", {"void v;"}, "E13@1"},
    {"MissingSemicolon", {"int x", "int y;"}, "E8@2 E15@2"},
    {"IdentifierWithoutType", {"x;"}, "E15@1"},
    {"StrayToken", {"int x;", "5;"}, "E1@2"},
    {"DeclaratorNotIdentifier", {"int 5;"}, "E2@1 E8@1"},
    {"ChainedAssignment", {"int f() { int a; int b; int c;", " a = b = c;", " return 0; }"}, "E34@2"},
    {"ParenthesisedAssignment", {"int f() { int a; int b; int c;", " a = (b = c);", " return 0; }"}, ""},
    {"ConditionalMixedNumbers", {"int f(int c) { double x;", " x = c ? 1 : 2.5;", " return 0; }"}, ""},
    {"ConditionalArrayAndNumber", {"int f(int c) { int x; int arr[2];", " x = c ? arr : 1;", " return 0; }"}, "E39@2"},
    {"IncrementConst", {"const int k = 1;", "int f() { ++k; return 0; }"}, "E46@2"},
    {"IncrementConstant", {"int f() {", " ++5;", " return 0; }"}, "E34@2"},
    {"DoublePostIncrement", {"int f() { int x;", " x++ ++;", " return 0; }"}, "E8@2"},
    {"AssignToConst", {"const int k = 1;", "int f() { k = 2; return 0; }"}, "E46@2"},
    {"CallResultAsSubscript", {"int g() { return 0; }", "int f() { int a[3];", " return a[g()]; }"}, "E41@3"},
    {"ComputedSubscript", {"int g() { return 0; }", "int f() { int a[3];", " return a[g() + 0]; }"}, ""},
    {"TooManySubscripts", {"int f() { int i; int a[3][4];", " return a[i][i][i]; }"}, "E40@2"},
    {"SubscriptOnScalar", {"int f() { int i;", " return i[0]; }"}, "E40@2"},
    {"MissingBracket", {"int f() { int a[3];", " return a[1; }"}, "E24@2"},
    {"SizeofWithoutParentheses", {"int f() { int x;", " return sizeof x; }"}, "E36@2"},
    {"CallArgumentCount", {"int g(int a) { return a; }", "int f() { return g(1, 2); }"}, "E44@2"},
    {"CallTrailingComma", {"int g(int a) { return a; }", "int f() { return g(1,); }"}, ""},
    {"ArrayArgumentMatches", {"int g(char p[]) { return 0; }", "int f() { char s[10];", " return g(s); }"}, ""},
    {"ArrayArgumentWrongElement", {"int g(int p[]) { return 0; }", "int f() { char s[10];", " return g(s); }"}, "E45@3"},
    {"NumberForArrayParameter", {"int g(int p[]) { return 0; }", "int f() { return g(1); }"}, "E45@2"},
    {"IdentifierInConstant", {"int n;", "int a[n + 1];"}, "E6@2"},
    {"CallBeforeDeclaration", {"int f() { return g(); }", "int g() { return 1; }"}, "E42@1"},
    {"RecursiveCall", {"int f(int n) { if (n) return f(n - 1); return 0; }"}, ""},
    {"VariableBeforeDeclaration", {"int f() { return y; }", "int y;"}, "E14@1"},
    {"BadNumber", {"int f() {", " return 12ab; }"}, "E7@2"},
    {"BadCharacter", {"int f() {", " return 'ab'; }"}, "E7@2"},
    {"EmptyWhileBody", {"int f() { int i;", " while (i < 10) ;", " while (i) {}", " return 0; }"}, ""},
    {"EndlessFor", {"int f() { for (;;) { return 1; } }"}, ""},
    {"BreakAfterInnerLoop", {"int f() { int a; int b;", " while (a) { while (b) { } break; }", " return 0; }"}, ""},
    {"BreakOutsideLoop", {"int f() {", " break;", " return 0; }"}, "E49@2"},
    {"ContinueOutsideLoop", {"int f() {", " continue;", " return 0; }"}, "E50@2"},
    {"ContinueInSwitch", {"int f(int x) {", " switch (x) { case 1: continue; }", " return 0; }"}, "E50@2"},
    {"DuplicateCase", {"int f(int x) { int y;", " switch (x) { case 1: y = 1; break; case 1: ; }", " return 0; }"}, "E57@2"},
    {"DuplicateDefault", {"int f(int x) {", " switch (x) { default: ; default: ; }", " return 0; }"}, "E58@2"},
    {"BreakInBlockInCase", {"int f(int x) {", " switch (x) { case 1: { break; } }", " return 0; }"}, "E49@2"},
    {"CaseInBlockInCase", {"int f(int x) {", " switch (x) { case 1: { case 2: ; } }", " return 0; }"}, "E55@2"},
    {"CaseAsLoopBodyInSwitch", {"int f(int x) { int y;", " switch (x) { case 1: while (y) case 2: y = 0; }", " return 0; }"}, "E55@2"},
    {"CaseOutsideSwitch", {"int f() {", " case 1: ;", " return 0; }"}, "E55@2"},
    {"DefaultOutsideSwitch", {"int f() {", " default: ;", " return 0; }"}, "E56@2"},
    {"MissingReturnValue", {"int f() {", "}"}, "W1@2"},
    {"VoidReturnsValue", {"void g() {", " return 1; }"}, "E48@2"},
    {"IntReturnsNothing", {"int h() {", " return; }"}, "E48@2"},
    {"MeaninglessStatements", {"int g() { return 0; }", "int f() { int x;", " x;", " 5;", " g();", " x + 1;", " return 0; }"}, "W2@3 W2@4"},
    {"DeclarationAfterStatement", {"int f() { int x;", " x = 1; int y;", " return 0; }"}, "E33@2 E14@2"},
    {"DoWhileWithoutSemicolon", {"int f() { int x;", " do x++; while (x < 3)", " return 0; }"}, "E8@3 W2@3 W1@3"},
    {"DoWithoutWhile", {"int f() { int x;", " do x++; until (x);", " return 0; }"}, "E47@2"},
    {"MissingConditionParenthesis", {"int f() { int x;", " while x) x = 0;", " return 0; }"}, "E36@2"},
    {"MissingClosingParenthesis", {"int f() { int x;", " if (x x = 0;", " return 0; }"}, "E5@2"},
    {"MissingColon", {"int f(int x) {", " return x ? 1 2; }"}, "E4@2"},
    {"ArithmeticOnArray", {"int f() { int a[2];", " return a + 1; }"}, "E35@2"},
    {"NegatedArray", {"int f() { int a[2];", " return -a; }"}, "E35@2"},
    {"ArrayInitialiserTooLong", {"int a[2] = {1, 2, 3};"}, "E25@1"},
    {"UnknownArraySize", {"int a[];"}, "E26@1"},
    {"ZeroArraySize", {"int a[0];"}, "E26@1 E26@1"},
    {"StringTooLong", {"char s[2] = \"abc\";"}, "E31@1"},
    {"UnsignedArrayInitialiser", {"unsigned int u[2] = {1, 2};"}, "E26@1 E8@1 E1@1 E1@1 E1@1 E1@1 E1@1"},
    {"NumericArrayWithoutBraces", {"int a[2] = 5;"}, "E27@1 E8@1"},
    {"OpenInnerDimension", {"int m[2][] = {1, 2};"}, "E26@1 E26@1"},
    {"StringForTwoDimensions", {"char t[2][4] = \"abc\";"}, "E38@1"},
    {"MissingClosingBrace", {"int f() {", " return 0;"}, "E25@3"},
    {"UnknownCharacter", {"int f() {", " return 1 % 2; }"}, "E9@2 E8@2 W2@2"},
    {"LonelyLineFeedAfterSwallowedCr", {"int f() { return 'a\r\nb; }"}, "E10@1 E7@1 E9@1 E8@1 E14@1"},
    // Sources whose code once crashed the host: now refused.
    // A label whose position would be recorded in a loop's or an if's own
    // code, not in the switch body the offsets count from.
    {"CaseInLoopInSwitch",
     {"int f(int x) { int y; int z; y = 1;",
      " switch (x) while (y) { z = 1 + 1; case 1: z = 5; y = 0; }", " return z; }"},
     "E55@2"},
    {"DefaultInLoopInSwitch",
     {"int f(int x) { int y;", " switch (x) while (y) { default: y = 0; }", " return y; }"},
     "E56@2"},
    {"CaseInIfInSwitch",
     {"int f(int x) { int y;", " switch (x) if (y) { case 1: y = 5; }", " return y; }"}, "E55@2"},
    {"CaseInDoInSwitch",
     {"int f(int x) { int y;", " switch (x) do { case 1: y = 0; } while (y);", " return y; }"},
     "E55@2"},
    {"CaseInForInSwitchBlock",
     {"int f(int x) { int y;", " switch (x) { for (;;) { case 1: break; } }", " return y; }"},
     "E55@2"},
    // The value of "?:" and of "," is no place to store into.
    {"AssignToComma", {"int a; int b;", "int f() { (a, b) = 7; return a; }"}, "E34@2"},
    {"AssignToConditional", {"int a; int b;", "int f(int c) { (c ? a : b) = 5; return a; }"},
     "E34@2"},
    {"AddToConditional", {"int a; int b;", "int f(int c) { (c ? a : b) += 5; return a; }"},
     "E34@2"},
    {"IncrementComma", {"int a; int b;", "int f() { (a, b)++; return a; }"}, "E34@2"},
    {"PreIncrementConditional", {"int a; int b;", "int f(int c) { ++(c ? a : b); return a; }"},
     "E34@2"},
    {"DecrementConditionalElements",
     {"int v[2];", "int f(int c) { (c ? v[0] : v[1])--; return v[0]; }"}, "E34@2"},
    // A function defined inside another one runs without the other's frame.
    {"NestedFunctionReadsParameter",
     {"int f(int p) {", " static int g() { return p; }", " return g(); }"}, "E14@2"},
    {"NestedFunctionReadsLocalCalledFromOutside",
     {"int g();", "int f() { int loc;", " static int g() { return loc; }", " loc = 4; return g(); }",
      "int h() { return g(); }"},
     "E14@3"},
    {"NestedFunctionWritesLocal",
     {"int f() { int loc;", " static int g() { loc = 1; return 0; }", " return g(); }"},
     "E14@2 E34@2"},
    {"NestedFunctionReadsLocalArray",
     {"int f() { int arr[3];", " static int g() { return arr[1]; }", " return g(); }"}, "E14@2"},
    {"NestedFunctionReadsBlockLocal",
     {"int f() { { int inner;", " static int g() { return inner; } }", " return 0; }"}, "E14@2"},
    {"NestedFunctionTwoLevelsDown",
     {"int f(int p) {", " static int g() {", "  static int h() { return p; }", "  return h(); }",
      " return g(); }"},
     "E14@3"},
    // Case values convert like the selector: 3000000000 and -1294967296 are
    // one label.
    {"CaseValuesEqualAfterConversion",
     {"int f(int x) {", " switch (x) { case 3000000000: ; case -1294967296: ; }", " return 0; }"},
     "E57@2"},
};

TEST_P(DiagnosticTest, ReportsTheseCodesAndLines) {
  const DiagnosticCase& test = GetParam();
  // Build answers null for a refused script. The printed messages are in the shared capture buffer
  // by then, and are read from there.
  ScriptProgram* program = Build(CrLf(test.lines));
  EXPECT_EQ(Codes(CapturedMessages()), test.codes) << CapturedMessages();
  // Codes start with E or W, so an 'E' anywhere in the expected string means at least one error. A
  // single error must refuse the program, while warnings alone must not: "W1@2" still builds,
  // "E8@3 W2@3 W1@3" does not.
  bool hasError = std::string(test.codes).find('E') != std::string::npos;
  EXPECT_EQ(program == nullptr, hasError);
}

// ValuesIn takes the whole array, so a row added to the table becomes a test with no other change.
// The row's name must suit gtest, which refuses duplicate parameter names and allows only letters,
// digits and underscores in them.
INSTANTIATE_TEST_SUITE_P(Compiler, DiagnosticTest, ::testing::ValuesIn(kDiagnosticCases),
                         CaseName());

}  // namespace

namespace {

int Twice(int value) { return value * 2; }
// Holds the latest text only, since AddLine overwrites it. A test that calls AddLine twice sees
// the second text.
std::string gLastLine;
void AddLine(const char* text) { gLastLine = text; }
// Writes five bytes, the four letters and the closing zero, so the script's array must have at
// least that much room.
void GetSkinName(char* out) { std::strcpy(out, "Blue"); }
// Reads exactly two elements, whatever the size of the array, so the caller must pass at least
// two.
int Sum(int* values) { return values[0] + values[1]; }

// Gives scripts two host functions and one host variable. The tests load the source, call Register
// and then compile. Registration has to come before Compile because a name must be known where the
// script uses it: a call to an unknown function is an error, as the CallBeforeDeclaration row
// shows.
class HostSymbolTest : public CompileFixture {
 protected:
  // Returns void because the ASSERT macros need that. A failed ASSERT leaves only this method, not
  // the test that called it, and is still recorded as a failure.
  void Register() {
    // The cast brings functions of different signatures to the one type AddFunction takes, so the
    // compiler knows the real signature only from the arguments after it: the result type, the
    // script's name for the function, the number of parameters and then that many types. They must
    // match the C++ function, or the call is made with the wrong kinds of values. The result 0
    // means success and is not a position, since the second registration answers 0 too.
    ASSERT_EQ(compiler_->methods->AddFunction(compiler_, reinterpret_cast<HostFunction>(Twice),
                                              TypeInt, "twice", 1, TypeInt),
              0);
    ASSERT_EQ(compiler_->methods->AddFunction(compiler_, reinterpret_cast<HostFunction>(Sum),
                                              TypeInt, "sum", 1, TypeIntPtr),
              0);
    // The address is handed over, not the value, so a script's assignment lands in hostValue_
    // itself. Being a member of the fixture, it lives as long as the test that runs the script.
    ASSERT_GE(compiler_->methods->AddVariable(compiler_, &hostValue_, TypeInt, "hostValue"), 0);
  }

  int hostValue_ = 20;
};

TEST_F(HostSymbolTest, ScriptUsesHostFunctionsAndVariables) {
  Load(CrLf({"int f() { int a[2] = {3, 4}; hostValue = hostValue + 1;",
             " return twice(hostValue) + sum(a); }"}));
  Register();
  ASSERT_NE(Compile(), nullptr) << CapturedMessages();
  // hostValue goes from 20 to 21, twice gives 42 and sum adds 3 + 4 = 7, together 49.
  EXPECT_EQ(Call("f"), 49.0);
  EXPECT_EQ(hostValue_, 21);
  // Host and script functions share one numbering: twice and sum take positions 0 and 1, so the
  // script's first function is at 2.
  EXPECT_EQ(compiler_->methods->FindFunction(compiler_, "f"), 2);
}

// Text goes from host to script when GetSkinName fills the script's own array, and from script to
// host when AddLine receives a literal and then that array. The comparison with 'B' shows that the
// script can read what the host wrote. This test registers its own two functions and does not need
// Register.
TEST_F(HostSymbolTest, PatchScriptPassesTextsBothWays) {
  Load(CrLf({"void PatchSKI() {", "  char name[32];", "  GetSkinName(name);",
             "  AddLine(\"skin=\");", "  if (name[0] == 'B') AddLine(name);", "}"}));
  ASSERT_EQ(compiler_->methods->AddFunction(compiler_, reinterpret_cast<HostFunction>(AddLine),
                                            TypeVoid, "AddLine", 1, TypeCharPtr),
            0);
  ASSERT_EQ(compiler_->methods->AddFunction(compiler_, reinterpret_cast<HostFunction>(GetSkinName),
                                            TypeVoid, "GetSkinName", 1, TypeCharPtr),
            0);
  ASSERT_NE(Compile(), nullptr) << CapturedMessages();
  Call("PatchSKI");
  // AddLine("skin=") ran first and was overwritten. "Blue" is left only if the host's text reached
  // the array and the condition held.
  EXPECT_EQ(gLastLine, "Blue");
}

const char* gFound = nullptr;
// Remembers the address as well as returning it, so that IsFound can later compare what came back
// through the script with the real pointer.
const char* Find(const char* text) { return gFound = std::strchr(text, 'k'); }
// The address arrives as a double, which holds whole numbers exactly up to 2 to the power of 53.
// For an address below that the comparison is exact, and a single lost bit makes it fail.
int IsFound(double address) { return gFound != nullptr && address == static_cast<double>(reinterpret_cast<std::uintptr_t>(gFound)); }

// A host function with an address result (like the C library's getenv or
// strncpy) gives the script an unsigned number it can test and pass on.
TEST_F(HostSymbolTest, AddressResultIsAnUnsignedNumberInExpressions) {
  // The address is used in three ways: stored in a double, compared with 0 and passed on as an
  // argument. Find gives the same address each time, because s does not move during the call.
  Load(CrLf({"int f() { char s[8] = \"skin\"; double p;", "  p = Find(s);",
             "  if (Find(s) != 0 && p > 0) return IsFound(Find(s)) + 10;", "  return 0; }"}));
  ASSERT_EQ(compiler_->methods->AddFunction(compiler_, reinterpret_cast<HostFunction>(Find),
                                            TypeCharPtr, "Find", 1, TypeCharPtr),
            0);
  ASSERT_EQ(compiler_->methods->AddFunction(compiler_, reinterpret_cast<HostFunction>(IsFound),
                                            TypeInt, "IsFound", 1, TypeDouble),
            0);
  ASSERT_NE(Compile(), nullptr) << CapturedMessages();
  // The results tell the failures apart: 11 is 1 from IsFound plus 10, 10 would mean that the
  // address changed on its way, and 0 that one of the two tests in the condition was false.
  EXPECT_EQ(Call("f"), 11.0);
}

// Like DiagnosticCase, but for scripts compiled with the host's symbols registered. Each row must
// expect an error, because the test demands that Compile gives no program.
struct HostDiagnosticCase {
  const char* name;
  std::vector<std::string> lines;
  const char* codes;
};

// Derives from HostSymbolTest to reuse Register, and adds only the parameter.
class HostDiagnosticTest : public HostSymbolTest,
                           public ::testing::WithParamInterface<HostDiagnosticCase> {};

TEST_P(HostDiagnosticTest, ReportsTheseCodesAndLines) {
  Load(CrLf(GetParam().lines));
  Register();
  EXPECT_EQ(Compile(), nullptr);
  EXPECT_EQ(Codes(CapturedMessages()), GetParam().codes) << CapturedMessages();
}

// Host symbols clash and are checked much like the script's own. A wrong argument count gives E44
// and a number for an array E45, as for script functions, and a variable that repeats a name gives
// E3 or E19 depending on what holds it. Declarations differ: a script may declare its own function
// and define it later, but even a bare declaration of a host function is refused with E20.
INSTANTIATE_TEST_SUITE_P(
    Compiler, HostDiagnosticTest,
    ::testing::Values(
        HostDiagnosticCase{"DefinesHostFunction", {"int twice(int v) { return v; }"}, "E20@1"},
        HostDiagnosticCase{"DeclaresHostFunction", {"int x;", "int twice(int v);"}, "E20@2"},
        HostDiagnosticCase{"HostArgumentCount", {"int f() { return twice(1, 2); }"}, "E44@1"},
        HostDiagnosticCase{"HostArrayArgument", {"int f() { return sum(5); }"}, "E45@1"},
        HostDiagnosticCase{"HostVariableTwice", {"int hostValue;"}, "E3@1"},
        HostDiagnosticCase{"VariableNamedLikeHostFunction", {"int sum;"}, "E19@1"}),
    CaseName());

}  // namespace
