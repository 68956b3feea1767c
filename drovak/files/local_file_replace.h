#pragma once
#include <string>

// The one way the manager writes a whole local file (the settings, the log as
// rich text, downloaded pictures and skins, backups, patched skin files): the
// bytes go into a temporary file beside the target, reach the disk, and the
// temporary file is renamed over the target. The target thus holds its old
// content or the whole new one, never part of either, whatever stops the
// program or fails on the way.
//
// A target that exists and is not a regular file (a device, a FIFO, a
// folder, a link to one or a link that leads nowhere) is refused: the rename
// would put a file in place of the node itself. A link to a regular file is
// followed: the link stays and the file it leads to gets the new content.

// Empty when the target now holds the bytes; otherwise why it was left as it
// was, for a message.
std::string ReplaceLocalFile(const std::string& path, const std::string& bytes);

// The steps of a replace, in order; Write comes once per write call.
enum class ReplaceStep { Open, Write, Flush, Rename };
// Called before each step; an errno value other than 0 makes the step fail
// with it. Lets a test fill the disk or stop the program at any step.
using ReplaceStepHook = int (*)(ReplaceStep step);
void SetReplaceStepHook(ReplaceStepHook hook);
