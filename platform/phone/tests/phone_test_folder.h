#pragma once
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>
#include <sys/stat.h>
#include <unistd.h>

// A temporary folder standing for a phone: volumes "a" and "c", connected,
// removed again at the end of the test. Sets P2K_PHONE_ROOT and clears the
// other settings of the phone library; the root and journal it replaced are
// set again when it goes, so a library started later (a fixture's tear-down
// after a test's own second phone) writes no journal beside a folder gone.
class PhoneTestFolder {
public:
    PhoneTestFolder() : outerRoot(Setting("P2K_PHONE_ROOT")), outerJournal(Setting("P2K_PHONE_JOURNAL"))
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
        Restore("P2K_PHONE_ROOT", outerRoot);
        Restore("P2K_PHONE_JOURNAL", outerJournal);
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

    // The volumes' files with their bytes and their folders (as "name/").
    std::map<std::string, std::string> Tree() const
    {
        std::map<std::string, std::string> tree;
        for (const char* volume : {"a", "c"})
            for (const auto& entry : std::filesystem::recursive_directory_iterator(Local(volume))) {
                std::string name = entry.path().lexically_relative(root).generic_string();
                if (entry.is_directory())
                    tree[name + "/"] = "";
                else
                    tree[name] = Get(name);
            }
        return tree;
    }
    // The volumes hold the tree and nothing else.
    void PutTree(const std::map<std::string, std::string>& tree) const
    {
        for (const char* volume : {"a", "c"}) {
            std::filesystem::remove_all(Local(volume));
            MakeFolder(volume);
        }
        for (const auto& [name, bytes] : tree)
            if (name.back() == '/')
                std::filesystem::create_directories(Local(name));
            else
                Put(name, bytes);
    }
    // A rule of P2K_PHONE_FAIL for every call the journal holds but P2K_Init,
    // in every mode the call can take.
    std::vector<std::string> FaultRulesForEveryCall() const
    {
        std::map<std::string, int> calls;
        std::istringstream in(JournalText());
        for (std::string line; std::getline(in, line);) {
            size_t paren = line.find('(');
            if (paren != std::string::npos && line.compare(0, paren, "P2K_Init") != 0)
                ++calls[line.substr(0, paren)];
        }
        std::vector<std::string> rules;
        for (const auto& [name, count] : calls)
            for (int n = 1; n <= count; ++n) {
                std::string rule = name + ":" + std::to_string(n);
                rules.push_back(rule);
                rules.push_back(rule + ":disconnect");
                if (name == "File_Read" || name == "File_Write")
                    rules.push_back(rule + ":short");
            }
        return rules;
    }

private:
    // An environment setting, or none.
    struct Saved {
        bool set;
        std::string value;
    };
    static Saved Setting(const char* name)
    {
        const char* value = std::getenv(name);
        return Saved{value != nullptr, value ? value : ""};
    }
    static void Restore(const char* name, const Saved& saved)
    {
        if (saved.set)
            setenv(name, saved.value.c_str(), 1);
        else
            unsetenv(name);
    }

    Saved outerRoot;
    Saved outerJournal;
    std::string root;
};
