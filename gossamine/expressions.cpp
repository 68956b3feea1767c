// Expressions to byte code by recursive descent, operators in prefix order,
// with the operand checks of each level; and the compile-time evaluator of
// constant expressions.
#include <array>
#include <cstring>
#include <vector>

#include "compiler.h"
#include "diagnostics.h"

namespace {

bool IsArithmeticType(int type) { return type >= kTypeChar && type <= kTypeDouble; }

bool AreArithmetic(const ExprInfo& a, const ExprInfo& b) {
  return a.exprClass != kExprArray && b.exprClass != kExprArray && IsArithmeticType(a.type) &&
         IsArithmeticType(b.type);
}

bool IsArithmeticValue(const ExprInfo& a) {
  return a.exprClass >= kExprConstant && a.exprClass <= kExprValue && IsArithmeticType(a.type);
}

bool IsIndexValue(const ExprInfo& a) {
  return (a.exprClass == kExprConstant || a.exprClass == kExprLvalue ||
          a.exprClass == kExprValue) &&
         IsArithmeticType(a.type);
}

bool IsArithmeticLvalue(const ExprInfo& a) {
  return a.exprClass == kExprLvalue && IsArithmeticType(a.type);
}

bool AreCompatible(const ExprInfo& a, const ExprInfo& b) {
  if (a.exprClass == kExprArray || b.exprClass == kExprArray)
    return a.exprClass == b.exprClass && a.type == b.type;
  return IsArithmeticType(a.type) && IsArithmeticType(b.type);
}

bool ArgumentCompatible(const ExprInfo& argument, const ExprInfo& parameter) {
  return AreCompatible(argument, parameter);
}

using Level = void (*)(ScriptCompiler*, CodeBuffer*, ExprInfo*);
using HeaderMaker = void (*)(unsigned char*, int);

void Emit(CodeBuffer* code, const unsigned char* bytes, int n) { code->WriteBlock(bytes, n); }

void EmitHeader(CodeBuffer* code, HeaderMaker make, int tokenKind) {
  unsigned char header[kHeaderSize];
  make(header, tokenKind);
  Emit(code, header, kHeaderSize);
}

void EmitVariable(CodeBuffer* code, void (*make)(unsigned char*, int, int), int type, int var) {
  unsigned char bytes[kVariableOperandSize];
  make(bytes, type, var);
  Emit(code, bytes, kVariableOperandSize);
}

// Replaces code by header + code (+ more): the operator comes first.
void Prefix(CodeBuffer* code, HeaderMaker make, int tokenKind,
            CodeBuffer* more = nullptr) {
  CodeBuffer result;
  EmitHeader(&result, make, tokenKind);
  result.AppendBuffer(code);
  if (more) result.AppendBuffer(more);
  code->Assign(&result);
}

// Unknown names still give the expression a value, so that one mistake
// is reported once and not again by every level above it.
void EmitPlaceholderValue(CodeBuffer* code, ExprInfo* info) {
  WriteConstant(code, 0.0);
  *info = ExprInfo();
  info->exprClass = kExprValue;
  info->size = 8;
}

// The result of "?:" and of "," is a value even when its last part names a
// variable: its code is an operator, never a place to store into.
void MakeValue(ExprInfo* info) {
  if (info->exprClass == kExprLvalue) info->exprClass = kExprValue;
}

void CompileConditional(ScriptCompiler* c, CodeBuffer* code, ExprInfo* info);

bool IsOneOf(const ScriptCompiler* c, std::initializer_list<int> kinds) {
  for (int k : kinds) {
    if (c->tokenKind == k) return true;
  }
  return false;
}

// Operators of a left-nested chain a op1 b op2 c come out as
// [op2][op1] a b c: the headers last first, then the operands in order.
// Collecting them keeps long chains linear in their length.
class OperatorChain {
 public:
  bool Empty() const { return headers_.empty(); }

  // The buffer for the operand right of the operator.
  CodeBuffer* Add(HeaderMaker make, int tokenKind) {
    headers_.emplace_back();
    make(headers_.back().data(), tokenKind);
    int position = operands_.Append(CodeBuffer());
    if (position < 0) throw kFatalOutOfMemory;
    return operands_.GetAt(position);
  }

