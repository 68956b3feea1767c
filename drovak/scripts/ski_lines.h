#pragma once
#include <cstddef>
#include <string>

// The lines of the skin file under patch (SkiLines), and the host functions
// through which patch scripts read and change them. Each line is a text of
// its own, at most kSkiLineMax characters, without line end.
//
// Scripts hand the host their own arrays. The engine tells a host only where
// a script's memory ends (ScriptRoom), not how large an array is, so what
// the host copies into them is bounded by the room a script is promised
// (kLineRoom for a line, kBackupDirRoom for the backup folder, kSkinNameRoom
// for the skin name, kDateTimeRoom for the date) and by the end of its
// memory, never by anything the script says; texts a script hands in are
// read no further than a line can hold nor past the end of its memory.
constexpr size_t kSkiLineMax = 2047;
constexpr size_t kLineRoom = 2048;
constexpr size_t kBackupDirRoom = 260;
constexpr size_t kSkinNameRoom = 1000;
constexpr size_t kDateTimeRoom = 64;

// What SkiLines may hold in memory, texts and bookkeeping together: far more
// than any skin file (300,000 lines of 20 bytes take 30 MB), yet no script
// can make the manager run out of memory. A line past it is refused and the
// run's result must not be written.
constexpr size_t kSkiLinesMemoryMax = 128u * 1024 * 1024;

// Empties SkiLines and forgets a refused line.
void ClearSkiLines();
// Appends a copy of the text, cut to kSkiLineMax characters.
void AppendSkiLine(const std::string& text);
// A line was refused since the last ClearSkiLines: SkiLines would have held
// more than kSkiLinesMemoryMax.
bool SkiLinesOverflowed();
const char* SkiLine(int i);

void AddLine(const char* text);
int GetLineNum(const char* prefix);
void RemoveLineByStr(const char* prefix);
void RemoveLineByNum(int n);
void ReplaceLineByStr(const char* prefix, const char* text);
void ReplaceLineByNum(int n, const char* text);
int GetLinesCount();
void GetLineByNum(int n, char* out);
void GetLineByStr(const char* prefix, char* out);
void GetBackupDir(char* out);
void GetSkinName(char* out);
void GetDateTimeStr(char* out);
// Registered as "log".
void ScriptLog(const char* text);
