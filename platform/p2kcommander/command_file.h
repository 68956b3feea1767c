#pragma once
#include <string>
#include <vector>

// A `.p2kc` command file: one command per line (CR LF, a lone LF accepted),
// each a word, one space and an argument taken as it stands. "cp" names a
// local file and the "to" line right after it the phone path it goes to.

enum class StepKind { MakeFolder, Copy, Remove, RemoveFolder };

struct TransferStep {
    StepKind kind;
    std::string phonePath;
    int phoneLine = 0;
    std::string localPath; // as written, Copy only
    int localLine = 0;
};

struct CommandFile {
    std::vector<TransferStep> steps;
    // The first line that is no command; 0 when every line is one.
    int errorLine = 0;
    std::string error;
};

CommandFile ParseCommandFile(const std::string& bytes);
