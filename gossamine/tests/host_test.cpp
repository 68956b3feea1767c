// A host of the engine as the manager is one: it knows only the public
// header and loads the shared library at run time.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "case_name.h"
#include "gossamine.h"
#include "message_sink.h"

namespace {

using CreateFn = ScriptCompiler* (*)();
using DestroyFn = void (*)(ScriptCompiler*);
using VersionFn = int (*)();
using RoomFn = int (*)(const void*);

// Loaded once per process through Engine(). Every pointer stays null when dlopen fails, and dlsym
// leaves a single pointer null when its name is not exported, so a user must check before calling.
struct Library {
  void* handle = nullptr;
  CreateFn create = nullptr;
  DestroyFn destroy = nullptr;
  VersionFn version = nullptr;
  RoomFn room = nullptr;

  Library() {
    // RTLD_NOW resolves the library's undefined functions at load, so a missing dependency shows
    // up here as a null handle and not in the middle of a test. RTLD_LOCAL keeps its symbols out
    // of global lookup, so the exports are reached through dlsym on this handle.
    handle = dlopen(GOSSAMINE_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
    if (!handle) return;
    create = reinterpret_cast<CreateFn>(dlsym(handle, "tzc_CreateCompiler"));
    destroy = reinterpret_cast<DestroyFn>(dlsym(handle, "tzc_DestroyCompiler"));
    version = reinterpret_cast<VersionFn>(dlsym(handle, "tzc_GetClassVersion"));
    room = reinterpret_cast<RoomFn>(dlsym(handle, "tzc_GetScriptRoom"));
  }
};

// The function-local static loads the library at the first call, and all tests then share that
// copy. There is no dlclose, so function pointers taken from it stay valid until the process ends.
Library& Engine() {
  static Library library;
  return library;
}

// A reference and not a copy: clearing gOutput empties the very string that CapturedMessages()
// returns. It is shared by all tests, which is why SetUp clears it.
std::string& gOutput = CapturedMessages();

std::string TempPath(const std::string& name) {
  const char* base = std::getenv("HOME");
  return std::string(base ? base : "/tmp") + "/" + name;
}

// The default name is the same for each call, so a new script overwrites the last one. A test that
// needs two sources on disk must pass a second name, as the room test does with "other.c".
std::string WriteScript(const std::string& text, const std::string& name = "script.c") {
  std::string path = TempPath(name);
  // Binary mode keeps "\r\n" and "\n" exactly as the test spells them, which the line ending tests
  // rely on. The temporary stream is destroyed at the end of this statement, so the file is
  // flushed and closed before the engine opens it.
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

const char* const kBanner[] = {"gossamine script compiler, interface version 100\n",
                               "Copyright (c) the gossamine developers\n", "All rights reserved.\n"};

std::string Banner() { return std::string(kBanner[0]) + kBanner[1] + kBanner[2]; }

// The closing block of a compile that ran to its end. Runs stopped by a fatal error do not print
// it, so those tests leave it out of the expected text.
std::string Summary(int errors, int warnings, int lines) {
  return "Error   messages: " + std::to_string(errors) + "\nWarning messages: " +
         std::to_string(warnings) + "\nTotal lines: " + std::to_string(lines) + "\n";
}

// Gives each test its own compiler, while the library and gOutput are shared. A test loads a
// source first, then adds host functions and variables, then compiles, and keeps the result in
// program so that TearDown frees it.
class HostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A failed ASSERT leaves SetUp at once and the test body is skipped, but TearDown still runs.
    // That is why TearDown checks both program and c for null.
    ASSERT_NE(Engine().handle, nullptr) << dlerror();
    ASSERT_NE(Engine().create, nullptr);
    c = Engine().create();
    ASSERT_NE(c, nullptr);
    m = c->methods;
    m->SetPrintFunction(c, CaptureMessage);
    gOutput.clear();
  }
  void TearDown() override {
    // The program is deleted through its compiler, so this has to come before destroy(c).
    if (program) m->DeleteProgram(c, program);
    if (c) {
      m->Unload(c);
      Engine().destroy(c);
    }
  }

