/* A phone library that lacks Seem_Write but has every later entry point, so
 * a test can tell which of them a manager bound. Each answers a value of its
 * own that no real call would give. */
#define P2K_EXPORT_STUB __attribute__((visibility("default")))

P2K_EXPORT_STUB int P2K_Init(void (*callback)(int)) { (void)callback; return 0; }
P2K_EXPORT_STUB int P2K_GetStatus(void) { return 7; }
P2K_EXPORT_STUB int File_VolInfo(char *buffer) { buffer[0] = 0; return 0; }
P2K_EXPORT_STUB int File_GetFreeSpace(const char *volume) { (void)volume; return 4096; }
P2K_EXPORT_STUB int File_Count(void) { return 0; }
P2K_EXPORT_STUB int File_CountEx(const char *pattern) { (void)pattern; return 0; }
P2K_EXPORT_STUB int File_List(void *records, int count) { (void)records; (void)count; return 0; }
P2K_EXPORT_STUB int File_Create(const char *path, int attributes) { (void)path; (void)attributes; return 0; }
P2K_EXPORT_STUB int File_CreateDir(const char *path, int attributes) { (void)path; (void)attributes; return 0; }
P2K_EXPORT_STUB int File_Close(void) { return 0; }
P2K_EXPORT_STUB int File_Read(void *buffer, int count) { (void)buffer; return count; }
P2K_EXPORT_STUB int File_Write(const void *buffer, int count) { (void)buffer; return count; }
P2K_EXPORT_STUB int Seem_Read(int seem, int record, int offset, int count, void *buffer)
{
    (void)seem; (void)record; (void)offset; (void)count; (void)buffer;
    return 0;
}
P2K_EXPORT_STUB int File_SetPointer(int offset) { (void)offset; return 77; }
P2K_EXPORT_STUB int File_Delete(const char *path) { (void)path; return 77; }
P2K_EXPORT_STUB int File_DeleteDir(const char *path) { (void)path; return 77; }
P2K_EXPORT_STUB int P2K_Restart(void) { return 77; }
