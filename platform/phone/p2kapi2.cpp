/*
 * Exposes a simulated phone as a set of C entry points. An entry point formats its arguments for
 * the journal and hands a small operation to Serve, which takes the calls lock, applies any chosen
 * fault, checks the connection, runs the operation and writes the result down. All of them share
 * the one Library object that State returns. P2K_Init alone also takes the init lock, reloads the
 * settings and restarts the monitor, whose thread calls the client back without either lock.
 */
#include "p2kapi2.h"

#include "call_journal.h"
#include "connection_monitor.h"
#include "fault_plan.h"
#include "simulated_phone.h"

#include <cstdio>
#include <mutex>
#include <string>

namespace {

struct Library {
    // Taken before calls, never after it: P2K_Init waits for the monitor,
    // whose callback may be inside an entry point.
    std::mutex init;
    // Guards the settings, the phone, the fault counts and the journal. It is not recursive, so an
    // operation run by Serve must not call another entry point.
    std::mutex calls;
    bool configured = false;
    SimulatedPhone phone;
    FaultPlan faults;
    CallJournal journal;
    // Last, so it stops before the rest goes while its thread may call in.
    ConnectionMonitor monitor;

    // Takes the settings in; called with the lock held.
    void Configure()
    {
        PhoneSettings settings = PhoneSettings::FromEnvironment();
        phone.Configure(settings);
        // Set before the rules are loaded, so that complaints about unreadable rules go to the
        // newly chosen journal.
        journal.SetFile(settings.journal);
        for (const std::string& rule : faults.Load(settings.faults))
            journal.Write("P2K_PHONE_FAIL: unreadable rule " + CallJournal::Quote(rule.c_str()));
        configured = true;
    }
};

Library& State()
{
    // Built on the first call, which C++ makes thread-safe, so entry points need no set-up before
    // them.
    static Library library;
    return library;
}

std::string Hex(int value)
{
    char text[16];
    // The cast prints negative values as their 32-bit pattern: -1 becomes 0xFFFFFFFF, which with
    // its ending 0 takes 11 of the 16 bytes.
    std::snprintf(text, sizeof text, "0x%08X", unsigned(value));
    return text;
}

std::string Hex4(int value)
{
    char text[16];
    // Four digits is a minimum and not a cut: 0x12345 still prints all five.
    std::snprintf(text, sizeof text, "0x%04X", unsigned(value));
    return text;
}

enum class Needs { Nothing, Phone };

// One entry-point call: served alone, counted against the chosen faults,
// refused while no phone is connected, and journalled with its result. The
// operation gets whether the call is to move only half its bytes.
template <typename Operation>
int Serve(const char* name, const std::string& arguments, Needs needs, Operation operation)
{
    Library& library = State();
    std::lock_guard<std::mutex> hold(library.calls);
    if (!library.configured)
        library.Configure();
    // Counted before the connection is checked, so calls refused for want of a phone also advance
    // the number that a rule refers to.
    FaultPlan::Fault fault = library.faults.Next(name);
    // No result is set here: a call that needs the phone then finds it gone and fails below, while
    // P2K_GetStatus still runs and reports what it sees.
    if (fault == FaultPlan::Fault::Disconnect) {
        library.phone.Disconnect();
        library.monitor.Dropped();
    }
    int result;
    // The operation is skipped and the phone left as it was, so a file that was current stays
    // current.
    if (fault == FaultPlan::Fault::Fail) {
        result = -1;
    } else if (needs == Needs::Phone && !library.phone.Connected()) {
        // A file opened before the phone went away must not still be current once it returns.
        library.phone.CloseCurrent();
        result = -1;
    } else {
        result = operation(library.phone, fault == FaultPlan::Fault::Short);
    }
    // Written while the lock is still held, so the journal's lines stand in the order the calls
    // were served.
    library.journal.Write(std::string(name) + "(" + arguments + ") = " + std::to_string(result));
    return result;
}

} // namespace

