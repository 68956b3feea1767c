#include "command_runner.h"

#include "p2kapi2.h"
#include "path_check.h"
#include "room_plan.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <fstream>
#include <functional>
#include <set>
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

// Writes the whole buffer, going on after a call that took only part of it;
// counts what the phone took.
bool WriteAll(const char* bytes, int count, std::uintmax_t& written)
{
    while (count > 0) {
        int taken = File_Write(bytes, count);
        if (taken <= 0)
            return false;
        bytes += taken;
        count -= taken;
        written += std::uintmax_t(taken);
    }
    return true;
}

} // namespace

CommandRunner::CommandRunner(fs::path folder, std::ostream& out) : folder(std::move(folder)), out(out) {}

bool CommandRunner::Run(const CommandFile& commands)
{
    if (commands.errorLine) {
        Refuse(commands.errorLine, commands.error, std::string());
        return false;
    }
    if (!Connect() || !CheckSteps(commands.steps) || !CheckRoom(commands.steps))
        return false;
    for (size_t i = 0; i < commands.steps.size(); ++i)
        if (!RunStep(commands.steps[i], sources[i]))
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

bool CommandRunner::RunStep(const TransferStep& step, const fs::path& source)
{
    const char* phonePath = step.phonePath.c_str();
    std::string failure;
    switch (step.kind) {
    case StepKind::MakeFolder:
        failure = File_CreateDir(phonePath, 0) == 0 ? "" : Failure("the folder could not be created");
        break;
    case StepKind::Copy:
        failure = Copy(source, step.phonePath);
        break;
    case StepKind::Remove:
        if (!IsOnPhone(step.phonePath)) {
            // What the line asks for holds already; an uninstall file names
            // files that an install may never have copied.
            out << Describe(step) << ": not on the phone, nothing to delete" << std::endl;
            return true;
        }
        failure = File_Delete(phonePath) == 0 ? "" : Failure("the file could not be deleted");
        break;
    case StepKind::RemoveFolder:
        failure = RemoveFolder(step.phonePath);
        break;
    }
    out << Describe(step) << ": " << (failure.empty() ? "done" : "failed: " + failure) << std::endl;
    return failure.empty();
}

bool CommandRunner::CheckRoom(const std::vector<TransferStep>& steps)
{
    RoomPlan plan;
    for (const PhoneFileRecord& file : RecordsMatching("*"))
        plan.AddPhoneFile(file.path, file.size);
    for (const std::string& volume : volumes) {
        int free = File_GetFreeSpace(("/" + volume + "/").c_str());
        if (free < 0) {
            out << Failure("the phone's free space could not be read") << std::endl;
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
        if (!plan.Apply(steps[i], size)) {
            Refuse(steps[i].phoneLine,
                   "not enough room on the phone: " + std::to_string(plan.Needed()) + " bytes needed, " +
                       std::to_string(plan.Free()) + " free",
                   steps[i].phonePath);
            return false;
        }
    }
    return true;
}

std::vector<PhoneFileRecord> CommandRunner::RecordsMatching(const std::string& pattern) const
{
    const int count = File_CountEx(pattern.c_str());
    if (count <= 0)
        return {};
    std::vector<PhoneFileRecord> records(static_cast<size_t>(count));
    const int listed = File_List(records.data(), count);
    records.resize(size_t(std::max(listed, 0)));
    return records;
}

// The phone's files whose paths match the pattern (case ignored).
std::vector<std::string> CommandRunner::FilesMatching(const std::string& pattern) const
{
    std::vector<std::string> paths;
    for (const PhoneFileRecord& record : RecordsMatching(pattern))
        paths.emplace_back(record.path);
    return paths;
}

bool CommandRunner::IsOnPhone(const std::string& path) const
{
    return !FilesMatching(path).empty();
}

// A skin's uninstall file removes its folder whole ("rd" after at most the
// wallpaper's "rm"), so the folder's files go first, then its sub-folders,
// deepest first, then the folder itself.
std::string CommandRunner::RemoveFolder(const std::string& folder)
{
    const std::string prefix = folder.back() == '/' ? folder : folder + "/";
    std::set<std::string, std::greater<>> subFolders;
    for (const std::string& file : FilesMatching(prefix + "*")) {
        if (File_Delete(file.c_str()) != 0)
            return Failure("the file " + file + " in it could not be deleted");
        for (size_t slash = file.rfind('/'); slash > prefix.size() - 1; slash = file.rfind('/', slash - 1))
            subFolders.insert(file.substr(0, slash));
    }
    for (const std::string& subFolder : subFolders)
        if (File_DeleteDir(subFolder.c_str()) != 0)
            return Failure("the folder " + subFolder + " in it could not be removed");
    return File_DeleteDir(folder.c_str()) == 0 ? "" : Failure("the folder could not be removed");
}

// Replaces the phone file by the local one; the reason when that failed.
std::string CommandRunner::Copy(const fs::path& source, const std::string& target)
{
    // Deleting first makes the new file start empty whether or not opening
    // an existing file cuts it; a failure here shows when the file is opened.
    File_Delete(target.c_str());
    if (File_Create(target.c_str(), 0) != 0)
        return Failure("the phone file could not be created");
    if (File_SetPointer(INT_MAX) != 0) {
        File_Close();
        return Failure("the file already on the phone could not be replaced");
    }
    std::string failure = WriteFile(source);
    if (!failure.empty()) {
        File_Close();
        File_Delete(target.c_str());
        return failure;
    }
    return File_Close() == 0 ? "" : Failure("the phone file could not be closed");
}

// Writes the local file into the phone file just created; the room for it
// was made sure of before the run.
std::string CommandRunner::WriteFile(const fs::path& source)
{
    std::error_code error;
    std::uintmax_t size = fs::file_size(source, error);
    std::ifstream in(source, std::ios::binary);
    if (error || !in)
        return "the local file could not be read";
    std::uintmax_t written = 0;
    char chunk[P2K_CHUNK_MAX];
    while (in.read(chunk, sizeof chunk) || in.gcount() > 0)
        if (!WriteAll(chunk, int(in.gcount()), written))
            return Failure("writing stopped after " + std::to_string(written) + " of " + std::to_string(size) +
                           " bytes");
    return in.bad() ? "the local file could not be read" : "";
}

// The reason, naming the lost phone when that is why the call failed.
std::string CommandRunner::Failure(const std::string& what) const
{
    return P2K_GetStatus() == 1 ? what : what + " (the phone is no longer connected)";
}

void CommandRunner::Refuse(int line, const std::string& reason, const std::string& argument)
{
    out << "line " << line << ": refused: " << reason << (argument.empty() ? "" : ": " + argument) << std::endl;
}
