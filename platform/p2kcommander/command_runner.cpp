/*
 * Carries out a parsed command file on the phone in stages: connect, take the lock, put back what
 * an earlier run left, check the paths, plan, and only then run the steps. Each stage writes its
 * own reason to the report and ends the run when it fails. The stages share lists indexed by step:
 * sources, contents and the plan's steps all line up with the commands. Changes go through a
 * transaction, which is asked to undo them when a step fails.
 */
#include "command_runner.h"

#include "journal_file.h"
#include "p2kapi2.h"
#include "path_check.h"
#include "phone_files.h"
#include "run_journal.h"
#include "run_transaction.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// The local file whole, or only its size when it is larger than a run
// keeps (the plan refuses it then); false when it cannot be read.
bool ReadLocalFile(const fs::path& path, std::string& bytes, std::uintmax_t& size)
{
    // The error code overload reports a missing file through the return value instead of throwing.
    std::error_code error;
    size = fs::file_size(path, error);
    if (error)
        return false;
    if (size > kJournalBytesMax)
        return true;
    std::ifstream in(path, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
    // The file may have changed since it was measured, so the plan gets the number of bytes really
    // held.
    size = bytes.size();
    return bool(in) || in.eof();
}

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

// A copy spans two lines of the file and is reported under its "cp" line; the other steps have
// only the phone line.
std::string Describe(const TransferStep& step)
{
    if (step.kind == StepKind::Copy)
        return "line " + std::to_string(step.localLine) + ": cp " + step.localPath + " to " + step.phonePath;
    return "line " + std::to_string(step.phoneLine) + ": " + Word(step.kind) + " " + step.phonePath;
}

} // namespace

CommandRunner::CommandRunner(fs::path folder, std::ostream& out) : folder(std::move(folder)), out(out) {}

// Meant for one call per object: volumes and sources are appended to and never cleared, so a
// second call would pair its steps with the first call's sources.
RunEnd CommandRunner::Run(const CommandFile& commands)
{
    // The order matters: recovery needs the phone and must not work on the journal while another
    // run holds the lock. It also comes before the command file's own errors, so even a faulty
    // file lets an earlier run be put back.
    if (!Connect() || !Own() || !RunTransaction::Recover(out))
        return RunEnd::AsBefore;
    if (commands.errorLine) {
        Refuse(commands.errorLine, commands.error, std::string());
        return RunEnd::AsBefore;
    }
    if (!CheckSteps(commands.steps) || !CheckPlan(commands.steps))
        return RunEnd::AsBefore;
    RunEnd end = RunSteps(commands.steps);
    size_t count = commands.steps.size();
    if (end == RunEnd::Done)
        out << "done: " << count << (count == 1 ? " step" : " steps") << std::endl;
    return end;
}

bool CommandRunner::Connect()
{
    char list[P2K_VOLUME_LIST_MAX];
    if (P2K_Init(nullptr) != 0 || P2K_GetStatus() != 1 || File_VolInfo(list) < 0) {
        out << "no phone connected" << std::endl;
        if (JournalFile(RunJournalPath()).Exists())
            out << "what an unfinished earlier run changed on the phone is put back at the next run with the phone "
                   "connected"
                << std::endl;
        return false;
    }
    std::istringstream names(list);
    // Drops the first character of each entry, so "/a" is kept as "a"; CheckPlan adds the slashes
    // again when it asks for free space.
    for (std::string name; std::getline(names, name, char(P2K_VOLUME_SEPARATOR));)
        volumes.push_back(name.substr(1));
    return true;
}

// Adds one source for each step, an empty path when the step is no copy, so that sources[i]
// belongs to steps[i]. The first bad path ends the check, and a copy's local path is looked at
// before its phone path.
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
        // The phone takes these as a pattern when it lists: "rd /a/*" would
        // empty every folder of the volume, and a file written as "a?.gif"
        // could not be told from "ab.gif" when it is read back or deleted.
        if (reason.empty() && step.phonePath.find_first_of("*?") != std::string::npos)
            reason = "'*' or '?' in a phone path (it names one file or folder, not a pattern)";
        if (!reason.empty()) {
            Refuse(step.phoneLine, reason, step.phonePath);
            return false;
        }
        sources.push_back(source);
    }
    return true;
}

bool CommandRunner::Own()
{
    std::string why = MakeRunJournalFolder();
    if (!why.empty()) {
        out << "cannot keep the journal of the run (" << why << "): nothing on the phone is changed" << std::endl;
        return false;
    }
    // The first try does not wait, so that the message about the other run can be printed before
    // the second call blocks.
    JournalLock::Result taken = lock.Take(RunJournalPath(), false, why);
    if (taken == JournalLock::Result::Held) {
        out << "another run of p2kcommander is changing the phone; waiting for it to end" << std::endl;
        taken = lock.Take(RunJournalPath(), true, why);
    }
    if (taken == JournalLock::Result::Taken)
        return true;
    out << "cannot lock " << JournalLock::PathOf(RunJournalPath()) << " (" << why
        << "): nothing on the phone is changed" << std::endl;
    return false;
}