  // code, the chain's first operand, becomes the whole chain.
  void Wrap(CodeBuffer* code) {
    if (Empty()) return;
    CodeBuffer result;
    for (auto header = headers_.rbegin(); header != headers_.rend(); ++header)
      Emit(&result, header->data(), kHeaderSize);
    result.AppendBuffer(code);
    for (int i = 0; i < operands_.Count(); ++i) result.AppendBuffer(operands_.GetAt(i));
    code->Assign(&result);
  }

 private:
  std::vector<std::array<unsigned char, kHeaderSize>> headers_;
  EngineList<CodeBuffer> operands_;
};

// Precedence of a binary operator, from || (0) to * and / (5); -1 for a
// token that is none.
int BinaryLevel(int tokenKind) {
  switch (tokenKind) {
    case kTokenOrOr: return 0;
    case kTokenAndAnd: return 1;
    case kTokenEqualEqual: case kTokenNotEqual: return 2;
    case kTokenLess: case kTokenGreater: case kTokenLessEqual: case kTokenGreaterEqual: return 3;
    case kTokenPlus: case kTokenMinus: return 4;
    case kTokenStar: case kTokenSlash: return 5;
    default: return -1;
  }
}

const HeaderMaker kBinaryHeaders[] = {MakeOrHeader,         MakeAndHeader,      MakeEqualityHeader,
                                      MakeRelationalHeader, MakeAdditiveHeader, MakeMultiplicativeHeader};

void CompileUnary(ScriptCompiler* c, CodeBuffer* code, ExprInfo* info);

// The binary operators of level lowest and tighter after the operand in
// code, every level in one loop: a right operand is followed one level in
// only when a tighter operator comes after it. So a chain costs no native
// stack, and mixed levels at most one call per level; the code is the same
// as one rule per level gives.
void ContinueBinary(ScriptCompiler* c, CodeBuffer* code, ExprInfo* info, int lowest) {
  OperatorChain chain;
  for (int level = BinaryLevel(c->tokenKind); level >= lowest; level = BinaryLevel(c->tokenKind)) {
    CodeBuffer* right = chain.Add(kBinaryHeaders[level], c->tokenKind);
    NextSignificantToken(c);
    ExprInfo rightInfo;
    CompileUnary(c, right, &rightInfo);
    if (BinaryLevel(c->tokenKind) > level) ContinueBinary(c, right, &rightInfo, level + 1);
    if (!AreArithmetic(*info, rightInfo)) ReportError(c, 35);
    info->exprClass = kExprValue;
  }
  chain.Wrap(code);
}

// logical-or: logical-and { "||" logical-and }, and so on down to
// multiplicative: unary { ("*" | "/") unary }
void CompileBinary(ScriptCompiler* c, CodeBuffer* code, ExprInfo* info) {
  CompileUnary(c, code, info);
  ContinueBinary(c, code, info, 0);
}

void CompileExpressionItem(ScriptCompiler* c, CodeBuffer* code, ExprInfo* info) {
  CompileAssignment(c, code, info);
  if (code->Length() == 0) ReportError(c, 33);
}

// The branches of a conditional whose condition is in code: code becomes
// the whole conditional. Apart from CompileConditional, so that operands
// without "?" take no room for the branches on the native stack.
void CompileBranches(ScriptCompiler* c, CodeBuffer* code, ExprInfo* info) {
  ParseDepthGuard guard(c);
  if (!IsArithmeticValue(*info)) ReportError(c, 35);
  NextSignificantToken(c);
  CodeBuffer thenBranch, elseBranch;
  ExprInfo thenInfo, elseInfo;
  CompileExpression(c, &thenBranch, &thenInfo);
  if (TokenIs(c, kTokenColon)) {
    NextSignificantToken(c);
  } else {
    ReportError(c, 4);
  }
  CompileExpression(c, &elseBranch, &elseInfo);
  if (!AreCompatible(thenInfo, elseInfo)) ReportError(c, 39);
  CodeBuffer result;
  unsigned char header[kHeaderSize];
  MakeConditionalHeader(header);
  Emit(&result, header, kHeaderSize);
  int elseOffset = code->Length() + thenBranch.Length();
  result.WriteInt(elseOffset + elseBranch.Length());
  result.WriteInt(elseOffset);
  result.AppendBuffer(code);
  result.AppendBuffer(&thenBranch);
  result.AppendBuffer(&elseBranch);
  code->Assign(&result);
  *info = elseInfo;
  if (info->exprClass == kExprConstant) info->exprClass = kExprValue;
  MakeValue(info);
}

// conditional: logical-or [ "?" expression ":" expression ]
void CompileConditional(ScriptCompiler* c, CodeBuffer* code, ExprInfo* info) {
  CompileBinary(c, code, info);
  if (TokenIs(c, kTokenQuestion)) CompileBranches(c, code, info);
}

void CompileStringLiteral(ScriptCompiler* c, CodeBuffer* code, ExprInfo* info) {
  int length = ReadStringLiteral(c, 0);
  NextSignificantToken(c);
  unsigned char* address = c->arena->Alloc(length + 1);
  if (!address) throw kFatalOutOfMemory;
  TypeDesc type;
  type.kind = kKindArray;
  type.base = kTypeChar;
  if (type.dims.Append(length + 1) < 0) throw kFatalOutOfMemory;
  int typeId = DeclareType(c, type);
  VarEntry var;
  var.storage = kStorageStatic;
  var.qualifier = kQualifierConst;
  var.type = typeId;
  var.address = address;
  int index = DeclareVariable(c, var);
  EmitVariable(code, MakeAddressOfVariable, typeId, index);
  info->exprClass = kExprArray;
  info->type = kTypeChar;
  info->size = length + 1;
  info->qualifier = kQualifierConst;
}

// A function defined inside another one cannot reach the other's automatic
// variables: they live in frames of the other's activations, which need
// not exist when it runs. To it they are unknown names.
const VarEntry* VisibleVariable(ScriptCompiler* c) {
  int scope = 0;
  const VarEntry* var = LookupVariable(c, c->tokenText, &scope);
  bool enclosingAutomatic =
      var && var->storage == kStorageAuto && scope > 0 && scope < c->functionScopeBase;
  return enclosingAutomatic ? nullptr : var;
}

// variable: identifier
void CompileVariableReference(ScriptCompiler* c, CodeBuffer* code, ExprInfo* info) {
  const VarEntry* var = VisibleVariable(c);
  if (!var) {
    ReportError(c, 14);
    EmitPlaceholderValue(code, info);
    NextSignificantToken(c);
    return;
  }
  int index = VariableIndex(c, *var);
  const TypeDesc* type = TypeById(c, var->type);
  info->qualifier = static_cast<unsigned char>(var->qualifier);
  info->size = TypeSize(c, var->type);
  if (type && type->kind == kKindArray) {
    info->exprClass = kExprArray;
    info->type = type->base;
    EmitVariable(code, MakeAddressOfVariable, var->type, index);
  } else {
    info->exprClass = kExprLvalue;
    info->type = var->type;
    EmitVariable(code, MakeLoadVariable, var->type, index);
  }
  NextSignificantToken(c);
}

// A byte offset scaled by an element size or a row stride.
void Multiply(CodeBuffer* index, int factor) {
  CodeBuffer result;
  EmitHeader(&result, MakeMultiplicativeHeader, kTokenStar);
  WriteConstant(&result, factor);
  result.AppendBuffer(index);
  index->Assign(&result);
}

// subscripts: "[" expression "]" { "[" expression "]" }, as a byte offset
int CompileSubscripts(ScriptCompiler* c, const TypeDesc& type, CodeBuffer* index) {
  int count = 0;
  while (TokenIs(c, kTokenLeftBracket)) {
    bool tooMany = count >= type.dimCount();
    if (tooMany) ReportError(c, 40);
    NextSignificantToken(c);
    CodeBuffer subscript;
    ExprInfo info;
    CompileExpression(c, &subscript, &info);
    bool closed = TokenIs(c, kTokenRightBracket);
    if (!closed) ReportError(c, 24);
    if (!IsIndexValue(info)) ReportError(c, 41);
    if (!tooMany) {
      int stride = ElementStride(type, count);
      if (stride > 1) Multiply(&subscript, stride);
      if (index->Length() == 0) {
        index->AppendBuffer(&subscript);
      } else {
        Prefix(index, MakeAdditiveHeader, kTokenPlus, &subscript);
      }
      ++count;
    }
    if (!closed) break;
    NextSignificantToken(c);
  }
  return count;
}

// element: identifier subscripts
void CompileElementReference(ScriptCompiler* c, CodeBuffer* code, ExprInfo* info) {
  const VarEntry* var = VisibleVariable(c);
  const TypeDesc* type = var ? TypeById(c, var->type) : nullptr;
  if (!var || !type || type->kind != kKindArray) {
    ReportError(c, var ? 40 : 14);
    EmitPlaceholderValue(code, info);
    NextSignificantToken(c);
    // The subscripts are read all the same, against no dimensions.
    TypeDesc none;
    none.dims.Append(kUnlimitedItems);
    CodeBuffer discarded;
    while (TokenIs(c, kTokenLeftBracket)) CompileSubscripts(c, none, &discarded);
    return;
  }
  int index = VariableIndex(c, *var);
  TypeDesc array = *type;
  NextSignificantToken(c);
  CodeBuffer offset;
  int count = CompileSubscripts(c, array, &offset);
  int elementSize = TypeSize(c, array.base);
  if (elementSize > 1) Multiply(&offset, elementSize);
  info->qualifier = static_cast<unsigned char>(var->qualifier);
  info->type = array.base;
  if (count == array.dimCount()) {
    info->exprClass = kExprLvalue;
    info->size = elementSize;
    EmitVariable(code, MakeLoadElement, array.base, index);
  } else {
    info->exprClass = kExprArray;
    info->size = ElementStride(array, count - 1) * elementSize;
    EmitVariable(code, MakeAddressOfElement, array.base, index);
  }
  code->AppendBuffer(&offset);
}

// The parameter's side of an argument check.
bool ArgumentMatches(ScriptCompiler* c, int parameterType, const ExprInfo& argument) {
  const TypeDesc* type = TypeById(c, parameterType);
  ExprInfo parameter;
  if (type && type->kind == kKindArray) {
    parameter.exprClass = kExprArray;
    parameter.type = type->base;
  } else {
    parameter.exprClass = kExprLvalue;
    parameter.type = type ? type->base : parameterType;
  }
  return ArgumentCompatible(argument, parameter);
}

// A host function registered with an address result (codes above void)
// hands the script an unsigned number; the code itself is not a type id of
// the tables, and taking it as one would name whatever type sits there.
int ValueTypeOfResult(const FuncDesc& fn) {
  return fn.isHost && fn.returnType > kTypeVoid ? kTypeUnsignedInt : fn.returnType;
}

// call: identifier "(" [ assignment { "," assignment } ] ")"
void CompileCall(ScriptCompiler* c, CodeBuffer* code, ExprInfo* info) {
  const FuncDesc* fn = LookupFunction(c, c->tokenText);
  if (!fn) ReportError(c, 42);
  int functionIndex = fn ? FunctionIndex(c, *fn) : -1;
  int paramCount = fn ? fn->paramCount : 0;
  int returnType = fn ? fn->returnType : kTypeDouble;
  EngineList<int> paramTypes;
  for (int i = 0; fn && i < paramCount; ++i) {
    const VarEntry* param = c->VariableTable.GetAt(*fn->vars.GetAt(i));
    paramTypes.Append(param ? param->type : kTypeInt);
  }
  NextSignificantToken(c);
  EngineList<CodeBuffer> arguments;
  int count = 0;
  for (;;) {
    NextSignificantToken(c);
    if (TokenIs(c, kTokenRightParen)) break;
    int position = arguments.Append(CodeBuffer());
    if (position < 0) throw kFatalOutOfMemory;
    CodeBuffer* argument = arguments.GetAt(position);
    ExprInfo argumentInfo;
    CompileAssignment(c, argument, &argumentInfo);
    if (argument->Length() == 0) ReportError(c, 33);
    if (count < paramCount && !ArgumentMatches(c, *paramTypes.GetAt(count), argumentInfo))
      ReportError(c, 45);
    ++count;
    if (!TokenIs(c, kTokenComma)) break;
  }
  if (fn && count != paramCount) ReportError(c, 44);
  if (!TokenIs(c, kTokenRightParen)) ReportError(c, 5);
  NextSignificantToken(c);
  if (!fn) {
    EmitPlaceholderValue(code, info);
    return;
  }
  unsigned char header[kHeaderSize];
  MakeCallHeader(header, returnType);
  Emit(code, header, kHeaderSize);
  code->WriteInt(functionIndex);
  // The arguments follow the call last first.
  for (int i = arguments.Count() - 1; i >= 0; --i) code->AppendBuffer(arguments.GetAt(i));
  info->exprClass = kExprCall;
  info->type = ValueTypeOfResult(*fn);
  info->size = TypeSize(c, info->type);
}

// primary: number | character | string | identifier [ call | subscripts ]
void CompilePrimary(ScriptCompiler* c, CodeBuffer* code, ExprInfo* info) {
  info->type = kTypeDouble;
  int error = 0;
  switch (c->tokenKind) {
    case kTokenNumber:
    case kTokenCharConstant: {
      double value = c->tokenKind == kTokenNumber
                         ? NumberValue(c->tokenText, &error)
                         : static_cast<double>(CharValue(c->tokenText, &error));
      if (error || c->tokenTruncated) ReportError(c, 7);
      WriteConstant(code, value);
      info->exprClass = kExprConstant;
      info->size = 8;
      NextSignificantToken(c);
      return;
    }
    case kTokenQuote:
      CompileStringLiteral(c, code, info);
      return;
    case kTokenIdentifier: {
      if (IsFunctionDeclarator(c)) {
        CompileCall(c, code, info);
      } else if (IsArrayDeclarator(c)) {
        CompileElementReference(c, code, info);
      } else {
        CompileVariableReference(c, code, info);
      }
      return;
    }
    default:
      ReportError(c, 33);
  }
}

// parenthesised: "(" expression ")" | primary
void CompileParenthesised(ScriptCompiler* c, CodeBuffer* code, ExprInfo* info) {
  if (!TokenIs(c, kTokenLeftParen)) {
    CompilePrimary(c, code, info);
    return;
  }
  NextSignificantToken(c);
  CompileExpression(c, code, info);
  if (!TokenIs(c, kTokenRightParen)) ReportError(c, 5);
  NextSignificantToken(c);
}

void CheckIncrementTarget(ScriptCompiler* c, const ExprInfo& operand) {
  if (operand.qualifier == kQualifierConst) ReportError(c, 46);
  if (!IsArithmeticLvalue(operand)) ReportError(c, 34);
}

// unary: "sizeof" sizeof-operand | ("+" | "-" | "!" | "++" | "--") unary
//      | parenthesised [ "++" | "--" ]
void CompileUnary(ScriptCompiler* c, CodeBuffer* code, ExprInfo* info) {
  ParseDepthGuard guard(c);
  if (TokenIsKeyword(c, kKeywordSizeof)) {
    WriteConstant(code, CompileSizeof(c));
    *info = ExprInfo();
    info->exprClass = kExprConstant;
    info->size = 8;
    NextSignificantToken(c);
    return;
  }
  int op = c->tokenKind;
  if (op == kTokenPlus || op == kTokenMinus || op == kTokenNot || op == kTokenPlusPlus ||
      op == kTokenMinusMinus) {
    NextSignificantToken(c);
    CompileUnary(c, code, info);
    bool increment = op == kTokenPlusPlus || op == kTokenMinusMinus;
    if (increment) {
      CheckIncrementTarget(c, *info);
    } else if (!IsArithmeticValue(*info)) {
      ReportError(c, 35);
    }
    Prefix(code, increment ? MakePrefixHeader : MakeUnaryHeader, op);
    info->exprClass = kExprValue;
    return;
  }
  CompileParenthesised(c, code, info);
  op = c->tokenKind;
  if (op == kTokenPlusPlus || op == kTokenMinusMinus) {
    CheckIncrementTarget(c, *info);
    Prefix(code, MakePostfixHeader, op);
    info->exprClass = kExprValue;
    NextSignificantToken(c);
  }
}

double EvalConditional(ScriptCompiler* c);

// constant-primary: "(" conditional ")" | number | character
double EvalPrimary(ScriptCompiler* c) {
  double value = 0.0;
  int error = 0;
  if (TokenIs(c, kTokenLeftParen)) {
    NextSignificantToken(c);
    value = EvalConditional(c);
    if (!TokenIs(c, kTokenRightParen)) ReportError(c, 5);
  } else if (TokenIs(c, kTokenIdentifier)) {
    ReportError(c, 6);
  } else if (TokenIs(c, kTokenNumber)) {
    value = NumberValue(c->tokenText, &error);
  } else if (TokenIs(c, kTokenCharConstant)) {
    value = CharValue(c->tokenText, &error);
  }
  if (error || ((TokenIs(c, kTokenNumber) || TokenIs(c, kTokenCharConstant)) && c->tokenTruncated))
    ReportError(c, 7);
  NextSignificantToken(c);
  return value;
}

// constant-unary: "sizeof" operand | ("+" | "-" | "!") constant-unary | primary
double EvalUnary(ScriptCompiler* c) {
  ParseDepthGuard guard(c);
  if (TokenIsKeyword(c, kKeywordSizeof)) {
    double size = CompileSizeof(c);
    NextSignificantToken(c);
    return size;
  }
  int op = c->tokenKind;
  if (op == kTokenPlus || op == kTokenMinus || op == kTokenNot) {
    NextSignificantToken(c);
    double value = EvalUnary(c);
    if (op == kTokenMinus) return -value;
    if (op == kTokenNot) return value == 0.0 ? 1.0 : 0.0;
    return value;
  }
  return EvalPrimary(c);
}

double Apply(int op, double left, double right) {
  switch (op) {
    case kTokenStar: return left * right;
    case kTokenSlash: return left / right;
    case kTokenPlus: return left + right;
    case kTokenMinus: return left - right;
    case kTokenLess: return left < right;
    case kTokenGreater: return left > right;
    case kTokenLessEqual: return left <= right;
    case kTokenGreaterEqual: return left >= right;
    case kTokenEqualEqual: return left == right;
    case kTokenNotEqual: return left != right;
    case kTokenAndAnd: return left != 0.0 && right != 0.0;
    default: return left != 0.0 || right != 0.0;
  }
}

// The binary operators of level lowest and tighter after the value left,
// read as ContinueBinary reads them.
double EvalBinary(ScriptCompiler* c, double left, int lowest) {
  for (int level = BinaryLevel(c->tokenKind); level >= lowest; level = BinaryLevel(c->tokenKind)) {
    int op = c->tokenKind;
    NextSignificantToken(c);
    double right = EvalUnary(c);
    if (BinaryLevel(c->tokenKind) > level) right = EvalBinary(c, right, level + 1);
    left = Apply(op, left, right);
  }
  return left;
}

// constant-conditional: logical-or [ "?" conditional ":" conditional ]
double EvalConditional(ScriptCompiler* c) {
  double condition = EvalBinary(c, EvalUnary(c), 0);
  if (!TokenIs(c, kTokenQuestion)) return condition;
  ParseDepthGuard guard(c);
  NextSignificantToken(c);
  double whenTrue = EvalConditional(c);
  double whenFalse = 0.0;
  if (TokenIs(c, kTokenColon)) {
    NextSignificantToken(c);
    whenFalse = EvalConditional(c);
  } else {
    ReportError(c, 4);
  }
  return condition != 0.0 ? whenTrue : whenFalse;
}

// The items after the first of a comma expression; code, holding the
// first, becomes the whole list. Apart from CompileExpression, so that
// expressions without "," take no room for the list on the native stack.
void CompileCommaItems(ScriptCompiler* c, CodeBuffer* code, ExprInfo* info) {
  CodeBuffer items;
  int count = 1;
  while (TokenIs(c, kTokenComma)) {
    NextSignificantToken(c);
    CodeBuffer item;
    CompileExpressionItem(c, &item, info);
    items.AppendBuffer(&item);
    ++count;
  }
  MakeValue(info);
  CodeBuffer list;
  unsigned char header[kHeaderSize];
  MakeCommaHeader(header);
  Emit(&list, header, kHeaderSize);
  list.WriteInt(count);
  list.AppendBuffer(code);
  list.AppendBuffer(&items);
  code->Assign(&list);
}

}  // namespace