extern "C" {

int P2K_Init(P2K_ConnectCallback callback)
{
    Library& library = State();
    ConnectionMonitor& monitor = library.monitor;
    // Checked before the init lock is taken: another thread may hold that lock while it joins this
    // very thread, and waiting here would then block both for good. Going on would make the thread
    // join itself.
    if (monitor.OnMonitorThread())
        return -1;
    std::lock_guard<std::mutex> initialising(library.init);
    // The calls lock must not be held here, because the callback being waited for may itself need
    // it to finish.
    monitor.Stop();
    std::string root;
    {
        // The inner scope releases the lock before Serve takes the same mutex again.
        std::lock_guard<std::mutex> hold(library.calls);
        library.Configure();
        // A copy for the monitor's thread, which can then look for the "connected" entry without
        // touching the shared phone or waiting for a long call.
        root = library.phone.Folder().Root();
    }
    // Configure has just reset the counts, so this is always call 1 of P2K_Init. If a rule makes
    // it fail, the old monitor stays stopped and no new one starts.
    if (Serve("P2K_Init", callback ? "callback" : "null", Needs::Nothing, [](SimulatedPhone&, bool) { return 0; }) == -1)
        return -1;
    if (callback && !monitor.Start(callback, [root] { return PhoneFolder(root).HasEntry("connected"); }))
        return -1;
    return 0;
}

int P2K_GetStatus(void)
{
    return Serve("P2K_GetStatus", "", Needs::Nothing,
                 [](SimulatedPhone& phone, bool) { return phone.Connected() ? 1 : 0; });
}

int File_VolInfo(char* buffer)
{
    return Serve("File_VolInfo", "", Needs::Phone,
                 [&](SimulatedPhone& phone, bool) { return phone.VolInfo(buffer); });
}

int File_GetFreeSpace(const char* volume)
{
    return Serve("File_GetFreeSpace", CallJournal::Quote(volume), Needs::Phone,
                 [&](SimulatedPhone& phone, bool) { return phone.FreeSpace(volume); });
}

int File_Count(void)
{
    return Serve("File_Count", "", Needs::Phone,
                 [](SimulatedPhone& phone, bool) { return phone.CountEx(SimulatedPhone::kAllFiles); });
}

int File_CountEx(const char* pattern)
{
    return Serve("File_CountEx", CallJournal::Quote(pattern), Needs::Phone,
                 [&](SimulatedPhone& phone, bool) { return phone.CountEx(pattern); });
}

int File_List(PhoneFileRecord* records, int count)
{
    return Serve("File_List", std::to_string(count), Needs::Phone,
                 [&](SimulatedPhone& phone, bool) { return phone.List(records, count); });
}

int File_Create(const char* path, int attributes)
{
    // The attributes go into the journal only; the simulated phone is given just the path.
    return Serve("File_Create", CallJournal::Quote(path) + ", " + Hex(attributes), Needs::Phone,
                 [&](SimulatedPhone& phone, bool) { return phone.Create(path); });
}

int File_CreateDir(const char* path, int attributes)
{
    return Serve("File_CreateDir", CallJournal::Quote(path) + ", " + Hex(attributes), Needs::Phone,
                 [&](SimulatedPhone& phone, bool) { return phone.CreateDir(path); });
}

int File_Close(void)
{
    return Serve("File_Close", "", Needs::Phone, [](SimulatedPhone& phone, bool) { return phone.Close(); });
}

int File_Read(void* buffer, int count)
{
    return Serve("File_Read", std::to_string(count), Needs::Phone, [&](SimulatedPhone& phone, bool halve) {
        // The journal line keeps the count that was asked for. A short read of 5 bytes is passed
        // on as 2, and the result shows what was moved.
        return phone.Read(buffer, halve ? count / 2 : count);
    });
}

int File_Write(const void* buffer, int count)
{
    return Serve("File_Write", std::to_string(count), Needs::Phone, [&](SimulatedPhone& phone, bool halve) {
        return phone.Write(buffer, halve ? count / 2 : count);
    });
}

int File_SetPointer(int offset)
{
    return Serve("File_SetPointer", std::to_string(offset), Needs::Phone,
                 [&](SimulatedPhone& phone, bool) { return phone.SetPointer(offset); });
}

int File_Delete(const char* path)
{
    return Serve("File_Delete", CallJournal::Quote(path), Needs::Phone,
                 [&](SimulatedPhone& phone, bool) { return phone.Delete(path); });
}

int File_DeleteDir(const char* path)
{
    return Serve("File_DeleteDir", CallJournal::Quote(path), Needs::Phone,
                 [&](SimulatedPhone& phone, bool) { return phone.DeleteDir(path); });
}

int P2K_Restart(void)
{
    return Serve("P2K_Restart", "", Needs::Phone, [](SimulatedPhone& phone, bool) {
        phone.CloseCurrent();
        // Only sets an atomic flag, so it cannot wait on the monitor while the calls lock is held.
        State().monitor.Dropped();
        return 0;
    });
}

int Seem_Read(int seem, int record, int offset, int count, void* buffer)
{
    std::string arguments = Hex4(seem) + ", " + std::to_string(record) + ", " + std::to_string(offset) + ", " +
                            std::to_string(count);
    // The halving flag is ignored here and in Seem_Write, so a "short" rule is counted but the
    // call moves its full count.
    return Serve("Seem_Read", arguments, Needs::Phone, [&](SimulatedPhone& phone, bool) {
        return phone.SeemRead(seem, record, offset, count, buffer);
    });
}

int Seem_Write(int seem, int record, int offset, int count, const void* buffer)
{
    std::string arguments = Hex4(seem) + ", " + std::to_string(record) + ", " + std::to_string(offset) + ", " +
                            std::to_string(count);
    return Serve("Seem_Write", arguments, Needs::Phone, [&](SimulatedPhone& phone, bool) {
        return phone.SeemWrite(seem, record, offset, count, buffer);
    });
}

}