// Works the whole run out on paper against what the phone holds now.
bool CommandRunner::CheckPlan(const std::vector<TransferStep>& steps)
{
    // The plan must know the files, folders and free space of the phone before the first step is
    // applied to it. Listing clears the records, so one vector serves both lists.
    std::vector<PhoneFileRecord> records;
    if (!ListPhoneFiles("*", records)) {
        out << PhoneFailure("the phone's files could not be listed") << std::endl;
        return false;
    }
    for (const PhoneFileRecord& file : records)
        plan.AddPhoneFile(file.path, file.size);
    // A folder that holds no file shows only here.
    if (!ListPhoneFiles("*/", records)) {
        out << PhoneFailure("the phone's folders could not be listed") << std::endl;
        return false;
    }
    for (const PhoneFileRecord& folder : records)
        plan.AddPhoneFolder(folder.path);
    for (const std::string& volume : volumes) {
        // A volume over its quota may tell less than none.
        int free = File_GetFreeSpace(("/" + volume + "/").c_str());
        // Only -1 counts as a failure; other negative values go on to the plan.
        if (free == -1) {
            out << PhoneFailure("the phone's free space could not be read") << std::endl;
            return false;
        }
        plan.SetFree(volume, free);
    }
    // Sized up front so that contents[i] belongs to steps[i], with an empty string for steps that
    // copy nothing.
    contents.assign(steps.size(), std::string());
    for (size_t i = 0; i < steps.size(); ++i) {
        std::uintmax_t size = 0;
        if (steps[i].kind == StepKind::Copy && !ReadLocalFile(sources[i], contents[i], size)) {
            Refuse(steps[i].localLine, "the local file could not be read", steps[i].localPath);
            return false;
        }
        // A file too large to be kept arrives here with empty contents but its true size, and that
        // size is what the plan judges.
        std::string reason = plan.Apply(steps[i], size);
        if (!reason.empty()) {
            Refuse(steps[i].phoneLine, reason, steps[i].phonePath);
            return false;
        }
    }
    return true;
}

RunEnd CommandRunner::RunSteps(const std::vector<TransferStep>& steps)
{
    // Copies the planned changes in their order, so the index a planned step holds in writes fits
    // this list too.
    std::vector<PhoneChange> changes;
    for (const PlannedChange& planned : plan.Changes())
        changes.push_back(planned.change);
    for (size_t i = 0; i < steps.size(); ++i) {
        if (steps[i].kind != StepKind::Copy)
            continue;
        std::vector<std::string>& written = changes[plan.Steps()[i].writes].written;
        // Each distinct content is listed once per change: if two copies with the same writes
        // index carry equal bytes, the second adds nothing.
        if (std::find(written.begin(), written.end(), contents[i]) == written.end())
            written.push_back(contents[i]);
    }
    RunTransaction transaction(out);
    // Begin comes before the first step, so when it fails no step has run.
    if (!transaction.Begin(std::move(changes), plan.Changes()))
        return RunEnd::AsBefore;
    // Undo gets changesReached from the step that failed, not from the one before it, because a
    // failed step may already have changed the phone: a copy deletes the old file before it writes
    // the new one.
    for (size_t i = 0; i < steps.size(); ++i)
        if (!RunStep(steps[i], contents[i], plan.Steps()[i]))
            return transaction.Undo(plan.Steps()[i].changesReached) ? RunEnd::AsBefore : RunEnd::Partly;
    return transaction.Commit() ? RunEnd::Done : RunEnd::Partly;
}

// An empty failure text means success, and both the report line and the return value follow from
// it. False makes RunSteps stop and undo.
bool CommandRunner::RunStep(const TransferStep& step, const std::string& bytes, const PlannedStep& planned)
{
    std::string failure;
    switch (step.kind) {
    case StepKind::MakeFolder:
        failure = File_CreateDir(step.phonePath.c_str(), 0) == 0 ? "" : PhoneFailure("the folder could not be created");
        break;
    case StepKind::Copy:
        // Deleting first makes the new file start empty whether or not
        // opening an existing file cuts it; a failure here shows when the
        // file is filled.
        File_Delete(step.phonePath.c_str());
        failure = WriteNewPhoneFile(step.phonePath, bytes);
        break;
    case StepKind::Remove:
        if (planned.deletes.empty()) {
            // What the line asks for holds already; an uninstall file names
            // files that an install may never have copied.
            out << Describe(step) << ": not on the phone, nothing to delete" << std::endl;
            return true;
        }
        // Deletes the path the plan found, not the one written in the command line.
        failure = File_Delete(planned.deletes.front().c_str()) == 0 ? "" : PhoneFailure("the file could not be deleted");
        break;
    case StepKind::RemoveFolder:
        failure = RemoveFolder(step.phonePath, planned.deletes);
        break;
    }
    out << Describe(step) << ": " << (failure.empty() ? "done" : "failed: " + failure) << std::endl;
    return failure.empty();
}

// A skin's uninstall file removes its folder whole ("rd" after at most the
// wallpaper's "rm"): its files go first, then the folder.
std::string CommandRunner::RemoveFolder(const std::string& folder, const std::vector<std::string>& files)
{
    // Stops at the first file that cannot be deleted. Those before it are gone by then, and it is
    // left to RunSteps to have them put back.
    for (const std::string& file : files)
        if (File_Delete(file.c_str()) != 0)
            return PhoneFailure("the file " + file + " in it could not be deleted");
    return File_DeleteDir(folder.c_str()) == 0 ? "" : PhoneFailure("the folder could not be removed");
}

// Leaves out the colon and argument when there is none, as for parse errors, which carry their
// whole text in the reason.
void CommandRunner::Refuse(int line, const std::string& reason, const std::string& argument)
{
    out << "line " << line << ": refused: " << reason << (argument.empty() ? "" : ": " + argument) << std::endl;
}
