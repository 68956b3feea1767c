// Expressions into accumulator code. Evaluation order is the byte code's:
// operands first to last (an operand is taken before a later one runs only
// when nothing can tell the difference), every operand of && and ||, and a
// target's place before the value stored in it.
#include <cstdint>

#include "byte_code.h"
#include "function_translator.h"
#include "native_stack.h"

namespace {

// Opcodes of one comparison: a block per operator, in byte-code order.
constexpr int kComparisonBlock = kRunGtK - kRunLtK;
// ComparisonOpcode finds an operator's opcode by multiplying the block size. The assert holds the
// last block to exactly five blocks after the first; a form added to just one operator would break
// that arithmetic.
static_assert(kRunNeK == kRunLtK + 5 * kComparisonBlock, "comparison opcodes in operator order");

// Leaf forms, in opcode order within a family: K, LI, LD, R.
constexpr int kFormRegister = 3;

bool IsBinary(int op) {
  return op == kOpAdd || op == kOpSubtract || op == kOpMultiply || op == kOpDivide ||
         IsComparisonOperator(op) || op == kOpAnd || op == kOpOr;
}

// && and || exist in register form alone, so even a constant operand of theirs must pass through
// the accumulator.
bool HasLeafForms(int op) { return op != kOpAnd && op != kOpOr; }

// acc = acc op operand; reversed: acc = operand op acc.
Opcode BinaryOpcode(int op, int form, bool reversed) {
  // The form is added to the family's K opcode, so subtraction with form 1, reversed, gives
  // kRunRSubK + 1: acc = local int - acc. Addition and multiplication ignore reversed because the
  // order does not matter, and comparisons are turned round instead. The And and Or cases ignore
  // the form too.
  switch (op) {
    case kOpAdd: return static_cast<Opcode>(kRunAddK + form);
    case kOpMultiply: return static_cast<Opcode>(kRunMulK + form);
    case kOpSubtract: return static_cast<Opcode>((reversed ? kRunRSubK : kRunSubK) + form);
    case kOpDivide: return static_cast<Opcode>((reversed ? kRunRDivK : kRunDivK) + form);
    case kOpAnd: return kRunAndR;
    case kOpOr: return kRunOrR;
    default:
      return ComparisonOpcode(reversed ? SwappedComparison(op) : op, static_cast<Opcode>(kRunLtK + form));
  }
}

Opcode BranchOpcode(int op, int form, bool sense) {
  // Jump opcodes lie in pairs, true before false, one pair per form: a local double with sense
  // false is 2 * 2 + 1 = 5 past kRunJLtKT. The false jump is an opcode of its own and not the
  // opposite comparison, as "not less" and "greater or equal" differ when an operand is NaN.
  return ComparisonOpcode(op, static_cast<Opcode>(kRunJLtKT + 2 * form + (sense ? 0 : 1)));
}

int CompoundOperator(int op) {
  switch (op) {
    case kOpMultiplyAssign: return kOpMultiply;
    case kOpDivideAssign: return kOpDivide;
    case kOpAddAssign: return kOpAdd;
    // Stands for kOpSubtractAssign; callers must pass a compound assignment and no plain one.
    default: return kOpSubtract;
  }
}

double AddressValue(const unsigned char* address) {
  // The accumulator takes an address as a number like any other value; a double holds whole
  // numbers exactly up to 2 to the 53rd.
  return static_cast<double>(reinterpret_cast<uintptr_t>(address));
}

}  // namespace

// Relies on the six comparison operators being numbered without a gap from kOpLess to kOpNotEqual.
bool IsComparisonOperator(int op) { return op >= kOpLess && op <= kOpNotEqual; }

// This exchanges the operands and does not negate: a < b becomes b > a, and a <= b becomes b >= a.
// Equal and not equal stay as they are.
int SwappedComparison(int op) {
  switch (op) {
    case kOpLess: return kOpGreater;
    case kOpGreater: return kOpLess;
    case kOpLessEqual: return kOpGreaterEqual;
    case kOpGreaterEqual: return kOpLessEqual;
    default: return op;
  }
}

