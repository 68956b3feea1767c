/* A phone library that lacks Seem_Write but has every later entry point, so
 * a test can tell which of them a manager bound. Each answers a value of its
 * own that no real call would give. It also misbehaves the way a foreign
 * library might: file list paths without an end, seem records that claim
 * more bytes than any buffer holds. */
#include <string.h>

#define P2K_EXPORT_STUB __attribute__((visibility("default")))

enum { PATH_BYTES = 504, SEEM_BYTES = 16384 };

struct Record {
    unsigned size;
    unsigned reserved;
    char path[PATH_BYTES];
};

P2K_EXPORT_STUB int P2K_Init(void (*callback)(int)) { (void)callback; return 0; }
P2K_EXPORT_STUB int P2K_GetStatus(void) { return 7; }
P2K_EXPORT_STUB int File_VolInfo(char *buffer) { buffer[0] = 0; return 0; }
P2K_EXPORT_STUB int File_GetFreeSpace(const char *volume) { (void)volume; return 4096; }
P2K_EXPORT_STUB int File_Count(void) { return 0; }
P2K_EXPORT_STUB int File_CountEx(const char *pattern) { (void)pattern; return 0; }
P2K_EXPORT_STUB int File_List(struct Record *records, int count)
{
    for (int i = 0; i < count; ++i) {
        records[i].size = (unsigned)i;
        records[i].reserved = 0;
        memset(records[i].path, 'x', PATH_BYTES);
    }
    return count;
}
P2K_EXPORT_STUB int File_Create(const char *path, int attributes) { (void)path; (void)attributes; return 0; }
P2K_EXPORT_STUB int File_CreateDir(const char *path, int attributes) { (void)path; (void)attributes; return 0; }
P2K_EXPORT_STUB int File_Close(void) { return 0; }
P2K_EXPORT_STUB int File_Read(void *buffer, int count) { (void)buffer; return count; }
P2K_EXPORT_STUB int File_Write(const void *buffer, int count) { (void)buffer; return count; }
/* Record 9 claims 30000 bytes; every other record fills what was asked, or
 * the whole seem limit when asked for 0. */
P2K_EXPORT_STUB int Seem_Read(int seem, int record, int offset, int count, void *buffer)
{
    (void)seem; (void)offset;
    int filled = count ? count : SEEM_BYTES;
    memset(buffer, 'S', (size_t)filled);
    return record == 9 ? 30000 : filled;
}
P2K_EXPORT_STUB int File_SetPointer(int offset) { (void)offset; return 77; }
P2K_EXPORT_STUB int File_Delete(const char *path) { (void)path; return 77; }
P2K_EXPORT_STUB int File_DeleteDir(const char *path) { (void)path; return 77; }
P2K_EXPORT_STUB int P2K_Restart(void) { return 77; }
