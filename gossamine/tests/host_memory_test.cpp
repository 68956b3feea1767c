// Scripts that reach for host memory they were not given: through host
// variables of pointer type, through arrays the host hands to a call (also
// after the script passes them on), through host functions given a count.
// Where the host said how large its memory is, every such access ends the
// call with a run-time error line and 0.0, never a crash; where it did not,
// the script reaches it as before. Run under AddressSanitizer, any access
// outside shows as a fault.
#include <memory>

#include "case_name.h"
#include "compile_fixture.h"

namespace {

constexpr char kOutside[] = "Runtime error: array access outside the memory the host gave, the call ends with 0\n";
constexpr char kNoArray[] = "Runtime error: no array given for an array parameter, the call ends with 0\n";

// The manager's description buffer has this size.
constexpr int kBufferSize = 2051;
constexpr int kHostChars = 16;
constexpr int kHostInts = 4;

// Host memory of exactly the registered sizes, so that an access past them
// is one past the allocation.
std::unique_ptr<char[]> gChars;
std::unique_ptr<int[]> gInts;
std::unique_ptr<char[]> gBuffer;

// Writes n bytes of value into text, no further than the engine says the
// memory there goes; the room it found.
int Fill(char* text, int n, int value) {
  int room = tzc_GetScriptRoom(text);
  int count = room >= 0 && room < n ? room : n;
  for (int i = 0; i < count; ++i) text[i] = static_cast<char>(value);
  return room;
}

int Room(const char* text) { return tzc_GetScriptRoom(text); }

const char kHostileScript[] = R"(
int pass(char e[], int i) { e[i] = 66; return e[i]; }
int passRows(char r[][100], int i) { r[i][0] = 66; return 1; }
int passInts(int e[], int i) { e[i] = 66; return e[i]; }
int chars(int i) { hvbuf[i] = 66; return hvbuf[i]; }
int ints(int i) { return hvia[i]; }
int charsOn(int i) { return pass(hvbuf, i); }
int intsOn(int i) { return passInts(hvia, i); }
int buffer(char d[], int i) { d[i] = 66; return d[i]; }
int bufferOn(char d[], int i) { return pass(d, i); }
int rows(char d[][100], int i) { d[i][0] = 66; return 1; }
int rowsOn(char d[][100], int i) { return passRows(d, i); }
int rowOn(char d[][100], int i) { return pass(d[i], 0); }
int fillBuffer(char d[], int n) { return fill(d, n, 66); }
int fillChars(int n) { return fill(hvbuf, n, 66); }
int roomOfBuffer(char d[], int i) { return room(d) + 0 * i; }
int roomOfChars(int i) { return room(hvbuf) + 0 * i; }
)";

class HostMemoryTest : public CompileFixture {
 protected:
  void SetUp() override {
    CompileFixture::SetUp();
    gChars.reset(new char[kHostChars]());
    gInts.reset(new int[kHostInts]());
    gBuffer.reset(new char[kBufferSize]());
    Load(kHostileScript);
    ASSERT_GE(tzc_AddSizedVariable(compiler_, gChars.get(), TypeCharPtr, "hvbuf", kHostChars), 0);
    ASSERT_GE(tzc_AddSizedVariable(compiler_, gInts.get(), TypeIntPtr, "hvia", kHostInts * sizeof(int)), 0);
    ASSERT_EQ(compiler_->methods->AddFunction(compiler_, reinterpret_cast<HostFunction>(Fill), TypeInt, "fill", 3,
                                              TypeCharPtr, TypeInt, TypeInt),
              0);
    ASSERT_EQ(compiler_->methods->AddFunction(compiler_, reinterpret_cast<HostFunction>(Room), TypeInt, "room", 1,
                                              TypeCharPtr),
              0);
    ASSERT_NE(Compile(), nullptr) << CapturedMessages();
    CapturedMessages().clear();
  }

  int Index(const char* name) { return compiler_->methods->FindFunction(compiler_, name); }
};

struct HostileCase {
  const char* name;
  const char* function;
  bool takesBuffer;  // called with the buffer and its size, else with the index alone
  int index;         // the element, count or row the script reaches for
  double result;     // what the call answers
  const char* message;  // the line the call prints, empty for none
};

class HostileAccessTest : public HostMemoryTest, public ::testing::WithParamInterface<HostileCase> {};

