// The installed programs started once each, as a user starts them from the
// prefix (E2E_PREFIX), on fresh folders of their own: each fills its program
// folder from the prefix's read-only data and finds its libraries in the
// prefix's lib folder.
#include "road.h"

#include "program_version.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;

namespace {

std::string Prefix()
{
    const char* prefix = std::getenv("E2E_PREFIX");
    return prefix ? prefix : "";
}

// A program of the prefix running with some variables of its environment
// replaced; ended when the object goes.
class Running {
public:
    Running(const std::string& program, const std::vector<std::string>& replaced)
    {
        std::vector<std::string> environment = replaced;
        for (char** variable = environ; *variable; ++variable) {
            const std::string text = *variable;
            const std::string name = text.substr(0, text.find('=') + 1);
            bool kept = true;
            for (const std::string& replacement : replaced)
                kept = kept && replacement.compare(0, name.size(), name) != 0;
            if (kept)
                environment.push_back(text);
        }
        std::vector<char*> envp;
        for (std::string& variable : environment)
            envp.push_back(variable.data());
        envp.push_back(nullptr);
        std::string path = program;
        char* argv[] = {path.data(), nullptr};
        if (posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv, envp.data()) != 0)
            pid = -1;
    }
    ~Running()
    {
        if (pid <= 0)
            return;
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
    }
    Running(const Running&) = delete;
    Running& operator=(const Running&) = delete;

    // Whether the condition came true within 20 seconds while it ran.
    bool Until(const std::function<bool()>& condition) const
    {
        for (int i = 0; i < 400; ++i) {
            if (condition())
                return true;
            int status = 0;
            if (waitpid(pid, &status, WNOHANG) == pid)
                return condition();
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return condition();
    }
    // Whether the program has the library of that path loaded.
    bool Maps(const std::string& library) const
    {
        return FileBytes("/proc/" + std::to_string(pid) + "/maps").find(library) != std::string::npos;
    }

    pid_t pid = -1;
};

// Fresh user folders and program folder below the road, as the variables
// the program reads.
std::vector<std::string> FreshFolders(const std::string& name, const std::string& homeVariable)
{
    const std::string root = RoadPath("first-start/" + name + "/");
    fs::remove_all(root);
    for (const char* folder : {"home/config", "home/data", "home/run"})
        fs::create_directories(root + folder);
    return {"HOME=" + root + "home", "XDG_CONFIG_HOME=" + root + "home/config",
            "XDG_DATA_HOME=" + root + "home/data", "XDG_RUNTIME_DIR=" + root + "home/run",
            homeVariable + "=" + root + "program"};
}

std::string Version()
{
    return std::to_string(PROGRAM_VERSION_MAJOR) + "." + std::to_string(PROGRAM_VERSION_MINOR) + "." +
           std::to_string(PROGRAM_VERSION_PATCH) + "." + std::to_string(PROGRAM_VERSION_TWEAK);
}

// Every file and folder of the installed data is in the program folder.
void ExpectSeededFrom(const std::string& data, const std::string& program)
{
    const auto installed = Tree(data);
    ASSERT_FALSE(installed.empty()) << data;
    const auto seeded = Tree(program);
    for (const auto& [entry, bytes] : installed) {
        const auto copy = seeded.find(entry);
        EXPECT_TRUE(copy != seeded.end() && copy->second == bytes) << entry;
    }
}

TEST(InstalledPrograms, TheEditorFillsItsFolderFromThePrefixAndOpensTheStockSkin)
{
    ASSERT_FALSE(Prefix().empty());
    const auto variables = FreshFolders("quillmarrow", "QUILLMARROW_HOME");
    const std::string root = RoadPath("first-start/quillmarrow/");
    // Not the first start, so no box waits for an answer before the skin opens.
    WriteBytes(root + "home/config/quillmarrow/quillmarrow.conf", "VersionInfo=" + Version() + "\n");
    const std::string stock = root + "program/qmrSkins/E240/Moto.ski";

    Running editor(Prefix() + "/bin/quillmarrow", variables);
    ASSERT_GT(editor.pid, 0);
    EXPECT_TRUE(editor.Until([&] {
        return FileBytes(root + "home/config/quillmarrow/quillmarrow.conf").find("Instance_0=" + stock) !=
                   std::string::npos &&
               fs::exists(root + "program/qmrSkins/E240/gifs/1300.jpg");
    })) << "the stock skin is open, its pictures taken out";
    ExpectSeededFrom(Prefix() + "/share/quillmarrow/", root + "program/");
    EXPECT_NE(FileBytes(root + "home/data/applications/quillmarrow.desktop").find(Prefix() + "/bin/quillmarrow"),
              std::string::npos);
}

TEST(InstalledPrograms, TheManagerFillsItsFolderFromThePrefixAndLoadsTheLibrariesThere)
{
    ASSERT_FALSE(Prefix().empty());
    auto variables = FreshFolders("drovak", "DROVAK_HOME");
    const std::string root = RoadPath("first-start/drovak/");
    fs::create_directories(root + "phone/a/mobile/skins");
    WriteBytes(root + "phone/connected", "");
    variables.push_back("P2K_PHONE_ROOT=" + root + "phone");
    variables.push_back("P2K_PHONE_JOURNAL=" + root + "journal");

    Running manager(Prefix() + "/bin/drovak", variables);
    ASSERT_GT(manager.pid, 0);
    const std::string lib = Prefix() + "/lib/";
    EXPECT_TRUE(manager.Until([&] {
        return manager.Maps(lib + "libgossamine.so") && manager.Maps(lib + "libp2kapi2.so") &&
               FileBytes(root + "journal").find("File_CountEx(") != std::string::npos;
    })) << "the engine compiled the scripts and the phone view was built";
    ExpectSeededFrom(Prefix() + "/share/drovak/", root + "program/");
}

// Both programs are in the desktop's menu, each with its icon; the manager
// opens no files, so its entry names none.
TEST(InstalledPrograms, BothProgramsHaveValidDesktopEntriesAndIcons)
{
    ASSERT_FALSE(Prefix().empty());
    struct Case {
        const char* program;
        bool opensFiles;
    };
    for (const Case c : {Case{"quillmarrow", true}, Case{"drovak", false}}) {
        SCOPED_TRACE(c.program);
        const std::string entryPath = Prefix() + "/share/applications/" + c.program + ".desktop";
        const std::string entry = FileBytes(entryPath);
        const std::string exec = "Exec=\"" + Prefix() + "/bin/" + c.program + "\"";
        EXPECT_NE(entry.find(exec + (c.opensFiles ? " %f\n" : "\n")), std::string::npos) << entry;
        EXPECT_NE(entry.find(std::string("\nIcon=") + c.program + "\n"), std::string::npos) << entry;
        EXPECT_EQ(entry.find("MimeType=") != std::string::npos, c.opensFiles) << entry;
        EXPECT_TRUE(fs::exists(Prefix() + "/share/pixmaps/" + c.program + ".xpm"));
        const std::string validate = "desktop-file-validate '" + entryPath + "'";
        EXPECT_EQ(std::system(validate.c_str()), 0) << validate;
    }
}

}  // namespace
