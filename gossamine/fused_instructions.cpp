// Shapes of byte code that one instruction carries out: loop steps with
// their test, sums of int locals stored in an int local, accumulation into
// a local, index arithmetic over int locals, typed elements of static
// arrays and arguments read straight from locals or constants. Each is
// taken only where it gives exactly what the double arithmetic would.
#include <cmath>
#include <cstring>

#include "byte_code.h"
#include "function_translator.h"

namespace {

// Doubles hold every integer up to this exactly.
constexpr double kExactLimit = 9007199254740992.0;
constexpr double kIntMagnitude = 2147483648.0;
// Index arithmetic followed into at most this many nodes.
constexpr int kAffineNodes = 16;

// An integral constant within +-2^31, which an int sum takes exactly.
bool SmallIntegral(double value, int64_t* out) {
  if (!(std::fabs(value) <= kIntMagnitude) || value != std::trunc(value)) return false;
  *out = static_cast<int64_t>(value);
  return true;
}

}  // namespace

// c0 + c1 x1 + c2 x2 over int locals at frame offsets, with a bound on the
// magnitude of every value on the way.
struct LinearForm {
  int offset[2] = {0, 0};
  int64_t coefficient[2] = {0, 0};
  int variables = 0;
  int64_t constant = 0;
  double bound = 0.0;

  bool Add(const LinearForm& other, int64_t sign) {
    for (int i = 0; i < other.variables; ++i) {
      int j = 0;
      while (j < variables && offset[j] != other.offset[i]) ++j;
      if (j == variables) {
        if (variables == 2) return false;
        offset[variables++] = other.offset[i];
      }
      coefficient[j] += sign * other.coefficient[i];
    }
    constant += sign * other.constant;
    bound += other.bound;
    return bound <= kExactLimit;
  }

  bool Scale(int64_t factor) {
    bound *= static_cast<double>(factor);
    if (bound > kExactLimit) return false;
    for (int i = 0; i < variables; ++i) coefficient[i] *= factor;
    constant *= factor;
    return true;
  }
};

bool FunctionTranslator::LocalInt(int node, int* offset) const {
  Leaf leaf = LeafOf(node);
  *offset = leaf.offset;
  return leaf.kind == Leaf::kLocalInt;
}

// Sums, differences and positive whole multiples of int locals and whole
// constants: each value the byte code computes on the way is an integer
// below 2^53 and never -0, so the integer result is the double one.
bool FunctionTranslator::CollectLinear(int node, LinearForm* out, int* budget) const {
  if (--*budget < 0) return false;
  const ExprNode& n = tree_.Node(node);
  int offset;
  if (n.cls == kClassConstant) {
    if (n.value != std::trunc(n.value) || std::fabs(n.value) > kExactLimit ||
        (n.value == 0 && std::signbit(n.value)))
      return false;
    out->constant = static_cast<int64_t>(n.value);
    out->bound = std::fabs(n.value);
    return true;
  }
  if (LocalInt(node, &offset)) {
    out->offset[0] = offset;
    out->coefficient[0] = 1;
    out->variables = 1;
    out->bound = kIntMagnitude;
    return true;
  }
  if (n.cls != kClassOperator || n.count != 2) return false;
  LinearForm right;
  if (n.sub == kOpAdd || n.sub == kOpSubtract) {
    return CollectLinear(tree_.Kid(node, 0), out, budget) && CollectLinear(tree_.Kid(node, 1), &right, budget) &&
           out->Add(right, n.sub == kOpAdd ? 1 : -1);
  }
  if (n.sub != kOpMultiply) return false;
  for (int k = 0; k < 2; ++k) {
    const ExprNode& factor = tree_.Node(tree_.Kid(node, k));
    if (factor.cls == kClassConstant && factor.value > 0 && factor.value <= kExactLimit &&
        factor.value == std::trunc(factor.value))
      return CollectLinear(tree_.Kid(node, 1 - k), out, budget) && out->Scale(static_cast<int64_t>(factor.value));
  }
  return false;
}