Opcode ComparisonOpcode(int op, Opcode ofLess) {
  // ofLess must be an opcode from the block of "less"; the result is the same form in the block of
  // op.
  return static_cast<Opcode>(ofLess + kComparisonBlock * (op - kOpLess));
}

bool IsJump(Opcode op) {
  if (op == kRunJump || op == kRunJumpIfZero || op == kRunJumpIfNotZero) return true;
  if (op < kRunLtK || op >= kRunLtK + 6 * kComparisonBlock) return false;
  // Inside a comparison block the opcodes that yield a value come first and the jumps after them,
  // so the position within the block tells them apart. New value forms must go before kRunJLtKT
  // and new jumps after it.
  return (op - kRunLtK) % kComparisonBlock >= kRunJLtKT - kRunLtK;
}

bool FunctionTranslator::IsBinaryOperator(int node) const {
  const ExprNode& n = tree_.Node(node);
  return n.cls == kClassOperator && IsBinary(n.sub);
}

// Beyond the arena: the host's memory, checked against the size the host
// registered, unchecked where it gave none.
bool FunctionTranslator::InHostMemory(const unsigned char* address) const {
  const DataArena& arena = *program_.arena;
  // The subtraction is unsigned, so an address below the block wraps to a huge offset and one
  // comparison covers both sides. The address just past the end still counts as the arena's.
  uintptr_t offset = reinterpret_cast<uintptr_t>(address) - reinterpret_cast<uintptr_t>(arena.block);
  return offset > static_cast<uintptr_t>(arena.capacity);
}

// Finds out how a variable is reached from the function being translated. A direct place can be
// read or written by one instruction without a run-time address; for an unknown variable the Place
// goes back as it was built.
FunctionTranslator::Place FunctionTranslator::Resolve(int var, int type) const {
  Place place;
  if (var < 0 || var >= program_.variableCount) return place;
  const VariableHome& home = homes_[var];
  int width = AccessWidth(type);
  // A negative owner marks a variable with a fixed address; otherwise it lives in a slot of the
  // owner's frame.
  if (home.owner < 0) {
    if (!home.address) return place;
    place.kind = Place::kStatic;
    place.address = home.address;
    // In the arena the whole access of this width must fit, otherwise the slower path with an
    // address in a register is taken.
    place.direct = InHostMemory(home.address) || program_.arena->Contains(home.address, width);
    place.hostSize = program_.VarRecords[var].hostSize;
    return place;
  }
  FuncRecord& owner = *program_.FunctionRecords[home.owner];
  const FrameSlot& slot = owner.slots[home.slot];
  place.offset = slot.offset;
  // The variable belongs to another function, so its frame is found at run time through the
  // owner's record.
  if (home.owner != index_) {
    place.kind = Place::kForeign;
    place.owner = &owner;
    place.slotKind = slot.kind;
  } else if (slot.kind == kSlotArrayParam) {
    place.kind = Place::kParam;
  } else {
    place.kind = Place::kLocal;
    // The access must end inside the frame: at offset 12 of a 16-byte frame a width of 4 is
    // direct, a width of 8 is not.
    place.direct = slot.offset + width <= record_.frameSize;
  }
  return place;
}

// A leaf is an operand that one instruction can take by itself, without a register and without
// side effects. Locals of other types, and places not direct, stay kNone and go through Value.
FunctionTranslator::Leaf FunctionTranslator::LeafOf(int node) const {
  const ExprNode& n = tree_.Node(node);
  Leaf leaf;
  if (n.cls == kClassConstant) {
    leaf.kind = Leaf::kConstant;
    leaf.value = n.value;
    return leaf;
  }
  if (n.cls != kClassLoadVariable || (n.sub != kTypeInt && n.sub != kTypeDouble)) return leaf;
  Place place = Resolve(n.index, n.sub);
  if (place.kind != Place::kLocal || !place.direct) return leaf;
  leaf.kind = n.sub == kTypeInt ? Leaf::kLocalInt : Leaf::kLocalDouble;
  leaf.offset = place.offset;
  return leaf;
}

