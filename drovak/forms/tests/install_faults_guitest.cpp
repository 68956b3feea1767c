/*
 * Installs a small new skin under the shared check of write faults.
 */
#include "phone_write_faults.h"

namespace {

TEST_F(PhoneWriteFaults, InstallOfANewSkin)
{
    SmallSkinOnDisk(local);
    CheckEveryFault(phoneWithPicture, [this] { Install("Blue.ski"); });
}

}  // namespace
