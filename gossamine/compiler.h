// Compiler state and the front end's internal interface: lexer,
// preprocessor, symbol tables and declarations, expressions, arrays and
// statements. Each phase lives in its own file and works on one
// ScriptCompiler passed first.
#ifndef GOSSAMINE_COMPILER_H
#define GOSSAMINE_COMPILER_H

#include <cstdint>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "byte_code.h"
#include "engine_list.h"
#include "gossamine.h"
#include "script_program.h"

// Limits of the language and of the compiler object.
constexpr int kNameSize = 32;          // names keep at most 31 characters
constexpr int kTokenTextSize = 32;     // token text, zero-terminated
constexpr int kPathSize = 261;         // library folder, aux path, library name
constexpr int kMaxPathLength = kPathSize - 1;
constexpr int kSourcePadding = 3;      // zero bytes after the loaded text
// Largest source the compiler takes. Compiling needs memory in proportion
// to the source, up to about 125 bytes for each of its bytes (a long chain
// of operators on variables, whose program alone takes 60); at this size
// that stays near 260 MB, while the scripts people write are a few
// kilobytes.
constexpr int kMaxSourceBytes = 2 * 1024 * 1024;
constexpr int kMaxEscapeDigits = 256;  // digits read by one string escape
constexpr int kMaxCharEscapeLength = 3;  // characters after a character constant's backslash
constexpr int kUnknownDimension = -1;
constexpr int kUnlimitedItems = 2147483647;
constexpr int kInitialNesting = 2;     // statement depth of a function body
// Deepest nesting the recursive-descent parser follows before it gives up
// on the source, one level for each parenthesis, operand of a unary
// operator, branch of a conditional, subscript, call argument, statement
// in a statement, block, initialiser brace, dimension and local function:
// 256 levels of any of them fit in a function body. Operator chains and
// else-if chains are read in loops and cost no level.
constexpr int kMaxParseDepth = 300;
// Code nests at most three instructions deeper per level (an element of a
// two-dimensional array: element size, row stride, subscript), so what the
// compiler accepts never reaches the translator's own limit.
static_assert(3 * kMaxParseDepth < kMaxTranslationDepth, "compiled code stays translatable");

// The interface version tzc_GetClassVersion answers and the banner names.
constexpr int kClassVersion = 100;
// An unknown directive has no message of its own; it is a syntax error.
constexpr int kUnknownDirectiveError = 15;

// Results of the compiler object's methods, and of loading a script library.
constexpr int kAlreadyLoaded = -1;      // LoadSource
constexpr int kRefused = -1;            // AddFunction, AddVariable, FindFunction
constexpr int kNoMemory = -2;
constexpr int kCannotOpen = -3;         // LoadSource
constexpr int kBadParameterType = -3;   // AddFunction
constexpr int kLibraryMissing = -1;     // LoadLibraryModule
constexpr int kLibraryBadFormat = -2;   // LoadLibraryModule

// Fatal codes that end a compile at once; the positive ones have texts.
constexpr int kFatalUnterminatedString = 11;
constexpr int kFatalTooManyWarnings = 53;
constexpr int kFatalTooManyErrors = 59;
constexpr int kFatalOutOfMemory = -1;       // tables, or the program's data arena
constexpr int kFatalNoScopeMemory = -2;
constexpr int kFatalNestingTooDeep = -4;
constexpr int kFatalSourceTooLarge = -6;

// Token kinds returned by NextToken and NextDirectiveToken.
enum TokenKind {
  kTokenBitAssign = 0,  // first character of "&=" or "|="
  kTokenNumber = 1,
  kTokenIdentifier = 2,
  kTokenCharConstant = 4,
  kTokenKeyword = 5,
  kTokenLineEnd = 9,
  kTokenEnd = 10,
  kTokenPlus = 11,
  kTokenMinus = 12,
  kTokenAssign = 13,
  kTokenSlash = 14,
  kTokenStar = 15,
  kTokenComma = 17,
  kTokenColon = 18,
  kTokenQuestion = 19,
  kTokenLeftParen = 20,
  kTokenRightParen = 21,
  kTokenLeftBracket = 22,
  kTokenRightBracket = 23,
  kTokenLeftBrace = 24,
  kTokenRightBrace = 25,
  kTokenAndAnd = 26,
  kTokenOrOr = 27,
  kTokenNot = 28,
  kTokenNotEqual = 29,
  kTokenEqualEqual = 30,
  kTokenPlusPlus = 31,
  kTokenMinusMinus = 32,
  kTokenPlusAssign = 33,
  kTokenMinusAssign = 34,
  kTokenStarAssign = 35,
  kTokenSlashAssign = 36,
  kTokenLess = 37,
  kTokenGreater = 38,
  kTokenLessEqual = 39,
  kTokenGreaterEqual = 40,
  kTokenSemicolon = 43,
  kTokenQuote = 44,
  kTokenUnknown = 45,
  kTokenBar = 47,
  kTokenAmpersand = 48,
  kTokenShiftLeft = 49,
  kTokenShiftRight = 50,
  kTokenHash = 52,
  kTokenDirective = 53,
};

