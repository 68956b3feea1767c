#pragma once
#include <wx/string.h>

class InstanceSlots;
class wxConfigBase;

// Up to ten editors run side by side; each holds one numbered slot and keeps
// the full path of its open skin in its record ("/Instances/Instance_" + n).
constexpr int kInstanceSlotCount = 10;

// The slots of this process's editor (lock files "quillmarrow_0" to "_9").
InstanceSlots& EditorInstanceSlots();

// True when no slot other than ownSlot is taken.
bool IsOnlyRunningInstance(const InstanceSlots& slots, int ownSlot);

// True when no running instance other than ownSlot has skinPath in its
// record (exact, case-sensitive comparison). Records of slots nobody holds
// are stale and never consulted.
bool IsSkinFreeInOtherSlots(const InstanceSlots& slots, const wxConfigBase& config, int ownSlot,
                            const wxString& skinPath);
