// Sources from strangers: whatever they hold ends in messages and no
// program, never in a crash, a hang or a write outside the engine's memory.
#include <random>

#include "case_name.h"
#include "compile_fixture.h"

namespace {

// A source to compile and a text that the captured messages must contain. The source is a
// std::string because many of the texts are assembled by repetition and reach hundreds of
// thousands of characters. The long-source tests further down reuse this struct with a different
// reading of expectedMessage.
struct HostileCase {
  const char* name;
  std::string source;
  const char* expectedMessage;  // a line the compile must print
};

class HostileSourceTest : public CompileFixture,
                          public ::testing::WithParamInterface<HostileCase> {};

// These three texts carry no "line(n)" part, unlike many of the messages in the table. The closing
// line break is part of the match, so nothing may follow the wording on its line.
const char kTooDeep[] = "Source nested too deeply\n";
const char kOutOfMemory[] = "Out of memory\n";
const char kTooManyErrors[] = "Error! E0059: Too many errors\n";

// The sizes are chosen to pass one limit at a time. A hundred thousand nested parentheses exhaust
// the depth, 70001 ints need 280004 bytes of arena, and 101 rows of 3000 chars need 303000. The
// dimensions in HugeArray multiply to 10,000,000,000, beyond a 32-bit int, so the size must not
// wrap to something that fits. Some inputs end in a less obvious message: nested initialiser
// braces stop at E0031 before the depth limit, and an overlong library name is reported as a
// missing quote although the quote is there.
const HostileCase kHostileCases[] = {
    {"DeepParentheses", "int f() { return " + Repeat("(", 100000) + "1; }", kTooDeep},
    {"DeepUnaryChain", "int f() { return " + Repeat("-", 100000) + "1; }", kTooDeep},
    {"DeepIncrementChain", "int f() { int x; " + Repeat("++", 100000) + "x; }", kTooDeep},
    {"DeepBlocks", "int f() { " + Repeat("{", 100000), kTooDeep},
    {"DeepIfs", "int f() { " + Repeat("if (1) ", 100000) + "; }", kTooDeep},
    {"DeepLoops", "int f() { " + Repeat("while (1) ", 100000) + "; }", kTooDeep},
    {"DeepConstant", "int k = " + Repeat("(", 100000) + "1;", kTooDeep},
    {"DeepConstantNegation", "int k = " + Repeat("!", 100000) + "1;", kTooDeep},
    {"DeepConditional", "int k = " + Repeat("1 ? ", 100000) + "1;", kTooDeep},
    {"ManyDimensions", "int a" + Repeat("[1]", 100000) + ";", kTooDeep},
    {"DeepInitialiserBraces", "int a[1] = " + Repeat("{", 100000),
     "Error! E0031: line(1) Too many initializers\n"},
    {"DeepLocalFunctions", "int f() { " + Repeat("static int g() { ", 10000), kTooDeep},
    {"DeepSizeof", "int k = " + Repeat("sizeof(", 100000), kTooDeep},
    {"HugeArray", "int a[100000][100000];", kOutOfMemory},
    {"ArrayBeyondIntRange", "double a[2147483647][2147483647][2147483647];", kOutOfMemory},
    {"HugeDimensionConstant", "char a[1e300];", kOutOfMemory},
    {"ArrayLargerThanArena", "char s[256001];", kOutOfMemory},
    {"LocalArrayLargerThanArena", "int f() { int a[100000]; return 0; }", kOutOfMemory},
    {"InitialiserTooLongForArena", "int a[] = {" + Repeat("1,", 70000) + "1};", kOutOfMemory},
    {"StringTooLongForArena", "char s[] = \"" + std::string(300000, 'x') + "\";", kOutOfMemory},
    {"StringInDimensionTooLongForArena",
     "int a[sizeof(\"" + std::string(300000, 'x') + "\")];", kOutOfMemory},
    {"StringInParameterDimensionTooLongForArena",
     "int f(int a[sizeof(\"" + std::string(300000, 'x') + "\")]);", kOutOfMemory},
    {"StringExpressionTooLongForArena",
     "int f() { return sizeof(\"" + std::string(300000, 'x') + "\"); }", kOutOfMemory},
    {"ManyStringsFillTheArena",
     "int f() { return " + Repeat("sizeof(\"" + std::string(1000, 'y') + "\") + ", 300) + "0; }",
     kOutOfMemory},
    {"OpenDimensionStringsFillTheArena",
     "char t[][3000] = {" + Repeat("\"ab\",", 100) + "\"ab\"};", kOutOfMemory},
    {"UnterminatedString", "int f() { return \"abc", "Error! E0011: Expected symbol \"\n"},
    {"UnterminatedStringInDimension", "int a[sizeof(\"abc", "Error! E0011: Expected symbol \"\n"},
    {"UnterminatedStringInParameterDimension", "int f(int a[sizeof(\"abc",
     "Error! E0011: Expected symbol \"\n"},
    {"UnterminatedStringEscape", "int f() { return \"abc\\", "Error! E0011: Expected symbol \"\n"},
    {"HugeNumber", "int k = 1" + std::string(1000, '0') + ";",
     "Error! E0007: line(1) Incorrect number format\n"},
    {"LongCharacterConstant", "int k = '" + std::string(1000, 'c') + "';",
     "Error! E0007: line(1) Incorrect number format\n"},
    {"UnterminatedCharacterAtEnd", "int k = 'a", "Error! E0010: line(1) Expected symbol '\n"},
    {"LongIdentifier", "int " + std::string(100000, 'v') + " = ;",
     "Error   messages: 1\n"},
    {"ClosingBraces", Repeat("}", 1000), kTooManyErrors},
    {"OpeningBracesAtFileLevel", Repeat("{", 1000), kTooManyErrors},
    {"TruncatedFunction", "int f(int a) { if (a) { return (1 + ", "Error   messages: 5\n"},
    {"TruncatedDeclaration", "int f(int a, ", "Error! E0005: line(1) Expected  symbol ')'\n"},
    {"TruncatedSwitch", "int f(int a) { switch (a) { case", "Error! E0004: line(1) Expected  symbol ':'\n"},
    {"TruncatedInitialiser", "int a[3] = {1, 2", "Error! E0025: line(1) Expected symbol '}'\n"},
    {"TruncatedDirective", "#include <", "Error! E0062: line(1) Expected symbol '>'\n"},
    {"LongLibraryName", "#include \"" + std::string(5000, 'l') + "\"",
     "Error! E0011: line(1) Expected symbol \"\n"},
};

TEST_P(HostileSourceTest, EndsWithMessagesAndNoProgram) {
  EXPECT_EQ(Build(GetParam().source), nullptr);
  // The line may stand anywhere in the output, as a broken source can print other messages around
  // it. On failure the dump is cut to 2000 characters, because such output can be very long.
  EXPECT_NE(CapturedMessages().find(GetParam().expectedMessage), std::string::npos)
      << CapturedMessages().substr(0, 2000);
}

INSTANTIATE_TEST_SUITE_P(Compiler, HostileSourceTest, ::testing::ValuesIn(kHostileCases),
                         CaseName());

class SourceSizeTest : public CompileFixture {};

// The largest source compiles; one byte more is refused whole, with the
// fatal line that names the limit, before any of it is read.
TEST_F(SourceSizeTest, LargerThanTheLimitIsRefusedNamingIt) {
  // These are 23 bytes, counting the carriage return and line feed. The padding below is worked
  // out from this length, so the function can be changed without touching the rest.
  const std::string function = "int f() { return 7; }\r\n";
  // Spaces fill the source up to exactly kMaxSourceBytes. With the 2097152 named in the message
  // below, that makes 2097129 spaces.
  std::string largest = function + std::string(kMaxSourceBytes - function.size(), ' ');
  // An ASSERT rather than an EXPECT, since Call needs a program to run.
  ASSERT_NE(Build(largest), nullptr) << CapturedMessages();
  EXPECT_EQ(Call("f"), 7);

  // The second build starts from a fresh fixture, so messages and state of the first cannot mix
  // in. The framework has already called SetUp and will call TearDown at the end, so this order
  // keeps the calls paired.
  TearDown();
  SetUp();
  EXPECT_EQ(Build(largest + " "), nullptr);
  // The whole text is compared, not searched, so a further message from reading the source would
  // fail the test.
  EXPECT_EQ(Diagnostics(), "Error! E-006: Source larger than 2097152 bytes\n");
}

class RandomSourceTest : public CompileFixture {};

// Random bytes and random token soup: any result is fine but a crash.
TEST_F(RandomSourceTest, RandomInputNeverCrashes) {
  const char* pieces[] = {"int ", "char ", "x", "y", "f", "(", ")", "[", "]", "{", "}", ";", ",",
                          "=", "+", "*", "/", "-", "1", "2.5", "'a'", "\"s\"", "if ", "else ",
                          "while ", "for ", "switch ", "case ", "default", ":", "return ",
                          "static ", "?", "&&", "||", "!", "++", "--", "sizeof", "\r\n", "#",
                          "include ", "<", ">", "break;", "continue;", "do ", "/*", "*/", "//"};
  // The fixed seed gives the same sources on each run, so a crash can be reproduced.
  std::mt19937 random(12345);
  for (int round = 0; round < 300; ++round) {
    std::string text;
    // Lengths run from 0 to 399, counted in bytes or in pieces. An empty source is therefore
    // possible.
    int length = static_cast<int>(random() % 400);
    // Rounds 0, 3, 6 and so on, 100 of the 300, use raw bytes, zero bytes included. The other 200
    // join valid tokens, which get further into the parser than noise does.
    if (round % 3 == 0) {
      for (int i = 0; i < length; ++i) text += static_cast<char>(random() % 256);
    } else {
      for (int i = 0; i < length; ++i) text += pieces[random() % (sizeof pieces / sizeof pieces[0])];
    }
    // A fresh fixture for each round keeps one source from affecting the next. The calls pair up
    // with the framework's own SetUp before and TearDown after the test.
    CompileFixture::TearDown();
    CompileFixture::SetUp();
    // The result is ignored on purpose, since random text may happen to be a valid program.
    Build(text);
  }
}

}  // namespace