void FunctionTranslator::LoadPlace(const Place& place, int type, int d) {
  if (place.kind == Place::kLocal && place.direct) {
    Opcode op = type == kTypeInt ? kRunLoadLI : type == kTypeDouble ? kRunLoadLD : kRunLoadLT;
    Emit(op, place.offset, type);
  } else if (place.kind == Place::kStatic && place.direct) {
    Opcode op = type == kTypeInt ? kRunLoadGI : type == kTypeDouble ? kRunLoadGD : kRunLoadGT;
    EmitP(op, place.address, 0, type);
  } else {
    // A place that is not direct is treated as the element at byte offset 0, so it gets the same
    // address code as an array access.
    EmitK(kRunLoadK, 0.0);
    ElementAddress(place, AccessWidth(type), d);
    Emit(kRunLoadInd, d, type);
  }
}

// Only for a direct place; the value is in the accumulator.
void FunctionTranslator::StorePlace(const Place& place, int type) {
  // Direct places are either local or static, so two branches are enough. The type operand serves
  // the general form.
  if (place.kind == Place::kLocal) {
    Opcode op = type == kTypeInt ? kRunStoreLI : type == kTypeDouble ? kRunStoreLD : kRunStoreLT;
    Emit(op, place.offset, type);
  } else {
    Opcode op = type == kTypeInt ? kRunStoreGI : type == kTypeDouble ? kRunStoreGD : kRunStoreGT;
    EmitP(op, place.address, 0, type);
  }
}

// The accumulator holds the byte offset; register d receives the address.
void FunctionTranslator::ElementAddress(const Place& place, int width, int d) {
  UseRegister(d);
  switch (place.kind) {
    case Place::kLocal:
      Emit(kRunElemLocal, d, place.offset, width);
      return;
    case Place::kStatic:
      // Memory inside the arena and host memory of known size get the width along for the bounds;
      // host memory without a registered size gets none.
      if (!InHostMemory(place.address))
        EmitP(kRunElemGlobal, place.address, d, width);
      else if (place.hostSize == kUnknownSize)
        EmitP(kRunElemHost, place.address, d);
      else
        code_[EmitN(kRunElemHostSized, place.hostSize, d, width)].p = place.address;
      return;
    case Place::kParam:
      Emit(kRunElemParam, d, place.offset, width);
      return;
    case Place::kForeign:
      // A foreign array parameter is reached through its binding in one instruction. For other
      // foreign slots the base goes to register d first and the byte offset in the accumulator is
      // applied to it.
      if (place.slotKind == kSlotArrayParam) {
        EmitP(kRunElemForeignParam, place.owner, d, place.offset, width);
        return;
      }
      EmitP(kRunForeignBase, place.owner, d, place.offset);
      Emit(kRunElemInd, d, width);
      return;
    default:
      Emit(kRunFail, kFailBadInstruction);
  }
}

void FunctionTranslator::AddressOf(const Place& place, int d) {
  // The address ends up in the accumulator as a value, unlike with ElementAddress, which leaves it
  // in a register. A static address is already known and becomes a constant load.
  switch (place.kind) {
    case Place::kStatic:
      EmitK(kRunLoadK, AddressValue(place.address));
      return;
    case Place::kLocal:
      Emit(kRunAddrLocal, place.offset);
      return;
    case Place::kParam:
      Emit(kRunAddrParam, place.offset);
      return;
    case Place::kForeign:
      UseRegister(d);
      EmitP(place.slotKind == kSlotArrayParam ? kRunForeignParamBase : kRunForeignBase, place.owner, d,
            place.offset);
      Emit(kRunAddrInd, d);
      return;
    default:
      Emit(kRunFail, kFailBadInstruction);
  }
}

