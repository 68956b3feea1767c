/*
 * Keeps generated code as a growing byte array with one position, and builds the short headers
 * that go into it. The Make functions fill a caller's array, which WriteBlock then stores;
 * WriteByte, WriteInt and WriteDouble go through WriteBlock too. Assign, AppendBuffer and
 * Concatenate join pieces and delete a source marked temporary, so a caller must not touch such a
 * source afterwards. Reading and writing share the position, so code just written needs a Seek
 * before it is read back.
 */
#include "byte_code.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

// Token kinds that the header builders translate.
enum Token {
  // These numbers are compared directly with the token kinds callers pass in, so they must stay
  // equal to those.
  kTokPlus = 11,
  kTokMinus = 12,
  kTokAssign = 13,
  kTokSlash = 14,
  kTokStar = 15,
  kTokAndAnd = 26,
  kTokOrOr = 27,
  kTokBang = 28,
  kTokNotEqual = 29,
  kTokEqualEqual = 30,
  kTokPlusPlus = 31,
  kTokMinusMinus = 32,
  kTokPlusAssign = 33,
  kTokMinusAssign = 34,
  kTokStarAssign = 35,
  kTokSlashAssign = 36,
  kTokLess = 37,
  kTokGreater = 38,
  kTokLessEqual = 39,
  kTokGreaterEqual = 40,
};

struct TokenOp {
  int token;
  unsigned char op;
};

// Fills two bytes: the operator class and the operation. A token missing from the table leaves
// operation 0, and no error is reported. The table's size is deduced, so a new row needs no count.
template <size_t N>
void WriteOperator(unsigned char* out, int tokenKind, const TokenOp (&table)[N]) {
  out[0] = kClassOperator;
  out[1] = 0;
  for (const TokenOp& entry : table) {
    if (entry.token == tokenKind) out[1] = entry.op;
  }
}

// Fills six bytes: class, type, then the variable's index as four bytes. The type is cut to one
// byte.
void WriteVariableOperand(unsigned char* out, OpClass cls, int type, int var) {
  out[0] = cls;
  out[1] = static_cast<unsigned char>(type);
  StoreInt32(out + 2, var);
}

}  // namespace

CodeBuffer::CodeBuffer() { Open(); }

// The temporary mark is not copied, since it says who frees the source object and nothing about
// its content.
CodeBuffer::CodeBuffer(const CodeBuffer& other)
    : open_(other.open_),
      bytes_(other.bytes_),
      position_(other.position_),
      length_(other.length_),
      error_(other.error_) {}

CodeBuffer& CodeBuffer::operator=(const CodeBuffer& other) {
  if (this != &other) {
    open_ = other.open_;
    bytes_ = other.bytes_;
    position_ = other.position_;
    length_ = other.length_;
    error_ = other.error_;
  }
  return *this;
}

CodeBuffer::~CodeBuffer() { Close(); }

// Opening an open buffer is refused and leaves its content alone. Only the position is reset here;
// Close is what empties the bytes and the length.
int CodeBuffer::Open() {
  if (open_) return Fail(kBufferAlreadyOpen);
  position_ = 0;
  open_ = true;
  return error_ = kBufferOk;
}

void CodeBuffer::Close() {
  // Swapping with an empty vector gives the memory back, which clear() would not do.
  std::vector<unsigned char>().swap(bytes_);
  open_ = false;
  // Reset passes through here too, so a temporary buffer that is reset is no longer deleted by
  // FreeTemporary.
  temporary_ = false;
  position_ = length_ = error_ = 0;
}

void CodeBuffer::Reset() {
  Close();
  Open();
}

int CodeBuffer::Seek(int pos) {
  if (!open_) return Fail(kBufferNotOpen);
  // The end itself is not a valid target: with length 10 the last accepted position is 9, and an
  // empty buffer refuses even 0.
  if (pos < 0 || pos >= length_) return Fail(kBufferBadPosition);
  position_ = pos;
  return error_ = kBufferOk;
}

int CodeBuffer::WriteByte(int b) {
  unsigned char byte = static_cast<unsigned char>(b);
  // On success the result is the byte as 0 to 255, so 200 returns 200, whereas ReadByte returns
  // the same byte as -56.
  if (WriteBlock(&byte, 1) != 1) return error_;
  return byte;
}

int CodeBuffer::ReadByte() {
  if (!open_) return Fail(kBufferNotOpen);
  // The limit is the end of the last chunk, not the length. Between the two, reads succeed and
  // give zero.
  if (position_ / kCodeChunkSize >= ChunkCount()) return Fail(kBufferPastLastChunk);
  signed char byte = static_cast<signed char>(position_ < length_ ? bytes_[static_cast<size_t>(position_)] : 0);
  ++position_;
  error_ = kBufferOk;
  return byte;
}

