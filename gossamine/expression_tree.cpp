/*
 * Decodes prefix-order byte code into nodes that refer to each other by index. Parse gathers the
 * headers of a left-nested chain, gets the first operand from ParseOperand and folds the rest in
 * through Binary; the other constructs recurse back into Parse. A node's end tells its caller
 * where the next sibling starts, so siblings are read in order, and end counts only once failed
 * has been ruled out. Nodes pile up in nodes_ and kids_ over successive Parse calls until Clear,
 * which voids the indices handed out.
 */
#include "expression_tree.h"

#include <cstring>

#include "byte_code.h"
#include "native_stack.h"
#include "script_program.h"

namespace {

// The range test relies on the codes from kOpLess to kOpOr being contiguous and all taking two
// operands.
bool IsBinary(unsigned char op) {
  return op == kOpAdd || op == kOpSubtract || op == kOpMultiply || op == kOpDivide ||
         (op >= kOpLess && op <= kOpOr);
}

bool IsTargetClass(unsigned char cls) {
  return cls == kClassLoadVariable || cls == kClassLoadElement || cls == kClassAddressOfVariable ||
         cls == kClassAddressOfElement;
}

}  // namespace

bool ExpressionTree::ReadByte(int64_t pos, unsigned char* out) const {
  // pos can be negative: a conditional's offsets are signed and come from the byte code.
  if (pos < 0 || pos >= length_) return false;
  *out = code_[pos];
  return true;
}

bool ExpressionTree::ReadInt(int64_t pos, int32_t* out) const {
  // Widening before the subtraction keeps the bound right for short code: with length 10 the last
  // valid pos is 6, with length 3 no pos passes.
  if (pos < 0 || pos > static_cast<int64_t>(length_) - 4) return false;
  *out = LoadInt32(code_ + pos);
  return true;
}

void ExpressionTree::Clear() {
  // Swapping with an empty deque releases the storage, which clear() need not do.
  std::deque<ExprNode>().swap(nodes_);
  std::deque<int>().swap(kids_);
}

int ExpressionTree::NewNode(unsigned char cls, unsigned char sub) {
  ExprNode node;
  node.cls = cls;
  node.sub = sub;
  nodes_.push_back(node);
  return static_cast<int>(nodes_.size()) - 1;
}

// end stays -1 here, so a caller has to test failed before it reads on from end.
int ExpressionTree::Failure(RunFailureKind kind) {
  int node = NewNode(kNodeFailure, static_cast<unsigned char>(kind));
  nodes_[node].pure = false;
  nodes_[node].failed = true;
  return node;
}

int ExpressionTree::Constant(double value, int64_t end) {
  int node = NewNode(kClassConstant, kTypeDouble);
  nodes_[node].value = value;
  nodes_[node].end = end;
  return node;
}

// A node's children lie side by side in kids_, so this runs once per node, after all its children
// are parsed. With count 0 the node keeps the end it already had.
void ExpressionTree::Adopt(int node, const int* children, int count) {
  ExprNode& n = nodes_[node];
  n.first = static_cast<int>(kids_.size());
  n.count = count;
  for (int k = 0; k < count; ++k) {
    kids_.push_back(children[k]);
    const ExprNode& kid = nodes_[children[k]];
    // pure is only ever lowered, so a node marked impure before adoption stays impure.
    n.pure = n.pure && kid.pure;
    n.failed = kid.failed;
    n.end = kid.end;
  }
}

// Operators chained to the left, as 1 + 1 + ... + 1 compiles, are read in
// a loop: their headers come first, then the innermost operand, then the
// right operands from the innermost outward.
int ExpressionTree::Parse(int64_t pos, int depth) {
  if (depth > kMaxTranslationDepth) return Failure(kFailTooDeep);
  CheckCompileStack();
  // Nested Parse calls share spine_; each one pops only down to its own mark and leaves the outer
  // chains' headers alone.
  size_t mark = spine_.size();
  unsigned char cls, op;
  while (ReadByte(pos, &cls) && cls == kClassOperator && ReadByte(pos + 1, &op) && IsBinary(op)) {
    spine_.push_back(pos);
    pos += kHeaderSize;
  }
  // For a - b + c the code is [+][-] a b c: both headers are stacked, a is read here, then popping
  // gives a - b first and that result + c second.
  int node = ParseOperand(pos, depth);
  while (spine_.size() > mark) {
    int64_t header = spine_.back();
    spine_.pop_back();
    node = Binary(header, node, depth);
  }
  return node;
}

