#pragma once
#include "command_context.h"

// The skins disk's free bytes, read before a command writes to the phone.
// -1 when the phone does not tell them: that is said in a box and in red,
// and the command is to write nothing, as a phone taken for full (or for
// empty) would mislead.
int FreeSpaceBeforeWriting(CommandContext& context);
