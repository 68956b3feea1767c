#include "skin_install_commands.h"

#include "phone_command_fixture.h"

#include <functional>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

// The "SKI patches" choice as a form hands it, answered without a window;
// each question notes how many file questions came before it.
class SkinInstallCommands : public PhoneCommandTest {
protected:
    struct Choice {
        bool copyChecks;
        size_t questionsBefore;
    };

    CommandContext ContextWithChoice()
    {
        CommandContext context = Context();
        context.chooseScripts = [this](bool copyChecks) {
            choices.push_back({copyChecks, dialogs.requests.size()});
            return confirm;
        };
        context.copyScriptChecks = [this] { checksCopied.push_back(dialogs.requests.size()); };
        return context;
    }

    // The skin Blue installed, and a newer Blue.ski on disk.
    void BlueOnPhoneAndDisk()
    {
        phone.MakeFolder("a/mobile/skins/Blue");
        phone.Put("a/mobile/skins/Blue/Blue.ski", "1 head\r\n");
        std::ofstream(local + "Blue.ski", std::ios::binary) << "1 head\r\nnew\r\n";
    }

    bool confirm = true;
    std::vector<Choice> choices;
    std::vector<size_t> checksCopied;
};

// Each command asks for the scripts before anything else; the list closed
// without OK ends it with nothing asked, written or logged.
TEST_F(SkinInstallCommands, TheScriptsComeFirstAndTheListClosedEndsTheCommand)
{
    BlueOnPhoneAndDisk();
    struct Case {
        const char* command;
        bool copiesChecksAtOnce;
        std::function<void(CommandContext&)> run;
    };
    const Case cases[] = {
        {"Install", true, [](CommandContext& context) { InstallChosenSkin(context); }},
        {"Load only", true, [](CommandContext& context) { LoadOnlyChosenSkinFile(context); }},
        {"Patch in phone", true, [this](CommandContext& context) { PatchSelectedSkinsInPhone(context, rows); }},
        {"Patch on disk", false, [](CommandContext& context) { PatchChosenSkinOnDisk(context); }},
    };
    const auto before = phone.Tree();
    confirm = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        ListPhone();
        rows.Select({"Blue"});
        choices.clear();
        dialogs.fileAnswers.push_back({wxString(local + "Blue.ski")});
        CommandContext context = ContextWithChoice();
        c.run(context);
        ASSERT_EQ(choices.size(), 1u);
        EXPECT_EQ(choices[0].copyChecks, c.copiesChecksAtOnce);
        EXPECT_TRUE(dialogs.requests.empty());
        EXPECT_TRUE(checksCopied.empty());
        EXPECT_TRUE(log.lines.empty()) << log.lines.front().text;
        EXPECT_EQ(phone.Tree(), before);
        EXPECT_EQ(LocalText("Blue.ski"), "1 head\r\nnew\r\n");
        EXPECT_FALSE(LocalExists("Blue.ski.backup"));
        EXPECT_EQ(SkinsChanged, 0);
        dialogs.fileAnswers.clear();
    }
}

// A phone that does not tell its free space is taken neither for full nor
// for empty: nothing is written, and the command ends with that in red.
TEST_F(SkinInstallCommands, WithoutTheFreeSpaceNothingIsWritten)
{
    BlueOnPhoneAndDisk();
    struct Case {
        const char* command;
        std::function<void(CommandContext&)> run;
        const char* last;
        size_t boxes;
    };
    const char notRead[] = "The phone's free space could not be read; nothing is written to the phone.";
    const char notPatched[] = "Not patched: Blue";
    const Case cases[] = {
        {"Install", [](CommandContext& context) { InstallChosenSkin(context); }, notRead, 1},
        {"Load only", [](CommandContext& context) { LoadOnlyChosenSkinFile(context); }, "Not loaded: Blue", 0},
        {"Patch in phone", [this](CommandContext& context) { PatchSelectedSkinsInPhone(context, rows); }, notPatched,
         0},
    };
    const auto before = phone.Tree();
    freeSpace = -1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        ListPhone();
        rows.Select({"Blue"});
        dialogs.requests.clear();
        dialogs.fileAnswers.push_back({wxString(local + "Blue.ski")});
        CommandContext context = ContextWithChoice();
        c.run(context);
        dialogs.fileAnswers.clear();
        size_t boxes = 0;
        for (const auto& request : dialogs.requests)
            if (request.kind == ScriptedDialogs::Request::MessageBox && request.text == notRead)
                ++boxes;
        EXPECT_EQ(boxes, c.boxes);
        EXPECT_EQ(phone.Tree(), before);
        EXPECT_EQ(LastLog(), c.last);
        EXPECT_EQ(log.lines.back().colour, LogRed);
        EXPECT_TRUE(log.Has(LogRed, c.boxes ? notRead : "The phone's free space could not be read; "
                                                        "/a/mobile/skins/Blue/Blue.ski is left as it was"));
    }
}