void WriteConstant(CodeBuffer* code, double value) {
  unsigned char bytes[sizeof value];
  std::memcpy(bytes, &value, sizeof value);
  unsigned char constant[kConstantSize];
  MakeConstant(constant, kTypeDouble, bytes);
  Emit(code, constant, kConstantSize);
}

bool IsAssignable(const ExprInfo& target, const ExprInfo& source) {
  if (target.exprClass != kExprLvalue) return false;
  if (source.exprClass < kExprConstant || source.exprClass > kExprValue) return false;
  return target.type == source.type ||
         (IsArithmeticType(target.type) && IsArithmeticType(source.type));
}

bool ReturnCompatible(const ExprInfo& value, const ExprInfo& function) {
  if (value.exprClass == kExprArray || function.exprClass == kExprArray)
    return value.exprClass == function.exprClass && value.type == function.type;
  return value.type == function.type ||
         (IsArithmeticType(value.type) && IsArithmeticType(function.type));
}

// expression: assignment { "," assignment }
void CompileExpression(ScriptCompiler* c, CodeBuffer* code, ExprInfo* info) {
  CodeBuffer first;
  CompileExpressionItem(c, &first, info);
  if (TokenIs(c, kTokenComma)) CompileCommaItems(c, &first, info);
  code->AppendBuffer(&first);
}

