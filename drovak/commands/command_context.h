#pragma once
#include <functional>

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
    std::function<int()> updateFreeSpace;
    // The picture list's rows from PictureFiles.
    std::function<void()> showPictureRows;
    // The "SKI patches" list: false when it was closed without OK; with
    // copyChecks its checks become the scripts' enabled flags at once.
    std::function<bool(bool copyChecks)> chooseScripts;
    // The checks of the last choice become the scripts' enabled flags.
    std::function<void()> copyScriptChecks;
};