// A phone that tells no room may be over its quota by any amount: what the
// old skin file frees is not counted on, however large it is.
TEST_F(SkinInstallCommands, LoadOnlyCountsTheOldFileOnlyOnAPhoneWithRoom)
{
    const std::string old = "1 head\r\n" + std::string(200, 'o') + "\r\n";
    for (int free : {0, 1}) {
        SCOPED_TRACE(free);
        phone.MakeFolder("a/mobile/skins/Blue");
        phone.Put("a/mobile/skins/Blue/Blue.ski", old);
        std::ofstream(local + "Blue.ski", std::ios::binary) << "1 head\r\n";
        ListPhone();
        freeSpace = free;
        dialogs.fileAnswers.push_back({wxString(local + "Blue.ski")});
        CommandContext context = ContextWithChoice();
        LoadOnlyChosenSkinFile(context);
        EXPECT_EQ(phone.Get("a/mobile/skins/Blue/Blue.ski") == old, free == 0);
        EXPECT_EQ(log.Has(LogRed, "No free space for the patched /a/mobile/skins/Blue/Blue.ski; it is left as it was"),
                  free == 0);
    }
}

// Patch on disk takes the checks only once a file is chosen: a file question
// cancelled leaves the scripts' flags as they were.
TEST_F(SkinInstallCommands, PatchOnDiskTakesTheChecksOnceTheFileIsChosen)
{
    std::ofstream(local + "Green.ski", std::ios::binary) << "a 1\r\n\tb 2\r\n";
    CommandContext context = ContextWithChoice();
    PatchChosenSkinOnDisk(context);
    EXPECT_EQ(dialogs.requests.size(), 1u) << "the file was asked for";
    EXPECT_TRUE(checksCopied.empty());
    EXPECT_FALSE(LocalExists("Green.ski.backup"));

    dialogs.fileAnswers.push_back({wxString(local + "Green.ski")});
    PatchChosenSkinOnDisk(context);
    EXPECT_EQ(checksCopied, std::vector<size_t>{2}) << "after the second file question";
    EXPECT_EQ(LocalText("Green.ski.backup"), "a 1\r\n\tb 2\r\n");
    EXPECT_EQ(LocalText("Green.ski"), "a 1\nb 2\n");
    EXPECT_EQ(LastLog(), "Ready");
}

// A backup or skin file that cannot be written (a FIFO is not written over)
// leaves the skin file as it was, and the command ends with it in red.
TEST_F(SkinInstallCommands, PatchOnDiskThatCannotWriteEndsWithIt)
{
    struct Case {
        const char* fifo;
        const char* skin;  // Green.ski afterwards
    };
    const Case cases[] = {{"Green.ski.backup", "a 1\r\n"}, {"Green.ski", nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fifo);
        fs::remove(local + "Green.ski");
        fs::remove(local + "Green.ski.backup");
        if (c.skin)
            std::ofstream(local + "Green.ski", std::ios::binary) << c.skin;
        ASSERT_EQ(mkfifo((local + c.fifo).c_str(), 0600), 0);
        dialogs.fileAnswers.push_back({wxString(local + "Green.ski")});
        CommandContext context = ContextWithChoice();
        PatchChosenSkinOnDisk(context);
        if (c.skin)
            EXPECT_EQ(LocalText("Green.ski"), c.skin);
        EXPECT_EQ(fs::status(local + c.fifo).type(), fs::file_type::fifo);
        EXPECT_EQ(LastLog(), "Not patched: " + local + "Green.ski");
        EXPECT_EQ(log.lines.back().colour, LogRed);
    }
}

}  // namespace
