/*
 * Turns a Windows library name into its Linux file name and loads the library with dlopen, trying
 * several places in turn. LoadSharedLibrary first maps the name through SharedLibraryName, so
 * callers may pass either form.
 */
#include "shared_library.h"

#include <algorithm>
#include <cctype>
#include <dlfcn.h>
#include <limits.h>
#include <unistd.h>

namespace {

std::string Lowered(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

std::string ProgramFolder()
{
    char path[PATH_MAX];
    // readlink writes no ending zero; its count gives the length.
    ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0)
        return std::string();
    std::string program(path, size_t(n));
    return program.substr(0, program.rfind('/') + 1);
}

}  // namespace

std::string SharedLibraryName(const std::string& name)
{
    size_t slash = name.rfind('/');
    std::string folder = slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
    std::string file = name.substr(folder.size());
    // "Skin.DLL" becomes "libskin.so" and "libskin.dll" the same; a bare ".dll" is too short and
    // stays.
    if (file.size() > 4 && Lowered(file.substr(file.size() - 4)) == ".dll") {
        file = Lowered(file.substr(0, file.size() - 4));
        if (file.compare(0, 3, "lib") != 0)
            file = "lib" + file;
        file += ".so";
    }
    return folder + file;
}

void* LoadSharedLibrary(const std::string& name)
{
    std::string file = SharedLibraryName(name);
    if (file.find('/') != std::string::npos)
        return dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    // RTLD_NOLOAD gives a handle only when the library is already in the process.
    if (void* loaded = dlopen(file.c_str(), RTLD_NOW | RTLD_NOLOAD))
        return loaded;
    std::string beside = ProgramFolder() + file;
    if (access(beside.c_str(), F_OK) == 0)
        if (void* module = dlopen(beside.c_str(), RTLD_NOW | RTLD_LOCAL))
            return module;
    return dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
}
