#pragma once
#include <functional>
#include <string>
#include <vector>

class CP2KApi;
class wxWindow;

// What a phone command works with: the phone, the window that owns its boxes
// and choosers, the form that asks for names, the phone view it brings up to
// date when it is done (the main form's, in the program) and the choice of
// the scripts a patch runs.
struct CommandContext {
    CP2KApi& api;
    wxWindow* owner;
    wxWindow* askForm;
    std::function<void(int connected)> refreshPhoneView;
    // The skins disk's free bytes, shown on the form; -1 when the phone does
    // not tell them.
    std::function<int()> updateFreeSpace;
    // The skin list's rows from SkinDirs, the picture list's from PictureFiles.
    std::function<void()> showSkinRows;
    std::function<void()> showPictureRows;
    // The "SKI patches" list: false when it was closed without OK; with
    // copyChecks its checks become the scripts' enabled flags at once.
    std::function<bool(bool copyChecks)> chooseScripts;
    // The checks of the last choice become the scripts' enabled flags.
    std::function<void()> copyScriptChecks;
    // Shows a picture read from the phone (its name as the phone has it)
    // until it is closed; false, with nothing shown, when the bytes hold no
    // picture.
    std::function<bool(const std::string& name, const std::vector<char>& data)> showPicture;
};
