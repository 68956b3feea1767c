// Statements into jumps. A statement list is followed exactly as the byte
// code runs it: one instruction after another while two bytes of the list
// remain; loops test their condition at the bottom, so an iteration takes
// one jump.
#include <malloc.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <new>

#include "byte_code.h"
#include "function_translator.h"
#include "native_stack.h"
#include "run_loop.h"

namespace {

// Internal code a function may take per byte of its byte code, far above
// what straight translation gives; only byte code with many case labels
// into the middle of statements reaches it. Jump distances in bytes must
// fit their int in any case.
constexpr int64_t kCodeBudgetPerByte = 16;
constexpr int64_t kCodeBudgetBase = 64;
constexpr int64_t kMaxInstructions = INT32_MAX / sizeof(Instr);
// Byte code above which a function's translation is large enough to be
// worth handing back to the system as it goes, and how often it is.
constexpr int kTrimAfterCodeBytes = 1 << 20;
constexpr size_t kTrimEveryInstructions = 1 << 16;

struct TooLarge {};

}  // namespace

std::vector<VariableHome> LocateVariables(const ScriptProgram& program) {
  std::vector<VariableHome> homes(static_cast<size_t>(program.variableCount));
  for (int v = 0; v < program.variableCount; ++v) homes[v].address = program.VarRecords[v].address;
  for (int f = 0; f < program.functionCount; ++f) {
    const FuncRecord& record = *program.FunctionRecords[f];
    if (record.isHost) continue;
    for (int i = 0; i < record.varCount; ++i) {
      int v = record.varIndices[i];
      // An automatic array also names its initial image's address; its
      // frame slot is where it lives.
      if (v < 0 || v >= program.variableCount || homes[v].owner >= 0) continue;
      homes[v].owner = f;
      homes[v].slot = i;
    }
  }
  return homes;
}

void TranslateFunction(ScriptProgram& program, const std::vector<VariableHome>& homes, int index) {
  FunctionTranslator(program, homes, index).Translate();
}

FunctionTranslator::FunctionTranslator(ScriptProgram& program, const std::vector<VariableHome>& homes,
                                       int index)
    : program_(program),
      homes_(homes),
      index_(index),
      record_(*program.FunctionRecords[index]),
      tree_(static_cast<const unsigned char*>(record_.code), record_.codeLength, program) {}

void FunctionTranslator::Translate() {
  try {
    Sequence(0, record_.codeLength, 0);
    int end = Here();
    EmitK(kRunLoadK, 0.0);
    Emit(kRunReturn);
    PatchAll(exits_, end);
  } catch (const TooLarge&) {
    code_.clear();
    ops_.clear();
    Emit(kRunFail, kFailBadInstruction);
  }
  // The tree and the instructions of a large function lie in many small
  // pieces, which the C library keeps for itself when they are freed; they
  // are handed back to the system as the program's copy of the code grows,
  // so that the function's code is never held twice.
  bool large = record_.codeLength > kTrimAfterCodeBytes;
  tree_.Clear();
  if (large) malloc_trim(0);
  const void* const* handlers = OpcodeHandlers();
  const size_t count = code_.size();
  Instr* code = new Instr[count];
  for (size_t i = 0; i < count; ++i) {
    code[i] = code_.front();
    code[i].handler = handlers[ops_.front()];
    if (IsJump(ops_.front())) code[i].cost = JumpCost(code[i].b);
    code_.pop_front();
    ops_.pop_front();
    if (large && (i + 1) % kTrimEveryInstructions == 0) malloc_trim(0);
  }
  delete[] record_.internalCode;
  record_.internalCode = code;
  record_.registerCount = registers_;
  record_.callCost = static_cast<int64_t>(count * sizeof(Instr));
}

int FunctionTranslator::Emit(Opcode op, int32_t a, int32_t b, int32_t c, int32_t d) {
  int64_t size = static_cast<int64_t>(code_.size());
  if (size > kCodeBudgetBase + kCodeBudgetPerByte * record_.codeLength || size >= kMaxInstructions)
    throw TooLarge{};
  Instr instr{};
  instr.a = a;
  instr.b = b;
  instr.c = c;
  instr.d = d;
  code_.push_back(instr);
  ops_.push_back(op);
  return Here() - 1;
}

int FunctionTranslator::EmitK(Opcode op, double k, int32_t a, int32_t b, int32_t c) {
  int at = Emit(op, a, b, c);
  code_[at].k = k;
  return at;
}

int FunctionTranslator::EmitP(Opcode op, void* p, int32_t a, int32_t b, int32_t c) {
  int at = Emit(op, a, b, c);
  code_[at].p = static_cast<unsigned char*>(p);
  return at;
}

