#pragma once
#include "phone_changes.h"

#include <string>

// The journal file in the program folder.
std::string PhoneJournalPath();
