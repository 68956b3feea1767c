#pragma once
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

// A temporary folder standing for a phone: volumes "a" and "c", connected,
// removed again at the end of the test. Sets P2K_PHONE_ROOT and clears the
// other settings of the phone library.
class PhoneTestFolder {
public:
    PhoneTestFolder()
    {
        std::string base = std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp";
        std::string pattern = base + "/p2kphone-XXXXXX";
        if (!mkdtemp(&pattern[0]))
            throw std::runtime_error("no temporary folder");
        root = pattern;
        MakeFolder("a");
        MakeFolder("c");
        Connect();
        setenv("P2K_PHONE_ROOT", root.c_str(), 1);
        setenv("P2K_PHONE_JOURNAL", Journal().c_str(), 1);
        unsetenv("P2K_PHONE_FAIL");
        unsetenv("P2K_PHONE_QUOTA");
    }
    ~PhoneTestFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
        std::filesystem::remove(Journal(), ignored);
    }
    PhoneTestFolder(const PhoneTestFolder&) = delete;
    PhoneTestFolder& operator=(const PhoneTestFolder&) = delete;

    const std::string& Root() const { return root; }
    std::string Local(const std::string& relative) const { return root + "/" + relative; }
    std::string Journal() const { return root + ".journal"; }

    void MakeFolder(const std::string& relative) const { mkdir(Local(relative).c_str(), 0755); }
    void Put(const std::string& relative, const std::string& bytes) const
    {
        std::ofstream(Local(relative), std::ios::binary) << bytes;
    }
    std::string Get(const std::string& relative) const
    {
        std::ifstream in(Local(relative), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    bool Exists(const std::string& relative) const
    {
        struct stat info;
        return lstat(Local(relative).c_str(), &info) == 0;
    }
    void Connect() const { Put("connected", ""); }
    void Disconnect() const { unlink(Local("connected").c_str()); }
    std::string JournalText() const
    {
        std::ifstream in(Journal(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    void ClearJournal() const { unlink(Journal().c_str()); }

private:
    std::string root;
};
