// Symbol tables: every type, variable and function has one record in its
// global table (its position is its id) and a copy in the scope it was
// declared in; copies are matched to records by name and serial.
#include <climits>
#include <cstring>
#include <new>

#include "compiler.h"
#include "native_stack.h"

namespace {

// Indexed directly by type id in TypeSize, so the entries must stay in the order of the built-in
// type ids.
const int kBuiltinTypeSizes[kBuiltinTypeCount] = {1, 1, 2, 2, 4, 4, 4, 8, 0};

template <typename ScopeType>
ScopeType* Innermost(EngineList<ScopeType*>& stack) {
  // An empty stack asks for index -1, so this depends on GetAt giving null for a position outside
  // the list.
  ScopeType** top = stack.GetAt(stack.Count() - 1);
  return top ? *top : nullptr;
}

template <typename Record>
Record* FindByName(Scope<Record>* scope, const char* name) {
  // An empty name matches nothing, and Declare leaves it out of byName, so one scope can hold
  // several unnamed records.
  if (!scope || name[0] == 0) return nullptr;
  auto it = scope->byName.find(name);
  return it == scope->byName.end() ? nullptr : scope->records.GetAt(it->second);
}

template <typename Record>
Record* LookupInScopes(EngineList<Scope<Record>*>& stack, const char* name, int* scope = nullptr) {
  // Walks from the innermost scope outward, so an inner declaration hides an outer one of the same
  // name; *scope is written only on a hit.
  for (int s = stack.Count() - 1; s >= 0; --s) {
    if (Record* r = FindByName(*stack.GetAt(s), name)) {
      if (scope) *scope = s;
      return r;
    }
  }
  return nullptr;
}

// The name alone is ambiguous, since nested scopes may redeclare it; the serial tells those
// records apart.
bool SameRecord(const char* nameA, int serialA, const char* nameB, int serialB) {
  return serialA == serialB && std::strcmp(nameA, nameB) == 0;
}

// The record's own shortcut first; records entered some other way are
// found by walking the table.
template <typename Record>
int IndexInTable(EngineList<Record>& table, const Record& record) {
  const Record* shortcut = table.GetAt(record.tableIndex);
  if (shortcut && SameRecord(shortcut->name, shortcut->serial, record.name, record.serial))
    return record.tableIndex;
  for (int i = 0; i < table.Count(); ++i) {
    const Record* r = table.GetAt(i);
    if (SameRecord(r->name, r->serial, record.name, record.serial)) return i;
  }
  return -1;
}

// Enters a copy in the global table and another in the innermost scope.
template <typename Record>
int Declare(ScriptCompiler* c, EngineList<Record>& table, EngineList<Scope<Record>*>& stack,
            const Record& record) {
  Scope<Record>* scope = Innermost(stack);
  // Only the innermost scope is checked for a duplicate, which permits shadowing, and a refusal
  // comes before anything is changed.
  if (!scope || FindByName(scope, record.name)) return -1;
  Record copy = record;
  copy.serial = c->SerialCounter;
  // Set before the append so that both copies carry the coming id. With 5 records in the table and
  // an empty scope, the id is 5 but the position in the scope is 0; byName stores the latter.
  copy.tableIndex = table.Count();
  int id = table.Append(copy);
  if (id < 0) throw kFatalOutOfMemory;
  int position = scope->records.Append(copy);
  if (position < 0) throw kFatalOutOfMemory;
  if (copy.name[0] != 0) scope->byName.emplace(copy.name, position);
  ++c->SerialCounter;
  return id;
}

template <typename ScopeType>
bool PushScope(EngineList<ScopeType*>& stack) {
  auto* scope = new (std::nothrow) ScopeType;
  if (!scope) return false;
  // The stack owns the scope only once the append succeeds; until then it must be deleted here.
  if (stack.Append(scope) < 0) {
    delete scope;
    return false;
  }
  return true;
}

// Drops the scope's copies only: records in the global table stay, so ids handed out earlier
// remain valid.
template <typename ScopeType>
void PopScope(EngineList<ScopeType*>& stack) {
  int last = stack.Count() - 1;
  if (last < 0) return;
  delete *stack.GetAt(last);
  stack.RemoveAt(last);
}

template <typename ScopeType>
void FreeScopes(EngineList<ScopeType*>& stack) {
  while (stack.Count() > 0) PopScope(stack);
}

}  // namespace

int DeclareType(ScriptCompiler* c, const TypeDesc& type) {
  return Declare(c, c->TypeTable, c->TypeScopes, type);
}

int DeclareVariable(ScriptCompiler* c, const VarEntry& var) {
  return Declare(c, c->VariableTable, c->VariableScopes, var);
}

int DeclareFunction(ScriptCompiler* c, const FuncDesc& fn) {
  return Declare(c, c->FunctionTable, c->FunctionScopes, fn);
}

