#include "command_runner.h"

#include "p2kapi2.h"
#include "path_check.h"
#include "phone_files.h"
#include "run_journal.h"
#include "run_transaction.h"

#include <fstream>
#include <iterator>
#include <sstream>

namespace fs = std::filesystem;

namespace {

const char* Word(StepKind kind)
{
    switch (kind) {
    case StepKind::MakeFolder:
        return "md";
    case StepKind::Copy:
        return "cp";
    case StepKind::Remove:
        return "rm";
    case StepKind::RemoveFolder:
        return "rd";
    }
    return "";
}

std::string Describe(const TransferStep& step)
{
    if (step.kind == StepKind::Copy)
        return "line " + std::to_string(step.localLine) + ": cp " + step.localPath + " to " + step.phonePath;
    return "line " + std::to_string(step.phoneLine) + ": " + Word(step.kind) + " " + step.phonePath;
}

} // namespace

CommandRunner::CommandRunner(fs::path folder, std::ostream& out) : folder(std::move(folder)), out(out) {}

bool CommandRunner::Run(const CommandFile& commands)
{
    if (!Connect() || !RunTransaction::Recover(out))
        return false;
    if (commands.errorLine) {
        Refuse(commands.errorLine, commands.error, std::string());
        return false;
    }
    if (!CheckSteps(commands.steps) || !CheckPlan(commands.steps) || !RunSteps(commands.steps))
        return false;
    size_t count = commands.steps.size();
    out << "done: " << count << (count == 1 ? " step" : " steps") << std::endl;
    return true;
}

bool CommandRunner::Connect()
{
    char list[P2K_VOLUME_LIST_MAX];
    if (P2K_Init(nullptr) != 0 || P2K_GetStatus() != 1 || File_VolInfo(list) < 0) {
        out << "no phone connected" << std::endl;
        if (RunJournalExists())
            out << "what an unfinished earlier run changed on the phone is put back at the next run with the phone "
                   "connected"
                << std::endl;
        return false;
    }
    std::istringstream names(list);
    for (std::string name; std::getline(names, name, char(P2K_VOLUME_SEPARATOR));)
        volumes.push_back(name.substr(1));
    return true;
}

bool CommandRunner::CheckSteps(const std::vector<TransferStep>& steps)
{
    for (const TransferStep& step : steps) {
        fs::path source;
        if (step.kind == StepKind::Copy) {
            std::string reason = CheckLocalPath(folder, step.localPath, source);
            if (!reason.empty()) {
                Refuse(step.localLine, reason, step.localPath);
                return false;
            }
        }
        bool isFolder = step.kind == StepKind::MakeFolder || step.kind == StepKind::RemoveFolder;
        std::string reason = CheckPhonePath(step.phonePath, volumes, isFolder);
        // The phone library takes these as a pattern when it lists what to
        // delete: "rd /a/*" would empty every folder of the volume.
        bool deletes = step.kind == StepKind::Remove || step.kind == StepKind::RemoveFolder;
        if (reason.empty() && deletes && step.phonePath.find_first_of("*?") != std::string::npos)
            reason = "'*' or '?' in a path to delete (it names one file or folder, not a pattern)";
        if (!reason.empty()) {
            Refuse(step.phoneLine, reason, step.phonePath);
            return false;
        }
        sources.push_back(source);
    }
    return true;
}

// Works the whole run out on paper against what the phone holds now.
bool CommandRunner::CheckPlan(const std::vector<TransferStep>& steps)
{
    std::vector<PhoneFileRecord> records;
    if (!ListPhoneFiles("*", records)) {
        out << PhoneFailure("the phone's files could not be listed") << std::endl;
        return false;
    }
    for (const PhoneFileRecord& file : records)
        plan.AddPhoneFile(file.path, file.size);
    for (const std::string& volume : volumes) {
        int free = File_GetFreeSpace(("/" + volume + "/").c_str());
        if (free < 0) {
            out << PhoneFailure("the phone's free space could not be read") << std::endl;
            return false;
        }
        plan.SetFree(volume, std::uintmax_t(free));
    }
    for (size_t i = 0; i < steps.size(); ++i) {
        std::error_code error;
        std::uintmax_t size = steps[i].kind == StepKind::Copy ? fs::file_size(sources[i], error) : 0;
        if (error) {
            Refuse(steps[i].localLine, "the local file could not be read", steps[i].localPath);
            return false;
        }
        std::string reason = plan.Apply(steps[i], size);
        if (!reason.empty()) {
            Refuse(steps[i].phoneLine, reason, steps[i].phonePath);
            return false;
        }
    }
    return true;
}

bool CommandRunner::RunSteps(const std::vector<TransferStep>& steps)
{
    RunTransaction transaction(out);
    if (!transaction.Begin(plan.Changes()))
        return false;
    for (size_t i = 0; i < steps.size(); ++i)
        if (!RunStep(steps[i], sources[i], plan.Steps()[i])) {
            transaction.Undo(plan.Steps()[i].changesReached);
            return false;
        }
    return transaction.Commit();
}

bool CommandRunner::RunStep(const TransferStep& step, const fs::path& source, const PlannedStep& planned)
{
    std::string failure;
    switch (step.kind) {
    case StepKind::MakeFolder:
        failure = File_CreateDir(step.phonePath.c_str(), 0) == 0 ? "" : PhoneFailure("the folder could not be created");
        break;
    case StepKind::Copy:
        failure = Copy(source, step.phonePath);
        break;
    case StepKind::Remove:
        if (planned.deletes.empty()) {
            // What the line asks for holds already; an uninstall file names
            // files that an install may never have copied.
            out << Describe(step) << ": not on the phone, nothing to delete" << std::endl;
            return true;
        }
        failure = File_Delete(planned.deletes.front().c_str()) == 0 ? "" : PhoneFailure("the file could not be deleted");
        break;
    case StepKind::RemoveFolder:
        failure = RemoveFolder(step.phonePath, planned.deletes);
        break;
    }
    out << Describe(step) << ": " << (failure.empty() ? "done" : "failed: " + failure) << std::endl;
    return failure.empty();
}

// Replaces the phone file by the local one; the reason when that failed.
std::string CommandRunner::Copy(const fs::path& source, const std::string& target)
{
    std::ifstream in(source, std::ios::binary);
    std::string bytes(std::istreambuf_iterator<char>(in), {});
    if (!in)
        return "the local file could not be read";
    // Deleting first makes the new file start empty whether or not opening
    // an existing file cuts it; a failure here shows when the file is filled.
    File_Delete(target.c_str());
    return WriteNewPhoneFile(target, bytes);
}

// A skin's uninstall file removes its folder whole ("rd" after at most the
// wallpaper's "rm"): its files go first, then the folder.
std::string CommandRunner::RemoveFolder(const std::string& folder, const std::vector<std::string>& files)
{
    for (const std::string& file : files)
        if (File_Delete(file.c_str()) != 0)
            return PhoneFailure("the file " + file + " in it could not be deleted");
    return File_DeleteDir(folder.c_str()) == 0 ? "" : PhoneFailure("the folder could not be removed");
}

void CommandRunner::Refuse(int line, const std::string& reason, const std::string& argument)
{
    out << "line " << line << ": refused: " << reason << (argument.empty() ? "" : ": " + argument) << std::endl;
}
