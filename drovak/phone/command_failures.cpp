/*
 * Gathers failed names into one comma-separated text, phone names converted first, so LogEnd only
 * has to test whether it is empty.
 */
#include "command_failures.h"

#include "cp1251.h"
#include "manager_globals.h"

void CommandFailures::Add(const std::string& name)
{
    Add(Cp1251ToWx(name));
}

void CommandFailures::Add(const wxString& name)
{
    names += (names.empty() ? "" : ", ") + name;
}

void CommandFailures::LogEnd() const
{
    if (names.empty())
        LogLine(LogBlack, "Ready");
    else
        LogLineShown(LogRed, Cp1251ToWx(heading) + ": " + names);
}
