#include "byte_code.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

// Token kinds that the header builders translate.
enum Token {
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

template <size_t N>
void WriteOperator(unsigned char* out, int tokenKind, const TokenOp (&table)[N]) {
  out[0] = kClassOperator;
  out[1] = 0;
  for (const TokenOp& entry : table) {
    if (entry.token == tokenKind) out[1] = entry.op;
  }
}

void WriteVariableOperand(unsigned char* out, OpClass cls, int type, int var) {
  out[0] = cls;
  out[1] = static_cast<unsigned char>(type);
  StoreInt32(out + 2, var);
}

}  // namespace

CodeBuffer::CodeBuffer() { Open(); }

CodeBuffer::CodeBuffer(const CodeBuffer& other)
    : open_(other.open_),
      chunks_(other.chunks_),
      position_(other.position_),
      length_(other.length_),
      error_(other.error_) {}

CodeBuffer& CodeBuffer::operator=(const CodeBuffer& other) {
  if (this != &other) {
    open_ = other.open_;
    chunks_ = other.chunks_;
    position_ = other.position_;
    length_ = other.length_;
    error_ = other.error_;
  }
  return *this;
}

CodeBuffer::~CodeBuffer() { Close(); }

int CodeBuffer::Open() {
  if (open_) return Fail(kBufferAlreadyOpen);
  if (chunks_.Append(Chunk{}) < 0) return Fail(kBufferNoMemory);
  position_ = 0;
  open_ = true;
  return error_ = kBufferOk;
}

void CodeBuffer::Close() {
  chunks_.Clear();
  open_ = false;
  temporary_ = false;
  position_ = length_ = error_ = 0;
}

void CodeBuffer::Reset() {
  Close();
  Open();
}

int CodeBuffer::Seek(int pos) {
  if (!open_) return Fail(kBufferNotOpen);
  if (pos < 0 || pos >= length_) return Fail(kBufferBadPosition);
  position_ = pos;
  return error_ = kBufferOk;
}

int CodeBuffer::WriteByte(int b) {
  if (!open_) return Fail(kBufferNotOpen);
  int chunk = position_ / kCodeChunkSize;
  if (chunk >= chunks_.Count() && chunks_.Append(Chunk{}) < 0) return Fail(kBufferNoMemory);
  unsigned char byte = static_cast<unsigned char>(b);
  (*chunks_.GetAt(chunk))[position_ % kCodeChunkSize] = byte;
  if (position_ >= length_) ++length_;
  ++position_;
  error_ = kBufferOk;
  return byte;
}

int CodeBuffer::ReadByte() {
  if (!open_) return Fail(kBufferNotOpen);
  const Chunk* chunk = chunks_.GetAt(position_ / kCodeChunkSize);
  if (!chunk) return Fail(kBufferPastLastChunk);
  signed char byte = static_cast<signed char>((*chunk)[position_ % kCodeChunkSize]);
  ++position_;
  error_ = kBufferOk;
  return byte;
}

// As WriteByte for each byte, a chunk's worth at a time.
int CodeBuffer::WriteBlock(const void* bytes, int n) {
  const unsigned char* in = static_cast<const unsigned char*>(bytes);
  int written = 0;
  while (written < n) {
    if (!open_) {
      Fail(kBufferNotOpen);
      break;
    }
    int chunk = position_ / kCodeChunkSize;
    if (chunk >= chunks_.Count() && chunks_.Append(Chunk{}) < 0) {
      Fail(kBufferNoMemory);
      break;
    }
    int at = position_ % kCodeChunkSize;
    int run = std::min(n - written, kCodeChunkSize - at);
    std::memcpy(chunks_.GetAt(chunk)->data() + at, in + written, static_cast<size_t>(run));
    written += run;
    position_ += run;
    length_ = std::max(length_, position_);
    error_ = kBufferOk;
  }
  return written;
}

// As ReadByte for each byte, a chunk's worth at a time.
int CodeBuffer::ReadBlock(void* dest, int n) {
  unsigned char* out = static_cast<unsigned char*>(dest);
  int wanted = n < length_ ? n : length_;
  int read = 0;
  while (read < wanted) {
    if (!open_) {
      Fail(kBufferNotOpen);
      break;
    }
    const Chunk* chunk = chunks_.GetAt(position_ / kCodeChunkSize);
    if (!chunk) {
      Fail(kBufferPastLastChunk);
      break;
    }
    int at = position_ % kCodeChunkSize;
    int run = std::min(wanted - read, kCodeChunkSize - at);
    std::memcpy(out + read, chunk->data() + at, static_cast<size_t>(run));
    read += run;
    position_ += run;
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
  std::memcpy(bytes, &value, 8);
  return WriteBlock(bytes, 8);
}

// Every byte of source written at the position, as a ReadByte of source and
// a WriteByte here would, a chunk at a time.
void CodeBuffer::CopyFrom(const CodeBuffer& source) {
  for (int start = 0; start < source.length_; start += kCodeChunkSize) {
    int run = std::min(source.length_ - start, kCodeChunkSize);
    if (WriteBlock(source.chunks_.GetAt(start / kCodeChunkSize)->data(), run) < run) return;
  }
}

void CodeBuffer::Assign(CodeBuffer* source) {
  if (source == this) return;
  Close();
  Open();
  CopyFrom(*source);
  if (source->length_ > 0) source->error_ = kBufferOk;
  Seek(source->position_);
  FreeTemporary(source);
}

void CodeBuffer::AppendBuffer(CodeBuffer* source) {
  if (source == this) return;
  CopyFrom(*source);
  if (source->length_ > 0) source->error_ = kBufferOk;
  FreeTemporary(source);
}

CodeBuffer* CodeBuffer::Concatenate(CodeBuffer* a, CodeBuffer* b) {
  CodeBuffer* result = new (std::nothrow) CodeBuffer;
  if (!result) {
    FreeTemporary(a);
    FreeTemporary(b);
    return nullptr;
  }
  result->temporary_ = true;
  result->AppendBuffer(a);
  result->AppendBuffer(b);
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

void MakeCallHeader(unsigned char* out, int returnType) {
  out[0] = kClassCall;
  out[1] = static_cast<unsigned char>(returnType);
}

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

void MakeBlockCopyHeader(unsigned char* out) { MakeStatementHeader(out, kStmtBlockCopy); }
