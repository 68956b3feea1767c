#include "skin_commands.h"

#include "phone_command_faults.h"

namespace {

class SkinRenameFaults : public PhoneWriteFaults {
protected:
    std::function<void()> Rename(const std::string& from, const std::string& to)
    {
        return [this, from, to] {
            rows.Select({from});
            dialogs.textAnswers.push_back(wxString(to));
            CommandContext context = Context();
            RenameSelectedSkins(context, rows);
        };
    }
};

// A rename moves a skin folder whole or not at all: the files of the folder
// it replaces, and the old folder itself, come back with the rest.
TEST_F(SkinRenameFaults, SkinRename)
{
    const Tree before = PhoneWith({{"a/mobile/skins/Old/", ""},
                                   {"a/mobile/skins/Old/Old.ski", std::string(1100, 'k')},
                                   {"a/mobile/skins/Old/Old1.dat", "archive"}});
    CheckEveryFault(before, Rename("Old", "New"), Outcome::Whole);
}

TEST_F(SkinRenameFaults, SkinRenameOntoAnExistingSkin)
{
    const Tree before = PhoneWith({{"a/mobile/skins/Blue/", ""},
                                   {"a/mobile/skins/Blue/Blue.ski", std::string(1100, 'b')},
                                   {"a/mobile/skins/Blue/Blue.dat", "blue archive"},
                                   {"a/mobile/skins/Red/", ""},
                                   {"a/mobile/skins/Red/Red.ski", "1 red\n"},
                                   {"a/mobile/skins/Red/Red.dat", std::string(700, 'r')},
                                   {"a/mobile/skins/Red/Red1.dat", "only Red has it"}});
    CheckEveryFault(before, Rename("Blue", "Red"), Outcome::Whole);
}

// The phone knows "Red" and "red" as one name: the files wait in a folder
// of their own while the old folder goes and the new one is made, and a
// fault in either half puts back the old tree whole, folder name and file
// names in their old case, never the one in the other's folder.
TEST_F(SkinRenameFaults, SkinRenameChangingCaseOnly)
{
    const Tree before = PhoneWith({{"a/mobile/skins/Red/", ""},
                                   {"a/mobile/skins/Red/Red.ski", "1 red\n"},
                                   {"a/mobile/skins/Red/Red1.dat", "archive"}});
    CheckEveryFault(before, Rename("Red", "red"), Outcome::Whole);
}

// A rename cut off by the phone going away is put back whole at the next
// connect: every file comes back, so no journal is set aside as holding
// what could not be put back, and no red line but the replay's first says
// otherwise.
TEST_F(SkinRenameFaults, ARenamePutBackWholeKeepsNoJournalAside)
{
    const Tree before = PhoneWith({{"a/mobile/skins/Red/", ""}, {"a/mobile/skins/Red/Red.ski", "1 red\n"}});
    phone.PutTree(before);
    ListPhone();
    StartPhone("File_Write:1:disconnect");
    Rename("Red", "red")();
    phone.Connect();
    StartPhone("");
    log.lines.clear();
    EXPECT_TRUE(RecoverPhoneFiles(*api));
    EXPECT_EQ(phone.Tree(), before);
    EXPECT_TRUE(log.Has(LogBlack, "Put back as it was: /a/mobile/skins/Red/Red.ski"));
    for (size_t i = 1; i < log.lines.size(); ++i)
        EXPECT_NE(log.lines[i].colour, LogRed) << log.lines[i].text;
    EXPECT_FALSE(std::filesystem::exists(home + "drovak.journal.not-put-back"));
}

}  // namespace
