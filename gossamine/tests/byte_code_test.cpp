/*
 * Checks the byte buffer and the small header encoders on their own, without compiling or running
 * a script. The buffer tests write bytes, move the position and compare the whole contents through
 * Contents, which puts the position back so that later checks of Tell still hold. Temporary
 * supplies heap buffers for the tests of joining and appending. The header tests pass token
 * numbers to the builders and compare the result with literal byte values, so renumbering a token
 * or an operator makes them fail.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "byte_code.h"
#include "case_name.h"

namespace {

using Bytes = std::vector<unsigned char>;

Bytes Contents(CodeBuffer& buffer) {
  Bytes out(static_cast<size_t>(buffer.Length()));
  int saved = buffer.Tell();
  // Seeking in an empty buffer fails and would change the error state that a test may want to
  // examine.
  if (buffer.Length() > 0) buffer.Seek(0);
  buffer.ReadBlock(out.data(), buffer.Length());
  // A position equal to the length cannot be reached by Seek, but reading the whole buffer has
  // already left it there.
  if (saved < buffer.Length()) buffer.Seek(saved);
  return out;
}

// Concatenate returns a temporary, while a and b are ordinary locals that it leaves alone. The
// caller must hand the result to something that consumes it or call FreeTemporary.
CodeBuffer* Temporary(const Bytes& bytes) {
  CodeBuffer a, b;
  a.WriteBlock(bytes.data(), static_cast<int>(bytes.size()));
  return CodeBuffer::Concatenate(&a, &b);
}

TEST(CodeBuffer, NewBufferIsOpenEmptyAndCannotSeek) {
  CodeBuffer buffer;
  EXPECT_TRUE(buffer.IsOpen());
  EXPECT_EQ(buffer.Length(), 0);
  EXPECT_EQ(buffer.Tell(), 0);
  // A valid position is below the length, so even 0 is refused while the buffer is empty.
  EXPECT_EQ(buffer.Seek(0), kBufferBadPosition);
  EXPECT_EQ(buffer.Error(), kBufferBadPosition);
  EXPECT_EQ(buffer.Open(), kBufferAlreadyOpen);
}

TEST(CodeBuffer, GrowsByChunksAcrossTheBoundary) {
  CodeBuffer buffer;
  // A chunk holds 64 bytes, so the write with i = 64 is the first to need a second one.
  for (int i = 0; i < 65; ++i) EXPECT_EQ(buffer.WriteByte(i), i);
  EXPECT_EQ(buffer.Length(), 65);
  EXPECT_EQ(buffer.Tell(), 65);
  Bytes bytes = Contents(buffer);
  for (int i = 0; i < 65; ++i) EXPECT_EQ(bytes[i], i);
}

TEST(CodeBuffer, BytesReadBackSignExtended) {
  CodeBuffer buffer;
  // The write reports the byte as unsigned, 233, while reading it back gives 233 - 256 = -23.
  EXPECT_EQ(buffer.WriteByte(0xE9), 233);
  buffer.Seek(0);
  EXPECT_EQ(buffer.ReadByte(), -23);
}

TEST(CodeBuffer, OverwritingInsideKeepsTheLength) {
  CodeBuffer buffer;
  buffer.WriteBlock("abcd", 4);
  buffer.Seek(1);
  buffer.WriteByte('X');
  EXPECT_EQ(buffer.Length(), 4);
  EXPECT_EQ(buffer.Tell(), 2);
  EXPECT_EQ(Contents(buffer), (Bytes{'a', 'X', 'c', 'd'}));
  // 4 equals the length and is the first position refused. Neither failed seek moves the position
  // from 2.
  EXPECT_EQ(buffer.Seek(4), kBufferBadPosition);
  EXPECT_EQ(buffer.Seek(-1), kBufferBadPosition);
  EXPECT_EQ(buffer.Tell(), 2);
}

TEST(CodeBuffer, ReadingPastTheLastChunkFails) {
  CodeBuffer buffer;
  // Exactly one chunk is filled, so position 64 lies in a chunk that does not exist.
  buffer.WriteBlock(std::vector<char>(64, 'a').data(), 64);
  EXPECT_EQ(buffer.Tell(), 64);
  EXPECT_EQ(buffer.ReadByte(), kBufferPastLastChunk);
}

TEST(CodeBuffer, ClosedBufferRefusesWork) {
  CodeBuffer buffer;
  buffer.Close();
  EXPECT_EQ(buffer.WriteByte(1), kBufferNotOpen);
  EXPECT_EQ(buffer.ReadByte(), kBufferNotOpen);
  // The open check comes before the range check: an open empty buffer would answer
  // kBufferBadPosition here.
  EXPECT_EQ(buffer.Seek(0), kBufferNotOpen);
  EXPECT_EQ(buffer.Open(), kBufferOk);
  EXPECT_EQ(buffer.WriteByte(1), 1);
}

TEST(CodeBuffer, ReadBlockReadsAtMostTheLength) {
  CodeBuffer buffer;
  buffer.WriteBlock("xyz", 3);
  buffer.Seek(0);
  // Zero filling supplies the terminator that EXPECT_STREQ needs after the three bytes read.
  char out[8] = {};
  EXPECT_EQ(buffer.ReadBlock(out, 8), 3);
  EXPECT_STREQ(out, "xyz");
}

TEST(CodeBuffer, ConcatenateFreesOnlyTemporaries) {
  CodeBuffer a, b;
  a.WriteBlock("ab", 2);
  b.WriteBlock("cd", 2);
  CodeBuffer* joined = CodeBuffer::Concatenate(&a, &b);
  ASSERT_NE(joined, nullptr);
  EXPECT_TRUE(joined->IsTemporary());
  EXPECT_EQ(joined->Tell(), 0);
  EXPECT_EQ(Contents(*joined), (Bytes{'a', 'b', 'c', 'd'}));
  EXPECT_EQ(a.Length(), 2);
  // Joining reads the sources without disturbing their positions.
  EXPECT_EQ(a.Tell(), 2);
  EXPECT_EQ(Contents(b), (Bytes{'c', 'd'}));

  // Two temporaries are consumed; under AddressSanitizer a leak or a double
  // free here would show.
  CodeBuffer* twice = CodeBuffer::Concatenate(joined, Temporary({'e'}));
  EXPECT_EQ(Contents(*twice), (Bytes{'a', 'b', 'c', 'd', 'e'}));
  CodeBuffer::FreeTemporary(twice);
  // The call must do nothing for a buffer that is not temporary; a lives on the stack and is still
  // used below.
  CodeBuffer::FreeTemporary(&a);
  EXPECT_EQ(a.Length(), 2);
}

TEST(CodeBuffer, AssignCopiesAndTakesTheSourcePosition) {
  CodeBuffer source, target;
  source.WriteBlock("hello", 5);
  source.Seek(0);
  // The old contents are longer than the source, so leftover bytes would show in the comparison.
  target.WriteBlock("old contents", 12);
  target.Assign(&source);
  EXPECT_EQ(Contents(target), (Bytes{'h', 'e', 'l', 'l', 'o'}));
  EXPECT_EQ(target.Tell(), 0);
  EXPECT_EQ(source.Tell(), 0);

  // A source at its end leaves the target at its end, with the failed seek.
  source.Seek(4);
  // Reading the last byte moves the position from 4 to 5, which is the length.
  source.ReadByte();
  target.Assign(&source);
  EXPECT_EQ(target.Tell(), 5);
  EXPECT_EQ(target.Error(), kBufferBadPosition);

  // An Assign that emptied the target before copying would lose the data here, as source and
  // target are the same.
  target.Assign(&target);
  EXPECT_EQ(target.Length(), 5);
}

TEST(CodeBuffer, AppendBufferWritesAtThePosition) {
  CodeBuffer target;
  target.WriteBlock("1234", 4);
  // Appending starts at the position, not at the end: the five bytes replace 2, 3 and 4 and extend
  // the length to 1 + 5 = 6.
  target.Seek(1);
  CodeBuffer* tail = Temporary({'a', 'b', 'c', 'd', 'e'});
  target.AppendBuffer(tail);
  EXPECT_EQ(Contents(target), (Bytes{'1', 'a', 'b', 'c', 'd', 'e'}));
}

TEST(CodeBuffer, CopiesAreIndependent) {
  CodeBuffer a;
  a.WriteBlock("abc", 3);
  CodeBuffer b(a);
  b.Seek(0);
  b.WriteByte('z');
  EXPECT_EQ(Contents(a), (Bytes{'a', 'b', 'c'}));
  EXPECT_EQ(Contents(b), (Bytes{'z', 'b', 'c'}));
}

using Builder = void (*)(unsigned char*, int);

// One call of a builder: the token number passed in and the operator byte expected. An op of 0 is
// what a builder writes for a token it does not handle, such as 11 given to MakeAssignHeader.
struct HeaderCase {
  const char* name;
  Builder build;
  int token;
  unsigned char op;
};

class HeaderTest : public ::testing::TestWithParam<HeaderCase> {};

TEST_P(HeaderTest, TranslatesTheTokenKind) {
  // Neither byte starts with an expected value, so a builder that leaves one unwritten fails, even
  // where op is 0.
  unsigned char out[2] = {0xff, 0xff};
  GetParam().build(out, GetParam().token);
  EXPECT_EQ(out[0], kClassOperator);
  EXPECT_EQ(out[1], GetParam().op);
}

// A token's meaning depends on the builder: 11 gives 1 as a binary operator and 8 as a unary one,
// and 31 gives 3 before its operand and 4 after it. Operator codes need not follow token order: 30
// gives 14 and 29 gives 15.
INSTANTIATE_TEST_SUITE_P(
    Builders, HeaderTest,
    ::testing::Values(
        HeaderCase{"assign", MakeAssignHeader, 13, 20}, HeaderCase{"starAssign", MakeAssignHeader, 35, 21},
        HeaderCase{"slashAssign", MakeAssignHeader, 36, 22}, HeaderCase{"plusAssign", MakeAssignHeader, 33, 23},
        HeaderCase{"minusAssign", MakeAssignHeader, 34, 24}, HeaderCase{"assignOther", MakeAssignHeader, 11, 0},
        HeaderCase{"or", MakeOrHeader, 27, 17}, HeaderCase{"orOther", MakeOrHeader, 26, 0},
        HeaderCase{"and", MakeAndHeader, 26, 16}, HeaderCase{"equal", MakeEqualityHeader, 30, 14},
        HeaderCase{"notEqual", MakeEqualityHeader, 29, 15}, HeaderCase{"less", MakeRelationalHeader, 37, 10},
        HeaderCase{"greater", MakeRelationalHeader, 38, 11},
        HeaderCase{"lessEqual", MakeRelationalHeader, 39, 12},
        HeaderCase{"greaterEqual", MakeRelationalHeader, 40, 13},
        HeaderCase{"plus", MakeAdditiveHeader, 11, 1}, HeaderCase{"minus", MakeAdditiveHeader, 12, 2},
        HeaderCase{"star", MakeMultiplicativeHeader, 15, 5},
        HeaderCase{"slash", MakeMultiplicativeHeader, 14, 6},
        HeaderCase{"unaryPlus", MakeUnaryHeader, 11, 8}, HeaderCase{"unaryMinus", MakeUnaryHeader, 12, 7},
        HeaderCase{"not", MakeUnaryHeader, 28, 9}, HeaderCase{"preIncrement", MakePrefixHeader, 31, 3},
        HeaderCase{"preDecrement", MakePrefixHeader, 32, 26},
        HeaderCase{"postIncrement", MakePostfixHeader, 31, 4},
        HeaderCase{"postDecrement", MakePostfixHeader, 32, 27},
        HeaderCase{"postfixOther", MakePostfixHeader, 13, 0}),
    CaseName());

TEST(Headers, FixedHeadersAndOperands) {
  // Ten bytes fit the largest encoding below, a constant with two header bytes and eight of value.
  unsigned char out[10];
  MakeConditionalHeader(out);
  EXPECT_EQ(Bytes(out, out + 2), (Bytes{1, 30}));
  MakeCommaHeader(out);
  EXPECT_EQ(Bytes(out, out + 2), (Bytes{1, 29}));
  MakeOneHeader(out);
  EXPECT_EQ(Bytes(out, out + 2), (Bytes{1, 0}));
  MakeCallHeader(out, 7);
  EXPECT_EQ(Bytes(out, out + 2), (Bytes{4, 7}));
  MakeStatementHeader(out, 37);
  EXPECT_EQ(Bytes(out, out + 2), (Bytes{8, 37}));
  MakeBlockHeader(out);
  EXPECT_EQ(Bytes(out, out + 2), (Bytes{8, 32}));
  MakeBlockCopyHeader(out);
  EXPECT_EQ(Bytes(out, out + 2), (Bytes{8, 28}));
  // The index is stored low byte first, so 0x01020304 ends as 4, 3, 2, 1.
  MakeLoadVariable(out, 4, 0x01020304);
  EXPECT_EQ(Bytes(out, out + 6), (Bytes{2, 4, 4, 3, 2, 1}));
  // The type takes one byte, so 0x10A keeps only its low part, 0x0A.
  MakeLoadElement(out, 0x10A, 5);
  EXPECT_EQ(Bytes(out, out + 6), (Bytes{3, 0x0A, 5, 0, 0, 0}));
  MakeAddressOfVariable(out, 9, -1);
  EXPECT_EQ(Bytes(out, out + 6), (Bytes{6, 9, 0xff, 0xff, 0xff, 0xff}));
  MakeAddressOfElement(out, 1, 2);
  EXPECT_EQ(Bytes(out, out + 6), (Bytes{7, 1, 2, 0, 0, 0}));
  double three = 3.0;
  unsigned char value[8];
  std::memcpy(value, &three, 8);
  MakeConstant(out, 7, value);
  EXPECT_EQ(out[0], 5);
  EXPECT_EQ(out[1], 7);
  EXPECT_EQ(std::memcmp(out + 2, value, 8), 0);
}

}  // namespace
