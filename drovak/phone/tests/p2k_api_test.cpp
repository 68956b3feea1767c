#include "p2k_api.h"

#include "phone_test_folder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <regex>
#include <sstream>
#include <thread>
#include <vector>

namespace {

struct Line {
    int colour;
    std::string text;
    bool operator==(const Line& other) const { return colour == other.colour && text == other.text; }
};

// Lets a failed comparison print the colour in hex beside the text; the stream is put back to
// decimal for whatever follows.
std::ostream& operator<<(std::ostream& out, const Line& line)
{
    return out << std::hex << line.colour << std::dec << " \"" << line.text << "\"";
}

// Stores each line before calling the hook, so a hook finds its own line at lines.back(). The hook
// runs inside the API call that logged, which lets tests act in the middle of a transfer.
class RecordingLog : public LogSink {
public:
    void LogText(int colour, const std::string& text) override
    {
        lines.push_back({colour, text});
        if (onLine)
            onLine(text);
    }

    std::vector<Line> lines;
    std::function<void(const std::string&)> onLine;
};

// The journal lines of one entry point, in call order.
std::vector<std::string> JournalOf(const std::string& journal, const std::string& entryPoint)
{
    std::vector<std::string> calls;
    std::istringstream in(journal);
    std::string line;
    // The opening bracket is part of the match, so an entry point whose name merely begins the
    // same way is not picked up.
    while (std::getline(in, line))
        if (line.compare(0, entryPoint.size() + 1, entryPoint + "(") == 0)
            calls.push_back(line);
    return calls;
}

// Gives 7, 38, 69 and so on, wrapping at 256: index 8 is 255 and index 9 is 30. Since 31 is odd,
// every 256 bytes in a row hold each value once, zero included, so code that stopped at a zero
// byte would be caught.
std::string Pattern(int length)
{
    std::string bytes(size_t(length), '\0');
    for (int i = 0; i < length; ++i)
        bytes[size_t(i)] = char((i * 31 + 7) & 0xFF);
    return bytes;
}

// Addresses differ from run to run, so only their form is checked: 0x and at least eight capital
// hex digits. The dot and the bar in the leading text are escaped to match literally; the trailing
// text is used as a pattern as it stands. The whole line has to match.
bool IsAddressLine(const std::string& text, const std::string& before, const std::string& after)
{
    return std::regex_match(text, std::regex(std::regex_replace(before, std::regex(R"([|.])"), R"(\$&)") +
                                             "0x[0-9A-F]{8,}" + after));
}

class P2KApiTest : public ::testing::Test {
protected:
    void SetUp() override { Start(); }

    // Settings reach the library through P2K_Init, which InitMonitor calls.
    void Start(const char* library = "p2kapi2.dll")
    {
        api.reset(new CP2KApi(&log));
        ASSERT_TRUE(api->Init(library));
        ASSERT_EQ(0, api->InitMonitor(nullptr));
        // Start-up leaves lines and calls of its own. Dropping them lets tests count from lines[0]
        // and compare complete journals.
        log.lines.clear();
        phone.ClearJournal();
    }

    // Fault settings read "call:number", with an optional kind after a second colon. Without a
    // kind the call returns -1, with "short" it moves half the bytes, and with "disconnect" the
    // phone goes away. An empty string turns faults off. The phone's files survive a restart.
    void Restart(const char* faults)
    {
        setenv("P2K_PHONE_FAIL", faults, 1);
        // The old object goes before the new one is built; reset(new ...) alone would have both
        // alive for a moment.
        api.reset();
        Start();
    }

    std::vector<std::string> Texts() const
    {
        std::vector<std::string> texts;
        for (const Line& line : log.lines)
            texts.push_back(line.text);
        return texts;
    }

    // Picks the lines that begin with the verb and a space, which leaves out the
    // "p2kapi.FileWrite:" lines, and checks on the way that each one is black.
    std::vector<std::string> Progress(const std::string& verb) const
    {
        std::vector<std::string> lines;
        for (const Line& line : log.lines)
            if (line.text.compare(0, verb.size() + 1, verb + " ") == 0) {
                EXPECT_EQ(LogBlack, line.colour) << line.text;
                lines.push_back(line.text);
            }
        return lines;
    }

    bool Logged(int colour, const std::string& text) const
    {
        for (const Line& line : log.lines)
            if (line.colour == colour && line.text == text)
                return true;
        return false;
    }

    // Returns what FileWrite returned, which is the size of the last chunk and not the total. The
    // file is closed after a failed write too.
    int WriteToPhone(const char* path, const std::string& bytes)
    {
        if (api->FileCreate(path, 2) == -1)
            return -1;
        int result = api->FileWrite(bytes.data(), int(bytes.size()));
        api->FileClose();
        return result;
    }

