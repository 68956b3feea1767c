/*
 * Checks how running editors notice each other through numbered slots and a shared settings file.
 * An instance holds one slot, and the record under that slot's key names its skin. A skin is busy
 * only if a slot other than the own one is held by a running process and its record has the same
 * path.
 */
#include "editor_settings.h"
#include "instance_registry.h"
#include "other_instance_process.h"
#include "settings_store.h"
#include "temp_program_folder.h"

#include <gtest/gtest.h>
#include <wx/init.h>

namespace {

class InstanceRegistryTest : public ::testing::Test {
protected:
    // Members are built in the order they are declared: wxWidgets has to be up first, and the slot
    // folder and the settings both need root.
    wxInitializer wx;
    ScratchFolder root;
    wxString slotFolder = root.File("run/quillmarrow/");
    SettingsStore config{root.File("user.conf"), ""};
};

TEST_F(InstanceRegistryTest, OnlyInstanceUntilAnotherProcessHoldsASlot)
{
    InstanceSlots slots(slotFolder, "quillmarrow_");
    ASSERT_EQ(slots.TakeFirstFree(kInstanceSlotCount), 0);
    EXPECT_TRUE(IsOnlyRunningInstance(slots, 0));
    {
        // Holds slot 7 only within this block, so the slot is free again for the last check.
        OtherInstanceProcess other(slotFolder, 7);
        ASSERT_TRUE(other.Started());
        EXPECT_FALSE(IsOnlyRunningInstance(slots, 0));
    }
    EXPECT_TRUE(IsOnlyRunningInstance(slots, 0));
}

TEST_F(InstanceRegistryTest, SkinIsBusyOnlyWhileItsInstanceRuns)
{
    InstanceSlots slots(slotFolder, "quillmarrow_");
    ASSERT_EQ(slots.TakeFirstFree(kInstanceSlotCount), 0);
    config.Write(InstanceRecordKey(0), "/skins/own.ski");
    config.Write(InstanceRecordKey(3), "/skins/Blue.ski");
    config.Write(InstanceRecordKey(4), "/skins/left-by-crash.ski");

    struct Case {
        const char* path;
        bool free;
    };
    // Only slot 3 gets a running process; slot 4 has nothing but its record.
    OtherInstanceProcess other(slotFolder, 3);
    ASSERT_TRUE(other.Started());
    const Case cases[] = {
        {"/skins/Blue.ski", false},
        // Letter case counts: a different path.
        {"/skins/blue.ski", true},
        // Slot 4 runs no more: its record is stale.
        {"/skins/left-by-crash.ski", true},
        // The own record never blocks.
        {"/skins/own.ski", true},
        {"None", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsSkinFreeInOtherSlots(slots, config, 0, c.path), c.free) << c.path;
}

TEST_F(InstanceRegistryTest, RecordWrittenByAnotherStoreIsSeenAtOnce)
{
    InstanceSlots slots(slotFolder, "quillmarrow_");
    ASSERT_EQ(slots.TakeFirstFree(kInstanceSlotCount), 0);
    OtherInstanceProcess other(slotFolder, 1);
    ASSERT_TRUE(other.Started());
    EXPECT_TRUE(IsSkinFreeInOtherSlots(slots, config, 0, "/skins/a.ski"));
    // A second store on the same file plays the other process. config has already been asked once,
    // so an outdated copy of the file would miss the new record.
    SettingsStore otherInstanceConfig(root.File("user.conf"), "");
    otherInstanceConfig.Write(InstanceRecordKey(1), "/skins/a.ski");
    EXPECT_FALSE(IsSkinFreeInOtherSlots(slots, config, 0, "/skins/a.ski"));
    // The process still holds slot 1, so it is the record alone that frees the skin.
    otherInstanceConfig.Write(InstanceRecordKey(1), "None");
    EXPECT_TRUE(IsSkinFreeInOtherSlots(slots, config, 0, "/skins/a.ski"));
}

}  // namespace