void FunctionTranslator::Value(int node, int d) {
  // The result of a node is left in the accumulator. Code for it may overwrite registers from d
  // upward, so a caller that must keep something in d passes d + 1. The recursion follows the
  // tree's depth, hence the stack check.
  CheckCompileStack();
  const ExprNode& n = tree_.Node(node);
  switch (n.cls) {
    case kNodeFailure:
      // The failure becomes an instruction, so it strikes when the program gets to this point and
      // not during translation.
      Emit(kRunFail, n.sub);
      return;
    case kClassConstant:
      EmitK(kRunLoadK, n.value);
      return;
    case kClassLoadVariable:
      LoadPlace(Resolve(n.index, n.sub), n.sub, d);
      return;
    case kClassAddressOfVariable:
      AddressOf(Resolve(n.index, n.sub), d);
      return;
    case kClassLoadElement:
    case kClassAddressOfElement: {
      // The fused form is tried first; when it succeeds it has emitted the entire load.
      if (n.cls == kClassLoadElement && FusedElementLoad(node, d)) return;
      int index = tree_.Kid(node, 0);
      Value(index, d);
      // The index code already ends in a failure, so nothing after it would run.
      if (tree_.Node(index).failed) return;
      bool load = n.cls == kClassLoadElement;
      // Only the element's first byte must lie inside for its address.
      ElementAddress(Resolve(n.index, n.sub), load ? AccessWidth(n.sub) : 1, d);
      Emit(load ? kRunLoadInd : kRunAddrInd, d, n.sub);
      return;
    }
    case kClassCall:
      CallSequence(node, d);
      return;
    default:
      Operator(node, d);
  }
}

void FunctionTranslator::Effect(int node, int d) {
  // A fused store is tried here and not in Value, because here the value left behind is not
  // needed.
  if (!FusedElementStore(node, d)) Value(node, d);
}

void FunctionTranslator::Operator(int node, int d) {
  const ExprNode& n = tree_.Node(node);
  switch (n.sub) {
    case kOpNegate:
    case kOpPlus:
    case kOpNot: {
      int operand = tree_.Kid(node, 0);
      Value(operand, d);
      // Unary plus adds no instruction of its own.
      if (tree_.Node(operand).failed || n.sub == kOpPlus) return;
      Emit(n.sub == kOpNegate ? kRunNeg : kRunNot);
      return;
    }
    case kOpAssign:
    case kOpMultiplyAssign:
    case kOpDivideAssign:
    case kOpAddAssign:
    case kOpSubtractAssign:
      Assignment(node, d);
      return;
    case kOpPreIncrement:
    case kOpPostIncrement:
    case kOpPreDecrement:
    case kOpPostDecrement:
      Increment(node, d);
      return;
    case kOpComma:
      // Only the last item's value is kept.
      if (n.count == 0) EmitK(kRunLoadK, 0.0);
      for (int k = 0; k < n.count; ++k) {
        if (k + 1 < n.count)
          Effect(tree_.Kid(node, k), d);
        else
          Value(tree_.Kid(node, k), d);
      }
      return;
    case kOpConditional:
      Conditional(node, d);
      return;
    default:
      // Affine gets the first try at these three operators; if it returns false, the general chain
      // code is emitted.
      if ((n.sub == kOpAdd || n.sub == kOpSubtract || n.sub == kOpMultiply) && Affine(node)) return;
      BinaryChain(node, d);
  }
}