// An A instruction: the form's locals and coefficients, its constant.
int FunctionTranslator::EmitLinear(Opcode op, const LinearForm& form) {
  return EmitN(op, form.constant, form.offset[0], form.variables == 2 ? form.offset[1] : form.offset[0],
               static_cast<int32_t>(form.coefficient[0]), static_cast<int32_t>(form.coefficient[1]));
}

// node as a linear form over at least one int local.
bool FunctionTranslator::Linear(int node, LinearForm* form) const {
  int budget = kAffineNodes;
  return CollectLinear(node, form, &budget) && form->variables > 0;
}

bool FunctionTranslator::Affine(int node) {
  LinearForm form;
  if (tree_.Node(node).cls != kClassOperator || !Linear(node, &form)) return false;
  EmitLinear(kRunAffineLI, form);
  return true;
}

// Where var lies when it lies in the arena at a fixed place; else null.
unsigned char* FunctionTranslator::StaticArrayBase(int var) const {
  Place place = Resolve(var, kTypeChar);
  return place.kind == Place::kStatic && !InHostMemory(place.address) ? place.address : nullptr;
}

// Element loads of char, unsigned char, int and double static arrays; the
// A forms compute a linear index and the address in the same instruction.
bool FunctionTranslator::FusedElementLoad(int node, int d) {
  const ExprNode& n = tree_.Node(node);
  static const struct {
    int type;
    Opcode op;
    Opcode linear;
  } kLoads[] = {{kTypeChar, kRunLoadElemGlobalC, kRunLoadElemGlobalCA},
                {kTypeUnsignedChar, kRunLoadElemGlobalUC, kRunLoadElemGlobalUCA},
                {kTypeInt, kRunLoadElemGlobalI, kRunLoadElemGlobalIA},
                {kTypeDouble, kRunLoadElemGlobalD, kRunLoadElemGlobalDA}};
  unsigned char* base = StaticArrayBase(n.index);
  for (const auto& load : kLoads) {
    if (load.type != n.sub || !base) continue;
    int index = tree_.Kid(node, 0);
    LinearForm form;
    if (Linear(index, &form)) {
      code_[EmitLinear(load.linear, form)].p = base;
      return true;
    }
    Value(index, d);
    if (!tree_.Node(index).failed) EmitP(load.op, base);
    return true;
  }
  return false;
}

// a[index] = constant, its value unused.
bool FunctionTranslator::FusedElementStore(int node, int d) {
  const ExprNode& n = tree_.Node(node);
  if (n.cls != kClassOperator || n.sub != kOpAssign || n.count != 2) return false;
  int target = tree_.Kid(node, 0);
  const ExprNode& t = tree_.Node(target);
  const ExprNode& value = tree_.Node(tree_.Kid(node, 1));
  unsigned char* base = t.cls == kClassLoadElement ? StaticArrayBase(t.index) : nullptr;
  if (!base || value.cls != kClassConstant || t.sub > kTypeDouble) return false;
  unsigned char bytes[8] = {};
  TypedStore(bytes, t.sub, value.value);
  int64_t image;
  std::memcpy(&image, bytes, sizeof image);
  int index = tree_.Kid(target, 0);
  LinearForm form;
  if (Linear(index, &form)) {
    code_[EmitLinear(kRunStoreElemGlobalKA, form)].p = base;
    EmitN(kRunData, image, 0, 0, AccessWidth(t.sub));
    return true;
  }
  Value(index, d);
  if (!tree_.Node(index).failed) {
    int at = EmitN(kRunStoreElemGlobalK, image, 0, 0, AccessWidth(t.sub));
    code_[at].p = base;
  }
  return true;
}

