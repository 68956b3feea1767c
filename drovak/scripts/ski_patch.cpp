/*
 * Turns a skin file's text into the global SkiLines, lets the enabled scripts change them there,
 * and joins what is left into one text. PatchSkinContent drives the whole run: split, skin name,
 * scripts, join, clear. SkiLines, CurrentSkinName and ScriptList are shared state, so one run has
 * to end before the next begins. A run that fails hands back complete as false, and the callers
 * must look at that before they write anything.
 */
#include "ski_patch.h"

#include "fixed_text.h"
#include "manager_globals.h"
#include "phone_view.h"
#include "ski_lines.h"

#include <gossamine.h>

#include <cstring>

namespace {

// The space at the end belongs to the match: without it a line such as "6 10150 x" would pass for
// a wallpaper line.
const char kWallpaperStart[] = "6 1015 ";
constexpr size_t kWallpaperStartLength = sizeof kWallpaperStart - 1;

// Changes A to Z only, whatever the locale, so bytes above 127 in a name stay as they are.
std::string Lowered(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return text;
}

// The wallpaper line for the phone, or the line itself when its name cannot
// stand in a path.
std::string WallpaperLine(const char* line, std::string& wallpaper)
{
    std::string rest = line + kWallpaperStartLength;
    size_t separator = rest.find_last_of("\\/");
    std::string bare = Lowered(separator == std::string::npos ? rest : rest.substr(separator + 1));
    // On this way out wallpaper is not touched, so the name found on an earlier line still counts.
    if (!IsPlainName(bare)) {
        LogLine(LogRed, "Wallpaper '%s' is no plain file name, its line stays as it was", bare.c_str());
        return line;
    }
    wallpaper = bare;
    return kWallpaperStart + std::string(PhonePictureDir) + bare;
}

// SkiLines from a skin file's content; false (and a red line) when the
// content gives no lines a patch can work on.
bool SplitSkinFile(const std::string& content, const std::string& path)
{
    SplitSkiText(content);
    if (SkiLinesOverflowed()) {
        LogLine(LogRed, "%s is too large to patch: its lines would take more than %d MB of memory", path.c_str(),
                int(kSkiLinesMemoryMax >> 20));
        return false;
    }
    if (SkiLines.Count() == 0) {
        LogLine(LogRed, "%s holds no lines", path.c_str());
        return false;
    }
    // Each overlong line counts once, when its run reaches 2048 bytes: a run of 5000 passes that
    // value a single time.
    int cut = 0;
    size_t run = 0;
    for (char c : content) {
        run = static_cast<unsigned char>(c) > 13 ? run + 1 : 0;
        cut += run == kSkiLineMax + 1;
    }
    if (cut == 1)
        LogLine(LogRed, "1 line of %s was longer than %d bytes and is cut", path.c_str(), int(kSkiLineMax));
    else if (cut > 1)
        LogLine(LogRed, "%d lines of %s were longer than %d bytes and are cut", cut, path.c_str(), int(kSkiLineMax));
    return true;
}

}  // namespace

void SplitSkiText(const std::string& content)
{
    ClearSkiLines();
    size_t start = 0;
    // The loop goes one step past the last byte, so a last line without a line end is stored too.
    for (size_t i = 0; i <= content.size(); ++i) {
        if (i < content.size() && static_cast<unsigned char>(content[i]) > 13)
            continue;
        if (i > start)
            AppendSkiLine(content.substr(start, i - start));
        start = i + 1;
    }
}

void RunPatchScripts()
{
    // Scripts run in list order, each on the lines the one before it left. An fnPatchSKI of -1
    // marks a script without PatchSKI.
    for (int i = 0; i < ScriptList.Count(); ++i) {
        SCRIPT script = *ScriptList.Item(i);
        if (script.enabled && script.program && script.fnPatchSKI >= 0)
            script.program->methods->Call(script.program, script.fnPatchSKI);
    }
}

JoinedSki JoinSkiLines(bool rewriteWallpaper)
{
    JoinedSki joined;
    if (SkiLinesOverflowed()) {
        LogLine(LogRed, "The scripts made the skin file's lines take more than %d MB of memory; it is not written",
                int(kSkiLinesMemoryMax >> 20));
        joined.complete = false;
        return joined;
    }
    for (int i = 0; i < SkiLines.Count(); ++i) {
        const char* line = *SkiLines.Item(i);
        if (!*line)
            continue;
        bool wallpaper = rewriteWallpaper && std::strncmp(line, kWallpaperStart, kWallpaperStartLength) == 0;
        std::string text = wallpaper ? WallpaperLine(line, joined.wallpaper) : std::string(line);
        // The 1 is the line feed added below.
        if (joined.text.size() + text.size() + 1 > kJoinedTextMax) {
            LogLine(LogRed, "The patched skin file would pass %d bytes; it is not written", int(kJoinedTextMax));
            joined.complete = false;
            joined.text.clear();
            return joined;
        }
        joined.text += text;
        joined.text += '\n';
    }
    return joined;
}

JoinedSki PatchSkinContent(const std::string& content, const std::string& path, const std::string& skinName,
                           bool rewriteWallpaper)
{
    JoinedSki joined;
    // Stays false when the split fails, as JoinSkiLines then never runs.
    joined.complete = false;
    if (SplitSkinFile(content, path)) {
        // Must come before the scripts run, as they can ask for this name.
        CopyFixedText(CurrentSkinName, sizeof CurrentSkinName, skinName);
        RunPatchScripts();
        joined = JoinSkiLines(rewriteWallpaper);
    }
    ClearSkiLines();
    return joined;
}
