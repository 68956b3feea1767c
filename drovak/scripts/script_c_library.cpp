/*
 * Gives scripts a set of C library functions, each wrapped so that its arguments are checked
 * before the real function runs. RegisterScriptCLibrary hands the wrappers to the script compiler
 * under their C names; after that a script's call lands directly in a c_ function. Lengths pass
 * AbsurdLength first and pointers then pass Fits, while descriptors and heap blocks are looked up
 * in two sets that record what scripts opened or allocated. These sets and the strtok position
 * belong to the whole process, not to one script. A failed check usually logs a red line and
 * returns the function's failure value or its unchanged target, so the script runs on.
 */
#include "script_c_library.h"

#include "manager_globals.h"
#include "script_host.h"
#include "vf_dos.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <set>
#include <string>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Digits gcvt may be asked for: more would only add noise, and the text
// must stay short enough for any buffer a script sensibly gives.
constexpr int kMostGcvtDigits = 40;
// Scripts name the old C library's open flags and permissions, which the
// settings file's modes keep (vf_dos.h).
constexpr int kAccessModes = VFD_RDONLY | VFD_WRONLY | VFD_RDWR;

// Descriptors that Adopt recorded and c_close has not yet taken out. Membership decides what a
// script may close, lock or resize.
std::set<int> scriptDescriptors;
// Blocks from malloc, calloc, realloc and strdup that are not yet freed; c_free and c_realloc
// accept no other non-null pointer.
std::set<void*> scriptBlocks;

void Refuse(const char* function, const char* why)
{
    LogLine(LogRed, "Script: %s refused, %s", function, why);
}

// Must come before a count is cast to size_t, where -1 would turn into a huge number. The long
// long parameter takes int and unsigned counts alike without changing their value. A length of
// exactly kScriptMemorySize still passes.
bool AbsurdLength(long long length, const char* function)
{
    if (length >= 0 && length <= kScriptMemorySize)
        return false;
    Refuse(function, "the length is beyond any script's memory");
    return true;
}

// Bytes a function may touch from p on: up to the end of the script's
// memory, unbounded when p lies in none (a block of the script's malloc, a
// text of the C library) or the engine cannot tell.
size_t Room(const void* p)
{
    return RoomAt(p, SIZE_MAX);
}

// Whether bytes bytes from p on lie in the script's memory (or in none).
bool Fits(const void* p, size_t bytes, const char* function)
{
    // Zero bytes fit anywhere, so a call with count 0 is not refused here.
    if (bytes <= Room(p))
        return true;
    Refuse(function, "it would pass the end of the script's memory");
    return false;
}

// A script's text runs to its zero byte or to the end of its memory,
// whichever comes first.
size_t TextLength(const char* text)
{
    return text ? strnlen(text, Room(text)) : 0;
}

// Copies a script's text into a string that surely ends in a zero byte, so C library functions
// given the copy cannot run past the script's memory. Null becomes an empty text.
std::string Text(const char* text)
{
    return std::string(text ? text : "", TextLength(text));
}

// A text of that length into to, zero-terminated, when it fits.
char* PutText(char* to, const char* from, size_t length, const char* function)
{
    // The zero byte needs room too: a text of 5 characters takes 6 bytes. A text that does not fit
    // is not cut but left out whole, and the target keeps its old content. The target is returned
    // in either case, so the log alone tells of the refusal.
    if (to && Fits(to, length + 1, function)) {
        std::memmove(to, from, length);
        to[length] = '\0';
    }
    return to;
}

bool Owned(int fd)
{
    return scriptDescriptors.count(fd) != 0;
}

// Descriptors a script may read, write and ask about: its own and the
// standard three.
bool Usable(int fd, const char* function)
{
    if (Owned(fd) || (fd >= 0 && fd <= 2))
        return true;
    Refuse(function, "not a descriptor the script opened");
    return false;
}

// Stricter than Usable: the standard three are shared with the manager, so a script may write to
// them but not close, lock, resize or replace them.
bool Closable(int fd, const char* function)
{
    if (Owned(fd))
        return true;
    Refuse(function, "not a descriptor the script opened");
    return false;
}