    // Members are destroyed in reverse order, so the api goes first, while the log it was given
    // and the phone folder still exist. Keep this order.
    PhoneTestFolder phone;
    RecordingLog log;
    std::unique_ptr<CP2KApi> api;
};

TEST_F(P2KApiTest, InitLoadsTheLibraryByItsWindowsName)
{
    CP2KApi other(&log);
    // A null name falls back to p2kapi2.dll, as the first log line shows.
    EXPECT_TRUE(other.Init(nullptr));
    EXPECT_TRUE(other.Init("P2KAPI2.DLL"));
    EXPECT_EQ((std::vector<Line>{{LogBlack, "p2kapi.Init: p2kapi2.dll"},
                                 {LogGreen, "p2kapi.Init: ok"},
                                 {LogBlack, "p2kapi.Init: P2KAPI2.DLL"},
                                 {LogGreen, "p2kapi.Init: ok"}}),
              log.lines);
    // The status is 1 with a phone connected and 0 without one; -1 is kept for a missing library.
    EXPECT_EQ(1, other.GetStatus());
    phone.Disconnect();
    EXPECT_EQ(0, other.GetStatus());
    EXPECT_EQ(0, other.LastResult());
}

// One API call with arguments filled in, and the red line it must end with. The line is stored in
// full because it cannot be built from the name: FileCreate logs as "FileCreate|Open".
struct Operation {
    const char* name;
    std::function<int(CP2KApi&)> call;
    const char* failureLine;
};

const std::vector<Operation>& AllOperations()
{
    // Static storage lets the lambdas use these without capturing them, and keeps them valid for
    // as long as the returned list.
    static char buffer[kSeemBufferSize];
    static PhoneFileRecord records[2];
    static const std::vector<Operation> operations = {
        {"InitMonitor", [](CP2KApi& a) { return a.InitMonitor(nullptr); }, "p2kapi.InitMonitor: failed"},
        {"GetVolInfo", [](CP2KApi& a) { return a.GetVolInfo(nullptr); }, "p2kapi.GetVolInfo: failed"},
        {"GetVolFreeSpace", [](CP2KApi& a) { return a.GetVolFreeSpace("/a/"); }, "p2kapi.GetVolFreeSpace: failed"},
        {"FileGetCountEx", [](CP2KApi& a) { return a.FileGetCountEx("/a/*"); }, "p2kapi.FileGetCountEx: failed"},
        {"FileGetList", [](CP2KApi& a) { return a.FileGetList(records, 2, 2); }, "p2kapi.FileGetList: failed"},
        {"FileCreate", [](CP2KApi& a) { return a.FileCreate("/a/x", 0); }, "p2kapi.FileCreate|Open: failed"},
        {"DirectoryCreate", [](CP2KApi& a) { return a.DirectoryCreate("/a/d/", 2); }, "p2kapi.DirectoryCreate: failed"},
        {"FileClose", [](CP2KApi& a) { return a.FileClose(); }, "p2kapi.FileClose: failed"},
        {"FileRead", [](CP2KApi& a) { return a.FileRead(buffer, 10); }, "p2kapi.FileRead: failed"},
        {"FileWrite", [](CP2KApi& a) { return a.FileWrite(buffer, 10); }, "p2kapi.FileWrite: failed"},
        {"SeemRead", [](CP2KApi& a) { return a.SeemRead(0x300, 1, 0, 0, buffer, sizeof buffer); },
         "p2kapi.SeemRead: failed"},
        {"FileDelete", [](CP2KApi& a) { return a.FileDelete("/a/x"); }, "p2kapi.FileDelete: failed"},
        {"DirectoryDelete", [](CP2KApi& a) { return a.DirectoryDelete("/a/d"); }, "p2kapi.DirectoryDelete: failed"},
        {"Restart", [](CP2KApi& a) { return a.Restart(); }, "p2kapi.Restart: failed"},
    };
    return operations;
}

TEST_F(P2KApiTest, WithoutTheLibraryEveryCallFailsInRed)
{
    CP2KApi missing(&log);
    // The fixture's own api remains loaded beside this one, so the empty journal at the end shows
    // that the calls did not stray into its library.
    log.lines.clear();
    EXPECT_FALSE(missing.Init("nothere.dll"));
    EXPECT_EQ((std::vector<Line>{{LogBlack, "p2kapi.Init: nothere.dll"}, {LogRed, "p2kapi.Init: failed"}}), log.lines);
    EXPECT_EQ(-1, missing.GetStatus());
    for (const Operation& operation : AllOperations()) {
        log.lines.clear();
        EXPECT_EQ(-1, operation.call(missing)) << operation.name;
        EXPECT_EQ(-1, missing.LastResult()) << operation.name;
        ASSERT_FALSE(log.lines.empty()) << operation.name;
        EXPECT_EQ((Line{LogRed, operation.failureLine}), log.lines.back()) << operation.name;
        // A green line anywhere would report success for a call that never happened.
        for (const Line& line : log.lines)
            EXPECT_NE(LogGreen, line.colour) << operation.name << ": " << line.text;
    }
    EXPECT_EQ("", phone.JournalText());
}

TEST_F(P2KApiTest, BindingStopsAtTheFirstMissingEntryPoint)
{
    CP2KApi partial(&log);
    log.lines.clear();
    EXPECT_FALSE(partial.Init("p2kapi2_partial.dll"));
    EXPECT_EQ((Line{LogRed, "p2kapi.Init: failed"}), log.lines.back());
    // Bound before Seem_Write: they reach the library.
    EXPECT_EQ(7, partial.GetStatus());
    EXPECT_EQ(4096, partial.GetVolFreeSpace("/a/"));
    // After it: present in the library, yet never bound.
    const std::pair<const char*, std::function<int()>> unbound[] = {
        {"FileDelete", [&] { return partial.FileDelete("/a/x"); }},
        {"DirectoryDelete", [&] { return partial.DirectoryDelete("/a/d"); }},
        {"Restart", [&] { return partial.Restart(); }},
    };
    for (const auto& call : unbound)
        EXPECT_EQ(-1, call.second()) << call.first;
}

// What one transfer length must produce: the percentages as logged, padded to three characters,
// and the bytes asked for in each library call.
struct ChunkCase {
    int length;
    std::vector<std::string> percents;
    std::vector<int> chunks;
};

TEST_F(P2KApiTest, MovesFilesInChunksOf1024WithProgressLines)
{
    // The percentage is where a chunk starts, rounded, except that the last chunk shows 100. For
    // 3000 bytes the chunks start at 0, 1024 and 2048: 0%, then 34%, then 100% in place of 68%.
    // For 4097 bytes the start at 1024 is 24.99%, shown as 25%. An empty transfer makes no library
    // call and logs no percentage, yet counts as a success.
    const ChunkCase cases[] = {
        {0, {}, {}},
        {1, {"100"}, {1}},
        {1023, {"100"}, {1023}},
        {1024, {"100"}, {1024}},
        {1025, {" 0", "100"}, {1024, 1}},
        {3000, {" 0", "34", "100"}, {1024, 1024, 952}},
        {4097, {" 0", "25", "50", "75", "100"}, {1024, 1024, 1024, 1024, 1}},
    };
    for (const ChunkCase& c : cases) {
        SCOPED_TRACE(c.length);
        const std::string bytes = Pattern(c.length);
        // A longer file from the previous round could otherwise hide missing or extra bytes.
        unlink(phone.Local("a/f.bin").c_str());
        log.lines.clear();
        phone.ClearJournal();
        ASSERT_EQ(0, api->FileCreate("/a/f.bin", 2));
        // The result is the last chunk's size: 1 for 1025 bytes, 952 for 3000.
        EXPECT_EQ(c.chunks.empty() ? 0 : c.chunks.back(), api->FileWrite(bytes.data(), c.length));
        ASSERT_EQ(0, api->FileClose());
        EXPECT_TRUE(bytes == phone.Get("a/f.bin"));

        std::vector<std::string> expectedProgress, expectedCalls;
        for (const std::string& percent : c.percents)
            expectedProgress.push_back("Write /a/f.bin - " + percent + "%");
        for (int chunk : c.chunks)
            expectedCalls.push_back("File_Write(" + std::to_string(chunk) + ") = " + std::to_string(chunk));
        EXPECT_EQ(expectedProgress, Progress("Write"));
        EXPECT_EQ(expectedCalls, JournalOf(phone.JournalText(), "File_Write"));
        ASSERT_GE(log.lines.size(), 4u);
        // FileCreate logs two lines, so the first line of FileWrite is at index 2.
        EXPECT_TRUE(IsAddressLine(log.lines[2].text, "p2kapi.FileWrite: ", ", " + std::to_string(c.length)))
            << log.lines[2].text;
        EXPECT_TRUE(Logged(LogGreen, "p2kapi.FileWrite: ok"));

        log.lines.clear();
        phone.ClearJournal();
        std::string back(size_t(c.length), '\0');
        // Opened in capitals on purpose: the phone finds f.bin regardless of case, while the
        // progress lines repeat the path as the caller wrote it.
        ASSERT_EQ(0, api->FileCreate("/a/F.BIN", 2));
        EXPECT_EQ(c.chunks.empty() ? 0 : c.chunks.back(), api->FileRead(&back[0], c.length));
        ASSERT_EQ(0, api->FileClose());
        EXPECT_TRUE(bytes == back);
        expectedProgress.clear();
        expectedCalls.clear();
        for (const std::string& percent : c.percents)
            expectedProgress.push_back("Reading /a/F.BIN - " + percent + "%");
        for (int chunk : c.chunks)
            expectedCalls.push_back("File_Read(" + std::to_string(chunk) + ") = " + std::to_string(chunk));
        EXPECT_EQ(expectedProgress, Progress("Reading"));
        EXPECT_EQ(expectedCalls, JournalOf(phone.JournalText(), "File_Read"));
        EXPECT_TRUE(Logged(LogGreen, "p2kapi.FileRead: ok"));
    }
}

TEST_F(P2KApiTest, ProgressLinesCarryThePrefix)
{
    api->SetProgressPrefix("2 of 3 : ");
    std::string bytes = Pattern(1500);
    // 1500 bytes go as 1024 and 476, and the last chunk is what comes back.
    ASSERT_EQ(476, WriteToPhone("/c/Blue.ski", bytes));
    EXPECT_EQ((std::vector<std::string>{"Write 2 of 3 : /c/Blue.ski -  0%", "Write 2 of 3 : /c/Blue.ski - 100%"}),
              Progress("Write"));
    EXPECT_TRUE(IsAddressLine(log.lines[2].text, "p2kapi.FileWrite: 2 of 3 : ", ", 1500")) << log.lines[2].text;
    // The prefix is for the log alone; the current path stays bare, and stays set after the file
    // is closed.
    EXPECT_STREQ("/c/Blue.ski", api->CurrentPath());
}

TEST_F(P2KApiTest, AFailedChunkEndsTheTransferInRed)
{
    // A failed chunk still gets its progress line, then no further chunk is sent. That is why a
    // write whose only chunk fails shows 100% before the red line. A short count is a failure like
    // -1: half of 1024 is 512, half of 952 is 476.
    const struct {
        const char* faults;
        int length;
        std::vector<std::string> calls;
        std::vector<std::string> percents;
    } cases[] = {
        {"File_Write:2", 4097, {"File_Write(1024) = 1024", "File_Write(1024) = -1"}, {" 0", "25"}},
        {"File_Write:2", 1025, {"File_Write(1024) = 1024", "File_Write(1) = -1"}, {" 0", "100"}},
        {"File_Write:1", 10, {"File_Write(10) = -1"}, {"100"}},
        {"File_Write:2:short", 3000, {"File_Write(1024) = 1024", "File_Write(1024) = 512"}, {" 0", "34"}},
        {"File_Write:3:short", 3000,
         {"File_Write(1024) = 1024", "File_Write(1024) = 1024", "File_Write(952) = 476"}, {" 0", "34", "100"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.faults) + " " + std::to_string(c.length));
        // A new start for each case also starts the fault's call count afresh.
        Restart(c.faults);
        std::string bytes = Pattern(c.length);
        ASSERT_EQ(0, api->FileCreate("/a/f.bin", 2));
        EXPECT_EQ(-1, api->FileWrite(bytes.data(), c.length));
        EXPECT_EQ(-1, api->LastResult());
        EXPECT_EQ(c.calls, JournalOf(phone.JournalText(), "File_Write"));
        std::vector<std::string> progress;
        for (const std::string& percent : c.percents)
            progress.push_back("Write /a/f.bin - " + percent + "%");
        EXPECT_EQ(progress, Progress("Write"));
        EXPECT_EQ((Line{LogRed, "p2kapi.FileWrite: failed"}), log.lines.back());
        EXPECT_FALSE(Logged(LogGreen, "p2kapi.FileWrite: ok"));
        api->FileClose();
        // Drops the bytes that arrived before the failure, so the next case begins with an empty
        // file.
        phone.Put("a/f.bin", "");
    }
}

TEST_F(P2KApiTest, AShortReadIsAFailure)
{
    const std::string bytes = Pattern(3000);
    phone.Put("a/f.bin", bytes);
    std::string back(3000, '\0');

    // The second read gives 512 of 1024 bytes, and the third is never tried.
    Restart("File_Read:2:short");
    ASSERT_EQ(0, api->FileCreate("/a/f.bin", 2));
    EXPECT_EQ(-1, api->FileRead(&back[0], 3000));
    EXPECT_EQ((std::vector<std::string>{"File_Read(1024) = 1024", "File_Read(1024) = 512"}),
              JournalOf(phone.JournalText(), "File_Read"));
    EXPECT_EQ((Line{LogRed, "p2kapi.FileRead: failed"}), log.lines.back());
    api->FileClose();

    // The phone's file is shorter than the caller thought.
    Restart("");
    ASSERT_EQ(0, api->FileCreate("/a/f.bin", 2));
    std::string more(5000, '\0');
    // After two full chunks 2952 bytes are still wanted, so the third call asks for 1024 and gets
    // the 952 that are left. All 3000 bytes of the file have arrived by then, but fewer than asked
    // for is a failure.
    EXPECT_EQ(-1, api->FileRead(&more[0], 5000));
    EXPECT_EQ((std::vector<std::string>{"File_Read(1024) = 1024", "File_Read(1024) = 1024",
                                        "File_Read(1024) = 952"}),
              JournalOf(phone.JournalText(), "File_Read"));
    EXPECT_FALSE(Logged(LogGreen, "p2kapi.FileRead: ok"));
    api->FileClose();
}

TEST_F(P2KApiTest, APhoneThatGoesAwayMidTransferFailsTheTransfer)
{
    const std::string bytes = Pattern(4097);
    // Compared at the end to show that a broken write leaves the caller's bytes unchanged.
    const std::string copy = bytes;
    // The line for a chunk comes after its library call. When 25% appears the second chunk is
    // already written, so cutting the connection here makes the third one fail and leaves 2 x 1024
    // = 2048 bytes on the phone.
    log.onLine = [&](const std::string& text) {
        if (text == "Write /a/f.bin - 25%")
            phone.Disconnect();
    };
    ASSERT_EQ(0, api->FileCreate("/a/f.bin", 2));
    EXPECT_EQ(-1, api->FileWrite(bytes.data(), int(bytes.size())));
    EXPECT_EQ((std::vector<std::string>{"File_Write(1024) = 1024", "File_Write(1024) = 1024",
                                        "File_Write(1024) = -1"}),
              JournalOf(phone.JournalText(), "File_Write"));
    EXPECT_EQ((Line{LogRed, "p2kapi.FileWrite: failed"}), log.lines.back());
    // With the phone gone the close fails as well, so callers cannot count on a 0 here.
    EXPECT_EQ(-1, api->FileClose());
    EXPECT_EQ(0, api->GetStatus());
    EXPECT_EQ(copy, bytes);
    EXPECT_EQ(2048u, phone.Get("a/f.bin").size());
    log.onLine = nullptr;

    phone.Connect();
    // Here the library drops the connection itself, during the second read. The transfer must stop
    // there and not go on to the remaining chunks.
    Restart("File_Read:2:disconnect");
    std::string back(4097, '\0');
    ASSERT_EQ(0, api->FileCreate("/a/f.bin", 2));
    EXPECT_EQ(-1, api->FileRead(&back[0], 4097));
    EXPECT_EQ(2u, JournalOf(phone.JournalText(), "File_Read").size());
    EXPECT_EQ((Line{LogRed, "p2kapi.FileRead: failed"}), log.lines.back());
    // The simulated connection is an entry named "connected" in the phone folder.
    EXPECT_FALSE(phone.Exists("connected"));
}

TEST_F(P2KApiTest, LogsEachOperationWithItsResult)
{
    phone.Put("a/old.gif", "x");
    // The rows form one story and their order matters. The folder is made before the file in it,
    // the second close finds nothing open, and DirectoryDelete is tried while Blue.ski is still
    // inside and again once it is deleted. The final count of 1 is old.gif. The calls are wrapped
    // in lambdas so that they run in the loop and not while the table is being built.
    const struct {
        std::function<int()> call;
        int result;
        std::vector<Line> lines;
    } cases[] = {
        {[&] { return api->DirectoryCreate("/a/Blue/", 2); }, 0,
         {{LogBlack, "p2kapi.DirectoryCreate: /a/Blue/, 0x00000002"}, {LogGreen, "p2kapi.DirectoryCreate: ok"}}},
        {[&] { return api->FileCreate("/a/none/x.gif", 0); }, -1,
         {{LogBlack, "p2kapi.FileCreate|Open: /a/none/x.gif, 0x00000000"}, {LogRed, "p2kapi.FileCreate|Open: failed"}}},
        {[&] { return api->FileCreate("/a/Blue/Blue.ski", 0x10); }, 0,
         {{LogBlack, "p2kapi.FileCreate|Open: /a/Blue/Blue.ski, 0x00000010"}, {LogGreen, "p2kapi.FileCreate|Open: ok"}}},
        {[&] { return api->FileClose(); }, 0, {{LogBlack, "p2kapi.FileClose:"}, {LogGreen, "p2kapi.FileClose: ok"}}},
        {[&] { return api->FileClose(); }, -1, {{LogBlack, "p2kapi.FileClose:"}, {LogRed, "p2kapi.FileClose: failed"}}},
        {[&] { return api->DirectoryDelete("/a/Blue"); }, -1,
         {{LogBlack, "p2kapi.DirectoryDelete: /a/Blue"}, {LogRed, "p2kapi.DirectoryDelete: failed"}}},
        {[&] { return api->FileDelete("/a/blue/BLUE.SKI"); }, 0,
         {{LogBlack, "p2kapi.FileDelete: /a/blue/BLUE.SKI"}, {LogGreen, "p2kapi.FileDelete: ok"}}},
        {[&] { return api->DirectoryDelete("/a/Blue/"); }, 0,
         {{LogBlack, "p2kapi.DirectoryDelete: /a/Blue/"}, {LogGreen, "p2kapi.DirectoryDelete: ok"}}},
        {[&] { return api->GetVolFreeSpace("/c/"); }, 16777216,
         {{LogBlack, "p2kapi.GetVolFreeSpace: /c/"}, {LogGreen, "p2kapi.GetVolFreeSpace: 16777216, ok"}}},
        {[&] { return api->GetVolFreeSpace("/q/"); }, -1,
         {{LogBlack, "p2kapi.GetVolFreeSpace: /q/"}, {LogRed, "p2kapi.GetVolFreeSpace: failed"}}},
        {[&] { return api->FileGetCountEx("/a/*"); }, 1,
         {{LogBlack, "p2kapi.FileGetCountEx: /a/*"},
          {LogBlack, "Loading files list..."},
          {LogGreen, "p2kapi.FileGetCountEx: 1, ok"}}},
        {[&] { return api->Restart(); }, 0, {{LogBlack, "p2kapi.Restart:"}, {LogGreen, "p2kapi.Restart: ok"}}},
    };
    for (const auto& c : cases) {
        log.lines.clear();
        EXPECT_EQ(c.result, c.call()) << c.lines.front().text;
        // LastResult has to repeat the returned value, for counts and sizes as well as for 0 and
        // -1.
        EXPECT_EQ(c.result, api->LastResult()) << c.lines.front().text;
        EXPECT_EQ(c.lines, log.lines);
    }
}

TEST_F(P2KApiTest, VolumeListGoesToTheDefaultBufferWhenNoneIsGiven)
{
    EXPECT_STREQ("", api->DefaultBuffer());
    EXPECT_EQ(2, api->GetVolInfo(nullptr));
    // Volumes are separated by the byte 0xFE, with none after the last. The log shows a space in
    // its place.
    EXPECT_STREQ("/a\xFE/c", api->DefaultBuffer());
    EXPECT_EQ((std::vector<Line>{{LogBlack, "p2kapi.GetVolInfo: 0x00000000"},
                                 {LogGreen, "p2kapi.GetVolInfo: 2, /a /c, ok"}}),
              log.lines);
    char own[P2K_VOLUME_LIST_MAX];
    log.lines.clear();
    // The volumes are folders of the simulated phone, so removing one shortens the list to a
    // single name without a separator.
    rmdir(phone.Local("c").c_str());
    EXPECT_EQ(1, api->GetVolInfo(own));
    EXPECT_STREQ("/a", own);
    // With a buffer of the caller's own the log shows its address, where the null above was
    // printed as zeros.
    EXPECT_TRUE(IsAddressLine(log.lines[0].text, "p2kapi.GetVolInfo: ", "")) << log.lines[0].text;
    EXPECT_EQ((Line{LogGreen, "p2kapi.GetVolInfo: 1, /a, ok"}), log.lines[1]);
}

TEST_F(P2KApiTest, FileListNeverOverrunsTheRecords)
{
    for (const char* name : {"a/1", "a/2", "a/3", "c/4", "c/5"})
        phone.Put(name, "z");
    std::vector<PhoneFileRecord> records(6);
    // A known filling shows which records were written: any that stay untouched read 0x55555555 as
    // their size.
    memset(records.data(), 0x55, records.size() * sizeof(PhoneFileRecord));
    int count = api->FileGetCountEx("/*");
    ASSERT_EQ(5, count);
    log.lines.clear();
    // Five files are on offer and there is room for three. The library is asked for three only, so
    // it has no chance to write past the end. The cut is logged in red, yet the call still
    // succeeds with 3.
    EXPECT_EQ(3, api->FileGetList(records.data(), count, 3));
    EXPECT_TRUE(IsAddressLine(log.lines[0].text, "p2kapi.FileGetList: ", ", 5")) << log.lines[0].text;
    EXPECT_EQ((std::vector<Line>{{LogBlack, "Loading files list..."},
                                 {LogRed, "p2kapi.FileGetList: 5 files do not fit, listing 3"},
                                 {LogGreen, "p2kapi.FileGetList: 3, ok"}}),
              std::vector<Line>(log.lines.begin() + 1, log.lines.end()));
    EXPECT_EQ((std::vector<std::string>{"File_List(3) = 3"}), JournalOf(phone.JournalText(), "File_List"));
    EXPECT_STREQ("/a/1", records[0].path);
    EXPECT_STREQ("/a/3", records[2].path);
    for (size_t i = 3; i < records.size(); ++i)
        EXPECT_EQ(0x55555555u, records[i].size) << i;

    // A failed count lists nothing.
    log.lines.clear();
    // FileGetCountEx answers -1 on failure, and passing that straight on must not turn into a huge
    // count. It lists nothing and succeeds with 0, whereas a null record pointer with a count of 1
    // fails.
    EXPECT_EQ(0, api->FileGetList(records.data(), -1, 6));
    EXPECT_EQ((Line{LogGreen, "p2kapi.FileGetList: 0, ok"}), log.lines.back());
    EXPECT_EQ(-1, api->FileGetList(nullptr, 1, 1));
}

TEST_F(P2KApiTest, ReadsSeemRecordsIntoTheCallersRoom)
{
    phone.MakeFolder("seem");
    // The length is given because the text holds zero bytes, two bytes to a character; a bare
    // literal would be taken as empty.
    phone.Put("seem/0300_0001.bin", std::string("\0B\0l\0u\0e", 8));
    phone.Put("seem/0308_0001.bin", "");
    std::vector<char> buffer(kSeemBufferSize, 0x7F);
    EXPECT_EQ(8, api->SeemRead(0x300, 1, 0, 0, buffer.data(), kSeemBufferSize));
    // Eight bytes of record, then two zero bytes that end the two-byte text, then the old filling.
    // The returned 8 does not include the ending, so the room must.
    EXPECT_EQ(std::string("\0B\0l\0u\0e\0\0\x7F", 11), std::string(buffer.data(), 11));
    EXPECT_TRUE(IsAddressLine(log.lines[0].text, "p2kapi.SeemRead: 0300, 0001, 0, 0, ", "")) << log.lines[0].text;
    EXPECT_EQ((Line{LogGreen, "p2kapi.SeemRead: 8: ok"}), log.lines.back());

    // An empty record leaves no stale name behind.
    EXPECT_EQ(0, api->SeemRead(0x308, 1, 0, 0, buffer.data(), kSeemBufferSize));
    EXPECT_EQ(0, buffer[0]);
    // This byte held 'B' from the record before, so it is the one that proves the ending was
    // written. The first byte was zero already.
    EXPECT_EQ(0, buffer[1]);

    log.lines.clear();
    // Filled afresh to show that a failed read leaves the buffer alone, without even an ending.
    buffer.assign(buffer.size(), 0x7F);
    EXPECT_EQ(-1, api->SeemRead(0x30A, 1, 0, 0, buffer.data(), kSeemBufferSize));
    EXPECT_EQ((Line{LogRed, "p2kapi.SeemRead: failed"}), log.lines.back());
    EXPECT_EQ(0x7F, buffer[0]);

    // More bytes than the room: refused before the library is asked.
    phone.ClearJournal();
    // 64 bytes are asked for with room for 16.
    EXPECT_EQ(-1, api->SeemRead(0x300, 1, 0, 64, buffer.data(), 16));
    EXPECT_TRUE(JournalOf(phone.JournalText(), "Seem_Read").empty());
    EXPECT_EQ(-1, api->SeemRead(0x300, 1, 0, 0, nullptr, 16));

    // A record longer than the room never reaches past it.
    phone.Put("seem/0300_0002.bin", std::string(100, 'L'));
    // Twice the room that is passed on, so the upper 32 bytes act as a guard. The full comparison
    // also shows that nothing was copied into the lower half: a record that does not fit is
    // refused, not cut.
    std::vector<char> small(64, 0x11);
    EXPECT_EQ(-1, api->SeemRead(0x300, 2, 0, 0, small.data(), 32));
    EXPECT_TRUE(Logged(LogRed, "p2kapi.SeemRead: record of 100 bytes does not fit 32"));
    EXPECT_EQ(std::vector<char>(64, 0x11), small);
}

TEST_F(P2KApiTest, AForeignLibrarysOverlongAnswersAreCut)
{
    CP2KApi partial(&log);
    // Init fails on this library, as it must, but the calls bound before the gap still reach it.
    // Its answers are longer than the interface allows.
    partial.Init("p2kapi2_partial.dll");
    std::vector<PhoneFileRecord> records(3);
    log.lines.clear();
    EXPECT_EQ(3, partial.FileGetList(records.data(), 3, 3));
    for (const PhoneFileRecord& record : records)
        EXPECT_EQ(std::string(P2K_PATH_MAX - 1, 'x'), record.path);
    EXPECT_TRUE(Logged(LogRed, "p2kapi.FileGetList: 3 paths too long, cut"));

    // The 16 extra bytes lie beyond the size passed in.
    std::vector<char> buffer(kSeemBufferSize + 16, 0x11);
    log.lines.clear();
    EXPECT_EQ(-1, partial.SeemRead(0x300, 9, 0, 0, buffer.data(), kSeemBufferSize));
    EXPECT_TRUE(Logged(LogRed, "p2kapi.SeemRead: record of 30000 bytes does not fit 20000"));
    EXPECT_EQ(0x11, buffer[0]);
    EXPECT_EQ(-1, partial.SeemRead(0x300, 1, 0, 0, buffer.data(), 100));
    EXPECT_EQ(0x11, buffer[0]);
    // The longest permitted record fits with its two zero bytes behind it, and the byte after
    // those keeps its filling. Shrinking kSeemBufferSize below that sum would make this read fail.
    EXPECT_EQ(P2K_SEEM_RECORD_MAX, partial.SeemRead(0x300, 1, 0, 0, buffer.data(), kSeemBufferSize));
    EXPECT_EQ('S', buffer[P2K_SEEM_RECORD_MAX - 1]);
    EXPECT_EQ(0, buffer[P2K_SEEM_RECORD_MAX]);
    EXPECT_EQ(0x11, buffer[P2K_SEEM_RECORD_MAX + 2]);
}

TEST_F(P2KApiTest, ACallFromTheLogDuringACallNeverReachesTheLibrary)
{
    const std::string bytes = Pattern(3000);
    // The starting values are ones the calls should not give, so a hook that never ran would fail
    // the checks below.
    int nested = 0;
    int status = -2;
    log.onLine = [&](const std::string& text) {
        // Logged after the second of three chunks, so a write is in progress and one chunk is
        // still to come.
        if (text == "Write /a/f.bin - 34%") {
            nested = api->FileDelete("/a/f.bin");
            status = api->GetStatus();
        }
    };
    ASSERT_EQ(0, api->FileCreate("/a/f.bin", 2));
    // The refused delete must not disturb the outer write, which carries on and returns its own
    // last chunk, 3000 - 2048 = 952.
    EXPECT_EQ(952, api->FileWrite(bytes.data(), 3000));
    api->FileClose();
    EXPECT_EQ(-1, nested);
    // GetStatus still answers during a transfer, so a status display may ask at any point of it.
    EXPECT_EQ(1, status);
    EXPECT_TRUE(Logged(LogRed, "p2kapi.FileDelete: failed"));
    EXPECT_TRUE(JournalOf(phone.JournalText(), "File_Delete").empty());
    EXPECT_EQ(bytes, phone.Get("a/f.bin"));
}

TEST_F(P2KApiTest, OneCommandAtATimeAndRefreshesWaitForIt)
{
    std::vector<std::string> order;
    {
        PhoneCommandGuard first(*api);
        ASSERT_TRUE(first.Acquired());
        EXPECT_TRUE(api->Busy());
        // A second guard does not wait for the first. Callers have to check Acquired() and give up
        // if it is false.
        PhoneCommandGuard second(*api);
        EXPECT_FALSE(second.Acquired());
        // Held back until the command is over; the recorded order shows it runs when the first
        // guard is destroyed.
        api->DeferUntilIdle([&] { order.push_back("refresh"); });
        EXPECT_TRUE(order.empty());
        order.push_back("command ends");
    }
    EXPECT_FALSE(api->Busy());
    EXPECT_EQ((std::vector<std::string>{"command ends", "refresh"}), order);

    // With nothing running there is nothing to wait for, and the function is called before
    // DeferUntilIdle returns.
    api->DeferUntilIdle([&] { order.push_back("at once"); });
    EXPECT_EQ("at once", order.back());

    // A refresh asked for while a bare call shows its log runs after it.
    order.clear();
    log.onLine = [&](const std::string& text) {
        // This is the first line Restart logs, so the call is still under way. The API counts as
        // busy although no guard was taken.
        if (text == "p2kapi.Restart:") {
            EXPECT_TRUE(api->Busy());
            PhoneCommandGuard during(*api);
            EXPECT_FALSE(during.Acquired());
            // Runs after the hook has returned, so it may use the test's variables but not the
            // hook's text or guard.
            api->DeferUntilIdle([&] {
                // The last line at that moment is the result, so a refresh starts after the call
                // has been fully reported and can use the phone itself.
                order.push_back("refresh after " + log.lines.back().text);
                EXPECT_FALSE(api->Busy());
            });
        }
    };
    EXPECT_EQ(0, api->Restart());
    EXPECT_EQ((std::vector<std::string>{"refresh after p2kapi.Restart: ok"}), order);
}

// The callback is a plain function with no argument for context, so what it reports has to be kept
// outside the test. The lock is there because the report may come from another thread.
std::mutex reportsLock;
std::condition_variable reportsChanged;
std::vector<int> reports;

void RecordConnection(int connected)
{
    std::lock_guard<std::mutex> hold(reportsLock);
    reports.push_back(connected);
    reportsChanged.notify_all();
}

TEST_F(P2KApiTest, InitMonitorHandsTheCallbackToTheLibrary)
{
    reports.clear();
    EXPECT_EQ(0, api->InitMonitor(RecordConnection));
    EXPECT_TRUE(IsAddressLine(log.lines[0].text, "p2kapi.InitMonitor: ", "")) << log.lines[0].text;
    EXPECT_EQ((Line{LogGreen, "p2kapi.InitMonitor: ok"}), log.lines[1]);
    {
        std::unique_lock<std::mutex> hold(reportsLock);
        // The wait gives up the lock while it sleeps, so the callback can get in. Checking the
        // list first covers a report that came before the wait began, and the 20 seconds are only
        // an upper bound.
        EXPECT_TRUE(reportsChanged.wait_for(hold, std::chrono::seconds(20), [] { return !reports.empty(); }));
        EXPECT_EQ(1, reports.front());
    }
    // Takes the callback away again before the next step.
    EXPECT_EQ(0, api->InitMonitor(nullptr));

    // Each InitMonitor call reads the setting anew, so this fault works without a restart.
    setenv("P2K_PHONE_FAIL", "P2K_Init:1", 1);
    log.lines.clear();
    EXPECT_EQ(-1, api->InitMonitor(RecordConnection));
    EXPECT_EQ((Line{LogRed, "p2kapi.InitMonitor: failed"}), log.lines.back());
}

} // namespace