// Stores into an int or double local that one instruction does: sums of
// int locals and whole constants, and x = x + e for an e that changes
// nothing. op is kOpAssign or a compound operator.
bool FunctionTranslator::FusedLocalStore(int op, const Place& place, int target, int value, int d) {
  const ExprNode& t = tree_.Node(target);
  if (place.kind != Place::kLocal || (t.sub != kTypeInt && t.sub != kTypeDouble)) return false;
  int left = -1, right = value, sum = op == kOpSubtractAssign ? kOpSubtract : kOpAdd;
  if (op == kOpAssign) {
    const ExprNode& v = tree_.Node(value);
    if (v.cls != kClassOperator || v.count != 2 || (v.sub != kOpAdd && v.sub != kOpSubtract)) return false;
    left = tree_.Kid(value, 0);
    right = tree_.Kid(value, 1);
    sum = v.sub;
  } else if (op != kOpAddAssign && op != kOpSubtractAssign) {
    return false;
  }
  int a, b;
  int64_t k;
  bool leftIsTarget = left < 0 || (tree_.Node(left).cls == kClassLoadVariable &&
                                   tree_.Node(left).index == t.index && tree_.Node(left).sub == t.sub);
  if (t.sub == kTypeInt) {
    bool leftInt = true;
    if (left < 0)
      a = place.offset;
    else
      leftInt = LocalInt(left, &a);
    if (leftInt && LocalInt(right, &b)) {
      Emit(sum == kOpAdd ? kRunSetLIAddLI : kRunSetLISubLI, place.offset, 0, a, b);
      return true;
    }
    const ExprNode& r = tree_.Node(right);
    if (leftInt && r.cls == kClassConstant && SmallIntegral(r.value, &k)) {
      EmitN(kRunSetLIAddK, sum == kOpAdd ? k : -k, place.offset, 0, a);
      return true;
    }
    if (sum == kOpAdd && left >= 0 && LocalInt(right, &b) && tree_.Node(left).cls == kClassConstant &&
        SmallIntegral(tree_.Node(left).value, &k)) {
      EmitN(kRunSetLIAddK, k, place.offset, 0, b);
      return true;
    }
  }
  if (!leftIsTarget || !tree_.Node(right).pure || (t.sub == kTypeInt && sum != kOpAdd)) return false;
  Value(right, d);
  Opcode accumulate = t.sub == kTypeInt ? kRunAccumLI : sum == kOpAdd ? kRunAccumLD : kRunAccumSubLD;
  Emit(accumulate, place.offset);
  return true;
}

// A for loop whose step moves an int local by a whole constant or by
// another int local and whose test compares that local with a constant or
// with an int local: step and test in the loop's last instruction, the
// first test ahead of the body. Int comparisons give what the doubles'
// would: both sides are exact.
bool FunctionTranslator::FusedLoop(int condition, int step, int64_t bodyStart, int64_t bodyLength) {
  int offset, tested;
  int32_t delta;
  bool byLocal;
  if (!LocalIntStep(step, &offset, &delta, &byLocal)) return false;
  const ExprNode& c = tree_.Node(condition);
  if (c.cls != kClassOperator || !IsComparisonOperator(c.sub) || c.count != 2) return false;
  int op = c.sub;
  int bound = tree_.Kid(condition, 1);
  if (!LocalInt(tree_.Kid(condition, 0), &tested) || tested != offset) {
    if (!LocalInt(tree_.Kid(condition, 1), &tested) || tested != offset) return false;
    bound = tree_.Kid(condition, 0);
    op = SwappedComparison(op);
  }
  int boundOffset;
  bool boundIsLocal = LocalInt(bound, &boundOffset);
  if (!boundIsLocal && tree_.Node(bound).cls != kClassConstant) return false;
  std::vector<int> toEnd;
  Branch(condition, 0, false, &toEnd);
  int body = LoopBody(bodyStart, bodyLength);
  int stepAt = Here();
  Opcode family = boundIsLocal ? (byLocal ? kRunAddJLtLILIT : kRunIncJLtLILIT)
                               : (byLocal ? kRunAddJLtLIKT : kRunIncJLtLIKT);
  int back = EmitK(ComparisonOpcode(op, family), tree_.Node(bound).value, offset, 0, delta);
  code_[back].d = boundOffset;
  Patch(back, body);
  PatchAll(toEnd, Here());
  PatchAll(scopes_.back().continues, stepAt);
  PatchAll(scopes_.back().breaks, Here());
  scopes_.pop_back();
  return true;
}

