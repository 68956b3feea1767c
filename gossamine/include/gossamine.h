/* The script engine as a host sees it: four exports, and two objects that
   are reached through a table of plain C function pointers whose first
   argument is the object itself. */
#ifndef GOSSAMINE_H
#define GOSSAMINE_H

#ifdef __cplusplus
extern "C" {
#endif

#if defined(_WIN32)
#define GOSSAMINE_EXPORT __declspec(dllexport)
#else
#define GOSSAMINE_EXPORT __attribute__((visibility("default")))
#endif

/* Types of host function results and parameters and of host variables.
   Codes 0 to 8 are also the compiler's built-in type ids. */
typedef enum ScriptType {
  TypeChar = 0,
  TypeUnsignedChar = 1,
  TypeShort = 2,
  TypeUnsignedShort = 3,
  TypeInt = 4,
  TypeUnsignedInt = 5,
  TypeFloat = 6,
  TypeDouble = 7,
  TypeVoid = 8,
  TypeCharPtr = 9,
  TypeUnsignedCharPtr = 10,
  TypeShortPtr = 11,
  TypeUnsignedShortPtr = 12,
  TypeIntPtr = 13,
  TypeUnsignedIntPtr = 14,
  TypeFloatPtr = 15,
  TypeDoublePtr = 16
} ScriptType;

/* A host function of any signature; the registration's types say how the
   engine calls it. */
typedef void (*HostFunction)(void);

/* Message sink, printf-style; called once per message. */
typedef int (*PrintFunction)(const char* format, ...);

typedef struct ScriptCompiler ScriptCompiler;
typedef struct ScriptProgram ScriptProgram;

/* Slot order is fixed: hosts built elsewhere index this table. */
typedef struct ScriptCompilerMethods {
  int (*LoadSource)(ScriptCompiler* compiler, const char* path);
  void (*Unload)(ScriptCompiler* compiler);
  ScriptProgram* (*Compile)(ScriptCompiler* compiler);
  void (*DeleteProgram)(ScriptCompiler* compiler, ScriptProgram* program);
  /* After count come count ints: the parameter types. */
  int (*AddFunction)(ScriptCompiler* compiler, HostFunction fn, int resultType,
                     const char* name, int count, ...);
  int (*AddVariable)(ScriptCompiler* compiler, void* address, int type, const char* name);
  int (*FindFunction)(ScriptCompiler* compiler, const char* name);
  void (*SetPrintFunction)(ScriptCompiler* compiler, PrintFunction fn);
  int (*SetLibraryPath)(ScriptCompiler* compiler, const char* folder);
  int (*SetAuxPath)(ScriptCompiler* compiler, const char* path);
} ScriptCompilerMethods;

typedef struct ScriptProgramMethods {
  /* One argument per parameter: integer kinds as int, float and double as
     double, arrays as their address (a null one ends the call with a
     run-time error line and 0.0). */
  double (*Call)(ScriptProgram* program, int functionIndex, ...);
} ScriptProgramMethods;

/* Inside the engine both objects carry their whole state; a host sees only
   the method table that each of them starts with. */
#ifndef GOSSAMINE_ENGINE
struct ScriptCompiler {
  const ScriptCompilerMethods* methods;
};
struct ScriptProgram {
  const ScriptProgramMethods* methods;
};
#endif

GOSSAMINE_EXPORT ScriptCompiler* tzc_CreateCompiler(void);
GOSSAMINE_EXPORT void tzc_DestroyCompiler(ScriptCompiler* compiler);
GOSSAMINE_EXPORT int tzc_GetClassVersion(void);
/* Bytes from address to the end of the memory of the live program that
   holds it (its globals, literals and the frames of its calls: whatever a
   script's array may lie in), or else to the nearest end of the host
   memory of known size that holds it and that a program running on the
   calling thread was handed (below): 0 where such memory of 0 bytes
   starts; -1 when it lies in neither. Lets a host function that writes
   into or reads from a script's array stay inside it, whatever length the
   script claims. */
GOSSAMINE_EXPORT int tzc_GetScriptRoom(const void* address);

/* Optional additions, beside the method tables: the host says how large
   the memory is that it hands to scripts, and every element a script
   reaches there is checked against that size; an access outside ends the
   call with a run-time error line and 0.0, as one outside the program's own
   memory does. Memory handed over without a size (AddVariable, Call) is
   reached unchecked, as before: its host answers for it. */

/* AddVariable with the size in bytes of the memory at address that the
   script may reach: for a pointer type the whole array (0 bytes: no
   element, and a room of 0), for a scalar type at least the type's width.
   The variable index, -1 when refused (a negative size, a scalar type
   whose value does not fit, or as AddVariable refuses). */
GOSSAMINE_EXPORT int tzc_AddSizedVariable(ScriptCompiler* compiler, void* address, int type,
                                          const char* name, int bytes);

/* ScriptProgram::Call with every array argument followed by an int, its
   size in bytes; each array argument is reached within its own size (one
   buffer handed twice with two sizes keeps both) while the call runs, also
   in the script functions it passes the array on to. An array in the
   program's own memory is checked against that memory. A negative size
   refuses the call: it runs nothing and ends with a run-time error line
   and 0.0. */
GOSSAMINE_EXPORT double tzc_CallSized(ScriptProgram* program, int functionIndex, ...);

#ifdef __cplusplus
}
#endif

#endif