int FunctionTranslator::EmitN(Opcode op, int64_t n, int32_t a, int32_t b, int32_t c, int32_t d) {
  int at = Emit(op, a, b, c, d);
  code_[at].n = n;
  return at;
}

int FunctionTranslator::EmitJump(Opcode op, int32_t a) { return Emit(op, a); }

int64_t JumpCost(int32_t distance) {
  int64_t back = int64_t{distance} - int64_t{sizeof(Instr)};
  return back < 0 ? -back : 0;
}

// Jumps count bytes from the jumping instruction.
int32_t FunctionTranslator::Distance(int from, int to) {
  return static_cast<int32_t>((to - from) * static_cast<int>(sizeof(Instr)));
}

void FunctionTranslator::Patch(int at, int target) { code_[at].b = Distance(at, target); }

void FunctionTranslator::PatchAll(const std::vector<int>& jumps, int target) {
  for (int at : jumps) Patch(at, target);
}

void FunctionTranslator::UseRegister(int r) { registers_ = std::max(registers_, r + 1); }

// Decoding cannot go on: the failure already emitted ends the run there.
int64_t FunctionTranslator::Dead() { return -1; }

// The byte code's statement list: from start + offset, one instruction at
// a time while two bytes of length remain. Answers where it ended, or -1.
int64_t FunctionTranslator::Sequence(int64_t start, int64_t length, int64_t offset) {
  int64_t pos = start + offset;
  while (pos - start < length - 1) {
    if (entries_) entries_->emplace_back(pos, Here());
    unsigned char cls;
    if (!tree_.ReadByte(pos, &cls)) {
      Emit(kRunFail, kFailBadInstruction);
      return Dead();
    }
    if (cls == kClassStatement) {
      pos = Statement(pos);
    } else {
      int node = tree_.Parse(pos, 0);
      Effect(node, 0);
      pos = tree_.Node(node).failed ? Dead() : tree_.Node(node).end;
    }
    if (pos < 0) return Dead();
  }
  return pos;
}

int64_t FunctionTranslator::Statement(int64_t pos) {
  CheckCompileStack();
  unsigned char code;
  int32_t length;
  if (!tree_.ReadByte(pos + 1, &code)) {
    Emit(kRunFail, kFailBadInstruction);
    return Dead();
  }
  if (depth_ >= kMaxTranslationDepth) {
    Emit(kRunFail, kFailTooDeep);
    return Dead();
  }
  ++depth_;
  int64_t next = pos + kHeaderSize;
  switch (code) {
    case kStmtBlockCopy:
      next = BlockCopy(pos);
      break;
    case kStmtBlock:
      if (!tree_.ReadInt(pos + kHeaderSize, &length)) {
        Emit(kRunFail, kFailBadInstruction);
        next = Dead();
      } else {
        next = Sequence(pos + kHeaderSize + 4, length, 0);
      }
      break;
    case kStmtWhile:
      next = While(pos);
      break;
    case kStmtDoWhile:
      next = DoWhile(pos);
      break;
    case kStmtFor:
      next = For(pos);
      break;
    case kStmtIf:
      next = If(pos);
      break;
    case kStmtSwitch:
      next = Switch(pos);
      break;
    case kStmtReturn: {
      int value = tree_.Parse(pos + kHeaderSize, 0);
      Value(value, 0);
      if (tree_.Node(value).failed) {
        next = Dead();
      } else {
        Emit(kRunReturn);
        next = tree_.Node(value).end;
      }
      break;
    }
    case kStmtContinue:
    case kStmtBreak:
      JumpOut(code == kStmtBreak);
      break;
    default:
      break;
  }
  --depth_;
  return next;
}

// To the innermost loop (or switch, for break); with none, the function
// ends with 0.
void FunctionTranslator::JumpOut(bool isBreak) {
  for (auto scope = scopes_.rbegin(); scope != scopes_.rend(); ++scope) {
    if (isBreak || scope->isLoop) {
      (isBreak ? scope->breaks : scope->continues).push_back(EmitJump(kRunJump));
      return;
    }
  }
  exits_.push_back(EmitJump(kRunJump));
}

int64_t FunctionTranslator::BlockCopy(int64_t pos) {
  int32_t dst, src, bytes;
  if (!tree_.ReadInt(pos + kHeaderSize, &dst) || !tree_.ReadInt(pos + kHeaderSize + 4, &src) ||
      !tree_.ReadInt(pos + kHeaderSize + 8, &bytes)) {
    Emit(kRunFail, kFailBadInstruction);
    return Dead();
  }
  if (bytes > 0) {
    EmitK(kRunLoadK, 0.0);
    ElementAddress(Resolve(dst, kTypeChar), 1, 0);
    ElementAddress(Resolve(src, kTypeChar), 1, 1);
    EmitN(kRunBlockCopy, bytes / kCopyBytesPerStep * int64_t{sizeof(Instr)}, 0, 0, bytes);
  }
  return pos + kHeaderSize + 12;
}

