// Declarations: the file-level loop, one declaration with its declarators,
// function prototypes and definitions with their parameters, and the
// declarations at the head of a block.
#include <algorithm>
#include <cstring>
#include <tuple>

#include "compiler.h"
#include "diagnostics.h"

namespace {

// CompileDeclarators picks its compile path by this kind; kNoDeclarator gives error 2 and ends the
// whole declaration, not just the one declarator.
enum DeclaratorKind { kNoDeclarator, kScalarDeclarator, kArrayDeclarator, kFunctionDeclarator };

// The kind of the token after the current one; the lexer state, line count
// included, is as before.
int PeekNextKind(ScriptCompiler* c) {
  // NextToken overwrites the current token in place, so the token's text is copied out along with
  // the cursor and counters. Callers may therefore peek and still use c->tokenText as the
  // declarator's name.
  const char* cursor = c->cursor;
  int line = c->lineCounter;
  int kind = c->tokenKind;
  int length = c->tokenLength;
  bool truncated = c->tokenTruncated;
  char text[kTokenTextSize];
  std::memcpy(text, c->tokenText, sizeof text);
  // The flag is up just while the lookahead loop runs and is dropped before the saved state goes
  // back.
  c->peeking = true;
  int next;
  // Line ends are skipped so that a name and its '(' or '[' may stand on different lines.
  while ((next = NextToken(c)) == kTokenLineEnd) {
  }
  c->peeking = false;
  c->cursor = cursor;
  c->lineCounter = line;
  c->tokenKind = kind;
  c->tokenLength = length;
  c->tokenTruncated = truncated;
  std::memcpy(c->tokenText, text, sizeof text);
  return next;
}

bool IsStorageOrQualifierOrType(const ScriptCompiler* c) {
  return c->tokenKind == kTokenKeyword &&
         (StorageClassIndex(c->tokenText) >= 0 || QualifierIndex(c->tokenText) >= 0 ||
          IsTypeKeyword(c->tokenText));
}

// An identifier counts as a type only if the type table knows it, so the same token can open a
// declaration or be a plain name depending on what was declared earlier.
bool NamesType(ScriptCompiler* c) {
  return TokenIs(c, kTokenIdentifier) && TypeIdByName(c, c->tokenText) >= 0;
}

// qualifier: [ "const" | "volatile" ]
int ParseQualifier(ScriptCompiler* c) {
  if (c->tokenKind == kTokenKeyword && QualifierIndex(c->tokenText) >= 0) {
    // The index is taken before the lexer moves on, since the next token replaces tokenText.
    // ParseStorageClass and ParseType keep the same order.
    int q = QualifierIndex(c->tokenText);
    NextSignificantToken(c);
    return q;
  }
  // With no qualifier written, the token stays current for the next parser and the declaration is
  // recorded as kQualifierVolatile.
  return kQualifierVolatile;
}

// storage: [ "auto" | "static" | "extern" ]
int ParseStorageClass(ScriptCompiler* c, int byDefault) {
  if (c->tokenKind == kTokenKeyword && StorageClassIndex(c->tokenText) >= 0) {
    int s = StorageClassIndex(c->tokenText);
    NextSignificantToken(c);
    return s;
  }
  // The default comes from the caller, because it differs between file level and a block.
  return byDefault;
}

// type: type-keywords | type-name | (nothing: int)
int ParseType(ScriptCompiler* c) {
  if (c->tokenKind == kTokenKeyword && IsTypeKeyword(c->tokenText)) return ParseTypeSpecifier(c);
  if (NamesType(c)) {
    int type = TypeIdByName(c, c->tokenText);
    NextSignificantToken(c);
    return type;
  }
  // Nothing is consumed here, so in "static x;" the x stays current as the declarator and gets
  // type int.
  return kTypeInt;
}

// The order of the tests matters: a scalar declarator is any identifier, so it must be tried last,
// after the two forms that also look at the following token.
DeclaratorKind ClassifyDeclarator(ScriptCompiler* c) {
  if (IsFunctionDeclarator(c)) return kFunctionDeclarator;
  if (IsArrayDeclarator(c)) return kArrayDeclarator;
  if (IsScalarDeclarator(c)) return kScalarDeclarator;
  return kNoDeclarator;
}

// initializer: [ "=" constant-expression ]
double ReadInitializer(ScriptCompiler* c) {
  // Called with the declarator's name current. Without '=' the token after the name, normally ','
  // or ';', is left current and the value is 0.
  if (NextSignificantToken(c) != kTokenAssign) return 0.0;
  NextSignificantToken(c);
  return EvalConstExpression(c);
}

// A static or extern scalar: storage and initial value in the program's
// memory at compile time.
void DeclareStaticScalar(ScriptCompiler* c, int qualifier, int storage, int type) {
  VarEntry var;
  var.storage = storage;
  var.qualifier = qualifier;
  TakeTokenAsName(c, var.name);
  var.type = type;
  // The initialiser is evaluated before DeclareVariable, so the new name is not yet visible in it;
  // DeclareLocalScalar does it the other way round.
  double value = ReadInitializer(c);
  var.address = c->arena->Alloc(TypeSize(c, type));
  if (!var.address) throw kFatalOutOfMemory;
  // Constants are worked out as double, and the store turns the value into the declared type.
  TypedStore(var.address, type, value);
  DeclareVariable(c, var);
}

// An automatic scalar; its initialiser becomes an assignment run each time
// the block's declarations run.
void DeclareLocalScalar(ScriptCompiler* c, CodeBuffer* code, FuncDesc* function, int qualifier,
                        int type) {
  VarEntry var;
  var.storage = kStorageAuto;
  var.qualifier = qualifier;
  TakeTokenAsName(c, var.name);
  var.type = type;
  // The variable is declared first because the assignment below needs its index; its own name is
  // therefore in scope inside the initialiser.
  int index = DeclareVariable(c, var);
  if (NextSignificantToken(c) == kTokenAssign) {
    NextSignificantToken(c);
    // The value goes into a buffer of its own. It has to follow the header and the variable load
    // in the output, and it is dropped if one of the checks below fails.
    CodeBuffer value;
    ExprInfo source;
    CompileAssignment(c, &value, &source);
    // A made-up lvalue of the declared type stands for the left side, so the initialiser is
    // checked by IsAssignable on types alone.
    ExprInfo target;
    target.exprClass = kExprLvalue;
    target.type = type;
    if (value.Length() == 0) {
      ReportError(c, 33);
    } else if (!IsAssignable(target, source)) {
      // A negative index means the variable was not entered, so there is nothing to assign to and
      // no code is written.
      ReportError(c, 37);
    } else if (index >= 0) {
      unsigned char header[kHeaderSize];
      unsigned char load[kVariableOperandSize];
      MakeAssignHeader(header, kTokenAssign);
      MakeLoadVariable(load, type, index);
      // The assignment is written in the order header, target, value.
      code->WriteBlock(header, kHeaderSize);
      code->WriteBlock(load, kVariableOperandSize);
      code->AppendBuffer(&value);
    }
  }
  // Locals are appended after the parameters, which CompileParameter has put at the front of vars.
  // CheckPrototype and CompileFunction rely on the first paramCount entries being the parameters.
  if (index >= 0 && function->vars.Append(index) < 0) throw kFatalOutOfMemory;
}

void CompileFunction(ScriptCompiler* c, int qualifier, int storage, int type);

// Checks a declarator's name against the innermost scopes.
void CheckDeclaratorName(ScriptCompiler* c, DeclaratorKind kind, bool global) {
  // A function name is checked here against variables alone; an earlier function of that name may
  // be a prototype, which CompileFunction sorts out. The errors do not stop the declarator from
  // being compiled.
  if (kind == kFunctionDeclarator) {
    if (VariableInInnermostScope(c, c->tokenText)) ReportError(c, 18);
  } else if (VariableInInnermostScope(c, c->tokenText)) {
    ReportError(c, 3);
  } else if (global && FunctionInInnermostScope(c, c->tokenText) >= 0) {
    ReportError(c, 19);
  }
}

// declaration: qualifier storage type declarator { "," declarator }
// Shared by file level (global) and block heads; the dispatch differs.
void CompileDeclarators(ScriptCompiler* c, CodeBuffer* code, FuncDesc* function, bool global) {
  // The order is fixed as qualifier, storage, type. Each parser leaves the token current if it is
  // not its own.
  int qualifier = ParseQualifier(c);
  int storage = ParseStorageClass(c, global ? kStorageExtern : kStorageAuto);
  int type = ParseType(c);
  // The specifiers have already read the first declarator's token. Putting it back lets the loop
  // start each round with a read, whether it comes from the specifiers or from a comma.
  UngetToken(c);
  do {
    NextSignificantToken(c);
    DeclaratorKind kind = ClassifyDeclarator(c);
    if (kind == kNoDeclarator) {
      ReportError(c, 2);
      return;
    }
    CheckDeclaratorName(c, kind, global);
    // A declarator with a storage class it may not have is reported and
    // then compiled as static, so that its own syntax is still checked.
    if (kind == kFunctionDeclarator) {
      if (storage == kStorageAuto) ReportError(c, 28);
      CompileFunction(c, qualifier, storage == kStorageAuto ? kStorageStatic : storage, type);
      // In a do-while loop, continue goes to the condition, so a comma after a prototype still
      // leads to the next declarator.
      continue;
    }
    bool isStatic = storage != kStorageAuto;
    if ((storage == kStorageExtern && !global) || (storage == kStorageAuto && global)) {
      ReportError(c, 29);
      // At file level code and function are null, and the local paths below dereference them.
      // Forcing the static path here keeps "auto" at file level away from those paths.
      isStatic = true;
    }
    // Functions have left through the continue above, so void here would be the type of a variable
    // and not a return type.
    if (global && type == kTypeVoid) ReportError(c, 13);
    if (kind == kArrayDeclarator) {
      if (isStatic) {
        DeclareStaticArray(c, qualifier, storage, type);
      } else {
        DeclareLocalArray(c, code, function, qualifier, storage, type);
      }
    } else if (isStatic) {
      DeclareStaticScalar(c, qualifier, storage, type);
    } else {
      DeclareLocalScalar(c, code, function, qualifier, type);
    }
  } while (TokenIs(c, kTokenComma));
}

// declaration: see CompileDeclarators, at file level
void CompileDeclaration(ScriptCompiler* c) { CompileDeclarators(c, nullptr, nullptr, true); }

// Just the kind and the base are compared, so int a[3] and int a[5] agree. Each differing property
// reports error 52 once, up to two for one parameter; an entry that cannot be found counts as
// equal.
bool SameTypeShape(ScriptCompiler* c, int varA, int varB) {
  const VarEntry* a = c->VariableTable.GetAt(varA);
  const VarEntry* b = c->VariableTable.GetAt(varB);
  if (!a || !b) return true;
  const TypeDesc* ta = TypeById(c, a->type);
  const TypeDesc* tb = TypeById(c, b->type);
  if (!ta || !tb) return true;
  int differences = (ta->kind != tb->kind) + (ta->base != tb->base);
  for (int i = 0; i < differences; ++i) ReportError(c, 52);
  return differences == 0;
}

// The new declaration against an earlier one of the same function.
int CheckPrototype(ScriptCompiler* c, const FuncDesc& fresh, const FuncDesc& old) {
  // The count is compared first, because the loop below indexes both lists by it. Codes 44 and 51
  // are returned for the caller to report, while parameter differences are reported inside
  // SameTypeShape and still give 0.
  if (fresh.paramCount != old.paramCount) return 44;
  if (fresh.returnType != old.returnType) return 51;
  for (int i = 0; i < fresh.paramCount; ++i) {
    const int* a = fresh.vars.GetAt(i);
    const int* b = old.vars.GetAt(i);
    if (a && b) SameTypeShape(c, *a, *b);
  }
  return 0;
}

// parameter: qualifier type [ identifier [ dimensions ] ]
void CompileParameter(ScriptCompiler* c, FuncDesc* fn) {
  int qualifier = ParseQualifier(c);
  int type = ParseType(c);
  // The name starts out empty because a prototype may leave it out; CompileFunction asks for it
  // once a body follows.
  char name[kNameSize] = {};
  if (TokenIs(c, kTokenIdentifier)) {
    if (type == kTypeVoid) {
      ReportError(c, 16);
      NextSignificantToken(c);
      return;
    }
    TakeTokenAsName(c, name);
    if (IsArrayDeclarator(c)) {
      // Moves from the name to the '[' where the dimensions start.
      NextSignificantToken(c);
      TypeDesc array;
      array.kind = kKindArray;
      array.base = type;
      try {
        ParseDimensions(c, &array, 0);
      } catch (const DimensionError& error) {
        ReportError(c, error.code);
      }
      // The array type is declared even after a dimension error, so the parameter still counts and
      // later checks see the right number of them.
      type = DeclareType(c, array);
    } else {
      NextSignificantToken(c);
    }
  }
  // A lone "void" means an empty parameter list and adds nothing. After another parameter, as in
  // f(int, void), paramCount is already 1 and error 16 is reported.
  if (type == kTypeVoid && name[0] == 0) {
    if (fn->paramCount != 0) ReportError(c, 16);
    return;
  }
  // CompileFunction pushed a fresh scope just before the list, so a name found in it belongs to an
  // earlier parameter of the same function.
  if (VariableInInnermostScope(c, name)) {
    ReportError(c, 17);
    return;
  }
  VarEntry var;
  var.storage = kStorageAuto;
  var.qualifier = qualifier;
  std::memcpy(var.name, name, kNameSize);
  var.type = type;
  int index = DeclareVariable(c, var);
  if (index < 0) return;
  // vars and paramCount grow together, so parameter i is vars entry i; the early returns above
  // leave both untouched.
  if (fn->vars.Append(index) < 0) throw kFatalOutOfMemory;
  ++fn->paramCount;
}

// parameter-list: "(" [ parameter { "," parameter } ] ")"
void CompileParameterList(ScriptCompiler* c, FuncDesc* fn) {
  fn->paramCount = 0;
  // The function's name is current on entry: the first read reaches '(' and the second the first
  // token inside.
  NextSignificantToken(c);
  NextSignificantToken(c);
  while (!TokenIs(c, kTokenEnd)) {
    if (TokenIs(c, kTokenIdentifier)) {
      if (NamesType(c)) {
        CompileParameter(c, fn);
      } else {
        ReportError(c, 1);
      }
    } else if (TokenIs(c, kTokenKeyword)) {
      if (IsStorageOrQualifierOrType(c)) {
        CompileParameter(c, fn);
      } else {
        ReportError(c, 1);
      }
    }
    if (TokenIs(c, kTokenRightParen)) break;
    if (TokenIs(c, kTokenComma)) {
      NextSignificantToken(c);
      continue;
    }
    // Any other token ends the list. At the end of the text error 8 is left out, since the check
    // for ')' below covers that case.
    if (!TokenIs(c, kTokenEnd)) ReportError(c, 8);
    break;
  }
  ExpectToken(c, kTokenRightParen, 5);
  // Leaves the token after ')' current, by which CompileFunction tells a body from a prototype.
  NextSignificantToken(c);
}

// A function defined inside another one has statement state of its own;
// the other's is back afterwards.
void CompileBodyWithOwnState(ScriptCompiler* c, FuncDesc* fn) {
  // make_tuple copies the values, so the tie at the end can write them back whatever the inner
  // body did to them.
  auto outer = std::make_tuple(c->returnSeen, c->inLoop, c->nesting, c->labelTarget, c->functionScopeBase);
  c->inLoop = false;
  c->nesting = kInitialNesting;
  c->labelTarget = nullptr;
  // The innermost scope at this point is the one CompileFunction pushed for the parameters, so the
  // function's own scopes start there.
  c->functionScopeBase = c->VariableScopes.Count() - 1;
  CompileFunctionBody(c, fn);
  std::tie(c->returnSeen, c->inLoop, c->nesting, c->labelTarget, c->functionScopeBase) = outer;
}

bool IsDefined(const FuncDesc& fn) { return fn.isHost || fn.defined != 0; }

// function: name parameter-list ( ";" | body )
void CompileFunction(ScriptCompiler* c, int qualifier, int storage, int type) {
  // A body's block heads can declare functions again, which leads back here through
  // CompileDeclarators. The guard lives for the whole call.
  ParseDepthGuard guard(c);
  FuncDesc fn;
  TakeTokenAsName(c, fn.name);
  fn.storage = storage;
  fn.qualifier = qualifier;
  fn.returnType = type;
  // The scopes are pushed before the parameters are read, so parameter names belong to the
  // function; PopScopes at the end must get the same flag.
  if (!PushScopes(c, false)) throw kFatalNoScopeMemory;
  CompileParameterList(c, &fn);

  // Stays -1 if the function is already defined or could not be declared. The body is then still
  // compiled for its errors, but the table lookup at the end finds no entry to fill.
  int index = -1;
  if (const FuncDesc* found = LookupFunction(c, fn.name)) {
    // The entry found by name and the one in FunctionTable are separate records, so both are
    // overwritten below.
    int globalIndex = FunctionIndex(c, *found);
    FuncDesc* global = c->FunctionTable.GetAt(globalIndex);
    if (global && IsDefined(*global)) {
      ReportError(c, 20);
    } else {
      int code = CheckPrototype(c, fn, *found);
      // A mismatch is reported, yet the new declaration replaces the old one, and compiling goes
      // on with the newer types.
      if (code != 0) ReportError(c, code);
      fn.serial = c->SerialCounter++;
      // The table position is kept, so references by index made after the first prototype still
      // reach this function.
      fn.tableIndex = globalIndex;
      *const_cast<FuncDesc*>(found) = fn;
      if (global) *global = fn;
      index = globalIndex;
    }
  } else {
    index = DeclareFunction(c, fn);
    if (index >= 0) {
      // The table's entry has its own serial. It is copied back because the whole record is
      // written over that entry once the body is done.
      fn.serial = c->FunctionTable.GetAt(index)->serial;
      fn.tableIndex = index;
    }
  }

  if (TokenIs(c, kTokenLeftBrace)) {
    // Names are needed only now: "int f(int);" is complete without them, but a body could not
    // refer to the parameter.
    for (int i = 0; i < fn.paramCount; ++i) {
      const VarEntry* param = c->VariableTable.GetAt(*fn.vars.GetAt(i));
      if (param && param->name[0] == 0) ReportError(c, 2);
    }
    fn.defined = 1;
    // The entry made above is already in place, so the body can call its own function; the entry
    // is replaced by the finished record afterwards.
    CompileBodyWithOwnState(c, &fn);
    if (FuncDesc* global = c->FunctionTable.GetAt(index)) *global = fn;
  }
  PopScopes(c, false);
}

}  // namespace

