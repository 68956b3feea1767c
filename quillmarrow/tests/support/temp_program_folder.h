#pragma once
#include <string>

// A fresh, empty folder of its own below the system's temporary folder,
// removed with everything in it when the object goes.
class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    // The folder, ending in '/'.
    const std::string& Path() const { return path_; }
    std::string File(const std::string& relative) const { return path_ + relative; }

private:
    std::string path_;
};

// A program folder of its own for one test: a fresh temporary folder filled
// with a copy of the data shipped in the source tree, and QUILLMARROW_HOME
// pointing at it for as long as the object lives.
class TempProgramFolder : public ScratchFolder {
public:
    TempProgramFolder();
    ~TempProgramFolder();

    // The shipped data folder of the source tree (from P2K_SOURCE_DIR).
    static std::string SourceDataFolder();

private:
    std::string previousHome_;
    bool hadPreviousHome_ = false;
};

// Reads a whole file as bytes; throws std::runtime_error when it cannot.
std::string ReadFileBytes(const std::string& path);
// Writes bytes to a file, creating its folders; throws when it cannot.
void WriteFileBytes(const std::string& path, const std::string& bytes);