// Every call that yields a new descriptor returns through here; a negative result is passed on as
// the failure it is and not recorded.
int Adopt(int fd)
{
    if (fd >= 0)
        scriptDescriptors.insert(fd);
    return fd;
}

char* AdoptBlock(void* block)
{
    if (block)
        scriptBlocks.insert(block);
    return static_cast<char*>(block);
}

// Scripts may write paths with backslashes, which are ordinary characters in a file name here:
// skins\Blue becomes skins/Blue.
std::string LocalPath(const char* path)
{
    std::string local = Text(path);
    std::replace(local.begin(), local.end(), '\\', '/');
    return local;
}

// Translates flag by flag, because the script's numbers need not be those of this system. Flags
// not named below are dropped, and an access mode that is neither write-only nor read-write opens
// for reading.
int OpenFlags(int scriptFlags)
{
    int access = scriptFlags & kAccessModes;
    int flags = access == VFD_WRONLY ? O_WRONLY : access == VFD_RDWR ? O_RDWR : O_RDONLY;
    if (scriptFlags & VFD_APPEND)
        flags |= O_APPEND;
    if (scriptFlags & VFD_CREAT)
        flags |= O_CREAT;
    if (scriptFlags & VFD_TRUNC)
        flags |= O_TRUNC;
    if (scriptFlags & VFD_EXCL)
        flags |= O_EXCL;
    // Keeps a script's files from being inherited by any program the manager starts.
    return flags | O_CLOEXEC;
}

// The old permissions know just writable or not. For a new file the process's umask still takes
// bits away: 0666 under a umask of 022 becomes 0644.
mode_t Permission(int scriptMode)
{
    return (scriptMode & VFD_PERMISSION_WRITE) ? 0666 : 0444;
}

// Builds the digits from the lowest up, hence the insertion at the front: 255 in radix 16 gives f,
// then f again, so "ff". The value comes without its sign, which is added last. A radix outside 2
// to 36 writes an empty text.
char* ToText(unsigned long value, bool negative, char* buffer, int radix, const char* function)
{
    if (!buffer)
        return buffer;
    std::string text;
    if (radix >= 2 && radix <= 36) {
        // Runs at least once, so that zero becomes "0" and not an empty text.
        do {
            text.insert(text.begin(), "0123456789abcdefghijklmnopqrstuvwxyz"[value % unsigned(radix)]);
            value /= unsigned(radix);
        } while (value);
        if (negative)
            text.insert(text.begin(), '-');
    }
    return PutText(buffer, text.c_str(), text.size(), function);
}

// Changes each character of a text in place, at most count of them.
template <typename Change>
char* EachChar(char* text, size_t count, Change change)
{
    // The length is taken before anything changes and leaves out the zero byte, so the text keeps
    // its end whatever the change writes.
    size_t length = std::min(count, TextLength(text));
    for (size_t i = 0; i < length; ++i)
        text[i] = change(text[i]);
    return text;
}

int c_write(int fd, char* buffer, unsigned count)
{
    // The order matters: the length is checked before Fits, and || stops at the first refusal, so
    // one call logs one reason.
    if (!Usable(fd, "write") || AbsurdLength(count, "write") || !Fits(buffer, count, "write"))
        return -1;
    return int(::write(fd, buffer, count));
}

int c_read(int fd, char* buffer, unsigned count)
{
    if (!Usable(fd, "read") || AbsurdLength(count, "read") || !Fits(buffer, count, "read"))
        return -1;
    return int(::read(fd, buffer, count));
}

int c_unlink(char* path) { return ::unlink(LocalPath(path).c_str()); }
// The mask belongs to the process, so it also applies to files the manager creates afterwards.
unsigned c_umask(unsigned mask) { return ::umask(mask & 0777); }

int c_tell(int fd)
{
    return Usable(fd, "tell") ? int(::lseek(fd, 0, SEEK_CUR)) : -1;
}

// Files have no text mode here: every descriptor is binary already.
int c_setmode(int fd, int) { return Usable(fd, "setmode") ? 0x8000 : -1; }
int c_rename(char* from, char* to) { return std::rename(LocalPath(from).c_str(), LocalPath(to).c_str()); }
int c_remove(char* path) { return std::remove(LocalPath(path).c_str()); }