// A chain of binary operators down the left side runs from its innermost
// operand outward, without recursion on the left.
void FunctionTranslator::BinaryChain(int node, int d) {
  // For a - b - c the chain holds the outer subtraction, then a - b, and innermost ends at a. The
  // code loads a, subtracts b, then subtracts c. The node passed in must itself be a binary
  // operator, or the chain would be empty below.
  std::vector<int> chain;
  int innermost = node;
  while (IsBinaryOperator(innermost)) {
    chain.push_back(innermost);
    innermost = tree_.Kid(innermost, 0);
  }
  // Counts the operators still to be applied; the reversed case below deals with the innermost one
  // itself.
  size_t next = chain.size();
  const ExprNode& first = tree_.Node(chain.back());
  Leaf left = LeafOf(innermost);
  if (first.count == 2 && left.kind != Leaf::kNone && HasLeafForms(first.sub)) {
    // A leaf on the left need not wait for a right side that changes
    // nothing: the right side runs first and the leaf comes in reversed.
    int right = tree_.Kid(chain.back(), 1);
    // For 10 - (x * y) with a pure right side, the product is computed first and 10 comes in
    // through the reversed subtraction, which saves a register. A right side with effects must not
    // run before the left operand is read.
    if (LeafOf(right).kind == Leaf::kNone && tree_.Node(right).pure) {
      Value(right, d);
      ApplyLeaf(first.sub, left, true);
      --next;
    }
  }
  if (next == chain.size()) {
    Value(innermost, d);
    if (tree_.Node(innermost).failed) return;
  }
  // Goes from the back of the chain to its front, so the innermost operator is applied first.
  while (next-- > 0) {
    if (!ApplyRight(tree_.Node(chain[next]).sub, tree_.Kid(chain[next], 1), d)) return;
  }
}

// acc = acc op right; false when right cannot be decoded.
bool FunctionTranslator::ApplyRight(int op, int right, int d) {
  Leaf leaf = LeafOf(right);
  if (leaf.kind != Leaf::kNone && HasLeafForms(op)) {
    ApplyLeaf(op, leaf, false);
    return true;
  }
  // The left value is saved in register d and the right side runs from d + 1 so as not to
  // overwrite it. The register form then takes the left operand from d and the right one from the
  // accumulator.
  UseRegister(d);
  Emit(kRunMovR, d);
  Value(right, d + 1);
  if (tree_.Node(right).failed) return false;
  Emit(BinaryOpcode(op, kFormRegister, false), d);
  return true;
}

void FunctionTranslator::ApplyLeaf(int op, const Leaf& leaf, bool reversed) {
  // The form numbers are 0 for a constant, 1 for a local int and 2 for a local double, so the leaf
  // must not be kNone.
  if (leaf.kind == Leaf::kConstant)
    EmitK(BinaryOpcode(op, 0, reversed), leaf.value);
  else
    Emit(BinaryOpcode(op, leaf.kind == Leaf::kLocalInt ? 1 : 2, reversed), leaf.offset);
}

// Jumps (collected for patching) when the truth of node equals sense.
void FunctionTranslator::Branch(int node, int d, bool sense, std::vector<int>* jumps) {
  CheckCompileStack();
  const ExprNode& n = tree_.Node(node);
  if (n.cls == kClassConstant) {
    // A constant condition is decided now: with sense false, a non-zero constant emits nothing and
    // zero emits a plain jump.
    if ((n.value != 0.0) == sense) jumps->push_back(EmitJump(kRunJump));
    return;
  }
  if (n.cls == kClassOperator && n.sub == kOpNot) {
    // A "not" costs no instruction here; it turns round the sense of the jump.
    Branch(tree_.Kid(node, 0), d, !sense, jumps);
    return;
  }
  if (n.cls == kClassOperator && IsComparisonOperator(n.sub) && n.count == 2) {
    CompareBranch(node, d, sense, jumps);
    return;
  }
  // && and || come this way too, because both of their operands have to run before the jump is
  // taken.
  Value(node, d);
  if (!n.failed) jumps->push_back(EmitJump(sense ? kRunJumpIfNotZero : kRunJumpIfZero));
}