int ExpressionTree::Binary(int64_t header, int left, int depth) {
  // Read without a check because Parse has already fetched this byte through ReadByte.
  int node = NewNode(kClassOperator, code_[header + 1]);
  int kids[2] = {left, -1};
  // Where the right operand starts is unknown after a failed left one, so the node keeps a single
  // child.
  if (nodes_[left].failed) {
    Adopt(node, kids, 1);
    return node;
  }
  // Only right operands go a level deeper, so a long left-nested chain does not use up the depth
  // limit.
  kids[1] = Parse(nodes_[left].end, depth + 1);
  Adopt(node, kids, 2);
  return node;
}

int ExpressionTree::ParseOperand(int64_t pos, int depth) {
  unsigned char cls, sub;
  int32_t index;
  if (!ReadByte(pos, &cls) || !ReadByte(pos + 1, &sub)) return Failure(kFailBadInstruction);
  switch (cls) {
    case kClassOperator:
      return ParseOperator(pos, sub, depth);
    case kClassConstant:
      return ParseConstant(pos, sub);
    case kClassLoadVariable:
    case kClassAddressOfVariable:
    case kClassLoadElement:
    case kClassAddressOfElement: {
      if (!ReadInt(pos + kHeaderSize, &index)) return Failure(kFailBadInstruction);
      int node = NewNode(cls, sub);
      nodes_[node].index = index;
      // For an element this is provisional: Adopt moves end past the offset expression.
      nodes_[node].end = pos + kVariableOperandSize;
      if (cls == kClassLoadElement || cls == kClassAddressOfElement) {
        int element = Parse(pos + kVariableOperandSize, depth + 1);
        Adopt(node, &element, 1);
      }
      return node;
    }
    case kClassCall: {
      // The index is checked before it selects an entry of FunctionRecords.
      if (!ReadInt(pos + kHeaderSize, &index) || index < 0 || index >= program_.functionCount)
        return Failure(kFailBadInstruction);
      int node = NewNode(cls, sub);
      nodes_[node].index = index;
      nodes_[node].pure = false;
      // The argument count comes from the function's record, not from the code. CompileCall writes
      // arguments last first, so for f(a, b) child 0 is b and child 1 is a.
      return ParseList(node, pos + kHeaderSize + 4, program_.FunctionRecords[index]->paramCount, depth);
    }
    default:
      return Failure(kFailBadInstruction);
  }
}

int ExpressionTree::ParseOperator(int64_t pos, unsigned char op, int depth) {
  int64_t operands = pos + kHeaderSize;
  switch (op) {
    case kOpOne:
      return Constant(1.0, operands);
    case kOpNegate:
    case kOpPlus:
    case kOpNot: {
      int node = NewNode(kClassOperator, op);
      int operand = Parse(operands, depth + 1);
      Adopt(node, &operand, 1);
      return node;
    }
    case kOpAssign:
    case kOpMultiplyAssign:
    case kOpDivideAssign:
    case kOpAddAssign:
    case kOpSubtractAssign:
    case kOpPreIncrement:
    case kOpPostIncrement:
    case kOpPreDecrement:
    case kOpPostDecrement: {
      int node = NewNode(kClassOperator, op);
      // Set by hand because the target and the value may both be pure while the operator itself
      // stores.
      nodes_[node].pure = false;
      int kids[2] = {ParseTarget(operands, depth + 1), -1};
      bool unary = op == kOpPreIncrement || op == kOpPostIncrement || op == kOpPreDecrement ||
                   op == kOpPostDecrement;
      if (unary || nodes_[kids[0]].failed) {
        Adopt(node, kids, 1);
      } else {
        kids[1] = Parse(nodes_[kids[0]].end, depth + 1);
        Adopt(node, kids, 2);
      }
      return node;
    }
    case kOpComma: {
      int32_t count;
      if (!ReadInt(operands, &count)) return Failure(kFailBadInstruction);
      // A count of zero or less gives a node without children that ends right after the count.
      return ParseList(NewNode(kClassOperator, op), operands + 4, count, depth);
    }
    case kOpConditional:
      return ParseConditional(pos, depth);
    default:
      // An operator code with no case above reads as the constant 0 and takes up its header only.
      return Constant(0.0, operands);
  }
}

