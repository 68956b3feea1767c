#include "phone_write_faults.h"

namespace {

// An older install of the skin comes back whole when the new one fails.
TEST_F(PhoneWriteFaults, InstallOverAnOlderOne)
{
    SmallSkinOnDisk(local);
    Tree before = phoneWithPicture;
    before["c/mobile/skins/Blue/"] = "";
    before["c/mobile/skins/Blue/Blue.ski"] = "1 older\n";
    before["c/mobile/skins/Blue/Blue.dat"] = "older archive";
    before["c/mobile/skins/Blue/old.gif"] = "only in the older install";
    CheckEveryFault(before, [this] { Install("Blue.ski"); });
}

}  // namespace
