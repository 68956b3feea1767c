#include "skin_commands.h"

#include "phone_command_faults.h"

namespace {

// A rename moves the files one by one: each is in the old folder or the new
// one, whole.
TEST_F(PhoneWriteFaults, SkinRename)
{
    const Tree before = PhoneWith({{"a/mobile/skins/Old/", ""},
                                   {"a/mobile/skins/Old/Old.ski", std::string(1100, 'k')},
                                   {"a/mobile/skins/Old/Old1.dat", "archive"}});
    CheckEveryFault(before, [this] {
        rows.Select({"Old"});
        dialogs.textAnswers.push_back("New");
        CommandContext context = Context();
        RenameSelectedSkins(context, rows);
    });
}

}  // namespace
