#pragma once
#include "command_file.h"
#include "run_plan.h"

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

// Runs the steps of a command file against the phone library, one line of
// report per step. What an earlier run left to put back is put back first.
// Every line is checked and the whole run worked out before the phone is
// touched, so a refused line leaves the phone as it was; a step that fails
// ends the run, and what the run changed is put back.
class CommandRunner {
public:
    // folder: the command file's folder in its canonical form.
    CommandRunner(std::filesystem::path folder, std::ostream& out);

    // True when every step was done.
    bool Run(const CommandFile& commands);

private:
    bool Connect();
    bool CheckSteps(const std::vector<TransferStep>& steps);
    bool CheckPlan(const std::vector<TransferStep>& steps);
    bool RunSteps(const std::vector<TransferStep>& steps);
    bool RunStep(const TransferStep& step, const std::filesystem::path& source, const PlannedStep& planned);
    std::string Copy(const std::filesystem::path& source, const std::string& target);
    std::string RemoveFolder(const std::string& folder, const std::vector<std::string>& files);
    void Refuse(int line, const std::string& reason, const std::string& argument);

    std::filesystem::path folder;
    std::ostream& out;
    std::vector<std::string> volumes;
    std::vector<std::filesystem::path> sources;
    RunPlan plan;
};