// Keyword numbers; storage classes and qualifiers are kept by number in
// the symbol records.
enum Keyword {
  kKeywordVoid = 0,
  kKeywordChar = 1,
  kKeywordShort = 2,
  kKeywordLong = 3,
  kKeywordFloat = 4,
  kKeywordDouble = 5,
  kKeywordInt = 6,
  kKeywordUnsigned = 7,
  kKeywordSigned = 8,
  kKeywordAuto = 9,
  kKeywordStatic = 10,
  kKeywordExtern = 11,
  kKeywordConst = 12,
  kKeywordVolatile = 13,
  kKeywordContinue = 14,
  kKeywordIf = 15,
  kKeywordSwitch = 16,
  kKeywordElse = 17,
  kKeywordFor = 18,
  kKeywordSizeof = 19,
  kKeywordBreak = 20,
  kKeywordDefault = 21,
  kKeywordReturn = 22,
  kKeywordWhile = 23,
  kKeywordCase = 24,
  kKeywordDo = 25,
  kKeywordMain = 26,
};

constexpr int kStorageAuto = kKeywordAuto;
constexpr int kStorageStatic = kKeywordStatic;
constexpr int kStorageExtern = kKeywordExtern;
constexpr int kQualifierConst = kKeywordConst;
constexpr int kQualifierVolatile = kKeywordVolatile;

constexpr int kDirectiveInclude = 32;
constexpr int kDirectiveLibrary = 33;

// Built-in type ids (kTypeChar to kTypeVoid) come with the program's
// records; array types follow them.

constexpr unsigned char kKindScalar = 0;
constexpr unsigned char kKindArray = 1;

struct TypeDesc {
  char name[kNameSize] = {};
  unsigned char kind = kKindScalar;
  int serial = 0;
  int tableIndex = -1;  // position in the global table, a lookup shortcut
  int base = 0;  // scalar: the ScriptType code; array: the element type id
  EngineList<int> dims;  // outermost first, kUnknownDimension when open
  int dimCount() const { return dims.Count(); }
  int Dim(int i) const { return *dims.GetAt(i); }
};

struct VarEntry {
  int storage = kStorageAuto;
  int qualifier = kQualifierVolatile;
  char name[kNameSize] = {};
  int type = kTypeInt;
  // Arena place, the host's own address, or null for a frame slot.
  unsigned char* address = nullptr;
  // A host variable's size as registered, kUnknownSize when none was.
  int64_t hostSize = kUnknownSize;
  int serial = 0;
  int tableIndex = -1;  // position in the global table, a lookup shortcut
};

struct FuncDesc {
  bool isHost = false;
  int defined = 0;  // script function: 1 once its body is compiled
  HostFunction host = nullptr;  // host function: what the call reaches
  int storage = kStorageExtern;
  int qualifier = kQualifierVolatile;
  int returnType = kTypeInt;
  int paramCount = 0;
  EngineList<int> vars;  // parameters, then automatic locals
  CodeBuffer code;
  int serial = 0;
  int tableIndex = -1;  // position in the global table, a lookup shortcut
  char name[kNameSize] = {};
};

// One case or default label of the switch being compiled.
struct CaseRecord {
  unsigned char kind = 0;  // kCaseLabel or kDefaultLabel
  int value = 0;
  int position = 0;
};
constexpr unsigned char kCaseLabel = 0;
constexpr unsigned char kDefaultLabel = 1;

