/*
 * Refreshes the free-space figure through the context and folds any negative result into -1, so
 * callers need test only for below zero.
 */
#include "free_space.h"

#include "dialogs_seam.h"
#include "manager_globals.h"

int FreeSpaceBeforeWriting(CommandContext& context)
{
    int free = context.updateFreeSpace();
    if (free >= 0)
        return free;
    const char text[] = "The phone's free space could not be read; nothing is written to the phone.";
    CurrentDialogs().Message(text, "Error", wxOK | wxICON_ERROR, context.owner);
    LogLine(LogRed, "%s", text);
    return -1;
}
