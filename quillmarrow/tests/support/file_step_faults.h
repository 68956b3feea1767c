#pragma once
// Stopping and failing file transactions at chosen steps, for tests.
#include "file_transaction_steps.h"

#include <functional>
#include <map>
#include <set>
#include <string>

// Sends every file transaction step through hook while the object lives.
class ScopedFileStepHook {
public:
    explicit ScopedFileStepHook(file_steps::Hook hook) { file_steps::SetHook(std::move(hook)); }
    ~ScopedFileStepHook() { file_steps::SetHook(nullptr); }
    ScopedFileStepHook(const ScopedFileStepHook&) = delete;
    ScopedFileStepHook& operator=(const ScopedFileStepHook&) = delete;
};

// Fails with EIO the steps numbered from first (counting from 1) to last,
// counting only the steps named kind (all steps when kind is empty).
file_steps::Hook FailSteps(int first, int last, const std::string& kind = std::string());

// How a run that was to stop at a step ended.
enum class CutOff { Stopped, Finished };

// Runs body in a child process that ends at its step number step (from 1,
// counting only the steps named kind when kind is given) at once, as a kill
// would: nothing after it runs, no destructor, no clean-up. Finished when
// body came to its end before that step.
CutOff RunCutOffAtStep(int step, const std::function<void()>& body, const std::string& kind = std::string());

// The names of the hidden entries (".name") of a folder.
std::set<std::string> HiddenEntries(const std::string& folder);
// The files of a folder with their bytes, hidden ones too; sub-folders are
// left out.
std::map<std::string, std::string> FilesOf(const std::string& folder);
