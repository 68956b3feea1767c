// Translates one script function's byte code into internal code
// (internal_code.h): statements become jumps, expressions accumulator code,
// variables their frame offsets or addresses. The result runs exactly as the
// byte code would; byte code that cannot be decoded runs up to that point
// and then ends the call with a run-time error.
#ifndef GOSSAMINE_FUNCTION_TRANSLATOR_H
#define GOSSAMINE_FUNCTION_TRANSLATOR_H

#include <cstdint>
#include <deque>
#include <utility>
#include <vector>

#include "expression_tree.h"
#include "internal_code.h"
#include "script_program.h"

// Where a variable lives for the whole program: at a fixed address, or in
// the frames of one script function (its slot there).
struct VariableHome {
  unsigned char* address = nullptr;
  int owner = -1;  // function index, -1 for a fixed address or none
  int slot = 0;
};

std::vector<VariableHome> LocateVariables(const ScriptProgram& program);

// Fills record.internalCode and registerCount of script function index;
// throws std::bad_alloc when memory runs out.
void TranslateFunction(ScriptProgram& program, const std::vector<VariableHome>& homes, int index);

bool IsComparisonOperator(int op);
// a op b == b op' a.
int SwappedComparison(int op);
// The member for comparison operator op of the opcode family whose Less
// member is ofLess.
Opcode ComparisonOpcode(int op, Opcode ofLess);
// Whether the run loop moves by the instruction's b (when it jumps).
bool IsJump(Opcode op);
// What a jump of that distance takes of the run's budget: the code a jump
// back (or onto itself) may run again, its own instruction included, in
// bytes; 0 for a jump forward.
int64_t JumpCost(int32_t distance);

struct LinearForm;

class FunctionTranslator {
 public:
  FunctionTranslator(ScriptProgram& program, const std::vector<VariableHome>& homes, int index);
  void Translate();

 private:
  // How a variable reference is reached from this function's code.
  struct Place {
    enum Kind { kLocal, kStatic, kParam, kForeign, kInvalid } kind = kInvalid;
    int offset = 0;
    unsigned char* address = nullptr;
    FuncRecord* owner = nullptr;
    SlotKind slotKind = kSlotScalar;
    bool direct = false;  // a plain load or store reaches it, no check needed
    int64_t hostSize = kUnknownSize;  // a static place in host memory: its registered size
  };

  // An operand a binary instruction can take in place: a constant, or an
  // int or double local read directly.
  struct Leaf {
    enum Kind { kNone, kConstant, kLocalInt, kLocalDouble } kind = kNone;
    int offset = 0;
    double value = 0.0;
  };

  // An if statement's condition node and the extent of its branches.
  struct IfParts {
    int condition = 0;
    int64_t thenStart = 0;
    int32_t thenLength = 0;
    int32_t elseLength = 0;
    int64_t End() const { return thenStart + thenLength + elseLength; }
  };

  // Breaks and continues waiting for the place they jump to.
  struct JumpScope {
    bool isLoop;
    std::vector<int> breaks;
    std::vector<int> continues;
  };

  // statement_translator.cpp
  int64_t Sequence(int64_t start, int64_t length, int64_t offset);
  int64_t Statement(int64_t pos);
  int64_t BlockCopy(int64_t pos);
  int64_t While(int64_t pos);
  int64_t DoWhile(int64_t pos);
  int64_t For(int64_t pos);
  int64_t If(int64_t pos);
  bool ReadIf(int64_t pos, IfParts* parts);
  bool LoneIf(int64_t start, int64_t length, IfParts* parts);
  int64_t Switch(int64_t pos);
  bool ReadPair(int64_t pos, int32_t* first, int32_t* second);
  void Unlabelled(int64_t start, int64_t length);
  int LoopBody(int64_t start, int64_t length);
  void CloseLoop(int condition, int body, int continueTarget);
  void JumpOut(bool isBreak);
  void PatchAll(const std::vector<int>& jumps, int target);
  int64_t Dead();

  // expression_translator.cpp
  void Value(int node, int d);
  void Effect(int node, int d);
  void Branch(int node, int d, bool sense, std::vector<int>* jumps);
  void Operator(int node, int d);
  void BinaryChain(int node, int d);
  bool ApplyRight(int op, int right, int d);
  void ApplyLeaf(int op, const Leaf& leaf, bool reversed);
  void CompareBranch(int node, int d, bool sense, std::vector<int>* jumps);
  void Assignment(int node, int d);
  void Increment(int node, int d);
  bool TargetAddress(int target, int d);
  void FailedTarget(int target, int d);
  void Conditional(int node, int d);
  void CallSequence(int node, int d);
  void ArrayArgument(int node, int d, int offset);
  bool AddressValued(int node) const;
  void LoadPlace(const Place& place, int type, int d);
  void StorePlace(const Place& place, int type);
  void ElementAddress(const Place& place, int width, int d);
  void AddressOf(const Place& place, int d);
  bool InHostMemory(const unsigned char* address) const;
  Place Resolve(int var, int type) const;
  Leaf LeafOf(int node) const;
  bool IsBinaryOperator(int node) const;

  // fused_instructions.cpp
  bool LocalInt(int node, int* offset) const;
  bool CollectLinear(int node, LinearForm* out, int* budget) const;
  int EmitLinear(Opcode op, const LinearForm& form);
  bool Linear(int node, LinearForm* form) const;
  bool Affine(int node);
  unsigned char* StaticArrayBase(int var) const;
  bool FusedElementLoad(int node, int d);
  bool FusedElementStore(int node, int d);
  bool FusedLocalStore(int op, const Place& place, int target, int value, int d);
  bool FusedLoop(int condition, int step, int64_t bodyStart, int64_t bodyLength);
  bool LocalIntStep(int step, int* offset, int32_t* delta, bool* byLocal) const;
  bool FusedArgument(int argument, const FrameSlot& slot, int d);

  // Emitting.
  int Emit(Opcode op, int32_t a = 0, int32_t b = 0, int32_t c = 0, int32_t d = 0);
  int EmitK(Opcode op, double k, int32_t a = 0, int32_t b = 0, int32_t c = 0);
  int EmitP(Opcode op, void* p, int32_t a = 0, int32_t b = 0, int32_t c = 0);
  int EmitN(Opcode op, int64_t n, int32_t a = 0, int32_t b = 0, int32_t c = 0, int32_t d = 0);
  int EmitJump(Opcode op, int32_t a = 0);
  static int32_t Distance(int from, int to);
  void Patch(int at, int target);
  int Here() const { return static_cast<int>(code_.size()); }
  void UseRegister(int r);

  ScriptProgram& program_;
  const std::vector<VariableHome>& homes_;
  int index_;
  FuncRecord& record_;
  ExpressionTree tree_;
  // Grown in pieces, as the expression tree is: the program's copy is made
  // from them.
  std::deque<Instr> code_;
  std::deque<Opcode> ops_;
  int registers_ = 0;
  int depth_ = 0;  // statement nesting
  std::vector<JumpScope> scopes_;
  std::vector<int> exits_;  // break or continue with nothing to leave
  // Statement starts of the switch body being translated, with the
  // instruction each starts at, while they are valid case entries.
  std::vector<std::pair<int64_t, int>>* entries_ = nullptr;
};

#endif
