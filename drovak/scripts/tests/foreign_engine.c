/* An engine library of another interface version, for the manager's tests
   of an engine it must refuse. */
#define EXPORT __attribute__((visibility("default")))

EXPORT void* tzc_CreateCompiler(void) { return 0; }
EXPORT void tzc_DestroyCompiler(void* compiler) { (void)compiler; }
EXPORT int tzc_GetClassVersion(void) { return 99; }
