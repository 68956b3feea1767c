/*
 * Gives tests folders of their own and byte-exact file helpers. TempProgramFolder fills the folder
 * its base made and swaps QUILLMARROW_HOME; its destructor puts the variable back before the base
 * removes the folder. The environment belongs to the whole process, so nested objects must end in
 * reverse order.
 */
#include "temp_program_folder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

std::string TempProgramFolder::SourceDataFolder()
{
    const char* source = std::getenv("P2K_SOURCE_DIR");
    if (source && *source)
        return std::string(source) + "/quillmarrow/data";
    return QUILLMARROW_SOURCE_DATA_DIR;
}

ScratchFolder::ScratchFolder()
{
    std::string pattern = (fs::temp_directory_path() / "quillmarrow-test-XXXXXX").string();
    // mkdtemp writes the chosen name over the X's in place, so pattern holds the real path
    // afterwards.
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make a temporary folder");
    path_ = pattern + "/";
}

ScratchFolder::~ScratchFolder()
{
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    fs::remove_all(path_, ignored);
}

TempProgramFolder::TempProgramFolder()
{
    const fs::path data = SourceDataFolder();
    if (fs::is_directory(data))
        fs::copy(data, Path(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);

    // The value is copied, because setenv below may invalidate the pointer.
    if (const char* previous = std::getenv("QUILLMARROW_HOME")) {
        hadPreviousHome_ = true;
        previousHome_ = previous;
    }
    setenv("QUILLMARROW_HOME", Path().c_str(), 1);
}

TempProgramFolder::~TempProgramFolder()
{
    if (hadPreviousHome_)
        setenv("QUILLMARROW_HOME", previousHome_.c_str(), 1);
    else
        unsetenv("QUILLMARROW_HOME");
}

std::string ReadFileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void WriteFileBytes(const std::string& path, const std::string& bytes)
{
    const fs::path parent = fs::path(path).parent_path();
    // A bare file name has an empty parent, and there is no folder to make.
    if (!parent.empty())
        fs::create_directories(parent);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out || !out.write(bytes.data(), static_cast<std::streamsize>(bytes.size())))
        throw std::runtime_error("cannot write " + path);
}