// The mode matters only when the call creates the file. Without the write permission the new file
// is read-only, yet this descriptor can still write if the flags ask for it.
int c_open(char* path, int flags, int mode)
{
    return Adopt(::open(LocalPath(path).c_str(), OpenFlags(flags), Permission(mode)));
}

int c_lseek(int fd, int offset, int origin)
{
    return Usable(fd, "lseek") ? int(::lseek(fd, offset, origin)) : -1;
}

int c_locking(int fd, int mode, int bytes)
{
    // Indexed by the script's mode: 0 unlocks, 1 and 3 wait until the lock is free, 2 and 4 fail
    // at once if it is held. The range check below must therefore come before the lookup.
    static const int commands[] = {F_ULOCK, F_LOCK, F_TLOCK, F_LOCK, F_TLOCK};
    if (!Closable(fd, "locking") || mode < 0 || mode > 4)
        return -1;
    // The locked range starts at the descriptor's current position, so a script has to seek there
    // first.
    return ::lockf(fd, commands[mode], bytes);
}

int c_isatty(int fd) { return Usable(fd, "isatty") ? ::isatty(fd) : 0; }

int c_filelength(int fd)
{
    struct stat st;
    return Usable(fd, "filelength") && fstat(fd, &st) == 0 ? int(st.st_size) : -1;
}

int c_eof(int fd)
{
    struct stat st;
    if (!Usable(fd, "eof") || fstat(fd, &st) != 0)
        return -1;
    // Compares the position with the size and reads nothing, so an empty file is at its end at
    // once.
    return ::lseek(fd, 0, SEEK_CUR) >= st.st_size ? 1 : 0;
}

// A copy of a standard descriptor is the script's own and may be closed, unlike the original.
int c_dup(int fd) { return Usable(fd, "dup") ? Adopt(::dup(fd)) : -1; }

int c_dup2(int fd, int target)
{
    // dup2 closes whatever the target number held, so the target must be one the script opened
    // itself; the source may also be one of the standard three.
    if (!Usable(fd, "dup2") || !Closable(target, "dup2"))
        return -1;
    return Adopt(::dup2(fd, target));
}

int c_creat(char* path, int mode)
{
    return Adopt(::open(LocalPath(path).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, Permission(mode)));
}

int c_close(int fd)
{
    if (!Closable(fd, "close"))
        return -1;
    // Forgotten before the close: the system may give the number out again, and an entry left
    // behind would let the script reach a file of the manager's.
    scriptDescriptors.erase(fd);
    return ::close(fd);
}

int c_chsize(int fd, int size)
{
    // Growing a file fills it with zero bytes; the descriptor's position stays where it was, even
    // beyond a new, shorter end.
    return Closable(fd, "chsize") && size >= 0 ? ::ftruncate(fd, size) : -1;
}

// Just the read and write bits are asked about; the execute bit is masked out, and 0 asks whether
// the path exists.
int c_access(char* path, int mode) { return ::access(LocalPath(path).c_str(), mode & 6); }
// chmod does not go through the umask, so write permission for group and others is taken away
// here: the result is 0644 or 0444.
int c_chmod(char* path, int mode) { return ::chmod(LocalPath(path).c_str(), Permission(mode) & ~0022); }

int c_system(char*)
{
    Refuse("system", "scripts run no commands");
    return -1;
}

double c_atof(char* text) { return std::atof(Text(text).c_str()); }

void c_free(char* block)
{
    // erase does the lookup and the forgetting in one step, so a second free of the same block
    // finds no entry and is refused instead of reaching the heap.
    if (!scriptBlocks.erase(block)) {
        Refuse("free", "not memory the script allocated");
        return;
    }
    std::free(block);
}

void c_srand(unsigned seed) { std::srand(seed); }

