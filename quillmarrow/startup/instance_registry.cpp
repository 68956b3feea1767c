/*
 * Answers questions about the other running editors from two sources: the slot locks tell which
 * instances are alive, the settings records which skin each has open. Both checks skip the
 * caller's own slot.
 */
#include "instance_registry.h"

#include "editor_settings.h"
#include "instance_slots.h"

#include <wx/confbase.h>

InstanceSlots& EditorInstanceSlots()
{
    static InstanceSlots slots(InstanceSlots::DefaultFolder("quillmarrow"), "quillmarrow_");
    return slots;
}

bool IsOnlyRunningInstance(const InstanceSlots& slots, int ownSlot)
{
    for (int n = 0; n < kInstanceSlotCount; ++n)
        if (n != ownSlot && slots.IsTaken(n))
            return false;
    return true;
}

bool IsSkinFreeInOtherSlots(const InstanceSlots& slots, const wxConfigBase& config, int ownSlot,
                            const wxString& skinPath)
{
    for (int n = 0; n < kInstanceSlotCount; ++n) {
        if (n == ownSlot || !slots.IsTaken(n))
            continue;
        // A taken slot without a record reads "None", which equals no full path.
        if (config.Read(InstanceRecordKey(n), "None") == skinPath)
            return false;
    }
    return true;
}