// Only a variable reference names a place to store in.
int ExpressionTree::ParseTarget(int64_t pos, int depth) {
  unsigned char cls;
  if (!ReadByte(pos, &cls)) return Failure(kFailBadInstruction);
  // Tested before ParseOperand, which would accept constants, calls and operators as well.
  if (!IsTargetClass(cls)) return Failure(kFailNotAnLvalue);
  return ParseOperand(pos, depth);
}

int ExpressionTree::ParseConstant(int64_t pos, unsigned char type) {
  int64_t at = pos + kHeaderSize;
  // A type code above kTypeDouble has no data bytes here and yields 0.
  int width = type <= kTypeDouble ? AccessWidth(type) : 0;
  if (at + width > length_) return Failure(kFailBadInstruction);
  unsigned char bytes[8] = {};
  std::memcpy(bytes, code_ + at, static_cast<size_t>(width));
  // The typed load reads a constant just as it reads a variable.
  double value = type <= kTypeDouble ? TypedLoad(bytes, type) : 0.0;
  return Constant(value, at + width);
}

int ExpressionTree::ParseList(int node, int64_t pos, int32_t count, int depth) {
  // Collected locally because parsing an item appends that item's own children to kids_, which
  // would break up this node's run.
  std::vector<int> items;
  nodes_[node].end = pos;
  for (int32_t i = 0; i < count; ++i) {
    int item = Parse(pos, depth + 1);
    items.push_back(item);
    if (nodes_[item].failed) break;
    pos = nodes_[item].end;
  }
  Adopt(node, items.data(), static_cast<int>(items.size()));
  return node;
}

// The then path goes on at base + endOffset, the else path wherever the
// else branch ends; the compiler makes them one place.
int ExpressionTree::ParseConditional(int64_t pos, int depth) {
  int32_t endOffset, elseOffset;
  if (!ReadInt(pos + kHeaderSize, &endOffset) || !ReadInt(pos + kHeaderSize + 4, &elseOffset))
    return Failure(kFailBadInstruction);
  // Both offsets count from here, where the condition starts. With a condition of 12 bytes and
  // branches of 10 each, elseOffset is 22 and endOffset 32.
  int64_t base = pos + kHeaderSize + 8;
  int node = NewNode(kClassOperator, kOpConditional);
  int kids[3] = {Parse(base, depth + 1), -1, -1};
  if (nodes_[kids[0]].failed) {
    Adopt(node, kids, 1);
    return node;
  }
  kids[1] = Parse(nodes_[kids[0]].end, depth + 1);
  // Located by its offset, not by the then branch's end, so it can be read even when the then
  // branch failed.
  kids[2] = Parse(base + elseOffset, depth + 1);
  Adopt(node, kids, 3);
  const ExprNode& thenBranch = nodes_[kids[1]];
  const ExprNode& elseBranch = nodes_[kids[2]];
  ExprNode& n = nodes_[node];
  // Overrides what Adopt took from the else branch alone: one readable branch is enough for
  // evaluation to go on.
  n.failed = thenBranch.failed && elseBranch.failed;
  n.end = thenBranch.failed ? elseBranch.end : base + endOffset;
  // A failed branch never reaches the join, so only two readable branches can disagree about where
  // it is.
  n.branchesMeet = thenBranch.failed || elseBranch.failed || elseBranch.end == base + endOffset;
  return node;
}
