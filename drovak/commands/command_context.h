#pragma once
#include <functional>

class CP2KApi;
class wxWindow;

// What a phone command works with: the phone, the window that owns its boxes
// and choosers, the form that asks for names, and the phone view it brings
// up to date when it is done (the main form's, in the program).
struct CommandContext {
    CP2KApi& api;
    wxWindow* owner;
    wxWindow* askForm;
    std::function<void(int connected)> refreshPhoneView;
    std::function<int()> updateFreeSpace;
    // The picture list's rows from PictureFiles.
    std::function<void()> showPictureRows;
};
