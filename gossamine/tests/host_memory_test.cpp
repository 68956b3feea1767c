// Scripts that reach for host memory they were not given: through host
// variables of pointer type, through arrays the host hands to a call (also
// after the script passes them on), through host functions given a count.
// Where the host said how large its memory is, every such access ends the
// call with a run-time error line and 0.0, never a crash; where it did not,
// the script reaches it as before. Run under AddressSanitizer, any access
// outside shows as a fault.
#include <algorithm>
#include <climits>
#include <iterator>
#include <memory>
#include <optional>
#include <random>
#include <vector>

#include "assembler.h"
#include "case_name.h"
#include "compile_fixture.h"
#include "host_memory.h"

namespace {

constexpr char kOutside[] = "Runtime error: array access outside the memory the host gave, the call ends with 0\n";
constexpr char kNoArray[] = "Runtime error: no array given for an array parameter, the call ends with 0\n";
constexpr char kNegative[] = "Runtime error: negative size given for an array, the call ends with 0\n";

// The manager's description buffer has this size.
constexpr int kBufferSize = 2051;
constexpr int kHostChars = 16;
constexpr int kHostInts = 4;
// The size of the buffer when the host hands it a second time.
constexpr int kSmallSize = 10;

// Host memory of exactly the registered sizes, so that an access past them
// is one past the allocation.
std::unique_ptr<char[]> gChars;
std::unique_ptr<int[]> gInts;
std::unique_ptr<char[]> gBuffer;
// Host memory of no bytes at all.
std::unique_ptr<char[]> gNone;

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
int none(int i) { return hvnone[i]; }
int fillNone(int n) { return fill(hvnone, n, 66); }
int roomOfNone(int i) { return room(hvnone) + 0 * i; }
int first(char a[], char b[], int i) { a[i] = 66; return a[i]; }
int second(char a[], char b[], int i) { b[i] = 66; return b[i]; }
int firstOn(char a[], char b[], int i) { return pass(a, i); }
int secondOn(char a[], char b[], int i) { return pass(b, i); }
int secondAfterCommaOn(char a[], char b[], int i) { return pass((i, b), i); }
int roomOfFirst(char a[], char b[], int i) { return room(a) + 0 * i; }
)";

