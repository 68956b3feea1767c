#pragma once
#include <filesystem>
#include <string>

#include <stdlib.h>

// A fresh folder below the system's temporary folder, removed with the object.
class TempFolder {
public:
    TempFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "p2kdesk-XXXXXX").string();
        path = ::mkdtemp(&pattern[0]) ? pattern : std::string();
    }
    ~TempFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    std::string Sub(const std::string& name) const { return path + "/" + name; }

    std::string path;
};
