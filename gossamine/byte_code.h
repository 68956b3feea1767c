#ifndef GOSSAMINE_BYTE_CODE_H
#define GOSSAMINE_BYTE_CODE_H

#include <cstdint>
#include <vector>

// Instruction classes: the first byte of every instruction header.
enum OpClass : unsigned char {
  kClassOperator = 1,
  kClassLoadVariable = 2,
  kClassLoadElement = 3,
  kClassCall = 4,
  kClassConstant = 5,
  kClassAddressOfVariable = 6,
  kClassAddressOfElement = 7,
  kClassStatement = 8,
};

// Sub-codes of class 1.
enum OperatorCode : unsigned char {
  kOpOne = 0,
  kOpAdd = 1,
  kOpSubtract = 2,
  kOpPreIncrement = 3,
  kOpPostIncrement = 4,
  kOpMultiply = 5,
  kOpDivide = 6,
  kOpNegate = 7,
  kOpPlus = 8,
  kOpNot = 9,
  kOpLess = 10,
  kOpGreater = 11,
  kOpLessEqual = 12,
  kOpGreaterEqual = 13,
  kOpEqual = 14,
  kOpNotEqual = 15,
  kOpAnd = 16,
  kOpOr = 17,
  kOpAssign = 20,
  kOpMultiplyAssign = 21,
  kOpDivideAssign = 22,
  kOpAddAssign = 23,
  kOpSubtractAssign = 24,
  kOpPreDecrement = 26,
  kOpPostDecrement = 27,
  kOpComma = 29,
  kOpConditional = 30,
};

// Sub-codes of class 8.
enum StatementCode : unsigned char {
  kStmtEmpty = 0,
  kStmtBlockCopy = 28,
  kStmtBlock = 32,
  kStmtWhile = 33,
  kStmtDoWhile = 34,
  kStmtFor = 35,
  kStmtIf = 36,
  kStmtReturn = 37,
  kStmtContinue = 38,
  kStmtBreak = 39,
  kStmtSwitch = 40,
};

constexpr int kHeaderSize = 2;
constexpr int kVariableOperandSize = 6;   // [class][type][int var]
constexpr int kConstantSize = 10;         // [5][7] and an 8-byte double
constexpr int kCodeChunkSize = 64;

// Error results of CodeBuffer operations.
enum CodeBufferError {
  kBufferOk = 0,
  kBufferNoMemory = -1,
  kBufferAlreadyOpen = -2,
  kBufferBadPosition = -3,
  kBufferNotOpen = -4,
  kBufferPastLastChunk = -5,
};

// A growable byte buffer in which the compiler builds code. It reads as if
// it grew in 64-byte chunks of zeros (a byte past the length but inside its
// last chunk reads as 0), but holds only the bytes written, since a compile
// keeps one buffer for every operand of the source. A temporary buffer
// (made by Concatenate) is deleted by whichever operation consumes it; such
// buffers must be allocated with new.
class CodeBuffer {
 public:
  CodeBuffer();
  CodeBuffer(const CodeBuffer& other);
  CodeBuffer& operator=(const CodeBuffer& other);
  ~CodeBuffer();

  int Open();
  void Close();
  void Reset();
  int Tell() const { return position_; }
  int Length() const { return length_; }
  int Error() const { return error_; }
  bool IsOpen() const { return open_; }
  bool IsTemporary() const { return temporary_; }
  int Seek(int pos);
  int WriteByte(int b);
  int ReadByte();
  int WriteBlock(const void* bytes, int n);
  int ReadBlock(void* dest, int n);
  void Assign(CodeBuffer* source);
  void AppendBuffer(CodeBuffer* source);

  // Little-endian 4-byte and 8-byte operands, written at the position.
  int WriteInt(int32_t value);
  int WriteDouble(double value);

  static CodeBuffer* Concatenate(CodeBuffer* a, CodeBuffer* b);
  static void FreeTemporary(CodeBuffer* buffer);

 private:
  int Fail(int code) { return error_ = code; }
  // The chunks the buffer would have grown to: one at least, once open.
  int ChunkCount() const { return length_ > 0 ? (length_ + kCodeChunkSize - 1) / kCodeChunkSize : 1; }

  bool temporary_ = false;
  bool open_ = false;
  std::vector<unsigned char> bytes_;
  int position_ = 0;
  int length_ = 0;
  int error_ = 0;
};

// Header builders: they fill a caller's byte array. Those taking a token
// kind write sub-code 0 for a kind they do not translate.
void MakeAssignHeader(unsigned char* out, int tokenKind);
void MakeOrHeader(unsigned char* out, int tokenKind);
void MakeAndHeader(unsigned char* out, int tokenKind);
void MakeEqualityHeader(unsigned char* out, int tokenKind);
void MakeRelationalHeader(unsigned char* out, int tokenKind);
void MakeAdditiveHeader(unsigned char* out, int tokenKind);
void MakeMultiplicativeHeader(unsigned char* out, int tokenKind);
void MakeUnaryHeader(unsigned char* out, int tokenKind);
void MakePrefixHeader(unsigned char* out, int tokenKind);
void MakePostfixHeader(unsigned char* out, int tokenKind);
void MakeConditionalHeader(unsigned char* out);
void MakeCommaHeader(unsigned char* out);
void MakeOneHeader(unsigned char* out);
void MakeCallHeader(unsigned char* out, int returnType);
// Writes 10 bytes: [5][type] and the 8 value bytes as given.
void MakeConstant(unsigned char* out, int type, const unsigned char* valueBytes);
// Each writes 6 bytes: class, the low byte of the type id, the variable index.
void MakeLoadVariable(unsigned char* out, int type, int var);
void MakeLoadElement(unsigned char* out, int type, int var);
void MakeAddressOfVariable(unsigned char* out, int type, int var);
void MakeAddressOfElement(unsigned char* out, int type, int var);
void MakeStatementHeader(unsigned char* out, int code);
void MakeBlockHeader(unsigned char* out);
void MakeBlockCopyHeader(unsigned char* out);

// Little-endian operand access shared by the encoders and the interpreter.
inline void StoreInt32(unsigned char* out, int32_t value) {
  uint32_t u = static_cast<uint32_t>(value);
  out[0] = static_cast<unsigned char>(u);
  out[1] = static_cast<unsigned char>(u >> 8);
  out[2] = static_cast<unsigned char>(u >> 16);
  out[3] = static_cast<unsigned char>(u >> 24);
}
inline int32_t LoadInt32(const unsigned char* in) {
  return static_cast<int32_t>(static_cast<uint32_t>(in[0]) | static_cast<uint32_t>(in[1]) << 8 |
                              static_cast<uint32_t>(in[2]) << 16 |
                              static_cast<uint32_t>(in[3]) << 24);
}

#endif