char* c_realloc(char* block, int size)
{
    // A null block is not looked up, since realloc then allocates like malloc. A negative size
    // must be caught before the cast to size_t.
    if (size < 0 || (block && !scriptBlocks.count(block))) {
        Refuse("realloc", size < 0 ? "the size is negative" : "not memory the script allocated");
        return nullptr;
    }
    // Forgotten first: once realloc succeeds the old block is no longer ours.
    scriptBlocks.erase(block);
    void* grown = std::realloc(block, size_t(size));
    if (!grown && block)
        scriptBlocks.insert(block);
    return AdoptBlock(grown);
}

bool PlacesForNumber(int* point, int* sign, const char* function)
{
    return Fits(point, sizeof *point, function) && Fits(sign, sizeof *sign, function);
}

// The digits come back in a buffer of the C library's, which a later ecvt or fcvt may overwrite;
// it is not recorded as a block, so the script cannot free it.
char* c_ecvt(double value, int digits, int* point, int* sign)
{
    return PlacesForNumber(point, sign, "ecvt") ? ::ecvt(value, digits, point, sign) : nullptr;
}

char* c_fcvt(double value, int digits, int* point, int* sign)
{
    return PlacesForNumber(point, sign, "fcvt") ? ::fcvt(value, digits, point, sign) : nullptr;
}

char* c_calloc(int count, int size)
{
    // Negative counts give null without a log line. The product is left to calloc, which returns
    // null if it overflows.
    return count < 0 || size < 0 ? nullptr : AdoptBlock(std::calloc(size_t(count), size_t(size)));
}

char* c_malloc(int size) { return size < 0 ? nullptr : AdoptBlock(std::malloc(size_t(size))); }
char* c_getenv(char* name) { return std::getenv(Text(name).c_str()); }

// The environment keeps a copy: putenv's own would point into the
// script's memory, which the script may change or leave unterminated.
int c_putenv(char* text)
{
    std::string setting = Text(text);
    size_t equals = setting.find('=');
    // A setting needs a name before the equals sign: "A=b=c" sets A to "b=c", and "=b" fails. "A="
    // sets A to an empty value.
    if (equals == std::string::npos || equals == 0)
        return -1;
    return ::setenv(setting.substr(0, equals).c_str(), setting.c_str() + equals + 1, 1);
}
void c_abort() { Refuse("abort", "a script does not end the manager"); }
int c_atol(char* text) { return int(std::atol(Text(text).c_str())); }

char* c_gcvt(double value, int digits, char* buffer)
{
    // The 16 extra bytes hold what comes beside the digits: a sign, a point, leading zeros or an
    // exponent, and the zero byte.
    char text[kMostGcvtDigits + 16];
    ::gcvt(value, std::max(0, std::min(digits, kMostGcvtDigits)), text);
    return PutText(buffer, text, std::strlen(text), "gcvt");
}

int c_rand() { return std::rand(); }

char* c_itoa(int value, char* buffer, int radix)
{
    // Only radix 10 shows a sign; in others the 32 bits are read as unsigned, so -1 in radix 16
    // gives "ffffffff". Subtracting as unsigned also handles the smallest int, whose magnitude
    // 2147483648 no int can hold.
    bool negative = radix == 10 && value < 0;
    // In 32 bits, as the C library has it: -1 is 1 below zero, not 2^64 - 2^32 + 1.
    unsigned magnitude = negative ? 0u - unsigned(value) : unsigned(value);
    return ToText(magnitude, negative, buffer, radix, "itoa");
}

char* c_ultoa(unsigned value, char* buffer, int radix) { return ToText(value, false, buffer, radix, "ultoa"); }

int c_strxfrm(char* to, char* from, int count)
{
    if (AbsurdLength(count, "strxfrm") || !Fits(to, size_t(count), "strxfrm"))
        return -1;
    // Returns the length the whole result needs, without its zero byte; if that is count or more,
    // the target's content cannot be relied on.
    return int(std::strxfrm(to, Text(from).c_str(), size_t(count)));
}

char* c_strrev(char* text)
{
    if (text)
        std::reverse(text, text + TextLength(text));
    return text;
}

// Exactly count bytes: the text, then zero bytes.
char* c_strncpy(char* to, char* from, int count)
{
    if (AbsurdLength(count, "strncpy") || !Fits(to, size_t(count), "strncpy"))
        return to;
    // A text that fills count gets no zero byte: "abcdef" with count 3 writes just "abc". A
    // shorter one is padded: "a" with count 3 writes "a" and two zeros.
    size_t length = std::min(size_t(count), TextLength(from));
    std::memmove(to, from, length);
    std::memset(to + length, 0, size_t(count) - length);
    return to;
}

