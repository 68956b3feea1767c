/*
 * Puts small programs together by hand in an Assembly, links them and checks the tables that
 * linking produces: type sizes, frame layouts, function records and variable addresses. Types,
 * variables and functions are added first and Link() comes after them, because the tests read
 * a.program only once it is linked. The index returned when an item is added also finds its linked
 * record.
 */
#include <gtest/gtest.h>

#include "assembler.h"

using namespace assembler;

namespace {

extern "C" void Nothing() {}

TEST(Linker, EmptyProgramHasTheBuiltinTypeSizes) {
  Assembly a;
  a.Link();
  EXPECT_EQ(a.program->functionCount, 0);
  const int sizes[] = {1, 1, 2, 2, 4, 4, 4, 8, 0};
  for (int i = 0; i < 9; ++i) EXPECT_EQ(a.program->TypeSizes[i], sizes[i]) << i;
}

TEST(Linker, TypeSizesOfArrays) {
  Assembly a;
  int matrix = a.ArrayType(kTypeShort, {3, 5});
  int open = a.ArrayType(kTypeDouble, {-1});
  a.Link();
  // 3 * 5 elements of 2 bytes each make 30; an open array has no fixed size and keeps -1.
  EXPECT_EQ(a.program->TypeSizes[matrix], 30);
  EXPECT_EQ(a.program->TypeSizes[open], -1);
}

// f(double d, int a[10], char c) { double x; char s[5]; short t; }
// Array parameters hold a 64-bit address, so their slot is 8 bytes.
TEST(Linker, FrameLayoutOfParametersAndLocals) {
  Assembly a;
  int tenInts = a.ArrayType(kTypeInt, {10});
  int fiveChars = a.ArrayType(kTypeChar, {5});
  int d = a.Auto(kTypeDouble), arr = a.Auto(tenInts), c = a.Auto(kTypeChar);
  int x = a.Auto(kTypeDouble), s = a.Auto(fiveChars), t = a.Auto(kTypeShort);
  int f = a.Function(kTypeInt, {d, arr, c}, {x, s, t}, Bytes());
  a.Link();
  const FuncRecord& r = *a.program->FunctionRecords[f];
  EXPECT_EQ(r.paramCount, 3);
  EXPECT_EQ(r.varCount, 6);
  EXPECT_EQ(r.paramSize, 8 + 8 + 4);
  // The parameters take 20 bytes, x 8, s exactly 5 and t a 4-byte slot, 37 in all. Nothing is
  // padded, so t starts at 33, right behind the 5 chars.
  EXPECT_EQ(r.frameSize, 20 + 8 + 5 + 4);
  // The last parameter first, then the locals in order.
  const int offsets[] = {12, 4, 0, 20, 28, 33};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(r.slots[i].offset, offsets[i]) << i;
  EXPECT_EQ(r.slots[1].kind, kSlotArrayParam);
  EXPECT_EQ(r.slots[4].kind, kSlotLocalArray);
  EXPECT_EQ(r.varIndices[4], s);
}

TEST(Linker, HostAndDeclaredOnlyFunctionsHaveNoCode) {
  Assembly a;
  int host = a.Host(reinterpret_cast<HostFunction>(Nothing), kTypeVoid, {kTypeInt});
  // Appended straight to the compiler's table with no code, as a function that is declared but
  // never defined. Running it must give 0.0.
  FuncDesc prototype;
  prototype.returnType = kTypeInt;
  int declared = a.c.FunctionTable.Append(prototype);
  int defined = a.Function(kTypeInt, {}, {}, Return(Const(1)));
  a.Link();
  const FuncRecord& h = *a.program->FunctionRecords[host];
  EXPECT_TRUE(h.isHost);
  EXPECT_EQ(h.codeLength, 0);
  EXPECT_EQ(h.code, reinterpret_cast<void*>(Nothing));
  EXPECT_EQ(h.paramSize, 4);
  EXPECT_EQ(a.program->FunctionRecords[declared]->codeLength, 0);
  EXPECT_EQ(a.Run(declared), 0.0);
  EXPECT_EQ(a.program->FunctionRecords[defined]->codeLength, 2 + kConstantSize);
}

TEST(Linker, VariablesKeepTheirTypesAndAddresses) {
  Assembly a;
  int host = 0;
  int g = a.Global(kTypeShort);
  int h = a.HostVariable(kTypeInt, &host);
  a.Link();
  EXPECT_EQ(a.program->VarRecords[g].type, kTypeShort);
  EXPECT_EQ(a.program->VarRecords[g].address, a.c.VariableTable.GetAt(g)->address);
  EXPECT_EQ(a.program->VarRecords[h].address, reinterpret_cast<unsigned char*>(&host));
}

TEST(Linker, LeavesTheCompilersCodeWhereItWas) {
  Assembly a;
  int f = a.Function(kTypeInt, {}, {}, Return(Const(1)));
  // Link() has to copy the whole code whatever the stream position is, and put the position back:
  // Tell() still gives 3, and the run still returns 1.0.
  a.c.FunctionTable.GetAt(f)->code.Seek(3);
  a.Link();
  EXPECT_EQ(a.c.FunctionTable.GetAt(f)->code.Tell(), 3);
  EXPECT_EQ(a.Run(f), 1.0);
}

}  // namespace