void FunctionTranslator::CompareBranch(int node, int d, bool sense, std::vector<int>* jumps) {
  int op = tree_.Node(node).sub;
  int left = tree_.Kid(node, 0);
  int right = tree_.Kid(node, 1);
  Leaf l = LeafOf(left);
  Leaf r = LeafOf(right);
  // The usual loop test, such as i < 10 on a local int, is a single instruction that leaves the
  // accumulator out.
  if (l.kind == Leaf::kLocalInt && r.kind == Leaf::kConstant) {
    jumps->push_back(EmitK(ComparisonOpcode(op, sense ? kRunJLtLIKT : kRunJLtLIKF), r.value, l.offset));
    return;
  }
  const Leaf* leaf = &r;
  // With a leaf on the left and a pure right side, i < x * y is run as x * y > i, so the left
  // operand needs no register.
  if (r.kind == Leaf::kNone && l.kind != Leaf::kNone && tree_.Node(right).pure) {
    Value(right, d);
    op = SwappedComparison(op);
    leaf = &l;
  } else {
    Value(left, d);
    if (tree_.Node(left).failed) return;
    if (r.kind == Leaf::kNone) {
      // Neither side fits into the instruction, so the left value waits in register d while the
      // right one is computed.
      UseRegister(d);
      Emit(kRunMovR, d);
      Value(right, d + 1);
      if (tree_.Node(right).failed) return;
      jumps->push_back(Emit(BranchOpcode(op, kFormRegister, sense), d));
      return;
    }
  }
  // Here the accumulator holds the side that was computed and leaf is the other one; op was
  // swapped above if the sides changed places.
  if (leaf->kind == Leaf::kConstant)
    jumps->push_back(EmitK(BranchOpcode(op, 0, sense), leaf->value));
  else
    jumps->push_back(Emit(BranchOpcode(op, leaf->kind == Leaf::kLocalInt ? 1 : 2, sense), leaf->offset));
}

// Puts the target's address in register d (a variable reference whose
// place is not reached directly, or an element); false when its index
// cannot be decoded.
bool FunctionTranslator::TargetAddress(int target, int d) {
  const ExprNode& t = tree_.Node(target);
  if (t.cls == kClassLoadVariable || t.cls == kClassAddressOfVariable) {
    // A plain variable is the element at byte offset 0 of its own place.
    EmitK(kRunLoadK, 0.0);
  } else {
    int index = tree_.Kid(target, 0);
    Value(index, d);
    if (tree_.Node(index).failed) return false;
  }
  ElementAddress(Resolve(t.index, t.sub), AccessWidth(t.sub), d);
  return true;
}

// A target that is no variable reference, or whose index cannot be
// decoded, runs up to the failure.
void FunctionTranslator::FailedTarget(int target, int d) {
  if (tree_.Node(target).cls == kNodeFailure)
    Value(target, d);
  else
    TargetAddress(target, d);
}

void FunctionTranslator::Assignment(int node, int d) {
  const ExprNode& n = tree_.Node(node);
  int target = tree_.Kid(node, 0);
  const ExprNode& t = tree_.Node(target);
  // The value's code is left out, since the target comes first and its failure stops the run
  // before it.
  if (t.failed) {
    FailedTarget(target, d);
    return;
  }
  int value = tree_.Kid(node, 1);
  int type = t.sub;
  bool isVariable = t.cls == kClassLoadVariable || t.cls == kClassAddressOfVariable;
  Place place = isVariable ? Resolve(t.index, type) : Place();
  if (isVariable && place.direct) {
    // The fused store is tried first; true means the assignment is complete.
    if (FusedLocalStore(n.sub, place, target, value, d)) return;
    if (n.sub == kOpAssign) {
      Value(value, d);
    } else {
      // For x += 2 on a local int this gives a load of x, an addition of the constant 2 and a
      // store; the target takes no register.
      LoadPlace(place, type, d);
      if (!ApplyRight(CompoundOperator(n.sub), value, d)) return;
    }
    if (!tree_.Node(value).failed) StorePlace(place, type);
    return;
  }
  // The target's address is settled before the value runs, so an index is not affected by what the
  // value changes.
  if (!TargetAddress(target, d)) return;
  if (n.sub == kOpAssign) {
    Value(value, d + 1);
  } else {
    // The old value is read through the address in d, so in a[i++] += v the index expression runs
    // once. The right side starts at d + 1 to keep that address.
    Emit(kRunLoadInd, d, type);
    if (!ApplyRight(CompoundOperator(n.sub), value, d + 1)) return;
  }
  if (tree_.Node(value).failed) return;
  // char, int and double have store opcodes of their own; other types use the general one, which
  // goes by the type operand.
  Opcode store = type == kTypeChar ? kRunStoreIndC : type == kTypeInt ? kRunStoreIndI
                 : type == kTypeDouble ? kRunStoreIndD : kRunStoreInd;
  Emit(store, d, type);
}

