// The form a function's byte code is run in: translated once at link time
// into direct-threaded instructions whose operands are resolved (frame
// offsets, addresses, callee records), so the run loop decodes nothing.
// Values move through one accumulator; deeper operands wait in the
// activation's registers.
#ifndef GOSSAMINE_INTERNAL_CODE_H
#define GOSSAMINE_INTERNAL_CODE_H

#include <cstdint>

struct FuncRecord;

// Naming: L a local of the running frame, G a static address, K a constant,
// R a register, I int, D double, C char, T any other type (the type in b or
// c), Ind the address held in a register, A an index c * x + d * y + n over
// the int locals at offsets a and b. T and F branch variants jump when the
// comparison is true or false. Data is a slot of operands that belongs to
// the instruction before it (case tables, stored images).
#define GOSSAMINE_COMPARISONS(M, X) \
  M(X, Lt, <) M(X, Gt, >) M(X, Le, <=) M(X, Ge, >=) M(X, Eq, ==) M(X, Ne, !=)

#define GOSSAMINE_COMPARISON_OPCODES(X, name, op)                                             \
  X(name##K) X(name##LI) X(name##LD) X(name##R) X(J##name##KT) X(J##name##KF) X(J##name##LIT) \
  X(J##name##LIF) X(J##name##LDT) X(J##name##LDF) X(J##name##RT) X(J##name##RF) X(J##name##LIKT) \
  X(J##name##LIKF) X(IncJ##name##LIKT) X(AddJ##name##LIKT) X(IncJ##name##LILIT) X(AddJ##name##LILIT)

#define GOSSAMINE_ARITHMETIC_OPCODES(X, name) X(name##K) X(name##LI) X(name##LD) X(name##R)

#define GOSSAMINE_OPCODES(X)                                                                    \
  X(Fail) X(Data) X(Jump) X(JumpIfZero) X(JumpIfNotZero) X(Return)                         \
  X(LoadK) X(LoadLI) X(LoadLD) X(LoadLT) X(LoadGI) X(LoadGD) X(LoadGT) X(LoadInd)               \
  X(StoreLI) X(StoreLD) X(StoreLT) X(StoreGI) X(StoreGD) X(StoreGT) X(StoreInd)                 \
  X(StoreIndC) X(StoreIndI) X(StoreIndD) X(SetLIAddK) X(SetLIAddLI) X(SetLISubLI)               \
  X(AccumLI) X(AccumLD) X(AccumSubLD) X(AffineLI)                                               \
  X(LoadElemGlobalC) X(LoadElemGlobalUC) X(LoadElemGlobalI) X(LoadElemGlobalD) X(StoreElemGlobalK) \
  X(LoadElemGlobalCA) X(LoadElemGlobalUCA) X(LoadElemGlobalIA) X(LoadElemGlobalDA) X(StoreElemGlobalKA) \
  X(PreIncLI) X(PostIncLI) X(PreIncInd) X(PostIncInd)                                           \
  X(AddrLocal) X(AddrParam) X(AddrInd)                                                          \
  X(ElemLocal) X(ElemGlobal) X(ElemHost) X(ElemHostSized) X(ElemParam) X(ElemForeignParam)      \
  X(ElemInd) X(ForeignBase) X(ForeignParamBase)                                                 \
  X(MovR) X(Neg) X(Not) X(AndR) X(OrR)                                                          \
  GOSSAMINE_ARITHMETIC_OPCODES(X, Add) GOSSAMINE_ARITHMETIC_OPCODES(X, Sub)                     \
  GOSSAMINE_ARITHMETIC_OPCODES(X, Mul) GOSSAMINE_ARITHMETIC_OPCODES(X, Div)                     \
  X(RSubK) X(RSubLI) X(RSubLD) X(RDivK) X(RDivLI) X(RDivLD)                                     \
  GOSSAMINE_COMPARISONS(GOSSAMINE_COMPARISON_OPCODES, X)                                        \
  X(CallPrepare) X(ArgInt) X(ArgDouble) X(ArgTyped) X(ArgArrayRange) X(ArgArrayParam)           \
  X(ArgArrayForeignParam) X(ArgLI) X(ArgLD) X(ArgK)                                             \
  X(CallScript) X(CallHost)                                                                     \
  X(BlockCopy) X(Switch)

enum Opcode : uint16_t {
#define X(name) kRun##name,
  GOSSAMINE_OPCODES(X)
#undef X
  kOpcodeCount
};

// Why a run ends early; each has its message line.
enum RunFailureKind : int32_t {
  kFailBadInstruction,
  kFailNotAnLvalue,
  kFailTooDeep,
  kFailNoFrame,
  kFailOutOfRange,
  kFailStackOverflow,
  kFailArenaOverflow,
  kFailRunTooLong,
  kFailOutsideHostMemory,
  kFailNullArray,
  kFailNegativeSize,
  kFailKindCount,
};

struct Instr {
  const void* handler;  // where the run loop carries out this instruction
  int32_t a;
  int32_t b;  // jumps: the target's distance in bytes from here
  int32_t c;
  int32_t d;
  union {
    double k;
    int64_t n;
  };
  union {
    unsigned char* p;
    FuncRecord* record;
    int64_t cost;  // jumps: what taking them takes of the run's budget
  };
};

#endif
