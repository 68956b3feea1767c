#include "window_manager.h"

#include "temp_program_folder.h"

#include <wx/app.h>
#include <wx/filename.h>
#include <wx/utils.h>

#include <csignal>
#include <cstdio>
#include <spawn.h>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace {

// A machine under load may need this long for the manager to take over.
constexpr int kStartTries = 1000;
constexpr int kPauseMs = 10;

// openbox's settings for every application: placed at the corner when
// mapped, the program's own position overridden.
constexpr char kScreenCornerConfig[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <applications>
    <application class="*">
      <position force="yes"><x>0</x><y>0</y></position>
    </application>
  </applications>
</openbox_config>
)";

}  // namespace

WindowManager::WindowManager(Placement placement)
{
    readyFile_ = std::string(wxFileName::CreateTempFileName("openbox-ready").fn_str());
    std::remove(readyFile_.c_str());
    // openbox runs its start-up command once it manages the display.
    const std::string startup = "touch " + readyFile_;
    std::vector<char*> argv{const_cast<char*>("openbox"), const_cast<char*>("--startup"),
                            const_cast<char*>(startup.c_str())};
    if (placement == Placement::ScreenCorner) {
        configFile_ = std::string(wxFileName::CreateTempFileName("openbox-rc").fn_str());
        WriteFileBytes(configFile_, kScreenCornerConfig);
        argv.push_back(const_cast<char*>("--config-file"));
        argv.push_back(configFile_.data());
    }
    argv.push_back(nullptr);
    if (posix_spawnp(&pid_, "openbox", nullptr, nullptr, argv.data(), environ) != 0) {
        pid_ = -1;
        return;
    }
    for (int i = 0; i < kStartTries && !running_; ++i) {
        wxTheApp->Yield(true);
        running_ = wxFileName::FileExists(readyFile_);
        if (!running_)
            wxMilliSleep(kPauseMs);
    }
}

WindowManager::~WindowManager()
{
    if (pid_ > 0) {
        ::kill(pid_, SIGTERM);
        int status = 0;
        ::waitpid(pid_, &status, 0);
    }
    std::remove(readyFile_.c_str());
    if (!configFile_.empty())
        std::remove(configFile_.c_str());
    if (wxTheApp)
        wxTheApp->Yield(true);
}
