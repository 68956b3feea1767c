/*
 * Runs patching in the phone and loading a lone skin file through CheckEveryFault, which repeats
 * the command with each of its phone calls made to fail.
 */
#include "phone_write_faults.h"

namespace {

TEST_F(PhoneWriteFaults, PatchInPhone)
{
    Tree before = phoneWithPicture;
    before["c/mobile/skins/Red/"] = "";
    // More than 1,100 bytes, so the file takes more than one chunk.
    before["c/mobile/skins/Red/Red.ski"] = "1 head\r\n" + std::string(1100, 'r') + "\r\n";
    CheckEveryFault(before, [this] {
        SelectSkin("Red");
        Click(&TForm1::sm5Click);
    });
}

TEST_F(PhoneWriteFaults, LoadOnly)
{
    SmallSkinOnDisk(local);
    Tree before = phoneWithPicture;
    before["c/mobile/skins/Blue/"] = "";
    before["c/mobile/skins/Blue/Blue.ski"] = "1 older\n";
    before["c/mobile/skins/Blue/Blue.dat"] = "archive";
    CheckEveryFault(before, [this] {
        dialogs.fileAnswers.push_back({wxString(local + "Blue.ski")});
        Click(&TForm1::sm7Click);
    });
}

}  // namespace
