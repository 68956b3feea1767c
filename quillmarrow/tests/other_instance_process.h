#pragma once
// Another editor process for tests: a separate process that holds instance
// slot n the way a running editor does (flock on its lock file) until the
// object goes away.
#include "instance_slots.h"

#include <wx/filename.h>
#include <wx/utils.h>

#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

class OtherInstanceProcess {
public:
    OtherInstanceProcess(const wxString& slotFolder, int slot)
    {
        wxFileName::Mkdir(slotFolder, 0700, wxPATH_MKDIR_FULL);
        std::string lockFile = std::string((slotFolder + wxString::Format("quillmarrow_%d", slot)).fn_str());
        int in[2];
        if (::pipe2(in, O_CLOEXEC) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], 0);
        char* argv[] = {const_cast<char*>("flock"), lockFile.data(), const_cast<char*>("cat"), nullptr};
        if (posix_spawnp(&pid, "flock", &actions, nullptr, argv, environ) != 0)
            pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(in[0]);
        toChild = in[1];
        // The child takes the lock a moment after it starts.
        InstanceSlots probe(slotFolder, "quillmarrow_");
        for (int i = 0; pid > 0 && i < 1000 && !probe.IsTaken(slot); ++i)
            wxMilliSleep(5);
    }
    ~OtherInstanceProcess()
    {
        if (pid <= 0)
            return;
        ::close(toChild);
        int status;
        ::waitpid(pid, &status, 0);
    }
    OtherInstanceProcess(const OtherInstanceProcess&) = delete;
    OtherInstanceProcess& operator=(const OtherInstanceProcess&) = delete;

    bool Started() const { return pid > 0; }

private:
    pid_t pid = -1;
    int toChild = -1;
};
