// The manager's start-up with many small patch scripts: the script loading
// alone (no window) and the whole start-up of the main form until "Ready"
// (needs a display: xvfb-run -a). Each is measured in a child process of
// its own, which reports its time and its peak resident memory.
//   build/bin/bench_manager_startup [number of scripts, default 2000]
#include "drovak_app.h"
#include "folder_utils.h"
#include "main_form.h"
#include "manager_globals.h"
#include "script_host.h"

#include "dialogs_seam.h"

#include <wx/app.h>
#include <wx/init.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// A script of the kind users write: a description, a priority and a patch.
std::string SmallScript(int i)
{
    char text[600];
    std::snprintf(text, sizeof text,
                  "void GetDescription(char d[]) { strcpy(d, \"Softkey colour %04d\"); }\n"
                  "int GetPriority() { return %d; }\n"
                  "void PatchSKI()\n"
                  "{\n"
                  "    char line[2048];\n"
                  "    int n;\n"
                  "    n = GetLineNum(\"4 100 \");\n"
                  "    if (n >= 0) {\n"
                  "        GetLineByNum(n, line);\n"
                  "        ReplaceLineByNum(n, \"4 100 %d %d %d 0\");\n"
                  "    }\n"
                  "}\n",
                  i, i % 50, i % 256, (i * 7) % 256, (i * 13) % 256);
    return text;
}

void MakeProgramFolder(const std::string& home, int scripts)
{
    fs::remove_all(home);
    fs::create_directories(home + "/scripts");
    for (int i = 0; i < scripts; ++i) {
        char name[40];
        std::snprintf(name, sizeof name, "/scripts/patch_%04d.c", i);
        std::ofstream(home + name) << SmallScript(i);
    }
}

long PeakResidentKilobytes()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::atol(line.c_str() + 6);
    return -1;
}

double SecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

class CountingLog : public LogSink {
public:
    void LogText(int, const std::string&) override { ++lines; }
    long lines = 0;
};

// Processor time this process spent, in its own code and in the system's.
double ProcessorSeconds()
{
    rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

void Report(const char* what, double seconds, int loaded, long lines)
{
    std::printf("%-38s %6.2f s (%5.2f s processor)  %5ld MB peak  %d scripts listed  %ld log lines\n", what,
                seconds, ProcessorSeconds(), PeakResidentKilobytes() / 1024, loaded, lines);
    // The child ends without flushing.
    std::fflush(stdout);
}

int LoadScriptsWithoutWindow()
{
    CountingLog log;
    SetLogSink(&log);
    auto start = std::chrono::steady_clock::now();
    LoadScripts(nullptr);
    Report("script loading, no window:", SecondsSince(start), ScriptList.Count(), log.lines);
    return 0;
}

int StartTheMainForm(char* program)
{
    // The window library reads the command line, which is ours.
    int argc = 1;
    char* argv[] = {program, nullptr};
    wxApp::SetInstance(new wxApp);
    if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit()) {
        std::fprintf(stderr, "cannot start the window system (is a display set?)\n");
        return 2;
    }
    ScopedScriptedDialogs dialogs;
    auto start = std::chrono::steady_clock::now();
    TForm1* form = StartManager("p2kapi2.dll");
    double seconds = SecondsSince(start);
    bool ready = form->LogLines().Entries().back().text == "Ready";
    Report("start-up until \"Ready\", main form:", seconds, ScriptList.Count(),
           long(form->LogLines().Entries().size()));
    // The settings the form would write when closed are of no interest.
    std::_Exit(ready ? 0 : 1);
}

template <typename Measure>
int InChild(Measure measure)
{
    pid_t child = fork();
    if (child == 0)
        std::_Exit(measure());
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

}  // namespace

int main(int argc, char** argv)
{
    int scripts = argc > 1 ? std::atoi(argv[1]) : 2000;
    const std::string root = (fs::temp_directory_path() / ("bench_manager_" + std::to_string(getpid()))).string();
    const std::string home = root + "/program";
    MakeProgramFolder(home, scripts);
    fs::create_directories(root + "/phone");
    setenv("DROVAK_HOME", home.c_str(), 1);
    setenv("P2K_PHONE_ROOT", (root + "/phone").c_str(), 1);
    std::printf("%d small scripts in %s/scripts\n", scripts, home.c_str());
    std::fflush(stdout);
    int failed = InChild(LoadScriptsWithoutWindow);
    failed |= InChild([argv] { return StartTheMainForm(argv[0]); });
    fs::remove_all(root);
    return failed;
}
