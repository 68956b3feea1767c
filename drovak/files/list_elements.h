#pragma once
#include "tz_list3.h"

#include <cstddef>
#include <cstdint>

// Engine objects; the engine's interface header defines them, the manager
// only holds pointers.
struct ScriptCompiler;
struct ScriptProgram;

// A compiled patch script.
struct SCRIPT {
    ScriptCompiler* compiler;
    unsigned char enabled;
    char path[260];
    char description[2051];
    int priority;
    ScriptProgram* program;
    int fnPatchSKI;
    int fnGetDescription;
    int fnGetPriority;
};

// One file on the phone. For skin files the name is the full phone path too.
struct P2KFILE {
    char name[1000];
    int size;
    char path[1000];
};

// One skin folder on the phone: name and total lie where a P2KFILE keeps its
// name and size, so one comparator sorts both kinds of list.
struct P2KDIR {
    char name[1000];
    int total;
    TZ_List3<P2KFILE> files;
};

// A file search hit as the local file system reported it.
struct TZ_FINDDATA {
    uint32_t attributes;
    int64_t creationTime;
    int64_t lastAccessTime;
    int64_t lastWriteTime;
    uint64_t size;
    char name[260];
    char alternateName[14];
};

struct TZ_FILENAME {
    char path[260];
    TZ_FINDDATA find;
};

struct TZ_PATH {
    char path[272];
};

// One line of a settings file, line end included, with its length: a line
// may hold NUL bytes. The text belongs to INIFILE.
struct MEMSTR {
    char* text;
    size_t length;
};

typedef ScriptCompiler* (*TZC_CreateCompilerFn)();
typedef void (*TZC_DestroyCompilerFn)(ScriptCompiler* compiler);
typedef int (*TZC_GetClassVersionFn)();

// A loaded engine library.
struct TZC_DLL_LIST {
    char name[524];
    void* module;
    TZC_CreateCompilerFn createCompiler;
    TZC_DestroyCompilerFn destroyCompiler;
    TZC_GetClassVersionFn getClassVersion;
};

struct TZC_LIBRARY_LIST {
    ScriptCompiler* compiler;
    TZC_DLL_LIST* library;
};