void FunctionTranslator::Increment(int node, int d) {
  int op = tree_.Node(node).sub;
  int target = tree_.Kid(node, 0);
  const ExprNode& t = tree_.Node(target);
  if (t.failed) {
    FailedTarget(target, d);
    return;
  }
  int delta = op == kOpPreIncrement || op == kOpPostIncrement ? 1 : -1;
  bool post = op == kOpPostIncrement || op == kOpPostDecrement;
  if (t.cls == kClassLoadVariable || t.cls == kClassAddressOfVariable) {
    Place place = Resolve(t.index, t.sub);
    // A local int is changed in place by one instruction; other targets go through their address
    // below. Whether the old or the new value is the result is settled by the opcode.
    if (place.kind == Place::kLocal && place.direct && t.sub == kTypeInt) {
      Emit(post ? kRunPostIncLI : kRunPreIncLI, place.offset, delta);
      return;
    }
  }
  if (!TargetAddress(target, d)) return;
  Emit(post ? kRunPostIncInd : kRunPreIncInd, d, delta, t.sub);
}

void FunctionTranslator::Conditional(int node, int d) {
  const ExprNode& n = tree_.Node(node);
  int condition = tree_.Kid(node, 0);
  // With fewer than three parts there is no branch to choose, so the condition's value is the
  // result.
  if (n.count < 3) {
    Value(condition, d);
    return;
  }
  std::vector<int> toElse;
  Branch(condition, d, false, &toElse);
  int thenBranch = tree_.Kid(node, 1);
  int elseBranch = tree_.Kid(node, 2);
  Value(thenBranch, d);
  // A then-branch that ends in a failure does not reach the end, so it needs no jump over the else
  // part; -1 marks that.
  int toEnd = tree_.Node(thenBranch).failed ? -1 : EmitJump(kRunJump);
  PatchAll(toElse, Here());
  Value(elseBranch, d);
  // Byte code whose branches go on at different places cannot be followed.
  if (!tree_.Node(elseBranch).failed && !n.branchesMeet) Emit(kRunFail, kFailBadInstruction);
  if (toEnd >= 0) Patch(toEnd, Here());
}

// What an array parameter may be bound to: an address the program made.
bool FunctionTranslator::AddressValued(int node) const {
  // A failure node counts as an address so that it is translated and fails with its own code. A
  // conditional needs both branches to be addresses, since either may run.
  const ExprNode& n = tree_.Node(node);
  if (n.cls == kClassAddressOfVariable || n.cls == kClassAddressOfElement || n.cls == kNodeFailure)
    return true;
  if (n.cls != kClassOperator) return false;
  if (n.sub == kOpComma) return n.count > 0 && AddressValued(tree_.Kid(node, n.count - 1));
  if (n.sub == kOpConditional)
    return n.count == 3 && AddressValued(tree_.Kid(node, 1)) && AddressValued(tree_.Kid(node, 2));
  return false;
}

