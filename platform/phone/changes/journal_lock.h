#pragma once
#include <string>

// The owner of a journal. The process that writes a journal holds this
// lock for the whole command, and a journal is played only by a process
// that holds it: so no run puts back what a second one, still running, is
// doing. An advisory lock (flock) on a file beside the journal, which
// stays there; the system lets the lock go when its process ends, however
// it ends.
class JournalLock {
public:
    JournalLock() = default;
    ~JournalLock() { Release(); }
    JournalLock(const JournalLock&) = delete;
    JournalLock& operator=(const JournalLock&) = delete;

    static std::string PathOf(const std::string& journalPath) { return journalPath + ".lock"; }

    enum class Result { Taken, Held, Failed };
    // Held: another process holds it (only without waiting). Failed: the
    // lock file cannot be opened or locked; why says why.
    Result Take(const std::string& journalPath, bool wait, std::string& why);
    bool Holding() const { return fd >= 0; }
    void Release();

private:
    int fd = -1;
};