bool IsFunctionDeclarator(ScriptCompiler* c) {
  // main is a keyword to the lexer, not an identifier, so it is let through here and in no other
  // declarator form.
  bool name = TokenIs(c, kTokenIdentifier) || TokenIsKeyword(c, kKeywordMain);
  return name && PeekNextKind(c) == kTokenLeftParen;
}

bool IsArrayDeclarator(ScriptCompiler* c) {
  return TokenIs(c, kTokenIdentifier) && PeekNextKind(c) == kTokenLeftBracket;
}

bool IsScalarDeclarator(ScriptCompiler* c) { return TokenIs(c, kTokenIdentifier); }

// type-specifier: "void" | "char" | "int" | "float" | ["long"] "double"
//   | ("short" | "long") ["int"] | ("signed" | "unsigned") [base]
int ParseTypeSpecifier(ScriptCompiler* c) {
  // The keyword is noted before the lexer moves on, as the choice below depends on the first word
  // while later words are optional.
  int first = KeywordIndex(c->tokenText);
  NextSignificantToken(c);
  // Takes the keyword if it is current and otherwise leaves the token alone, so optional words can
  // be tried one after another.
  auto accept = [c](int keyword) {
    if (!TokenIsKeyword(c, keyword)) return false;
    NextSignificantToken(c);
    return true;
  };
  switch (first) {
    case kKeywordVoid: return kTypeVoid;
    case kKeywordChar: return kTypeChar;
    case kKeywordInt: return kTypeInt;
    case kKeywordFloat: return kTypeFloat;
    case kKeywordDouble: return kTypeDouble;
    case kKeywordShort:
      accept(kKeywordInt);
      return kTypeInt;
    case kKeywordLong:
      // double has to be tried before the optional int: "long double" gives double, "long" and
      // "long int" give int.
      if (accept(kKeywordDouble)) return kTypeDouble;
      accept(kKeywordInt);
      return kTypeInt;
    case kKeywordSigned:
    case kKeywordUnsigned: {
      bool isUnsigned = first == kKeywordUnsigned;
      if (accept(kKeywordChar)) return isUnsigned ? kTypeUnsignedChar : kTypeChar;
      if (accept(kKeywordShort)) {
        accept(kKeywordInt);
        return isUnsigned ? kTypeUnsignedShort : kTypeShort;
      }
      // Both words are optional: "unsigned", "unsigned long" and "unsigned long int" all end as
      // kTypeUnsignedInt.
      accept(kKeywordLong);
      accept(kKeywordInt);
      return isUnsigned ? kTypeUnsignedInt : kTypeInt;
    }
    default: return kTypeInt;
  }
}

