#include <dlfcn.h>
#include <link.h>
#include <sys/stat.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "compiler.h"
#include "diagnostics.h"
#include "linker.h"

namespace {

// The banner: a title line naming the interface version, then these.
const char* const kRightsLines[] = {
    "Copyright (c) the gossamine developers\n",
    "All rights reserved.\n",
};

// Copies at most limit characters and a terminator; the length copied.
size_t CopyCut(char* dest, const char* text, size_t limit) {
  size_t length = strnlen(text, limit);
  std::memcpy(dest, text, length);
  dest[length] = '\0';
  return length;
}

void CopyName(char* dest, const char* name) { CopyCut(dest, name, kNameSize - 1); }

int StorePath(char* dest, const char* text) {
  return static_cast<int>(CopyCut(dest, text ? text : "", kMaxPathLength)) + 1;
}

// The type id a host type code stands for: the built-in scalars as they
// are, the pointer codes as a new open one-dimensional array of their
// element type; -1 for void and unknown codes.
int HostTypeId(ScriptCompiler* c, int code) {
  if (code >= TypeChar && code <= TypeDouble) return code;
  if (code < TypeCharPtr || code > TypeDoublePtr) return -1;
  TypeDesc array;
  array.kind = kKindArray;
  array.base = code - TypeCharPtr;
  if (array.dims.Append(kUnknownDimension) < 0) return -1;
  return DeclareType(c, array);
}

int LoadSource(ScriptCompiler* c, const char* path) {
  if (c->loaded) return kAlreadyLoaded;
  c->nesting = kInitialNesting;
  c->inLoop = false;
  c->returnSeen = false;
  c->tokenLength = 0;
  c->tokenKind = 0;
  c->tokenText[0] = '\0';
  c->source = nullptr;
  c->sourceLength = 0;
  c->arena = nullptr;
  c->errorCount = 0;
  c->warningCount = 0;

  std::FILE* file = path ? std::fopen(path, "rb") : nullptr;
  if (!file) return kCannotOpen;
  // A folder opens for reading too, but holds no text.
  struct stat status;
  if (fstat(fileno(file), &status) != 0 || S_ISDIR(status.st_mode)) {
    std::fclose(file);
    return kCannotOpen;
  }
  long size = -1;
  if (std::fseek(file, 0, SEEK_END) == 0) size = std::ftell(file);
  if (size < 0 || std::fseek(file, 0, SEEK_SET) != 0) {
    std::fclose(file);
    return kCannotOpen;
  }
  // A source too large to compile is not read: the compile says why.
  c->sourceTooLarge = size > kMaxSourceBytes;
  if (c->sourceTooLarge) size = 0;
  char* text = static_cast<char*>(std::malloc(static_cast<size_t>(size) + kSourcePadding));
  if (!text) {
    std::fclose(file);
    return kNoMemory;
  }
  size_t read = std::fread(text, 1, static_cast<size_t>(size), file);
  std::fclose(file);
  if (read != static_cast<size_t>(size)) {
    std::free(text);
    return kCannotOpen;
  }
  std::memset(text + size, 0, kSourcePadding);
  c->source = text;
  c->sourceLength = static_cast<int>(size);
  c->cursor = text;
  c->lineCounter = 0;

  if (!PushScopes(c, true)) {
    std::free(c->source);
    c->source = nullptr;
    return kNoMemory;
  }
  c->globalVariables = *c->VariableScopes.GetAt(0);
  c->globalTypes = *c->TypeScopes.GetAt(0);
  c->globalFunctions = *c->FunctionScopes.GetAt(0);
  for (int code = TypeChar; code <= TypeVoid; ++code) {
    TypeDesc builtin;
    builtin.kind = kKindScalar;
    builtin.base = code;
    DeclareType(c, builtin);
  }
  c->SerialCounter = 0;
  c->libraryFolder[0] = '\0';
  c->auxPath[0] = '\0';
  c->loaded = true;
  return 0;
}

void Unload(ScriptCompiler* c) {
  if (!c->loaded) return;
  std::free(c->source);
  c->source = nullptr;
  c->cursor = nullptr;
  c->sourceLength = 0;
  FreeAllScopes(c);
  c->VariableTable.Clear();
  c->TypeTable.Clear();
  c->FunctionTable.Clear();
  // The modules stay loaded: the programs compiled with them hold them.
  c->libraries.Clear();
  c->libraryFiles.clear();
  c->librariesHanded = 0;
  c->loaded = false;
}

// A further reference to a module the process still has loaded where it
// was; null when it was unloaded, also when it was loaded again since.
void* ReferenceModule(const LoadedModule& module) {
  void* handle = dlopen(module.file.c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (!handle) return nullptr;
  struct link_map* map = nullptr;
  if (dlinfo(handle, RTLD_DI_LINKMAP, &map) != 0 || !map || map->l_addr != module.base) {
    dlclose(handle);
    return nullptr;
  }
  return handle;
}

// The program unloads its modules when it is destroyed. A module handed to
// an earlier program goes to a later compile of the same source as a
// reference of its own, so no two programs release the same one.
void HandOverLibraries(ScriptCompiler* c, ScriptProgram* program) {
  program->libraries.Clear();
  for (int i = 0; i < c->libraries.Count(); ++i) {
    void* handle = *c->libraries.GetAt(i);
    if (i < c->librariesHanded) {
      handle = ReferenceModule(c->libraryFiles[i]);
      if (!handle) throw kFatalLibraryUnloaded;
    }
    if (program->libraries.Append(handle) < 0) {
      if (i < c->librariesHanded) dlclose(handle);
      throw kFatalOutOfMemory;
    }
  }
  c->librariesHanded = c->libraries.Count();
}

ScriptProgram* Compile(ScriptCompiler* c) {
  if (!c->loaded) return nullptr;
  ScriptProgram* program = new (std::nothrow) ScriptProgram;
  if (!program) return nullptr;
  if (!program->Create()) {
    delete program;
    return nullptr;
  }
  c->errorCount = 0;
  c->arena = program->arena;
  program->print = c->print;
  c->print("gossamine script compiler, interface version %d\n", kClassVersion);
  for (const char* line : kRightsLines) c->print("%s", line);
  int fatal = 0;
  try {
    if (c->sourceTooLarge) throw kFatalSourceTooLarge;
    Preprocess(c);
    CompileTranslationUnit(c);
    if (c->errorCount != 0) {
      delete program;
      program = nullptr;
    } else {
      Link(c, program);
      HandOverLibraries(c, program);
    }
  } catch (int code) {
    fatal = code;
  } catch (const std::bad_alloc&) {
    fatal = kFatalOutOfMemory;
  }
  if (fatal != 0) {
    c->print("Error! E%04d: %s\n", fatal, FatalText(fatal));
    delete program;
    c->arena = nullptr;
    return nullptr;
  }
  if (!program) c->arena = nullptr;
  c->print("Error   messages: %d\n", c->errorCount);
  c->print("Warning messages: %d\n", c->warningCount);
  c->print("Total lines: %d\n", c->lineCounter);
  return program;
}

void DeleteProgram(ScriptCompiler*, ScriptProgram* program) { delete program; }

int AddFunction(ScriptCompiler* c, HostFunction fn, int resultType, const char* name, int count,
                ...) {
  if (!c->loaded || !fn || !name || !*name) return kRefused;
  char shortName[kNameSize];
  CopyName(shortName, name);
  if (VariableInInnermostScope(c, shortName)) return kRefused;
  FuncDesc desc;
  desc.isHost = true;
  desc.defined = 1;
  desc.host = fn;
  desc.storage = kStorageExtern;
  desc.qualifier = kQualifierConst;
  desc.returnType = resultType;
  desc.paramCount = count > 0 ? count : 0;
  CopyName(desc.name, shortName);
  // The nameless parameters get scopes of their own, so they clash with
  // nothing declared before.
  if (!PushScopes(c, false)) return kNoMemory;
  va_list types;
  va_start(types, count);
  int result = 0;
  for (int i = 0; i < desc.paramCount && result == 0; ++i) {
    int type = HostTypeId(c, va_arg(types, int));
    if (type < 0) {
      result = kBadParameterType;
      break;
    }
    VarEntry param;
    param.storage = kStorageAuto;
    param.qualifier = kQualifierConst;
    param.type = type;
    int index = DeclareVariable(c, param);
    if (index < 0 || desc.vars.Append(index) < 0) result = kNoMemory;
  }
  va_end(types);
  if (result == 0) DeclareFunction(c, desc);
  PopScopes(c, false);
  return result;
}

// A host variable; hostSize is the bytes at address the script may reach,
// kUnknownSize when the host does not say. A size that does not hold one
// value of a scalar type is refused.
int DeclareHostVariable(ScriptCompiler* c, void* address, int type, const char* name, int64_t hostSize) {
  if (!address || !name || !*name || !c->loaded) return kRefused;
  if (type == TypeVoid) return kRefused;
  if (hostSize != kUnknownSize && (hostSize < 0 || (type <= TypeDouble && hostSize < AccessWidth(type))))
    return kRefused;
  VarEntry var;
  CopyName(var.name, name);
  var.type = HostTypeId(c, type);
  if (var.type < 0) return kRefused;
  var.storage = kStorageExtern;
  var.qualifier = kQualifierVolatile;
  var.address = static_cast<unsigned char*>(address);
  var.hostSize = hostSize;
  return DeclareVariable(c, var);
}

int AddVariable(ScriptCompiler* c, void* address, int type, const char* name) {
  return DeclareHostVariable(c, address, type, name, kUnknownSize);
}

int FindFunction(ScriptCompiler* c, const char* name) {
  if (!c->loaded || !name) return kRefused;
  const FuncDesc* desc = LookupFunction(c, name);
  return desc ? FunctionIndex(c, *desc) : kRefused;
}

void SetPrintFunction(ScriptCompiler* c, PrintFunction fn) {
  if (fn) c->print = fn;
}

int SetLibraryPath(ScriptCompiler* c, const char* folder) { return StorePath(c->libraryFolder, folder); }

int SetAuxPath(ScriptCompiler* c, const char* path) { return StorePath(c->auxPath, path); }

const ScriptCompilerMethods kCompilerMethods = {
    LoadSource,   Unload,       Compile,          DeleteProgram,  AddFunction,
    AddVariable,  FindFunction, SetPrintFunction, SetLibraryPath, SetAuxPath,
};

}  // namespace

extern "C" {

GOSSAMINE_EXPORT ScriptCompiler* tzc_CreateCompiler(void) {
  ScriptCompiler* c = new (std::nothrow) ScriptCompiler;
  if (!c) return nullptr;
  c->methods = &kCompilerMethods;
  c->print = std::printf;
  return c;
}

// Unloading first frees the source and tables a host forgot; nothing a
// program holds is touched.
GOSSAMINE_EXPORT void tzc_DestroyCompiler(ScriptCompiler* compiler) {
  if (!compiler) return;
  Unload(compiler);
  delete compiler;
}

GOSSAMINE_EXPORT int tzc_GetClassVersion(void) { return kClassVersion; }

GOSSAMINE_EXPORT int tzc_GetScriptRoom(const void* address) {
  long room = DataArena::RoomAfter(address);
  return static_cast<int>(room >= 0 ? room : HostMemory::RoomOnThisThread(address));
}

GOSSAMINE_EXPORT int tzc_AddSizedVariable(ScriptCompiler* compiler, void* address, int type, const char* name,
                                          int bytes) {
  if (!compiler || bytes < 0) return kRefused;
  return DeclareHostVariable(compiler, address, type, name, bytes);
}

GOSSAMINE_EXPORT double tzc_CallSized(ScriptProgram* program, int functionIndex, ...) {
  va_list arguments;
  va_start(arguments, functionIndex);
  double result = program->CallWithArguments(functionIndex, &arguments, true);
  va_end(arguments);
  return result;
}

}