// i++, ++i, i--, --i, i += k, i -= k, i = i + k, i = i - k on an int local
// (delta = k); i += j, i = i + j, i = j + i with j an int local (byLocal,
// delta = j's offset).
bool FunctionTranslator::LocalIntStep(int step, int* offset, int32_t* delta, bool* byLocal) const {
  *byLocal = false;
  const ExprNode& n = tree_.Node(step);
  if (n.cls != kClassOperator || n.failed || n.count < 1) return false;
  int target = tree_.Kid(step, 0);
  const ExprNode& t = tree_.Node(target);
  if (t.cls != kClassLoadVariable || t.sub != kTypeInt || !LocalInt(target, offset)) return false;
  if (n.sub == kOpPreIncrement || n.sub == kOpPostIncrement || n.sub == kOpPreDecrement ||
      n.sub == kOpPostDecrement) {
    *delta = n.sub == kOpPreIncrement || n.sub == kOpPostIncrement ? 1 : -1;
    return true;
  }
  int value = n.count == 2 ? tree_.Kid(step, 1) : -1;
  int sign = n.sub == kOpSubtractAssign ? -1 : 1;
  if (n.sub == kOpAssign && value >= 0) {
    const ExprNode& v = tree_.Node(value);
    if (v.cls != kClassOperator || v.count != 2 || (v.sub != kOpAdd && v.sub != kOpSubtract)) return false;
    int left, right;
    bool leftIsTarget = LocalInt(tree_.Kid(value, 0), &left) && left == *offset;
    if (v.sub == kOpAdd && !leftIsTarget && LocalInt(tree_.Kid(value, 1), &right) && right == *offset) {
      value = tree_.Kid(value, 0);  // i = j + i
    } else if (leftIsTarget) {
      value = tree_.Kid(value, 1);
    } else {
      return false;
    }
    sign = v.sub == kOpAdd ? 1 : -1;
  } else if (n.sub != kOpAddAssign && n.sub != kOpSubtractAssign) {
    return false;
  }
  int other;
  if (sign > 0 && value >= 0 && LocalInt(value, &other)) {
    *byLocal = true;
    *delta = other;
    return true;
  }
  int64_t k;
  if (value < 0 || tree_.Node(value).cls != kClassConstant || !SmallIntegral(tree_.Node(value).value, &k) ||
      k == -static_cast<int64_t>(kIntMagnitude) || k == static_cast<int64_t>(kIntMagnitude))
    return false;
  *delta = static_cast<int32_t>(sign * k);
  return true;
}

// An argument read straight from an int or double local or a constant.
bool FunctionTranslator::FusedArgument(int argument, const FrameSlot& slot, int d) {
  if (slot.kind != kSlotScalar) return false;
  Leaf leaf = LeafOf(argument);
  if (leaf.kind == Leaf::kConstant) {
    unsigned char bytes[8] = {};
    StoreScalarArgument(bytes, slot.type, leaf.value);
    int64_t image;
    std::memcpy(&image, bytes, sizeof image);
    EmitN(kRunArgK, image, d, slot.offset, slot.type == kTypeDouble ? kDoubleSlotSize : kScalarSlotSize);
    return true;
  }
  if (leaf.kind == Leaf::kLocalInt && (slot.type == kTypeInt || slot.type == kTypeUnsignedInt)) {
    Emit(kRunArgLI, d, slot.offset, leaf.offset);
    return true;
  }
  if (leaf.kind == Leaf::kLocalDouble && slot.type == kTypeDouble) {
    Emit(kRunArgLD, d, slot.offset, leaf.offset);
    return true;
  }
  return false;
}