// translation-unit: { ";" | declaration ";" }
void CompileTranslationUnit(ScriptCompiler* c) {
  // The state that nested functions and statements change is set to its file-level values before
  // the first token is read.
  c->parseDepth = 0;
  c->functionScopeBase = 0;
  c->labelTarget = nullptr;
  c->peeking = false;
  c->nesting = kInitialNesting;
  c->inLoop = false;
  for (;;) {
    NextSignificantToken(c);
    if (TokenIs(c, kTokenEnd)) return;
    if (TokenIs(c, kTokenSemicolon)) continue;
    bool starts;
    if (TokenIs(c, kTokenIdentifier)) {
      // A function may leave out its return type, so "f() ..." starts a declaration of type int,
      // while a lone "x;" is error 15.
      starts = NamesType(c) || IsFunctionDeclarator(c);
      if (!starts) ReportError(c, 15);
    } else {
      starts = IsStorageOrQualifierOrType(c);
      if (!starts) ReportError(c, 1);
    }
    // After an error the loop goes on with the next token, so it moves forward even through text
    // it cannot use.
    if (!starts) continue;
    CompileDeclaration(c);
    ExpectToken(c, kTokenSemicolon, 8);
    // A declaration stopped by the end of the text ends the unit too.
    if (TokenIs(c, kTokenEnd)) return;
  }
}

// block-declarations: { ";" | declaration ";" }
void CompileLocalDeclarations(ScriptCompiler* c, CodeBuffer* code, FuncDesc* function) {
  for (;;) {
    // Unlike the file-level loop, this one starts on a token already read, and it returns with the
    // first token that starts no declaration still current for the statements.
    if (TokenIs(c, kTokenSemicolon)) {
      NextSignificantToken(c);
      continue;
    }
    // A bare name followed by '(' is not taken as a declaration here, so "f(1);" in a block is
    // left to the statements.
    if (!IsStorageOrQualifierOrType(c) && !NamesType(c)) return;
    CompileDeclarators(c, code, function, false);
    ExpectToken(c, kTokenSemicolon, 8);
    if (TokenIs(c, kTokenEnd)) return;
    NextSignificantToken(c);
  }
}