// The statement's two int operands; a failure where they are missing.
bool FunctionTranslator::ReadPair(int64_t pos, int32_t* first, int32_t* second) {
  if (tree_.ReadInt(pos + kHeaderSize, first) && tree_.ReadInt(pos + kHeaderSize + 4, second)) return true;
  Emit(kRunFail, kFailBadInstruction);
  return false;
}

// A list no case label may enter.
void FunctionTranslator::Unlabelled(int64_t start, int64_t length) {
  auto* entries = entries_;
  entries_ = nullptr;
  Sequence(start, length, 0);
  entries_ = entries;
}

// A loop's body, with its own breaks and continues; answers where it starts.
int FunctionTranslator::LoopBody(int64_t start, int64_t length) {
  int body = Here();
  scopes_.push_back({true, {}, {}});
  Unlabelled(start, length);
  return body;
}

// The test at a loop's bottom: back to the body while the condition holds.
void FunctionTranslator::CloseLoop(int condition, int body, int continueTarget) {
  std::vector<int> back;
  Branch(condition, 0, true, &back);
  PatchAll(back, body);
  PatchAll(scopes_.back().continues, continueTarget);
  PatchAll(scopes_.back().breaks, Here());
  scopes_.pop_back();
}

int64_t FunctionTranslator::While(int64_t pos) {
  int32_t length;
  if (!tree_.ReadInt(pos + kHeaderSize, &length)) {
    Emit(kRunFail, kFailBadInstruction);
    return Dead();
  }
  int64_t start = pos + kHeaderSize + 4;
  int condition = tree_.Parse(start, 0);
  if (tree_.Node(condition).failed) {
    Value(condition, 0);
    return start + length;
  }
  int64_t conditionEnd = tree_.Node(condition).end;
  int toTest = EmitJump(kRunJump);
  int body = LoopBody(conditionEnd, length - (conditionEnd - start));
  int test = Here();
  Patch(toTest, test);
  CloseLoop(condition, body, test);
  return start + length;
}

int64_t FunctionTranslator::DoWhile(int64_t pos) {
  int32_t bodyLength, length;
  if (!ReadPair(pos, &bodyLength, &length)) return Dead();
  int64_t start = pos + kHeaderSize + 8;
  int body = LoopBody(start, bodyLength);
  int test = Here();
  CloseLoop(tree_.Parse(start + bodyLength, 0), body, test);
  return start + length;
}

int64_t FunctionTranslator::For(int64_t pos) {
  int32_t bodyLength, length;
  if (!ReadPair(pos, &bodyLength, &length)) return Dead();
  int init = tree_.Parse(pos + kHeaderSize + 8, 0);
  Effect(init, 0);
  if (tree_.Node(init).failed) return Dead();
  int64_t conditionStart = tree_.Node(init).end;
  int condition = tree_.Parse(conditionStart, 0);
  if (tree_.Node(condition).failed) {
    Value(condition, 0);
    return conditionStart + length;
  }
  int64_t bodyStart = tree_.Node(condition).end;
  int stepNode = tree_.Parse(bodyStart + bodyLength, 0);
  if (FusedLoop(condition, stepNode, bodyStart, bodyLength)) return conditionStart + length;
  int toTest = EmitJump(kRunJump);
  int body = LoopBody(bodyStart, bodyLength);
  int step = Here();
  Effect(stepNode, 0);
  Patch(toTest, Here());
  CloseLoop(condition, body, step);
  return conditionStart + length;
}

// The parts of the if statement at pos; false, with the failure emitted,
// when they cannot be decoded.
bool FunctionTranslator::ReadIf(int64_t pos, IfParts* parts) {
  if (!ReadPair(pos, &parts->thenLength, &parts->elseLength)) return false;
  parts->condition = tree_.Parse(pos + kHeaderSize + 8, 0);
  if (tree_.Node(parts->condition).failed) {
    Value(parts->condition, 0);
    return false;
  }
  parts->thenStart = tree_.Node(parts->condition).end;
  return true;
}

