/*
 * Injects faults through the file step hook, either as an EIO result or by ending a forked child
 * in mid-run, and lists what a folder holds so that a test can examine what was left behind.
 */
#include "file_step_faults.h"

#include "temp_program_folder.h"

#include <cerrno>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Exit status that marks a deliberate stop, distinct from the 0 of a body that finished.
constexpr int kStoppedCode = 77;

}  // namespace

file_steps::Hook FailSteps(int first, int last, const std::string& kind) {
    // Shared so that copies of the hook advance one count. With first 2, last 3 and no kind, step
    // 1 passes, steps 2 and 3 return EIO, and step 4 passes again.
    auto count = std::make_shared<int>(0);
    return [=](const char* step) {
        if (!kind.empty() && kind != step)
            return 0;
        ++*count;
        return *count >= first && *count <= last ? EIO : 0;
    };
}

CutOff RunCutOffAtStep(int step, const std::function<void()>& body, const std::string& kind) {
    const pid_t child = ::fork();
    if (child < 0)
        throw std::runtime_error("fork failed");
    if (child == 0) {
        int count = 0;
        // Set in the child only, so the parent's hook is untouched. The name is tested before the
        // increment, so steps of another kind are not counted.
        file_steps::SetHook([&count, step, &kind](const char* name) {
            if ((kind.empty() || kind == name) && ++count == step)
                ::_exit(kStoppedCode);
            return 0;
        });
        body();
        ::_exit(0);
    }
    int status = 0;
    // A signal can interrupt the wait, which is then repeated.
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == kStoppedCode)
        return CutOff::Stopped;
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
        return CutOff::Finished;
    // Any other exit code or a death by signal is an error, so a crash in body is not taken for a
    // stop.
    throw std::runtime_error("the child process failed");
}

std::set<std::string> HiddenEntries(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name[0] == '.')
            names.insert(name);
    }
    return names;
}

std::map<std::string, std::string> FilesOf(const std::string& folder) {
    std::map<std::string, std::string> files;
    // Not recursive, and anything but a regular file is skipped.
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.is_regular_file())
            files[entry.path().filename().string()] = ReadFileBytes(entry.path().string());
    return files;
}
