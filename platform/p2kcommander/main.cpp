// p2kcommander: runs a `.p2kc` command file against the phone.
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
        std::cerr << "usage: p2kcommander COMMAND-FILE.p2kc" << std::endl;
        return 2;
    }
    fs::path commandFile = fs::absolute(argv[1]);
    // A package without the wanted command file hands over its folder alone.
    std::error_code error;
    if (fs::is_directory(commandFile, error)) {
        std::cout << argv[1] << " is a folder, not a command file: nothing to run" << std::endl;
        return 1;
    }
    std::ifstream in(commandFile, std::ios::binary);
    std::string bytes(std::istreambuf_iterator<char>(in), {});
    fs::path folder = fs::canonical(commandFile.parent_path(), error);
    if (!in || error) {
        std::cout << "cannot read the command file " << argv[1] << std::endl;
        return 1;
    }
    return CommandRunner(folder, std::cout).Run(ParseCommandFile(bytes)) ? 0 : 1;
}
