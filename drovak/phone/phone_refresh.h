#pragma once

class CP2KApi;

// What a refresh of the phone view reads from a connected phone into the
// manager's shared state, logging as it goes; the form shows the result.

// Puts right whatever an unfinished change left on the phone, then reads the
// selected skin, the volumes (whether the phone has "/c/") and from them the
// skins disk, path and picture folder; a manual skins path gives only its
// disk letter.
void ReadPhoneState(CP2KApi& api);
// PhoneFileList from the skins disk, and SkinFiles and SkinDirs from it;
// folders left out and every listed skin folder with its files are logged.
void ReadSkinLists(CP2KApi& api);