// What a compiled (sub)expression is, for the checks of its user.
constexpr unsigned char kExprConstant = 1;
constexpr unsigned char kExprLvalue = 2;
constexpr unsigned char kExprCall = 3;
constexpr unsigned char kExprValue = 4;
constexpr unsigned char kExprArray = 5;

struct ExprInfo {
  unsigned char qualifier = 0;
  int type = kTypeDouble;
  unsigned char exprClass = 0;
  int size = 0;
};

// The records declared in one scope, in order, with the first record of
// each name indexed, so that large scopes are searched in constant time.
template <typename Record>
struct Scope {
  EngineList<Record> records;
  std::unordered_map<std::string, int> byName;
};
using VariableScope = Scope<VarEntry>;
using TypeScope = Scope<TypeDesc>;
using FunctionScope = Scope<FuncDesc>;

// The labels of one switch, with their kinds and values indexed.
struct CaseList {
  EngineList<CaseRecord> records;
  std::set<std::pair<int, int>> labels;
};

// A script library's file and the address the loader mapped it at.
struct LoadedModule {
  std::string file;
  uintptr_t base = 0;
};

struct ScriptCompiler {
  const ScriptCompilerMethods* methods = nullptr;
  bool loaded = false;
  bool returnSeen = false;
  bool inLoop = false;
  unsigned char nesting = 0;
  char* source = nullptr;        // the text and kSourcePadding zero bytes
  const char* cursor = nullptr;  // next byte the lexer reads
  int sourceLength = 0;
  int tokenKind = 0;
  char tokenText[kTokenTextSize] = {};
  int tokenLength = 0;
  int SerialCounter = 0;
  VariableScope* globalVariables = nullptr;
  TypeScope* globalTypes = nullptr;
  FunctionScope* globalFunctions = nullptr;
  EngineList<void*> libraries;  // dlopen handles from include directives
  EngineList<VariableScope*> VariableScopes;
  EngineList<TypeScope*> TypeScopes;
  EngineList<CaseList*> caseLists;
  EngineList<FunctionScope*> FunctionScopes;
  DataArena* arena = nullptr;
  char libraryFolder[kPathSize] = {};
  char auxPath[kPathSize] = {};
  PrintFunction print = nullptr;
  int errorCount = 0;
  int warningCount = 0;
  int lineCounter = 0;
  EngineList<VarEntry> VariableTable;
  EngineList<TypeDesc> TypeTable;
  EngineList<FuncDesc> FunctionTable;

  // Front-end bookkeeping with no counterpart in the host's view.
  int parseDepth = 0;              // recursion guard, see kMaxParseDepth
  // The variable scope of the parameters of the function whose body is
  // being compiled; automatic variables of scopes below it belong to an
  // enclosing function.
  int functionScopeBase = 0;
  bool tokenTruncated = false;     // number or character token cut to fit
  bool sourceTooLarge = false;     // past kMaxSourceBytes: loaded empty, refused by the compile
  bool peeking = false;            // a lookahead reads; the lexer stays quiet
  CodeBuffer* labelTarget = nullptr;  // buffer case labels may be placed in
  int librariesHanded = 0;  // leading libraries a program already holds a reference of
  // Each module in libraries as the loader knows it, by file name and load
  // address: a later program takes its own reference by that name, since
  // the handle itself dies with the program that released it, and only
  // while the module is still mapped where its registered functions are.
  std::vector<LoadedModule> libraryFiles;
};

// Raises the depth for one level of recursive parsing; a source nested
// deeper than kMaxParseDepth, or so deep that the thread's native stack
// would run out first, ends the compile with kFatalNestingTooDeep.
class ParseDepthGuard {
 public:
  explicit ParseDepthGuard(ScriptCompiler* c);
  ~ParseDepthGuard();
  ParseDepthGuard(const ParseDepthGuard&) = delete;
  ParseDepthGuard& operator=(const ParseDepthGuard&) = delete;

 private:
  ScriptCompiler* c_;
};

// A mistake in an array dimension, reported where the declarator is read;
// fatal codes are thrown as ints and end the compile.
struct DimensionError {
  int code;
};