int c_strlen(char* text) { return int(TextLength(text)); }
int c_strcspn(char* text, char* set) { return int(std::strcspn(Text(text).c_str(), Text(set).c_str())); }
int c_strspn(char* text, char* set) { return int(std::strspn(Text(text).c_str(), Text(set).c_str())); }

char* c_strcat(char* to, char* from)
{
    // Joined in a separate string before the target is touched, so a text may be appended to
    // itself: "ab" becomes "abab". If the joined text does not fit, the target stays as it was.
    std::string joined = Text(to) + Text(from);
    return PutText(to, joined.c_str(), joined.size(), "strcat");
}

char* c_memset(char* to, int value, int count)
{
    if (AbsurdLength(count, "memset") || !Fits(to, size_t(count), "memset"))
        return to;
    return static_cast<char*>(std::memset(to, value, size_t(count)));
}

// Where strtok goes on with the next call that names no text.
char* tokenRest = nullptr;

// The text strtok works on must end inside the script's memory, at every
// call: the script may have changed it since the last.
char* c_strtok(char* text, char* separators)
{
    // A null text goes on after the last token. There is one such position for all calls, so
    // starting on a second text gives up the first.
    char* from = text ? text : tokenRest;
    if (!from)
        return nullptr;
    // Equal means that no zero byte was found before the memory ends. strtok_r works on the
    // script's own bytes, not on a copy, and would run on past the end. The position is dropped as
    // well, so the next call without a text returns null.
    if (TextLength(from) == Room(from)) {
        Refuse("strtok", "the text does not end inside the script's memory");
        tokenRest = nullptr;
        return nullptr;
    }
    return ::strtok_r(from, Text(separators).c_str(), &tokenRest);
}

char* c_strcpy(char* to, char* from)
{
    // The copy makes overlapping source and target harmless to the result.
    std::string text = Text(from);
    return PutText(to, text.c_str(), text.size(), "strcpy");
}

// Both blocks of count bytes lie in the script's memory.
bool BothFit(const char* a, const char* b, int count, const char* function)
{
    return !AbsurdLength(count, function) && Fits(a, size_t(count), function) && Fits(b, size_t(count), function);
}

int c_memcmp(char* a, char* b, int count)
{
    // A refused comparison returns 0, the same as equal blocks; the log line is what tells them
    // apart.
    return BothFit(a, b, count, "memcmp") ? std::memcmp(a, b, size_t(count)) : 0;
}

int c_memicmp(char* a, char* b, int count)
{
    if (!BothFit(a, b, count, "memicmp"))
        return 0;
    for (int i = 0; i < count; ++i) {
        // tolower is defined for unsigned char values, so a byte such as 0xE0 must not reach it as
        // a negative number.
        int d = std::tolower(static_cast<unsigned char>(a[i])) - std::tolower(static_cast<unsigned char>(b[i]));
        if (d)
            return d;
    }
    return 0;
}

char* c_memccpy(char* to, char* from, int stop, int count)
{
    // Both blocks need room for the full count even if the stop byte comes early. Null means that
    // the stop byte was not found or that the call was refused.
    return BothFit(to, from, count, "memccpy") ? static_cast<char*>(::memccpy(to, from, stop, size_t(count)))
                                               : nullptr;
}

char* c_memcpy(char* to, char* from, int count)
{
    // Uses memmove, so overlapping blocks are copied as if through a buffer, which memcpy itself
    // does not promise.
    return BothFit(to, from, count, "memcpy") ? static_cast<char*>(std::memmove(to, from, size_t(count))) : to;
}

char* c_memmove(char* to, char* from, int count)
{
    return BothFit(to, from, count, "memmove") ? static_cast<char*>(std::memmove(to, from, size_t(count))) : to;
}

