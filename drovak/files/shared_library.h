#pragma once
#include <string>

// The Windows name of a library stands for its shared library: "name.dll"
// (any case) for libname.so in the same folder; other names stay as given.
std::string SharedLibraryName(const std::string& name);

// Loads a library by its Windows or Linux name: the one already loaded,
// else the one next to the program, else through the system's search order;
// a name with a "/" is loaded from there alone. Null when none loads.
void* LoadSharedLibrary(const std::string& name);
