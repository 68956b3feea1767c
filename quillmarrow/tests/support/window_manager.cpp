#include "window_manager.h"

#include <wx/app.h>
#include <wx/filename.h>
#include <wx/utils.h>

#include <csignal>
#include <cstdio>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace {

// A machine under load may need this long for the manager to take over.
constexpr int kStartTries = 1000;
constexpr int kPauseMs = 10;

}  // namespace

WindowManager::WindowManager()
{
    readyFile_ = std::string(wxFileName::CreateTempFileName("openbox-ready").fn_str());
    std::remove(readyFile_.c_str());
    // openbox runs its start-up command once it manages the display.
    const std::string startup = "touch " + readyFile_;
    char* argv[] = {const_cast<char*>("openbox"), const_cast<char*>("--startup"), const_cast<char*>(startup.c_str()),
                    nullptr};
    if (posix_spawnp(&pid_, "openbox", nullptr, nullptr, argv, environ) != 0) {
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
    if (wxTheApp)
        wxTheApp->Yield(true);
}
