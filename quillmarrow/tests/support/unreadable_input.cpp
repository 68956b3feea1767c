/*
 * Builds inputs that a reader of whole files has to refuse, and supplies the names and refusal
 * texts to compare with. PutUnreadableInput clears the path, makes its folder and then builds the
 * chosen kind; the caller owns the returned guard.
 */
#include "unreadable_input.h"

#include "temp_program_folder.h"

#include <filesystem>
#include <stdexcept>

namespace fs = std::filesystem;

namespace {

std::unique_ptr<GuardedPipe> MadePipe(const std::string& path) {
    auto pipe = std::make_unique<GuardedPipe>(path);
    if (!pipe->Made())
        throw std::runtime_error("cannot make the pipe " + path);
    return pipe;
}

}  // namespace

const char* NameOf(UnreadableInput kind) {
    switch (kind) {
    case UnreadableInput::Pipe: return "a pipe";
    case UnreadableInput::LinkToPipe: return "a link to a pipe";
    case UnreadableInput::Oversized: return "an oversized file";
    }
    return "";
}

std::unique_ptr<GuardedPipe> PutUnreadableInput(UnreadableInput kind, const std::string& path, size_t bound) {
    // Removes a link itself, not its target, and accepts a missing path; a folder with content
    // makes it throw.
    fs::remove(path);
    fs::create_directories(fs::path(path).parent_path());
    switch (kind) {
    case UnreadableInput::Pipe:
        return MadePipe(path);
    case UnreadableInput::LinkToPipe: {
        auto pipe = MadePipe(path + ".pipe");
        fs::create_symlink(pipe->Path(), path);
        return pipe;
    }
    case UnreadableInput::Oversized:
        WriteFileBytes(path, "GIF89a");
        // Growing the file adds zeros after the six bytes written: a bound of 100 gives 101 bytes.
        fs::resize_file(path, bound + 1);
        break;
    }
    return nullptr;
}

std::string WhyUnreadable(UnreadableInput kind, const std::string& bound) {
    return kind == UnreadableInput::Oversized ? "Larger than " + bound
                                              : "Not a regular file but a folder, a device, a pipe or a link to one";
}
