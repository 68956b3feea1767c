#include "command_failures.h"

#include "manager_globals.h"

void CommandFailures::LogEnd() const
{
    if (names.empty())
        LogLine(LogBlack, "Ready");
    else
        LogLine(LogRed, "%s: %s", heading, names.c_str());
}