// assignment: conditional { ("=" | "+=" | "-=" | "*=" | "/=") conditional }
void CompileAssignment(ScriptCompiler* c, CodeBuffer* code, ExprInfo* info) {
  CompileConditional(c, code, info);
  OperatorChain chain;
  while (IsOneOf(c, {kTokenAssign, kTokenPlusAssign, kTokenMinusAssign, kTokenStarAssign,
                     kTokenSlashAssign})) {
    if (info->exprClass != kExprLvalue) ReportError(c, 34);
    CodeBuffer* value = chain.Add(MakeAssignHeader, c->tokenKind);
    NextSignificantToken(c);
    ExprInfo valueInfo;
    CompileConditional(c, value, &valueInfo);
    if (info->qualifier == kQualifierConst) {
      ReportError(c, 46);
    } else if (info->exprClass == kExprLvalue && !IsAssignable(*info, valueInfo)) {
      ReportError(c, 34);
    }
    info->exprClass = kExprValue;
  }
  chain.Wrap(code);
}

double EvalConstExpression(ScriptCompiler* c) { return EvalConditional(c); }

// sizeof-operand: "(" ( type | expression ) ")"
int CompileSizeof(ScriptCompiler* c) {
  if (NextSignificantToken(c) != kTokenLeftParen) {
    ReportError(c, 36);
    return 0;
  }
  NextSignificantToken(c);
  int size;
  if (c->tokenKind == kTokenKeyword && IsTypeKeyword(c->tokenText)) {
    size = TypeSize(c, ParseTypeSpecifier(c));
  } else if (TokenIs(c, kTokenIdentifier) && TypeIdByName(c, c->tokenText) >= 0) {
    size = TypeSize(c, TypeIdByName(c, c->tokenText));
    NextSignificantToken(c);
  } else {
    CodeBuffer discarded;
    ExprInfo info;
    CompileExpression(c, &discarded, &info);
    size = info.size;
  }
  if (!TokenIs(c, kTokenRightParen)) ReportError(c, 5);
  return size;
}
