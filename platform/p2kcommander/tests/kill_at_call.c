/* Preloaded before the phone library, this stops the program with SIGKILL
 * right before its P2K_KILL_AT_CALL-th call of the phone library (counted
 * over all entry points from 1), as a crash or a pulled plug would; or,
 * with P2K_STOP_AT_CALL, stops it there with SIGSTOP until it is continued,
 * so that a test can start a second run while the first is half-way. */
#define _GNU_SOURCE
#include "p2kapi2.h"

#include <dlfcn.h>
#include <signal.h>
#include <stdlib.h>

static long calls;

static void Count(void)
{
    const char* kill = getenv("P2K_KILL_AT_CALL");
    const char* stop = getenv("P2K_STOP_AT_CALL");
    ++calls;
    if (kill && calls == atol(kill))
        raise(SIGKILL);
    if (stop && calls == atol(stop))
        raise(SIGSTOP);
}

#define FORWARD(name, parameters, arguments)                                                   \
    int name parameters                                                                        \
    {                                                                                          \
        Count();                                                                               \
        return ((__typeof__(&name))dlsym(RTLD_NEXT, #name)) arguments;                         \
    }

FORWARD(P2K_Init, (P2K_ConnectCallback callback), (callback))
FORWARD(P2K_GetStatus, (void), ())
FORWARD(File_VolInfo, (char* buffer), (buffer))
FORWARD(File_GetFreeSpace, (const char* volume), (volume))
FORWARD(File_Count, (void), ())
FORWARD(File_CountEx, (const char* pattern), (pattern))
FORWARD(File_List, (PhoneFileRecord * records, int count), (records, count))
FORWARD(File_Create, (const char* path, int attributes), (path, attributes))
FORWARD(File_CreateDir, (const char* path, int attributes), (path, attributes))
FORWARD(File_Close, (void), ())
FORWARD(File_Read, (void* buffer, int count), (buffer, count))
FORWARD(File_Write, (const void* buffer, int count), (buffer, count))
FORWARD(File_SetPointer, (int offset), (offset))
FORWARD(File_Delete, (const char* path), (path))
FORWARD(File_DeleteDir, (const char* path), (path))
FORWARD(P2K_Restart, (void), ())
FORWARD(Seem_Read, (int seem, int record, int offset, int count, void* buffer), (seem, record, offset, count, buffer))
FORWARD(Seem_Write, (int seem, int record, int offset, int count, const void* buffer),
        (seem, record, offset, count, buffer))
