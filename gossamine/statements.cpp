// Statements: function bodies, blocks with their scopes, expression
// statements and the keyword statements, with the placement rules of
// labels, break and continue.
#include <cstdint>
#include <optional>
#include <vector>

#include "compiler.h"
#include "diagnostics.h"

namespace {

constexpr int kBlockHeaderSize = kHeaderSize + 4;  // [8][32][int length]

void EmitStatementHeader(CodeBuffer* code, int statement) {
  unsigned char header[kHeaderSize];
  MakeStatementHeader(header, statement);
  code->WriteBlock(header, kHeaderSize);
}

void EmitOne(CodeBuffer* code) {
  unsigned char header[kHeaderSize];
  MakeOneHeader(header);
  code->WriteBlock(header, kHeaderSize);
}

// A required token, then the token after it; a missing one is reported and
// the current token is taken as what follows it.
void ExpectAndNext(ScriptCompiler* c, int kind, int code) {
  if (TokenIs(c, kind)) {
    NextSignificantToken(c);
  } else {
    ReportError(c, code);
  }
}

bool CompileStatement(ScriptCompiler* c, CodeBuffer* code, FuncDesc* function, bool isBody = false);

// full-expression: expression
ExprInfo CompileFullExpression(ScriptCompiler* c, CodeBuffer* code) {
  ExprInfo info;
  CompileExpression(c, code, &info);
  return info;
}

// body: ";" | statement; no code becomes the empty statement.
void CompileBody(ScriptCompiler* c, CodeBuffer* body, FuncDesc* function) {
  if (!TokenIs(c, kTokenSemicolon) && CompileStatement(c, body, function, true)) ReportError(c, 8);
  if (body->Length() == 0) EmitStatementHeader(body, kStmtEmpty);
}

// statement-list: { statement }
void CompileStatementList(ScriptCompiler* c, CodeBuffer* code, FuncDesc* function) {
  while (!TokenIs(c, kTokenEnd)) {
    if (CompileStatement(c, code, function)) return;
    NextSignificantToken(c);
  }
}

// block-contents: block-declarations statement-list
// The block that forms a switch body takes the switch's labels.
int CompileBlockContents(ScriptCompiler* c, CodeBuffer* code, FuncDesc* function,
                         bool takesLabels) {
  NextSignificantToken(c);
  CodeBuffer contents;
  CodeBuffer* labelTarget = c->labelTarget;
  if (takesLabels) c->labelTarget = &contents;
  CompileLocalDeclarations(c, &contents, function);
  CompileStatementList(c, &contents, function);
  c->labelTarget = labelTarget;
  code->AppendBuffer(&contents);
  return contents.Length();
}

// block: "{" block-contents "}"
// Labels are placed only in the switch body itself or in the block that
// directly forms it, where their positions can be recorded: a block compiled
// straight into the switch's body buffer at nesting 1 is that block; the
// body of a loop or an if inside the switch is compiled apart and is not.
void CompileBlock(ScriptCompiler* c, CodeBuffer* code, FuncDesc* function) {
  if (!PushScopes(c, true)) throw kFatalNoScopeMemory;
  bool formsSwitchBody = code == c->labelTarget && c->nesting == 1;
  CodeBuffer contents;
  int length = CompileBlockContents(c, &contents, function, formsSwitchBody);
  if (length != 0) {
    unsigned char header[kHeaderSize];
    MakeBlockHeader(header);
    code->WriteBlock(header, kHeaderSize);
    code->WriteInt(length);
    code->AppendBuffer(&contents);
  }
  PopScopes(c, true);
}

// condition: "(" expression ")"
void CompileCondition(ScriptCompiler* c, CodeBuffer* condition) {
  NextSignificantToken(c);
  ExpectAndNext(c, kTokenLeftParen, 36);
  CompileFullExpression(c, condition);
  ExpectAndNext(c, kTokenRightParen, 5);
}

// while: "while" condition body
void CompileWhile(ScriptCompiler* c, CodeBuffer* code, FuncDesc* function) {
  CodeBuffer condition, body;
  CompileCondition(c, &condition);
  bool inLoop = c->inLoop;
  c->inLoop = true;
  CompileBody(c, &body, function);
  c->inLoop = inLoop;
  EmitStatementHeader(code, kStmtWhile);
  code->WriteInt(condition.Length() + body.Length());
  code->AppendBuffer(&condition);
  code->AppendBuffer(&body);
}

// do: "do" body "while" condition ";"
void CompileDoWhile(ScriptCompiler* c, CodeBuffer* code, FuncDesc* function) {
  bool inLoop = c->inLoop;
  c->inLoop = true;
  NextSignificantToken(c);
  CodeBuffer body, condition;
  CompileBody(c, &body, function);
  NextSignificantToken(c);
  if (!TokenIsKeyword(c, kKeywordWhile)) ReportError(c, 47);
  CompileCondition(c, &condition);
  ExpectToken(c, kTokenSemicolon, 8);
  c->inLoop = inLoop;
  EmitStatementHeader(code, kStmtDoWhile);
  code->WriteInt(body.Length());
  code->WriteInt(body.Length() + condition.Length());
  code->AppendBuffer(&body);
  code->AppendBuffer(&condition);
}

// A for part: the expression, or the constant 1.0 when it is left out.
void CompileForPart(ScriptCompiler* c, CodeBuffer* part, int end, int missingCode) {
  if (TokenIs(c, end)) {
    EmitOne(part);
    return;
  }
  CompileFullExpression(c, part);
  ExpectToken(c, end, missingCode);
}

// for: "for" "(" [expr] ";" [expr] ";" [expr] ")" body
void CompileFor(ScriptCompiler* c, CodeBuffer* code, FuncDesc* function) {
  NextSignificantToken(c);
  ExpectAndNext(c, kTokenLeftParen, 36);
  bool inLoop = c->inLoop;
  c->inLoop = true;
  CodeBuffer init, condition, step, body;
  CompileForPart(c, &init, kTokenSemicolon, 8);
  NextSignificantToken(c);
  CompileForPart(c, &condition, kTokenSemicolon, 8);
  NextSignificantToken(c);
  CompileForPart(c, &step, kTokenRightParen, 5);
  NextSignificantToken(c);
  CompileBody(c, &body, function);
  c->inLoop = inLoop;
  EmitStatementHeader(code, kStmtFor);
  code->WriteInt(body.Length());
  code->WriteInt(condition.Length() + step.Length() + body.Length());
  code->AppendBuffer(&init);
  code->AppendBuffer(&condition);
  code->AppendBuffer(&body);
  code->AppendBuffer(&step);
}

struct IfBranch {
  CodeBuffer condition;
  CodeBuffer thenPart;
};

// if: "if" condition body [ "else" body ]
// An else-if chain is read in a loop, so that a long chain is no deeper to
// the parser than one if; its code nests each if in the else-part of the
// one before, and is written front to back once the chain's lengths are
// known.
void CompileIf(ScriptCompiler* c, CodeBuffer* code, FuncDesc* function) {
  std::vector<IfBranch> branches;
  CodeBuffer elsePart;
  for (;;) {
    branches.emplace_back();
    CompileCondition(c, &branches.back().condition);
    CompileBody(c, &branches.back().thenPart, function);
    NextSignificantToken(c);
    if (!TokenIsKeyword(c, kKeywordElse)) {
      UngetToken(c);
      break;
    }
    NextSignificantToken(c);
    if (!TokenIsKeyword(c, kKeywordIf)) {
      CompileBody(c, &elsePart, function);
      break;
    }
  }
  // The else-part of each if: every later if, then the final else-part.
  std::vector<int> elseLengths(branches.size());
  int rest = elsePart.Length();
  for (size_t i = branches.size(); i-- > 0;) {
    elseLengths[i] = rest;
    rest += kHeaderSize + 8 + branches[i].condition.Length() + branches[i].thenPart.Length();
  }
  for (size_t i = 0; i < branches.size(); ++i) {
    EmitStatementHeader(code, kStmtIf);
    code->WriteInt(branches[i].thenPart.Length());
    code->WriteInt(elseLengths[i]);
    code->AppendBuffer(&branches[i].condition);
    code->AppendBuffer(&branches[i].thenPart);
  }
  code->AppendBuffer(&elsePart);
}

// return: "return" [ expression ] ";"
void CompileReturn(ScriptCompiler* c, CodeBuffer* code, FuncDesc* function) {
  CodeBuffer value;
  ExprInfo info;
  NextSignificantToken(c);
  if (TokenIs(c, kTokenSemicolon)) {
    EmitOne(&value);
    info.type = kTypeVoid;
    info.exprClass = kExprValue;
  } else {
    info = CompileFullExpression(c, &value);
    ExpectToken(c, kTokenSemicolon, 8);
  }
  ExprInfo result;
  result.type = function->returnType;
  result.exprClass = kExprValue;
  if (!ReturnCompatible(info, result)) ReportError(c, 48);
  c->returnSeen = true;
  EmitStatementHeader(code, kStmtReturn);
  code->AppendBuffer(&value);
}

// continue: "continue" ";"   break: "break" ";"
void CompileJump(ScriptCompiler* c, CodeBuffer* code, bool isBreak) {
  if (isBreak ? !c->inLoop && c->nesting > 1 : !c->inLoop) ReportError(c, isBreak ? 49 : 50);
  NextSignificantToken(c);
  ExpectToken(c, kTokenSemicolon, 8);
  EmitStatementHeader(code, isBreak ? kStmtBreak : kStmtContinue);
}

// switch: "switch" condition body, with the labels of its case list
void CompileSwitch(ScriptCompiler* c, CodeBuffer* code, FuncDesc* function) {
  CodeBuffer selector, body;
  CompileCondition(c, &selector);
  auto* cases = new CaseList;
  if (c->caseLists.Append(cases) < 0) {
    delete cases;
    throw kFatalOutOfMemory;
  }
  unsigned char nesting = c->nesting;
  CodeBuffer* labelTarget = c->labelTarget;
  c->nesting = 0;
  c->labelTarget = &body;
  CompileBody(c, &body, function);
  c->labelTarget = labelTarget;

  body.Seek(0);
  bool isBlock = body.ReadByte() == kClassStatement && body.ReadByte() == kStmtBlock;
  int shift = isBlock ? kBlockHeaderSize : 0;
  int defaultOffset = body.Length();
  CodeBuffer pairs;
  int count = 0;
  for (int i = 0; i < cases->records.Count(); ++i) {
    const CaseRecord* record = cases->records.GetAt(i);
    if (record->kind == kDefaultLabel) {
      defaultOffset = record->position + shift;
    } else {
      pairs.WriteInt(record->value);
      pairs.WriteInt(record->position + shift);
      ++count;
    }
  }
  EmitStatementHeader(code, kStmtSwitch);
  code->AppendBuffer(&selector);
  code->WriteInt(body.Length());
  code->WriteInt(defaultOffset);
  code->WriteInt(count);
  code->AppendBuffer(&pairs);
  code->AppendBuffer(&body);
  delete cases;
  c->caseLists.RemoveAt(c->caseLists.Count() - 1);
  c->nesting = nesting;
}

bool LabelAllowedHere(const ScriptCompiler* c, const CodeBuffer* code) {
  return c->nesting < 2 && code == c->labelTarget;
}

// A case value converts like the switch selector it is compared with, and
// like any value stored in an int: truncated, then its low 32 bits.
int CaseValue(double value) {
  return static_cast<int32_t>(static_cast<uint32_t>(TruncateToInt64(value)));
}

// case: "case" constant-expression ":"   default: "default" ":"
// A misplaced label is reported and then read like any other, unrecorded.
void CompileLabel(ScriptCompiler* c, CodeBuffer* code, bool isDefault) {
  bool allowed = LabelAllowedHere(c, code);
  if (!allowed) ReportError(c, isDefault ? 56 : 55);
  NextSignificantToken(c);
  CaseRecord record;
  record.kind = isDefault ? kDefaultLabel : kCaseLabel;
  if (!isDefault) record.value = CaseValue(EvalConstExpression(c));
  ExpectToken(c, kTokenColon, 4);
  record.position = code->Length();
  if (allowed && AddCase(c, record) < 0) ReportError(c, isDefault ? 58 : 57);
}

void CompileKeywordStatement(ScriptCompiler* c, CodeBuffer* code, FuncDesc* function) {
  switch (KeywordIndex(c->tokenText)) {
    case kKeywordWhile: CompileWhile(c, code, function); break;
    case kKeywordDo: CompileDoWhile(c, code, function); break;
    case kKeywordFor: CompileFor(c, code, function); break;
    case kKeywordIf: CompileIf(c, code, function); break;
    case kKeywordSwitch: CompileSwitch(c, code, function); break;
    case kKeywordReturn: CompileReturn(c, code, function); break;
    case kKeywordBreak: CompileJump(c, code, true); break;
    case kKeywordContinue: CompileJump(c, code, false); break;
    case kKeywordCase: CompileLabel(c, code, false); break;
    case kKeywordDefault: CompileLabel(c, code, true); break;
    default: ReportError(c, 33); break;
  }
}

bool StartsExpression(int kind) {
  switch (kind) {
    case kTokenNumber:
    case kTokenIdentifier:
    case kTokenCharConstant:
    case kTokenQuote:
    case kTokenPlus:
    case kTokenMinus:
    case kTokenLeftParen:
    case kTokenNot:
    case kTokenPlusPlus:
    case kTokenMinusMinus:
      return true;
    default:
      return false;
  }
}

// statement: expression ";" | keyword-statement | "{" block "}" | ";"
// True when the current token starts no statement. A block that is the body
// of a statement nests no deeper than that statement.
bool CompileStatement(ScriptCompiler* c, CodeBuffer* code, FuncDesc* function, bool isBody) {
  std::optional<ParseDepthGuard> guard;
  if (!isBody || !TokenIs(c, kTokenLeftBrace)) guard.emplace(c);
  if (StartsExpression(c->tokenKind)) {
    ExprInfo info = CompileFullExpression(c, code);
    ExpectToken(c, kTokenSemicolon, 8);
    if (info.exprClass == kExprConstant || info.exprClass == kExprLvalue ||
        info.exprClass == kExprArray)
      ReportWarning(c, 2);
    return false;
  }
  if (TokenIs(c, kTokenKeyword)) {
    CompileKeywordStatement(c, code, function);
    return false;
  }
  if (TokenIs(c, kTokenLeftBrace)) {
    ++c->nesting;
    CompileBlock(c, code, function);
    --c->nesting;
    ExpectToken(c, kTokenRightBrace, 25);
    return false;
  }
  return !TokenIs(c, kTokenSemicolon);
}

}  // namespace

// function-body: "{" block-contents "}"
void CompileFunctionBody(ScriptCompiler* c, FuncDesc* function) {
  c->returnSeen = false;
  CodeBuffer body;
  CompileBlockContents(c, &body, function, false);
  function->code.AppendBuffer(&body);
  ExpectToken(c, kTokenRightBrace, 25);
  if (!c->returnSeen && function->returnType != kTypeVoid) ReportWarning(c, 1);
  function->code.Seek(0);
  c->tokenKind = kTokenSemicolon;
  c->tokenText[0] = ';';
  c->tokenText[1] = 0;
}
