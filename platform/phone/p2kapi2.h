/*
 * Phone-access library: the entry points a manager binds by name.
 *
 * This build does not talk to a USB phone. It simulates one by a folder:
 *
 *   root       P2K_PHONE_ROOT, else $XDG_DATA_HOME/p2kphone, else
 *              ~/.local/share/p2kphone. Nothing is created in it.
 *   volumes    every sub-folder of the root named by one lower-case letter
 *              ("a", "c", ...) is the volume "/a", "/c", ...
 *   connected  a phone is connected while an entry named "connected" exists
 *              in the root. A monitor thread looks every 50 ms and calls the
 *              connect callback on each change.
 *   seem       seem records are the files seem/SSSS_RRRR.bin under the root
 *              (seem and record number as four hex digits each).
 *   quota      every volume holds P2K_PHONE_QUOTA bytes (decimal; default
 *              16 MiB); its free space is the quota minus the bytes of all
 *              files below its folder, never below 0, at most INT_MAX. A
 *              transfer counts the volume once, when File_Create opens its
 *              file, and adds what it writes.
 *
 * Settings are read by P2K_Init (and by the first call of any entry point
 * when P2K_Init was never called); change the environment, then call P2K_Init.
 *
 * Test aids, read at the same time:
 *   P2K_PHONE_JOURNAL  a file that gets one line per entry-point call:
 *                      name(arguments) = result
 *   P2K_PHONE_FAIL     comma-separated rules "Name:N" or "Name:N:mode". The
 *                      N-th call of the entry point Name (counted from 1 since
 *                      P2K_Init) misbehaves; counting restarts at P2K_Init.
 *                      mode "fail" (default): returns -1 and does nothing.
 *                      mode "short": File_Read/File_Write move only half the
 *                      bytes (rounded down) and return that count.
 *                      mode "disconnect": the phone goes away first (the
 *                      "connected" entry is removed), so the call fails.
 *
 * Phone paths begin with "/" and a volume letter and use "/" between names.
 * Names resolve without regard to ASCII case, an exact match winning; a new
 * file or folder keeps the case it was given. A path with an empty, "." or
 * ".." name, a backslash, or a symbolic link anywhere below the root is
 * refused, so nothing outside the root is ever read or written. A phone path
 * is at most P2K_PATH_MAX - 1 bytes.
 *
 * Every entry point returns -1 on failure. All but P2K_Init and P2K_GetStatus
 * fail while no phone is connected. Calls may come from any thread; they are
 * served one at a time.
 *
 * Choices for what a phone leaves open:
 *   - File_Create opens an existing file without truncating it, or creates an
 *     empty one; its folder must exist. The file becomes the one current file;
 *     a file that was current before is closed first.
 *   - File_Read reads from a position that starts at 0 when the file is
 *     opened; it returns the bytes read, fewer than asked at the end of the
 *     file and 0 past it. File_Write appends at the end of the file whatever
 *     that position, and fails, writing nothing, when the volume lacks room.
 *     Both take at most P2K_CHUNK_MAX bytes per call.
 *   - File_Close, File_Read and File_Write fail when no file is current.
 *     Disconnecting, restarting and deleting the current file close it.
 *   - File_CreateDir succeeds for a folder that already exists; its parent
 *     must exist. File_DeleteDir removes an empty folder only; a trailing "/"
 *     is optional for both. A volume itself cannot be removed.
 *   - File_CountEx takes a pattern over whole phone paths ("*" any bytes, "/"
 *     included, "?" one byte, case ignored) and makes it the pattern of File_List; before
 *     any File_CountEx (and after File_Count) File_List lists every file.
 *     A pattern that ends in "/" matches the folders below the volumes
 *     instead, each listed with its path ending in "/" and size 0: a folder
 *     that holds no file shows in no list of files.
 *   - File_List writes `count` records in a stable order (folders walked
 *     depth first, names in byte order), zero-fills records beyond the files
 *     that exist and returns the number of files written.
 *   - Seem_Read with byte count 0 reads the record from the offset to its end;
 *     a record longer than P2K_SEEM_RECORD_MAX bytes is refused.
 *   - P2K_Restart closes the current file; the monitor then reports a
 *     disconnect and, while the "connected" entry exists, a connect.
 */
#ifndef P2KAPI2_H
#define P2KAPI2_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define P2K_EXPORT __attribute__((visibility("default")))

enum {
    P2K_CHUNK_MAX = 1024,
    P2K_PATH_MAX = 504,
    P2K_VOLUME_LIST_MAX = 513,
    P2K_SEEM_RECORD_MAX = 16384,
    P2K_VOLUME_SEPARATOR = 0xFE
};

/* One file of File_List, 512 bytes, little-endian. */
typedef struct PhoneFileRecord {
    uint32_t size;
    uint32_t reserved;
    char path[P2K_PATH_MAX];
} PhoneFileRecord;

/* Called with non-zero when a phone connects, 0 when it goes away. */
typedef void (*P2K_ConnectCallback)(int connected);

/* Reads the settings, restarts the call counts and starts the monitor with
 * the callback (none when it is null); -1 when the monitor cannot start or
 * when called from the callback itself. */
P2K_EXPORT int P2K_Init(P2K_ConnectCallback callback);
/* 1 when a phone is connected, else 0. */
P2K_EXPORT int P2K_GetStatus(void);
/* Writes the volume names ("/a", "/c") separated by 0xFE and ended by 0 into
 * a buffer of P2K_VOLUME_LIST_MAX bytes; returns their number. */
P2K_EXPORT int File_VolInfo(char *buffer);
/* Free bytes of a volume given as "/a/" or "/a". */
P2K_EXPORT int File_GetFreeSpace(const char *volume);
/* Number of files on the phone; File_List then lists them all. */
P2K_EXPORT int File_Count(void);
/* Number of files whose phone path matches the pattern. */
P2K_EXPORT int File_CountEx(const char *pattern);
P2K_EXPORT int File_List(PhoneFileRecord *records, int count);
P2K_EXPORT int File_Create(const char *path, int attributes);
P2K_EXPORT int File_CreateDir(const char *path, int attributes);
P2K_EXPORT int File_Close(void);
P2K_EXPORT int File_Read(void *buffer, int count);
P2K_EXPORT int File_Write(const void *buffer, int count);
/* Moves the read position of the current file to offset bytes from its
 * start (clamped to the file's end); returns the new position. */
P2K_EXPORT int File_SetPointer(int offset);
P2K_EXPORT int File_Delete(const char *path);
P2K_EXPORT int File_DeleteDir(const char *path);
P2K_EXPORT int P2K_Restart(void);
/* Returns the number of bytes written into the buffer. */
P2K_EXPORT int Seem_Read(int seem, int record, int offset, int count, void *buffer);
/* Replaces the record from the offset on with count bytes, creating the
 * record (and the seem folder) when missing; returns count. */
P2K_EXPORT int Seem_Write(int seem, int record, int offset, int count, const void *buffer);

#ifdef __cplusplus
}
#endif

#endif