TEST_P(HostileAccessTest, StaysInsideTheHostsMemory) {
  const HostileCase& t = GetParam();
  double result = t.takesBuffer ? tzc_CallSized(program_, Index(t.function), gBuffer.get(), kBufferSize, t.index)
                                : tzc_CallSized(program_, Index(t.function), t.index);
  EXPECT_EQ(result, t.result);
  EXPECT_EQ(CapturedMessages(), t.message);
  EXPECT_EQ(program_->hostMemory.Mark(), 2u) << "the call's sizes are gone with it";
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, HostileAccessTest,
    ::testing::Values(
        HostileCase{"HostCharsFarBelow", "chars", false, -1000000000, 0, kOutside},
        HostileCase{"HostCharsOneBelow", "chars", false, -1, 0, kOutside},
        HostileCase{"HostCharsLast", "chars", false, kHostChars - 1, 66, ""},
        HostileCase{"HostCharsOnePast", "chars", false, kHostChars, 0, kOutside},
        HostileCase{"HostIntsFarAbove", "ints", false, 100000000, 0, kOutside},
        HostileCase{"HostIntsLast", "ints", false, kHostInts - 1, 0, ""},
        HostileCase{"HostIntsOnePast", "ints", false, kHostInts, 0, kOutside},
        HostileCase{"HostCharsPassedOn", "charsOn", false, kHostChars, 0, kOutside},
        HostileCase{"HostCharsPassedOnInside", "charsOn", false, 3, 66, ""},
        HostileCase{"HostIntsPassedOn", "intsOn", false, -1, 0, kOutside},
        HostileCase{"BufferFarAbove", "buffer", true, 100000, 0, kOutside},
        HostileCase{"BufferLast", "buffer", true, kBufferSize - 1, 66, ""},
        HostileCase{"BufferOnePast", "buffer", true, kBufferSize, 0, kOutside},
        HostileCase{"BufferPastItsPointerNeighbour", "buffer", true, kBufferSize + 8, 0, kOutside},
        HostileCase{"BufferFarBelow", "buffer", true, -100000000, 0, kOutside},
        HostileCase{"BufferPassedOn", "bufferOn", true, 3000, 0, kOutside},
        HostileCase{"BufferPassedOnInside", "bufferOn", true, 2000, 66, ""},
        HostileCase{"BufferRows", "rows", true, 30, 0, kOutside},
        HostileCase{"BufferRowsInside", "rows", true, 20, 1, ""},
        HostileCase{"BufferRowsPassedOn", "rowsOn", true, 21, 0, kOutside},
        HostileCase{"BufferRowPassedOn", "rowOn", true, 25, 0, kOutside},
        // A host function that asks the engine fills no further than the
        // host's memory goes, whatever count the script gives.
        HostileCase{"HostFunctionCountPastTheBuffer", "fillBuffer", true, 100000, kBufferSize, ""},
        HostileCase{"HostFunctionCountPastHostChars", "fillChars", false, 100000, kHostChars, ""},
        HostileCase{"RoomOfTheBuffer", "roomOfBuffer", true, 0, kBufferSize, ""},
        HostileCase{"RoomOfHostChars", "roomOfChars", false, 0, kHostChars, ""}),
    CaseName());

TEST_F(HostMemoryTest, NullArrayEndsTheCall) {
  const int used = program_->arena->used;
  EXPECT_EQ(program_->methods->Call(program_, Index("buffer"), nullptr, 5), 0.0);
  EXPECT_EQ(CapturedMessages(), kNoArray);
  CapturedMessages().clear();
  EXPECT_EQ(tzc_CallSized(program_, Index("buffer"), nullptr, 10, 5), 0.0);
  EXPECT_EQ(CapturedMessages(), kNoArray);
  EXPECT_EQ(program_->arena->used, used) << "the frame is given back";
}

// A negative size leaves no room at all.
TEST_F(HostMemoryTest, NegativeSizeGivesNoRoom) {
  EXPECT_EQ(tzc_CallSized(program_, Index("buffer"), gBuffer.get(), -5, 0), 0.0);
  EXPECT_EQ(CapturedMessages(), kOutside);
}

// Memory handed over without a size is reached as the host hands it: the
// host answers for what the script does with it.
TEST_F(HostMemoryTest, MemoryWithoutSizeIsReachedUnchecked) {
  EXPECT_EQ(program_->methods->Call(program_, Index("buffer"), gBuffer.get(), kBufferSize - 1), 66.0);
  EXPECT_EQ(gBuffer[kBufferSize - 1], 66);
  EXPECT_EQ(program_->methods->Call(program_, Index("roomOfBuffer"), gBuffer.get(), 0), -1.0);
  EXPECT_EQ(CapturedMessages(), "");
}

TEST(HostMemoryRegistration, SizesMustHoldAValue) {
  ScriptCompiler* c = tzc_CreateCompiler();
  std::string path = ::testing::TempDir() + "sized_variables_" + std::to_string(getpid()) + ".c";
  std::ofstream(path) << "int x;\n";
  ASSERT_EQ(c->methods->LoadSource(c, path.c_str()), 0);
  int value = 0;
  char text[4];
  EXPECT_EQ(tzc_AddSizedVariable(c, &value, TypeInt, "tooSmall", 3), -1);
  EXPECT_EQ(tzc_AddSizedVariable(c, text, TypeCharPtr, "negative", -1), -1);
  EXPECT_EQ(tzc_AddSizedVariable(c, &value, TypeVoid, "voidType", 4), -1);
  EXPECT_EQ(tzc_AddSizedVariable(c, nullptr, TypeCharPtr, "noAddress", 4), -1);
  EXPECT_GE(tzc_AddSizedVariable(c, &value, TypeInt, "whole", 4), 0);
  EXPECT_GE(tzc_AddSizedVariable(c, text, TypeCharPtr, "empty", 0), 0);
  c->methods->Unload(c);
  tzc_DestroyCompiler(c);
  std::remove(path.c_str());
}

}  // namespace