// Writes are at the position, which never lies past the length: they
// overwrite, then extend.
int CodeBuffer::WriteBlock(const void* bytes, int n) {
  if (n <= 0) return 0;
  if (!open_) {
    Fail(kBufferNotOpen);
    return 0;
  }
  const unsigned char* in = static_cast<const unsigned char*>(bytes);
  // With length 10, position 8 and n 5, two bytes are overwritten and three appended, making the
  // length 13.
  int inside = std::min(n, length_ - position_);
  try {
    if (inside > 0) std::memcpy(bytes_.data() + position_, in, static_cast<size_t>(inside));
    bytes_.insert(bytes_.end(), in + inside, in + n);
  } catch (const std::bad_alloc&) {
    // The overwritten part stays written when growing fails, so the position moves past it and the
    // caller gets that shorter count.
    position_ += inside;
    Fail(kBufferNoMemory);
    return inside;
  }
  position_ += n;
  length_ = std::max(length_, position_);
  error_ = kBufferOk;
  return n;
}

// Reads at most the length's worth, and no further than the last chunk.
int CodeBuffer::ReadBlock(void* dest, int n) {
  // The request is capped by the whole length, not by what remains after the position. An empty
  // buffer returns 0 and leaves error_ unchanged.
  int wanted = std::min(n, length_);
  if (wanted <= 0) return 0;
  int read = std::max(0, std::min(wanted, ChunkCount() * kCodeChunkSize - position_));
  // Bytes past the length are filled with zeros but counted as read. With length 10, position 6
  // and n 8, and room in the chunk, four stored bytes and four zeros arrive and 8 is returned.
  int stored = std::max(0, std::min(read, length_ - position_));
  unsigned char* out = static_cast<unsigned char*>(dest);
  if (stored > 0) std::memcpy(out, bytes_.data() + position_, static_cast<size_t>(stored));
  std::memset(out + stored, 0, static_cast<size_t>(read - stored));
  position_ += read;
  if (read < wanted) {
    Fail(kBufferPastLastChunk);
  } else {
    error_ = kBufferOk;
  }
  return read;
}

int CodeBuffer::WriteInt(int32_t value) {
  unsigned char bytes[4];
  StoreInt32(bytes, value);
  return WriteBlock(bytes, 4);
}

int CodeBuffer::WriteDouble(double value) {
  unsigned char bytes[8];
  // The double is stored in the machine's own byte order, so a reader must copy it back the same
  // way.
  std::memcpy(bytes, &value, 8);
  return WriteBlock(bytes, 8);
}

void CodeBuffer::Assign(CodeBuffer* source) {
  // Without this test, Close would destroy the content about to be copied.
  if (source == this) return;
  Close();
  Open();
  WriteBlock(source->bytes_.data(), source->length_);
  if (source->length_ > 0) source->error_ = kBufferOk;
  // Seek refuses a source position at the very end, but WriteBlock has already left this buffer's
  // position there.
  Seek(source->position_);
  FreeTemporary(source);
}

// The bytes go in at the current position, so they append only when it is at the end; elsewhere
// they overwrite first.
void CodeBuffer::AppendBuffer(CodeBuffer* source) {
  if (source == this) return;
  WriteBlock(source->bytes_.data(), source->length_);
  if (source->length_ > 0) source->error_ = kBufferOk;
  FreeTemporary(source);
}

CodeBuffer* CodeBuffer::Concatenate(CodeBuffer* a, CodeBuffer* b) {
  CodeBuffer* result = new (std::nothrow) CodeBuffer;
  // The temporaries are freed on this path as well, so the caller gives them up whether or not a
  // result comes back.
  if (!result) {
    FreeTemporary(a);
    FreeTemporary(b);
    return nullptr;
  }
  // The mark lets a later Assign, AppendBuffer or Concatenate delete this result once it has been
  // used.
  result->temporary_ = true;
  result->AppendBuffer(a);
  result->AppendBuffer(b);
  // Set directly because Seek(0) would fail when both sources are empty.
  result->position_ = 0;
  return result;
}

void CodeBuffer::FreeTemporary(CodeBuffer* buffer) {
  if (buffer && buffer->temporary_) delete buffer;
}

void MakeAssignHeader(unsigned char* out, int tokenKind) {
  static const TokenOp table[] = {{kTokAssign, kOpAssign},
                                  {kTokStarAssign, kOpMultiplyAssign},
                                  {kTokSlashAssign, kOpDivideAssign},
                                  {kTokPlusAssign, kOpAddAssign},
                                  {kTokMinusAssign, kOpSubtractAssign}};
  WriteOperator(out, tokenKind, table);
}