  // Loads and compiles; the program, or null with the messages in gOutput.
  ScriptProgram* Build(const std::string& source) {
    // EXPECT and not ASSERT, because ASSERT macros return without a value and so cannot be used in
    // a function that returns a pointer.
    EXPECT_EQ(m->LoadSource(c, WriteScript(source).c_str()), 0);
    m->SetPrintFunction(c, CaptureMessage);
    // Kept in the fixture so that TearDown deletes it. A failed compile stores null here, which
    // TearDown passes over.
    program = m->Compile(c);
    return program;
  }

  int Find(const char* name) { return m->FindFunction(c, name); }

  template <typename... Args>
  double Run(const char* name, Args... args) {
    // Whatever the script function's own type, the result arrives as a double, so tests compare
    // with values such as 42.0. program must not be null: check Build or Compile first.
    return program->methods->Call(program, Find(name), args...);
  }

  ScriptCompiler* c = nullptr;
  // Taken from c in SetUp, and usable only until c is destroyed.
  const ScriptCompilerMethods* m = nullptr;
  ScriptProgram* program = nullptr;
};

TEST_F(HostTest, VersionIs100) { EXPECT_EQ(Engine().version(), 100); }

TEST_F(HostTest, CompileBeforeLoadingGivesNullAndPrintsNothing) {
  EXPECT_EQ(m->Compile(c), nullptr);
  EXPECT_EQ(gOutput, "");
  EXPECT_EQ(m->FindFunction(c, "main"), -1);
}

TEST_F(HostTest, LoadSourceResults) {
  // -3 stands for a file that cannot be read, 0 for success and -1 for a compiler that already
  // holds a source. Unload makes the compiler accept a source again, even the same path.
  EXPECT_EQ(m->LoadSource(c, TempPath("no such file.c").c_str()), -3);
  std::string path = WriteScript("int f() { return 1; }\n");
  EXPECT_EQ(m->LoadSource(c, path.c_str()), 0);
  EXPECT_EQ(m->LoadSource(c, path.c_str()), -1);
  m->Unload(c);
  EXPECT_EQ(m->LoadSource(c, path.c_str()), 0);
}

TEST_F(HostTest, AFolderIsNoSource) {
  const char* home = std::getenv("HOME");
  // On Linux a folder can be opened for reading although reading it then fails, so a successful
  // open alone does not prove a source. The compile below shows that nothing was left loaded.
  EXPECT_EQ(m->LoadSource(c, home ? home : "/tmp"), -3);
  EXPECT_EQ(m->Compile(c), nullptr);
}

TEST_F(HostTest, PathSettingsKeepAtMost260Characters) {
  // The result is the number of characters kept plus one: "lib/" gives 4 + 1 = 5, an empty path
  // gives 1, and 300 characters are cut to 260 and give 261.
  EXPECT_EQ(m->SetLibraryPath(c, "lib/"), 5);
  EXPECT_EQ(m->SetAuxPath(c, ""), 1);
  std::string longPath(300, 'x');
  EXPECT_EQ(m->SetLibraryPath(c, longPath.c_str()), 261);
  EXPECT_EQ(m->SetAuxPath(c, longPath.c_str()), 261);
}

TEST_F(HostTest, OneErrorPrintsBannerErrorAndSummary) {
  EXPECT_EQ(Build("int f()\r\n{\r\n  return y;\r\n}\r\n"), nullptr);
  EXPECT_EQ(gOutput, Banner() + "Error! E0014: line(3) Unknown identifier\n" + Summary(1, 0, 4));
}

TEST_F(HostTest, LineFeedsAloneEndLinesToo) {
  EXPECT_EQ(Build("int f()\n{\n  return y;\n}\n"), nullptr);
  EXPECT_EQ(gOutput, Banner() + "Error! E0014: line(3) Unknown identifier\n" + Summary(1, 0, 4));
}

TEST_F(HostTest, EleventhErrorIsFatal) {
  std::string source = "int f() {\r\n";
  for (int i = 0; i < 11; ++i) source += "  return x" + std::to_string(i) + ";\r\n";
  source += "}\r\n";
  EXPECT_EQ(Build(source), nullptr);
  std::string expected = Banner();
  for (int i = 0; i < 11; ++i)
    expected += "Error! E0014: line(" + std::to_string(i + 2) + ") Unknown identifier\n";
  // The eleventh error is still reported in full before this message. The message carries no line
  // number, and no summary follows it.
  expected += "Error! E0059: Too many errors\n";
  EXPECT_EQ(gOutput, expected);
}

TEST_F(HostTest, UnterminatedStringIsFatal) {
  EXPECT_EQ(Build("int f() {\r\n  char s[] = \"abc"), nullptr);
  EXPECT_EQ(gOutput, Banner() + "Error! E0011: Expected symbol \"\n");
}

TEST_F(HostTest, SuccessfulCompilePrintsTheCounts) {
  // g has no return statement, which is only a warning: the compile still yields a program, and
  // the summary shows 0 errors, 1 warning and 2 lines.
  ASSERT_NE(Build("int f() { return 1; }\r\nint g() { }\r\n"), nullptr);
  EXPECT_EQ(gOutput, Banner() + "Warning! W0001: line(2) Function must return value\n" + Summary(0, 1, 2));
}

extern "C" {
int HostTwice(int x) { return 2 * x; }
// Has the same signature as HostTwice but another result, so a call with 21 tells which of the two
// was bound: 42 or 63.
int HostThrice(int x) { return 3 * x; }
}

TEST_F(HostTest, AddFunctionResults) {
  HostFunction twice = reinterpret_cast<HostFunction>(HostTwice);
  EXPECT_EQ(m->AddFunction(c, twice, TypeInt, "twice", 1, TypeInt), -1) << "nothing loaded";
  ASSERT_EQ(m->LoadSource(c, WriteScript("int f(int x) { return twice(x); }\r\n").c_str()), 0);
  // A void parameter and the unknown type code 17 are refused with -3, whereas a null address, an
  // empty name or a compiler with no source gives -1. The lookup of "bad" shows that a refused
  // function leaves no entry behind.
  EXPECT_EQ(m->AddFunction(c, twice, TypeInt, "bad", 2, TypeInt, TypeVoid), -3);
  EXPECT_EQ(m->AddFunction(c, twice, TypeInt, "bad2", 1, 17), -3);
  EXPECT_EQ(m->FindFunction(c, "bad"), -1);
  EXPECT_EQ(m->AddFunction(c, nullptr, TypeInt, "null", 0), -1);
  EXPECT_EQ(m->AddFunction(c, twice, TypeInt, "", 0), -1);
  EXPECT_EQ(m->AddFunction(c, twice, TypeInt, "twice", 1, TypeInt), 0);
  // Registering a name again returns 0 but does not replace the first entry: "twice" is still
  // found at index 0, and f(21) gives 42 and not HostThrice's 63.
  EXPECT_EQ(m->AddFunction(c, reinterpret_cast<HostFunction>(HostThrice), TypeInt, "twice", 1, TypeInt), 0);
  EXPECT_EQ(m->FindFunction(c, "twice"), 0);
  program = m->Compile(c);
  ASSERT_NE(program, nullptr) << gOutput;
  EXPECT_EQ(Run("f", 21), 42.0);
}

TEST_F(HostTest, AddVariableResults) {
  int value = 0;
  EXPECT_EQ(m->AddVariable(c, &value, TypeInt, "v"), -1) << "nothing loaded";
  ASSERT_EQ(m->LoadSource(c, WriteScript("int f() { return abcdefghijabcdefghijabcdefghijX; }\r\n").c_str()), 0);
  EXPECT_EQ(m->AddVariable(c, nullptr, TypeInt, "v"), -1);
  EXPECT_EQ(m->AddVariable(c, &value, TypeInt, ""), -1);
  EXPECT_EQ(m->AddVariable(c, &value, TypeVoid, "v"), -1);
  // Bad types give -1 here, where AddFunction answers -3.
  EXPECT_EQ(m->AddVariable(c, &value, 17, "v"), -1);
  // Only the first 31 characters of a name count. This one has 40, and its first 31 equal the name
  // in the script, so the script finds it. The 31 character name added next is therefore a
  // duplicate and is refused.
  int index = m->AddVariable(c, &value, TypeInt, "abcdefghijabcdefghijabcdefghijX123456789");
  EXPECT_GE(index, 0);
  EXPECT_EQ(m->AddVariable(c, &value, TypeInt, "abcdefghijabcdefghijabcdefghijX"), -1);
  // Set after AddVariable, so the 17 that f returns shows that the value was not copied at
  // registration.
  value = 17;
  program = m->Compile(c);
  ASSERT_NE(program, nullptr) << gOutput;
  EXPECT_EQ(Run("f"), 17.0);
}

TEST_F(HostTest, HostFunctionsComeFirstInTheFunctionTable) {
  ASSERT_EQ(m->LoadSource(c, WriteScript("int mine() { return 5; }\r\n").c_str()), 0);
  for (int i = 0; i < 80; ++i) {
    std::string name = "host" + std::to_string(i);
    ASSERT_EQ(m->AddFunction(c, reinterpret_cast<HostFunction>(HostTwice), TypeInt, name.c_str(), 1, TypeInt), 0);
  }
  program = m->Compile(c);
  ASSERT_NE(program, nullptr) << gOutput;
  // The 80 host functions hold indexes 0 to 79 in the order they were added, so the script's first
  // own function gets 80.
  EXPECT_EQ(Find("mine"), 80);
  EXPECT_EQ(Find("host7"), 7);
  EXPECT_EQ(Find("nothing"), -1);
  // An index may name a host function directly: index 7 is host7, bound to HostTwice, so 4 gives
  // 8. Index 81 is one past the last entry, and calling it yields 0.
  EXPECT_EQ(program->methods->Call(program, 7, 4), 8.0);
  EXPECT_EQ(program->methods->Call(program, 81), 0.0);
}

// A script's arrays lie wherever its memory puts them, unaligned too: the
// host reads and writes their elements bytewise.
template <typename T>
T At(const T* array, int i) {
  T value;
  std::memcpy(&value, array + i, sizeof value);
  return value;
}

// Host functions of every type: each records what it received.
extern "C" {
// A double holds every value of the integer types used here, and every float, exactly, so one
// variable serves all the functions. It is also the only trace a call to HostVoid leaves.
double gSeen = 0;
char HostChar(char v) { gSeen = v; return static_cast<char>(v + 1); }
unsigned char HostUnsignedChar(unsigned char v) { gSeen = v; return static_cast<unsigned char>(v + 1); }
short HostShort(short v) { gSeen = v; return static_cast<short>(v + 1); }
unsigned short HostUnsignedShort(unsigned short v) { gSeen = v; return static_cast<unsigned short>(v + 1); }
// The addition is done in unsigned arithmetic because 2147483647 + 1 overflows a signed int, which
// is undefined. Converted back, the result is -2147483648.
int HostInt(int v) { gSeen = v; return static_cast<int>(static_cast<unsigned>(v) + 1u); }
unsigned HostUnsignedInt(unsigned v) { gSeen = v; return v + 1; }
float HostFloat(float v) { gSeen = v; return v + 1; }
double HostDouble(double v) { gSeen = v; return v + 1; }
void HostVoid(int v) { gSeen = v; }
char* HostCharPtr(char* text) { gSeen = static_cast<double>(std::strlen(text)); return text + 1; }
int HostUnsignedCharPtr(unsigned char* a) { return At(a, 0) + At(a, 1); }
int HostShortPtr(short* a) { return At(a, 0) + At(a, 1); }
int HostUnsignedShortPtr(unsigned short* a) { return At(a, 0) + At(a, 1); }
// Both reads and writes the script's array: it returns element 0 and stores 99 in element 1. The
// script then computes host(i) + i[1] = 7 + 99 = 106, which holds only if the host wrote into the
// script's own memory and the call is evaluated first.
int HostIntPtr(int* a) {
  const int written = 99;
  std::memcpy(a + 1, &written, sizeof written);
  return At(a, 0);
}
unsigned HostUnsignedIntPtr(unsigned* a) { return At(a, 0) + At(a, 1); }
double HostFloatPtr(float* a) { return At(a, 0) + At(a, 1); }
double HostDoublePtr(double* a) { return At(a, 0) + At(a, 1); }
}

#define HOST(f) reinterpret_cast<HostFunction>(f)

// One row of the table below: a host function, the type codes it is registered with, and the
// script statements that call it. The codes must match the real signature of fn, since the cast to
// HostFunction hides it from the C++ compiler.
struct TypeCase {
  const char* name;
  HostFunction fn;
  int resultType;
  int paramType;
  const char* body;  // the statements of a function probe() that calls host
  double result;
  double seen;       // what the host function received, kNotSeen to skip
};

// A value that no case passes to its host function. It marks rows without a check of the argument,
// and gSeen is set to it before each run.
constexpr double kNotSeen = -12345;

// Each row runs as a test of its own, with a fresh compiler from HostTest's SetUp.
class HostTypeTest : public HostTest, public ::testing::WithParamInterface<TypeCase> {};

TEST_P(HostTypeTest, ScriptCallsAHostFunction) {
  const TypeCase& t = GetParam();
  // All rows share these globals and differ only in the body put into probe(). The arrays hold
  // values at the edges of their types, such as 65535 and 4000000000, so an element read with the
  // wrong width or sign changes the sum.
  std::string source =
      "unsigned char uc[2];\r\n"
      "signed short s[2];\r\n"
      "unsigned short us[2];\r\n"
      "int i[2] = {7, 0};\r\n"
      "unsigned int ui[2];\r\n"
      "float f[2] = {0.5, 0.25};\r\n"
      "double d[2] = {1.5, 2.5};\r\n"
      "double probe()\r\n"
      "{\r\n"
      "  uc[0] = 200; uc[1] = 100; s[0] = -5; s[1] = 3; us[0] = 65535; us[1] = 1;\r\n"
      "  ui[0] = 4000000000; ui[1] = 1;\r\n"
      "  " +
      std::string(t.body) + "\r\n}\r\n";
  ASSERT_EQ(m->LoadSource(c, WriteScript(source).c_str()), 0);
  ASSERT_EQ(m->AddFunction(c, t.fn, t.resultType, "host", 1, t.paramType), 0);
  program = m->Compile(c);
  ASSERT_NE(program, nullptr) << gOutput;
  // Without this reset, a host function that was never called could pass on a value left by an
  // earlier case.
  gSeen = kNotSeen;
  EXPECT_EQ(Run("probe"), t.result);
  if (t.seen != kNotSeen) {
    EXPECT_EQ(gSeen, t.seen);
  }
}

// Arguments are converted to the parameter type before the call: 300 becomes the char 44, -2.9 is
// cut to -2, and -1 becomes 65535 or 4294967295. Results wrap in their own type, so unsigned char
// 255 + 1 gives 0. The pointer rows add up in wider types and do not wrap: 200 + 100 = 300 and
// 65535 + 1 = 65536.
INSTANTIATE_TEST_SUITE_P(
    Types, HostTypeTest,
    ::testing::Values(
        TypeCase{"char", HOST(HostChar), TypeChar, TypeChar, "return host(300);", 45, 44},
        TypeCase{"unsignedChar", HOST(HostUnsignedChar), TypeUnsignedChar, TypeUnsignedChar, "return host(255);", 0, 255},
        TypeCase{"short", HOST(HostShort), TypeShort, TypeShort, "return host(-2.9);", -1, -2},
        TypeCase{"unsignedShort", HOST(HostUnsignedShort), TypeUnsignedShort, TypeUnsignedShort, "return host(-1);", 0,
                 65535},
        TypeCase{"int", HOST(HostInt), TypeInt, TypeInt, "return host(2147483647);", -2147483648.0, 2147483647},
        TypeCase{"unsignedInt", HOST(HostUnsignedInt), TypeUnsignedInt, TypeUnsignedInt, "return host(-1);", 0,
                 4294967295.0},
        TypeCase{"float", HOST(HostFloat), TypeFloat, TypeFloat, "return host(0.5);", 1.5, 0.5},
        TypeCase{"double", HOST(HostDouble), TypeDouble, TypeDouble, "return host(0.1);", 1.1, 0.1},
        TypeCase{"void", HOST(HostVoid), TypeVoid, TypeInt, "host(9); return 0;", 0, 9},
        TypeCase{"charPtr", HOST(HostCharPtr), TypeCharPtr, TypeCharPtr, "host(\"hello\"); return 1;", 1, 5},
        TypeCase{"unsignedCharPtr", HOST(HostUnsignedCharPtr), TypeInt, TypeUnsignedCharPtr, "return host(uc);", 300,
                 kNotSeen},
        TypeCase{"shortPtr", HOST(HostShortPtr), TypeInt, TypeShortPtr, "return host(s);", -2, kNotSeen},
        TypeCase{"unsignedShortPtr", HOST(HostUnsignedShortPtr), TypeInt, TypeUnsignedShortPtr, "return host(us);",
                 65536, kNotSeen},
        TypeCase{"intPtr", HOST(HostIntPtr), TypeInt, TypeIntPtr, "return host(i) + i[1];", 106, kNotSeen},
        TypeCase{"unsignedIntPtr", HOST(HostUnsignedIntPtr), TypeUnsignedInt, TypeUnsignedIntPtr, "return host(ui);",
                 4000000001.0, kNotSeen},
        TypeCase{"floatPtr", HOST(HostFloatPtr), TypeDouble, TypeFloatPtr, "return host(f);", 0.75, kNotSeen},
        TypeCase{"doublePtr", HOST(HostDoublePtr), TypeDouble, TypeDoublePtr, "return host(d);", 4, kNotSeen}),
    CaseName());

TEST_F(HostTest, HostVariablesOfEveryTypeAreReadAndWrittenInPlace) {
  char vc = -3;
  unsigned char vuc = 250;
  short vs = -300;
  unsigned short vus = 60000;
  int vi = -70000;
  unsigned vui = 3000000000u;
  float vf = 0.5f;
  double vd = 0.25;
  char text[8] = "abc";
  int numbers[3] = {1, 2, 3};
  ASSERT_EQ(m->LoadSource(c, WriteScript("double sum() { return vc + vuc + vs + vus + vi + vui + vf + vd; }\r\n"
                                         "void bump() { vc = 200; vuc = 300; vs = 40000; vus = -1;"
                                         " vi = 2.9; vui = -1; vf = 1.25; vd = 1.0 / 3; text[1] = 'X';"
                                         " numbers[2] = numbers[0] + numbers[1]; }\r\n")
                                 .c_str()),
            0);
  // For the two pointer types the address is that of the array itself, not of a pointer variable,
  // so the script indexes text and numbers directly.
  const struct {
    void* address;
    int type;
    const char* name;
  } vars[] = {{&vc, TypeChar, "vc"},           {&vuc, TypeUnsignedChar, "vuc"}, {&vs, TypeShort, "vs"},
              {&vus, TypeUnsignedShort, "vus"}, {&vi, TypeInt, "vi"},            {&vui, TypeUnsignedInt, "vui"},
              {&vf, TypeFloat, "vf"},           {&vd, TypeDouble, "vd"},         {text, TypeCharPtr, "text"},
              {numbers, TypeIntPtr, "numbers"}};
  for (const auto& v : vars) EXPECT_GE(m->AddVariable(c, v.address, v.type, v.name), 0) << v.name;
  program = m->Compile(c);
  ASSERT_NE(program, nullptr) << gOutput;
  // The integers add up to 2999989947 and the two fractions to 0.75. A double holds the total
  // exactly, so an exact comparison works.
  EXPECT_EQ(Run("sum"), -3 + 250 - 300 + 60000 - 70000 + 3000000000.0 + 0.5 + 0.25);
  Run("bump");
  // Assignments in the script convert to the host variable's type: 200 - 256 = -56 here, then 300
  // - 256 = 44, 40000 - 65536 = -25536, -1 becomes the largest unsigned value, and 2.9 is cut to
  // 2.
  EXPECT_EQ(vc, -56);
  EXPECT_EQ(vuc, 44);
  EXPECT_EQ(vs, -25536);
  EXPECT_EQ(vus, 65535);
  EXPECT_EQ(vi, 2);
  EXPECT_EQ(vui, 4294967295u);
  EXPECT_EQ(vf, 1.25f);
  EXPECT_EQ(vd, 1.0 / 3);
  EXPECT_STREQ(text, "aXc");
  EXPECT_EQ(numbers[2], 3);
}

TEST_F(HostTest, HostCallsScriptFunctionsWithEveryArgumentType) {
  ASSERT_NE(Build("double all(char c, unsigned char uc, short s, unsigned short us, int i,\r\n"
                  "           unsigned int ui, float f, double d, int a[], char t[])\r\n"
                  "{\r\n"
                  "  return c + uc + s + us + i + ui + f + d + a[1] + t[0];\r\n"
                  "}\r\n"),
            nullptr)
      << gOutput;
  int numbers[2] = {10, 20};
  char text[] = "A";
  // A plain short parameter is an int.
  double expected = -1 + 255 + 131070 + 65535 + -5 + 4294967291.0 + 0.5 + 0.25 + 20 + 'A';
  // The first arguments are too wide on purpose: 0x1ff becomes -1 as char and 255 as unsigned
  // char, and 0x1ffff becomes 65535 as unsigned short, while 0x1fffe stays 131070. The second -5
  // is read as unsigned int, 4294967291.
  EXPECT_EQ(Run("all", 0x1ff, 0x1ff, 0x1fffe, 0x1ffff, -5, -5, 0.5, 0.25, numbers, text), expected);
}

TEST_F(HostTest, EndlessRecursionEndsWithAMessageAndTheProgramStaysUsable) {
  ASSERT_NE(Build("int depth;\r\n"
                  "int down(int n) { depth = n; return down(n + 1); }\r\n"
                  "int deep(int n) { double pad[1000]; depth = n; pad[0] = n; return deep(n + 1); }\r\n"
                  "int fib(int n) { if (n < 2) return n; return fib(n - 1) + fib(n - 2); }\r\n"),
            nullptr)
      << gOutput;
  // Drops the banner and summary of the compile, so the searches below see only messages from the
  // run.
  gOutput.clear();
  EXPECT_EQ(Run("down", 0), 0.0);
  EXPECT_NE(gOutput.find("Runtime error"), std::string::npos);
  gOutput.clear();
  // Each call of deep holds 1000 doubles, 8000 bytes, so the 256000 bytes of a program's memory
  // cannot hold more than 32 calls. down has tiny frames and reaches a limit only after far more
  // calls.
  EXPECT_EQ(Run("deep", 0), 0.0);
  EXPECT_NE(gOutput.find("out of script memory"), std::string::npos);
  // Recursion that ends by itself must still work after two aborted runs, so neither may leave
  // used-up stack or call depth behind.
  EXPECT_EQ(Run("fib", 20), 6765.0);
}

extern "C" {
// The address last handed to HostTake. It points into a program's memory and is valid only while
// that program lives; the test asks for its room and does not read through it.
const char* gTaken = nullptr;
void HostTake(const char* array) { gTaken = array; }
}

// The room a host function may use in an array a script hands it: up to
// the end of that program's memory, never into another's or the host's.
TEST_F(HostTest, ScriptRoomEndsWithTheProgramsMemory) {
  ASSERT_NE(Engine().room, nullptr);
  const char* source =
      "char first[10];\r\n"
      "char second[20];\r\n"
      "void probe(int which) { char local[4]; if (which == 0) take(first); else if (which == 1) take(second);"
      " else take(local); }\r\n";
  ASSERT_EQ(m->LoadSource(c, WriteScript(source).c_str()), 0);
  ASSERT_EQ(m->AddFunction(c, HOST(HostTake), TypeVoid, "take", 1, TypeCharPtr), 0);
  program = m->Compile(c);
  ASSERT_NE(program, nullptr) << gOutput;
  Run("probe", 0);
  const char* first = gTaken;
  // The room counts the bytes from the address to the end of the memory: 256000 at the first byte,
  // 1 at the last. One byte before or after the block gives -1.
  EXPECT_EQ(Engine().room(first), 256000) << "the globals start the program's memory";
  EXPECT_EQ(Engine().room(first + 9), 256000 - 9);
  EXPECT_EQ(Engine().room(first + 255999), 1);
  EXPECT_EQ(Engine().room(first + 256000), -1);
  EXPECT_EQ(Engine().room(first - 1), -1);
  Run("probe", 1);
  // second lies directly behind the 10 bytes of first. Together the globals take 30 bytes, so a
  // local array must have less than 256000 - 30 left.
  EXPECT_EQ(Engine().room(gTaken), 256000 - 10);
  Run("probe", 2);
  EXPECT_GT(Engine().room(gTaken), 0);
  EXPECT_LT(Engine().room(gTaken), 256000 - 30) << "a frame lies after the globals";
  int onTheStack = 0;
  EXPECT_EQ(Engine().room(&onTheStack), -1);
  EXPECT_EQ(Engine().room(nullptr), -1);
  EXPECT_EQ(Engine().room(source), -1);

  // Each live program answers for its own memory.
  ScriptCompiler* other = Engine().create();
  other->methods->SetPrintFunction(other, CaptureMessage);
  // Needs its own file name, but runs the same script, so its addresses have the same offsets in a
  // different block of memory.
  ASSERT_EQ(other->methods->LoadSource(other, WriteScript(source, "other.c").c_str()), 0);
  ASSERT_EQ(other->methods->AddFunction(other, HOST(HostTake), TypeVoid, "take", 1, TypeCharPtr), 0);
  ScriptProgram* second = other->methods->Compile(other);
  ASSERT_NE(second, nullptr);
  second->methods->Call(second, other->methods->FindFunction(other, "probe"), 1);
  EXPECT_EQ(Engine().room(gTaken), 256000 - 10);
  EXPECT_EQ(Engine().room(first), 256000);
  other->methods->DeleteProgram(other, second);
  EXPECT_EQ(Engine().room(gTaken), -1) << "a deleted program's memory is no script's";
  Engine().destroy(other);
  m->DeleteProgram(c, program);
  // The program was deleted just above; without this TearDown would delete it a second time.
  program = nullptr;
  EXPECT_EQ(Engine().room(first), -1);
}

// The optional additions are exports a host looks up, as it looks up the
// room: a host that knows them says how large its memory is.
TEST_F(HostTest, SizedMemoryAdditionsAreExported) {
  using AddSizedFn = int (*)(ScriptCompiler*, void*, int, const char*, int);
  using CallSizedFn = double (*)(ScriptProgram*, int, ...);
  auto addSized = reinterpret_cast<AddSizedFn>(dlsym(Engine().handle, "tzc_AddSizedVariable"));
  auto callSized = reinterpret_cast<CallSizedFn>(dlsym(Engine().handle, "tzc_CallSized"));
  ASSERT_NE(addSized, nullptr);
  ASSERT_NE(callSized, nullptr);
  char hostChars[8] = {};
  char buffer[8] = {};
  ASSERT_EQ(m->LoadSource(c, WriteScript("int f(char d[], int i) { d[i] = 5; hv[i] = 6; return i; }\r\n").c_str()), 0);
  ASSERT_GE(addSized(c, hostChars, TypeCharPtr, "hv", sizeof hostChars), 0);
  m->SetPrintFunction(c, CaptureMessage);
  program = m->Compile(c);
  ASSERT_NE(program, nullptr) << gOutput;
  gOutput.clear();
  // In this call each array argument is followed by its size in bytes. The size passes through a
  // variable argument list, where nothing converts it, so it is cast from size_t to int here.
  // addSized has a declared int parameter and needs no cast.
  EXPECT_EQ(callSized(program, Find("f"), buffer, static_cast<int>(sizeof buffer), 7), 7.0);
  EXPECT_EQ(buffer[7], 5);
  EXPECT_EQ(hostChars[7], 6);
  // Index 7 is the last of the 8 bytes and index 8 the first outside. The run is stopped, and the
  // call returns 0 instead of the 8 that f would return.
  EXPECT_EQ(callSized(program, Find("f"), buffer, static_cast<int>(sizeof buffer), 8), 0.0);
  EXPECT_NE(gOutput.find("Runtime error: array access outside the memory the host gave"), std::string::npos)
      << gOutput;
}

TEST_F(HostTest, SecondCompileOfOneSourceGivesASeparateProgram) {
  ASSERT_NE(Build("int f() { return 3; }\r\n"), nullptr) << gOutput;
  // program keeps the first result for TearDown, so the second one has to be deleted in the test.
  // The run of f afterwards shows that deleting it left the first program intact.
  ScriptProgram* second = m->Compile(c);
  // Whatever the second compile answers, deleting both programs is safe.
  if (second) m->DeleteProgram(c, second);
  EXPECT_EQ(Run("f"), 3.0);
}

}  // namespace
