// A program's memory keeps its size and layout (scripts may rely on where
// their globals and frames lie) but takes memory only in the pages the
// program touches: 2000 small scripts kept at once must not cost 2000
// times 256000 bytes.
#include <sys/mman.h>
#include <unistd.h>

#include <vector>

#include "compile_fixture.h"

namespace {

// Pages of [start, start + bytes) that take memory now.
int ResidentPages(const void* start, size_t bytes) {
  size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  std::vector<unsigned char> resident((bytes + page - 1) / page);
  if (mincore(const_cast<void*>(start), bytes, resident.data()) != 0) return -1;
  int count = 0;
  for (unsigned char flags : resident) count += flags & 1;
  return count;
}

class ProgramMemoryTest : public CompileFixture {
 protected:
  int ArenaPages() { return ResidentPages(program_->arena->block, kArenaCapacity); }
  int KeptPages() { return ResidentPages(program_->arena->kept, kBindingScale * kArenaCapacity); }
};

TEST_F(ProgramMemoryTest, OnlyTouchedPagesTakeMemory) {
  ASSERT_NE(Build("char big[200000];\n"
                  "int small;\n"
                  "int f(int i) { big[i] = 1; small = 2; return 0; }\n"
                  "int g(char a[], int i) { a[i] = 3; return 0; }\n"),
            nullptr)
      << CapturedMessages();
  const DataArena& arena = *program_->arena;
  EXPECT_EQ(arena.capacity, kArenaCapacity);
  EXPECT_LE(ArenaPages(), 1) << "the compile wrote small's initial zero, nothing else";
  EXPECT_EQ(KeptPages(), 0);

  Call("f", 100000);
  EXPECT_EQ(arena.block[100000], 1);
  EXPECT_EQ(TypedLoad(arena.block + 200000, kTypeInt), 2.0) << "small lies right after big";
  EXPECT_LE(ArenaPages(), 3) << "big[100000], small and f's frame after it";
  EXPECT_EQ(KeptPages(), 0) << "no array was bound";

  int g = compiler_->methods->FindFunction(compiler_, "g");
  EXPECT_EQ(program_->methods->Call(program_, g, arena.block + 150000, 5), 0.0);
  EXPECT_EQ(arena.block[150005], 3);
  EXPECT_LE(ArenaPages(), 4);
  EXPECT_GE(KeptPages(), 1) << "the binding is kept beside its slot";
  EXPECT_LE(KeptPages(), 2);
}

// Frames are not cleared: a frame at a place an earlier one used starts with
// what that one left, and the memory starts as zeros everywhere.
TEST_F(ProgramMemoryTest, MemoryStartsAsZerosAndFramesAreNotCleared) {
  ASSERT_NE(Build("int set() { int x; x = 41; return x; }\n"
                  "int left() { int y; return y; }\n"
                  "int far() { char a[255000]; return a[254999]; }\n"),
            nullptr)
      << CapturedMessages();
  EXPECT_EQ(Call("far"), 0.0);
  EXPECT_EQ(Call("set"), 41.0);
  EXPECT_EQ(Call("left"), 41.0);
}

}  // namespace