// Whether the list of length bytes at start runs one if statement and
// nothing else, and its parts when it does.
bool FunctionTranslator::LoneIf(int64_t start, int64_t length, IfParts* parts) {
  unsigned char cls, code;
  if (length < 2 || !tree_.ReadByte(start, &cls) || !tree_.ReadByte(start + 1, &code) ||
      cls != kClassStatement || code != kStmtIf || !tree_.ReadInt(start + kHeaderSize, &parts->thenLength) ||
      !tree_.ReadInt(start + kHeaderSize + 4, &parts->elseLength))
    return false;
  parts->condition = tree_.Parse(start + kHeaderSize + 8, 0);
  if (tree_.Node(parts->condition).failed) return false;
  parts->thenStart = tree_.Node(parts->condition).end;
  return parts->End() >= start + length - 1;
}

// An else-if chain is followed in a loop, an if whose else-part is a lone
// if going on with that one, so that a long chain is no deeper than one if.
int64_t FunctionTranslator::If(int64_t pos) {
  IfParts link;
  if (!ReadIf(pos, &link)) return Dead();
  const int64_t end = link.End();
  std::vector<int> toEnd;
  for (;;) {
    std::vector<int> toElse;
    Branch(link.condition, 0, false, &toElse);
    Unlabelled(link.thenStart, link.thenLength);
    int64_t elseStart = link.thenStart + link.thenLength;
    int32_t elseLength = link.elseLength;
    if (elseLength > 1) toEnd.push_back(EmitJump(kRunJump));
    PatchAll(toElse, Here());
    if (!LoneIf(elseStart, elseLength, &link)) {
      Unlabelled(elseStart, elseLength);
      break;
    }
  }
  PatchAll(toEnd, Here());
  return end;
}

// The selector picks an entry of a table sorted by value (the first pair of
// a value counts); an entry into the middle of the body where no statement
// of it begins runs the byte code from there as a list of its own.
int64_t FunctionTranslator::Switch(int64_t pos) {
  int selector = tree_.Parse(pos + kHeaderSize, 0);
  Value(selector, 0);
  if (tree_.Node(selector).failed) return Dead();
  int64_t at = tree_.Node(selector).end;
  int64_t pairs = at + 12;
  int32_t bodyLength, defaultOffset, count;
  std::vector<std::pair<int32_t, int32_t>> cases;  // value, offset
  bool readable = tree_.ReadInt(at, &bodyLength) && tree_.ReadInt(at + 4, &defaultOffset) &&
                  tree_.ReadInt(at + 8, &count) && count >= 0;
  for (int32_t i = 0; readable && i < count; ++i) {
    int32_t value, offset;
    readable = tree_.ReadInt(pairs + 8 * int64_t{i}, &value) && tree_.ReadInt(pairs + 8 * int64_t{i} + 4, &offset);
    cases.emplace_back(value, offset);
  }
  if (!readable) {
    Emit(kRunFail, kFailBadInstruction);
    return Dead();
  }
  int64_t bodyStart = pairs + 8 * int64_t{count};
  std::stable_sort(cases.begin(), cases.end(),
                   [](const auto& x, const auto& y) { return x.first < y.first; });
  cases.erase(std::unique(cases.begin(), cases.end(),
                          [](const auto& x, const auto& y) { return x.first == y.first; }),
              cases.end());
  int table = Emit(kRunSwitch, static_cast<int32_t>(cases.size()));
  for (const auto& entry : cases) Emit(kRunData, entry.first);

  scopes_.push_back({false, {}, {}});
  std::vector<std::pair<int64_t, int>> starts;
  auto* entries = entries_;
  entries_ = &starts;
  Sequence(bodyStart, bodyLength, 0);
  entries_ = nullptr;
  std::vector<int> toEnd{EmitJump(kRunJump)};
  std::map<int32_t, int> lists;  // entries translated as lists of their own
  auto entry = [&](int32_t offset) {
    if (int64_t{offset} >= int64_t{bodyLength} - 1) return -1;
    auto found = std::lower_bound(starts.begin(), starts.end(), std::make_pair(bodyStart + offset, 0));
    if (found != starts.end() && found->first == bodyStart + offset) return found->second;
    auto list = lists.find(offset);
    if (list != lists.end()) return list->second;
    int begin = lists[offset] = Here();
    Sequence(bodyStart, bodyLength, offset);
    toEnd.push_back(EmitJump(kRunJump));
    return begin;
  };
  std::vector<int> targets;
  for (const auto& c : cases) targets.push_back(entry(c.second));
  int defaultTarget = entry(defaultOffset);
  entries_ = entries;
  int end = Here();
  PatchAll(toEnd, end);
  PatchAll(scopes_.back().breaks, end);
  scopes_.pop_back();
  // Every target counts from the table's head.
  Patch(table, defaultTarget < 0 ? end : defaultTarget);
  for (size_t i = 0; i < targets.size(); ++i) code_[table + 1 + i].b = Distance(table, targets[i] < 0 ? end : targets[i]);
  return bodyStart + bodyLength;
}
