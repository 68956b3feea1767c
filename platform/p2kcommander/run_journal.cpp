/*
 * Works out from the environment where the journal lies on local disk and makes its folder;
 * nothing is remembered between calls, so both functions follow the environment as it is at that
 * moment.
 */
#include "run_journal.h"

#include <cstdlib>
#include <filesystem>

std::string RunJournalPath()
{
    const char* state = std::getenv("XDG_STATE_HOME");
    const char* home = std::getenv("HOME");
    std::string folder;
    // A relative XDG_STATE_HOME counts as unset, as freedesktop asks.
    if (state && state[0] == '/')
        folder = state;
    else if (home && home[0] == '/')
        folder = std::string(home) + "/.local/state";
    else
        return std::string();
    return folder + "/p2kcommander/phone.journal";
}

std::string MakeRunJournalFolder()
{
    const std::string path = RunJournalPath();
    if (path.empty())
        return "neither XDG_STATE_HOME nor HOME is set";
    std::error_code error;
    // The path ends in "/phone.journal", so the last '/' cuts off just the file's name; folders
    // that are there already are no error.
    std::filesystem::create_directories(path.substr(0, path.rfind('/')), error);
    return error ? error.message() : std::string();
}
