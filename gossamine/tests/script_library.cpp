// A script library for the include-directive tests. It registers one host
// function and one host variable under the export named by
// REGISTRATION_EXPORT; built with NO_REGISTRATION it has no such export,
// and built with EXITS_ON_LOAD it has none and ends the process as soon as
// it is loaded, as an instrumented run-time library in the wrong process
// does.
#include <unistd.h>

#include "gossamine.h"

#if defined(EXITS_ON_LOAD)
__attribute__((constructor)) static void EndTheProcess() { _exit(77); }
#elif defined(NO_REGISTRATION)
extern "C" GOSSAMINE_EXPORT int NotARegistration(void) { return 0; }
#else
namespace {

int Triple(int value) { return value * 3; }

int libraryCounter = 7;

}  // namespace

extern "C" GOSSAMINE_EXPORT void REGISTRATION_EXPORT(ScriptCompiler* compiler) {
  compiler->methods->AddFunction(compiler, reinterpret_cast<HostFunction>(Triple), TypeInt,
                                 "triple", 1, TypeInt);
  compiler->methods->AddVariable(compiler, &libraryCounter, TypeInt, "libraryCounter");
}
#endif
