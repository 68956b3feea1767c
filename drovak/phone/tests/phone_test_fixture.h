#pragma once
// What the tests over a phone share: a simulated phone, the phone layer over
// it, scripted dialogs, a log, and the phone view's lists built from the
// phone.
#include "cp1251.h"
#include "fixed_text.h"
#include "manager_globals.h"
#include "p2k_api.h"
#include "phone_view.h"

#include "dialogs_seam.h"
#include "phone_test_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <unistd.h>
#include <string>
#include <vector>

class RecordingLog : public LogSink {
public:
    struct Line {
        int colour;
        std::string text;
        // A line that may name local files: as written, in UTF-8.
        std::string shown;
    };
    void LogText(int colour, const std::string& text) override { lines.push_back({colour, text, std::string()}); }
    void LogShownText(int colour, const wxString& text) override
    {
        lines.push_back({colour, WxToCp1251(text), std::string(text.utf8_str())});
    }
    bool Has(int colour, const std::string& text) const
    {
        return std::any_of(lines.begin(), lines.end(),
                           [&](const Line& l) { return l.colour == colour && l.text == text; });
    }
    std::vector<Line> lines;
};

class PhoneTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetLogSink(&log);
        local = phone.Root() + ".local/";
        std::filesystem::create_directories(local);
        // The program folder, where the journal of phone changes lies; the
        // manager takes it once per run.
        home = std::filesystem::temp_directory_path().string() + "/drovak-home-" + std::to_string(getpid()) + "/";
        setenv("DROVAK_HOME", home.c_str(), 1);
        std::filesystem::create_directories(home);
        std::filesystem::remove(home + "drovak.journal");
        for (const char* folder : {"a/mobile", "a/mobile/skins", "a/mobile/picture", "a/mobile/system", "c/mobile",
                                   "c/mobile/skins", "c/mobile/picture"})
            phone.MakeFolder(folder);
        CopyFixedText(PhoneSkinsPath, sizeof PhoneSkinsPath, "/a/mobile/skins/");
        CopyFixedText(PhonePictureDir, sizeof PhonePictureDir, "/a/mobile/picture/");
        FileAttributes = 2;
        FolderAttributes = 2;
        PictureFileAttributes = 0;
        SkinsChanged = 0;
        StartPhone("");
    }
    void TearDown() override
    {
        SetLogSink(nullptr);
        SkinFiles.Clear();
        SkinDirs.Clear();
        PictureFiles.Clear();
        unsetenv("P2K_PHONE_FAIL");
        unsetenv("P2K_PHONE_QUOTA");
        std::error_code ignored;
        std::filesystem::remove_all(local, ignored);
        std::filesystem::remove_all(home, ignored);
    }

    // The library reads its faults and quota when the monitor starts.
    void StartPhone(const char* faults, const char* quota = nullptr)
    {
        setenv("P2K_PHONE_FAIL", faults, 1);
        if (quota)
            setenv("P2K_PHONE_QUOTA", quota, 1);
        api.reset(new CP2KApi(&log));
        ASSERT_TRUE(api->Init("p2kapi2.dll"));
        ASSERT_EQ(0, api->InitMonitor(nullptr));
        phone.ClearJournal();
        log.lines.clear();
    }

    // The phone view's lists as a refresh builds them, here from every file
    // of the phone; the listing leaves no trace in the journal or the log.
    void ListPhone()
    {
        int count = ListPhoneFiles(*api, "/*", PhoneFileList);
        EXPECT_EQ(BuildSkinLists(count), "");
        BuildPictureList(count);
        phone.ClearJournal();
        log.lines.clear();
    }

    std::string LocalText(const std::string& relative) const
    {
        std::ifstream in(local + relative, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    bool LocalExists(const std::string& relative) const { return std::filesystem::exists(local + relative); }

    // The journal lines of one entry point.
    std::vector<std::string> Calls(const std::string& entryPoint) const
    {
        std::vector<std::string> calls;
        std::istringstream in(phone.JournalText());
        std::string line;
        while (std::getline(in, line))
            if (line.compare(0, entryPoint.size() + 1, entryPoint + "(") == 0)
                calls.push_back(line);
        return calls;
    }
    std::vector<std::string> LogTexts() const
    {
        std::vector<std::string> texts;
        for (const RecordingLog::Line& l : log.lines)
            texts.push_back(l.text);
        return texts;
    }
    std::string LastLog() const { return log.lines.empty() ? std::string() : log.lines.back().text; }

    PhoneTestFolder phone;
    RecordingLog log;
    ScopedScriptedDialogs dialogs;
    std::unique_ptr<CP2KApi> api;
    std::string local;
    std::string home;
};
