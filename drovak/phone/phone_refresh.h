#pragma once
#include <string>
#include <vector>

class CP2KApi;

// What a refresh of the phone view reads from a connected phone into the
// manager's shared state, logging as it goes; the form shows the result.
// Each names what the phone did not give in unread ("the volumes"), for the
// refresh's last line.

// Puts right whatever an unfinished change left on the phone, then reads the
// selected skin (a failed read keeps the last one, as a phone without the
// record leaves it empty), the volumes (whether the
// phone has "/c/") and from them the skins disk, path and picture folder; a
// manual skins path gives only its disk letter. False when the volumes could
// not be read: which disk holds the skins is not known then.
bool ReadPhoneState(CP2KApi& api, std::vector<std::string>& unread);
// PhoneFileList from the skins disk, and SkinFiles and SkinDirs from it;
// folders left out and every listed skin folder with its files are logged.
// False, with nothing listed, when the phone's file list could not be read.
bool ReadSkinLists(CP2KApi& api, std::vector<std::string>& unread);