// lexer.cpp
int NextToken(ScriptCompiler* c);
int NextDirectiveToken(ScriptCompiler* c);
int NextSignificantToken(ScriptCompiler* c);
void UngetToken(ScriptCompiler* c);
void SkipLine(ScriptCompiler* c);
int KeywordIndex(const char* text);
bool IsTypeKeyword(const char* text);
int StorageClassIndex(const char* text);
int QualifierIndex(const char* text);
int DirectiveIndex(const char* text);
double NumberValue(const char* text, int* error);
int CharValue(const char* text, int* error);
int ReadStringLiteral(ScriptCompiler* c, int start);
bool TokenIs(const ScriptCompiler* c, int kind);
bool TokenIsKeyword(const ScriptCompiler* c, int keyword);
// Reports code when the current token is not of that kind.
void ExpectToken(ScriptCompiler* c, int kind, int code);
// The current token's text as a symbol name.
void TakeTokenAsName(const ScriptCompiler* c, char* name);

// preprocessor.cpp
void Preprocess(ScriptCompiler* c);
int LoadLibraryModule(ScriptCompiler* c, const char* path);
void BlankRange(ScriptCompiler* c, char* start);

// Program data is written above the arena's top before it is reserved.
inline int ArenaFreeBytes(const ScriptCompiler* c) { return c->arena->capacity - c->arena->used; }
inline unsigned char* ArenaTop(const ScriptCompiler* c) { return c->arena->top; }

// symbols.cpp
int DeclareType(ScriptCompiler* c, const TypeDesc& type);
int DeclareVariable(ScriptCompiler* c, const VarEntry& var);
int DeclareFunction(ScriptCompiler* c, const FuncDesc& fn);
bool VariableInInnermostScope(ScriptCompiler* c, const char* name);
int FunctionInInnermostScope(ScriptCompiler* c, const char* name);
// scope, when given, receives the position of the variable's scope on
// the scope stack (0 for the global one).
const VarEntry* LookupVariable(ScriptCompiler* c, const char* name, int* scope = nullptr);
int VariableIndex(ScriptCompiler* c, const VarEntry& var);
const FuncDesc* LookupFunction(ScriptCompiler* c, const char* name);
int FunctionIndex(ScriptCompiler* c, const FuncDesc& fn);
int TypeIdByName(ScriptCompiler* c, const char* name);
int TypeSize(ScriptCompiler* c, int typeId);
const TypeDesc* TypeById(ScriptCompiler* c, int typeId);
// Push a fresh scope on each named stack; false when memory runs out.
bool PushScopes(ScriptCompiler* c, bool withFunctions);
void PopScopes(ScriptCompiler* c, bool withFunctions);
// Frees every scope left on the stacks (the global ones included).
void FreeAllScopes(ScriptCompiler* c);
int AddCase(ScriptCompiler* c, const CaseRecord& record);

// declarations.cpp
void CompileTranslationUnit(ScriptCompiler* c);
void CompileLocalDeclarations(ScriptCompiler* c, CodeBuffer* code, FuncDesc* function);
int ParseTypeSpecifier(ScriptCompiler* c);
bool IsFunctionDeclarator(ScriptCompiler* c);
bool IsArrayDeclarator(ScriptCompiler* c);
bool IsScalarDeclarator(ScriptCompiler* c);

// expressions.cpp
void CompileExpression(ScriptCompiler* c, CodeBuffer* code, ExprInfo* info);
void CompileAssignment(ScriptCompiler* c, CodeBuffer* code, ExprInfo* info);
double EvalConstExpression(ScriptCompiler* c);
int CompileSizeof(ScriptCompiler* c);
bool IsAssignable(const ExprInfo& target, const ExprInfo& source);
bool ReturnCompatible(const ExprInfo& value, const ExprInfo& function);
void WriteConstant(CodeBuffer* code, double value);

// arrays.cpp
int ElementStride(const TypeDesc& type, int depth);
// Throws DimensionError 26 for a dimension not above 0, 24 for a missing "]".
void ParseDimensions(ScriptCompiler* c, TypeDesc* type, int depth);
void DeclareStaticArray(ScriptCompiler* c, int qualifier, int storage, int elementType);
void DeclareLocalArray(ScriptCompiler* c, CodeBuffer* code, FuncDesc* function, int qualifier,
                       int storage, int elementType);

// statements.cpp
void CompileFunctionBody(ScriptCompiler* c, FuncDesc* function);

#endif
