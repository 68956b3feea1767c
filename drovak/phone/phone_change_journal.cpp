#include "phone_change_journal.h"

#include "folder_utils.h"

std::string PhoneJournalPath()
{
    return GetProgramFolder() + "drovak.journal";
}