void MakeOrHeader(unsigned char* out, int tokenKind) {
  static const TokenOp table[] = {{kTokOrOr, kOpOr}};
  WriteOperator(out, tokenKind, table);
}

void MakeAndHeader(unsigned char* out, int tokenKind) {
  static const TokenOp table[] = {{kTokAndAnd, kOpAnd}};
  WriteOperator(out, tokenKind, table);
}

void MakeEqualityHeader(unsigned char* out, int tokenKind) {
  static const TokenOp table[] = {{kTokEqualEqual, kOpEqual}, {kTokNotEqual, kOpNotEqual}};
  WriteOperator(out, tokenKind, table);
}

void MakeRelationalHeader(unsigned char* out, int tokenKind) {
  static const TokenOp table[] = {{kTokLess, kOpLess},
                                  {kTokGreater, kOpGreater},
                                  {kTokLessEqual, kOpLessEqual},
                                  {kTokGreaterEqual, kOpGreaterEqual}};
  WriteOperator(out, tokenKind, table);
}

// Plus and minus also appear in MakeUnaryHeader with other operations. The token alone cannot tell
// them apart, so the caller picks the builder by where the sign stands.
void MakeAdditiveHeader(unsigned char* out, int tokenKind) {
  static const TokenOp table[] = {{kTokPlus, kOpAdd}, {kTokMinus, kOpSubtract}};
  WriteOperator(out, tokenKind, table);
}

void MakeMultiplicativeHeader(unsigned char* out, int tokenKind) {
  static const TokenOp table[] = {{kTokStar, kOpMultiply}, {kTokSlash, kOpDivide}};
  WriteOperator(out, tokenKind, table);
}

void MakeUnaryHeader(unsigned char* out, int tokenKind) {
  static const TokenOp table[] = {{kTokPlus, kOpPlus}, {kTokMinus, kOpNegate}, {kTokBang, kOpNot}};
  WriteOperator(out, tokenKind, table);
}

// The same two tokens give different operations here and in MakePostfixHeader, so the choice of
// builder carries the operator's side.
void MakePrefixHeader(unsigned char* out, int tokenKind) {
  static const TokenOp table[] = {{kTokPlusPlus, kOpPreIncrement},
                                  {kTokMinusMinus, kOpPreDecrement}};
  WriteOperator(out, tokenKind, table);
}

void MakePostfixHeader(unsigned char* out, int tokenKind) {
  static const TokenOp table[] = {{kTokPlusPlus, kOpPostIncrement},
                                  {kTokMinusMinus, kOpPostDecrement}};
  WriteOperator(out, tokenKind, table);
}

void MakeConditionalHeader(unsigned char* out) {
  out[0] = kClassOperator;
  out[1] = kOpConditional;
}

void MakeCommaHeader(unsigned char* out) {
  out[0] = kClassOperator;
  out[1] = kOpComma;
}

void MakeOneHeader(unsigned char* out) {
  out[0] = kClassOperator;
  out[1] = kOpOne;
}

// The second byte holds the return type here, where operator headers hold an operation.
void MakeCallHeader(unsigned char* out, int returnType) {
  out[0] = kClassCall;
  out[1] = static_cast<unsigned char>(returnType);
}

// Fills ten bytes. Eight value bytes are copied whatever the type, so valueBytes must point to at
// least eight even for a smaller type.
void MakeConstant(unsigned char* out, int type, const unsigned char* valueBytes) {
  out[0] = kClassConstant;
  out[1] = static_cast<unsigned char>(type);
  std::memcpy(out + 2, valueBytes, 8);
}

void MakeLoadVariable(unsigned char* out, int type, int var) {
  WriteVariableOperand(out, kClassLoadVariable, type, var);
}

void MakeLoadElement(unsigned char* out, int type, int var) {
  WriteVariableOperand(out, kClassLoadElement, type, var);
}

void MakeAddressOfVariable(unsigned char* out, int type, int var) {
  WriteVariableOperand(out, kClassAddressOfVariable, type, var);
}

void MakeAddressOfElement(unsigned char* out, int type, int var) {
  WriteVariableOperand(out, kClassAddressOfElement, type, var);
}

void MakeStatementHeader(unsigned char* out, int code) {
  out[0] = kClassStatement;
  out[1] = static_cast<unsigned char>(code);
}

void MakeBlockHeader(unsigned char* out) { MakeStatementHeader(out, kStmtBlock); }

// DeclareLocalArray follows this header with three ints: the array's variable, the variable
// holding its initial image, and the byte count.
void MakeBlockCopyHeader(unsigned char* out) { MakeStatementHeader(out, kStmtBlockCopy); }