// An array argument (AddressValued) bound to the slot at offset of the
// frame in register d, with the memory it is reached in: that of the array
// its address was made from, whichever branch of a conditional made it.
void FunctionTranslator::ArrayArgument(int node, int d, int offset) {
  const ExprNode& n = tree_.Node(node);
  if (n.cls == kClassOperator && n.sub == kOpComma) {
    // Register d holds the callee's frame, so the argument's code starts at d + 1. The earlier
    // items run for their effects, and the last one supplies the address.
    for (int k = 0; k + 1 < n.count; ++k) Effect(tree_.Kid(node, k), d + 1);
    ArrayArgument(tree_.Kid(node, n.count - 1), d, offset);
    return;
  }
  if (n.cls == kClassOperator && n.sub == kOpConditional) {
    std::vector<int> toElse;
    // Each branch binds the slot itself instead of meeting in one address, because the two arrays
    // may have different bounds.
    Branch(tree_.Kid(node, 0), d + 1, false, &toElse);
    int thenBranch = tree_.Kid(node, 1);
    int elseBranch = tree_.Kid(node, 2);
    ArrayArgument(thenBranch, d, offset);
    int toEnd = tree_.Node(thenBranch).failed ? -1 : EmitJump(kRunJump);
    PatchAll(toElse, Here());
    ArrayArgument(elseBranch, d, offset);
    if (!tree_.Node(elseBranch).failed && !n.branchesMeet) Emit(kRunFail, kFailBadInstruction);
    if (toEnd >= 0) Patch(toEnd, Here());
    return;
  }
  Value(node, d + 1);
  if (n.failed) return;
  Place place = Resolve(n.index, n.sub);
  // An array passed on from a parameter keeps the bounds it was bound with, which are known only
  // at run time.
  if (place.kind == Place::kParam) {
    Emit(kRunArgArrayParam, d, offset, place.offset);
  } else if (place.kind == Place::kForeign && place.slotKind == kSlotArrayParam) {
    EmitP(kRunArgArrayForeignParam, place.owner, d, offset, place.offset);
  } else {
    // Other arrays get bounds fixed at translation: the whole arena, or for host memory the
    // registered range, or no check where the host gave no size.
    MemoryRange bounds = program_.arena->Whole();
    if (place.kind == Place::kStatic && InHostMemory(place.address))
      bounds = place.hostSize == kUnknownSize ? kUncheckedMemory
                                              : MemoryRange{place.address, static_cast<uint64_t>(place.hostSize)};
    code_[EmitN(kRunArgArrayRange, static_cast<int64_t>(bounds.size), d, offset)].p =
        const_cast<unsigned char*>(bounds.begin);
  }
}

// The frame is taken before the arguments run, last argument first, each
// into its slot; the call is entered when all are bound.
void FunctionTranslator::CallSequence(int node, int d) {
  const ExprNode& n = tree_.Node(node);
  FuncRecord* callee = program_.FunctionRecords[n.index];
  UseRegister(d);
  EmitP(kRunCallPrepare, callee, d);
  for (int k = 0; k < n.count; ++k) {
    int argument = tree_.Kid(node, k);
    // The node's kids are in running order, last argument first: with three parameters, kid 0 goes
    // to slot 2 and kid 2 to slot 0.
    const FrameSlot& slot = callee->slots[callee->paramCount - 1 - k];
    // A plain number cannot be bound to an array parameter, so the call fails at run time instead
    // of treating it as an address.
    if (slot.kind == kSlotArrayParam && !AddressValued(argument)) {
      Emit(kRunFail, kFailBadInstruction);
      return;
    }
    if (slot.kind == kSlotArrayParam) {
      ArrayArgument(argument, d, slot.offset);
      if (tree_.Node(argument).failed) return;
      continue;
    }
    // An argument simple enough for the fused form is already in its slot when this returns true.
    if (FusedArgument(argument, slot, d)) continue;
    Value(argument, d + 1);
    if (tree_.Node(argument).failed) return;
    // int and unsigned int share one instruction and double has its own; other types pass the
    // slot's type along.
    if (slot.type == kTypeInt || slot.type == kTypeUnsignedInt)
      Emit(kRunArgInt, d, slot.offset);
    else if (slot.type == kTypeDouble)
      Emit(kRunArgDouble, d, slot.offset);
    else
      Emit(kRunArgTyped, d, slot.offset, slot.type);
  }
  EmitP(callee->isHost ? kRunCallHost : kRunCallScript, callee, d);
}
