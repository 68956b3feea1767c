#include "ski_lines.h"

#include "fixed_text.h"
#include "folder_utils.h"
#include "manager_globals.h"
#include "script_host.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <new>

namespace {

bool overflowed = false;

// What SkiLines holds in memory: each line's text and bookkeeping.
size_t heldBytes = 0;

// A line's list node and element, and the three allocations' own headers.
constexpr size_t kLineOverhead = sizeof(TZ_List3<char*>::Node) + sizeof(char*) + 3 * 16;

size_t LineCost(size_t length)
{
    return std::min(length, kSkiLineMax) + 1 + kLineOverhead;
}

// True when SkiLines may grow by that much; else the run's result is spoilt.
bool Affordable(size_t more)
{
    if (heldBytes + more <= kSkiLinesMemoryMax)
        return true;
    overflowed = true;
    return false;
}

// A script's text, read no further than a line can hold (a longer text is
// cut like any stored line) nor past the end of the script's memory.
std::string ScriptText(const char* text)
{
    return text ? std::string(text, strnlen(text, RoomAt(text, kSkiLineMax))) : std::string();
}

char* NewLine(const std::string& text)
{
    std::string cut = text.substr(0, kSkiLineMax);
    char* line = new (std::nothrow) char[cut.size() + 1];
    if (line)
        std::memcpy(line, cut.c_str(), cut.size() + 1);
    return line;
}

bool InRange(int n)
{
    return n >= 0 && n < SkiLines.Count();
}

void SetLine(int n, const std::string& text)
{
    char** slot = SkiLines.Item(n);
    size_t oldCost = LineCost(std::strlen(*slot));
    size_t newCost = LineCost(text.size());
    if (newCost > oldCost && !Affordable(newCost - oldCost))
        return;
    char* line = NewLine(text);
    if (!line)
        return;
    delete[] *slot;
    *slot = line;
    heldBytes = heldBytes - oldCost + newCost;
}

// The text into a script's array of the room it was promised, cut where the
// script's memory ends first.
void CopyOut(const char* function, char* out, size_t room, const std::string& text)
{
    if (!out)
        return;
    size_t fits = RoomAt(out, room);
    if (fits < room && text.size() >= fits)
        LogLine(LogRed, "%s: cut to %d characters, the script's memory ends there", function, int(fits - 1));
    CopyFixedText(out, fits, text);
}

}  // namespace

void ClearSkiLines()
{
    for (int i = 0; i < SkiLines.Count(); ++i)
        delete[] *SkiLines.Item(i);
    SkiLines.Clear();
    overflowed = false;
    heldBytes = 0;
}

void AppendSkiLine(const std::string& text)
{
    size_t cost = LineCost(text.size());
    if (!Affordable(cost))
        return;
    char* line = NewLine(text);
    if (!line)
        return;
    if (SkiLines.Add(line) < 0)
        delete[] line;
    else
        heldBytes += cost;
}

bool SkiLinesOverflowed()
{
    return overflowed;
}

const char* SkiLine(int i)
{
    return InRange(i) ? *SkiLines.Item(i) : "";
}

void AddLine(const char* text)
{
    AppendSkiLine(ScriptText(text));
}

int GetLineNum(const char* prefix)
{
    if (!prefix)
        return -1;
    // A prefix longer than any line matches none.
    size_t length = strnlen(prefix, RoomAt(prefix, kSkiLineMax + 1));
    for (int i = 0; i < SkiLines.Count(); ++i)
        if (std::strncmp(*SkiLines.Item(i), prefix, length) == 0)
            return i;
    return -1;
}

void RemoveLineByStr(const char* prefix)
{
    RemoveLineByNum(GetLineNum(prefix));
}

void RemoveLineByNum(int n)
{
    if (!InRange(n))
        return;
    heldBytes -= LineCost(std::strlen(*SkiLines.Item(n)));
    delete[] *SkiLines.Item(n);
    SkiLines.Remove(n);
}

void ReplaceLineByStr(const char* prefix, const char* text)
{
    int n = GetLineNum(prefix);
    if (n < 0)
        AddLine(text);
    else
        SetLine(n, ScriptText(text));
}

void ReplaceLineByNum(int n, const char* text)
{
    if (n == -1)
        AddLine(text);
    else if (InRange(n))
        SetLine(n, ScriptText(text));
}

int GetLinesCount()
{
    return SkiLines.Count();
}

void GetLineByNum(int n, char* out)
{
    CopyOut("GetLineByNum", out, kLineRoom, SkiLine(n));
}

void GetLineByStr(const char* prefix, char* out)
{
    CopyOut("GetLineByStr", out, kLineRoom, SkiLine(GetLineNum(prefix)));
}

void GetBackupDir(char* out)
{
    std::string folder = GetProgramFolder() + "Backups/";
    CreateFolderPath(folder.c_str());
    // A cut folder would put the backups elsewhere.
    size_t room = RoomAt(out, kBackupDirRoom);
    if (folder.size() >= room) {
        LogLine(LogRed, "GetBackupDir: the path %s is longer than %d characters", folder.c_str(), int(room - 1));
        folder.clear();
    }
    CopyOut("GetBackupDir", out, room, folder);
}

void GetSkinName(char* out)
{
    CopyOut("GetSkinName", out, kSkinNameRoom, CurrentSkinName);
}

void GetDateTimeStr(char* out)
{
    char text[kDateTimeRoom] = "";
    std::time_t now = std::time(nullptr);
    std::tm local;
    if (localtime_r(&now, &local))
        std::strftime(text, sizeof text, "%x %X", &local);
    CopyOut("GetDateTimeStr", out, kDateTimeRoom, text);
}

void ScriptLog(const char* text)
{
    LogLineKeepingStatus(LogNavy, "Script: %s", ScriptText(text).c_str());
}