namespace {

// Long but flat sources compile in time proportional to their length.
class LongSourceTest : public CompileFixture, public ::testing::WithParamInterface<HostileCase> {};

// The number makes each name distinct, so no declaration repeats another. A count of 2 gives "int
// g0;" and "int g1;", each on its own line.
std::string NumberedGlobals(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += "int g" + std::to_string(i) + ";\r\n";
  return text;
}

// Builds one switch with the labels 0 to count - 1, with no duplicates among them. There is no
// break, so a matching label falls through the rest.
std::string NumberedCases(int count) {
  std::string text = "int f(int x) { int y; switch (x) {";
  for (int i = 0; i < count; ++i) text += " case " + std::to_string(i) + ": y = 1;";
  return text + " } return y; }";
}

// These sources are long without being deeply nested, so the depth limit must not stop them.
// LongElseIfChain has as many ifs as the refused DeepIfs, but each one hangs on an else.
// LongInitialiser needs 200004 bytes for its 50001 ints and still has to fit the arena.
// ManyArguments passes 50001 values to a function without parameters and so ends in an error.
const HostileCase kLongCases[] = {
    {"LongConstantSum", "int k = 1" + Repeat(" + 1", 100000) + ";", ""},
    {"LongComma", "int f() { int x; x = 1" + Repeat(", x", 100000) + "; return x; }", ""},
    {"ManyArguments", "double g() { return 0; } int f() { g(" + Repeat("1, ", 50000) + "1); return 0; }",
     "Error! E0044"},
    {"ManyGlobals", NumberedGlobals(50000), ""},
    {"ManyCases", NumberedCases(50000), ""},
    {"ManyStatements", "int f() { int x; " + Repeat("x = x + 1; ", 50000) + "return x; }", ""},
    {"LongInitialiser", "int a[] = {" + Repeat("1, ", 50000) + "1};", ""},
    // Operator and else-if chains are read, translated and run in loops.
    {"LongSum", "int f() { return 1" + Repeat(" + 1", 200000) + "; }", ""},
    {"LongLogicalAnd", "int f(int x) { return x" + Repeat(" && x", 200000) + "; }", ""},
    {"LongComparison", "int f(int x) { return x" + Repeat(" < x", 200000) + "; }", ""},
    {"LongAssignmentValue", "int f() { int x; x = 1" + Repeat(" - 1", 200000) + "; return x; }", ""},
    {"LongInitialiserValue", "int f() { int x = 1" + Repeat(" * 1", 200000) + "; return x; }", ""},
    {"LongArgument", "int g(int a) { return a; } int f() { return g(1" + Repeat(" / 1", 200000) + "); }", ""},
    {"LongSubscript", "int a[2]; int f() { return a[0" + Repeat(" + 0", 200000) + "]; }", ""},
    {"LongElseIfChain", "int f(int x) { " + Repeat("if (x) x = 1; else ", 100000) + "x = 2; return x; }", ""},
    {"ElseIfChainWithLongExpressions",
     "int f(int x) { " + Repeat("if (x) x = 1; else ", 200) + "return x" + Repeat(" + 1", 60) + "; }", ""},
};

TEST_P(LongSourceTest, Compiles) {
  ScriptProgram* program = Build(GetParam().source);
  // A case without an expected message must yield a program. For the others the message is looked
  // for, and the result of Build is left unchecked.
  if (GetParam().expectedMessage[0] == 0) {
    EXPECT_NE(program, nullptr) << CapturedMessages().substr(0, 2000);
  } else {
    EXPECT_NE(CapturedMessages().find(GetParam().expectedMessage), std::string::npos);
  }
}

INSTANTIATE_TEST_SUITE_P(Compiler, LongSourceTest, ::testing::ValuesIn(kLongCases),
                         CaseName());

}  // namespace
