#pragma once
#include <string>

// The patch run shared by install and the patch commands: the skin file's
// content split into SkiLines, each enabled script's PatchSKI, the lines
// joined again.

// The joined text may grow past the content's own size by whatever the
// scripts add, up to this; a longer one is refused whole.
constexpr size_t kJoinedTextMax = 32 * 1024 * 1024;

// Runs of bytes above 13 become lines (cut to their first 2047 bytes); any
// byte from 0 to 13 ends a line and is dropped; empty runs give no line.
void SplitSkiText(const std::string& content);
void RunPatchScripts();

struct JoinedSki {
    std::string text;
    // The bare, lower-cased file name of the last wallpaper line (only with
    // the wallpaper rewrite); empty when there is none.
    std::string wallpaper;
    // False when the text would pass kJoinedTextMax or the scripts made
    // SkiLines pass its memory bound: nothing of it may be written.
    bool complete = true;
};

// Every non-empty line followed by "\n". With rewriteWallpaper, each line
// starting "6 1015 " names PhonePictureDir + its bare file name in lower
// case; a name that is not a plain file name leaves its line as it was.
JoinedSki JoinSkiLines(bool rewriteWallpaper);

// Split, scripts, join, with CurrentSkinName set to skinName for the scripts:
// the text to write, or nothing (complete false) when the file or the run did
// not give one. A content that gives no lines, or lines cut to kSkiLineMax,
// is told in red under path.
JoinedSki PatchSkinContent(const std::string& content, const std::string& path, const std::string& skinName,
                           bool rewriteWallpaper);