// The block is recorded like one from malloc, so the script can release it with free.
char* c_strdup(char* text) { return AdoptBlock(::strdup(Text(text).c_str())); }
char* c_strlwr(char* text) { return EachChar(text, SIZE_MAX, [](char c) { return char(std::tolower((unsigned char)c)); }); }
char* c_strupr(char* text) { return EachChar(text, SIZE_MAX, [](char c) { return char(std::toupper((unsigned char)c)); }); }

// Texts compared as they run to their ends.
int c_strncmp(char* a, char* b, int count)
{
    // The count needs its check although both texts are copies: a negative one would turn into a
    // huge size_t and compare the whole texts.
    return AbsurdLength(count, "strncmp") ? 0 : std::strncmp(Text(a).c_str(), Text(b).c_str(), size_t(count));
}

int c_strnicmp(char* a, char* b, int count)
{
    return AbsurdLength(count, "strnicmp") ? 0 : ::strncasecmp(Text(a).c_str(), Text(b).c_str(), size_t(count));
}

char* c_strset(char* text, int value) { return EachChar(text, SIZE_MAX, [value](char) { return char(value); }); }
int c_strcmp(char* a, char* b) { return std::strcmp(Text(a).c_str(), Text(b).c_str()); }
int c_stricmp(char* a, char* b) { return ::strcasecmp(Text(a).c_str(), Text(b).c_str()); }

char* c_strncat(char* to, char* from, int count)
{
    if (AbsurdLength(count, "strncat"))
        return to;
    // At most count characters of the source are appended: "ab" and "cdef" with count 2 give
    // "abcd". Unlike strncpy, the result always gets its zero byte when it fits.
    std::string joined = Text(to) + Text(from).substr(0, size_t(count));
    return PutText(to, joined.c_str(), joined.size(), "strncat");
}

char* c_strnset(char* text, int value, int count)
{
    // No upper limit is needed, since EachChar stops at the end of the text: count 10 on "abc"
    // changes 3 characters.
    if (count < 0)
        return text;
    return EachChar(text, size_t(count), [value](char) { return char(value); });
}

}  // namespace

