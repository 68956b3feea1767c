// p2kcommander: runs a `.p2kc` command file against the phone.
//
// Exit codes, by which a caller tells the user what the phone holds:
//   0  every step is done
//   1  the phone is as it was before the run: nothing was changed (a line
//      was refused, no phone was there, the command file could not be
//      read), or all the run changed is put back
//   2  no run: the command line names no one command file
//   3  the phone may hold a part of the run: it went away before all was
//      put back (the next run puts it back), or a path could not be put
//      back (the report names it)
#include "command_file.h"
#include "command_runner.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>

namespace fs = std::filesystem;

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: p2kcommander COMMAND-FILE.p2kc\n"
                     "exit codes: 0 done; 1 the phone is as it was before the run; 2 this usage;\n"
                     "3 the phone may hold a part of the run"
                  << std::endl;
        return 2;
    }
    const int asBefore = int(RunEnd::AsBefore);
    std::error_code error;
    // The working folder may be gone, and then no relative name can be made whole.
    fs::path commandFile = fs::absolute(argv[1], error);
    if (error) {
        std::cout << argv[1] << ": " << error.message() << ": nothing to run" << std::endl;
        return asBefore;
    }
    // A package without the wanted command file hands over its folder alone.
    if (fs::is_directory(commandFile, error)) {
        std::cout << argv[1] << " is a folder, not a command file: nothing to run" << std::endl;
        return asBefore;
    }
    std::ifstream in(commandFile, std::ios::binary);
    std::string bytes(std::istreambuf_iterator<char>(in), {});
    fs::path folder = fs::canonical(commandFile.parent_path(), error);
    if (!in || error) {
        std::cout << "cannot read the command file " << argv[1] << std::endl;
        return asBefore;
    }
    return int(CommandRunner(folder, std::cout).Run(ParseCommandFile(bytes)));
}
