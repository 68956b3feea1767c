#pragma once
#include "command_file.h"
#include "journal_lock.h"
#include "run_plan.h"

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

// How a run ended; the program's exit code, by which the editor words its
// message (2 is left for a command line that is no run).
enum class RunEnd : int {
    // Every step is done.
    Done = 0,
    // The phone is as it was before the run: no step changed it (a line was
    // refused, no phone was there), or all the run changed is put back.
    AsBefore = 1,
    // The phone may hold a part of the run: it went away before all was put
    // back (the next run puts it back), or a path could not be put back
    // (the report names it).
    Partly = 3
};

// Runs the steps of a command file against the phone library, one line of
// report per step. One run at a time changes the phone: a second waits
// until the first ends. What an earlier run left to put back is put back
// first. Every line is checked and the whole run worked out before the
// phone is touched, so a refused line leaves the phone as it was; a step
// that fails ends the run, and what the run changed is put back.
class CommandRunner {
public:
    // folder: the command file's folder in its canonical form.
    CommandRunner(std::filesystem::path folder, std::ostream& out);

    RunEnd Run(const CommandFile& commands);

private:
    bool Connect();
    // Takes the journal's lock, waiting while another run holds it.
    bool Own();
    bool CheckSteps(const std::vector<TransferStep>& steps);
    bool CheckPlan(const std::vector<TransferStep>& steps);
    RunEnd RunSteps(const std::vector<TransferStep>& steps);
    bool RunStep(const TransferStep& step, const std::string& bytes, const PlannedStep& planned);
    std::string RemoveFolder(const std::string& folder, const std::vector<std::string>& files);
    void Refuse(int line, const std::string& reason, const std::string& argument);

    std::filesystem::path folder;
    std::ostream& out;
    std::vector<std::string> volumes;
    std::vector<std::filesystem::path> sources;
    // The bytes of each copy's local file, read once: what the journal says
    // the run writes is what it writes.
    std::vector<std::string> contents;
    RunPlan plan;
    JournalLock lock;
};
