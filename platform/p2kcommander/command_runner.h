#pragma once
#include "command_file.h"
#include "p2kapi2.h"

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

// Runs the steps of a command file against the phone library, one line of
// report per step. Every line is checked before the phone is touched, so a
// refused line leaves the phone as it was; a step that fails ends the run.
class CommandRunner {
public:
    // folder: the command file's folder in its canonical form.
    CommandRunner(std::filesystem::path folder, std::ostream& out);

    // True when every step was done.
    bool Run(const CommandFile& commands);

private:
    bool Connect();
    bool CheckSteps(const std::vector<TransferStep>& steps);
    bool CheckRoom(const std::vector<TransferStep>& steps);
    bool RunStep(const TransferStep& step, const std::filesystem::path& source);
    std::string Copy(const std::filesystem::path& source, const std::string& target);
    std::string WriteFile(const std::filesystem::path& source);
    std::vector<PhoneFileRecord> RecordsMatching(const std::string& pattern) const;
    std::vector<std::string> FilesMatching(const std::string& pattern) const;
    bool IsOnPhone(const std::string& path) const;
    std::string RemoveFolder(const std::string& folder);
    std::string Failure(const std::string& what) const;
    void Refuse(int line, const std::string& reason, const std::string& argument);

    std::filesystem::path folder;
    std::ostream& out;
    std::vector<std::string> volumes;
    std::vector<std::filesystem::path> sources;
};