class HostMemoryTest : public CompileFixture {
 protected:
  void SetUp() override {
    CompileFixture::SetUp();
    gChars.reset(new char[kHostChars]());
    gInts.reset(new int[kHostInts]());
    gBuffer.reset(new char[kBufferSize]());
    gNone.reset(new char[0]);
    Load(kHostileScript);
    ASSERT_GE(tzc_AddSizedVariable(compiler_, gChars.get(), TypeCharPtr, "hvbuf", kHostChars), 0);
    ASSERT_GE(tzc_AddSizedVariable(compiler_, gInts.get(), TypeIntPtr, "hvia", kHostInts * sizeof(int)), 0);
    ASSERT_GE(tzc_AddSizedVariable(compiler_, gNone.get(), TypeCharPtr, "hvnone", 0), 0);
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
  EXPECT_EQ(program_->hostMemory.Mark(), 0u) << "the call's sizes are gone with it";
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

// Sized memory of no bytes has no room: a host function that bounds its
// copy by the room writes nothing, and no element is inside.
TEST_F(HostMemoryTest, EmptyMemoryHasNoRoom) {
  struct {
    const char* function;
    bool takesBuffer;
    int index;
    double result;
    const char* message;
  } cases[] = {{"roomOfBuffer", true, 0, 0, ""}, {"fillBuffer", true, 100, 0, ""},  {"buffer", true, 0, 0, kOutside},
               {"roomOfNone", false, 0, 0, ""},  {"fillNone", false, 100, 0, ""},   {"none", false, 0, 0, kOutside}};
  for (const auto& t : cases) {
    SCOPED_TRACE(t.function);
    CapturedMessages().clear();
    double result = t.takesBuffer ? tzc_CallSized(program_, Index(t.function), gBuffer.get(), 0, t.index)
                                  : tzc_CallSized(program_, Index(t.function), t.index);
    EXPECT_EQ(result, t.result);
    EXPECT_EQ(CapturedMessages(), t.message);
  }
  EXPECT_EQ(gBuffer[0], 0);
}

// A negative size is refused where it is given: the call runs nothing.
TEST_F(HostMemoryTest, NegativeSizeRefusesTheCall) {
  const int used = program_->arena->used;
  EXPECT_EQ(tzc_CallSized(program_, Index("fillBuffer"), gBuffer.get(), -1, 100), 0.0);
  EXPECT_EQ(CapturedMessages(), kNegative);
  CapturedMessages().clear();
  EXPECT_EQ(tzc_CallSized(program_, Index("first"), gBuffer.get(), kBufferSize, gBuffer.get(), INT_MIN, 0), 0.0);
  EXPECT_EQ(CapturedMessages(), kNegative);
  EXPECT_EQ(gBuffer[0], 0);
  EXPECT_EQ(program_->arena->used, used) << "the frame is given back";
  EXPECT_EQ(program_->hostMemory.Mark(), 0u) << "and the sizes given before";
}

// One buffer handed twice, whole and as its first kSmallSize bytes: each
// argument is reached within its own size, also after the script passes
// it on. The room answers for the nearer end.
struct TwoSizesCase {
  const char* name;
  const char* function;
  int index;
  double result;
  const char* message;
};

class TwoSizesTest : public HostMemoryTest, public ::testing::WithParamInterface<TwoSizesCase> {};

TEST_P(TwoSizesTest, EachArgumentKeepsItsSize) {
  const TwoSizesCase& t = GetParam();
  EXPECT_EQ(tzc_CallSized(program_, Index(t.function), gBuffer.get(), kBufferSize, gBuffer.get(), kSmallSize, t.index),
            t.result);
  EXPECT_EQ(CapturedMessages(), t.message);
}

// Setting first[i] or second[i] where each was handed over, then more cases.
std::vector<TwoSizesCase> DirectAnd(std::initializer_list<TwoSizesCase> more) {
  std::vector<TwoSizesCase> cases = {TwoSizesCase{"FirstPastTheSecondsSize", "first", 2000, 66, ""},
                                     TwoSizesCase{"FirstOnePast", "first", kBufferSize, 0, kOutside},
                                     TwoSizesCase{"SecondLast", "second", kSmallSize - 1, 66, ""},
                                     TwoSizesCase{"SecondOnePast", "second", kSmallSize, 0, kOutside}};
  cases.insert(cases.end(), more);
  return cases;
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, TwoSizesTest,
    ::testing::ValuesIn(DirectAnd({
        TwoSizesCase{"FirstPassedOn", "firstOn", 2000, 66, ""},
        TwoSizesCase{"FirstPassedOnOnePast", "firstOn", kBufferSize, 0, kOutside},
        TwoSizesCase{"SecondPassedOn", "secondOn", kSmallSize - 1, 66, ""},
        TwoSizesCase{"SecondPassedOnOnePast", "secondOn", kSmallSize, 0, kOutside},
        TwoSizesCase{"CommaPassesTheSecond", "secondAfterCommaOn", kSmallSize, 0, kOutside},
        TwoSizesCase{"RoomOfTheFirst", "roomOfFirst", 0, kSmallSize, ""},
    })),
    CaseName());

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

// The ordered lookup of sized ranges finds what a look at every range finds,
// ranges nested, overlapping, side by side and empty among them: the
// smallest range that holds an address (the first given of equal ones,
// the variables' before the calls'), and the nearest end.
TEST(HostMemoryLookup, AgreesWithALookAtEveryRange) {
  static unsigned char memory[4096];
  std::mt19937 random(27);
  auto someRange = [&] {
    size_t begin = random() % 4000;
    uint64_t size = random() % 4 == 0 ? 0 : random() % (sizeof memory - begin);
    return MemoryRange{memory + begin, size};
  };
  std::vector<MemoryRange> ranges;
  for (int i = 0; i < 300; ++i) ranges.push_back(someRange());
  HostMemory host;
  host.SetLasting(ranges);
  for (int i = 0; i < 20; ++i) {
    ranges.push_back(someRange());
    host.Push(ranges.back());
  }
  RunningProgram running(host);
  for (size_t at = 0; at <= sizeof memory; ++at) {
    const unsigned char* address = memory + at;
    const MemoryRange* smallest = nullptr;
    long room = -1;
    for (const MemoryRange& range : ranges) {
      if (!range.Holds(address, 1) && !(range.size == 0 && range.begin == address)) continue;
      if (!smallest || range.size < smallest->size) smallest = &range;
      long left = static_cast<long>(range.begin + range.size - address);
      if (room < 0 || left < room) room = left;
    }
    std::optional<MemoryRange> found = host.Holding(address);
    ASSERT_EQ(found.has_value(), smallest != nullptr) << at;
    if (smallest) {
      EXPECT_EQ(found->begin, smallest->begin) << at;
      EXPECT_EQ(found->size, smallest->size) << at;
    }
    EXPECT_EQ(HostMemory::RoomOnThisThread(address), room) << at;
  }
}

// Array arguments built by hand, as the front end never writes them:
// functions declared in f's scope reach f's array parameters and pass them
// on, and a conditional picks the array to pass; each within the size f was
// handed. f(first, second, mode, at) does by mode: "first" first[at] = 66,
// "second" second[at] = 66 (both in a function in f's scope), "secondOn"
// pass(second, at) in such a function, "eitherOn" pass(at < 100 ? second :
// first, at).
class AssembledArgumentTest : public ::testing::TestWithParam<TwoSizesCase> {};

TEST_P(AssembledArgumentTest, KeepsItsSize) {
  using namespace assembler;
  Assembly a;
  int open = a.ArrayType(kTypeChar, {-1});
  int first = a.Auto(open), second = a.Auto(open), mode = a.Auto(kTypeInt), at = a.Auto(kTypeInt);
  int array = a.Auto(open), index = a.Auto(kTypeInt);
  auto set = [](int in, int i) { return Return(Op(kOpAssign, Elem(kTypeChar, in, Var(kTypeInt, i)), Const(66))); };
  int pass = a.Function(kTypeInt, {array, index}, {}, set(array, index));
  int j = a.Auto(kTypeInt), k = a.Auto(kTypeInt), m = a.Auto(kTypeInt);
  int reachFirst = a.Function(kTypeInt, {j}, {}, set(first, j));
  int reachSecond = a.Function(kTypeInt, {k}, {}, set(second, k));
  int passSecond = a.Function(kTypeInt, {m}, {}, Return(Call(kTypeInt, pass, {AddrOf(second), Var(kTypeInt, m)})));
  Bytes atArgument = Var(kTypeInt, at);
  Bytes either = Conditional(Op(kOpLess, atArgument, Const(100)), AddrOf(second), AddrOf(first));
  auto is = [&](double value) { return Op(kOpEqual, Var(kTypeInt, mode), Const(value)); };
  int f = a.Function(
      kTypeInt, {first, second, mode, at}, {},
      Return(Conditional(is(0), Call(kTypeInt, reachFirst, {atArgument}),
                         Conditional(is(1), Call(kTypeInt, reachSecond, {atArgument}),
                                     Conditional(is(2), Call(kTypeInt, passSecond, {atArgument}),
                                                 Call(kTypeInt, pass, {either, atArgument}))))));
  a.Link();
  std::unique_ptr<char[]> buffer(new char[kBufferSize]());
  const TwoSizesCase& t = GetParam();
  const std::string modes[] = {"first", "second", "secondOn", "eitherOn"};
  int chosen = static_cast<int>(std::find(std::begin(modes), std::end(modes), t.function) - std::begin(modes));
  EXPECT_EQ(tzc_CallSized(a.program, f, buffer.get(), kBufferSize, buffer.get(), kSmallSize, chosen, t.index),
            t.result);
  EXPECT_EQ(Assembly::messages(), t.message);
}

INSTANTIATE_TEST_SUITE_P(
    Functions, AssembledArgumentTest,
    ::testing::ValuesIn(DirectAnd({
        TwoSizesCase{"SecondPassedOn", "secondOn", kSmallSize - 1, 66, ""},
        TwoSizesCase{"SecondPassedOnOnePast", "secondOn", kSmallSize, 0, kOutside},
        TwoSizesCase{"ConditionalPassesTheSecond", "eitherOn", 50, 0, kOutside},
        TwoSizesCase{"ConditionalPassesTheFirst", "eitherOn", 2000, 66, ""},
    })),
    CaseName());

}  // namespace