// Each line gives the wrapper, its return type, its name in scripts, the number of parameters and
// their types in order.
void RegisterScriptCLibrary(ScriptCompiler* c)
{
    const ScriptCompilerMethods* m = c->methods;
    // The cast wipes out the wrapper's own signature, so the C++ compiler cannot check the types
    // listed below. They must match the wrapper in number, order and kind, and a changed wrapper
    // needs its line here changed too.
    auto fn = [](auto function) { return reinterpret_cast<HostFunction>(function); };
    const int I = TypeInt, U = TypeUnsignedInt, D = TypeDouble, V = TypeVoid, S = TypeCharPtr, P = TypeIntPtr;
    m->AddFunction(c, fn(c_write), I, "write", 3, I, S, U);
    m->AddFunction(c, fn(c_unlink), I, "unlink", 1, S);
    m->AddFunction(c, fn(c_umask), U, "umask", 1, U);
    m->AddFunction(c, fn(c_tell), I, "tell", 1, I);
    m->AddFunction(c, fn(c_setmode), I, "setmode", 2, I, I);
    m->AddFunction(c, fn(c_rename), I, "rename", 2, S, S);
    m->AddFunction(c, fn(c_remove), I, "remove", 1, S);
    m->AddFunction(c, fn(c_read), I, "read", 3, I, S, U);
    m->AddFunction(c, fn(c_open), I, "open", 3, S, I, I);
    m->AddFunction(c, fn(c_lseek), I, "lseek", 3, I, I, I);
    m->AddFunction(c, fn(c_locking), I, "locking", 3, I, I, I);
    m->AddFunction(c, fn(c_isatty), I, "isatty", 1, I);
    m->AddFunction(c, fn(c_filelength), I, "filelength", 1, I);
    m->AddFunction(c, fn(c_eof), I, "eof", 1, I);
    m->AddFunction(c, fn(c_dup), I, "dup", 1, I);
    m->AddFunction(c, fn(c_dup2), I, "dup2", 2, I, I);
    m->AddFunction(c, fn(c_creat), I, "creat", 2, S, I);
    m->AddFunction(c, fn(c_close), I, "close", 1, I);
    m->AddFunction(c, fn(c_chsize), I, "chsize", 2, I, I);
    m->AddFunction(c, fn(c_access), I, "access", 2, S, I);
    m->AddFunction(c, fn(c_chmod), I, "chmod", 2, S, I);
    m->AddFunction(c, fn(c_system), I, "system", 1, S);
    m->AddFunction(c, fn(c_atof), D, "atof", 1, S);
    m->AddFunction(c, fn(c_free), V, "free", 1, S);
    m->AddFunction(c, fn(c_srand), V, "srand", 1, U);
    m->AddFunction(c, fn(c_realloc), S, "realloc", 2, S, I);
    m->AddFunction(c, fn(c_ecvt), S, "ecvt", 4, D, I, P, P);
    m->AddFunction(c, fn(c_fcvt), S, "fcvt", 4, D, I, P, P);
    m->AddFunction(c, fn(c_calloc), S, "calloc", 2, I, I);
    m->AddFunction(c, fn(c_malloc), S, "malloc", 1, I);
    m->AddFunction(c, fn(c_getenv), S, "getenv", 1, S);
    m->AddFunction(c, fn(c_putenv), I, "putenv", 1, S);
    m->AddFunction(c, fn(c_abort), V, "abort", 0);
    m->AddFunction(c, fn(c_atol), I, "atol", 1, S);
    m->AddFunction(c, fn(c_gcvt), S, "gcvt", 3, D, I, S);
    m->AddFunction(c, fn(c_rand), I, "rand", 0);
    m->AddFunction(c, fn(c_itoa), S, "itoa", 3, I, S, I);
    // ltoa shares the wrapper of itoa, as both are registered with an int value.
    m->AddFunction(c, fn(c_itoa), S, "ltoa", 3, I, S, I);
    m->AddFunction(c, fn(c_ultoa), S, "ultoa", 3, U, S, I);
    m->AddFunction(c, fn(c_strxfrm), I, "strxfrm", 3, S, S, I);
    m->AddFunction(c, fn(c_strrev), S, "strrev", 1, S);
    m->AddFunction(c, fn(c_strncpy), S, "strncpy", 3, S, S, I);
    m->AddFunction(c, fn(c_strlen), I, "strlen", 1, S);
    m->AddFunction(c, fn(c_strcspn), I, "strcspn", 2, S, S);
    m->AddFunction(c, fn(c_strspn), I, "strspn", 2, S, S);
    m->AddFunction(c, fn(c_strcat), S, "strcat", 2, S, S);
    m->AddFunction(c, fn(c_memset), S, "memset", 3, S, I, I);
    m->AddFunction(c, fn(c_strtok), S, "strtok", 2, S, S);
    m->AddFunction(c, fn(c_strcpy), S, "strcpy", 2, S, S);
    m->AddFunction(c, fn(c_memcmp), I, "memcmp", 3, S, S, I);
    m->AddFunction(c, fn(c_memicmp), I, "memicmp", 3, S, S, I);
    m->AddFunction(c, fn(c_memccpy), S, "memccpy", 4, S, S, I, I);
    m->AddFunction(c, fn(c_memcpy), S, "memcpy", 3, S, S, I);
    m->AddFunction(c, fn(c_memmove), S, "memmove", 3, S, S, I);
    m->AddFunction(c, fn(c_strdup), S, "strdup", 1, S);
    m->AddFunction(c, fn(c_strlwr), S, "strlwr", 1, S);
    m->AddFunction(c, fn(c_strupr), S, "strupr", 1, S);
    m->AddFunction(c, fn(c_strncmp), I, "strncmp", 3, S, S, I);
    m->AddFunction(c, fn(c_strnicmp), I, "strnicmp", 3, S, S, I);
    m->AddFunction(c, fn(c_strset), S, "strset", 2, S, I);
    m->AddFunction(c, fn(c_strcmp), I, "strcmp", 2, S, S);
    m->AddFunction(c, fn(c_stricmp), I, "stricmp", 2, S, S);
    m->AddFunction(c, fn(c_strncat), S, "strncat", 3, S, S, I);
    m->AddFunction(c, fn(c_strnset), S, "strnset", 3, S, I, I);
}