bool VariableInInnermostScope(ScriptCompiler* c, const char* name) {
  return FindByName(Innermost(c->VariableScopes), name) != nullptr;
}

// The result is a position in the scope's own records, not the table id that DeclareFunction
// returns.
int FunctionInInnermostScope(ScriptCompiler* c, const char* name) {
  FunctionScope* scope = Innermost(c->FunctionScopes);
  if (!scope || name[0] == 0) return -1;
  auto it = scope->byName.find(name);
  return it == scope->byName.end() ? -1 : it->second;
}

const VarEntry* LookupVariable(ScriptCompiler* c, const char* name, int* scope) {
  return LookupInScopes(c->VariableScopes, name, scope);
}

int VariableIndex(ScriptCompiler* c, const VarEntry& var) {
  return IndexInTable(c->VariableTable, var);
}

// Gives the scope's copy, which does not follow later changes to the table's record; FunctionIndex
// leads from the copy to that record.
const FuncDesc* LookupFunction(ScriptCompiler* c, const char* name) {
  return LookupInScopes(c->FunctionScopes, name);
}

int FunctionIndex(ScriptCompiler* c, const FuncDesc& fn) {
  return IndexInTable(c->FunctionTable, fn);
}

int TypeIdByName(ScriptCompiler* c, const char* name) {
  const TypeDesc* type = LookupInScopes(c->TypeScopes, name);
  return type ? IndexInTable(c->TypeTable, *type) : -1;
}

const TypeDesc* TypeById(ScriptCompiler* c, int typeId) { return c->TypeTable.GetAt(typeId); }

// Sizes too large for an int come back as INT_MAX; no such array fits the
// program's memory, which its declaration reports.
int TypeSize(ScriptCompiler* c, int typeId) {
  if (typeId >= 0 && typeId < kBuiltinTypeCount) return kBuiltinTypeSizes[typeId];
  const TypeDesc* type = TypeById(c, typeId);
  if (!type || type->kind != kKindArray) return 0;
  int count = ElementStride(*type, -1);
  if (count < 0) return -1;
  // Multiplied in 64 bits so that the clamp sees the true product: 600,000,000 elements of 4 bytes
  // make 2,400,000,000, which becomes INT_MAX. An array of arrays recurses through its base type.
  long long bytes = static_cast<long long>(count) * TypeSize(c, type->base);
  return bytes > INT_MAX ? INT_MAX : static_cast<int>(bytes);
}

bool PushScopes(ScriptCompiler* c, bool withFunctions) {
  if (!PushScope(c->VariableScopes)) return false;
  if (!PushScope(c->TypeScopes)) {
    PopScope(c->VariableScopes);
    return false;
  }
  // A failed push undoes the earlier ones, so the caller finds the stacks at their former depth
  // and must not call PopScopes.
  if (withFunctions && !PushScope(c->FunctionScopes)) {
    PopScope(c->TypeScopes);
    PopScope(c->VariableScopes);
    return false;
  }
  return true;
}

// withFunctions must equal the value given to the matching PushScopes, or the function scopes fall
// out of step with the others.
void PopScopes(ScriptCompiler* c, bool withFunctions) {
  PopScope(c->VariableScopes);
  PopScope(c->TypeScopes);
  if (withFunctions) PopScope(c->FunctionScopes);
}

void FreeAllScopes(ScriptCompiler* c) {
  FreeScopes(c->VariableScopes);
  FreeScopes(c->TypeScopes);
  FreeScopes(c->FunctionScopes);
  // CompileSwitch removes its own list on the normal path; this frees those left when a fatal
  // throw cuts a switch short.
  FreeScopes(c->caseLists);
  c->globalVariables = nullptr;
  c->globalTypes = nullptr;
  c->globalFunctions = nullptr;
}

int AddCase(ScriptCompiler* c, const CaseRecord& record) {
  CaseList* list = Innermost(c->caseLists);
  // The label goes to the innermost open switch. Kind and value together form the key, so a
  // default never clashes with a case; a repeated key gives -1, which CompileLabel reports.
  if (!list || !list->labels.emplace(record.kind, record.value).second) return -1;
  int position = list->records.Append(record);
  if (position < 0) throw kFatalOutOfMemory;
  return position;
}

ParseDepthGuard::ParseDepthGuard(ScriptCompiler* c) : c_(c) {
  CheckCompileStack();
  if (++c_->parseDepth > kMaxParseDepth) {
    // A constructor that throws gets no destructor call, so the increment must be taken back here.
    --c_->parseDepth;
    throw kFatalNestingTooDeep;
  }
}

// Also runs while a fatal throw unwinds, which keeps parseDepth balanced.
ParseDepthGuard::~ParseDepthGuard() { --c_->parseDepth; }
