#include "phone_write_faults.h"

namespace {

// A skin renamed onto another one's name replaces it whole or not at all;
// the list and the status bar say which.
TEST_F(PhoneWriteFaults, RenameOntoAnExistingSkin)
{
    Tree before = phoneWithPicture;
    before["c/mobile/skins/Blue/"] = "";
    before["c/mobile/skins/Blue/Blue.ski"] = "1 blue\n";
    before["c/mobile/skins/Blue/Blue.dat"] = "blue archive";
    before["c/mobile/skins/Red/"] = "";
    before["c/mobile/skins/Red/Red.ski"] = "1 red\n";
    before["c/mobile/skins/Red/Red1.dat"] = "only Red has it";
    CheckEveryFault(before, [this] {
        SelectSkin("Blue");
        dialogs.textAnswers.push_back("Red");
        Click(&TForm1::BitBtnClick);
    });
}

}  // namespace
